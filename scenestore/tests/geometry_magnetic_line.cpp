// The magnetic line kit and the feature kit: geometry and write-back into the model line, the
// edit flag of a press, cursor edits, drags through synthetic mouse events, the model node's
// display state, saving and reading back a dragged line, and the features a feature kit shows.

#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "KoltaTestBytes.h"
#include "Mox_Feat.h"
#include "Mox_FeatMagneticLine.h"
#include "Mox_FeatPipe.h"
#include "SceneTestEnv.h"
#include "SceneTestKits.h"
#include "coinext/SoFace2DSet.h"
#include "coinext/SoLine2DSet.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_FeatureKit.h"
#include "doc/SoKAF_NodeKit.h"
#include "geometry/SoKAF_CurveKit.h"
#include "pmi/SoKAF_MagneticLineKit.h"
#include "support/EditNoticeCount.h"
#include "support/ModelDocFixtures.h"

namespace {

constexpr short kSize = 400;

void ExpectPoint(const SbVec2f& got, const SbVec2f& want, float tolerance = 1e-5f) {
    EXPECT_NEAR(got[0], want[0], tolerance);
    EXPECT_NEAR(got[1], want[1], tolerance);
}

SbVec2f ModelStart(const Mox_Feat_MagneticLine* line) {
    return SbVec2f(line->GetStartPoint().x, line->GetStartPoint().y);
}
SbVec2f ModelEnd(const Mox_Feat_MagneticLine* line) {
    return SbVec2f(line->GetEndPoint().x, line->GetEndPoint().y);
}

// Mouse events at normalised viewport positions, through the scene under root.
void Send(SoNode* root, SoEvent& event, const SbVec2f& at) {
    event.setPosition(SbVec2s(short(std::lround(at[0] * kSize)), short(std::lround(at[1] * kSize))));
    SoHandleEventAction action{SbViewportRegion(kSize, kSize)};
    action.setEvent(&event);
    action.apply(root);
}
void Button(SoNode* root, const SbVec2f& at, SoButtonEvent::State state) {
    SoMouseButtonEvent event;
    event.setButton(SoMouseButtonEvent::BUTTON1);
    event.setState(state);
    Send(root, event, at);
}
void Move(SoNode* root, const SbVec2f& at) {
    SoLocation2Event event;
    Send(root, event, at);
}
// Press on the highlighted line, move through the points, release at the last.
void Drag(SoNode* root, SoKAF_MagneticLineKit* line, const SbVec2f& from,
          std::initializer_list<SbVec2f> path) {
    line->setHighLight(1);
    Button(root, from, SoButtonEvent::DOWN);
    SbVec2f last = from;
    for (const SbVec2f& p : path) {
        Move(root, p);
        last = p;
    }
    Button(root, last, SoButtonEvent::UP);
}

Mox_Feat_MagneticLine* NewModelLine(SbVec2f s, SbVec2f e, MOX_RGBA32 colour = {-1, -1, -1, -1}) {
    auto* line = new Mox_Feat_MagneticLine;
    line->SetStartPoint(MOX_PNT32{s[0], s[1], 0});
    line->SetEndPoint(MOX_PNT32{e[0], e[1], 0});
    line->SetEffective(true);
    line->SetArrangementType(MoxMagneticEqualSpacing);
    line->SetColor(colour);
    return line;
}

class MagneticLineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitSceneForTests(); }
    void SetUp() override {
        state = new SoKAF_State;
        state->ref();
    }
    void TearDown() override {
        if (root) root->unref();
        state->unref();
    }
    // A line kit on the test's state from (0.2, 0.5) to (0.6, 0.5) under an orthographic camera.
    SoKAF_MagneticLineKit* SceneLine(SbVec2f s = SbVec2f(0.2f, 0.5f), SbVec2f e = SbVec2f(0.6f, 0.5f)) {
        root = new SoSeparator;
        root->ref();
        root->addChild(new SoOrthographicCamera);
        auto* line = new SoKAF_MagneticLineKit(state, nullptr);
        line->setMagneticLineScreenCoords(s, e);
        root->addChild(line);
        return line;
    }

    SoKAF_State* state = nullptr;
    SoSeparator* root = nullptr;
};

