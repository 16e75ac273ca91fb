// Notes held by a magnetic line: the model relation an attachment makes (one per note), the
// connector kit that goes with it, detaching, spreading the notes along the line, placing them,
// and the records rebuilt from a saved and reloaded model. The PMI host kit is a stand-in
// reached through the note-host hooks.

#include <Inventor/SbViewportRegion.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "KoltaTestBytes.h"
#include "Mox_Feat.h"
#include "Mox_FeatMagneticLine.h"
#include "Mox_NodeConnector.h"
#include "Mox_PMI.h"
#include "SceneTestEnv.h"
#include "SceneTestKits.h"
#include "core/KafPayloadKitHooks.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_FeatureKit.h"
#include "doc/SoKAF_NodeConnector.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/MagneticNoteHostSeam.h"
#include "pmi/SoKAF_MagneticLineKit.h"
#include "support/AssemblyFixture.h"
#include "support/KitHooksScope.h"
#include "support/MagneticLineFixtures.h"
#include "support/ModelDocFixtures.h"
#include "support/MouseFixtures.h"

// The stand-in host: keeps its PMI, its pinned state and where it was placed last.
class SoKAF_TestNoteHost : public SoKAF_EntityKit {
    typedef SoKAF_EntityKit inherited;
    KAF_KIT_HEADER(SoKAF_TestNoteHost);

public:
    static void initClass() {
        if (classTypeId.isBad()) KAF_KIT_INIT_CLASS(SoKAF_TestNoteHost, SoKAF_EntityKit);
    }
    explicit SoKAF_TestNoteHost(SoKAF_State* state = nullptr, SoKAF_NodeKit* nodeKit = nullptr)
        : SoKAF_EntityKit(state, nodeKit) {
        KAF_KIT_CONSTRUCTOR(SoKAF_TestNoteHost);
        SO_KIT_INIT_INSTANCE();
    }
    void attach(Mox_PMI* pmi) { attachMoxObj(pmi); }

    int fixed = 0;
    std::vector<SbVec2f> placed;
    int writes = 0;

    static SoKAF_FdtKit* handle(SoNode* node) {
        return node && node->isOfType(getClassTypeId()) ? reinterpret_cast<SoKAF_FdtKit*>(node) : nullptr;
    }
    static SoKAF_TestNoteHost* of(SoKAF_FdtKit* host) { return reinterpret_cast<SoKAF_TestNoteHost*>(host); }

    static void install() {
        KafNoteHostHooks hooks;
        hooks.hostType = [] { return getClassTypeId(); };
        hooks.fromNode = &handle;
        hooks.asEntity = [](SoKAF_FdtKit* host) -> SoKAF_EntityKit* { return of(host); };
        hooks.setFixedState = [](SoKAF_FdtKit* host, int state) { of(host)->fixed = state; };
        hooks.regenerate = [](SoKAF_FdtKit* host, const SbVec2f& at) { of(host)->placed.push_back(at); };
        hooks.serializeFromPmi = [](SoKAF_FdtKit* host, Mox_PMI*, bool) { return ++of(host)->writes, 0; };
        kafNoteHostHooks() = hooks;
        KafPmiKitHooks pmi;
        pmi.create = [](SoKAF_State* state, SoKAF_NodeKit* nodeKit) -> SoKAF_EntityKit* {
            return new SoKAF_TestNoteHost(state, nodeKit);
        };
        pmi.build = [](SoKAF_EntityKit* kit, Mox_PMI* p) {
            static_cast<SoKAF_TestNoteHost*>(kit)->attach(p);
            return 1;
        };
        kafSetPmiKitHooks(pmi);
    }

protected:
    ~SoKAF_TestNoteHost() override = default;
};

KAF_KIT_SOURCE(SoKAF_TestNoteHost);

