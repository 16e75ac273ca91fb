#include <gtest/gtest.h>

#include "Mox_ComText.h"
#include "Mox_Envelope.h"
#include "Mox_Extensionline.h"
#include "Mox_Leader.h"
#include "Mox_Line.h"
#include "Mox_OutFrame.h"
#include "Mox_SpecialLine.h"
#include "Mox_Text.h"
#include "entities_pmi_fixture.h"

using namespace enttest;

namespace {

template <typename WriteFn>
Bytes OneRecord(Mox_DocumentManager* doc, WriteFn write) {
    auto segments = ParseSegments(WrittenSegment(doc, MoxSegPMI, write));
    EXPECT_EQ(segments.size(), 1u);
    return segments.at(0).records.at(0);
}

Bytes Floats(std::initializer_list<float> values) {
    Bytes b;
    PutFloats(b, values);
    return b;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) kaftest::Append(b, p);
    return b;
}

Bytes Words(std::initializer_list<std::uint32_t> values) {
    Bytes b;
    for (std::uint32_t v : values) kaftest::PutU32(b, v);
    return b;
}

}  // namespace

TEST(EntitiesPMIParts, LeaderRecordAndItsStubDelta) {
    Model model;
    Mox_Leader leader;
    leader.SetLeaderType(MoxLeaderAngular);
    leader.SetTerminator(4, 1.5f, 2.5f, {1, 2, 3}, {0, 0, 1});
    leader.SetStubDelta(true);
    const Bytes r = OneRecord(&model.doc, [&](MoxSegmentHead* h, Mox_File* f) { leader.WriteLeader(h, f); });
    ASSERT_EQ(r.size(), 56u);
    EXPECT_EQ(U32(r, 8), 2u);
    EXPECT_EQ(U32(r, 12), 2u);
    EXPECT_EQ(U32(r, 16), 4u);
    EXPECT_EQ(F32(r, 24), 2.5f);
    EXPECT_EQ(F32(r, 36), 3.0f);
    EXPECT_EQ(F32(r, 48), 1.0f);
    EXPECT_EQ(U32(r, 52), 1u);

    Mox_Leader back;
    ASSERT_EQ(back.ReadRecord(RecordBlocks({r})[0]), MOX_SUCCESS);
    EXPECT_TRUE(back.IsStubDelta());
    EXPECT_EQ(back.GetColor().r, -1.0f);  // the colour has no place in the record

    // Version 1 stops before the stub delta.
    Bytes v1(r.begin() + 12, r.end() - 4);
    Mox_Leader old;
    ASSERT_EQ(old.ReadRecord(RecordBlocks({Record(12, 1, v1)})[0]), MOX_SUCCESS);
    EXPECT_FALSE(old.IsStubDelta());
    MoxTermTypeEnum type = 0;
    float w = 0, h = 0;
    MOX_PNT32 p{};
    MOX_DIR32 d{};
    old.GetTerminator(type, w, h, p, d);
    EXPECT_EQ(type, 4u);
    EXPECT_EQ(w, 1.5f);
    EXPECT_EQ(p.y, 2.0f);
}

TEST(EntitiesPMIParts, LeaderCurveListKeepsOrder) {
    Mox_Leader leader;
    EXPECT_EQ(leader.GetCurve(), nullptr);
    EXPECT_EQ(leader.AddCurve(nullptr), MOX_FAILURE);
    Mox_Line* third = new Mox_Line();
    leader.AddCurve(new Mox_Line());
    leader.SetCurve(new Mox_Line());
    leader.AddCurve(third);
    EXPECT_EQ(leader.GetAllCurve().size(), 3u);
    EXPECT_EQ(leader.GetCurve(), third);
}

