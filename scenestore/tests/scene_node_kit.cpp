// Node kits built from a prototype's node tree: payloads by node type, type mismatches, hidden
// nodes, features through their registered builders, look-up by ID, removal, the run-time factory
// and a node tree that leads back into itself.

#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <memory>

#include "Mox_Body.h"
#include "Mox_Feat.h"
#include "Mox_Information.h"
#include "Mox_Line.h"
#include "Mox_LineSet.h"
#include "Mox_NodeConnector.h"
#include "RenderTest.h"
#include "SceneTestEnv.h"
#include "SceneTestKits.h"
#include "core/KafPayloadKitHooks.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_FeatureKit.h"
#include "doc/SoKAF_NodeKit.h"
#include "geometry/SoKAF_BodyKit.h"
#include "geometry/SoKAF_CurveKit.h"
#include "geometry/SoKAF_MeshKit.h"
#include "support/AssemblyFixture.h"
#include "support/KitHooksScope.h"
#include "support/ModelMeshFixtures.h"

// A feature kit whose builders the test sets: its kind in "typeEnum", as the node kit reads it.
class SoKAF_TestFeatureKit : public SoKAF_FeatureKit {
    typedef SoKAF_FeatureKit inherited;
    KAF_KIT_HEADER(SoKAF_TestFeatureKit);

public:
    bool enabled = false;

    static void initClass() { KAF_KIT_INIT_CLASS(SoKAF_TestFeatureKit, SoKAF_FeatureKit); }
    SoKAF_TestFeatureKit(SoKAF_State* state = nullptr, SoKAF_NodeKit* nodeKit = nullptr)
        : SoKAF_FeatureKit(state, nodeKit) {
        KAF_KIT_CONSTRUCTOR(SoKAF_TestFeatureKit);
        SO_KIT_INIT_INSTANCE();
    }

protected:
    ~SoKAF_TestFeatureKit() override = default;
};
KAF_KIT_SOURCE(SoKAF_TestFeatureKit);

namespace {

using asmfx::AddNode;

void RegisterFeatureBuilders() {
    KafFeatureKitHooks hooks;
    hooks.create = [](SoKAF_State* state, SoKAF_NodeKit* nodeKit) -> SoKAF_EntityKit* {
        return new SoKAF_TestFeatureKit(state, nodeKit);
    };
    hooks.build = [](SoKAF_EntityKit* kit, Mox_Feat* feature) {
        const int kind = feature->GetFeatType() == MoxFeatTypePipe           ? 2
                         : feature->GetFeatType() == MoxFeatTypeMagneticLine ? 3
                                                                             : 0;
        static_cast<SoKAF_TestFeatureKit*>(kit)->typeEnum = kind;
        return kind ? 0 : -1;
    };
    hooks.enable = [](SoKAF_EntityKit* kit, bool on) {
        static_cast<SoKAF_TestFeatureKit*>(kit)->enabled = on;
    };
    kafSetFeatureKitHooks(hooks);
}

Mox_Node* AddBodyNode(Mox_ProtoType* proto, Mox_Node* parent, bool withMesh) {
    Mox_Node* node = AddNode(proto, parent, MoxNodeTypeBody, L"Body");
    auto* body = new Mox_Body(proto);
    if (withMesh) {
        auto mesh = meshfix::Mesh(70);
        mesh->SetMeshLODInfo(0, meshfix::Level(3));
        mesh->AddMeshFace(meshfix::Face(71, {{0, 1, 2}}));
        body->AddMeshCom(mesh.release());
    }
    node->SetBody(body);
    return node;
}

Mox_Node* AddMeshNode(Mox_ProtoType* proto, Mox_Node* parent) {
    Mox_Node* node = AddNode(proto, parent, MoxNodeTypeMesh, L"Mesh");
    auto mesh = meshfix::Mesh(80);
    mesh->SetMeshLODInfo(0, meshfix::Level(3));
    mesh->AddMeshFace(meshfix::Face(81, {{0, 1, 2}}));
    node->SetMesh(mesh.release());
    return node;
}

Mox_Node* AddFeature(Mox_Node* node, MoxFeatTypeEnum type) {
    auto* feature = new Mox_Feat(node->GetProtoType());
    feature->SetFeatType(type);
    node->SetFeat(feature);
    return node;
}

class NodeKitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitSceneForTests();
        if (SoKAF_TestFeatureKit::getClassTypeId().isBad()) SoKAF_TestFeatureKit::initClass();
    }
    void SetUp() override {
        RegisterFeatureBuilders();
        state = new SoKAF_State;
        state->ref();
    }
    void TearDown() override {
        for (SoNode* kit : kits) kit->unref();
        state->unref();
    }
    // A root node kit built from the node; -99 until built.
    SoKAF_NodeKit* Build(Mox_Node* node, int expected = 0) {
        auto* kit = static_cast<SoKAF_NodeKit*>(SoKAF_NodeKit::getClassTypeId().createInstance());
        kit->ref();
        kits.push_back(kit);
        EXPECT_EQ(kit->serializeFromMOX_Node(node, false), expected);
        return kit;
    }

    docfx::ProtoWithRoot model;
    SoKAF_State* state = nullptr;
    std::vector<SoNode*> kits;
    KitHooksScope keptHooks;  // the real kits' hooks come back after the test
};

