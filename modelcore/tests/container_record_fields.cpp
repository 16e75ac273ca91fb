#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Mox_Record.h"

// Fixed-offset puts and reads check their field against the payload: a field that does not
// fit writes nothing, reads as zero, and makes the builder or reader report the failure.
TEST(ContainerRecordFields, FieldsOutsideThePayloadAreRefused) {
    struct Case {
        const char* what;
        std::size_t offset;
        std::size_t bytes;  // of the field
        bool fits;
    };
    const Case cases[] = {
        {"first word", 0, 4, true},
        {"last word", 12, 4, true},
        {"straddles the end", 13, 4, false},
        {"just past the end", 16, 4, false},
        {"far past the end", ~std::size_t(0) - 2, 4, false},
        {"double at the end", 8, 8, true},
        {"double past the end", 12, 8, false},
    };
    for (const Case& c : cases) {
        MoxRecordBuilder out(7, 1, 16);
        ASSERT_TRUE(out.Ok()) << c.what;
        const bool put = c.bytes == 8 ? out.F64At(c.offset, 2.5) : out.U32At(c.offset, 0xA1B2C3D4u);
        EXPECT_EQ(put, c.fits) << c.what;
        EXPECT_EQ(out.Ok(), c.fits) << c.what;
        // Nothing is written outside the payload, and a refused put leaves it zero.
        const unsigned char* payload = MoxPayload(out.Record());
        unsigned char zeros[16] = {};
        if (!c.fits) {
            EXPECT_EQ(std::memcmp(payload, zeros, 16), 0) << c.what;
        }

        MoxPayloadReader in(out.Record());
        const double value = c.bytes == 8 ? in.F64At(c.offset) : double(in.U32At(c.offset));
        EXPECT_EQ(in.Ok(), c.fits) << c.what;
        EXPECT_EQ(value, c.fits ? (c.bytes == 8 ? 2.5 : double(0xA1B2C3D4u)) : 0.0) << c.what;
        EXPECT_EQ(in.Type(), 7u);
        EXPECT_EQ(in.Version(), 1u);
    }
}

TEST(ContainerRecordFields, ArraysAndTextsMustFitWhole) {
    MoxRecordBuilder out(7, 1, 16);
    const float three[3] = {1, 2, 3};
    EXPECT_TRUE(out.FloatsAt(4, three, 3));
    EXPECT_FALSE(out.FloatsAt(8, three, 3));
    EXPECT_FALSE(out.WordsAt(0, three, ~std::size_t(0) / 2));
    EXPECT_FALSE(out.CountedTextAt(8, u"abcd"));
    EXPECT_FALSE(out.Ok());

    MoxPayloadReader in(out.Record());
    float back[3] = {};
    EXPECT_TRUE(in.WordsAt(4, back, 3));
    EXPECT_EQ(back[2], 3.0f);
    EXPECT_FALSE(in.WordsAt(8, back, 3));
    std::wstring text;
    EXPECT_FALSE(in.CountedTextAt(12, text));  // a count of 0x40400000 units cannot fit
    EXPECT_EQ(in.TextAt(17), L"");
    EXPECT_FALSE(in.Ok());
}

TEST(ContainerRecordFields, BuilderRefusesAPayloadThatCannotBeHeaded) {
    MoxRecordBuilder huge(7, 1, std::size_t(0xFFFFFFFFu));
    EXPECT_FALSE(huge.Ok());
    EXPECT_EQ(huge.Record(), nullptr);
    EXPECT_FALSE(huge.U32At(0, 1));
}
