// Notes and symbols: leaders, composite texts and outer frames built from the model PMI and
// written back into it, the definition plane of viewer-made notes baked into their geometry,
// drag handling, and the corrections of text places inside the symbols.
#include <Inventor/SbViewVolume.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodekits/SoNodekitCatalog.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoText2.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include <memory>

#include "Mox_ComText.h"
#include "Mox_Ellipse.h"
#include "Mox_Envelope.h"
#include "Mox_Line.h"
#include "Mox_OutFrame.h"
#include "Mox_PMI.h"
#include "Mox_PolyLine.h"
#include "Mox_SpecialLine.h"
#include "Mox_Text.h"
#include "RenderTest.h"
#include "SceneTestKits.h"
#include "coinext/SoLine2DSet.h"
#include "core/SoKAF_State.h"
#include "geometry/SoKAF_CurveKit.h"
#include "pmi/PmiHostSeam.h"
#include "pmi/SoKAF_CompositeTextKit.h"
#include "pmi/SoKAF_LeaderKit.h"
#include "pmi/SoKAF_SymbolKit.h"
#include "pmi/SoKAF_TextKit.h"
#include "support/KitHooksScope.h"
#include "support/LeaderFixtures.h"

namespace {

using leaderfix::Points;

Mox_Text* NoteText(const wchar_t* s, float x, float y) {
    auto* t = new Mox_Text;
    t->SetText(s);
    t->SetInnerLoc(MOX_PNT32{x, y, 0});
    t->SetUsageType(static_cast<MoxTextTypeEnum>(8));
    t->SetCharWidthHeight(0, 4);
    t->SetInnerXYAxis(MOX_DIR32{1, 0, 0}, MOX_DIR32{0, 1, 0});
    return t;
}

Mox_PolyLine* Poly(const Points& p) {
    auto* line = new Mox_PolyLine;
    line->SetPoints(p);
    return line;
}

// A note: one leader from (0,0) to (10,10), one composite text and one rectangular frame.
std::unique_ptr<Mox_PMI> Note(std::uint32_t type, MoxPMISourceEnum source = MoxPMIFromViewer) {
    auto pmi = std::make_unique<Mox_PMI>(nullptr);
    pmi->SetType(static_cast<MoxPMITypeEnum>(type));
    pmi->SetPMISource(source);
    pmi->SetLeaders({leaderfix::Leader(4, 3, 1, {{0, 0, 0}, {10, 10, 0}}, {1, 1, 0})});
    auto* text = new Mox_ComText;
    text->SetTexts({NoteText(L"A", 12, 10)});
    pmi->AddComText(text);
    auto* frame = new Mox_OutFrame;
    frame->SetFrameData(Poly({{11, 9, 0}, {20, 9, 0}, {20, 15, 0}, {11, 15, 0}, {11, 9, 0}}));
    pmi->SetOutFrame(frame);
    return pmi;
}

bool Same(const MOX_PNT32& a, const MOX_PNT32& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

Points LeaderPoints(const Mox_PMI& pmi, std::size_t i) {
    auto* line = dynamic_cast<const Mox_PolyLine*>(pmi.GetLeaders()[i]->GetCurve());
    return line ? line->GetPoints() : Points{};
}

class SymbolKitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitSceneForTests(); }
    void SetUp() override {
        state = new SoKAF_State;
        state->ref();
        state->setViewportRegion(SbViewportRegion(400, 300));
        kit = new SoKAF_SymbolKit(state);
        kit->ref();
    }
    void TearDown() override {
        kit->unref();
        state->unref();
    }
    SoGroup* FirstTextList() {
        SoKAF_CompositeTextKit* text = kit->getCompositeTextByIndex(0);
        return text ? static_cast<SoGroup*>(text->getPart("textList", FALSE)) : nullptr;
    }
    SoKAF_State* state = nullptr;
    SoKAF_SymbolKit* kit = nullptr;
};

