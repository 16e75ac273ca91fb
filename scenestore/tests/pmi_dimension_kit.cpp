// Dimensions: text, extension lines and leader set built from the model PMI, written back into
// it, the kind kept between kit and model, and the tolerance texts typed by the user.
#include <Inventor/SbViewVolume.h>
#include <Inventor/nodekits/SoNodekitCatalog.h>
#include <Inventor/nodes/SoFont.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoText3.h>
#include <Inventor/nodes/SoTransform.h>
#include <gtest/gtest.h>

#include <memory>

#include "Mox_ComText.h"
#include "Mox_Extensionline.h"
#include "Mox_PMI.h"
#include "Mox_PolyLine.h"
#include "Mox_Text.h"
#include "RenderTest.h"
#include "SceneTestKits.h"
#include "coinext/SoOffsetText2.h"
#include "core/SoKAF_State.h"
#include "geometry/SoKAF_CurveKit.h"
#include "pmi/PmiHostSeam.h"
#include "pmi/SoKAF_CompositeTextKit.h"
#include "pmi/SoKAF_DimensionKit.h"
#include "pmi/SoKAF_LeaderKit.h"
#include "pmi/SoKAF_TextKit.h"
#include "support/KitHooksScope.h"
#include "support/LeaderFixtures.h"

namespace {

using leaderfix::Points;

Mox_Text* ValueText(const wchar_t* s, float x, float y, int usage = 2) {
    auto* t = new Mox_Text;
    t->SetText(s);
    t->SetInnerLoc(MOX_PNT32{x, y, 0});
    t->SetUsageType(static_cast<MoxTextTypeEnum>(usage));
    t->SetCharWidthHeight(0, 4);
    t->SetInnerXYAxis(MOX_DIR32{1, 0, 0}, MOX_DIR32{0, 1, 0});
    return t;
}

using leaderfix::ExLine;

// A linear dimension from (0,0) to (40,0): two halves meeting at (20, 5) well below the text, two
// extension lines and one value text.
std::unique_ptr<Mox_PMI> Dimension(MoxPMITypeEnum type, MoxPMISourceEnum source = MoxPMIFromViewer) {
    auto pmi = std::make_unique<Mox_PMI>(nullptr);
    pmi->SetType(type);
    pmi->SetPMISource(source);
    leaderfix::LinearDimensionLines(*pmi);
    auto* text = new Mox_ComText;
    text->SetTexts({ValueText(L"40", 16, 15)});
    pmi->AddComText(text);
    return pmi;
}

Points CurvePoints(const Mox_CurveEntity* curve) {
    auto* line = dynamic_cast<const Mox_PolyLine*>(curve);
    return line ? line->GetPoints() : Points{};
}

bool SamePoints(const Points& a, const Points& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z) return false;
    return true;
}

// What a write-back must leave equal: type, leader and extension-line geometry, text places.
void ExpectEqualPmi(const Mox_PMI& a, const Mox_PMI& b) {
    EXPECT_EQ(a.GetType(), b.GetType());
    ASSERT_EQ(a.GetLeaders().size(), b.GetLeaders().size());
    for (std::size_t i = 0; i < a.GetLeaders().size(); ++i)
        EXPECT_TRUE(SamePoints(CurvePoints(a.GetLeaders()[i]->GetCurve()),
                               CurvePoints(b.GetLeaders()[i]->GetCurve())))
            << "leader " << i;
    ASSERT_EQ(a.GetExLines().size(), b.GetExLines().size());
    for (std::size_t i = 0; i < a.GetExLines().size(); ++i) {
        EXPECT_EQ(a.GetExLines()[i]->GetExLineType(), b.GetExLines()[i]->GetExLineType());
        EXPECT_TRUE(SamePoints(CurvePoints(a.GetExLines()[i]->GetCurve()),
                               CurvePoints(b.GetExLines()[i]->GetCurve())))
            << "extension line " << i;
    }
    ASSERT_EQ(a.GetComText().size(), b.GetComText().size());
    for (std::size_t i = 0; i < a.GetComText().size(); ++i) {
        const std::vector<Mox_Text*> ta = a.GetComText()[i]->GetTexts(), tb = b.GetComText()[i]->GetTexts();
        ASSERT_EQ(ta.size(), tb.size());
        for (std::size_t j = 0; j < ta.size(); ++j) {
            EXPECT_EQ(ta[j]->GetText(), tb[j]->GetText());
            EXPECT_TRUE(SamePoints({ta[j]->GetInnerLoc()}, {tb[j]->GetInnerLoc()}));
            EXPECT_EQ(ta[j]->GetUsageType(), tb[j]->GetUsageType());
        }
    }
}

class DimensionKitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitSceneForTests(); }
    void SetUp() override {
        state = new SoKAF_State;
        state->ref();
        state->setViewportRegion(SbViewportRegion(400, 300));
        kit = new SoKAF_DimensionKit(state);
        kit->ref();
    }
    void TearDown() override {
        kit->unref();
        state->unref();
    }
    SoKAF_CompositeTextKit* Text() {
        return static_cast<SoKAF_CompositeTextKit*>(kit->getPart("compositeText", FALSE));
    }
    SoKAF_CurveKit* ExLines() {
        return static_cast<SoKAF_CurveKit*>(kit->getPart("extensionLineSet", FALSE));
    }
    SoKAF_LeaderKit* Leaders() { return static_cast<SoKAF_LeaderKit*>(kit->getPart("leaderSet", FALSE)); }
    // The text kits of textList with their roles and first strings.
    std::vector<std::pair<int, std::string>> Texts() {
        std::vector<std::pair<int, std::string>> out;
        auto* list = static_cast<SoGroup*>(Text()->getPart("textList", FALSE));
        for (int i = 0; list && i < list->getNumChildren(); ++i) {
            auto* t = static_cast<SoKAF_TextKit*>(list->getChild(i));
            auto* l3 = static_cast<SoText3*>(t->getPart("label3d", FALSE));
            out.emplace_back(t->textType.getValue(),
                             l3 && l3->string.getNum() ? l3->string[0].getString() : "");
        }
        return out;
    }
    SoKAF_State* state = nullptr;
    SoKAF_DimensionKit* kit = nullptr;
};

TEST_F(DimensionKitTest, RegistersWithItsPartsAndFields) {
    EXPECT_EQ(SoType::fromName("KAF_DimensionKit"), SoKAF_DimensionKit::getClassTypeId());
    EXPECT_TRUE(SoKAF_DimensionKit::getClassTypeId().isDerivedFrom(SoKAF_2dEntityKit::getClassTypeId()));
    const SoNodekitCatalog* catalog = kit->getNodekitCatalog();
    const int text = catalog->getPartNumber("compositeText");
    ASSERT_GE(text, 0);
    EXPECT_EQ(catalog->getRightSiblingName(text), SbName("extensionLineSet"));
    EXPECT_EQ(catalog->getRightSiblingName(catalog->getPartNumber("extensionLineSet")), SbName("leaderSet"));
    EXPECT_EQ(catalog->getPartNumber("additionnalGeoList") < text, true);
    EXPECT_EQ(kit->typeEnum.getValue(), SoKAF_DimensionKit::LengthDimension);
    EXPECT_EQ(kit->iDir.getValue(), 0);
    EXPECT_FALSE(kit->bStub.getValue());
}

