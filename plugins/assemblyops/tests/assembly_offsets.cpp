// The quick-assembly dialog's typed offsets: number checks, clamping and wrapping with the texts
// written back, the spin steps, and the source-on-instance test by whole path pieces.
#include <gtest/gtest.h>

#include <cwchar>

#include "AssemblyOffsets.h"
#include "CStringTable.h"

namespace {

using assemblyops::OffsetTexts;

TEST(AssemblyOffsets, ReadingChecksClampsAndWraps) {
    CStringTable::SetLanguage(UiLanguage::Chinese);  // the messages of the Chinese interface
    const std::wstring range = L"偏移量的范围必须为-1000000到1000000之间的数";
    struct Case {
        const char* what;
        OffsetTexts in;
        SbVec3f position, angle;
        OffsetTexts written;
        std::vector<std::wstring> messages;
    };
    const Case cases[] = {
        {"plain values",
         {{L"1.5", L"-2", L""}, {L"10", L"0.0", L"-45"}},
         {1.5f, -2, 0},
         {10, 0, -45},
         {{L"1.5", L"-2", L""}, {L"10", L"0.0", L"-45"}},
         {}},
        {"a bad position leaves both zero",
         {{L"1", L"x", L"3"}, {L"10", L"20", L"30"}},
         {0, 0, 0},
         {0, 0, 0},
         {{L"1", L"x", L"3"}, {L"10", L"20", L"30"}},
         {L"平移量必须是实数！"}},
        {"a bad angle keeps the position",
         {{L"1", L"2", L"3"}, {L"10", L"1e2", L"30"}},
         {1, 2, 3},
         {0, 0, 0},
         {{L"1", L"2", L"3"}, {L"10", L"1e2", L"30"}},
         {L"旋转量必须是实数！"}},
        {"positions held at the range, one message",
         {{L"2000000", L"-1000000.5", L"1000000"}, {L"0", L"0", L"0"}},
         {1000000, -1000000, 1000000},
         {0, 0, 0},
         {{L"1000000.00", L"-1000000.00", L"1000000"}, {L"0", L"0", L"0"}},
         {range}},
        {"angles lose whole turns towards zero",
         {{L"0", L"0", L"0"}, {L"725.5", L"-725.5", L"360"}},
         {0, 0, 0},
         {5.5f, -5.5f, 360},
         {{L"0", L"0", L"0"}, {L"5.50", L"-5.50", L"360"}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OffsetTexts texts = c.in;
        SbVec3f position(9, 9, 9), angle(9, 9, 9);
        std::vector<std::wstring> messages;
        assemblyops::ReadOffsets(texts, position, angle, messages);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(position[i], c.position[i]) << i;
            EXPECT_FLOAT_EQ(angle[i], c.angle[i]) << i;
            EXPECT_EQ(texts.position[i], c.written.position[i]) << i;
            EXPECT_EQ(texts.angle[i], c.written.angle[i]) << i;
        }
        EXPECT_EQ(messages, c.messages);
    }
}

TEST(AssemblyOffsets, SpinStepsWriteTwoDecimals) {
    EXPECT_EQ(assemblyops::SpinOffset(L"0.0", -1, 1.0), L"1.00");
    EXPECT_EQ(assemblyops::SpinOffset(L"0.0", 0, 1.0), L"1.00");
    EXPECT_EQ(assemblyops::SpinOffset(L"2.5", 1, 1.0), L"1.50");
    EXPECT_EQ(assemblyops::SpinOffset(L"30", 1, 15.0), L"15.00");
    EXPECT_EQ(assemblyops::SpinOffset(L"", -1, 15.0), L"15.00");
}

TEST(AssemblyOffsets, SourceMustLieOnTheInstanceByWholePieces) {
    const struct {
        const wchar_t *path, *instance;
        bool on;
    } cases[] = {
        {L"PATH|0|1", L"PATH|0|1", true},   {L"PATH|0|1|2f", L"PATH|0|1", true},
        {L"PATH|0|1a", L"PATH|0|1", false},  // a sibling whose id starts alike
        {L"PATH|0|2", L"PATH|0|1", false},  {L"PATH|0", L"PATH|0|1", false},
        {L"PATH|0|1", L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(assemblyops::PathIsOnInstance(c.path, c.instance), c.on)
            << std::string(c.path, c.path + std::wcslen(c.path));
}

}  // namespace