TEST_F(MagneticLineTest, GeometryIsBuiltAndMovedWithItsEnds) {
    SoKAF_MagneticLineKit* line = SceneLine();
    auto* set = static_cast<SoLine2DSet*>(line->getPart("magneticLine", FALSE));
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->renderOnTop.getValue());
    auto* vp = static_cast<SoVertexProperty*>(set->vertexProperty.getValue());
    ASSERT_EQ(vp->vertex.getNum(), 2);
    EXPECT_EQ(vp->vertex[1], SbVec3f(0.6f, 0.5f, 0));
    EXPECT_EQ(set->numVertices.getNum(), 1);
    EXPECT_EQ(set->numVertices[0], 2);
    struct Marker {
        const char* name;
        int points;
        SbVec2f at;
        SbVec2f direction;  // away from the other end
    };
    const Marker markers[] = {{"firstQuad", 5, {0.2f, 0.5f}, {-0.4f, 0}},
                              {"firstTriangle", 4, {0.2f, 0.5f}, {-0.4f, 0}},
                              {"secondQuad", 5, {0.6f, 0.5f}, {0.4f, 0}},
                              {"secondTriangle", 4, {0.6f, 0.5f}, {0.4f, 0}}};
    for (const Marker& m : markers) {
        SCOPED_TRACE(m.name);
        auto* face = static_cast<SoFace2DSet*>(line->getPart(m.name, FALSE));
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->getCoordType(), 1);
        EXPECT_TRUE(face->renderOnTop.getValue());
        EXPECT_EQ(static_cast<SoVertexProperty*>(face->vertexProperty.getValue())->vertex.getNum(), m.points);
        ExpectPoint(face->translateNormalized.getValue(), m.at);
        ExpectPoint(face->rotationDirection.getValue(), m.direction);
    }
    // Moving keeps the line set and one set of markers, placed at the new ends.
    line->updateMagneticLineScreenCoords(SbVec2f(0.1f, 0.1f), SbVec2f(0.1f, 0.4f));
    EXPECT_EQ(line->getPart("magneticLine", FALSE), set);
    EXPECT_EQ(vp->vertex[0], SbVec3f(0.1f, 0.1f, 0));
    auto* second = static_cast<SoFace2DSet*>(line->getPart("secondTriangle", FALSE));
    ExpectPoint(second->translateNormalized.getValue(), SbVec2f(0.1f, 0.4f));
    ExpectPoint(second->rotationDirection.getValue(), SbVec2f(0, 0.3f));
    EXPECT_FLOAT_EQ(SoKAF_MagneticLineKit::getMarkSquadLength(), 5.0f);
}

TEST_F(MagneticLineTest, ModelLineFillsTheKitAndTakesItsEdits) {
    EXPECT_EQ(SceneLine()->serializeFromMoxMagneticLine(nullptr), -1);
    struct Case {
        MOX_RGBA32 colour;
        bool coloured;
    };
    const Case cases[] = {{{-1, -1, -1, -1}, false}, {{1.2f, 0, 0, 1}, false}, {{0, 1, 0, 1}, true}};
    for (const Case& c : cases) {
        std::unique_ptr<Mox_Feat_MagneticLine> model(NewModelLine({0.1f, 0.2f}, {0.3f, 0.4f}, c.colour));
        model->SetArrangementType(MoxMagneticUserPlaced);
        SoKAF_MagneticLineKit* kit = new SoKAF_MagneticLineKit(state, nullptr);
        kit->ref();
        ASSERT_EQ(kit->serializeFromMoxMagneticLine(model.get()), 0);
        ExpectPoint(kit->getStartPnt(), SbVec2f(0.1f, 0.2f));
        ExpectPoint(kit->getEndPnt(), SbVec2f(0.3f, 0.4f));
        EXPECT_TRUE(kit->getEffective());
        EXPECT_EQ(kit->getArrangementType(), SoKAF_MagneticLineKit::USER_PLACED);
        SbColor colour;
        SoKAF_InfoKit* info = kit->getKAF_Info(false);
        const bool hasColour = info && info->getBaseColor(colour);
        EXPECT_EQ(hasColour, c.coloured);
        if (c.coloured) {
            EXPECT_EQ(colour, SbColor(0, 1, 0));
        }
        // Once attached, the kit's edits reach the model line.
        kit->setMagneticLineScreenCoords(SbVec2f(0.5f, 0.5f), SbVec2f(0.7f, 0.5f));
        kit->setEffective(false);
        kit->setArrangementType(SoKAF_MagneticLineKit::EQUAL_SPACING);
        ExpectPoint(ModelStart(model.get()), SbVec2f(0.5f, 0.5f));
        ExpectPoint(ModelEnd(model.get()), SbVec2f(0.7f, 0.5f));
        EXPECT_FALSE(model->IsEffective());
        EXPECT_EQ(model->GetArrangementType(), MoxMagneticEqualSpacing);
        kit->unref();
    }
}