// Every kind the host hands the kit builds the same parts and writes back an equal PMI.
TEST_F(DimensionKitTest, EveryKindBuildsAndWritesBackAnEqualPmi) {
    const int kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 17, 28, 34, 35, 36, 37, 38, 39, 40, 41, 907};
    for (int kind : kinds) {
        SCOPED_TRACE(kind);
        std::unique_ptr<Mox_PMI> pmi = Dimension(static_cast<MoxPMITypeEnum>(kind));
        std::unique_ptr<Mox_PMI> original = Dimension(static_cast<MoxPMITypeEnum>(kind));
        EXPECT_EQ(kit->initData(pmi.get()), 1);
        EXPECT_EQ(kit->typeEnum.getValue(), kind);
        EXPECT_EQ(kit->getMoxObjCache(), pmi.get());
        ASSERT_NE(Text(), nullptr);
        EXPECT_EQ(Text()->m_envelopeType.getValue(), kind == 28 ? 5 : 0);
        ASSERT_NE(ExLines(), nullptr);
        ASSERT_NE(Leaders(), nullptr);
        EXPECT_EQ(Leaders()->getOwner(), kit);
        EXPECT_EQ(leaderfix::Counts(Leaders()->getPart("geomsPolyline", FALSE)).size(), 2u);

        kit->serializeFromMOX_Dimension(pmi.get(), true);
        ExpectEqualPmi(*pmi, *original);
        kit->serializeFromMOX_Dimension(pmi.get(), false);
        EXPECT_EQ(kit->typeEnum.getValue(), kind);
    }
}

TEST_F(DimensionKitTest, BuildShowsTheLastTextAndFollowsTheFirstExtensionLine) {
    std::unique_ptr<Mox_PMI> pmi = Dimension(MoxPMILinearDim, MoxPMIFromCAD);
    auto* second = new Mox_ComText;
    second->SetTexts({ValueText(L"41", 16, 6)});
    pmi->AddComText(second);
    std::vector<Mox_Extensionline*> lines = pmi->GetExLines();
    lines.front()->SetDisplay(false);
    ASSERT_EQ(kit->initData(pmi.get()), 1);
    ASSERT_NE(Text(), nullptr);
    EXPECT_TRUE(Text()->correctSize.getValue());
    EXPECT_EQ(Texts().back().second, "41");
    ASSERT_NE(ExLines(), nullptr);
    EXPECT_FALSE(ExLines()->getVisibleFlg());
}

TEST_F(DimensionKitTest, TextModeFollowsTheScreenFlags) {
    struct Case {
        bool parallel, fixed;
        int mode;
    } cases[] = {{false, true, SoKAF_TextKit::TEXT3D},
                 {true, true, SoKAF_TextKit::TEXT2D_ParallelToScreen},
                 {true, false, SoKAF_TextKit::TEXT2D}};
    for (const Case& c : cases) {
        std::unique_ptr<Mox_PMI> pmi = Dimension(MoxPMILinearDim);
        pmi->SetParallelScreen(c.parallel);
        pmi->SetFix(c.fixed);
        kit->initData(pmi.get());
        ASSERT_NE(Text(), nullptr);
        EXPECT_EQ(Text()->textPrep.getValue(), c.mode);
    }
}

TEST_F(DimensionKitTest, ExtensionLinesWithoutCurvesGiveNoPart) {
    std::unique_ptr<Mox_PMI> pmi = Dimension(MoxPMILinearDim);
    for (Mox_Extensionline* l : pmi->GetExLines()) delete l;
    pmi->SetExLines({ExLine({}), ExLine({})});
    kit->initData(pmi.get());
    EXPECT_EQ(ExLines(), nullptr);
    ASSERT_NE(Leaders(), nullptr);
    // A kit that never drew them leaves the model's extension lines alone.
    kit->serializeFromMOX_Dimension(pmi.get(), true);
    EXPECT_EQ(pmi->GetExLines().size(), 2u);
}