namespace {

constexpr MoxEntityTypeEnum kLine = MoxEntityTypeMagneticLine;
constexpr MoxEntityTypeEnum kNote = MoxEntityTypePMI;

// Connectors of the node that link a note to a magnetic line.
int NoteConnectors(const Mox_Node* node) {
    int count = 0;
    for (std::uint64_t i = 0; i < node->GetNodeConnectorNum(); ++i) {
        MoxEntityTypeEnum a = MoxEntityTypeNone, b = MoxEntityTypeNone;
        node->GetNodeConnectorByIndex(i)->GetEntityType(a, b);
        if (a == kLine && b == kNote) ++count;
    }
    return count;
}

class MagneticNotesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitSceneForTests();
        SoKAF_TestNoteHost::initClass();
    }
    void SetUp() override {
        SoKAF_TestNoteHost::install();
        model = std::make_unique<Mox_DocumentManager>();
        proto = docfix::NewPrototype(*model, L"T", MoxProtoPart, true);
        model->SetDefaultTopProto(proto);
        lineNode = Child(MoxNodeTypeGroup, L"Line");
        magfix::MakeMagneticLine(proto, lineNode, MOX_PNT32{0.2f, 0.5f, 0}, MOX_PNT32{0.6f, 0.5f, 0});
        for (int i = 0; i < 3; ++i) {
            Mox_Node* node = Child(MoxNodeTypePMI, L"Note");
            auto* pmi = new Mox_PMI(proto);
            pmi->RegisterID(0);
            pmi->SetOldVersion(true);
            node->SetPMI(pmi);
            noteNodes.push_back(node);
        }
        BuildScene();
    }
    void TearDown() override {
        if (root) root->unref();
    }
    Mox_Node* Child(MoxNodeTypeEnum type, const std::wstring& name) {
        return asmfx::AddNode(proto, proto->GetTopNode(), type, name);
    }
    // Node kits of the model's top node, the line kit and the note hosts.
    void BuildScene(Mox_Node* top = nullptr) {
        if (root) root->unref();
        hosts.clear();
        root = static_cast<SoKAF_NodeKit*>(SoKAF_NodeKit::getClassTypeId().createInstance());
        root->ref();
        ASSERT_EQ(root->serializeFromMOX_Node(top ? top : proto->GetTopNode(), false), 0);
        // A group's kit is not found by its ID; the line's node is a group.
        for (int i = 0; i < root->getNumChildNodeKit(); ++i) {
            SoKAF_NodeKit* kit = root->getChildNodeKit(i);
            ASSERT_NE(kit, nullptr);
            Mox_Node* child = kit->getAttchMoxNode();
            if (child && child->GetFeat()) {
                lineNodeKit = kit;
                line = static_cast<SoKAF_FeatureKit*>(kit->getNodeFeat())->getMagneticLineKit();
            } else {
                hosts.push_back(SoKAF_TestNoteHost::handle(kit->getNodeEnt()));
            }
        }
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(hosts.size(), 3u);
    }
    SoKAF_TestNoteHost* Host(int i) { return SoKAF_TestNoteHost::of(hosts[i]); }
    unsigned int NoteID(int i) const { return noteNodes[i]->GetID(); }

    KitHooksScope keptHooks;  // the real kits' hooks come back after the test
    std::unique_ptr<Mox_DocumentManager> model;
    Mox_ProtoType* proto = nullptr;
    Mox_Node* lineNode = nullptr;
    std::vector<Mox_Node*> noteNodes;
    SoKAF_NodeKit* root = nullptr;
    SoKAF_NodeKit* lineNodeKit = nullptr;
    SoKAF_MagneticLineKit* line = nullptr;
    std::vector<SoKAF_FdtKit*> hosts;
};

