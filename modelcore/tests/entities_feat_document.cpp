#include <gtest/gtest.h>

#include "Mox_AssemblyFeature.h"
#include "Mox_DocumentManager.h"
#include "Mox_Feat.h"
#include "Mox_FeatArrow.h"
#include "Mox_FeatMagneticLine.h"
#include "Mox_FeatPipe.h"
#include "Mox_GroupFeature.h"
#include "Mox_Layer.h"
#include "Mox_LayerFilter.h"
#include "Mox_LayerInfosSet.h"
#include "Mox_Line.h"
#include "Mox_Node.h"
#include "Mox_NodeConnector.h"
#include "Mox_PatternFeature.h"
#include "Mox_ProtoIDManager.h"
#include "Mox_ProtoType.h"
#include "support/docmgr_kaf_builder.h"

using namespace docmgr;

namespace {

void WritePart(const std::string& path) {
    Proto p;
    p.name = L"Harness";
    p.cadPath = L"D:\\cad\\Harness.asm";
    KafFile f;
    f.Title(L"2.354", L"Harness.asm", p.cadPath);
    f.Segment(3, 1, {BaseRecord(11, p)});
    f.End(3, 1001).EndBlock();
    ASSERT_TRUE(f.Save(path));
}

Mox_Node* Root(Mox_DocumentManager& doc, Mox_ProtoType* proto) {
    if (proto->GetTopNode()) return proto->GetTopNode();
    Mox_Node* root = new Mox_Node(&doc, proto);
    EXPECT_EQ(root->RegisterID(0), MOX_SUCCESS);
    root->SetNodeType(MoxNodeTypeGroup);
    root->AddRef();
    proto->SetTopNode(root);
    proto->SetNodeMode(true);
    return root;
}

Mox_Node* AddNode(Mox_DocumentManager& doc, Mox_ProtoType* proto, MoxNodeTypeEnum type,
                  const std::wstring& name) {
    Mox_Node* node = new Mox_Node(&doc, proto);
    EXPECT_EQ(node->RegisterID(0), MOX_SUCCESS);
    node->SetNodeType(type);
    node->SetNodeName(name);
    std::uint32_t placement = 0;
    EXPECT_EQ(Root(doc, proto)->AddChildNode(node->GetID(), placement), MOX_SUCCESS);
    return node;
}

void Populate(Mox_DocumentManager& doc, Mox_ProtoType* proto) {
    // Layers: the payload of a type-9 node.
    Mox_Node* layerNode = AddNode(doc, proto, MoxNodeTypeLayerInfosSet, L"Layers");
    auto* set = new Mox_LayerInfosSet(proto);
    set->SetDefaultLayer(2);
    auto* layer = new Mox_Layer(proto);
    layer->SetLayer(2);
    layer->SetLayerName(L"Wires");
    auto* member = new Mox_NodeConnector(proto);
    member->SetLinkNode(layerNode->GetID());
    layer->AddNodeConnector(member);
    set->AddLayer(layer);
    auto* filter = new Mox_LayerFilter();
    filter->SetLayerFilterName(L"Only wires");
    filter->AddMapLayerState(2, true);
    set->AddLayerFilter(filter);
    set->SetDefaultFilter(0);
    ASSERT_EQ(layerNode->SetLayerInfosSet(set), MOX_SUCCESS);

    // A magnetic line, built in the order the markup command builds it.
    Mox_Node* lineNode = AddNode(doc, proto, MoxNodeTypeGroup, L"Magnetic");
    auto* lineFeat = new Mox_Feat(proto);
    ASSERT_EQ(lineFeat->RegisterID(0), MOX_SUCCESS);
    auto* magnetic = new Mox_Feat_MagneticLine();
    magnetic->SetStartPoint({0.25f, 0.5f, 0});
    magnetic->SetEndPoint({0.75f, 0.5f, 0});
    magnetic->SetColor({1, 0, 0, 1});
    lineFeat->SetFeatType(MoxFeatTypeMagneticLine);
    ASSERT_EQ(lineFeat->SetMagneticLine(magnetic), MOX_SUCCESS);
    lineNode->SetFeat(lineFeat);

    // A pipe with one fibre and an arrow, each on a node of its own.
    Mox_Node* pipeNode = AddNode(doc, proto, MoxNodeTypeGroup, L"Cable");
    auto* pipeFeat = new Mox_Feat(proto);
    ASSERT_EQ(pipeFeat->RegisterID(0), MOX_SUCCESS);
    pipeFeat->SetFeatType(MoxFeatTypePipe);
    pipeFeat->SetFeatName(L"W1");
    auto* pipe = new Mox_Feat_Pipe();
    auto* fiber = new Mox_Pipe_Fiber_Segment();
    auto* centre = new Mox_Line();
    centre->SetEndPoint({0, 0, 100});
    fiber->SetCurve(centre);
    pipe->AddPipeFiber(fiber);
    pipeFeat->SetFeatPipe(pipe);
    pipeNode->SetFeat(pipeFeat);

    Mox_Node* arrowNode = AddNode(doc, proto, MoxNodeTypeGroup, L"Arrow");
    auto* arrowFeat = new Mox_Feat(proto);
    ASSERT_EQ(arrowFeat->RegisterID(0), MOX_SUCCESS);
    arrowFeat->SetFeatType(MoxFeatTypeArrow);
    auto* arrow = new Mox_Feat_CircularArrow();
    arrow->SetRadius(9);
    arrowFeat->SetArrow(arrow);
    arrowNode->SetFeat(arrowFeat);

    // Component features: a group holding a pattern and an assembly feature.
    auto* group = new Mox_GroupFeature(&doc, proto);
    ASSERT_EQ(group->RegisterID(0), MOX_SUCCESS);
    group->SetType(MoxComponentFeatGroup);
    group->SetName(L"Clips");
    group->AddChildInsPlcID(1);
    auto* pattern = new Mox_PatternFeature(&doc, proto);
    ASSERT_EQ(pattern->RegisterID(0), MOX_SUCCESS);
    pattern->SetType(MoxComponentFeatPattern);
    pattern->AddChildInsPlcID(2);
    group->AddChildComponentFeat(pattern);
    auto* assembly = new Mox_AssemblyFeature(&doc, proto);
    ASSERT_EQ(assembly->RegisterID(0), MOX_SUCCESS);
    assembly->SetType(MoxComponentFeatAssembly);
    assembly->SetPlcPath(L"PATH|0|1");
    assembly->AddNodeID(lineNode->GetID());
    group->AddChildComponentFeat(assembly);
    ASSERT_EQ(proto->AddComponentFeature(group), MOX_SUCCESS);
}

// The node of the root's children with the given name.
Mox_Node* ChildNamed(Mox_ProtoType* proto, const std::wstring& name) {
    Mox_Node* root = proto->GetTopNode();
    if (!root) return nullptr;
    for (std::uint64_t i = 0; i < root->GetChildNodeNum(); ++i) {
        std::uint32_t placement = 0;
        Mox_Node* node = root->GetChildNode(i, placement);
        if (node && node->GetNodeName() == name) return node;
    }
    return nullptr;
}

void ExpectPopulated(Mox_ProtoType* proto) {
    Mox_Node* layerNode = ChildNamed(proto, L"Layers");
    ASSERT_NE(layerNode, nullptr);
    Mox_LayerInfosSet* set = layerNode->GetLayerInfosSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetNode(), layerNode);
    EXPECT_EQ(set->GetDefaultLayer(), 2);
    ASSERT_EQ(set->GetLayerNum(), 1u);
    EXPECT_EQ(set->GetLayerByIndex(0)->GetLayerName(), L"Wires");
    ASSERT_EQ(set->GetLayerByIndex(0)->GetNodeConnectorNum(), 1u);
    EXPECT_EQ(set->GetLayerByIndex(0)->GetNodeConnectorByIndex(0)->GetLinkNode(), layerNode->GetID());
    ASSERT_NE(set->GetDefaultFilter(), nullptr);
    EXPECT_EQ(set->GetDefaultFilter()->GetLayerFilterName(), L"Only wires");

