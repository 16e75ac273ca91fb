// Node connector kits: link texts resolved to scene paths ("Local" and placement paths), the
// linked node kit with the matrix of its component, kit types at both ends, rebuilding, and the
// pick details of sub-entities.

#include <Inventor/SoFullPath.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "KoltaTestBytes.h"
#include "Mox_Line.h"
#include "Mox_LogFileEx.h"
#include "Mox_NodeConnector.h"
#include "Mox_Platform.h"
#include "SceneTestKits.h"
#include "core/KafPathAccess.h"
#include "core/KafProgramLog.h"
#include "core/SoKAF_EntityDetail.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_Layer.h"
#include "doc/SoKAF_NodeConnector.h"
#include "doc/SoKAF_NodeKit.h"
#include "geometry/SoKAF_BodyKit.h"
#include "support/AssemblyFixture.h"
#include "support/KitHooksScope.h"
#include "support/TestPmiKit.h"

namespace {

using asmfx::Assembly;

constexpr std::uint32_t kHoleEdge = 77;  // the curve the linked PMI kit lists as a pick detail

Mox_Line g_holeEdge;

// Every PMI kit of the test lists the hole edge as its pick detail.
int BuildWithHoleEdge(SoKAF_EntityKit* kit, Mox_PMI*) {
    auto* detail = new SoKAF_EntityDetail;
    detail->setMoxEntity(&g_holeEdge, KAF_ENTITY_CURVE);
    kit->appendDetail(detail);
    return 1;
}

SubEntity Sub(std::uint32_t id, SbVec3f first, SbVec3f second) {
    SubEntity entity;
    entity.entityID = id;
    entity.entityType = KAF_ENTITY_CURVE;
    entity.point = {first[0], first[1], first[2]};
    entity.normal = {second[0], second[1], second[2]};
    return entity;
}

class NodeConnectorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitSceneForTests();
        SoKAF_TestPmiKit::initClass();
        g_holeEdge.SetID(kHoleEdge);
    }
    void SetUp() override {
        SoKAF_TestPmiKit::registerAsPmiKit(&BuildWithHoleEdge);
        state = new SoKAF_State;
        state->ref();
        // A PMI in the part's node tree, the target of the links into the part.
        Mox_Node* partRoot = model.part->GetTopNode();
        hole = asmfx::AddNode(model.part, partRoot, MoxNodeTypePMI, L"Hole");
        auto* pmi = new Mox_PMI(model.part);
        pmi->SetOldVersion(true);
        hole->SetPMI(pmi);
    }
    void TearDown() override {
        if (top) top->unref();
        state->unref();
    }

    // A connector on the top prototype's PMI node.
    Mox_NodeConnector* Connect(const std::wstring& link, std::uint32_t node,
                               MoxEntityTypeEnum pointing = MoxEntityTypePMI,
                               MoxEntityTypeEnum pointed = MoxEntityTypeBody) {
        auto* connector = new Mox_NodeConnector(model.top.proto);
        if (!link.empty()) connector->SetLinkProto(link);
        connector->SetLinkNode(node);
        connector->SetEntityType(pointing, pointed);
        model.pmiNode->AddNodeConnector(connector);
        return connector;
    }
    // Builds the top prototype; the connector kits of its PMI node in their order.
    std::vector<SoKAF_NodeConnector*> Build() {
        top = new SoKAF_ComponentKit(state);
        top->ref();
        EXPECT_EQ(top->serializeFromMOX_Prototype(model.top.proto, false), 0);
        pmiKit = top->getRootNode()->getChildNodeKitByID(model.pmiNode->GetID());
        std::vector<SoKAF_NodeConnector*> kits;
        if (!pmiKit) return kits;
        for (int i = 0; i < pmiKit->getNumNodeConnector(); ++i) {
            SoKAF_BaseKit* kit = pmiKit->getNodeConnector(i);
            EXPECT_TRUE(kit->isOfType(SoKAF_NodeConnector::getClassTypeId()));
            kits.push_back(static_cast<SoKAF_NodeConnector*>(kit));
        }
        return kits;
    }
    static SbVec3f Translation(const SbMatrix& m) { return SbVec3f(m[3][0], m[3][1], m[3][2]); }

    Assembly model;
    Mox_Node* hole = nullptr;
    SoKAF_State* state = nullptr;
    SoKAF_ComponentKit* top = nullptr;
    SoKAF_NodeKit* pmiKit = nullptr;
    KitHooksScope keptHooks;  // the real kits' hooks come back after the test
};