TEST_F(NodeKitTest, GroupOfBodiesAndAMeshGivesOneKitPerChild) {
    AddBodyNode(model.proto, model.root, true);
    AddBodyNode(model.proto, model.root, true);
    AddMeshNode(model.proto, model.root);
    SoKAF_NodeKit* root = Build(model.root);
    EXPECT_EQ(root->typeEnum.getValue(), SoKAF_NodeKit::VirtualType);
    ASSERT_EQ(root->getNumChildNodeKit(), 3);
    EXPECT_TRUE(root->getChildNodeKit(0)->getNodeEnt()->isOfType(SoKAF_BodyKit::getClassTypeId()));
    EXPECT_TRUE(root->getChildNodeKit(1)->getNodeEnt()->isOfType(SoKAF_BodyKit::getClassTypeId()));
    EXPECT_TRUE(root->getChildNodeKit(2)->getNodeEnt()->isOfType(SoKAF_MeshKit::getClassTypeId()));
    EXPECT_EQ(root->getChildNodeKit(0)->getNodeEnt()->getNodeKit(), root->getChildNodeKit(0));
    EXPECT_EQ(root->getChildNodeKit(2)->getParentNodeKit(), root);
    EXPECT_EQ(root->boundingBoxCaching.getValue(), SoKAF_DocElementKit::AUTO);
    EXPECT_EQ(root->renderCaching.getValue(), SoKAF_DocElementKit::OFF);
}

TEST_F(NodeKitTest, PayloadsThatCannotBeBuilt) {
    struct Case {
        MoxNodeTypeEnum type;
        int result;
    };
    // A body node without a usable body still counts; a mesh node without a mesh does not; a
    // PMI node without its PMI kit builder neither.
    for (const Case& c : {Case{MoxNodeTypeBody, 0}, Case{MoxNodeTypeMesh, -1}, Case{MoxNodeTypePMI, -1},
                          Case{MoxNodeTypeView, -1}, Case{MoxNodeTypeCamera, -1}}) {
        Mox_Node* node = AddNode(model.proto, model.root, c.type);
        SoKAF_NodeKit* kit = Build(node, c.result);
        EXPECT_EQ(kit->getNodeEnt(), nullptr) << c.type;
    }
    Mox_Node* empty = AddBodyNode(model.proto, model.root, false);
    EXPECT_EQ(Build(empty)->getNodeEnt(), nullptr);
    EXPECT_EQ(Build(nullptr, -1)->getAttchMoxNode(), nullptr);
}

TEST_F(NodeKitTest, KitOfOneTypeRefusesANodeOfAnother) {
    Mox_Node* pmi = AddNode(model.proto, model.root, MoxNodeTypePMI, L"Pmi");
    auto* kit = static_cast<SoKAF_NodeKit*>(SoKAF_NodeKit::getClassTypeId().createInstance());
    kit->ref();
    kits.push_back(kit);
    kit->typeEnum = SoKAF_NodeKit::BodyType;
    EXPECT_EQ(kit->serializeFromMOX_Node(pmi, false), -2);
    EXPECT_EQ(kit->getKAF_Info(false), nullptr);
    EXPECT_EQ(kit->getAttchMoxNode(), nullptr);
}