TEST(EntitiesPMIParts, ExtensionLineVersionsAndDisplay) {
    struct Case {
        std::uint32_t version;
        Bytes payload;
        bool display;
    } cases[] = {
        {1, Words({1}), true},
        {2, Words({1, 0}), false},
        {2, Words({2, 1}), true},
    };
    for (const Case& c : cases) {
        Mox_Extensionline line;
        ASSERT_EQ(line.ReadRecord(RecordBlocks({Record(13, c.version, c.payload)})[0]), MOX_SUCCESS);
        EXPECT_EQ(line.IsDisplay(), c.display) << c.version;
        EXPECT_EQ(line.GetExLineType(), U32(c.payload, 0));
    }
    Model model;
    Mox_Extensionline hidden;
    hidden.SetExLineType(MoxExtensPolyline);
    hidden.SetDisplay(false);
    const Bytes r = OneRecord(&model.doc, [&](MoxSegmentHead* h, Mox_File* f) { hidden.WriteExLine(h, f); });
    EXPECT_EQ(r, Record(13, 2, Words({1, 0})));
}

TEST(EntitiesPMIParts, SpecialLineAndFrameRecords) {
    Model model;
    Mox_SpecialLine special;
    special.SetSpecLinUse(5);
    EXPECT_EQ(OneRecord(&model.doc, [&](MoxSegmentHead* h, Mox_File* f) { special.WriteSpecialLine(h, f); }),
              Record(20, 1, Words({5})));

    Mox_OutFrame frame;
    frame.SetFrameType(3);
    frame.SetFrameData(new Mox_Line());
    frame.SetFrameData(new Mox_Line());
    EXPECT_EQ(frame.GetCurvesNum(), 2u);
    EXPECT_EQ(frame.GetCurveByIndex(2), nullptr);
    EXPECT_EQ(OneRecord(&model.doc, [&](MoxSegmentHead* h, Mox_File* f) { frame.WriteFrame(h, f); }),
              Record(18, 2, Words({3, 1, 2})));

    Mox_OutFrame old;
    ASSERT_EQ(old.ReadRecord(RecordBlocks({Record(18, 1, Words({7}))})[0]), MOX_SUCCESS);
    EXPECT_EQ(old.GetFrameType(), 7u);
    EXPECT_EQ(old.GetDefineType(), MoxOutFrameOfPMI);
}

TEST(EntitiesPMIParts, EmptyTextRecordLayout) {
    Model model;
    Mox_Text text;
    text.SetInnerLoc({1, 2, 3});
    text.SetRotationAngle(0.25);
    text.SetCharWidthHeight(2, 3);
    text.SetFonts(L"SimSun");
    text.SetFontStyle(1);
    text.SetFontType(2);
    text.SetAttributeType(3);
    const Bytes r = OneRecord(&model.doc, [&](MoxSegmentHead* h, Mox_File* f) { text.WriteText(h, f); });
    ASSERT_EQ(r.size(), 248u);
    EXPECT_EQ(U32(r, 4), 236u);
    EXPECT_EQ(U32(r, 8), 5u);
    EXPECT_EQ(F32(r, 56), 2.0f);
    EXPECT_EQ(U32(r, 68), 2u);  // usage: value
    EXPECT_EQ(r[96], 'S');
    EXPECT_EQ(U32(r, 224), 1u);
    EXPECT_EQ(U32(r, 232), 3u);
    EXPECT_EQ(U32(r, 236), 1u);
    for (std::size_t i = 240; i < 248; ++i) EXPECT_EQ(r[i], 0) << i;

    Mox_Text back;
    ASSERT_EQ(back.ReadRecord(RecordBlocks({r})[0]), MOX_SUCCESS);
    EXPECT_EQ(back.GetRotationAngle(), 0.25);
    EXPECT_EQ(back.GetFonts(), L"SimSun");
    EXPECT_EQ(back.GetText(), L"");
    EXPECT_EQ(back.GetAttributeType(), 3u);
}