TEST_F(DimensionKitTest, WriteBackOfExtensionLines) {
    // One drawn curve for three model lines: one model line left, holding that curve.
    {
        std::unique_ptr<Mox_PMI> pmi = Dimension(MoxPMILinearDim);
        std::vector<Mox_Extensionline*> lines = pmi->GetExLines();
        lines.push_back(ExLine({{9, 9, 0}, {9, 10, 0}}));
        pmi->SetExLines(lines);
        kit->initData(pmi.get());
        auto* one = new SoKAF_CurveKit;
        auto* curve = new Mox_PolyLine;
        curve->SetPoints({{5, 0, 0}, {5, 9, 0}});
        one->serializeFromMOX_Curve(curve, false);
        delete curve;
        kit->setPart("extensionLineSet", one);
        kit->serializeFromMOX_Dimension(pmi.get(), true);
        ASSERT_EQ(pmi->GetExLines().size(), 1u);
        EXPECT_TRUE(SamePoints(CurvePoints(pmi->GetExLines()[0]->GetCurve()), {{5, 0, 0}, {5, 9, 0}}));
    }
    // The part removed after the build: the model's lines go.
    {
        std::unique_ptr<Mox_PMI> pmi = Dimension(MoxPMILinearDim);
        kit->initData(pmi.get());
        kit->setPart("extensionLineSet", nullptr);
        kit->serializeFromMOX_Dimension(pmi.get(), true);
        EXPECT_TRUE(pmi->GetExLines().empty());
    }
    // Without a leader set nothing of the lines is written.
    {
        std::unique_ptr<Mox_PMI> pmi = Dimension(MoxPMILinearDim);
        kit->initData(pmi.get());
        kit->setPart("extensionLineSet", nullptr);
        kit->setPart("leaderSet", nullptr);
        kit->serializeFromMOX_Dimension(pmi.get(), true);
        EXPECT_EQ(pmi->GetExLines().size(), 2u);
    }
}

// The curve kit hands out only its first two curves: lines beyond them, and lines without a
// curve, stay as they were instead of being deleted or shifted.
TEST_F(DimensionKitTest, WriteBackKeepsEveryExtensionLine) {
    std::unique_ptr<Mox_PMI> pmi = Dimension(MoxPMILinearDim);
    std::vector<Mox_Extensionline*> lines = pmi->GetExLines();
    lines.insert(lines.begin(), ExLine({}));
    lines.push_back(ExLine({{20, 0, 0}, {20, 3, 0}}));
    lines.push_back(ExLine({{30, 0, 0}, {30, 3, 0}}));
    pmi->SetExLines(lines);
    std::unique_ptr<Mox_PMI> original = Dimension(MoxPMILinearDim);
    kit->initData(pmi.get());
    kit->serializeFromMOX_Dimension(pmi.get(), true);
    ASSERT_EQ(pmi->GetExLines().size(), 5u);
    EXPECT_EQ(pmi->GetExLines()[0]->GetCurve(), nullptr);
    EXPECT_TRUE(SamePoints(CurvePoints(pmi->GetExLines()[1]->GetCurve()), {{0, 0, 0}, {0, 7, 0}}));
    EXPECT_TRUE(SamePoints(CurvePoints(pmi->GetExLines()[2]->GetCurve()), {{40, 0, 0}, {40, 7, 0}}));
    EXPECT_TRUE(SamePoints(CurvePoints(pmi->GetExLines()[4]->GetCurve()), {{30, 0, 0}, {30, 3, 0}}));
}

TEST_F(DimensionKitTest, KindBetweenKitAndModel) {
    Mox_PMI pmi(nullptr);
    EXPECT_EQ(kit->setType(nullptr, true), -1);
    struct Case {
        int kit, model, written;
    } writes[] = {{41, 1, 41},
                  {0, 6, 0},
                  {28, 1, 28},
                  // Kinds without a name keep the model's type.
                  {17, 17, 17},
                  {907, 907, 907},
                  {17, 6, 6}};
    for (const Case& c : writes) {
        pmi.SetType(static_cast<MoxPMITypeEnum>(c.model));
        kit->typeEnum.setValue(c.kit);
        kit->setType(&pmi, true);
        EXPECT_EQ(static_cast<int>(pmi.GetType()), c.written) << c.kit;
    }
    kit->typeEnum.setValue(6);
    pmi.SetType(static_cast<MoxPMITypeEnum>(17));
    EXPECT_EQ(kit->setType(&pmi, false), 6);
    pmi.SetType(MoxPMIMeasureAxisAxis);
    EXPECT_EQ(kit->setType(&pmi, false), 41);
}