TEST_F(MagneticNotesTest, AttachingTwiceMakesOneRelationAndDetachingRemovesItsKit) {
    ASSERT_TRUE(line->AddPMIRelation(hosts[0], L"PATH|0"));
    ASSERT_TRUE(line->AddPMIRelation(hosts[0], L"PATH|0"));
    EXPECT_EQ(NoteConnectors(lineNode), 1);
    EXPECT_EQ(lineNodeKit->getNumNodeConnector(), 1);
    EXPECT_EQ(Host(0)->fixed, 1);
    EXPECT_EQ(line->IsPMIRelatedMagneticLine(line, hosts[0]), 1);
    EXPECT_EQ(line->IsPMIRelatedMagneticLine(line, hosts[1]), 0);
    EXPECT_EQ(line->IsPMIRelatedMagneticLine(nullptr, hosts[0]), 0);
    Mox_NodeConnector* connector = lineNode->GetNodeConnectorByIndex(0);
    EXPECT_EQ(connector->GetLinkNode(), NoteID(0));
    EXPECT_EQ(connector->GetLinkProto(), L"PATH|0");
    auto* kit = static_cast<SoKAF_NodeConnector*>(lineNodeKit->getNodeConnector(0));
    EXPECT_EQ(kit->getMoxObjCache(), connector);

    // A link text that does not match detaches nothing.
    EXPECT_FALSE(line->DelPMIRelation(hosts[0], L"PATH|0|7"));
    EXPECT_FALSE(line->DelPMIRelation(hosts[1], L"PATH|0"));
    ASSERT_TRUE(line->DelPMIRelation(hosts[0], L"PATH|0"));
    EXPECT_EQ(NoteConnectors(lineNode), 0);
    EXPECT_EQ(lineNodeKit->getNumNodeConnector(), 0);
    EXPECT_TRUE(line->GetFdtMap().empty());
    EXPECT_EQ(Host(0)->fixed, 1);  // stays pinned
    EXPECT_FALSE(line->DelPMIRelation(hosts[0], L"PATH|0"));
}

TEST_F(MagneticNotesTest, AttachingNeedsAPmiAndTheLinesFeatureNode) {
    EXPECT_FALSE(line->AddPMIRelation(nullptr, L"PATH|0"));
    auto* loose = new SoKAF_MagneticLineKit(nullptr, nullptr);
    loose->ref();
    EXPECT_FALSE(loose->AddPMIRelation(hosts[0], L"PATH|0"));
    loose->unref();
    auto* bare = new SoKAF_TestNoteHost;  // no node kit, no PMI
    bare->ref();
    EXPECT_FALSE(line->AddPMIRelation(SoKAF_TestNoteHost::handle(bare), L"PATH|0"));
    bare->unref();
    EXPECT_EQ(NoteConnectors(lineNode), 0);
    EXPECT_EQ(Host(0)->fixed, 0);
}

TEST_F(MagneticNotesTest, NotesAreSpreadAndPlacedAlongTheLine) {
    const SbVec2s window(400, 400);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(line->AddPMIRelation(hosts[i], L"PATH|0"));
    // Ratios where the notes were dropped: the third nearest the start.
    line->setArrangementType(SoKAF_MagneticLineKit::USER_PLACED);
    line->UpdatePmiRatio(window, hosts[0], SbVec2f(0.5f, 0.5f));
    line->UpdatePmiRatio(window, hosts[1], SbVec2f(0.4f, 0.5f));
    line->UpdatePmiRatio(window, hosts[2], SbVec2f(0.3f, 0.5f));
    SoKAF_MagneticLineKit::FdtMap map = line->GetFdtMap();
    EXPECT_NEAR(map[NoteID(0)]->ratio, 0.75f, 1e-5f);
    EXPECT_NEAR(map[NoteID(2)]->ratio, 0.25f, 1e-5f);
    EXPECT_NEAR(line->getRatioFromMegnetic(SbVec2f(0.8f, 0.5f), window), 1.5f, 1e-5f);  // not clamped

    // Even spacing keeps their order along the line.
    Host(0)->placed.clear();
    line->setArrangementType(SoKAF_MagneticLineKit::EQUAL_SPACING);
    map = line->GetFdtMap();
    EXPECT_NEAR(map[NoteID(2)]->ratio, 0.25f, 1e-6f);
    EXPECT_NEAR(map[NoteID(1)]->ratio, 0.5f, 1e-6f);
    EXPECT_NEAR(map[NoteID(0)]->ratio, 0.75f, 1e-6f);
    ASSERT_FALSE(Host(0)->placed.empty());
    EXPECT_NEAR(Host(0)->placed.back()[0], 0.5f, 1e-6f);

    // Detaching the middle one re-spreads the others and writes them back.
    ASSERT_TRUE(line->DelPMIRelation(hosts[1], L"PATH|0"));
    map = line->GetFdtMap();
    EXPECT_NEAR(map[NoteID(2)]->ratio, 1.0f / 3, 1e-6f);
    EXPECT_NEAR(map[NoteID(0)]->ratio, 2.0f / 3, 1e-6f);
    EXPECT_EQ(Host(0)->writes, 1);
    EXPECT_EQ(Host(1)->writes, 0);

    // A line that is not in effect places nothing.
    line->setEffective(false);
    Host(0)->placed.clear();
    line->MovePmiConnectMegnetic();
    EXPECT_TRUE(Host(0)->placed.empty());
}

