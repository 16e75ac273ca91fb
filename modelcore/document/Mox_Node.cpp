#include "Mox_Node.h"

#include <algorithm>
#include <set>

#include "Mox_Body.h"
#include "Mox_Camera.h"
#include "Mox_DocumentManager.h"
#include "Mox_Feat.h"
#include "Mox_File.h"
#include "Mox_Information.h"
#include "Mox_LayerInfosSet.h"
#include "Mox_Mesh_Com.h"
#include "Mox_MetaData.h"
#include "Mox_NameRecord.h"
#include "Mox_NodeConnector.h"
#include "Mox_NodePayload.h"
#include "Mox_PMI.h"
#include "Mox_Platform.h"
#include "Mox_ProtoIDManager.h"
#include "Mox_ProtoType.h"
#include "Mox_Record.h"
#include "Mox_View.h"

namespace {

constexpr std::uint32_t kRecordNode = 64;
constexpr std::uint32_t kNodeRecordVersion = 5;

// Deeper trees than this are taken as a corrupt file: reading, writing and tearing down a
// tree recurse once per level.
constexpr std::uint32_t kMaxNodeDepth = 1000;

// Where the fields of record 64 lie in each version (payload offsets); 0 units: no name.
struct NodeRecordLayout {
    std::uint32_t nameUnits;
    std::uint32_t flags;
    std::uint32_t count;
    std::uint32_t links;
    bool hasSubType;
};

const NodeRecordLayout* LayoutOf(std::uint32_t version) {
    static const NodeRecordLayout layouts[] = {
        {64, 132, 148, 152, false},      // 1
        {256, 516, 532, 536, false},     // 2
        {512, 1028, 1044, 1048, false},  // 3
        {0, 4, 20, 24, false},           // 4
        {0, 8, 24, 28, true},            // 5
    };
    if (version < 1 || version > 5) return nullptr;
    return &layouts[version - 1];
}

bool NamesItsPayload(MoxNodeTypeEnum type) {
    return type == MoxNodeTypeBody || type == MoxNodeTypePMI || type == MoxNodeTypeView;
}

}  // namespace

std::uint64_t Mox_Node::s_treeEpoch = 0;

Mox_Node::Mox_Node(Mox_DocumentManager* document, Mox_ProtoType* protoType)
    : m_document(document), m_protoType(protoType) {}

Mox_Node::~Mox_Node() {
    TreeChanged();
    DestroyPayload();
    for (Mox_Information* info : m_infos) delete info;
    m_infos.clear();
    DestroyFeature();
    for (Mox_NodeConnector* connector : m_connectors) delete connector;
    m_connectors.clear();
    // During a whole-prototype teardown the parents go too; do not reach into them.
    if (m_protoType == nullptr || !m_protoType->IsDeleting()) RemoveFromAllParents();
    DelAllChildNodes();
    if (FindNode(m_id) == this) m_protoType->GetProtoIDManager()->DelNodeByID(m_id);
}

// ---- identity ----

MOX_STATUS Mox_Node::RegisterID(std::uint32_t id) {
    if (m_protoType == nullptr || m_protoType->GetProtoIDManager() == nullptr) return MOX_FAILURE;
    std::uint32_t wanted = id;
    MOX_STATUS status = m_protoType->GetProtoIDManager()->RegNodeID(this, wanted);
    if (status == MOX_SUCCESS) m_id = wanted;
    TreeChanged();
    return status;
}

void Mox_Node::SetNodeName(std::wstring name) {
    m_name = name;
    if (m_payload == nullptr || !NamesItsPayload(m_nodeType) || m_payloadType != m_nodeType) return;
    const MoxNodePayloadHandler* handler = MoxNodePayloads::ForNodeType(m_payloadType);
    if (handler != nullptr && handler->changeName != nullptr) handler->changeName(m_payload, name);
}

Mox_Node* Mox_Node::FindNode(std::uint32_t nodeID) const {
    if (m_protoType == nullptr || m_protoType->GetProtoIDManager() == nullptr) return nullptr;
    Mox_Node* node = nullptr;
    m_protoType->GetProtoIDManager()->GetNodeByID(nodeID, node);
    return node;
}