TEST_F(SymbolKitTest, RegistersWithItsPartsAndFields) {
    EXPECT_EQ(SoType::fromName("KAF_SymbolKit"), SoKAF_SymbolKit::getClassTypeId());
    EXPECT_TRUE(SoKAF_SymbolKit::getClassTypeId().isDerivedFrom(SoKAF_AnnotationKit::getClassTypeId()));
    const SoNodekitCatalog* catalog = kit->getNodekitCatalog();
    const int texts = catalog->getPartNumber("compositeTexts");
    ASSERT_GT(texts, catalog->getPartNumber("leaders"));
    EXPECT_EQ(catalog->getRightSiblingName(texts), SbName("outFrames"));
    EXPECT_EQ(kit->typeEnum.getValue(), SoKAF_SymbolKit::TypeNote);
    EXPECT_EQ(kit->m_NoteEditFlag.getValue(), -1);
    EXPECT_EQ(kit->m_iSelectLeaderIndex.getValue(), -1);
    EXPECT_EQ(kit->GetFixedPnt(), SbVec2f(-1, -1));
}

// Every symbol kind the host hands the kit builds leaders, texts and frames and writes back an
// equal PMI.
TEST_F(SymbolKitTest, EverySymbolKindBuildsAndWritesBackAnEqualPmi) {
    const std::uint32_t kinds[] = {12, 13, 15, 16, 19, 24, 26, 27, 29, 30, 31, 32, 870, 906, 8000};
    for (std::uint32_t kind : kinds) {
        SCOPED_TRACE(kind);
        std::unique_ptr<Mox_PMI> pmi = Note(kind);
        EXPECT_EQ(kit->initData(pmi.get()), 1);
        EXPECT_EQ(kit->getMoxObjCache(), pmi.get());
        EXPECT_EQ(kit->getLeaderNum(), 1);
        EXPECT_EQ(kit->getCompositeTextNum(), 1);
        auto* frames = static_cast<SoGroup*>(kit->getPart("outFrames", FALSE));
        ASSERT_NE(frames, nullptr);
        EXPECT_EQ(frames->getNumChildren(), 1);
        EXPECT_EQ(kit->anchorpnt.getValue(), SbVec3f(10, 10, 0));
        EXPECT_EQ(kit->textPrep.getValue(), SoKAF_SymbolKit::TEXT3D);

        kit->serializeFromMOX_Symbol(pmi.get(), true);
        EXPECT_EQ(static_cast<std::uint32_t>(pmi->GetType()), kind);
        ASSERT_EQ(pmi->GetLeaders().size(), 1u);
        const Points leader = LeaderPoints(*pmi, 0);
        ASSERT_EQ(leader.size(), 2u);
        EXPECT_TRUE(Same(leader[0], {0, 0, 0}));
        EXPECT_TRUE(Same(leader[1], {10, 10, 0}));
        const std::vector<Mox_Text*> texts = pmi->GetComText().front()->GetTexts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->GetText(), L"A");
        EXPECT_TRUE(Same(texts[0]->GetInnerLoc(), {12, 10, 0}));
        EXPECT_EQ(static_cast<int>(texts[0]->GetUsageType()), 8);
        // Building again does not pile up leaders.
        kit->initData(pmi.get());
        EXPECT_EQ(kit->getLeaderNum(), 1);
    }
}

TEST_F(SymbolKitTest, ConvertedSymbolsAreNotWrittenBack) {
    std::unique_ptr<Mox_PMI> pmi = Note(13, MoxPMIFromCAD);
    kit->initData(pmi.get());
    SoKAF_LeaderKit* leader = kit->getLeaderByIndex(0);
    leader->setPoints({{SbVec3f(5, 5, 0), SbVec3f(9, 9, 0)}});
    kit->serializeFromMOX_Symbol(pmi.get(), true);
    EXPECT_TRUE(Same(LeaderPoints(*pmi, 0)[0], {0, 0, 0}));
}

TEST_F(SymbolKitTest, TextModeAndFixedState) {
    std::unique_ptr<Mox_PMI> pmi = Note(12);
    pmi->SetParallelScreen(true);
    pmi->SetFix(true);
    kit->initData(pmi.get());
    EXPECT_EQ(kit->textPrep.getValue(), SoKAF_SymbolKit::TEXT2D_ParallelToScreen);
    EXPECT_EQ(kit->GetFixedState(), 1);
    kit->SetFixedState(0);
    EXPECT_EQ(kit->textPrep.getValue(), SoKAF_SymbolKit::TEXT2D);
    EXPECT_FALSE(kit->getLeaderByIndex(0)->bFixedFlg.getValue());
    EXPECT_EQ(kit->getCompositeTextByIndex(0)->textPrep.getValue(), SoKAF_TextKit::TEXT2D);

    std::unique_ptr<Mox_PMI> flat = Note(12);
    kit->initData(flat.get());
    kit->SetFixedState(0);
    EXPECT_EQ(kit->textPrep.getValue(), SoKAF_SymbolKit::TEXT2D);
    kit->SetFixedPnt(SbVec2f(0.25f, 0.75f));
    EXPECT_EQ(kit->GetFixedPnt(), SbVec2f(0.25f, 0.75f));
}

