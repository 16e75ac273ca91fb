// Inputs the KAF load fuzzer found to crash, hang, leak or trip a sanitizer. Each is loaded
// without a password and with the fuzz seeds' password and must end with the status listed;
// the sanitizer build checks that nothing else goes wrong on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "Mox_DocumentManager.h"
#include "Mox_Platform.h"

namespace fs = std::filesystem;

namespace {

const char* const kFolder = KOLTA_FIXTURES "/fuzz";
const wchar_t* const kPassword = L"fuzz-pass";  // the password of the fuzz seeds

struct Case {
    const char* file;
    MOX_STATUS plain;         // LoadDocument without a password
    MOX_STATUS withPassword;  // LoadDocument with kPassword entered for the path
};

// clang-format off
const Case kCases[] = {
    // Prototypes that a load read but that are neither tops nor placed must be freed, also
    // when the load finds no top prototype or stops at a damaged record.
    {"unplaced-prototype-without-tops.kaf", MOX_FAILURE, MOX_FAILURE},
    {"damaged-record-after-prototype.kaf", MOX_ERR_RECORD_READ, MOX_ERR_RECORD_READ},
    // The second of two prototypes with one link text is not registered; it must go as well.
    {"two-prototypes-of-one-link.kaf", MOX_FAILURE, MOX_FAILURE},
    // Prototypes that place each other where no block top reaches them: the ring is cut, or
    // they would hold each other for ever.
    {"ring-of-prototypes-without-tops.kaf", MOX_FAILURE, MOX_FAILURE},
    // Releasing the last top prototype of a block deletes the block while the teardown is
    // still looking at it.
    {"compressed-block-with-broken-end.kaf", MOX_ERR_NOT_KAF, MOX_ERR_NOT_KAF},
    // A part of the first block placed by the second block's assembly too: the first block
    // must outlive its last top prototype while the part is still placed.
    {"part-of-another-block.kaf", MOX_SUCCESS, MOX_SUCCESS},
};
// clang-format on

MOX_STATUS Load(const fs::path& path, bool password) {
    Mox_DocumentManager doc;
    const std::wstring wpath = Mox_Platform::StringToWString(path.string());
    if (password) doc.SetUserDePassword(wpath, kPassword);
    return doc.LoadDocument(wpath);
}

}  // namespace

TEST(FuzzRegressions, EveryFoundInputLoadsWithACleanStatus) {
    for (const Case& c : kCases) {
        const fs::path path = fs::path(kFolder) / c.file;
        ASSERT_TRUE(fs::exists(path)) << c.file;
        EXPECT_EQ(Load(path, false), c.plain) << c.file;
        EXPECT_EQ(Load(path, true), c.withPassword) << c.file;
    }
}

TEST(FuzzRegressions, EveryFixtureIsListed) {
    std::set<std::string> listed;
    for (const Case& c : kCases) listed.insert(c.file);
    for (const auto& entry : fs::directory_iterator(kFolder))
        EXPECT_EQ(listed.count(entry.path().filename().string()), 1u) << entry.path();
}