// ---- payload and feature ----

Mox_Entity* Mox_Node::PayloadOf(MoxNodeTypeEnum type) const {
    return m_nodeType == type && m_payloadType == type ? m_payload : nullptr;
}

MOX_STATUS Mox_Node::SetPayload(MoxNodeTypeEnum type, Mox_Entity* payload) {
    TreeChanged();
    if (m_nodeType != type) {
        // A payload detaching itself (null) lets go even when the node type has changed
        // since, so that the node never deletes it a second time.
        if (payload == nullptr && m_payloadType == type) m_payload = nullptr;
        return MOX_FAILURE;
    }
    m_payload = payload;
    m_payloadType = type;
    if (payload == nullptr) return MOX_SUCCESS;
    const MoxNodePayloadHandler* handler = MoxNodePayloads::ForNodeType(type);
    if (handler == nullptr) return MOX_SUCCESS;
    if (handler->attach != nullptr) handler->attach(payload, this);
    if (NamesItsPayload(type) && handler->getName != nullptr) m_name = handler->getName(payload);
    return MOX_SUCCESS;
}

void Mox_Node::DestroyPayload() {
    Mox_Entity* payload = m_payload;
    if (payload == nullptr) return;
    m_payload = nullptr;
    TreeChanged();
    const MoxNodePayloadHandler* handler = MoxNodePayloads::ForNodeType(m_payloadType);
    if (handler == nullptr) return;
    // Detach first: a payload's destructor deletes the node it still knows.
    if (handler->attach != nullptr) handler->attach(payload, nullptr);
    if (handler->destroy != nullptr) handler->destroy(payload);
}

void Mox_Node::DestroyFeature() {
    Mox_Entity* feat = m_feat;
    if (feat == nullptr) return;
    m_feat = nullptr;
    const MoxNodePayloadHandler* handler = MoxNodePayloads::ForFeature();
    if (handler != nullptr && handler->destroy != nullptr) handler->destroy(feat);
}

Mox_Body* Mox_Node::GetBody() const {
    return static_cast<Mox_Body*>(PayloadOf(MoxNodeTypeBody));
}
MOX_STATUS Mox_Node::SetBody(Mox_Body* body) {
    return SetPayload(MoxNodeTypeBody, body);
}
Mox_Mesh_Com* Mox_Node::GetMesh() const {
    return static_cast<Mox_Mesh_Com*>(PayloadOf(MoxNodeTypeMesh));
}
MOX_STATUS Mox_Node::SetMesh(Mox_Mesh_Com* mesh) {
    return SetPayload(MoxNodeTypeMesh, mesh);
}
Mox_PMI* Mox_Node::GetPMI() const {
    return static_cast<Mox_PMI*>(PayloadOf(MoxNodeTypePMI));
}
MOX_STATUS Mox_Node::SetPMI(Mox_PMI* pmi) {
    return SetPayload(MoxNodeTypePMI, pmi);
}
Mox_View* Mox_Node::GetView() const {
    return static_cast<Mox_View*>(PayloadOf(MoxNodeTypeView));
}
MOX_STATUS Mox_Node::SetView(Mox_View* view) {
    return SetPayload(MoxNodeTypeView, view);
}
Mox_Camera* Mox_Node::GetCamera() const {
    return static_cast<Mox_Camera*>(PayloadOf(MoxNodeTypeCamera));
}
MOX_STATUS Mox_Node::SetCamera(Mox_Camera* camera) {
    return SetPayload(MoxNodeTypeCamera, camera);
}
Mox_MetaData* Mox_Node::GetMetaData() const {
    return static_cast<Mox_MetaData*>(PayloadOf(MoxNodeTypeMetaData));
}
MOX_STATUS Mox_Node::SetMetaData(Mox_MetaData* metaData) {
    return SetPayload(MoxNodeTypeMetaData, metaData);
}
Mox_LayerInfosSet* Mox_Node::GetLayerInfosSet() const {
    return static_cast<Mox_LayerInfosSet*>(PayloadOf(MoxNodeTypeLayerInfosSet));
}
MOX_STATUS Mox_Node::SetLayerInfosSet(Mox_LayerInfosSet* layerInfosSet) {
    return SetPayload(MoxNodeTypeLayerInfosSet, layerInfosSet);
}