TEST_F(SymbolKitTest, SymbolWithoutTextsStillGetsTheTextGroup) {
    auto pmi = std::make_unique<Mox_PMI>(nullptr);
    pmi->SetType(static_cast<MoxPMITypeEnum>(13));
    kit->initData(pmi.get());
    EXPECT_NE(kit->getPart("compositeTexts", FALSE), nullptr);
    EXPECT_EQ(kit->getCompositeTextNum(), 0);
    EXPECT_EQ(kit->getCompositeTextByIndex(0), nullptr);
    EXPECT_EQ(kit->getPart("outFrames", FALSE), nullptr);
}

TEST_F(SymbolKitTest, ViewerNoteBakesItsPlaneOnce) {
    std::unique_ptr<Mox_PMI> pmi = Note(12);
    auto* envelope = new Mox_Envelope;
    envelope->SetAnchorPoint(MoxAnchorPosition, MOX_PNT32{1, 2, 0});
    pmi->GetComText().front()->SetEnvelope(envelope);
    MOX_MTX32 plane{};
    for (int i = 0; i < 4; ++i) plane.m[i * 4 + i] = 1;
    plane.m[3] = 10;  // stored (3, 0): a translation by (10, 0, 0)
    pmi->SetDefPlane(plane);
    for (int round = 0; round < 2; ++round) {
        kit->initData(pmi.get());
        const Mox_Text* text = pmi->GetComText().front()->GetTexts().front();
        EXPECT_TRUE(Same(text->GetInnerLoc(), {22, 10, 0}));
        MOX_PNT32 anchor{};
        ASSERT_EQ(envelope->GetAnchorPointByType(MoxAnchorPosition, anchor), 0);
        EXPECT_TRUE(Same(anchor, {11, 2, 0}));
        const Points leader = LeaderPoints(*pmi, 0);
        EXPECT_TRUE(Same(leader[0], {10, 0, 0}));
        EXPECT_TRUE(Same(leader[1], {20, 10, 0}));
        MoxTermTypeEnum type = 0;
        float w = 0, h = 0;
        MOX_PNT32 tip{};
        MOX_DIR32 dir{};
        pmi->GetLeaders().front()->GetTerminator(type, w, h, tip, dir);
        EXPECT_EQ(type, 4u);
        EXPECT_TRUE(Same(tip, {10, 0, 0}));
        EXPECT_TRUE(Same(MOX_PNT32{dir.x, dir.y, dir.z}, {1, 1, 0}));
        EXPECT_EQ(pmi->GetDefPlane().m[3], 0.0f);
        EXPECT_EQ(pmi->GetDefPlane().m[0], 1.0f);
    }
    // A converted note keeps its plane.
    std::unique_ptr<Mox_PMI> converted = Note(12, MoxPMIFromCAD);
    converted->SetDefPlane(plane);
    kit->initData(converted.get());
    EXPECT_EQ(converted->GetDefPlane().m[3], 10.0f);
}

TEST_F(SymbolKitTest, ConvertedNoteTextGoesToTheLeaderBend) {
    std::unique_ptr<Mox_PMI> pmi = Note(12, MoxPMIFromCAD);
    for (Mox_Leader* l : pmi->GetLeaders()) delete l;
    pmi->SetLeaders({leaderfix::Leader(4, 3, 1, {{0, 0, 0}, {5, 8, 0}, {12, 8, 0}}, {1, 0, 0})});
    pmi->SetParallelScreen(true);
    kit->initData(pmi.get());
    EXPECT_TRUE(Same(pmi->GetComText().front()->GetTexts().back()->GetInnerLoc(), {5, 8, 0}));

    std::unique_ptr<Mox_PMI> two = Note(12, MoxPMIFromCAD);
    std::vector<Mox_Leader*> leaders = two->GetLeaders();
    leaders.push_back(leaderfix::Leader(4, 3, 1, {{0, 0, 0}, {5, 8, 0}, {12, 8, 0}}, {1, 0, 0}));
    two->SetLeaders(leaders);
    two->SetParallelScreen(true);
    kit->initData(two.get());
    EXPECT_TRUE(Same(two->GetComText().front()->GetTexts().back()->GetInnerLoc(), {12, 10, 0}));
}