TEST_F(NodeConnectorTest, LocalLinkResolvesToTheHoldersOwnComponent) {
    std::uint32_t plc = 0;
    Mox_Node* notes = model.top.root->GetChildNode(0, plc);
    const std::uint32_t count = notes->GetChildNode(0, plc)->GetID();
    Connect(L"Local", count);
    Connect(L"", count);
    std::vector<SoKAF_NodeConnector*> kits = Build();
    ASSERT_EQ(kits.size(), 2u);
    for (std::size_t i = 0; i < kits.size(); ++i) {
        SoKAF_NodeConnector* kit = kits[i];
        SCOPED_TRACE(i);
        SoPath* path = new SoPath;
        path->ref();
        EXPECT_EQ(kit->getComponentPath(*kafAsFull(path)), 0);
        EXPECT_EQ(kafFullTail(path), top);
        path->unref();
        EXPECT_EQ(kit->getPlcPath(), "");  // "Local" reads empty once resolved

        SbMatrix matrix;
        matrix.setTranslate(SbVec3f(9, 9, 9));
        SoKAF_NodeKit* node = kit->getAssocNode(matrix);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getID(), count);
        EXPECT_EQ(node->getRootComp(), top);
        EXPECT_EQ(matrix, SbMatrix::identity());
        EXPECT_EQ(kit->getMoxObjCache(), model.pmiNode->GetNodeConnectorByIndex(i));
    }
}

TEST_F(NodeConnectorTest, InstanceLinksFindTheNodeInThePrototypeAndReturnThePlacement) {
    struct Case {
        const wchar_t* link;
        std::uint32_t node;  // 0: the hole PMI
        bool found;
        bool resolves;
        SbVec3f translation;
    };
    const Case cases[] = {
        {L"1", 0, true, true, {10, 20, 30}},     {L"2", 0, true, true, {-5, 0, 7}},
        {L"3|1a", 0, true, true, {1, 102, 3}},    // the nested placement on top of its parent's
        {L"1", 9999, false, true, {10, 20, 30}},  // a node that is gone: the matrix still set
        {L"7", 0, false, false, {0, 0, 0}},       // no such placement
        {L"3|zz", 0, false, false, {0, 0, 0}},   {L"1", 0xffffffff, false, true, {10, 20, 30}},
    };
    for (const Case& c : cases) Connect(c.link, c.node ? c.node : hole->GetID());
    Connect(L"1", 0);  // no linked node
    std::vector<SoKAF_NodeConnector*> kits = Build();
    ASSERT_EQ(kits.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "case " << i);
        SoPath* path = new SoPath;
        path->ref();
        EXPECT_EQ(kits[i]->getComponentPath(*kafAsFull(path)), c.resolves ? 0 : -1);
        path->unref();
        SbMatrix matrix;
        matrix.setScale(3.0f);
        SoKAF_NodeKit* node = kits[i]->getAssocNode(matrix);
        EXPECT_EQ(node != nullptr, c.found);
        if (node) {
            EXPECT_EQ(node->getID(), hole->GetID());
            EXPECT_EQ(node->getRootComp()->getMoxProto(), model.part);
        }
        EXPECT_EQ(Translation(matrix), c.translation);
        EXPECT_EQ(matrix[0][0], 1.0f);
    }
    SbMatrix matrix;
    matrix.setScale(3.0f);
    EXPECT_EQ(kits.back()->getAssocNode(matrix), nullptr);
    EXPECT_EQ(matrix, SbMatrix::identity());
}

TEST_F(NodeConnectorTest, ComponentWithoutNodeTreeAnswersNullAndLogsItsName) {
    Connect(L"3", 5);  // the sub-assembly has no node tree
    std::vector<SoKAF_NodeConnector*> kits = Build();
    ASSERT_EQ(kits.size(), 1u);
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("connector" + std::to_string(::getpid()) + ".log");
    Mox_LogFileEx log;
    log.SetLogFileName(file.wstring().c_str());
    log.PrintLogType(1);
    kafSetProgramLog(&log);
    SbMatrix matrix;
    EXPECT_EQ(kits[0]->getAssocNode(matrix), nullptr);
    EXPECT_EQ(matrix, SbMatrix::identity());
    kafSetProgramLog(nullptr);
    log.Close();
    // The line names the prototype, in the log's UTF-16LE.
    const koltatest::Bytes bytes = koltatest::ReadFile(file.string());
    std::filesystem::remove(file);
    const std::u16string name = Mox_Platform::WStringToUtf16(L"在Proto Bracket中");
    koltatest::Bytes units;
    for (char16_t u : name) {
        units.push_back(static_cast<unsigned char>(u & 0xff));
        units.push_back(static_cast<unsigned char>(u >> 8));
    }
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), units.begin(), units.end()), bytes.end());
}