Mox_Feat* Mox_Node::GetFeat() const {
    return static_cast<Mox_Feat*>(m_feat);
}

MOX_STATUS Mox_Node::SetFeat(Mox_Feat* feat) {
    if (feat != nullptr) m_feat = feat;
    return MOX_SUCCESS;
}

// ---- children and parents ----

MOX_STATUS Mox_Node::AddChildNode(std::uint32_t nodeID, std::uint32_t& placementID) {
    TreeChanged();
    ++m_lastPlacementID;
    placementID = m_lastPlacementID;
    m_children.push_back(ChildLink{placementID, nodeID});
    Mox_Node* child = FindNode(nodeID);
    if (child == nullptr) return MOX_FAILURE;
    child->AddParentNode(this);
    child->AddRef();
    return MOX_SUCCESS;
}

Mox_Node* Mox_Node::GetChildNode(std::uint64_t index, std::uint32_t& placementID) const {
    if (index >= m_children.size()) return nullptr;
    placementID = m_children[index].placementID;
    return FindNode(m_children[index].nodeID);
}

MOX_STATUS Mox_Node::RemoveChild(std::uint32_t placementID) {
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [&](const ChildLink& link) { return link.placementID == placementID; });
    if (it == m_children.end()) return MOX_FAILURE;
    m_children.erase(it);
    TreeChanged();
    return MOX_SUCCESS;
}

void Mox_Node::RemoveParentEntry(Mox_Node* parent) {
    auto it = std::find(m_parents.begin(), m_parents.end(), parent);
    if (it != m_parents.end()) m_parents.erase(it);
}

// Takes the link at a position out and releases its child. The child forgets this parent
// for that link, so that a child that lives on never reaches back into a destroyed parent.
void Mox_Node::UnlinkAt(std::size_t index) {
    TreeChanged();
    Mox_Node* child = FindNode(m_children[index].nodeID);
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(index));
    if (child == nullptr) return;
    child->RemoveParentEntry(this);
    child->Release();
}

MOX_STATUS Mox_Node::DelChildNodeByPlc(std::uint32_t placementID) {
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].placementID != placementID) continue;
        if (FindNode(m_children[i].nodeID) != nullptr) UnlinkAt(i);
        return MOX_SUCCESS;
    }
    return MOX_FAILURE;
}

MOX_STATUS Mox_Node::DeleteChildNodeByID(std::uint32_t nodeID) {
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].nodeID != nodeID) continue;
        if (FindNode(nodeID) != nullptr) UnlinkAt(i);
        return MOX_SUCCESS;
    }
    return MOX_FAILURE;
}