TEST_F(SymbolKitTest, DragGrabsTheLeaderEnds) {
    std::unique_ptr<Mox_PMI> pmi = Note(12);
    pmi->SetParallelScreen(true);
    kit->initData(pmi.get());
    SbViewVolume volume;
    volume.ortho(-50, 50, -50, 50, 1, 100);
    volume.translateCamera(SbVec3f(0, 0, 10));
    kit->ChkSymbolKitMovPnt(SbVec3f(0, 0, 0), SbMatrix::identity(), volume);
    EXPECT_EQ(kit->GetEditPntFlag(), 0);
    EXPECT_EQ(kit->GetSelectLeaderIndex(), 0);
    kit->ChkSymbolKitMovPnt(SbVec3f(10, 10, 0), SbMatrix::identity(), volume);
    EXPECT_EQ(kit->GetEditPntFlag(), 1);
    EXPECT_EQ(kit->GetSelectLeaderIndex(), -1);
    kit->ChkSymbolKitMovPnt(SbVec3f(30, 0, 0), SbMatrix::identity(), volume);
    EXPECT_EQ(kit->GetEditPntFlag(), 2);

    // Without a two-point leader nothing is decided.
    for (Mox_Leader* l : pmi->GetLeaders()) delete l;
    pmi->SetLeaders({leaderfix::Leader(4, 3, 1, {{0, 0, 0}, {5, 8, 0}, {12, 8, 0}}, {1, 0, 0})});
    kit->initData(pmi.get());
    kit->SetEditPntFlag(7, 3);
    kit->ChkSymbolKitMovPnt(SbVec3f(0, 0, 0), SbMatrix::identity(), volume);
    EXPECT_EQ(kit->GetEditPntFlag(), 7);
    EXPECT_EQ(kit->GetSelectLeaderIndex(), 3);
}