TEST_F(MagneticLineTest, EditFlagOfAPress) {
    SoKAF_MagneticLineKit* line = SceneLine();
    struct Case {
        SbVec2f at;
        int flag;
    };
    const Case cases[] = {
        {{0.205f, 0.5f}, 0},  // next to the start
        {{0.595f, 0.5f}, 1},  // next to the end
        {{0.4f, 0.505f}, 2},  // between the ends
        {{0.15f, 0.5f}, 3},   // on the line beyond the start
        {{0.65f, 0.5f}, 4},   // beyond the end
        {{0.4f, 0.52f}, -1},  // 0.02 away from the line
    };
    for (const Case& c : cases) EXPECT_EQ(line->getEditPosFlg(c.at), c.flag) << c.at[0] << "," << c.at[1];
    line->setMagneticLineScreenCoords(SbVec2f(0.3f, 0.3f), SbVec2f(0.3f, 0.3f));
    EXPECT_EQ(line->getEditPosFlg(SbVec2f(0.3f, 0.3f)), -1);
}

TEST_F(MagneticLineTest, CursorEditsByFlag) {
    struct Case {
        int flag;
        SbVec2f previous, at;
        int result;
        SbVec2f start, end;
    };
    const Case cases[] = {
        {0, {0.2f, 0.5f}, {0.1f, 0.4f}, 0, {0.1f, 0.4f}, {0.6f, 0.5f}},
        {1, {0.6f, 0.5f}, {0.7f, 0.6f}, 0, {0.2f, 0.5f}, {0.7f, 0.6f}},
        {2, {0.4f, 0.5f}, {0.5f, 0.3f}, 0, {0.3f, 0.3f}, {0.7f, 0.3f}},
        {3, {0.15f, 0.5f}, {0.15f, 0.4f}, 0, {0.1f, 0.5f}, {0.6f, 0.5f}},  // back along the line by |D|
        {4, {0.65f, 0.5f}, {0.7f, 0.5f}, 0, {0.2f, 0.5f}, {0.65f, 0.5f}},
        {-1, {0.4f, 0.5f}, {0.5f, 0.5f}, -1, {0.2f, 0.5f}, {0.6f, 0.5f}},
        {1, {0.6f, 0.5f}, {0.2f, 0.5f}, -1, {0.2f, 0.5f}, {0.6f, 0.5f}},  // onto the start: refused
        {0, {0.2f, 0.5f}, {1.2f, 0.5f}, -1, {0.2f, 0.5f}, {0.6f, 0.5f}},  // outside the viewport
        {0, {0.2f, 0.5f}, {0.0f, 0.5f}, -1, {0.2f, 0.5f}, {0.6f, 0.5f}},
    };
    SoKAF_MagneticLineKit* line = SceneLine();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        line->setMagneticLineScreenCoords(SbVec2f(0.2f, 0.5f), SbVec2f(0.6f, 0.5f));
        line->setEditFlag(c.flag);
        line->setPrePnt(c.previous);
        EXPECT_EQ(line->MegneticLineMouseEdit(nullptr, c.at), c.result);
        ExpectPoint(line->getStartPnt(), c.start);
        ExpectPoint(line->getEndPnt(), c.end);
    }
}