TEST_F(NodeKitTest, HiddenNodesAndLayers) {
    Mox_Node* node = AddBodyNode(model.proto, model.root, true);
    node->SetDispStat(false);
    for (int layer : {4, -1, 9, -1}) {
        auto* info = new Mox_Information(model.proto);
        info->SetLayer(layer);
        node->AddInfo(info);
    }
    SoKAF_NodeKit* kit = Build(node);
    EXPECT_FALSE(kit->getVisibleFlg());
    EXPECT_FALSE(kit->getEnablePickFlg());
    EXPECT_FALSE(node->GetDispStat());
    EXPECT_EQ(kit->getLayerID(), 9);
    EXPECT_FALSE(kit->setVisible(true, false));
    EXPECT_TRUE(kit->getEnablePickFlg());
    EXPECT_FALSE(node->GetDispStat());  // not written without notify
    kit->setVisible(false, true);
    EXPECT_FALSE(node->GetDispStat());
    kit->setVisible(true, true);
    EXPECT_TRUE(node->GetDispStat());
    EXPECT_TRUE(kit->getSubTypeId().isBad());
    EXPECT_TRUE(kit->WriteToXml(nullptr));
}

TEST_F(NodeKitTest, FeaturesThroughTheirBuilders) {
    Mox_Node* pipe = AddFeature(AddBodyNode(model.proto, model.root, true), MoxFeatTypePipe);
    Mox_Node* line = AddFeature(AddNode(model.proto, model.root, MoxNodeTypeGroup), MoxFeatTypeMagneticLine);
    Mox_Node* hole = AddFeature(AddNode(model.proto, model.root, MoxNodeTypeGroup), MoxFeatTypeHole);
    SoKAF_NodeKit* pipeKit = Build(pipe);
    EXPECT_TRUE(pipeKit->isPipe());
    EXPECT_EQ(pipeKit->boundingBoxCaching.getValue(), SoKAF_DocElementKit::AUTO);
    auto* feature = static_cast<SoKAF_TestFeatureKit*>(pipeKit->getNodeFeat());
    ASSERT_NE(feature, nullptr);
    EXPECT_TRUE(feature->enabled);
    pipeKit->setVisible(false, false);
    EXPECT_FALSE(feature->enabled);

    // A group with a feature builds; a magnetic line keeps no caches and no culling.
    SoKAF_NodeKit* lineKit = Build(line);
    EXPECT_FALSE(lineKit->isPipe());
    EXPECT_EQ(lineKit->boundingBoxCaching.getValue(), SoKAF_DocElementKit::OFF);
    EXPECT_EQ(lineKit->renderCulling.getValue(), SoKAF_DocElementKit::OFF);
    EXPECT_EQ(lineKit->pickCulling.getValue(), SoKAF_DocElementKit::OFF);
    SoKAF_NodeKit* holeKit = Build(hole, -1);  // its feature fails and the group is empty
    EXPECT_EQ(holeKit->getNodeFeat(), nullptr);
}

TEST_F(NodeKitTest, LookUpByIdStopsBelowTheFirstNodeThatIsNotAGroup) {
    Mox_Node* group = AddNode(model.proto, model.root, MoxNodeTypeGroup);
    Mox_Node* inner = AddNode(model.proto, group, MoxNodeTypeGroup);
    Mox_Node* meta = asmfx::AddMetaDataNode(model.proto, inner, L"Deep", MoxMetaDataInteger, L"1");
    Mox_Node* body = AddBodyNode(model.proto, model.root, true);
    Mox_Node* underBody = asmfx::AddMetaDataNode(model.proto, body, L"Under", MoxMetaDataInteger, L"2");
    SoKAF_NodeKit* root = Build(model.root);
    SoKAF_NodeKit* found = root->getChildNodeKitByID(meta->GetID());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getAttchMoxNode(), meta);
    EXPECT_EQ(root->getChildNodeKitByID(underBody->GetID()), nullptr);
    EXPECT_EQ(root->getChildNodeKitByID(model.root->GetID()), nullptr);  // a group never answers itself

    root->removeChildNodeKitByID(0xdead, true);
    EXPECT_EQ(root->getNumChildNodeKit(), 2);
    const std::uint32_t metaId = meta->GetID();
    root->removeChildNodeKitByID(metaId, true);  // the model node goes with it
    EXPECT_EQ(root->getChildNodeKitByID(metaId), nullptr);
    EXPECT_EQ(inner->GetChildNodeNum(), 0u);  // gone from the model too
    root->removeChildNodeKit(1, false);
    EXPECT_EQ(root->getNumChildNodeKit(), 1);
    EXPECT_EQ(model.root->GetChildNodeNum(), 2u);
}

