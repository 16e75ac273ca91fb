#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Mox_NameRecord.h"
#include "Mox_Record.h"

namespace {

// One record 117 from its payload bytes.
MoxRecordPtr NameRecord(std::uint32_t version, const std::vector<unsigned char>& payload) {
    MoxRecordPtr record =
        MoxMakeRecord(MoxNameRecord::kType, static_cast<std::uint32_t>(payload.size()), version);
    if (record && !payload.empty()) std::memcpy(MoxPayload(record.get()), payload.data(), payload.size());
    return record;
}

}  // namespace

// The name runs from payload offset 4 to its first zero unit within the record, whatever the
// count says; a record without room for the count or of another version is refused.
TEST(ContainerNameRecord, ReadTakesTheNameUpToItsZeroWithinTheRecord) {
    struct Case {
        const char* what;
        std::uint32_t version;
        std::vector<unsigned char> payload;
        bool ok;
        std::wstring name;
    };
    const Case cases[] = {
        {"as written", 1, {3, 0, 0, 0, 'A', 0, 'b', 0, 0, 0, 0, 0}, true, L"Ab"},
        {"empty", 1, {1, 0, 0, 0, 0, 0, 0, 0}, true, L""},
        {"count too small", 1, {1, 0, 0, 0, 'A', 0, 'b', 0, 0, 0}, true, L"Ab"},
        {"count too large", 1, {0xFF, 0xFF, 0, 0, 'A', 0, 0, 0}, true, L"A"},
        {"no zero unit", 1, {2, 0, 0, 0, 'A', 0, 'b', 0}, true, L"Ab"},
        {"odd byte left", 1, {2, 0, 0, 0, 'A', 0, 'b'}, true, L"A"},
        {"count only", 1, {1, 0, 0, 0}, true, L""},
        {"no room for the count", 1, {1, 0, 0}, false, L"kept"},
        {"version 2", 2, {2, 0, 0, 0, 'A', 0, 0, 0}, false, L"kept"},
    };
    for (const Case& c : cases) {
        MoxRecordPtr record = NameRecord(c.version, c.payload);
        ASSERT_TRUE(record) << c.what;
        std::wstring name = L"kept";
        EXPECT_EQ(MoxNameRecord::Read(record.get(), name), c.ok) << c.what;
        EXPECT_EQ(name, c.name) << c.what;
    }
    std::wstring name = L"kept";
    EXPECT_FALSE(MoxNameRecord::Read(nullptr, name));
}
