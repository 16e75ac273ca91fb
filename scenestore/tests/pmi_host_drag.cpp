// Dragging PMI through their host kits with synthetic mouse events and an injected clock: notes
// follow the cursor after the press delay, attach to a magnetic line they are dropped on and
// detach when dragged away, dimensions move their text; the model holds the result after the
// release and after saving and reopening.

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Mox_Body.h"
#include "Mox_ComText.h"
#include "Mox_Ellipse.h"
#include "Mox_Envelope.h"
#include "Mox_Leader.h"
#include "Mox_Line.h"
#include "Mox_LineSet.h"
#include "Mox_NodeConnector.h"
#include "Mox_PMI.h"
#include "Mox_Picture.h"
#include "Mox_PolyLine.h"
#include "Mox_Text.h"
#include "SceneTestEnv.h"
#include "SceneTestKits.h"
#include "coinext/SoFiltPinBoundingBoxAction.h"
#include "core/SoKAF_EntityDetail.h"
#include "core/SoKAF_State.h"
#include "core/SoKAF_StateElement.h"
#include "doc/SoComputeInterfereAction.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_FeatureKit.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_CompositeTextKit.h"
#include "pmi/SoKAF_DimensionKit.h"
#include "pmi/SoKAF_EnvelopeKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "pmi/SoKAF_ImageKit.h"
#include "pmi/SoKAF_LeaderKit.h"
#include "pmi/SoKAF_MagneticLineKit.h"
#include "pmi/SoKAF_SymbolKit.h"
#include "support/AssemblyFixture.h"
#include "support/LeaderFixtures.h"
#include "support/MagneticLineFixtures.h"
#include "support/ModelDocFixtures.h"
#include "support/MouseFixtures.h"

