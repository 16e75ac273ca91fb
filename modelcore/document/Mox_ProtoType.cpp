#include "Mox_ProtoType.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "Mox_Body.h"
#include "Mox_ComponentFeature.h"
#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_GlobalIDManager.h"
#include "Mox_InsAttribute.h"
#include "Mox_Instance.h"
#include "Mox_MetaData.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
#include "Mox_Platform.h"
#include "Mox_ProtoIDManager.h"
#include "Mox_Render.h"
#include "Mox_UserData.h"
#include "Mox_Utility.h"
#include "Mox_View.h"

namespace {

std::u16string Key(const std::wstring& text) {
    return Mox_Platform::WStringToUtf16(text);
}

MOX_MTX32 Identity() {
    MOX_MTX32 m{};
    for (int i = 0; i < 16; ++i) m.m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    return m;
}

bool PathExists(const std::wstring& path) {
    if (path.empty()) return false;
    std::error_code error;
    return std::filesystem::exists(Mox_Platform::WStringToPath(path), error);
}

// Instances whose deletion waits for the outermost DelAllChildren of this thread. Deleting an
// instance may release and delete the prototype it places, whose own children would then be
// deleted inside it, and so on down the assembly: deferred, a chain of any depth goes in one
// loop instead of one nest of destructor calls per level.
struct DeferredChildren {
    bool draining = false;
    std::vector<Mox_Instance*> pending;
};
thread_local DeferredChildren g_deferredChildren;

}  // namespace

Mox_ProtoType::Mox_ProtoType(const std::wstring& linkString, Mox_DocumentManager* document)
    : m_linkString(linkString), m_document(document), m_idManager(new Mox_ProtoIDManager()) {}

Mox_ProtoType::~Mox_ProtoType() {
    m_deleting = true;
    for (Mox_MetaData* entry : m_metaData) delete entry;
    m_metaData.clear();
    for (auto& entry : m_insAttributes) delete entry.second;
    m_insAttributes.clear();
    if (Mox_Node* root = m_topNode) {
        m_topNode = nullptr;
        root->Release();
    }
    DeleteUserDatas();
    for (Mox_Render* render : m_renders) delete render;
    m_renders.clear();
    DelAllChildren();
    // Component features withdraw their IDs from the ID manager, so they go before it.
    for (Mox_ComponentFeature* feature : m_componentFeatures) delete feature;
    m_componentFeatures.clear();
    delete m_idManager;
    m_idManager = nullptr;

    if (Mox_GlobalIDManager* ids = m_document != nullptr ? m_document->GetGlobalIDManger() : nullptr) {
        // Withdraw only what is this prototype's: another prototype of the same link text
        // may hold the registration.
        Mox_ProtoType* registered = nullptr;
        const bool ownsID = ids->GetProtoTypeByID(m_id, registered) == MOX_SUCCESS && registered == this;
        std::uint32_t linkID = 0;
        Mox_ProtoType* linkOwner = nullptr;
        const bool linkKnown = ids->GetProtoIDByLinkString(m_linkString, linkID) == MOX_SUCCESS;
        if (linkKnown) ids->GetProtoTypeByID(linkID, linkOwner);
        if (ownsID) ids->DelProtoTypeID(m_id);
        if (linkKnown && (linkOwner == nullptr || linkOwner == this)) ids->DelProtoLinkString(m_linkString);
    }
    SetFile(nullptr);  // the last prototype of a block let go of frees it
    m_deleting = false;
}

// ---- lifetime and identity ----