TEST(EntitiesPMIParts, FontNamesAreCutTo63Units) {
    Mox_Text text;
    const std::wstring seventy(70, L'f');
    ASSERT_EQ(text.SetFont(seventy.c_str()), MOX_SUCCESS);
    EXPECT_EQ(text.GetFonts(), std::wstring(63, L'f'));
    wchar_t buffer[Mox_Text::kFontUnits];
    std::fill(std::begin(buffer), std::end(buffer), L'x');
    ASSERT_EQ(text.GetFont(buffer), MOX_SUCCESS);
    EXPECT_EQ(std::wstring(buffer), std::wstring(63, L'f'));

    // A character outside the BMP is never split at the cut.
    text.SetFonts(std::wstring(62, L'a') + L"\U0001F600");
    EXPECT_EQ(text.GetFonts(), std::wstring(62, L'a'));
}

TEST(EntitiesPMIParts, OlderTextVersionsKeepTheirDefaults) {
    // Version 1: point and axes, char size at 48, font at 60, count at 188, text at 192.
    Bytes v1 = Cat({Floats({1, 2, 3, 1, 0, 0, 0, 1, 0, 4, 5, 6})});
    kaftest::PutUtf16Field(v1, L"Arial", 64);
    kaftest::PutU32(v1, 3);
    kaftest::PutUtf16Field(v1, L"ab", 3);
    Mox_Text one;
    ASSERT_EQ(one.ReadRecord(RecordBlocks({Record(17, 1, v1)})[0]), MOX_SUCCESS);
    EXPECT_EQ(one.GetUsageType(), MoxTextValue);
    EXPECT_EQ(one.GetOuterBox().p2.x, 0.0f);
    EXPECT_EQ(one.GetCharSpacing(), 6.0f);
    EXPECT_EQ(one.GetFonts(), L"Arial");
    EXPECT_EQ(one.GetText(), L"ab");

    // Version 3: usage at 60, box at 64, font at 88, text at 220; no rotation.
    Bytes v3 = Cat({Floats({1, 2, 3, 1, 0, 0, 0, 1, 0, 4, 5, 6}), Words({6}), Floats({0, 0, 0, 7, 8, 9})});
    kaftest::PutUtf16Field(v3, L"Arial", 64);
    kaftest::PutU32(v3, 2);
    kaftest::PutUtf16Field(v3, L"c", 2);
    Mox_Text three;
    ASSERT_EQ(three.ReadRecord(RecordBlocks({Record(17, 3, v3)})[0]), MOX_SUCCESS);
    EXPECT_EQ(three.GetUsageType(), MoxTextTolerance);
    EXPECT_EQ(three.GetOuterBox().p2.z, 9.0f);
    EXPECT_EQ(three.GetRotationAngle(), 0.0);
    EXPECT_EQ(three.GetText(), L"c");
}

TEST(EntitiesPMIParts, TextWithoutTerminatorStopsAtTheRecordEnd) {
    Bytes v5(224, 0);
    kaftest::PutU32(v5, 1000000);  // a count far beyond the record, not trusted
    for (int i = 0; i < 4; ++i) kaftest::PutU16(v5, L'w');
    Mox_Text text;
    ASSERT_EQ(text.ReadRecord(RecordBlocks({Record(17, 5, v5)})[0]), MOX_SUCCESS);
    EXPECT_EQ(text.GetText(), L"wwww");

    Mox_Text cut;
    EXPECT_EQ(cut.ReadRecord(RecordBlocks({Record(17, 5, Bytes(100, 0))})[0]), MOX_ERR_RECORD_READ);
}

TEST(EntitiesPMIParts, ComTextVersions) {
    const Bytes box = Floats({1, 2, 3, 4, 5, 6});
    struct Case {
        std::uint32_t version;
        Bytes payload;
        std::uint32_t frameType;
    } cases[] = {
        {1, Cat({Words({2}), box}), 0},
        {2, Cat({Words({2}), box, Words({9})}), 9},
        {4, Cat({Words({2}), box, Words({4})}), 4},
    };
    for (const Case& c : cases) {
        Mox_ComText comText;
        ASSERT_EQ(comText.ReadRecord(RecordBlocks({Record(16, c.version, c.payload)})[0]), MOX_SUCCESS);
        EXPECT_EQ(comText.GetFrameType(), c.frameType) << c.version;
        EXPECT_EQ(comText.GetOuterBox().p1.y, 2.0f);
    }
}