namespace {

constexpr int kSize = 400;
// The camera shows x and y from -15 to 25: normalised (0.5, 0.5) is the point (5, 5).
constexpr float kViewHeight = 40;
const SbVec3f kViewCentre(5, 5, 0);

std::uint32_t g_now = 0;
std::uint32_t TestClock() {
    return g_now;
}

SbVec2f ScreenOf(const SbVec3f& p) {
    return SbVec2f(0.5f + (p[0] - kViewCentre[0]) / kViewHeight,
                   0.5f + (p[1] - kViewCentre[1]) / kViewHeight);
}

SbVec3f PointOf(const SbVec2f& at) {
    return SbVec3f(kViewCentre[0] + (at[0] - 0.5f) * kViewHeight,
                   kViewCentre[1] + (at[1] - 0.5f) * kViewHeight, 0);
}

Mox_Text* NoteText(const wchar_t* s, float x, float y) {
    auto* t = new Mox_Text;
    t->SetText(s);
    t->SetInnerLoc(MOX_PNT32{x, y, 0});
    t->SetUsageType(static_cast<MoxTextTypeEnum>(8));
    t->SetCharWidthHeight(0, 2);
    t->SetInnerXYAxis(MOX_DIR32{1, 0, 0}, MOX_DIR32{0, 1, 0});
    return t;
}

MOX_MTX32 Identity() {
    MOX_MTX32 m{};
    for (int i = 0; i < 4; ++i) m.m[i * 4 + i] = 1;
    return m;
}

std::vector<MOX_PNT32> LeaderPoints(const Mox_PMI* pmi, std::size_t i) {
    if (!pmi || i >= pmi->GetLeaders().size()) return {};
    auto* line = dynamic_cast<const Mox_PolyLine*>(pmi->GetLeaders()[i]->GetCurve());
    return line ? line->GetPoints() : std::vector<MOX_PNT32>{};
}

SoKAF_SymbolKit* Symbol(SoKAF_FdtKit* host) {
    SoNode* sub = host->getSub2DEntity();
    return sub && sub->isOfType(SoKAF_SymbolKit::getClassTypeId()) ? static_cast<SoKAF_SymbolKit*>(sub)
                                                                   : nullptr;
}

class HostDragTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitSceneForTests(); }
    void SetUp() override {
        SoKAF_FdtKit::setTickClock(&TestClock);
        g_now = 1000;
        NewModel();
        state = new SoKAF_State;
        state->ref();
        state->setViewportRegion(SbViewportRegion(kSize, kSize));
    }
    void TearDown() override {
        if (scene) scene->unref();
        scene = nullptr;
        hosts.clear();
        state->unref();
        SoKAF_FdtKit::setTickClock(nullptr);
    }
    // An empty model with a top part.
    void NewModel() {
        model = std::make_unique<Mox_DocumentManager>();
        proto = docfix::NewPrototype(*model, L"T", MoxProtoPart, true);
        model->SetDefaultTopProto(proto);
    }
    Mox_Node* Child(MoxNodeTypeEnum type, const std::wstring& name) {
        return asmfx::AddNode(proto, proto->GetTopNode(), type, name);
    }
    // Saves, reopens and shows the model; the PMI of the first host kit, or null.
    Mox_PMI* ReopenedPmi(Mox_DocumentManager& reopened, const char* name) {
        Mox_ProtoType* top = SaveAndReopen(reopened, name);
        if (top) BuildScene(top);
        return top && !hosts.empty() ? hosts[0]->getAttchMoxPMI() : nullptr;
    }
    // Saves the model and opens the file again into reopened; the top prototype read.
    Mox_ProtoType* SaveAndReopen(Mox_DocumentManager& reopened, const char* name) {
        const std::wstring file = folder.WFile(name);
        EXPECT_EQ(model->SaveDocumentAs(file, MoxFileSaveOneFile), MOX_SUCCESS);
        EXPECT_EQ(reopened.LoadDocument(file), MOX_SUCCESS);
        Mox_ProtoType* top = reopened.GetTopProtoTypeByIndex(0);
        EXPECT_NE(top, nullptr);
        return top;
    }
    // A magnetic line across the view at the height y (normalised), from x 0.2 to 0.8.
    Mox_Node* AddLine(float y) {
        Mox_Node* node = Child(MoxNodeTypeGroup, L"Line");
        magfix::MakeMagneticLine(proto, node, MOX_PNT32{0.2f, y, 0}, MOX_PNT32{0.8f, y, 0});
        lineNode = node;
        return node;
    }
    Mox_PMI* AddPmi(MoxPMITypeEnum type, const std::wstring& name) {
        Mox_Node* node = Child(MoxNodeTypePMI, name);
        auto* pmi = new Mox_PMI(proto);
        pmi->RegisterID(0);
        pmi->SetOldVersion(true);
        pmi->SetType(type);
        pmi->SetPMISource(MoxPMIFromViewer);
        pmi->SetDefPlane(Identity());
        node->SetPMI(pmi);
        return pmi;
    }
    // A viewer note: one leader from (0, 0) to (10, 10) and a framed text beside its end.
    Mox_PMI* AddNote(const std::wstring& name) {
        Mox_PMI* pmi = AddPmi(MoxPMINote, name);
        pmi->SetLeaders({leaderfix::Leader(4, 3, 1, {{0, 0, 0}, {10, 10, 0}}, {1, 1, 0})});
        auto* text = new Mox_ComText;
        text->SetTexts({NoteText(L"NOTE", 11, 10)});
        auto* envelope = new Mox_Envelope;
        envelope->SetFrameFlag(true);
        envelope->SetAnchorPoint(MoxAnchorPosition, MOX_PNT32{10, 10, 0});
        text->SetEnvelope(envelope);
        pmi->AddComText(text);
        return pmi;
    }
    // The scene: a camera, the scene state for the kits below, the prototype's component kit.
    void BuildScene(Mox_ProtoType* top = nullptr) {
        if (scene) scene->unref();
        hosts.clear();
        line = nullptr;
        scene = new SoSeparator;
        scene->ref();
        auto* camera = new SoOrthographicCamera;
        camera->position = SbVec3f(kViewCentre[0], kViewCentre[1], 50);
        camera->height = kViewHeight;
        camera->nearDistance = 1;
        camera->farDistance = 100;
        scene->addChild(camera);
        auto* carry = new SoCallback;
        carry->setCallback(
            [](void* data, SoAction* action) {
                SoKAF_StateElement::set(action->getState(), static_cast<SoKAF_State*>(data));
            },
            state);
        scene->addChild(carry);
        Mox_ProtoType* shown = top ? top : proto;
        shown->SetNodeMode(true);
        auto* component = new SoKAF_ComponentKit(state);
        scene->addChild(component);
        ASSERT_EQ(component->serializeFromMOX_Prototype(shown, false), 0);
        component->isActive = TRUE;  // the opened top component: its PMI are picked and dragged
        component->isTop = TRUE;
        SoKAF_NodeKit* root = component->getRootNode();
        ASSERT_NE(root, nullptr);
        for (int i = 0; i < root->getNumChildNodeKit(); ++i) {
            SoKAF_NodeKit* kit = root->getChildNodeKit(i);
            Mox_Node* child = kit->getAttchMoxNode();
            if (child && child->GetFeat()) {
                line = static_cast<SoKAF_FeatureKit*>(kit->getNodeFeat())->getMagneticLineKit();
                lineNodeKit = kit;
            } else if (kit->getNodeEnt() && kit->getNodeEnt()->isOfType(SoKAF_FdtKit::getClassTypeId())) {
                auto* host = static_cast<SoKAF_FdtKit*>(kit->getNodeEnt());
                hosts.push_back(host);
                // What drawing would lay out: the frame of the note's text (in pixels) at the end
                // of its leader.
                SoKAF_SymbolKit* symbol = Symbol(host);
                SoKAF_CompositeTextKit* text = symbol && symbol->getCompositeTextNum() > 0
                                                   ? symbol->getCompositeTextByIndex(0)
                                                   : nullptr;
                if (text && text->getEnvelope()) {
                    text->getEnvelope()->setEnvelopeWidthAndHeight(40, 16);
                    if (symbol->getLeaderNum() > 0)
                        text->getEnvelope()->setEnvelopeStartPos(
                            symbol->getLeaderByIndex(0)->getPoints().back());
                }
            }
        }
    }
    void Mouse(const SbVec2f& at, int button) { mousefix::Send(scene, at, button, kSize); }
    // Press at one point, moves after the press delay through the others, release at the last.
    void Drag(SoKAF_FdtKit* host, const std::vector<SbVec2f>& path) {
        host->setHighLight(1);
        Mouse(path.front(), 1);
        g_now += 300;
        for (std::size_t i = 1; i < path.size(); ++i) Mouse(path[i], 0);
        Mouse(path.back(), -1);
    }

    koltatest::TempFolder folder;
    std::unique_ptr<Mox_DocumentManager> model;
    Mox_ProtoType* proto = nullptr;
    Mox_Node* lineNode = nullptr;
    SoKAF_State* state = nullptr;
    SoSeparator* scene = nullptr;
    SoKAF_MagneticLineKit* line = nullptr;
    SoKAF_NodeKit* lineNodeKit = nullptr;
    std::vector<SoKAF_FdtKit*> hosts;
};