TEST_F(MagneticNotesTest, RelationsSurviveSavingAndRebuildTheRecords) {
    ASSERT_TRUE(line->AddPMIRelation(hosts[1], L"PATH|0"));
    koltatest::TempFolder folder;
    const std::wstring file = folder.WFile("notes.kaf");
    ASSERT_EQ(model->SaveDocumentAs(file, MoxFileSaveOneFile), MOX_SUCCESS);
    Mox_DocumentManager reopened;
    ASSERT_EQ(reopened.LoadDocument(file), MOX_SUCCESS);
    Mox_ProtoType* top = reopened.GetTopProtoTypeByIndex(0);
    ASSERT_NE(top, nullptr);
    line = nullptr;
    BuildScene(top->GetTopNode());
    EXPECT_TRUE(line->GetFdtMap().empty());
    line->FillFdtMap(root, SbVec2s(400, 400));
    const SoKAF_MagneticLineKit::FdtMap map = line->GetFdtMap();
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->first, NoteID(1));
    EXPECT_EQ(map.begin()->second->fdtKit, hosts[1]);
    EXPECT_EQ(Host(1)->fixed, 1);
}

}  // namespace

namespace {

void Mouse(SoNode* root, const SbVec2f& at, int button) {
    mousefix::Send(root, at, button, 400);
}

TEST_F(MagneticNotesTest, LineDragWritesItsNotesBackOnlyWhenItMoved) {
    ASSERT_TRUE(line->AddPMIRelation(hosts[0], L"PATH|0"));
    auto* scene = new SoSeparator;
    scene->ref();
    scene->addChild(new SoOrthographicCamera);
    scene->addChild(root);
    struct Case {
        SbVec2f to;
        int writes;
    };
    // Away and back to the press: nothing is written; away: the note follows and is written.
    for (const Case& c : {Case{SbVec2f(0.6f, 0.5f), 0}, Case{SbVec2f(0.7f, 0.5f), 1}}) {
        Host(0)->writes = 0;
        line->setHighLight(1);
        Mouse(scene, line->getEndPnt(), 1);
        Mouse(scene, SbVec2f(0.65f, 0.6f), 0);
        Mouse(scene, c.to, 0);
        Mouse(scene, c.to, -1);
        EXPECT_EQ(line->getMouseDown(), 0);
        EXPECT_NEAR(line->getEndPnt()[0], c.to[0], 2e-3f);
        EXPECT_EQ(Host(0)->writes, c.writes) << c.to[0];
    }
    EXPECT_NEAR(lineNode->GetFeat()->GetMagneticLine()->GetEndPoint().x, 0.7f, 2e-3f);
    scene->unref();
}

TEST_F(MagneticNotesTest, OpenedComponentRebuildsTheNotesOnItsLinesUnlessFixed) {
    ASSERT_TRUE(line->AddPMIRelation(hosts[0], L"PATH|0"));
    ASSERT_TRUE(line->AddPMIRelation(hosts[1], L"PATH|0"));
    noteNodes[1]->GetPMI()->SetFix(true);
    proto->SetNodeMode(true);
    auto* state = new SoKAF_State;
    state->ref();
    auto* component = new SoKAF_ComponentKit(state);
    component->ref();
    ASSERT_EQ(component->serializeFromMOX_Prototype(proto, false), 0);
    ScnStoreTools::UpdateAdsorbedNoteByMagneticLin(nullptr);
    ScnStoreTools::UpdateAdsorbedNoteByMagneticLin(component);
    std::vector<int> writes;
    SoKAF_NodeKit* top = component->getRootNode();
    ASSERT_NE(top, nullptr);
    for (int i = 0; i < 3; ++i) {
        SoKAF_NodeKit* kit = top->getChildNodeKitByID(NoteID(i));
        ASSERT_NE(kit, nullptr);
        writes.push_back(SoKAF_TestNoteHost::of(SoKAF_TestNoteHost::handle(kit->getNodeEnt()))->writes);
    }
    EXPECT_EQ(writes, (std::vector<int>{1, 0, 0}));
    component->unref();
    state->unref();
}

}  // namespace