TEST_F(NodeKitTest, FactoryAddsNodesAtRunTime) {
    SoKAF_NodeKit* root = Build(model.root, -1);
    EXPECT_EQ(SoKAF_NodeKit::createNode(SoKAF_NodeKit::MetaDataType, root, nullptr), nullptr);
    EXPECT_EQ(SoKAF_NodeKit::createNode(SoKAF_NodeKit::BodyType, nullptr, nullptr), nullptr);
    EXPECT_EQ(root->getNumChildNodeKit(), 0);
    SoKAF_NodeKit* body =
        SoKAF_NodeKit::createNode(SoKAF_NodeKit::BodyType, root, nullptr, KAF_TYPE_CLIPLINE);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(root->getChildNodeKit(0), body);
    EXPECT_EQ(body->subTypeEnum.getValue(), static_cast<int>(KAF_TYPE_CLIPLINE));
    EXPECT_TRUE(body->getNodeEnt()->isOfType(SoKAF_BodyKit::getClassTypeId()));
    // From a model node of another type than asked for: refused.
    Mox_Node* meta = asmfx::AddMetaDataNode(model.proto, model.root, L"M", MoxMetaDataText, L"x");
    EXPECT_EQ(SoKAF_NodeKit::createNode(SoKAF_NodeKit::BodyType, root, meta), nullptr);
    SoKAF_NodeKit* added = SoKAF_NodeKit::createNode(SoKAF_NodeKit::MetaDataType, root, meta);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(root->getNumChildNodeKit(), 2);
}

TEST_F(NodeKitTest, NodeTreeThatLeadsBackIntoItselfIsCut) {
    Mox_Node* group = AddNode(model.proto, model.root, MoxNodeTypeGroup);
    asmfx::AddMetaDataNode(model.proto, group, L"Leaf", MoxMetaDataInteger, L"3");
    std::uint32_t plc = 0;
    group->AddChildNode(model.root->GetID(), plc);  // the root again, below its own child
    SoKAF_NodeKit* root = Build(model.root);
    ASSERT_EQ(root->getNumChildNodeKit(), 1);
    EXPECT_EQ(root->getChildNodeKit(0)->getNumChildNodeKit(), 1);  // the leaf, not the root again
    group->DelChildNodeByPlc(plc);  // the model's own cycle would keep its nodes alive
}

TEST_F(NodeKitTest, PmiNodeConnectorsThroughTheirBuilders) {
    KafNodeConnectorHooks connectors;
    connectors.create = [](SoKAF_State* state, SoKAF_NodeKit* nodeKit, SoKAF_ComponentKit*,
                           Mox_NodeConnector*) -> SoKAF_BaseKit* {
        return new SoKAF_TestFeatureKit(state, nodeKit);
    };
    kafSetNodeConnectorHooks(connectors);
    static int markers = 0;
    KafPmiKitHooks pmiHooks;
    pmiHooks.create = [](SoKAF_State* state, SoKAF_NodeKit* nodeKit) -> SoKAF_EntityKit* {
        return new SoKAF_TestFeatureKit(state, nodeKit);
    };
    pmiHooks.build = [](SoKAF_EntityKit*, Mox_PMI*) { return 1; };
    pmiHooks.makeMarkers = [](SoKAF_EntityKit*) { return ++markers; };
    kafSetPmiKitHooks(pmiHooks);

    struct Case {
        bool oldVersion;
        int result;
        bool entity;
    };
    // A PMI of the current record version has no PMI kit here; its connectors are built all the same.
    for (const Case& c : {Case{false, -1, false}, Case{true, 0, true}}) {
        markers = 0;
        Mox_Node* node = AddNode(model.proto, model.root, MoxNodeTypePMI, L"Pmi");
        auto* pmi = new Mox_PMI(model.proto);
        pmi->SetOldVersion(c.oldVersion);
        node->SetPMI(pmi);
        node->AddNodeConnector(new Mox_NodeConnector(model.proto));
        node->AddNodeConnector(new Mox_NodeConnector(model.proto));
        SoKAF_NodeKit* kit = Build(node, c.result);
        EXPECT_EQ(kit->getNodeEnt() != nullptr, c.entity);
        EXPECT_EQ(markers, c.entity ? 1 : 0);
        ASSERT_EQ(kit->getNumNodeConnector(), 2);
        SoKAF_BaseKit* first = kit->getNodeConnector(0);
        kit->removeNodeConnector(first);
        EXPECT_EQ(kit->getNumNodeConnector(), 1);
        EXPECT_EQ(kit->getNodeConnector(1), nullptr);
    }
    kafSetNodeConnectorHooks(KafNodeConnectorHooks());
    kafSetPmiKitHooks(KafPmiKitHooks());
}

