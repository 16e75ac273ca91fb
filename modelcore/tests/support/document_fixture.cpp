#include "support/document_fixture.h"

#include "Mox_ProtoIDManager.h"
#include "Mox_Record.h"

namespace docfx {

ProtoWithRoot::ProtoWithRoot(bool withRoot) {
    proto = new Mox_ProtoType(L"Part*PRT|test.kaf", &doc);
    if (!withRoot) return;
    root = new Mox_Node(&doc, proto);
    root->RegisterID(0);
    root->SetNodeType(MoxNodeTypeGroup);
    root->AddRef();
    proto->SetTopNode(root);
}

ProtoWithRoot::~ProtoWithRoot() {
    delete proto;
}

Mox_Node* ProtoWithRoot::AddNode(Mox_Node* parent, MoxNodeTypeEnum type, const std::wstring& name) {
    Mox_Node* node = new Mox_Node(&doc, proto);
    node->RegisterID(0);
    node->SetNodeType(type);
    node->SetNodeName(name);
    std::uint32_t placementID = 0;
    parent->AddChildNode(node->GetID(), placementID);
    return node;
}

bool ProtoWithRoot::Registered(std::uint32_t nodeID) const {
    Mox_Node* node = nullptr;
    return proto->GetProtoIDManager()->GetNodeByID(nodeID, node) == MOX_SUCCESS;
}

Mox_Node* ReadRoot(Mox_File* file, Mox_ProtoType* proto, MOX_STATUS& status) {
    MoxSegmentHead head;
    status = file->ReadSegmentHeadData(head);
    if (status != MOX_SUCCESS) return nullptr;
    if (head.kind != MoxSegNode) {
        status = MOX_FAILURE;
        return nullptr;
    }
    Mox_Node* node = new Mox_Node(proto->GetDocumentManager(), proto);
    status = node->RegisterID(head.id);
    if (status != MOX_SUCCESS) {
        delete node;
        return nullptr;
    }
    node->AddRef();
    status = node->ReadFile(file, &head);
    return node;
}

}  // namespace docfx