TEST_F(SymbolKitTest, RegenerateMovesAllLeadersAndTheText) {
    std::unique_ptr<Mox_PMI> pmi = Note(12);
    std::vector<Mox_Leader*> leaders = pmi->GetLeaders();
    leaders.push_back(leaderfix::Leader(4, 3, 1, {{0, 5, 0}, {10, 10, 0}}, {1, 0, 0}));
    leaders.push_back(leaderfix::Leader(4, 3, 1, {{0, 9, 0}, {10, 10, 0}}, {1, 0, 0}));
    pmi->SetLeaders(leaders);
    pmi->SetParallelScreen(true);
    kit->initData(pmi.get());
    ASSERT_EQ(kit->getLeaderNum(), 3);
    const double dir[3] = {1, 0, 0};
    kit->regenerate({{SbVec3f(0, 0, 0), SbVec3f(-8, 4, 0)},
                     {SbVec3f(0, 5, 0), SbVec3f(-8, 4, 0)},
                     {SbVec3f(0, 9, 0), SbVec3f(-8, 4, 0)}},
                    dir, nullptr, -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(kit->getLeaderByIndex(i)->getPoints().back(), SbVec3f(-8, 4, 0)) << i;
    EXPECT_EQ(kit->getLeaderByIndex(0)->anchorpnt.getValue(), SbVec3f(-8, 4, 0));
    EXPECT_EQ(kit->getCompositeTextByIndex(0)->getAnchorPnt(), SbVec3f(-8, 4, 0));
    // Too short a first list changes nothing.
    kit->regenerate({{SbVec3f(1, 1, 0)}}, dir, nullptr, 0);
    EXPECT_EQ(kit->getLeaderByIndex(0)->getPoints().back(), SbVec3f(-8, 4, 0));
}

// --- text layout corrections ---

TEST_F(SymbolKitTest, CentringATextInABox) {
    std::unique_ptr<Mox_PMI> pmi = Note(13);
    kit->initData(pmi.get());
    SoGroup* list = FirstTextList();
    ASSERT_NE(list, nullptr);
    auto* text = static_cast<SoKAF_TextKit*>(list->getChild(0));
    const SbVec3f before = text->getTransform()->translation.getValue();
    const SbXfBox3f target(SbVec3f(50, 50, 0), SbVec3f(60, 60, 0));
    for (int bad : {-1, list->getNumChildren()}) {
        kit->RectifyOffsetDist(target, list, bad);
        EXPECT_EQ(text->getTransform()->translation.getValue(), before);
    }
    kit->RectifyOffsetDist(target, list, 0);
    SoGetBoundingBoxAction action{SbViewportRegion()};
    action.apply(text);
    const SbVec3f centre = action.getXfBoundingBox().getCenter();
    EXPECT_NEAR(centre[0], 55, 1e-3);
    EXPECT_NEAR(centre[1], 55, 1e-3);
}

TEST_F(SymbolKitTest, RoughnessAndDatumTargetTextsStayWithoutTheirShapes) {
    std::unique_ptr<Mox_PMI> pmi = Note(16);
    kit->initData(pmi.get());
    SoGroup* list = FirstTextList();
    ASSERT_NE(list, nullptr);
    auto* text = static_cast<SoKAF_TextKit*>(list->getChild(0));
    const SbVec3f before = text->getTransform()->translation.getValue();
    for (int count : {1, 4}) {
        std::vector<std::unique_ptr<Mox_SpecialLine>> owned;
        std::vector<Mox_SpecialLine*> lines;
        for (int i = 0; i < count; ++i) {
            owned.push_back(std::make_unique<Mox_SpecialLine>());
            owned.back()->AddCurve(Poly({{0, 0, 0}, {3, 5, 0}}));
            lines.push_back(owned.back().get());
        }
        kit->RectifyRugnessTxt(list, lines);
        EXPECT_EQ(text->getTransform()->translation.getValue(), before) << count;
    }
    // A datum target whose line misses the circle's centre.
    Mox_SpecialLine stroke, ring;
    auto* line = new Mox_Line;
    line->SetStartPoint({0, 0, 0});
    line->SetEndPoint({10, 0, 0});
    stroke.AddCurve(line);
    auto* circle = new Mox_Ellipse;
    circle->SetCenterPoint({5, 3, 0});
    circle->SetRadius(2, 2);
    ring.AddCurve(circle);
    kit->RectifyDatumTargetTxt(list, {&stroke, &ring});
    EXPECT_EQ(text->getTransform()->translation.getValue(), before);
    // Through the centre: the text is centred in the circle's box.
    circle->SetCenterPoint({5, 0, 0});
    kit->RectifyDatumTargetTxt(list, {&stroke, &ring});
    EXPECT_NE(text->getTransform()->translation.getValue(), before);
}

TEST_F(SymbolKitTest, TextLengthsAndUnderlines) {
    EXPECT_EQ(SoKAF_SymbolKit::ComputeTxtLen({}), 0.0f);
    std::unique_ptr<Mox_Text> wide(NoteText(L"WWWW", 0, 0)), narrow(NoteText(L"i", 0, 0));
    const float w = SoKAF_SymbolKit::ComputeTxtLen({wide.get(), narrow.get()});
    EXPECT_GT(w, SoKAF_SymbolKit::ComputeTxtLen({narrow.get()}));

    std::unique_ptr<Mox_PMI> pmi = Note(12);
    pmi->SetParallelScreen(true);
    kit->initData(pmi.get());
    SoGroup* list = FirstTextList();
    ASSERT_NE(list, nullptr);
    auto* label =
        static_cast<SoText2*>(static_cast<SoKAF_TextKit*>(list->getChild(0))->getPart("label2d", FALSE));
    ASSERT_NE(label, nullptr);
    const int lines = label->string.getNum();
    // Empty texts have no length: one dash per text.
    std::unique_ptr<Mox_Text> e1(NoteText(L"", 0, 0)), e2(NoteText(L"", 0, 0));
    kit->AppendStubForParallelNote({e1.get(), e2.get()}, list, SbVec3f(3, 4, 0));
    ASSERT_EQ(label->string.getNum(), lines + 1);
    EXPECT_EQ(std::string(label->string[lines].getString()), "\u2500\u2500");
    EXPECT_EQ(static_cast<SoKAF_TextKit*>(list->getChild(0))->getTransform()->translation.getValue(),
              SbVec3f(3, 4, 0));
    kit->AppendStubForParallelNote({}, list, SbVec3f(0, 0, 0));
    EXPECT_EQ(label->string.getNum(), lines + 1);
}

TEST_F(SymbolKitTest, ToleranceFrameCells) {
    auto box = [](float x0, float y0, float x1, float y1) {
        return SbXfBox3f(SbVec3f(x0, y0, 0), SbVec3f(x1, y1, 0));
    };
    std::vector<SbXfBox3f> out;
    SoKAF_SymbolKit::ReCreateGeometricalToleranceFrame({box(0, 0, 5, 4)}, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].getCenter(), box(0, 0, 5, 4).getCenter());
    SoKAF_SymbolKit::ReCreateGeometricalToleranceFrame({box(0, 0, 9, 4), box(2, 0, 7, 4), box(3, 0, 5, 4)},
                                                       out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].getCenter(), box(3, 0, 5, 4).getCenter());
    SoKAF_SymbolKit::ReCreateGeometricalToleranceFrame({box(0, 0, 5, 4), box(5, 0, 9, 4)}, out);
    ASSERT_EQ(out.size(), 2u);
    SbVec3f lo, hi;
    out[0].getBounds(lo, hi);
    EXPECT_EQ(hi, SbVec3f(5, 4, 0));

    auto* group = new SoGroup;
    group->ref();
    for (int i = 0; i < 2; ++i) {
        auto* cell = new SoKAF_CurveKit;
        cell->serializeFromMOX_Curve(std::unique_ptr<Mox_PolyLine>(Poly({{0, 0, 0}, {4, 3, 0}})).get(),
                                     false);
        group->addChild(cell);
    }
    std::vector<SbXfBox3f> cells;
    SoKAF_SymbolKit::FilterGeometricalToleranceFrame(group, cells);
    EXPECT_EQ(cells.size(), 1u);
    SoKAF_SymbolKit::FilterGeometricalToleranceFrame(nullptr, cells);
    EXPECT_EQ(cells.size(), 1u);
    group->unref();
}