TEST_F(NodeKitTest, TypeConversionBothWays) {
    const int model[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11};
    const SoKAF_NodeKit::NodeDataTypeEnum scene[] = {
        SoKAF_NodeKit::VirtualType,  SoKAF_NodeKit::BodyType,          SoKAF_NodeKit::MeshType,
        SoKAF_NodeKit::FdtType,      SoKAF_NodeKit::ModelDisplayType,  SoKAF_NodeKit::CameraType,
        SoKAF_NodeKit::MetaDataType, SoKAF_NodeKit::LayerInfosSetType, SoKAF_NodeKit::JointsSetType,
        SoKAF_NodeKit::AssemblyJoint};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(SoKAF_NodeKit::convertType(static_cast<MoxNodeTypeEnum>(model[i])), scene[i]);
        EXPECT_EQ(static_cast<int>(SoKAF_NodeKit::convertType(scene[i])), model[i]);
    }
    EXPECT_EQ(SoKAF_NodeKit::convertType(static_cast<MoxNodeTypeEnum>(8)), SoKAF_NodeKit::NullType);
    EXPECT_EQ(static_cast<int>(SoKAF_NodeKit::convertType(SoKAF_NodeKit::UserNoteType)), 0);
}

}  // namespace

namespace {

// A body node of the model's root: optionally a mesh, optionally a line set of one red line,
// shown or hidden.
Mox_Node* AddLinedBody(Mox_ProtoType* proto, Mox_Node* parent, bool mesh, bool bodyShown, bool lineShown,
                       bool clipLine, float y = 0, MOX_RGBA32 colour = {1, 0, 0, -1}) {
    Mox_Node* node = AddBodyNode(proto, parent, mesh);
    if (clipLine) node->SetNodeSubType(MoxNodeSubTypeClipLine);
    Mox_Body* body = node->GetBody();
    body->SetDisplayState(bodyShown);
    auto* lineSet = new Mox_LineSet(proto);
    auto* line = new Mox_Line(proto);
    line->SetStartPoint({-2, y, 0});
    line->SetEndPoint({2, y, 0});
    line->SetColor(colour);
    line->SetCurveDispStat(lineShown);
    lineSet->AddLine(line);
    body->AddLineSet(lineSet);
    return node;
}

SoKAF_CurveKit* LineSetKit(SoKAF_NodeKit* kit) {
    SoKAF_EntityKit* entity = kit ? kit->getNodeEnt() : nullptr;
    if (!entity || !entity->isOfType(SoKAF_BodyKit::getClassTypeId())) return nullptr;
    return static_cast<SoKAF_BodyKit*>(entity)->getWireSetByIndex(0);
}

TEST_F(NodeKitTest, BodyHidesItsNodeAndNamesItsLineSetsByTheNodeKind) {
    struct Case {
        const char* name;
        bool mesh, bodyShown, lineShown, clipLine;
        bool nodeShown, modelShown;
        const wchar_t* kitName;
        int wireType;
    };
    const Case cases[] = {
        {"plain", true, true, true, false, true, true, L"LineSet", SoKAF_CurveKit::WIRE_TYPE_DRAWING},
        // A hidden body hides its node in the scene only.
        {"hidden body", true, false, true, false, false, true, L"LineSet", SoKAF_CurveKit::WIRE_TYPE_DRAWING},
        // A node of hidden lines only is hidden, in the model too; beside a mesh it stays.
        {"hidden lines only", false, true, false, false, false, false, L"LineSet",
         SoKAF_CurveKit::WIRE_TYPE_DRAWING},
        {"hidden lines and a mesh", true, true, false, false, true, true, L"LineSet",
         SoKAF_CurveKit::WIRE_TYPE_DRAWING},
        // Section lines of a clip-line node draw and pick on top.
        {"clip line", false, true, true, true, true, true, L"ClipLine", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mox_Node* node = AddLinedBody(model.proto, model.root, c.mesh, c.bodyShown, c.lineShown, c.clipLine);
        SoKAF_NodeKit* kit = Build(node);
        EXPECT_EQ(kit->getVisibleFlg(), c.nodeShown);
        EXPECT_EQ(node->GetDispStat(), c.modelShown);
        SoKAF_CurveKit* lines = LineSetKit(kit);
        ASSERT_NE(lines, nullptr);
        std::wstring name;
        lines->getKAFName(name);
        EXPECT_EQ(name, c.kitName);
        EXPECT_EQ(lines->wireType.getValue(), c.wireType);
        EXPECT_TRUE(lines->getVisibleFlg());
    }
}

// The prototype's scene in front of a camera 6 units high over 200 pixels; null without a display.
SoSeparator* ComponentView(SoKAF_ComponentKit* component) {
    if (!rendertest::InitOffscreenRendering()) return nullptr;
    auto* camera = new SoOrthographicCamera;
    camera->position.setValue(0, 0, 20);
    camera->height = 6.0f;
    camera->nearDistance = 1.0f;
    camera->farDistance = 100.0f;
    SoSeparator* root = rendertest::MakeViewRoot(component, camera);
    root->ref();
    return root;
}

TEST_F(NodeKitTest, DrawingLinesShowOnlyWhileTheirComponentIsActive) {
    AddLinedBody(model.proto, model.root, false, true, true, false);
    model.proto->SetNodeMode(true);
    auto* component = new SoKAF_ComponentKit(state);
    component->ref();
    kits.push_back(component);
    ASSERT_EQ(component->serializeFromMOX_Prototype(model.proto, false), 0);
    SoSeparator* root = ComponentView(component);
    if (!root) GTEST_SKIP() << "no display";
    const SbColor red(1, 0, 0);
    for (bool active : {true, false, true}) {
        component->isActive = active;
        const QImage image = rendertest::Render(root, 200, 200);
        ASSERT_FALSE(image.isNull());
        rendertest::SavePng(image, active ? "drawing_lines_active" : "drawing_lines_inactive");
        // The line runs across the middle, world x -2..2 (pixels 33..167).
        EXPECT_EQ(rendertest::CountColor(image, red, 40, QRect(20, 95, 160, 11)) > 100, active) << active;
    }
    root->unref();
}

TEST_F(NodeKitTest, SectionLinesDrawOverTheModelAndDrawingsBehindIt) {
    // A box of side 2 about the origin; through it a red drawing at y = 0.5 and a green section
    // line of a clip-line node at y = -0.5, both at z = 0.
    Mox_Node* box = AddBodyNode(model.proto, model.root, false);
    Mox_Mesh_Com* mesh = meshfix::Box(90, {0, 0, 0}, 1.0f);
    mesh->SetColor({0.5f, 0.5f, 0.5f, -1});
    box->GetBody()->AddMeshCom(mesh);
    AddLinedBody(model.proto, model.root, false, true, true, false, 0.5f, {1, 0, 0, -1});
    AddLinedBody(model.proto, model.root, false, true, true, true, -0.5f, {0, 1, 0, -1});
    model.proto->SetNodeMode(true);
    auto* component = new SoKAF_ComponentKit(state);
    component->ref();
    kits.push_back(component);
    ASSERT_EQ(component->serializeFromMOX_Prototype(model.proto, false), 0);
    component->isActive = TRUE;
    SoSeparator* root = ComponentView(component);
    if (!root) GTEST_SKIP() << "no display";
    const QImage image = rendertest::Render(root, 200, 200);
    root->unref();
    ASSERT_FALSE(image.isNull());
    rendertest::SavePng(image, "section_and_drawing_lines");
    // The box covers pixels 67..133; the red line is at row 83, the green one at row 117.
    const QRect insideRed(72, 79, 56, 9), outsideRed(35, 79, 28, 9);
    const QRect insideGreen(72, 112, 56, 9), outsideGreen(35, 112, 28, 9);
    EXPECT_EQ(rendertest::CountColor(image, SbColor(1, 0, 0), 40, insideRed), 0);
    EXPECT_GT(rendertest::CountColor(image, SbColor(1, 0, 0), 40, outsideRed), 20);
    EXPECT_GT(rendertest::CountColor(image, SbColor(0, 1, 0), 40, insideGreen), 40);
    EXPECT_GT(rendertest::CountColor(image, SbColor(0, 1, 0), 40, outsideGreen), 20);
}

}  // namespace