TEST_F(NodeConnectorTest, KitTypesAtBothEndsAndRebuilding) {
    struct Case {
        MoxEntityTypeEnum pointing, pointed;
        SoType pointingType, pointedType;
    };
    const Case cases[] = {
        {MoxEntityTypeBody, MoxEntityTypeLayer, SoKAF_BodyKit::getClassTypeId(),
         SoKAF_Layer::getClassTypeId()},
        {MoxEntityTypeMagneticLine, MoxEntityTypeBody, SoType::badType(), SoKAF_BodyKit::getClassTypeId()},
        {MoxEntityTypeView, MoxEntityTypePMI, SoType::fromName("KAF_ModelDisplay"),
         SoType::fromName("KAF_FdtKit")},
        {MoxEntityTypeCurve, MoxEntityTypeNone, SoType::badType(), SoType::badType()},
    };
    for (const Case& c : cases) Connect(L"1", hole->GetID(), c.pointing, c.pointed);
    std::vector<SoKAF_NodeConnector*> kits = Build();
    ASSERT_EQ(kits.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "case " << i);
        EXPECT_EQ(kits[i]->getPointingType(), cases[i].pointingType);
        EXPECT_EQ(kits[i]->getPointedType(), cases[i].pointedType);
        EXPECT_EQ(kits[i]->getAssocNodeID(), hole->GetID());
        EXPECT_EQ(kits[i]->getPlcPath(), "1");
    }

    // Building again: the types not in the table stay, the path stays for an empty link, the
    // sub-entities add up.
    SoKAF_NodeConnector* kit = kits[0];
    Mox_NodeConnector again(model.top.proto);
    again.SetLinkNode(42);
    again.SetEntityType(MoxEntityTypeCurve, MoxEntityTypeBody);
    again.AddSubEntity(Sub(1, {0, 0, 0}, {0, 0, 0}));
    EXPECT_EQ(kit->serializeFromMOX_NodeConnector(&again, true), 0);
    EXPECT_EQ(kit->serializeFromMOX_NodeConnector(&again, false), 0);
    EXPECT_EQ(kit->getMoxObjCache(), &again);
    EXPECT_EQ(kit->getAssocNodeID(), 42u);
    EXPECT_EQ(kit->getPlcPath(), "1");
    EXPECT_EQ(kit->getPointingType(), SoKAF_BodyKit::getClassTypeId());
    EXPECT_EQ(kit->getPointedType(), SoKAF_BodyKit::getClassTypeId());
    EXPECT_EQ(kit->getNBSubEnt(), 2);
    again.SetLinkProto(L"3|1a");
    EXPECT_EQ(kit->serializeFromMOX_NodeConnector(&again, false), 0);
    EXPECT_EQ(kit->getPlcPath(), "3|1a");

    EXPECT_EQ(kit->serializeFromMOX_NodeConnector(nullptr, false), -1);
    EXPECT_EQ(kit->getMoxObjCache(), &again);
    EXPECT_EQ(kit->getNBSubEnt(), 3);
    // Without a model connector the node kit makes no connector kit.
    EXPECT_EQ(pmiKit->createNodeConnector(nullptr), nullptr);
}

TEST_F(NodeConnectorTest, SubEntityDetailsOfTheLinkedNode) {
    Mox_NodeConnector* connector = Connect(L"2", hole->GetID());
    connector->AddSubEntity(Sub(kHoleEdge, {1, 2, 3}, {4, 5, 6}));
    connector->AddSubEntity(Sub(78, {7, 8, 9}, {0, 0, 1}));  // not listed by the kit
    Connect(L"7", hole->GetID())->AddSubEntity(Sub(kHoleEdge, {0, 0, 0}, {0, 0, 0}));
    std::vector<SoKAF_NodeConnector*> kits = Build();
    ASSERT_EQ(kits.size(), 2u);
    SoKAF_NodeConnector* kit = kits[0];
    ASSERT_EQ(kit->getNBSubEnt(), 2);

    SbVec3f first, second;
    SbMatrix matrix;
    for (int round = 0; round < 2; ++round) {  // the second search reuses the first one's action
        SCOPED_TRACE(round);
        SoKAF_EntityDetail* detail = kit->getSubEntDetail(0, first, second, matrix);
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->getEntityID(), kHoleEdge);
        EXPECT_EQ(first, SbVec3f(1, 2, 3));
        EXPECT_EQ(second, SbVec3f(4, 5, 6));
        EXPECT_EQ(Translation(matrix), SbVec3f(-5, 0, 7));
    }
    // An entity the kit does not list, after one it does, is not answered by the earlier find.
    EXPECT_EQ(kit->getSubEntDetail(1, first, second, matrix), nullptr);
    EXPECT_EQ(first, SbVec3f(7, 8, 9));
    EXPECT_EQ(Translation(matrix), SbVec3f(-5, 0, 7));
    for (int index : {-1, 2}) {
        matrix.setScale(2.0f);
        EXPECT_EQ(kit->getSubEntDetail(index, first, second, matrix), nullptr);
        EXPECT_EQ(matrix, SbMatrix::identity());
    }
    EXPECT_EQ(kits[1]->getSubEntDetail(0, first, second, matrix), nullptr);  // no such placement
}

}  // namespace
