#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "CDimSymUitity.h"
#include "Mox_ComText.h"
#include "Mox_Text.h"

namespace {

const MOX_DIR32 kAxes[2] = {{1, 0, 0}, {0, 1, 0}};

double Width(const std::wstring& line, double charWidth, double spacing = 0) {
    const double size[2] = {charWidth, 0};
    double width = -1;
    EXPECT_EQ(CDimSymUitity::TxtLineWidth(line, size, &spacing, &width), 0);
    return width;
}

}  // namespace

TEST(DimTextBlock, LineWidthEstimate) {
    const double w = 3.5 / 1.41421356;
    EXPECT_EQ(Width(L"25.4", w), 3);  // 1, 2, 3, 4, less a quarter character for the dot
    EXPECT_EQ(Width(L"", w), 0);
    EXPECT_EQ(Width(L"ABCDEFGH", 10), 40);
    EXPECT_EQ(Width(L"A\\nB", 10), 10);  // the escape pair adds nothing
    EXPECT_EQ(Width(L"ABCD", 1.9), 0);   // half a character below 1 truncates to 0
    EXPECT_EQ(Width(L"AB", 10, 4), 12);  // 5 + 1 = 6, then 6 + 5 + 2 = 13, less a quarter spacing
    // Sizes from a file may be of any magnitude: past every integer type, and not finite.
    EXPECT_EQ(Width(L"AB", 1e30), 1e30);
    EXPECT_FALSE(std::isfinite(Width(L"AB", HUGE_VAL)));
    EXPECT_TRUE(std::isnan(Width(L"AB", 10, NAN)));
}

TEST(DimTextBlock, OneLineWithDefaultHeight) {
    MOX_PNT32 point{10, 20, 0};
    Mox_ComText* out = reinterpret_cast<Mox_ComText*>(1);
    CDimSymUitity::FillTextData({L"25.4"}, point, kAxes, 0, out);
    std::unique_ptr<Mox_ComText> comText(out);
    ASSERT_TRUE(comText);
    EXPECT_FLOAT_EQ(point.y, 23.5f);  // advanced by the height

    const std::vector<Mox_Text*> texts = comText->GetTexts();
    ASSERT_EQ(texts.size(), 1u);
    const Mox_Text* text = texts[0];
    EXPECT_EQ(text->GetText(), L"25.4");
    float width = 0, height = 0;
    text->GetCharWidthHeight(width, height);
    EXPECT_FLOAT_EQ(height, 3.5f);
    EXPECT_FLOAT_EQ(width, static_cast<float>(3.5 / 1.41421356));
    EXPECT_EQ(text->GetCharSpacing(), 0);
    EXPECT_EQ(text->GetFonts(), L"");
    EXPECT_EQ(text->GetUsageType(), MoxTextValue);
    EXPECT_FLOAT_EQ(text->GetInnerLoc().x, 10);
    EXPECT_FLOAT_EQ(text->GetInnerLoc().y, 20);
    MOX_DIR32 x, y;
    text->GetInnerXYAxis(x, y);
    EXPECT_EQ(x.x, 1);
    EXPECT_EQ(y.y, 1);

    // First corner: insertion point + Y * character width; second: + X * line width.
    const MOX_BOX32 box = comText->GetOuterBox();
    EXPECT_FLOAT_EQ(box.p1.x, 10);
    EXPECT_FLOAT_EQ(box.p1.y, static_cast<float>(20 + 3.5 / 1.41421356));
    EXPECT_FLOAT_EQ(box.p2.x, 13);
    EXPECT_FLOAT_EQ(box.p2.y, 20);
}

TEST(DimTextBlock, LinesStepUpInY) {
    MOX_PNT32 point{0, 0, 0};
    const MOX_DIR32 turned[2] = {{0, 1, 0}, {1, 0, 0}};
    Mox_ComText* out = nullptr;
    CDimSymUitity::FillTextData({L"10.00", L"+0.1"}, point, turned, 10, out);
    std::unique_ptr<Mox_ComText> comText(out);
    ASSERT_TRUE(comText);
    const std::vector<Mox_Text*> texts = comText->GetTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_FLOAT_EQ(texts[0]->GetInnerLoc().y, 0);
    EXPECT_FLOAT_EQ(texts[1]->GetInnerLoc().y, 10);
    EXPECT_FLOAT_EQ(point.y, 20);
    // The box follows the axes: width along X = (0, 1, 0).
    const MOX_BOX32 box = comText->GetOuterBox();
    EXPECT_FLOAT_EQ(box.p2.x, 0);
    EXPECT_GT(box.p2.y, 0);
    EXPECT_FLOAT_EQ(box.p1.x, static_cast<float>(10 / 1.41421356));
}

TEST(DimTextBlock, EmptyLines) {
    MOX_PNT32 point{0, 0, 0};
    Mox_ComText* out = nullptr;
    CDimSymUitity::FillTextData({L"", L"A"}, point, kAxes, 10, out);
    std::unique_ptr<Mox_ComText> one(out);
    ASSERT_TRUE(one);
    ASSERT_EQ(one->GetTexts().size(), 1u);
    EXPECT_FLOAT_EQ(one->GetTexts()[0]->GetInnerLoc().y, 0);  // the empty line does not advance

    const MOX_PNT32 points[2] = {{1, 1, 0}, {5, 5, 0}};
    CDimSymUitity::FillTextData({L"", L"A"}, points, kAxes, 10, out);
    std::unique_ptr<Mox_ComText> second(out);
    ASSERT_TRUE(second);
    ASSERT_EQ(second->GetTexts().size(), 1u);
    EXPECT_FLOAT_EQ(second->GetTexts()[0]->GetInnerLoc().x, 5);

    CDimSymUitity::FillTextData({L"", L""}, point, kAxes, 10, out);
    EXPECT_EQ(out, nullptr);

    Mox_ComText* kept = reinterpret_cast<Mox_ComText*>(0x10);
    CDimSymUitity::FillTextData({}, point, kAxes, 10, kept);
    EXPECT_EQ(kept, reinterpret_cast<Mox_ComText*>(0x10));
    CDimSymUitity::FillTextData({}, points, kAxes, 10, kept);
    EXPECT_EQ(kept, reinterpret_cast<Mox_ComText*>(0x10));
}

TEST(DimTextBlock, FrameOfSeveralLines) {
    MOX_PNT32 point{0, 0, 0};
    const double size[2] = {10, 4};
    double first[3] = {}, second[3] = {};
    EXPECT_EQ(CDimSymUitity::ComputeTxtFrame({L"AB", L"ABCD", L"A"}, size, point, kAxes, first, second), 0);
    EXPECT_FLOAT_EQ(point.y, 12);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[1], 10);   // the width, not the advance
    EXPECT_EQ(second[0], 20);  // the widest line
    EXPECT_EQ(second[1], 0);
}