TEST_F(DimensionKitTest, ToleranceTextsAreNormalised) {
    const std::pair<const char*, const char*> cases[] = {{"0.5", "+0.5"}, {".5", "+0.5"}, {"-.2", "-0.2"},
                                                         {"0.00", "0"},   {"+1", "+1"},   {"abc", "0"},
                                                         {"-3", "-3"}};
    for (const auto& c : cases)
        EXPECT_EQ(SoKAF_DimensionKit::normaliseTolerance(c.first), c.second) << c.first;
    EXPECT_DOUBLE_EQ(SoKAF_DimensionKit::toleranceValue(" +0.25"), 0.25);
}

TEST_F(DimensionKitTest, TypedUpperToleranceAddsBothSlotsAtHalfSize) {
    std::unique_ptr<Mox_PMI> pmi = Dimension(MoxPMILinearDim);
    kit->initData(pmi.get());
    kit->CreateNoteUpTol("0.5");
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], (std::pair<int, std::string>{10, "+0.5"}));
    EXPECT_EQ(texts[2], (std::pair<int, std::string>{11, "0"}));
    auto* list = static_cast<SoGroup*>(Text()->getPart("textList", FALSE));
    auto* value = static_cast<SoKAF_TextKit*>(list->getChild(0));
    auto* upper = static_cast<SoKAF_TextKit*>(list->getChild(1));
    const float size = static_cast<SoFont*>(value->getPart("font", FALSE))->size.getValue();
    EXPECT_FLOAT_EQ(static_cast<SoFont*>(upper->getPart("font", FALSE))->size.getValue(), size / 2);
    // The upper text sits right of the value text, above its base.
    const SbVec3f at = upper->getTransform()->translation.getValue();
    EXPECT_GT(at[0], 16.0f);
    EXPECT_GT(at[1], 15.0f);
    float v[2];
    EXPECT_EQ(kit->getUpLwrNoteValBySelectPath(v), 1);
    EXPECT_FLOAT_EQ(v[0], 0.5f);
    EXPECT_FLOAT_EQ(v[1], 0.0f);
}

// After a write-back and refresh the kit still finds its tolerance texts, so a second edit
// replaces them in place instead of adding another pair.
TEST_F(DimensionKitTest, ToleranceEditAfterRefreshReplacesTheTexts) {
    std::unique_ptr<Mox_PMI> pmi = Dimension(MoxPMILinearDim);
    kit->initData(pmi.get());
    kit->CreateNoteLwrTol("-.2");
    kit->serializeFromMOX_Dimension(pmi.get(), true);
    kit->serializeFromMOX_Dimension(pmi.get(), false);
    const std::vector<Mox_Text*> model = pmi->GetComText().front()->GetTexts();
    ASSERT_EQ(model.size(), 3u);
    EXPECT_EQ(static_cast<int>(model[1]->GetUsageType()), 10);
    EXPECT_EQ(static_cast<int>(model[2]->GetUsageType()), 11);
    kit->CreateNoteUpTol("0.1");
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], (std::pair<int, std::string>{10, "+0.1"}));
    EXPECT_EQ(texts[2], (std::pair<int, std::string>{11, "-0.2"}));
    // Built again from the model, the roles are there from the start.
    kit->initData(pmi.get());
    kit->CreateNoteUpTol("0.3");
    texts = Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1].second, "+0.3");
}

TEST_F(DimensionKitTest, TolerancesNeedTextsAndA3dText) {
    float v[2] = {7, 7};
    EXPECT_EQ(kit->getUpLwrNoteValBySelectPath(v), -1);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], 0);
    kit->CreateNoteUpTol("1");
    EXPECT_EQ(kit->getPart("compositeText", FALSE), nullptr);

    std::unique_ptr<Mox_PMI> pmi = Dimension(MoxPMILinearDim);
    pmi->SetParallelScreen(true);
    kit->initData(pmi.get());
    kit->CreateNoteUpTol("1");
    EXPECT_EQ(Texts().size(), 1u);
}