MOX_STATUS Mox_Node::DelAllChildNodes() {
    while (!m_children.empty()) UnlinkAt(m_children.size() - 1);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Node::AddParentNode(Mox_Node* parent) {
    m_parents.push_back(parent);
    return MOX_SUCCESS;
}

Mox_Node* Mox_Node::GetParentNodeByIndex(std::uint64_t index) const {
    return index < m_parents.size() ? m_parents[index] : nullptr;
}

MOX_STATUS Mox_Node::RemoveFromAllParents() {
    TreeChanged();
    for (Mox_Node* parent : m_parents) {
        if (parent == nullptr) continue;
        auto& links = parent->m_children;
        links.erase(std::remove_if(links.begin(), links.end(),
                                   [&](const ChildLink& link) {
                                       return link.nodeID == m_id && parent->FindNode(link.nodeID) == this;
                                   }),
                    links.end());
    }
    m_parents.clear();
    return MOX_SUCCESS;
}

// ---- reference count ----

MOX_STATUS Mox_Node::AddRef() {
    ++m_refCount;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Node::Release() {
    --m_refCount;
    if (m_refCount > 0) return MOX_ALREADY_PRESENT;
    delete this;
    return MOX_SUCCESS;
}

// ---- information entries and connectors ----

MOX_STATUS Mox_Node::AddInfo(Mox_Information* info) {
    if (info != nullptr) m_infos.push_back(info);
    return MOX_SUCCESS;
}

Mox_Information* Mox_Node::GetInfoByIndex(std::uint64_t index) const {
    return index < m_infos.size() ? m_infos[index] : nullptr;
}

MOX_STATUS Mox_Node::AddNodeConnector(Mox_NodeConnector* connector) {
    if (connector != nullptr) m_connectors.push_back(connector);
    return MOX_SUCCESS;
}

Mox_NodeConnector* Mox_Node::GetNodeConnectorByIndex(std::uint64_t index) const {
    return index < m_connectors.size() ? m_connectors[index] : nullptr;
}

MOX_STATUS Mox_Node::DelNodeConnector(std::wstring linkProto) {
    auto it = std::find_if(m_connectors.begin(), m_connectors.end(),
                           [&](const Mox_NodeConnector* c) { return c->GetLinkProto() == linkProto; });
    if (it == m_connectors.end()) return MOX_FAILURE;
    m_connectors.erase(it);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Node::DelNodeConnector(std::uint32_t nodeID, std::uint32_t entityType) {
    auto it = std::find_if(m_connectors.begin(), m_connectors.end(), [&](const Mox_NodeConnector* c) {
        MoxEntityTypeEnum owner, target;
        c->GetEntityType(owner, target);
        return c->GetLinkNode() == nodeID && static_cast<std::uint32_t>(target) == entityType;
    });
    if (it == m_connectors.end()) return MOX_FAILURE;
    m_connectors.erase(it);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Node::RemoveNodeConnector(const Mox_NodeConnector* connector) {
    auto it = std::find(m_connectors.begin(), m_connectors.end(), connector);
    if (connector == nullptr || it == m_connectors.end()) return MOX_FAILURE;
    m_connectors.erase(it);
    return MOX_SUCCESS;
}

// ---- writing ----

MOX_STATUS Mox_Node::WriteNodeSegment(Mox_File* file, const std::vector<ChildLink>& links) {
    MoxSegmentHead head;
    head.id = m_id;
    head.kind = MoxSegNode;
    if (file->WriteSegmentHeadData(head) != MOX_SUCCESS) return MOX_FAILURE;

    const std::uint64_t length = 28 + 8 * std::uint64_t(links.size());
    if (length > 0xFFFFFFFFull - kMoxRecordHeadSize) return MOX_FAILURE;
    MoxRecordPtr record = MoxMakeRecord(kRecordNode, static_cast<std::uint32_t>(length), kNodeRecordVersion);
    if (!record) return MOX_FAILURE;
    MoxPayloadWriter out(record.get());
    out.U32(static_cast<std::uint32_t>(m_nodeType));
    out.U32(static_cast<std::uint32_t>(m_subType));
    out.U32(m_display ? 1u : 0u);
    out.Zeros(12);
    out.U32(static_cast<std::uint32_t>(links.size()));
    for (const ChildLink& link : links) {
        out.U32(link.placementID);
        out.U32(link.nodeID);
    }
    if (!out.Ok() || file->WriteSegmentRecordData(head, record.get()) != MOX_SUCCESS) return MOX_FAILURE;

    if (MoxNameRecord::Write(head, file, m_name) != MOX_SUCCESS) return MOX_FAILURE;

    return file->WriteSegmentFinishData(head) == MOX_SUCCESS ? MOX_SUCCESS : MOX_FAILURE;
}

MOX_STATUS Mox_Node::WriteFile(Mox_File* file) {
    if (file == nullptr) return MOX_FAILURE;
    std::set<const Mox_Node*> claimed{this};
    return WriteTree(file, claimed);
}

MOX_STATUS Mox_Node::WriteTree(Mox_File* file, std::set<const Mox_Node*>& claimed) {
    // Only links to registered nodes are stored. The reader registers a node at the first
    // record that links it and expects its subtree there; a node linked again (shared, or
    // looping back) is stored as a link only, which the reader passes over.
    std::vector<ChildLink> links;
    std::vector<Mox_Node*> subtrees;
    for (const ChildLink& link : m_children) {
        Mox_Node* child = FindNode(link.nodeID);
        if (child == nullptr) continue;
        links.push_back(link);
        if (claimed.insert(child).second) subtrees.push_back(child);
    }
    if (WriteNodeSegment(file, links) != MOX_SUCCESS) return MOX_FAILURE;

    for (Mox_Information* info : m_infos)
        if (info != nullptr && info->WriteFile(file) != MOX_SUCCESS) return MOX_FAILURE;

    if (m_payload != nullptr && m_payloadType == m_nodeType) {
        const MoxNodePayloadHandler* handler = MoxNodePayloads::ForNodeType(m_payloadType);
        if (handler != nullptr && handler->segmentKind != 0 && handler->write != nullptr &&
            handler->write(m_payload, file) != MOX_SUCCESS)
            return MOX_FAILURE;
    }
    // A failing feature, connector or child leaves the file short: report it.
    if (m_feat != nullptr) {
        const MoxNodePayloadHandler* handler = MoxNodePayloads::ForFeature();
        if (handler != nullptr && handler->write != nullptr && handler->write(m_feat, file) < 0)
            return MOX_FAILURE;
    }
    for (Mox_NodeConnector* connector : m_connectors)
        if (connector->WriteFile(file) != MOX_SUCCESS) return MOX_FAILURE;

    MoxSegmentHead end;
    end.id = m_id;
    end.kind = MoxSegEndNode;
    if (file->WriteSegmentHeadData(end) != MOX_SUCCESS) return MOX_FAILURE;

    for (Mox_Node* child : subtrees)
        if (child->WriteTree(file, claimed) != MOX_SUCCESS) return MOX_FAILURE;
    return MOX_SUCCESS;
}

// ---- reading ----

MOX_STATUS Mox_Node::ReadNodeRecord(const MoxControl* record) {
    TreeChanged();
    const NodeRecordLayout* layout = LayoutOf(record->version);
    if (layout == nullptr) return MOX_SUCCESS;  // other versions are ignored
    MoxPayloadReader in(record);
    std::uint32_t type = 0, subType = 0, flags = 0, count = 0;
    std::wstring name;
    if (!in.U32At(0, type) || !in.U32At(layout->flags, flags) || !in.U32At(layout->count, count))
        return MOX_ERR_RECORD_READ;
    if (layout->hasSubType && !in.U32At(4, subType)) return MOX_ERR_RECORD_READ;
    if (layout->nameUnits != 0 && !in.Utf16FieldAt(4, layout->nameUnits, name)) return MOX_ERR_RECORD_READ;
    // The link count comes from the file: all its links must lie inside the record.
    if (!in.Seek(layout->links) || !in.CountFits(count, 8)) return MOX_ERR_RECORD_READ;

    m_nodeType = static_cast<MoxNodeTypeEnum>(type);
    if (layout->hasSubType) m_subType = static_cast<MoxNodeSubTypeEnum>(subType);
    if (layout->nameUnits != 0) m_name = name;
    if ((flags & 1u) == 0) m_display = false;

    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t placementID = 0, nodeID = 0;
        in.U32(placementID);
        in.U32(nodeID);
        Mox_Node* child = new Mox_Node(m_document, m_protoType);
        // A stored ID of 0 or 0xFFFFFFFF gets a fresh one; the link follows it so that the
        // subtree stored for the link still finds its node.
        if (child->RegisterID(nodeID) != MOX_SUCCESS) {
            delete child;
            continue;
        }
        m_children.push_back(ChildLink{placementID, child->GetID()});
        child->m_parents.push_back(this);
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Node::ReadSubSegment(Mox_File* file, MoxSegmentHead& head) {
    if (head.kind == MoxSegNodeConnector) {
        Mox_NodeConnector* connector = new Mox_NodeConnector(m_protoType);
        MOX_STATUS status = connector->ReadFile(file, &head);
        if (status != MOX_SUCCESS) {
            delete connector;
            return status;
        }
        return AddNodeConnector(connector);
    }
    if (head.kind == MoxSegInformation) {
        Mox_Information* info = new Mox_Information(m_protoType);
        MOX_STATUS status = info->ReadFile(file, &head);
        if (status != MOX_SUCCESS) {
            delete info;
            return status;
        }
        return AddInfo(info);
    }

    const MoxNodePayloadHandler* handler = MoxNodePayloads::ForSegmentKind(head.kind);
    if (handler == nullptr || handler->read == nullptr) return file->SkipSegmentData(head);

    MOX_STATUS status = MOX_SUCCESS;
    Mox_Entity* object = handler->read(m_protoType, file, &head, status);
    if (object == nullptr) return status != MOX_SUCCESS ? status : MOX_FAILURE;

    if (handler->nodeType == MoxNodeTypeNone) {  // the feature
        DestroyFeature();
        m_feat = object;
        return MOX_SUCCESS;
    }
    // Only a payload of the node's own kind is kept: another kind would later be taken for
    // the class the node type names. A second payload replaces (and deletes) the first.
    if (handler->nodeType != m_nodeType) {
        if (handler->attach != nullptr) handler->attach(object, nullptr);
        if (handler->destroy != nullptr) handler->destroy(object);
        return MOX_SUCCESS;
    }
    DestroyPayload();
    return SetPayload(handler->nodeType, object);
}

MOX_STATUS Mox_Node::ReadOwnSegments(Mox_File* file, MoxSegmentHead* head) {
    MoxRecordList records;
    MOX_STATUS status = records.Read(file, *head);
    if (status != MOX_SUCCESS) return status;
    for (std::size_t i = 0; i < records.Count() && status == MOX_SUCCESS; ++i) {
        const MoxControl* record = records[i];
        if (record == nullptr) continue;
        if (record->type == kRecordNode) {
            status = ReadNodeRecord(record);
        } else if (record->type == MoxNameRecord::kType && record->version == 1) {
            if (!MoxNameRecord::Read(record, m_name)) {
                status = MOX_ERR_RECORD_READ;
                break;
            }
        }
    }
    MOX_STATUS released = records.Release();
    if (status != MOX_SUCCESS) return status;
    if (released != MOX_SUCCESS) return released;

    for (;;) {
        MoxSegmentHead sub;
        status = file->ReadSegmentHeadData(sub);
        if (status != MOX_SUCCESS) return status;
        if (sub.kind == MoxSegEndNode) return MOX_SUCCESS;
        status = ReadSubSegment(file, sub);
        if (status != MOX_SUCCESS) return status;
    }
}

MOX_STATUS Mox_Node::ReadTree(Mox_File* file, MoxSegmentHead* head, std::uint32_t depth) {
    if (depth > kMaxNodeDepth) return MOX_FAILURE;
    MOX_STATUS status = ReadOwnSegments(file, head);
    if (status != MOX_SUCCESS) return status;

    const bool readPMIView = m_document == nullptr || m_document->GetPMIViewReadFlag();
    std::size_t i = 0;
    while (i < m_children.size()) {
        MoxSegmentHead childHead;
        status = file->ReadSegmentHeadData(childHead);
        if (status != MOX_SUCCESS) return status;
        Mox_Node* child = FindNode(m_children[i].nodeID);
        if (child == nullptr) return MOX_FAILURE;
        status = child->ReadTree(file, &childHead, depth + 1);
        if (status != MOX_SUCCESS) return status;
        child->AddRef();
        const MoxNodeTypeEnum type = child->GetNodeType();
        if (!readPMIView && (type == MoxNodeTypePMI || type == MoxNodeTypeView)) {
            UnlinkAt(i);  // its only reference: the child goes, the next link moves up
            continue;
        }
        ++i;
    }
    for (const ChildLink& link : m_children)
        m_lastPlacementID = std::max(m_lastPlacementID, link.placementID);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Node::ReadFile(Mox_File* file, MoxSegmentHead* head) {
    if (file == nullptr || head == nullptr) return MOX_FAILURE;
    return ReadTree(file, head, 0);
}