    Mox_Node* lineNode = ChildNamed(proto, L"Magnetic");
    ASSERT_NE(lineNode, nullptr);
    ASSERT_NE(lineNode->GetFeat(), nullptr);
    EXPECT_NE(lineNode->GetFeat()->GetID(), 0u);
    Mox_Feat_MagneticLine* line = lineNode->GetFeat()->GetMagneticLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetEndPoint().x, 0.75f);
    EXPECT_EQ(line->GetColor().r, 1.0f);

    Mox_Node* pipeNode = ChildNamed(proto, L"Cable");
    ASSERT_NE(pipeNode, nullptr);
    ASSERT_NE(pipeNode->GetFeat(), nullptr);
    EXPECT_EQ(pipeNode->GetFeat()->GetFeatName(), L"W1");
    Mox_Feat_Pipe* pipe = pipeNode->GetFeat()->GetFeatPipe();
    ASSERT_NE(pipe, nullptr);
    ASSERT_EQ(pipe->GetPipeFiberNum(), 1u);
    ASSERT_NE(pipe->GetPipeFiber(0)->GetCurve(), nullptr);

    Mox_Node* arrowNode = ChildNamed(proto, L"Arrow");
    ASSERT_NE(arrowNode, nullptr);
    auto* arrow = dynamic_cast<Mox_Feat_CircularArrow*>(arrowNode->GetFeat()->GetArrow());
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->GetRadius(), 9.0f);

    ASSERT_EQ(proto->GetComponentFeatureNum(), 1u);
    auto* group = dynamic_cast<Mox_GroupFeature*>(proto->GetComponentFeatureByIndex(0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetName(), L"Clips");
    EXPECT_EQ(group->GetID(), 1u);
    ASSERT_EQ(group->GetChildFeatNum(), 2u);
    auto* pattern = dynamic_cast<Mox_PatternFeature*>(group->GetChildComponentFeatByIndex(0));
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->GetChildInsPlcIDByIndex(0), 2u);
    auto* assembly = dynamic_cast<Mox_AssemblyFeature*>(group->GetChildComponentFeatByIndex(1));
    ASSERT_NE(assembly, nullptr);
    EXPECT_EQ(assembly->GetPlcPath(), L"PATH|0|1");
    EXPECT_EQ(assembly->GetNodeIDByIndex(0), lineNode->GetID());
}

}  // namespace