TEST_F(DimensionKitTest, TolerancePositionsAtAnotherFontSize) {
    std::unique_ptr<Mox_PMI> pmi = Dimension(MoxPMILinearDim);
    kit->initData(pmi.get());
    std::vector<std::string> texts;
    std::vector<SbVec3f> own, same, larger;
    std::vector<int> indices;
    float height = 0, h2 = 0;
    kit->GetDimensionText(texts, own, height, indices);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(indices, (std::vector<int>{-1, -1}));
    EXPECT_FLOAT_EQ(height, 2.0f);
    kit->ComputeDimensionText(same, h2, 4.0f);
    ASSERT_EQ(same.size(), 2u);
    EXPECT_NEAR(same[0][0], own[0][0], 1e-4);
    kit->ComputeDimensionText(larger, h2, 8.0f);
    ASSERT_EQ(larger.size(), 2u);
    EXPECT_FLOAT_EQ(h2, 4.0f);
    EXPECT_GT(larger[0][0], same[0][0]);
    SbVec3f size(-1, -1, -1);
    kit->GetDimCompTxtBoxSize(size);
    EXPECT_GT(size[0], 0);
}

TEST_F(DimensionKitTest, EditPointOfAThreePointLeader) {
    std::unique_ptr<Mox_PMI> pmi = Dimension(MoxPMILinearDim);
    for (Mox_Leader* l : pmi->GetLeaders()) delete l;
    pmi->SetLeaders({leaderfix::Leader(4, 3, 1, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, {1, 0, 0})});
    pmi->SetParallelScreen(true);
    kit->initData(pmi.get());
    ASSERT_NE(Leaders(), nullptr);
    ASSERT_EQ(Leaders()->getPoints().size(), 3u);
    SbViewVolume volume;
    volume.ortho(-50, 50, -50, 50, 1, 100);
    volume.translateCamera(SbVec3f(0, 0, 10));
    kit->ChkDimensionKitMovPnt(SbVec3f(10, 0, 0), SbMatrix::identity(), volume);
    EXPECT_EQ(kit->GetEditPntFlag(), 1);
    kit->ChkDimensionKitMovPnt(SbVec3f(0, 0, 0), SbMatrix::identity(), volume);
    EXPECT_EQ(kit->GetEditPntFlag(), 0);
    kit->ChkDimensionKitMovPnt(SbVec3f(30, 30, 0), SbMatrix::identity(), volume);
    EXPECT_EQ(kit->GetEditPntFlag(), 2);
}

// Texts shown as one screen block keep their tolerance roles in the model on a write-back.
TEST_F(DimensionKitTest, ScreenTextWriteBackKeepsToleranceRoles) {
    std::unique_ptr<Mox_PMI> pmi = Dimension(MoxPMILinearDim);
    pmi->SetParallelScreen(true);
    pmi->GetComText().front()->SetTexts(
        {ValueText(L"40", 16, 15), ValueText(L"+0.1", 22, 17, 10), ValueText(L"-0.1", 22, 14, 11)});
    kit->initData(pmi.get());
    kit->serializeFromMOX_Dimension(pmi.get(), true);
    const std::vector<Mox_Text*> texts = pmi->GetComText().front()->GetTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(static_cast<int>(texts[1]->GetUsageType()), 10);
    EXPECT_EQ(static_cast<int>(texts[2]->GetUsageType()), 11);
}

// A radius dimension made in the viewer keeps its text on the side its last leader segment
// points to on screen; converted ones are never turned.
SoKAF_EntityKit* gViewerHost = nullptr;