TEST_F(MagneticLineTest, DragsThroughMouseEvents) {
    SoKAF_MagneticLineKit* line = SceneLine();
    const EditNoticeCount notices;
    state->setFrameSelectionStatus(true);
    // The end is dragged; the frame selection is off during the drag and back after it.
    line->setHighLight(1);
    Button(root, SbVec2f(0.6f, 0.5f), SoButtonEvent::DOWN);
    EXPECT_EQ(line->getMouseDown(), 1);
    EXPECT_EQ(line->getEditFlag(), 1);
    EXPECT_EQ(line->getHighLight(), 0);
    EXPECT_FALSE(state->getFrameSelectionStatus());
    Move(root, SbVec2f(0.7f, 0.6f));
    EXPECT_EQ(line->getMouseDown(), 2);
    EXPECT_EQ(notices.count(), 0);
    Button(root, SbVec2f(0.7f, 0.6f), SoButtonEvent::UP);
    EXPECT_EQ(notices.count(), 1) << "the release tells of the moved line";
    EXPECT_EQ(line->getMouseDown(), 0);
    EXPECT_TRUE(state->getFrameSelectionStatus());
    ExpectPoint(line->getEndPnt(), SbVec2f(0.7f, 0.6f), 2e-3f);
    ExpectPoint(line->getStartPnt(), SbVec2f(0.2f, 0.5f));

    // The whole line, by a press between its ends.
    Drag(root, line, SbVec2f(0.4f, 0.55f), {SbVec2f(0.45f, 0.55f), SbVec2f(0.5f, 0.45f)});
    ExpectPoint(line->getStartPnt(), SbVec2f(0.3f, 0.4f), 2e-3f);
    ExpectPoint(line->getEndPnt(), SbVec2f(0.8f, 0.5f), 2e-3f);
    EXPECT_EQ(notices.count(), 2);
    // A press and release that moves nothing tells nothing.
    Drag(root, line, SbVec2f(0.5f, 0.47f), {});
    EXPECT_EQ(notices.count(), 2);
}

TEST_F(MagneticLineTest, PressesThatStartNoDrag) {
    SoKAF_MagneticLineKit* line = SceneLine();
    // Without the pick filter's highlight.
    Button(root, SbVec2f(0.6f, 0.5f), SoButtonEvent::DOWN);
    Move(root, SbVec2f(0.7f, 0.6f));
    Button(root, SbVec2f(0.7f, 0.6f), SoButtonEvent::UP);
    ExpectPoint(line->getEndPnt(), SbVec2f(0.6f, 0.5f));
    // With the scene's dragging switched off.
    state->setDragging(false);
    Drag(root, line, SbVec2f(0.6f, 0.5f), {SbVec2f(0.7f, 0.6f)});
    ExpectPoint(line->getEndPnt(), SbVec2f(0.6f, 0.5f));
    EXPECT_EQ(line->getMouseDown(), 0);
    state->setDragging(true);
    // Away from the line: pressed, but nothing changes.
    line->setHighLight(1);
    Button(root, SbVec2f(0.4f, 0.8f), SoButtonEvent::DOWN);
    Move(root, SbVec2f(0.45f, 0.85f));
    Button(root, SbVec2f(0.45f, 0.85f), SoButtonEvent::UP);
    ExpectPoint(line->getStartPnt(), SbVec2f(0.2f, 0.5f));
    ExpectPoint(line->getEndPnt(), SbVec2f(0.6f, 0.5f));
}

TEST_F(MagneticLineTest, LineReleasedTooShortIsFivePixelsLong) {
    SoKAF_MagneticLineKit* line = SceneLine();
    // The end is dragged to 3 pixels right of the start.
    const SbVec2f start = line->getStartPnt();
    const SbVec2f nearStart = start + SbVec2f(3.0f / kSize, 0);
    line->setHighLight(1);
    Button(root, SbVec2f(0.6f, 0.5f), SoButtonEvent::DOWN);
    Move(root, nearStart);
    EXPECT_EQ(line->getMouseDown(), 2);
    Button(root, nearStart, SoButtonEvent::UP);
    const SbVec2f end = line->getEndPnt();
    ExpectPoint(end, nearStart, 1e-4f);
    // The start moved beyond the old end, 5 pixels from it.
    ExpectPoint(line->getStartPnt(), end + SbVec2f(5.0f / kSize, 0), 1e-4f);
}