MOX_STATUS Mox_ProtoType::AddRef() {
    ++m_refCount;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::SetRef(std::int32_t count) {
    m_refCount = count;
    return MOX_SUCCESS;
}

std::uint32_t Mox_ProtoType::GetRefCount() const {
    return static_cast<std::uint32_t>(m_refCount);
}

MOX_STATUS Mox_ProtoType::Release() {
    // A prototype being destroyed may be reached again through an assembly that places it
    // inside itself; it is going already.
    if (m_deleting) return MOX_SUCCESS;
    --m_refCount;
    if (m_refCount > 0) return MOX_SUCCESS;

    Mox_File* file = m_file;
    if (file == nullptr) {
        delete this;
        return MOX_SUCCESS;
    }
    bool isTop = false;
    for (std::uint32_t i = 0; i < file->GetTopProtoTypeNum(); ++i)
        if (file->GetTopProtoTypeByIndex(i) == this) isTop = true;
    if (!isTop) {
        delete this;
        return MOX_SUCCESS;
    }
    // With its last top prototype the document lets the block go; prototypes of it that are
    // placed elsewhere still hold it, and the last of them frees it.
    if (file->GetTopProtoTypeNum() == 1) {
        if (m_document != nullptr) {
            m_document->DelKAFFileFromLoadList(file->GetKAFSaveTmpPath());
            m_document->RemoveFile(file);
        }
        Mox_File::AddMember(file);  // kept while this prototype goes
        const MOX_STATUS status = file->DelTopProtoTypeFromFile(this);
        Mox_File::LetGo(file);
        Mox_File::DropMember(file);
        return status;
    }
    // The block deletes this prototype; nothing of it may be touched after this call.
    return file->DelTopProtoTypeFromFile(this);
}

MOX_STATUS Mox_ProtoType::RegisterID(std::uint32_t id) {
    Mox_GlobalIDManager* ids = m_document != nullptr ? m_document->GetGlobalIDManger() : nullptr;
    if (ids == nullptr) return MOX_FAILURE;
    std::uint32_t wanted = id;
    if (ids->RegProtoTypeID(this, wanted) != MOX_SUCCESS) return MOX_FAILURE;
    m_id = wanted;
    return MOX_SUCCESS;
}

// ---- accessors ----

MOX_STATUS Mox_ProtoType::SetID(std::uint32_t id) {
    m_id = id;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::SetProtoName(const std::wstring& name) {
    m_name = Mox_Utility::ReplaceImproperCode(name);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::SetLinkString(const std::wstring& link) {
    m_linkString = link;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::SetType(MoxProtoTypeEnum type) {
    m_type = type;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::SetFile(Mox_File* file) {
    if (file == m_file) return MOX_SUCCESS;
    Mox_File* old = m_file;
    m_file = file;
    Mox_File::AddMember(file);
    Mox_File::DropMember(old);  // may free a block let go of
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::SetCADFilePath(const std::wstring& path) {
    m_cadFilePath = path;
    m_changed = true;
    if (m_file == nullptr) return MOX_FAILURE;
    m_cadFileName = Mox_File::ComputeCADFileName(path);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::SetCADFileTop(bool top) {
    m_cadFileTop = top;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::SetCatalog(bool catalog) {
    m_catalog = catalog;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::SetPipeFlag(bool pipe) {
    m_pipe = pipe;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::SetUseNumber(bool useNumber) {
    m_useNumber = useNumber;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::SetNodeMode(bool nodeMode) {
    m_nodeMode = nodeMode;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::SetDisplayState(bool display) {
    m_display = display;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::SetColor(const MOX_RGBA32& color) {
    m_color = color;
    m_hasColor = true;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::SetConceptionUnitScale(double scale) {
    m_unitScale = scale;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::SetLODCount(std::uint32_t count) {
    m_lodCount = count;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::SetDataStatus(bool changed) {
    m_changed = changed;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::SetTopNode(Mox_Node* node) {
    if (node == nullptr) return MOX_FAILURE;
    m_topNode = node;
    return MOX_SUCCESS;
}

// ---- child instances ----

MOX_STATUS Mox_ProtoType::AddChild(std::uint32_t placementID, Mox_Instance* instance) {
    if (instance == nullptr) return MOX_FAILURE;
    Mox_ProtoType* proto = instance->GetProtoType();
    if (proto == nullptr) return MOX_FAILURE;
    if (proto->GetID() == m_id) return MOX_ERR_SELF_CONTAIN;
    if (m_placementIndex.count(placementID) != 0) return MOX_FAILURE;
    m_placementIndex[placementID] = static_cast<std::uint32_t>(m_children.size());
    m_children.push_back(instance);
    m_changed = true;
    m_maxPlacementID = std::max(m_maxPlacementID, placementID);
    m_childPlacementMax = std::max(m_childPlacementMax, instance->GetPlcID());
    return MOX_SUCCESS;
}

std::uint32_t Mox_ProtoType::InsertChild(Mox_Instance* instance) {
    if (instance == nullptr) return 0;
    // The children's highest placement ID is looked up again only when some instance's ID has
    // changed since (or a child went), so that filling an assembly stays linear.
    if (m_childPlacementSeen != Mox_Instance::PlacementIDChanges()) {
        m_childPlacementMax = 0;
        for (const Mox_Instance* child : m_children)
            m_childPlacementMax = std::max(m_childPlacementMax, child->GetPlcID());
    }
    m_maxPlacementID = std::max(m_maxPlacementID, m_childPlacementMax);
    const std::uint32_t placementID = ++m_maxPlacementID;
    instance->SetPlacement(placementID, Identity());
    AddChild(placementID, instance);
    m_childPlacementSeen = Mox_Instance::PlacementIDChanges();
    return placementID;
}

MOX_STATUS Mox_ProtoType::RemoveChild(Mox_Instance* instance) {
    auto it = std::find(m_children.begin(), m_children.end(), instance);
    if (it == m_children.end()) return MOX_SUCCESS;
    const std::uint32_t position = static_cast<std::uint32_t>(it - m_children.begin());
    m_children.erase(it);
    m_childPlacementSeen = kChildPlacementUnknown;
    for (auto entry = m_placementIndex.begin(); entry != m_placementIndex.end();) {
        if (entry->second == position) {
            entry = m_placementIndex.erase(entry);
            continue;
        }
        if (entry->second > position) --entry->second;
        ++entry;
    }
    return MOX_SUCCESS;
}

Mox_Instance* Mox_ProtoType::GetChildIns(std::uint64_t index) const {
    return index < m_children.size() ? m_children[index] : nullptr;
}

Mox_Instance* Mox_ProtoType::GetChildByPlcID(std::uint32_t placementID) const {
    auto it = m_placementIndex.find(placementID);
    if (it == m_placementIndex.end() || it->second >= m_children.size()) return nullptr;
    return m_children[it->second];
}

MOX_STATUS Mox_ProtoType::DelAllChildren() {
    if (m_children.empty()) return MOX_SUCCESS;
    // Deleting an instance may release and delete other prototypes: work on a detached list.
    std::vector<Mox_Instance*> children;
    children.swap(m_children);
    m_placementIndex.clear();
    m_childPlacementSeen = kChildPlacementUnknown;
    m_changed = true;
    DeferredChildren& deferred = g_deferredChildren;
    // A stack in reverse order: each prototype's children go first to last, and the children
    // of each before its next sibling, as the nested deletes took them.
    deferred.pending.insert(deferred.pending.end(), children.rbegin(), children.rend());
    if (deferred.draining) return MOX_SUCCESS;
    deferred.draining = true;
    while (!deferred.pending.empty()) {
        Mox_Instance* child = deferred.pending.back();
        deferred.pending.pop_back();
        delete child;
    }
    deferred.draining = false;
    return MOX_SUCCESS;
}

// ---- node tree ----

MOX_STATUS Mox_ProtoType::HangEntity(MoxNodeTypeEnum nodeType, void* entity, std::uint32_t nodeID) {
    m_nodeMode = true;
    switch (nodeType) {
        case MoxNodeTypeGroup:
        case MoxNodeTypeBody:
        case MoxNodeTypeMesh:
        case MoxNodeTypePMI:
        case MoxNodeTypeView:
        case MoxNodeTypeMetaData:
            break;
        default:
            return MOX_FAILURE;
    }
    // Without a root the entity is not taken: no node is made for it.
    if (m_topNode == nullptr) return MOX_ERR_NO_TOP_NODE;

    Mox_Node* node = new Mox_Node(m_document, this);
    MOX_STATUS status = node->RegisterID(nodeID);
    if (status != MOX_SUCCESS) {
        delete node;
        return status;
    }
    node->SetNodeType(nodeType);
    switch (nodeType) {
        case MoxNodeTypeBody:
            node->SetBody(static_cast<Mox_Body*>(entity));
            break;
        case MoxNodeTypeMesh:
            node->SetMesh(static_cast<Mox_Mesh_Com*>(entity));
            break;
        case MoxNodeTypePMI:
            node->SetPMI(static_cast<Mox_PMI*>(entity));
            break;
        case MoxNodeTypeView:
            node->SetView(static_cast<Mox_View*>(entity));
            break;
        case MoxNodeTypeMetaData:
            node->SetMetaData(static_cast<Mox_MetaData*>(entity));
            break;
        default:
            break;
    }
    std::uint32_t placementID = 0;
    m_topNode->AddChildNode(node->GetID(), placementID);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::AddEntityToTopNode(MoxNodeTypeEnum nodeType, void* entity) {
    return HangEntity(nodeType, entity, 0);
}

MOX_STATUS Mox_ProtoType::ConvertEntityToNode(MoxNodeTypeEnum nodeType, void* entity,
                                              std::uint32_t entityID) {
    // PMI of old files keep their IDs as node IDs, so that references to them stay valid.
    const bool keepID = nodeType == MoxNodeTypePMI && m_file != nullptr && m_file->IsOldVersion();
    return HangEntity(nodeType, entity, keepID ? entityID : 0);
}

MOX_STATUS Mox_ProtoType::AddBody(Mox_Body* body) {
    MOX_STATUS status = AddEntityToTopNode(MoxNodeTypeBody, body);
    if (status == MOX_SUCCESS) m_changed = true;
    return status;
}

MOX_STATUS Mox_ProtoType::AddPMI(Mox_PMI* pmi) {
    MOX_STATUS status = AddEntityToTopNode(MoxNodeTypePMI, pmi);
    if (status == MOX_SUCCESS) m_changed = true;
    return status;
}

MOX_STATUS Mox_ProtoType::AddView(Mox_View* view) {
    return AddEntityToTopNode(MoxNodeTypeView, view);
}

MOX_STATUS Mox_ProtoType::ConvertBody(Mox_Body* body) {
    MOX_STATUS status = ConvertEntityToNode(MoxNodeTypeBody, body, 0);
    if (status == MOX_SUCCESS) m_changed = true;
    return status;
}

MOX_STATUS Mox_ProtoType::ConvertPMI(Mox_PMI* pmi) {
    MOX_STATUS status = ConvertEntityToNode(MoxNodeTypePMI, pmi, pmi != nullptr ? pmi->GetID() : 0);
    if (status == MOX_SUCCESS) m_changed = true;
    return status;
}

MOX_STATUS Mox_ProtoType::ConvertView(Mox_View* view) {
    return ConvertEntityToNode(MoxNodeTypeView, view, 0);
}

MOX_STATUS Mox_ProtoType::PreOrderNode(Mox_Node* node, MoxNodeTypeEnum nodeType,
                                       std::vector<Mox_Node*>& list) {
    if (node == nullptr) return MOX_ERR_NO_TOP_NODE;
    if (node->GetNodeType() == nodeType) list.push_back(node);
    for (std::uint64_t i = 0; i < node->GetChildNodeNum(); ++i) {
        std::uint32_t placementID = 0;
        Mox_Node* child = node->GetChildNode(i, placementID);
        if (child == nullptr) return MOX_FAILURE;
        MOX_STATUS status = PreOrderNode(child, nodeType, list);
        if (status != MOX_SUCCESS) return status;
    }
    return MOX_SUCCESS;
}

const Mox_ProtoType::NodeWalk& Mox_ProtoType::WalkOf(MoxNodeTypeEnum nodeType) {
    NodeWalk& walk = nodeType == MoxNodeTypeBody ? m_bodyWalk : m_viewWalk;
    if (walk.epoch != Mox_Node::s_treeEpoch || walk.root != m_topNode) {
        walk.nodes.clear();
        walk.status = PreOrderNode(m_topNode, nodeType, walk.nodes);
        walk.root = m_topNode;
        walk.epoch = Mox_Node::s_treeEpoch;
    }
    return walk;
}

std::uint64_t Mox_ProtoType::GetBodyNum() {
    return WalkOf(MoxNodeTypeBody).nodes.size();
}

Mox_Body* Mox_ProtoType::GetBody(std::uint64_t index) {
    const std::vector<Mox_Node*>& nodes = WalkOf(MoxNodeTypeBody).nodes;
    return index < nodes.size() ? nodes[index]->GetBody() : nullptr;
}

std::uint64_t Mox_ProtoType::GetViewNum() {
    return WalkOf(MoxNodeTypeView).nodes.size();
}

Mox_View* Mox_ProtoType::GetView(std::uint64_t index) {
    const std::vector<Mox_Node*>& nodes = WalkOf(MoxNodeTypeView).nodes;
    return index < nodes.size() ? nodes[index]->GetView() : nullptr;
}

std::vector<Mox_PMI*> Mox_ProtoType::GetPMI() {
    std::vector<Mox_Node*> nodes;
    PreOrderNode(m_topNode, MoxNodeTypePMI, nodes);
    std::vector<Mox_PMI*> pmis;
    for (Mox_Node* node : nodes)
        if (Mox_PMI* pmi = node->GetPMI()) pmis.push_back(pmi);
    return pmis;
}

Mox_View* Mox_ProtoType::GetDefaultView() {
    const NodeWalk& walk = WalkOf(MoxNodeTypeView);
    if (walk.status != MOX_SUCCESS) return nullptr;
    for (Mox_Node* node : walk.nodes) {
        Mox_View* view = node->GetView();
        if (view != nullptr && view->GetUsageType() == MoxViewDefault) return view;
    }
    return nullptr;
}

MOX_STATUS Mox_ProtoType::GetBodyByID(std::uint32_t id, Mox_Body*& body) {
    body = nullptr;
    m_idManager->GetBodyByID(id, body);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::GetAllSubLines(std::vector<Mox_CurveEntity*>& curves) {
    curves.clear();
    for (Mox_Node* node : WalkOf(MoxNodeTypeBody).nodes) {
        Mox_Body* body = node->GetBody();
        if (body == nullptr) return MOX_FAILURE;
        const std::vector<Mox_CurveEntity*>& lines = body->GetAllSubLines();
        curves.insert(curves.end(), lines.begin(), lines.end());
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::GetAllLineSets(std::vector<Mox_LineSet*>& lineSets) {
    lineSets.clear();
    for (Mox_Node* node : WalkOf(MoxNodeTypeBody).nodes) {
        Mox_Body* body = node->GetBody();
        if (body == nullptr) return MOX_FAILURE;
        const std::vector<Mox_LineSet*>& sets = body->GetAllLineSets();
        lineSets.insert(lineSets.end(), sets.begin(), sets.end());
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::DeleteView(std::uint32_t viewID) {
    // Deleting changes the tree: walk a copy.
    const std::vector<Mox_Node*> nodes = WalkOf(MoxNodeTypeView).nodes;
    for (Mox_Node* node : nodes) {
        Mox_View* view = node->GetView();
        if (view != nullptr && view->GetID() == viewID) {
            delete view;  // takes its node with it
            break;
        }
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::RemoveAllView() {
    if (m_topNode == nullptr) return MOX_ERR_NO_TOP_NODE;
    std::vector<Mox_Node*> views;
    for (std::uint64_t i = 0; i < m_topNode->GetChildNodeNum(); ++i) {
        std::uint32_t placementID = 0;
        Mox_Node* child = m_topNode->GetChildNode(i, placementID);
        if (child == nullptr) return MOX_FAILURE;
        if (child->GetNodeType() == MoxNodeTypeView) views.push_back(child);
    }
    for (Mox_Node* node : views) delete node;  // unlinks itself from the root
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::DelPMIByID(std::uint32_t pmiID) {
    Mox_PMI* pmi = nullptr;
    if (m_idManager->GetPMIByID(pmiID, pmi) != MOX_SUCCESS || pmi == nullptr) return MOX_FAILURE;
    if (Mox_Node* node = pmi->GetNode()) delete node;  // deletes the PMI too
    return MOX_SUCCESS;
}

// ---- metadata ----

MOX_STATUS Mox_ProtoType::AddMetaData(Mox_MetaData* metaData) {
    if (metaData != nullptr) m_metaData.push_back(metaData);
    return MOX_SUCCESS;
}

Mox_MetaData* Mox_ProtoType::GetMetaDataByTitle(const std::wstring& title) const {
    for (Mox_MetaData* entry : m_metaData)
        if (entry->GetTitle() == title) return entry;
    return nullptr;
}

MOX_STATUS Mox_ProtoType::DelMetaDataByTitle(const std::wstring& title) {
    auto it = std::find_if(m_metaData.begin(), m_metaData.end(),
                           [&](const Mox_MetaData* entry) { return entry->GetTitle() == title; });
    if (it == m_metaData.end()) return MOX_FAILURE;
    delete *it;
    m_metaData.erase(it);
    return MOX_SUCCESS;
}

// ---- user data ----

MOX_STATUS Mox_ProtoType::AddUserData(Mox_UserData* userData) {
    return m_userData.Add(userData);
}

MOX_STATUS Mox_ProtoType::DelUserData(const std::wstring& name, std::uint32_t id) {
    return m_userData.Del(name, id);
}

Mox_ProtoType::UserDataGroup* Mox_ProtoType::GetUserDataByName(const std::wstring& name) {
    return m_userData.Find(name);
}

void Mox_ProtoType::DeleteUserDatas() {
    m_userData.Clear();
}

// ---- component features and renders ----

MOX_STATUS Mox_ProtoType::AddComponentFeature(Mox_ComponentFeature* feature) {
    if (feature != nullptr) m_componentFeatures.push_back(feature);
    return MOX_SUCCESS;
}

Mox_ComponentFeature* Mox_ProtoType::GetComponentFeatureByIndex(std::uint32_t index) const {
    return index < m_componentFeatures.size() ? m_componentFeatures[index] : nullptr;
}

MOX_STATUS Mox_ProtoType::AddRender(Mox_Render* render) {
    if (render == nullptr) return MOX_FAILURE;
    m_renders.push_back(render);
    return MOX_SUCCESS;
}

Mox_Render* Mox_ProtoType::GetRenderByIndex(std::uint32_t index) const {
    return index < m_renders.size() ? m_renders[index] : nullptr;
}

// ---- instance overrides ----

Mox_InsAttribute* Mox_ProtoType::MakeInsAttr(const std::wstring& path) {
    Mox_InsAttribute*& attribute = m_insAttributes[Key(path)];
    if (attribute == nullptr) attribute = new Mox_InsAttribute();
    return attribute;
}

Mox_InsAttribute* Mox_ProtoType::GetInsAttrByPlcPath(const std::wstring& path) const {
    auto it = m_insAttributes.find(Key(path));
    return it == m_insAttributes.end() ? nullptr : it->second;
}

MOX_STATUS Mox_ProtoType::AddInsColor(const std::wstring& path, const MOX_RGBA32& color) {
    if (path.empty()) return MOX_FAILURE;
    return MakeInsAttr(path)->SetColor(color);
}

MOX_STATUS Mox_ProtoType::AddInsDisplayState(const std::wstring& path, MoxDisplayStateEnum state) {
    if (path.empty()) return MOX_FAILURE;
    return MakeInsAttr(path)->SetDisplayState(state);
}

MOX_STATUS Mox_ProtoType::AddInsMaterial(const std::wstring& path, const MOX_MAT32& material) {
    if (path.empty()) return MOX_FAILURE;
    return MakeInsAttr(path)->SetMaterial(material);
}

MOX_STATUS Mox_ProtoType::GetInsColorByPlcPath(const std::wstring& path, MOX_RGBA32& color) const {
    Mox_InsAttribute* attribute = GetInsAttrByPlcPath(path);
    if (attribute == nullptr) return MOX_FAILURE;
    color = attribute->GetColor();
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::GetInsDisplayStateByPlcPath(const std::wstring& path,
                                                      MoxDisplayStateEnum& state) const {
    Mox_InsAttribute* attribute = GetInsAttrByPlcPath(path);
    if (attribute == nullptr) return MOX_FAILURE;
    state = attribute->GetDisplayState();
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::GetInsMaterialByPlcPath(const std::wstring& path, MOX_MAT32& material) const {
    Mox_InsAttribute* attribute = GetInsAttrByPlcPath(path);
    if (attribute == nullptr) return MOX_FAILURE;
    material = attribute->GetMaterial();
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::DeleteInsAttrByPlcPath(const std::wstring& path) {
    auto it = m_insAttributes.find(Key(path));
    if (it == m_insAttributes.end()) return MOX_FAILURE;
    delete it->second;
    m_insAttributes.erase(it);
    return MOX_SUCCESS;
}

std::vector<std::wstring> Mox_ProtoType::GetAllInsAttrPlcPath() const {
    std::vector<std::wstring> paths;
    paths.reserve(m_insAttributes.size());
    for (const auto& entry : m_insAttributes) paths.push_back(Mox_Platform::Utf16ToWString(entry.first));
    return paths;
}

// ---- files and paths ----

MOX_STATUS Mox_ProtoType::RegCADFile(const std::wstring& cadPath, Mox_File*& file) {
    Mox_GlobalIDManager* ids = m_document != nullptr ? m_document->GetGlobalIDManger() : nullptr;
    if (ids == nullptr) return MOX_FAILURE;
    std::uint32_t fileID = 0;
    const MOX_STATUS registered = ids->RegCADFilePath(cadPath, fileID);
    if (registered == MOX_ALREADY_PRESENT) {
        Mox_File* known = nullptr;
        if (ids->GetFileByID(fileID, known) != MOX_SUCCESS || known == nullptr) return MOX_FAILURE;
        file = known;
    } else if (m_cadFileTop) {
        Mox_File* created = new Mox_File(m_document);
        created->SetCADFilePath(cadPath);
        created->RegisterID(0);
        m_document->AddFile(created);
        file = created;
    }
    if (m_cadFileTop) {
        if (file == nullptr) return MOX_FAILURE;
        file->AddTopProtoType(this);
    }
    SetFile(file);
    return MOX_SUCCESS;
}

std::wstring Mox_ProtoType::ConvertPathToDir(const std::wstring& path) {
    const std::size_t cut = path.rfind(L'\\');
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

std::wstring Mox_ProtoType::ConvertChildInsLoadPath(const std::wstring& storedPath,
                                                    const std::wstring& kafPath) {
    // A stored path without a separator names no file.
    const bool named = Mox_Platform::LastPathSeparator(storedPath) != std::wstring::npos;
    return Mox_Platform::PathFolder(kafPath) + (named ? Mox_Platform::PathName(storedPath) : std::wstring());
}

std::wstring Mox_ProtoType::AdjustChildInsLoadPath(const std::wstring& link, const std::wstring& kafPath) {
    std::wstring beside = ConvertChildInsLoadPath(link, kafPath);
    if (PathExists(beside)) return beside;
    const std::size_t bar = link.find(L'|');
    std::wstring stored = bar == std::wstring::npos ? link : link.substr(bar + 1);
    if (PathExists(stored)) return stored;
    return std::wstring();
}