TEST_F(DimensionKitTest, ViewerRadiusTextFollowsItsLeaderOnScreen) {
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    auto* host = new SoKAF_2dEntityKit;
    host->ref();
    gViewerHost = host;
    KitHooksScope keptHooks;  // the real host's hooks come back after the test
    kafPmiHostHooks().isViewerMade = [](SoKAF_EntityKit* h) { return h == gViewerHost; };
    for (bool viewerMade : {true, false}) {
        SCOPED_TRACE(viewerMade);
        auto* radius = new SoKAF_DimensionKit(state, nullptr, viewerMade ? host : nullptr);
        radius->ref();
        std::unique_ptr<Mox_PMI> pmi = Dimension(MoxPMIRadiusDim);
        for (Mox_Leader* l : pmi->GetLeaders()) delete l;
        pmi->SetLeaders({leaderfix::Leader(4, 3, 1, {{0, 0, 0}, {-10, 2, 0}}, {-1, 0, 0})});
        pmi->SetParallelScreen(true);
        radius->initData(pmi.get());
        auto* camera = new SoOrthographicCamera;
        camera->position = SbVec3f(0, 0, 5);
        camera->height = 40;
        SoSeparator* root = rendertest::MakeViewRoot(radius, camera);
        root->ref();
        const QImage left = rendertest::Render(root, 400, 300);
        ASSERT_FALSE(left.isNull());
        auto* list = static_cast<SoGroup*>(
            static_cast<SoKAF_CompositeTextKit*>(radius->getPart("compositeText", FALSE))
                ->getPart("textList", FALSE));
        ASSERT_NE(list, nullptr);
        auto* first = static_cast<SoOffsetText2*>(
            static_cast<SoKAF_TextKit*>(list->getChild(0))->getPart("label2d", FALSE));
        ASSERT_NE(first, nullptr);
        if (viewerMade) {
            rendertest::SavePng(left, "dimension_radius_text_left");
            EXPECT_EQ(radius->iDir.getValue(), 1);
            EXPECT_LT(first->pixelOffset.getValue()[0], 0);
            // Turned to the right: back to no shift.
            static_cast<SoKAF_LeaderKit*>(radius->getPart("leaderSet", FALSE))
                ->setPoints({{SbVec3f(0, 0, 0), SbVec3f(10, 2, 0)}});
            rendertest::Render(root, 400, 300);
            EXPECT_EQ(radius->iDir.getValue(), 0);
            EXPECT_EQ(first->pixelOffset.getValue(), SbVec2s(0, 0));
        } else {
            EXPECT_EQ(radius->iDir.getValue(), 0);
        }
        root->unref();
        radius->unref();
    }
    gViewerHost = nullptr;
    host->unref();
}

// The protected layout corrections, opened for the test.
class OpenDimensionKit : public SoKAF_DimensionKit {
public:
    using SoKAF_DimensionKit::RectifyOffsetDist;
    using SoKAF_DimensionKit::RectifyTextSpace;
};

TEST_F(DimensionKitTest, TextCorrectionsNeedTheirTexts) {
    std::unique_ptr<Mox_PMI> pmi = Dimension(MoxPMILinearDim);
    pmi->GetComText().front()->SetTexts({ValueText(L"40", 16, 15), ValueText(L"+0.1", 22, 17, 10)});
    auto* open = new OpenDimensionKit;
    open->ref();
    open->initData(pmi.get());
    auto* text = static_cast<SoKAF_CompositeTextKit*>(open->getPart("compositeText", FALSE));
    ASSERT_NE(text, nullptr);
    auto* list = static_cast<SoGroup*>(text->getPart("textList", FALSE));
    ASSERT_EQ(list->getNumChildren(), 2);
    auto at = [&](int i) {
        return static_cast<SoKAF_TextKit*>(list->getChild(i))->getTransform()->translation.getValue();
    };
    const SbVec3f first = at(0), second = at(1);
    // Two model texts: no centring in a frame.
    open->RectifyOffsetDist(pmi->GetComText().front(), list);
    EXPECT_EQ(at(0), first);
    // A group shorter than the model's texts: no spacing.
    auto* shorter = new SoGroup;
    shorter->ref();
    shorter->addChild(list->getChild(0));
    open->RectifyTextSpace(pmi->GetComText().front(), shorter);
    EXPECT_EQ(at(0), first);
    EXPECT_EQ(at(1), second);
    shorter->unref();
    open->unref();
}

}  // namespace