TEST(EntitiesPMIParts, SetTextsKeepsTextsPassedBack) {
    Mox_ComText comText;
    Mox_Text* kept = new Mox_Text();
    comText.SetTexts({kept, new Mox_Text()});
    std::vector<Mox_Text*> texts = comText.GetTexts();
    texts.erase(texts.begin() + 1);  // dropped and released by the composite text
    texts.push_back(new Mox_Text());
    comText.SetTexts(texts);
    ASSERT_EQ(comText.GetNumTexts(), 2u);
    EXPECT_EQ(comText.GetTexts()[0], kept);
    kept->SetText(L"alive");
    EXPECT_EQ(comText.GetTexts()[0]->GetText(), L"alive");
}

TEST(EntitiesPMIParts, EnvelopeAnchorsAndFrameFlag) {
    Mox_Envelope envelope;
    EXPECT_EQ(envelope.SetAnchorPoint(MoxAnchorNotStored, {1, 1, 1}), MOX_FAILURE);
    envelope.SetAnchorPoint(MoxAnchorPosition, {1, 1, 1});
    envelope.SetAnchorPoint(MoxAnchorPosition, {6, 6, 6});
    envelope.SetAnchorPoint(static_cast<MoxAnchorTypeEnum>(2), {2, 2, 2});
    envelope.SetFrameFlag(false);
    envelope.SetBackgroundColor({1, 0.5f, 0, 1});
    MOX_PNT32 untouched{9, 9, 9};
    EXPECT_EQ(envelope.GetAnchorPointByType(static_cast<MoxAnchorTypeEnum>(3), untouched), MOX_ERR_NO_ANCHOR);
    EXPECT_EQ(untouched.x, 9.0f);

    Model model;
    const Bytes r = OneRecord(&model.doc, [&](MoxSegmentHead* h, Mox_File* f) { envelope.WriteFile(h, f); });
    ASSERT_EQ(U32(r, 4), 16u * 2 + 40);
    EXPECT_EQ(U32(r, 12), 0u);
    EXPECT_EQ(U32(r, 48), 2u);
    EXPECT_EQ(U32(r, 52), 2u);  // ascending anchor type
    EXPECT_EQ(U32(r, 68), 6u);
    EXPECT_EQ(F32(r, 72), 6.0f);

    Mox_Envelope back;
    ASSERT_EQ(back.ReadRecord(RecordBlocks({r})[0]), MOX_SUCCESS);
    EXPECT_FALSE(back.IsHaveFrame());
    EXPECT_EQ(back.GetBackgroundColor().g, 0.5f);
    EXPECT_EQ(back.GetAllAnchorTypes(),
              (std::vector<MoxAnchorTypeEnum>{static_cast<MoxAnchorTypeEnum>(2), MoxAnchorPosition}));

    // A point count that reaches past the record is refused.
    Bytes bad(r.begin() + 12, r.end());
    bad[36] = 0xFF;
    bad[37] = 0xFF;
    Mox_Envelope refused;
    EXPECT_EQ(refused.ReadRecord(RecordBlocks({Record(118, 1, bad)})[0]), MOX_ERR_RECORD_READ);
}

TEST(EntitiesPMIParts, AddTextAppendsAndRefusesNull) {
    Mox_ComText comText;
    Mox_Text* first = new Mox_Text();
    comText.SetTexts({first});
    Mox_Text* second = new Mox_Text();
    EXPECT_EQ(comText.AddText(second), MOX_SUCCESS);
    EXPECT_EQ(comText.AddText(nullptr), MOX_FAILURE);
    EXPECT_EQ(comText.GetTexts(), (std::vector<Mox_Text*>{first, second}));
}