// Connectors of the line's node that hold a note.
int NoteConnectors(const Mox_Node* node) {
    int count = 0;
    for (std::uint64_t i = 0; node && i < node->GetNodeConnectorNum(); ++i) {
        MoxEntityTypeEnum a = MoxEntityTypeNone, b = MoxEntityTypeNone;
        node->GetNodeConnectorByIndex(i)->GetEntityType(a, b);
        if (a == MoxEntityTypeMagneticLine && b == MoxEntityTypePMI) ++count;
    }
    return count;
}

void ExpectPoint(const MOX_PNT32& got, const SbVec3f& want, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, want[0], tolerance);
    EXPECT_NEAR(got.y, want[1], tolerance);
    EXPECT_NEAR(got.z, want[2], tolerance);
}

TEST_F(HostDragTest, NoteFollowsTheCursorAfterThePressDelayAndIsWrittenBack) {
    Mox_PMI* pmi = AddNote(L"N");
    const std::uint32_t id = pmi->GetID();
    BuildScene();
    ASSERT_EQ(hosts.size(), 1u);
    SoKAF_FdtKit* host = hosts[0];
    state->setFrameSelectionStatus(true);
    host->setHighLight(1);
    Mouse(ScreenOf(SbVec3f(5, 5, 0)), 1);  // on the leader, away from its ends: the whole note
    EXPECT_EQ(host->getMouseDown(), 1);
    EXPECT_EQ(host->getHighLight(), 0);
    EXPECT_FALSE(state->getFrameSelectionStatus());
    EXPECT_EQ(Symbol(host)->GetEditPntFlag(), 2);
    g_now += 299;
    Mouse(ScreenOf(SbVec3f(6, 5, 0)), 0);
    EXPECT_EQ(host->getMouseDown(), 1);
    EXPECT_EQ(Symbol(host)->getLeaderByIndex(0)->getPoints()[1], SbVec3f(10, 10, 0));
    g_now += 1;
    // Two moves: the second adds only its own distance.
    Mouse(ScreenOf(SbVec3f(6, 5, 0)), 0);
    EXPECT_EQ(host->getMouseDown(), 2);
    Mouse(ScreenOf(SbVec3f(8, 5, 0)), 0);
    EXPECT_NEAR(Symbol(host)->getLeaderByIndex(0)->getPoints()[1][0], 13.0f, 1e-3f);
    ExpectPoint(LeaderPoints(pmi, 0)[1], SbVec3f(10, 10, 0));  // the model waits for the release
    Mouse(ScreenOf(SbVec3f(8, 5, 0)), -1);
    EXPECT_EQ(host->getMouseDown(), 0);
    EXPECT_TRUE(state->getFrameSelectionStatus());
    ExpectPoint(LeaderPoints(pmi, 0)[0], SbVec3f(0, 0, 0));
    ExpectPoint(LeaderPoints(pmi, 0)[1], SbVec3f(13, 10, 0));
    EXPECT_FALSE(pmi->IsFix());

    // A press on a note that is not highlighted only selects it.
    Mouse(ScreenOf(SbVec3f(5, 5, 0)), 1);
    EXPECT_EQ(host->getMouseDown(), 0);
    Mouse(ScreenOf(SbVec3f(5, 5, 0)), -1);

    Mox_DocumentManager reopened;
    Mox_PMI* again = ReopenedPmi(reopened, "drag.kaf");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetID(), id);
    ExpectPoint(LeaderPoints(again, 0)[1], SbVec3f(13, 10, 0));
    EXPECT_NEAR(Symbol(hosts[0])->getLeaderByIndex(0)->getPoints()[1][0], 13.0f, 1e-3f);
}