// --- the feature kit and the model ---

class FeatureKitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitSceneForTests(); }
    void SetUp() override {
        model = std::make_unique<Mox_DocumentManager>();
        proto = docfix::NewPrototype(*model, L"T", MoxProtoPart, true);
        model->SetDefaultTopProto(proto);
    }
    void TearDown() override {
        for (SoNode* kit : kits) kit->unref();
    }
    Mox_Node* FeatureNode(MoxFeatTypeEnum type, Mox_Entity* payload = nullptr,
                          const std::wstring& name = L"") {
        auto* node = new Mox_Node(model.get(), proto);
        node->RegisterID(0);
        node->SetNodeType(MoxNodeTypeGroup);
        node->SetNodeName(L"Feature");
        std::uint32_t placement = 0;
        proto->GetTopNode()->AddChildNode(node->GetID(), placement);
        auto* feature = new Mox_Feat(proto);
        feature->SetFeatType(type);
        feature->SetFeatName(name);
        if (type == MoxFeatTypeMagneticLine && payload)
            feature->SetMagneticLine(static_cast<Mox_Feat_MagneticLine*>(payload));
        if (type == MoxFeatTypePipe && payload) feature->SetFeatPipe(static_cast<Mox_Feat_Pipe*>(payload));
        node->SetFeat(feature);
        return node;
    }
    SoKAF_NodeKit* Build(Mox_Node* node) {
        auto* kit = static_cast<SoKAF_NodeKit*>(SoKAF_NodeKit::getClassTypeId().createInstance());
        kit->ref();
        kits.push_back(kit);
        kit->serializeFromMOX_Node(node, false);
        return kit;
    }
    static SoKAF_FeatureKit* FeatureOf(SoKAF_NodeKit* kit) {
        SoKAF_EntityKit* feature = kit->getNodeFeat();
        return feature && feature->isOfType(SoKAF_FeatureKit::getClassTypeId())
                   ? static_cast<SoKAF_FeatureKit*>(feature)
                   : nullptr;
    }

    std::unique_ptr<Mox_DocumentManager> model;
    Mox_ProtoType* proto = nullptr;
    std::vector<SoNode*> kits;
};

TEST_F(FeatureKitTest, FeatureKindsAndTheirParts) {
    struct Case {
        MoxFeatTypeEnum type;
        std::wstring name;
        bool payload;
        int result;
        int kind;
    };
    const Case cases[] = {
        {MoxFeatTypeEnum(31), L"", false, 0, SoKAF_FeatureKit::UNKNOWN},
        {MoxFeatTypeEnum(31), L"Asm", false, 0, SoKAF_FeatureKit::ASSEMBLE},
        {MoxFeatTypeHole, L"", false, 0, SoKAF_FeatureKit::UNKNOWN},
        {MoxFeatTypeArrow, L"", false, 0, SoKAF_FeatureKit::UNKNOWN},
        {MoxFeatTypeMagneticLine, L"", false, -1, SoKAF_FeatureKit::UNKNOWN},
        {MoxFeatTypeMagneticLine, L"", true, 0, SoKAF_FeatureKit::MAGNETICLINE},
        {MoxFeatTypePipe, L"", false, -1, SoKAF_FeatureKit::PIPE},
        {MoxFeatTypePipe, L"", true, -1, SoKAF_FeatureKit::PIPE},  // fibres without a curve
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        Mox_Entity* payload = nullptr;
        if (c.payload && c.type == MoxFeatTypeMagneticLine)
            payload = NewModelLine({0.1f, 0.1f}, {0.5f, 0.1f});
        if (c.payload && c.type == MoxFeatTypePipe) payload = new Mox_Feat_Pipe;
        Mox_Node* node = FeatureNode(c.type, payload, c.name);
        auto* kit = new SoKAF_FeatureKit(nullptr, nullptr, nullptr);
        kit->ref();
        kits.push_back(kit);
        EXPECT_EQ(kit->serializeFromMOX_Feat(node->GetFeat(), false), c.result);
        EXPECT_EQ(kit->typeEnum.getValue(), c.kind);
        EXPECT_EQ(kit->getPart("magneticLine", FALSE) != nullptr, c.kind == SoKAF_FeatureKit::MAGNETICLINE);
        EXPECT_EQ(kit->getPart("pipeFeat", FALSE), nullptr);
        kit->enableFeature(false);  // nothing for the kinds that draw nothing
    }
    // A kit that is no magnetic line gets an empty line part on asking.
    auto* empty = new SoKAF_FeatureKit;
    empty->ref();
    kits.push_back(empty);
    EXPECT_EQ(empty->serializeFromMOX_Feat(nullptr, false), -1);
    ASSERT_NE(empty->getMagneticLineKit(), nullptr);
    EXPECT_EQ(empty->getMagneticLineKit()->getSoKAFFeatureKit(), nullptr);
}