TEST(EntitiesFeatDocument, LayersFeaturesAndComponentFeaturesSurviveSaveAndLoad) {
    for (MoxCompressTypeEnum compress : {MoxCompressNone, MoxCompressLZ4, MoxCompressLZMA}) {
        TempDir dir;
        WritePart(dir.File("harness.kaf"));
        {
            Mox_DocumentManager doc;
            ASSERT_EQ(doc.LoadDocument(dir.WFile("harness.kaf")), MOX_SUCCESS);
            ASSERT_EQ(doc.GetTopProtoTypeNum(), 1u);
            Mox_ProtoType* proto = doc.GetTopProtoTypeByIndex(0);
            Populate(doc, proto);
            doc.SetAllFilesCompressType(compress);
            ASSERT_EQ(doc.SaveDocumentAs(dir.WFile("saved.kaf"), MoxFileSaveOneFile), MOX_SUCCESS)
                << compress;
        }
        Mox_DocumentManager again;
        ASSERT_EQ(again.LoadDocument(dir.WFile("saved.kaf")), MOX_SUCCESS) << compress;
        ASSERT_EQ(again.GetTopProtoTypeNum(), 1u);
        ExpectPopulated(again.GetTopProtoTypeByIndex(0));
    }
}

TEST(EntitiesFeatDocument, DeletingALayerSetDeletesItsNode) {
    TempDir dir;
    WritePart(dir.File("harness.kaf"));
    Mox_DocumentManager doc;
    ASSERT_EQ(doc.LoadDocument(dir.WFile("harness.kaf")), MOX_SUCCESS);
    Mox_ProtoType* proto = doc.GetTopProtoTypeByIndex(0);
    Mox_Node* node = AddNode(doc, proto, MoxNodeTypeLayerInfosSet, L"Layers");
    const std::uint32_t id = node->GetID();
    auto* set = new Mox_LayerInfosSet(proto);
    ASSERT_EQ(node->SetLayerInfosSet(set), MOX_SUCCESS);
    EXPECT_EQ(set->GetNode(), node);
    delete set;
    EXPECT_EQ(ChildNamed(proto, L"Layers"), nullptr);
    Mox_Node* found = nullptr;
    EXPECT_NE(proto->GetProtoIDManager()->GetNodeByID(id, found), MOX_SUCCESS);
}