// The press decides what follows the cursor: a leader's start, its end at the text, or the whole
// note (its end moved by the distance dragged).
TEST_F(HostDragTest, WhatThePressGrabsFollowsTheCursor) {
    const struct {
        SbVec3f press;
        int selector;
        SbVec3f start, end;  // the leader afterwards
    } cases[] = {{{0, 0, 0}, 0, {2, -3, 0}, {10, 10, 0}},
                 {{10, 10, 0}, 1, {0, 0, 0}, {2, -3, 0}},
                 {{5, 5, 0}, 2, {0, 0, 0}, {12, 7, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selector);
        NewModel();
        Mox_PMI* pmi = AddNote(L"N");
        BuildScene();
        ASSERT_EQ(hosts.size(), 1u);
        hosts[0]->setHighLight(1);
        Mouse(ScreenOf(c.press), 1);
        EXPECT_EQ(Symbol(hosts[0])->GetEditPntFlag(), c.selector);
        g_now += 300;
        Mouse(ScreenOf(SbVec3f(2, -3, 0) + (c.selector == 2 ? c.press : SbVec3f(0, 0, 0))), 0);
        Mouse(ScreenOf(SbVec3f(2, -3, 0) + (c.selector == 2 ? c.press : SbVec3f(0, 0, 0))), -1);
        const std::vector<MOX_PNT32> leader = LeaderPoints(pmi, 0);
        ASSERT_EQ(leader.size(), 2u);
        ExpectPoint(leader[0], c.start);
        ExpectPoint(leader[1], c.end);
    }
}

// Notes are moved only when made in the viewer on the identity plane.
TEST_F(HostDragTest, NotesOutsideTheIdentityPlaneOrFromTheModelStay) {
    const struct {
        const char* name;
        MoxPMISourceEnum source;
        float shift;  // of the plane along x
    } cases[] = {{"shifted plane", MoxPMIFromViewer, 1}, {"converted", MoxPMIFromCAD, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewModel();
        Mox_PMI* pmi = AddNote(L"N");
        pmi->SetPMISource(c.source);
        MOX_MTX32 plane = Identity();
        plane.m[3] = c.shift;
        pmi->SetDefPlane(plane);
        BuildScene();
        ASSERT_EQ(hosts.size(), 1u);
        const std::vector<SbVec3f> before = Symbol(hosts[0])->getLeaderByIndex(0)->getPoints();
        Drag(hosts[0], {ScreenOf(SbVec3f(5 + c.shift, 5, 0)), ScreenOf(SbVec3f(9, 1, 0))});
        EXPECT_EQ(Symbol(hosts[0])->getLeaderByIndex(0)->getPoints(), before);
    }
}

// A click, a drag that comes back to where it began and a drag the scene state forbids leave the
// model as it was, bit for bit.
TEST_F(HostDragTest, NothingIsWrittenWithoutARealMove) {
    const struct {
        const char* name;
        std::vector<SbVec3f> moves;
        bool dragging;
    } cases[] = {{"click", {}, true},
                 {"there and back", {SbVec3f(9, 5, 0), SbVec3f(5, 5, 0)}, true},
                 {"dragging off", {SbVec3f(9, 5, 0)}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewModel();
        AddLine(0.9f);  // a line elsewhere in the scene
        Mox_PMI* pmi = AddNote(L"N");
        BuildScene();
        ASSERT_EQ(hosts.size(), 1u);
        // The kit's plane differs from the model's, so that any write-back shows.
        static_cast<SoTransform*>(hosts[0]->getPart("transMat", FALSE))->translation = SbVec3f(0, 0, 0.5f);
        state->setDragging(c.dragging);
        std::vector<SbVec2f> path{ScreenOf(SbVec3f(5, 5, 0))};
        for (const SbVec3f& p : c.moves) path.push_back(ScreenOf(p));
        Drag(hosts[0], path);
        state->setDragging(true);
        EXPECT_EQ(pmi->GetDefPlane().m[11], 0.0f);
        const std::vector<MOX_PNT32> leader = LeaderPoints(pmi, 0);
        ASSERT_EQ(leader.size(), 2u);
        EXPECT_EQ(leader[1].x, 10.0f);
        EXPECT_EQ(leader[1].y, 10.0f);
        EXPECT_EQ(leader[1].z, 0.0f);
        EXPECT_EQ(NoteConnectors(lineNode), 0);
        EXPECT_EQ(hosts[0]->getMouseDown(), 0);
    }
}

// A pinned note is put back under its screen point every time the box is computed; the filtered
// box leaves it out.
TEST_F(HostDragTest, PinnedNoteStaysUnderItsScreenPoint) {
    Mox_PMI* pmi = AddNote(L"N");
    BuildScene();
    ASSERT_EQ(hosts.size(), 1u);
    SoKAF_FdtKit* host = hosts[0];
    SoGetBoundingBoxAction box{SbViewportRegion(kSize, kSize)};
    host->SetFixedState(1);
    EXPECT_TRUE(pmi->IsFix());
    EXPECT_EQ(host->textPrep.getValue(), SoKAF_FdtKit::TEXT2D_ParallelToScreen);
    EXPECT_EQ(host->GetDispData().pinned, 1);
    // Without a point yet the note stays where it is.
    box.apply(scene);
    EXPECT_EQ(Symbol(host)->getLeaderByIndex(0)->getPoints()[1], SbVec3f(10, 10, 0));
    host->regenerate(SbVec2f(0.75f, 0.25f));
    for (int pass = 0; pass < 2; ++pass) {
        box.apply(scene);
        const SbVec3f end = Symbol(host)->getLeaderByIndex(0)->getPoints()[1];
        const SbVec3f want = PointOf(SbVec2f(0.75f, 0.25f));
        EXPECT_NEAR(end[0], want[0], 1e-3f);
        EXPECT_NEAR(end[1], want[1], 1e-3f);
        EXPECT_EQ(Symbol(host)->getLeaderByIndex(0)->getPoints()[0], SbVec3f(0, 0, 0));
    }
    SoFiltPinBoundingBoxAction filtered{SbViewportRegion(kSize, kSize)};
    filtered.setFiltPin(1);
    filtered.apply(host);
    EXPECT_TRUE(filtered.getBoundingBox().isEmpty());

    // The display data keeps a pinned note where it was across a rebuild.
    tagFdtDispData kept = host->GetDispData();
    EXPECT_EQ(kept.pinned, 1);
    EXPECT_FLOAT_EQ(kept.x, 0.75f);
    ASSERT_EQ(host->updateData(true), 1);
    host->SetDispData(kept);
    EXPECT_EQ(Symbol(host)->GetFixedState(), 1);
    EXPECT_FLOAT_EQ(Symbol(host)->GetFixedPnt()[1], 0.25f);

    host->SetFixedState(0);
    EXPECT_FALSE(pmi->IsFix());
    EXPECT_EQ(host->textPrep.getValue(), SoKAF_FdtKit::TEXT2D);
    EXPECT_EQ(Symbol(host)->GetFixedState(), 0);
}

TEST_F(HostDragTest, PinningEdgeCases) {
    // A pinned model PMI without leaders is not unpinned.
    Mox_PMI* bare = AddPmi(MoxPMINote, L"Bare");
    auto* text = new Mox_ComText;
    text->SetTexts({NoteText(L"B", 0, 0)});
    bare->AddComText(text);
    bare->SetFix(true);
    // A dimension has no display data.
    AddPmi(MoxPMIDistanceDim, L"D");
    BuildScene();
    ASSERT_EQ(hosts.size(), 2u);
    hosts[0]->SetFixedState(0);
    EXPECT_TRUE(bare->IsFix());
    EXPECT_EQ(hosts[0]->textPrep.getValue(), SoKAF_FdtKit::TEXT2D_ParallelToScreen);
    tagFdtDispData data{1, 0.5f, 0.5f};
    hosts[1]->SetDispData(data);
    const tagFdtDispData none = hosts[1]->GetDispData();
    EXPECT_EQ(none.pinned, 0);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
}

// A note pinned in the CAD model keeps its screen place through a write-back: the place was taken
// out of the plane's translation when the kit was built and goes back in.
TEST_F(HostDragTest, ConvertedPinnedNoteKeepsItsPlaceWhenWrittenBack) {
    Mox_PMI* pmi = AddNote(L"N");
    pmi->SetPMISource(MoxPMIFromCAD);
    pmi->SetFix(true);
    MOX_MTX32 plane = Identity();
    plane.m[3] = 500;
    plane.m[7] = 421.5f;
    pmi->SetDefPlane(plane);
    BuildScene();
    ASSERT_EQ(hosts.size(), 1u);
    EXPECT_FLOAT_EQ(hosts[0]->localPnt.getValue()[0], 0.5f);
    hosts[0]->serializeFromMOX_Fdt(pmi, true);
    EXPECT_FLOAT_EQ(pmi->GetDefPlane().m[3], 500.0f);
    EXPECT_FLOAT_EQ(pmi->GetDefPlane().m[7], 421.5f);
    BuildScene();
    EXPECT_FLOAT_EQ(hosts[0]->localPnt.getValue()[1], 0.5f);
}

// Dropped across a magnetic line a note is held by it (one connector, however often it is dropped
// there), pinned and placed on the line; dragged off it is let go, connector kit and all.
TEST_F(HostDragTest, NotesAttachToAMagneticLineOnceAndDetachWhenDraggedOff) {
    AddLine(0.3f);  // at world height -3
    Mox_PMI* pmi = AddNote(L"N");
    BuildScene();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(hosts.size(), 1u);
    SoKAF_FdtKit* host = hosts[0];
    SoGetBoundingBoxAction box{SbViewportRegion(kSize, kSize)};
    auto leaderEnd = [&] { return Symbol(host)->getLeaderByIndex(0)->getPoints()[1]; };

    // The note's text comes down onto the line.
    Drag(host, {ScreenOf(SbVec3f(5, 5, 0)), ScreenOf(SbVec3f(5, -8, 0))});
    EXPECT_EQ(NoteConnectors(lineNode), 1);
    EXPECT_EQ(lineNodeKit->getNumNodeConnector(), 1);
    EXPECT_EQ(line->IsPMIRelatedMagneticLine(line, host), 1);
    EXPECT_TRUE(pmi->IsFix());
    EXPECT_EQ(host->magneticPathList.getLength(), 0);
    box.apply(scene);
    EXPECT_NEAR(leaderEnd()[1], -3.0f, 1e-3f);
    // The model keeps the pinned note's screen point.
    MOX_PNT32 anchor{};
    ASSERT_EQ(pmi->GetComText()[0]->GetEnvelope()->GetAnchorPointByType(MoxAnchorPosition, anchor),
              MOX_SUCCESS);
    EXPECT_FLOAT_EQ(anchor.x, Symbol(host)->GetFixedPnt()[0]);
    EXPECT_FLOAT_EQ(anchor.y, 0.3f);

    // Dropped on the same line again: still one relation.
    for (int round = 0; round < 2; ++round) {
        const SbVec3f middle = leaderEnd() * 0.5f;
        Drag(host,
             {ScreenOf(middle), ScreenOf(middle + SbVec3f(1, 0.2f, 0)), ScreenOf(middle + SbVec3f(1, 0, 0))});
        EXPECT_EQ(NoteConnectors(lineNode), 1);
        EXPECT_EQ(lineNodeKit->getNumNodeConnector(), 1);
        EXPECT_EQ(line->GetFdtMap().size(), 1u);
        box.apply(scene);
    }

    {
        Mox_DocumentManager reopened;
        Mox_ProtoType* top = SaveAndReopen(reopened, "held.kaf");
        ASSERT_NE(top, nullptr);
        Mox_Node* again = nullptr;
        Mox_PMI* note = nullptr;
        for (std::uint64_t i = 0; i < top->GetTopNode()->GetChildNodeNum(); ++i) {
            std::uint32_t placement = 0;
            Mox_Node* child = top->GetTopNode()->GetChildNode(i, placement);
            if (child && child->GetFeat()) again = child;
            if (child && child->GetPMI()) note = child->GetPMI();
        }
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(NoteConnectors(again), 1);
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->IsFix());
    }

    // Off the line: let go and unpinned, and the line's node keeps no connector kit.
    const SbVec3f middle = leaderEnd() * 0.5f;
    Drag(host, {ScreenOf(middle), ScreenOf(middle + SbVec3f(0, 8, 0))});
    EXPECT_EQ(NoteConnectors(lineNode), 0);
    EXPECT_EQ(lineNodeKit->getNumNodeConnector(), 0);
    EXPECT_TRUE(line->GetFdtMap().empty());
    EXPECT_FALSE(pmi->IsFix());
    EXPECT_EQ(host->textPrep.getValue(), SoKAF_FdtKit::TEXT2D);
}

// The note command attaches a new note through the interference action.
TEST_F(HostDragTest, NewNoteIsAttachedByTheInterferenceAction) {
    AddLine(0.625f);  // through the note's text at world height 10
    Mox_PMI* pmi = AddNote(L"N");
    BuildScene();
    ASSERT_EQ(hosts.size(), 1u);
    SoKAF_FdtKit* host = hosts[0];
    SoType lineType = SoKAF_MagneticLineKit::getClassTypeId();
    SoComputeInterfereAction::SearchPathsByType(scene, lineType, host->magneticPathList);
    ASSERT_EQ(host->magneticPathList.getLength(), 1);
    auto* camera = static_cast<SoOrthographicCamera*>(scene->getChild(0));
    SoComputeInterfereAction action(SbViewportRegion(kSize, kSize), camera->getViewVolume(1.0f), scene);
    action.apply(host);
    EXPECT_EQ(host->magneticPathList.getLength(), 0);
    EXPECT_EQ(NoteConnectors(lineNode), 1);
    EXPECT_TRUE(pmi->IsFix());
    EXPECT_EQ(line->IsPMIRelatedMagneticLine(line, host), 1);
}

// --- dimensions ---

Mox_Text* ValueText(const wchar_t* s, float x, float y) {
    Mox_Text* t = NoteText(s, x, y);
    t->SetUsageType(static_cast<MoxTextTypeEnum>(2));
    return t;
}

std::vector<MOX_PNT32> CurvePoints(const Mox_CurveEntity* curve) {
    auto* line = dynamic_cast<const Mox_PolyLine*>(curve);
    return line ? line->GetPoints() : std::vector<MOX_PNT32>{};
}

// The measured part: a body whose wires are a circle of radius 5 about the origin (a quarter arc
// from (5, 0) to (0, 5)) and the two lines along the x and y axes.
constexpr std::uint32_t kCircle = 501, kAlongX = 502, kAlongY = 503;

class DimensionHostDragTest : public HostDragTest {
protected:
    void SetUp() override {
        HostDragTest::SetUp();
        body = Child(MoxNodeTypeBody, L"Part");
        auto* part = new Mox_Body(proto);
        auto* wires = new Mox_LineSet(proto);
        auto* circle = new Mox_Ellipse(proto);
        circle->SetID(kCircle);
        circle->SetCenterPoint(MOX_PNT32{0, 0, 0});
        circle->SetXYZDir(MOX_DIR32{1, 0, 0}, MOX_DIR32{0, 1, 0}, MOX_DIR32{0, 0, 1});
        circle->SetRadius(5, 5);
        circle->SetCoordiantePnt(MOX_PNT32{5, 0, 0}, MOX_PNT32{0, 5, 0});
        circle->SetParameter(0, float(M_PI / 2));
        circle->SetDomain(0, float(M_PI / 2));
        circle->SetNormal(MOX_DIR32{0, 0, 1});
        wires->AddLine(circle);
        for (auto [id, end] :
             {std::pair{kAlongX, MOX_PNT32{10, 0, 0}}, std::pair{kAlongY, MOX_PNT32{0, 10, 0}}}) {
            auto* line = new Mox_Line(proto);
            line->SetID(id);
            line->SetStartPoint(MOX_PNT32{0, 0, 0});
            line->SetEndPoint(end);
            wires->AddLine(line);
        }
        part->AddLineSet(wires);
        body->SetBody(part);
    }
    // A viewer-made dimension of the type with its leaders and value, measuring the wires.
    Mox_PMI* AddDimension(MoxPMITypeEnum type, std::vector<Mox_Leader*> leaders, const wchar_t* value,
                          std::vector<std::uint32_t> measured) {
        Mox_PMI* pmi = AddPmi(type, L"D");
        pmi->SetLeaders(leaders);
        auto* text = new Mox_ComText;
        text->SetTexts({ValueText(value, -10, -10)});
        pmi->AddComText(text);
        Mox_Node* node = nullptr;
        for (std::uint64_t i = 0; i < proto->GetTopNode()->GetChildNodeNum(); ++i) {
            std::uint32_t placement = 0;
            Mox_Node* child = proto->GetTopNode()->GetChildNode(i, placement);
            if (child->GetPMI() == pmi) node = child;
        }
        for (std::uint32_t id : measured) {
            auto* connector = new Mox_NodeConnector(proto);
            connector->SetLinkProto(L"Local");
            connector->SetLinkNode(body->GetID());
            connector->SetEntityType(MoxEntityTypePMI, MoxEntityTypeBody);
            SubEntity entity;
            entity.entityID = id;
            entity.entityType = KAF_ENTITY_CURVE;
            connector->AddSubEntity(entity);
            node->AddNodeConnector(connector);
        }
        return pmi;
    }
    // A fresh model and scene for the next case.
    void Renew() {
        TearDown();
        SetUp();
    }
    SoKAF_DimensionKit* Dimension(SoKAF_FdtKit* host) {
        return static_cast<SoKAF_DimensionKit*>(host->getSub2DEntity());
    }
    Mox_Node* body = nullptr;
};

// A distance dimension's line moves parallel through the dragged point; one from the CAD model
// stays. The model holds the moved lines after the release and after reopening.
TEST_F(DimensionHostDragTest, DistanceLineFollowsTheText) {
    for (MoxPMISourceEnum source : {MoxPMIFromViewer, MoxPMIFromCAD}) {
        SCOPED_TRACE(int(source));
        if (source != MoxPMIFromViewer) Renew();
        Mox_PMI* pmi = AddPmi(MoxPMIDistanceDim, L"D");
        pmi->SetPMISource(source);
        leaderfix::LinearDimensionLines(*pmi);
        auto* text = new Mox_ComText;
        text->SetTexts({ValueText(L"40", 16, 15)});
        pmi->AddComText(text);
        BuildScene();
        ASSERT_EQ(hosts.size(), 1u);
        SoKAF_FdtKit* host = hosts[0];
        host->setHighLight(1);
        Mouse(ScreenOf(SbVec3f(10, 5, 0)), 1);
        Mouse(ScreenOf(SbVec3f(8, 11, 0)), 0);  // no press delay for dimensions
        EXPECT_EQ(host->getMouseDown(), 1);     // and never a note drag
        Mouse(ScreenOf(SbVec3f(10, 12, 0)), 0);
        Mouse(ScreenOf(SbVec3f(10, 12, 0)), -1);
        const bool moves = source == MoxPMIFromViewer;
        ASSERT_EQ(pmi->GetExLines().size(), 2u);
        const std::vector<MOX_PNT32> first = CurvePoints(pmi->GetExLines()[0]->GetCurve());
        const std::vector<MOX_PNT32> second = CurvePoints(pmi->GetExLines()[1]->GetCurve());
        ASSERT_FALSE(first.empty());
        ASSERT_FALSE(second.empty());
        EXPECT_NEAR(first.back().y, moves ? 12.0f : 7.0f, 1e-3f);
        EXPECT_NEAR(second.back().y, moves ? 12.0f : 7.0f, 1e-3f);
        EXPECT_NEAR(second.back().x, 40.0f, 1e-3f);
        if (!moves) continue;
        Mox_DocumentManager reopened;
        Mox_PMI* again = ReopenedPmi(reopened, "distance.kaf");
        ASSERT_NE(again, nullptr);
        ASSERT_EQ(again->GetExLines().size(), 2u);
        EXPECT_NEAR(CurvePoints(again->GetExLines()[0]->GetCurve()).back().y, 12.0f, 1e-3f);
    }
}

// Radius, diameter, angle and arc length find their measured wires through the node's connectors
// and follow the dragged text; the leaders the model gets back show it.
TEST_F(DimensionHostDragTest, MeasuredDimensionsFollowTheText) {
    struct Case {
        MoxPMITypeEnum type;
        std::vector<std::uint32_t> measured;
        SbVec3f press;  // on a leader
        SbVec3f to;
        float radius;  // distance of the leaders' vertices from the origin, 0: not checked
        SbVec3f firstEnd;
    };
    const Case cases[] = {
        {MoxPMIRadiusDim, {kCircle}, {6, 0, 0}, {0, 10, 0}, 0, {0, 5, 0}},
        {MoxPMIDiameterDim, {kCircle}, {6, 0, 0}, {0, 10, 0}, 0, {0, 5, 0}},
        {MoxPMIAngularDim, {kAlongX, kAlongY}, {6, 0, 0}, {6, 8, 0}, 10, {0, 0, 0}},
        {MoxPMIArcLengthDim, {kCircle}, {6, 0, 0}, {6, 8, 0}, 10, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        if (&c != cases) Renew();
        Mox_PMI* pmi = AddDimension(c.type, {leaderfix::Leader(4, 3, 1, {{5, 0, 0}, {8, 0, 0}}, {1, 0, 0})},
                                    L"5", c.measured);
        BuildScene();
        ASSERT_EQ(hosts.size(), 1u);
        SoKAF_FdtKit* host = hosts[0];
        Drag(host, {ScreenOf(c.press), ScreenOf(c.to)});
        const std::vector<SbVec3f> shown =
            static_cast<SoKAF_LeaderKit*>(Dimension(host)->getPart("leaderSet", FALSE))->getPoints();
        ASSERT_FALSE(shown.empty());
        if (c.radius > 0) {
            for (const SbVec3f& v : shown) EXPECT_NEAR(v.length(), c.radius, 0.05f);
        } else {
            EXPECT_NEAR(shown[0][0], c.firstEnd[0], 1e-2f);
            EXPECT_NEAR(shown[0][1], c.firstEnd[1], 1e-2f);
        }
        ASSERT_FALSE(pmi->GetLeaders().empty());
        const std::vector<MOX_PNT32> written = LeaderPoints(pmi, 0);
        ASSERT_FALSE(written.empty());
        if (c.radius > 0)
            EXPECT_NEAR(std::hypot(written[0].x, written[0].y), c.radius, 0.05f);
        else
            ExpectPoint(written[0], c.firstEnd, 1e-2f);
    }
}

// Of two lines across a dropped note only the first found holds it.
TEST_F(HostDragTest, NoteCrossedByTwoLinesGoesToTheFirst) {
    AddLine(0.625f);
    Mox_Node* first = lineNode;
    AddLine(0.625f);
    Mox_Node* second = lineNode;
    AddNote(L"N");
    BuildScene();
    ASSERT_EQ(hosts.size(), 1u);
    SoType lineType = SoKAF_MagneticLineKit::getClassTypeId();
    SoComputeInterfereAction::SearchPathsByType(scene, lineType, hosts[0]->magneticPathList);
    ASSERT_EQ(hosts[0]->magneticPathList.getLength(), 2);
    auto* camera = static_cast<SoOrthographicCamera*>(scene->getChild(0));
    SoComputeInterfereAction action(SbViewportRegion(kSize, kSize), camera->getViewVolume(1.0f), scene);
    action.apply(hosts[0]);
    EXPECT_EQ(NoteConnectors(first), 1);
    EXPECT_EQ(NoteConnectors(second), 0);
}

// A pinned note dragged in a scene with a magnetic line is unpinned, held by the line or not.
TEST_F(HostDragTest, DraggingAPinnedNoteUnpinsIt) {
    AddLine(0.9f);
    Mox_PMI* pmi = AddNote(L"N");
    BuildScene();
    ASSERT_EQ(hosts.size(), 1u);
    hosts[0]->SetFixedState(1);
    hosts[0]->regenerate(ScreenOf(SbVec3f(10, 10, 0)));
    SoGetBoundingBoxAction box{SbViewportRegion(kSize, kSize)};
    box.apply(scene);
    ASSERT_TRUE(pmi->IsFix());
    Drag(hosts[0], {ScreenOf(SbVec3f(5, 5, 0)), ScreenOf(SbVec3f(6, 4, 0))});
    EXPECT_FALSE(pmi->IsFix());
    EXPECT_EQ(hosts[0]->textPrep.getValue(), SoKAF_FdtKit::TEXT2D);
    EXPECT_EQ(NoteConnectors(lineNode), 0);
}

// A note whose frame was never laid out has no place on screen and crosses no line.
TEST_F(HostDragTest, UnmeasuredNoteCrossesNoLine) {
    AddLine(0.9f);  // far from the note
    AddNote(L"N");
    BuildScene();
    ASSERT_EQ(hosts.size(), 1u);
    SoKAF_EnvelopeKit* frame = Symbol(hosts[0])->getCompositeTextByIndex(0)->getEnvelope();
    auto* camera = static_cast<SoOrthographicCamera*>(scene->getChild(0));
    const SbViewportRegion region(kSize, kSize);
    SbVec2f at;
    EXPECT_FALSE(line->IsMagneticLineInter(hosts[0], region, camera->getViewVolume(1.0f), at));
    frame->setEnvelopeWidthAndHeight(0, 0);
    EXPECT_FALSE(line->IsMagneticLineInter(hosts[0], region, camera->getViewVolume(1.0f), at));
}

// A highlighted picture is not dragged here: it keeps its highlight, and the press leaves frame
// selection on.
TEST_F(HostDragTest, PicturesAreNotDragged) {
    Mox_PMI* pmi = AddPmi(MoxPMIImage, L"P");
    auto* picture = new Mox_Picture;
    picture->SetPictureSaveStyle(MoxPicSavePixels);
    picture->SetActualWidth(2);
    picture->SetActualHeight(2);
    picture->SetNC(3);
    const std::vector<unsigned char> red{255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0};
    picture->SetData(static_cast<std::uint32_t>(red.size()), red.data());
    picture->SetDisplayWidth(40);
    picture->SetDisplayHeight(40);
    picture->SetLocation(MOX_PNT32{0.5f, 0.5f, 0});
    pmi->AddPicture(picture);
    BuildScene();
    ASSERT_EQ(hosts.size(), 1u);
    SoKAF_FdtKit* host = hosts[0];
    ASSERT_TRUE(host->getSub2DEntity() && host->getSub2DEntity()->isOfType(SoKAF_ImageKit::getClassTypeId()));
    // The picture is placed on screen by the box pass; then the press reaches its host.
    SoGetBoundingBoxAction box{SbViewportRegion(kSize, kSize)};
    box.apply(scene);
    SoRayPickAction pick{SbViewportRegion(kSize, kSize)};
    pick.setNormalizedPoint(SbVec2f(0.5f, 0.5f));
    pick.apply(scene);
    ASSERT_NE(pick.getPickedPoint(), nullptr);
    ASSERT_TRUE(pick.getPickedPoint()->getPath()->containsNode(host));
    state->setFrameSelectionStatus(true);
    host->setHighLight(1);
    Mouse(SbVec2f(0.5f, 0.5f), 1);
    EXPECT_EQ(host->getHighLight(), 1);
    EXPECT_EQ(host->getMouseDown(), 0);
    EXPECT_TRUE(state->getFrameSelectionStatus());
    Mouse(SbVec2f(0.5f, 0.5f), -1);
    EXPECT_TRUE(state->getFrameSelectionStatus());
}

}  // namespace