TEST_F(FeatureKitTest, MagneticLineOfAModelNodeHidesTheNodeAndIsSavedAfterADrag) {
    Mox_Node* node = FeatureNode(MoxFeatTypeMagneticLine, NewModelLine({0.2f, 0.5f}, {0.6f, 0.5f}));
    SoKAF_NodeKit* nodeKit = Build(node);
    SoKAF_FeatureKit* feature = FeatureOf(nodeKit);
    ASSERT_NE(feature, nullptr);
    EXPECT_EQ(feature->typeEnum.getValue(), SoKAF_FeatureKit::MAGNETICLINE);
    SoKAF_MagneticLineKit* line = feature->getMagneticLineKit();
    EXPECT_EQ(line->getSoKAFFeatureKit(), feature);
    EXPECT_EQ(line->GetNodeKitByMagLineKit(), nodeKit);
    EXPECT_TRUE(line->getVisibleFlg());

    feature->enableFeature(false);
    EXPECT_FALSE(line->getVisibleFlg());
    EXPECT_FALSE(node->GetDispStat());
    feature->enableFeature(true);
    EXPECT_TRUE(node->GetDispStat());

    auto* root = new SoSeparator;
    root->ref();
    root->addChild(new SoOrthographicCamera);
    root->addChild(nodeKit);
    Drag(root, line, SbVec2f(0.2f, 0.5f), {SbVec2f(0.25f, 0.3f)});
    root->unref();
    ExpectPoint(ModelStart(node->GetFeat()->GetMagneticLine()), SbVec2f(0.25f, 0.3f), 2e-3f);

    koltatest::TempFolder folder;
    const std::wstring file = folder.WFile("line.kaf");
    ASSERT_EQ(model->SaveDocumentAs(file, MoxFileSaveOneFile), MOX_SUCCESS);
    Mox_DocumentManager reopened;
    ASSERT_EQ(reopened.LoadDocument(file), MOX_SUCCESS);
    Mox_ProtoType* top = reopened.GetTopProtoTypeNum() ? reopened.GetTopProtoTypeByIndex(0) : nullptr;
    ASSERT_NE(top, nullptr);
    const Mox_Feat_MagneticLine* read = nullptr;
    Mox_Node* topNode = top->GetTopNode();
    for (std::uint32_t i = 0; topNode && i < topNode->GetChildNodeNum() && !read; ++i) {
        std::uint32_t placement = 0;
        Mox_Node* child = topNode->GetChildNode(i, placement);
        if (child && child->GetFeat()) read = child->GetFeat()->GetMagneticLine();
    }
    ASSERT_NE(read, nullptr);
    ExpectPoint(ModelStart(read), SbVec2f(0.25f, 0.3f), 2e-3f);
    ExpectPoint(ModelEnd(read), SbVec2f(0.6f, 0.5f));
}

}  // namespace