// A note made in the viewer turns its stub to the side its leader ends on screen while it is
// drawn; a converted note keeps the stub of its build.
SoKAF_EntityKit* gViewerHost = nullptr;

TEST_F(SymbolKitTest, ViewerNoteStubFollowsItsLeaderOnScreen) {
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    auto* host = new SoKAF_2dEntityKit;
    host->ref();
    gViewerHost = host;
    KitHooksScope keptHooks;  // the real host's hooks come back after the test
    kafPmiHostHooks().isViewerMade = [](SoKAF_EntityKit* h) { return h == gViewerHost; };
    for (bool viewerMade : {true, false}) {
        SCOPED_TRACE(viewerMade);
        auto* note = new SoKAF_SymbolKit(state, viewerMade ? host : nullptr);
        note->ref();
        std::unique_ptr<Mox_PMI> pmi = Note(12);
        for (Mox_Leader* l : pmi->GetLeaders()) delete l;
        pmi->SetLeaders({leaderfix::Leader(4, 3, 1, {{0, 0, 0}, {-10, 2, 0}}, {-1, 0, 0}, true)});
        pmi->SetParallelScreen(true);
        note->initData(pmi.get());
        SoKAF_LeaderKit* leader = note->getLeaderByIndex(0);
        auto* stub = static_cast<SoLine2DSet*>(leader->getPart("stubline", FALSE));
        ASSERT_NE(stub, nullptr);
        auto stubEnd = [&] {
            return static_cast<SoVertexProperty*>(stub->vertexProperty.getValue())->vertex[1];
        };
        EXPECT_EQ(stubEnd(), SbVec3f(-15, 0, 0));
        leader->setPoints({{SbVec3f(0, 0, 0), SbVec3f(10, 2, 0)}});
        auto* camera = new SoOrthographicCamera;
        camera->position = SbVec3f(0, 0, 5);
        camera->height = 40;
        SoSeparator* root = rendertest::MakeViewRoot(note, camera);
        root->ref();
        ASSERT_FALSE(rendertest::Render(root, 400, 300).isNull());
        EXPECT_EQ(stubEnd(), viewerMade ? SbVec3f(15, 0, 0) : SbVec3f(-15, 0, 0));
        root->unref();
        note->unref();
    }
    gViewerHost = nullptr;
    host->unref();
}

}  // namespace
