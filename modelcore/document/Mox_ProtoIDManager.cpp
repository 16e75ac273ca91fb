#include "Mox_ProtoIDManager.h"

namespace {

// The registration rule shared by every kind: a wanted ID is taken when free, else the
// kind's taken result; 0 or 0xFFFFFFFF ask for the largest ID present plus one.
template <typename T>
MOX_STATUS RegisterIn(std::map<std::uint32_t, T*>& registry, T* object, std::uint32_t& id, bool refusesNull,
                      MOX_STATUS takenResult) {
    if (refusesNull && object == nullptr) return MOX_FAILURE;
    if (id != 0 && id != kMoxNewID) {
        if (!registry.emplace(id, object).second) return takenResult;
        return MOX_SUCCESS;
    }
    std::uint32_t next = registry.empty() ? 1u : registry.rbegin()->first + 1u;
    // The largest possible ID is present: no new one can be made without reusing a key.
    if (next == 0 || next == kMoxNewID) return MOX_FAILURE;
    id = next;
    registry.emplace(id, object);
    return MOX_SUCCESS;
}

template <typename T>
MOX_STATUS FindIn(const std::map<std::uint32_t, T*>& registry, std::uint32_t id, T*& object) {
    auto it = registry.find(id);
    if (it == registry.end()) {
        object = nullptr;
        return MOX_ERR_NO_OBJECT;
    }
    object = it->second;
    return MOX_SUCCESS;
}

template <typename T>
MOX_STATUS ForgetIn(std::map<std::uint32_t, T*>& registry, std::uint32_t id, bool reportMissing) {
    if (registry.erase(id) == 0 && reportMissing) return MOX_ERR_NO_OBJECT;
    return MOX_SUCCESS;
}

}  // namespace

Mox_ProtoIDManager::~Mox_ProtoIDManager() {
    // Registered objects stay alive; only the registries go.
    while (!m_bodies.empty()) DelBodyByID(m_bodies.begin()->first);
    while (!m_meshComs.empty()) DelMeshComByID(m_meshComs.begin()->first);
    while (!m_meshFaces.empty()) DelMeshFaceByID(m_meshFaces.begin()->first);
    while (!m_meshEdges.empty()) DelMeshEdgeByID(m_meshEdges.begin()->first);
    while (!m_pmis.empty()) DelPMIByID(m_pmis.begin()->first);
}

MOX_STATUS Mox_ProtoIDManager::RegBodyID(Mox_Body* body, std::uint32_t& id) {
    return RegisterIn(m_bodies, body, id, false, MOX_FAILURE);
}
MOX_STATUS Mox_ProtoIDManager::GetBodyByID(std::uint32_t id, Mox_Body*& body) {
    return FindIn(m_bodies, id, body);
}
MOX_STATUS Mox_ProtoIDManager::DelBodyByID(std::uint32_t id) {
    return ForgetIn(m_bodies, id, false);
}

MOX_STATUS Mox_ProtoIDManager::RegMeshComID(Mox_Mesh_Com* mesh, std::uint32_t& id) {
    return RegisterIn(m_meshComs, mesh, id, false, MOX_FAILURE);
}
MOX_STATUS Mox_ProtoIDManager::GetMeshComByID(std::uint32_t id, Mox_Mesh_Com*& mesh) {
    return FindIn(m_meshComs, id, mesh);
}
MOX_STATUS Mox_ProtoIDManager::DelMeshComByID(std::uint32_t id) {
    return ForgetIn(m_meshComs, id, false);
}

MOX_STATUS Mox_ProtoIDManager::RegMeshFaceID(Mox_Mesh_Face* face, std::uint32_t& id) {
    return RegisterIn(m_meshFaces, face, id, true, MOX_FAILURE);
}
MOX_STATUS Mox_ProtoIDManager::GetMeshFaceByID(std::uint32_t id, Mox_Mesh_Face*& face) {
    return FindIn(m_meshFaces, id, face);
}
MOX_STATUS Mox_ProtoIDManager::DelMeshFaceByID(std::uint32_t id) {
    return ForgetIn(m_meshFaces, id, false);
}

MOX_STATUS Mox_ProtoIDManager::RegMeshEdgeID(Mox_Mesh_Edge* edge, std::uint32_t& id) {
    return RegisterIn(m_meshEdges, edge, id, true, MOX_ALREADY_PRESENT);
}
MOX_STATUS Mox_ProtoIDManager::GetMeshEdgeByID(std::uint32_t id, Mox_Mesh_Edge*& edge) {
    return FindIn(m_meshEdges, id, edge);
}
MOX_STATUS Mox_ProtoIDManager::DelMeshEdgeByID(std::uint32_t id) {
    return ForgetIn(m_meshEdges, id, false);
}

MOX_STATUS Mox_ProtoIDManager::RegPMIID(Mox_PMI* pmi, std::uint32_t& id) {
    return RegisterIn(m_pmis, pmi, id, false, MOX_FAILURE);
}
MOX_STATUS Mox_ProtoIDManager::GetPMIByID(std::uint32_t id, Mox_PMI*& pmi) {
    return FindIn(m_pmis, id, pmi);
}
MOX_STATUS Mox_ProtoIDManager::DelPMIByID(std::uint32_t id) {
    return ForgetIn(m_pmis, id, false);
}

MOX_STATUS Mox_ProtoIDManager::RegViewID(Mox_View* view, std::uint32_t& id) {
    return RegisterIn(m_views, view, id, false, MOX_FAILURE);
}
MOX_STATUS Mox_ProtoIDManager::GetViewByID(std::uint32_t id, Mox_View*& view) {
    return FindIn(m_views, id, view);
}
MOX_STATUS Mox_ProtoIDManager::DelViewByID(std::uint32_t id) {
    return ForgetIn(m_views, id, false);
}

MOX_STATUS Mox_ProtoIDManager::RegNodeConnectorID(Mox_NodeConnector* connector, std::uint32_t& id) {
    return RegisterIn(m_connectors, connector, id, false, MOX_FAILURE);
}
MOX_STATUS Mox_ProtoIDManager::GetNodeConnectorByID(std::uint32_t id, Mox_NodeConnector*& connector) {
    return FindIn(m_connectors, id, connector);
}
MOX_STATUS Mox_ProtoIDManager::DelNodeConnectorByID(std::uint32_t id) {
    return ForgetIn(m_connectors, id, false);
}

MOX_STATUS Mox_ProtoIDManager::RegLineSetID(Mox_LineSet* lineSet, std::uint32_t& id) {
    return RegisterIn(m_lineSets, lineSet, id, false, MOX_FAILURE);
}
MOX_STATUS Mox_ProtoIDManager::GetLineSetByID(std::uint32_t id, Mox_LineSet*& lineSet) {
    return FindIn(m_lineSets, id, lineSet);
}
MOX_STATUS Mox_ProtoIDManager::DelLineSetByID(std::uint32_t id) {
    return ForgetIn(m_lineSets, id, false);
}

MOX_STATUS Mox_ProtoIDManager::RegFeatID(Mox_Feat* feat, std::uint32_t& id) {
    return RegisterIn(m_feats, feat, id, true, MOX_FAILURE);
}
MOX_STATUS Mox_ProtoIDManager::GetFeatByID(std::uint32_t id, Mox_Feat*& feat) {
    return FindIn(m_feats, id, feat);
}
MOX_STATUS Mox_ProtoIDManager::DelFeatByID(std::uint32_t id) {
    return ForgetIn(m_feats, id, false);
}

MOX_STATUS Mox_ProtoIDManager::RegComponentFeatID(Mox_ComponentFeature* feature, std::uint32_t& id) {
    return RegisterIn(m_componentFeats, feature, id, false, MOX_ALREADY_PRESENT);
}
MOX_STATUS Mox_ProtoIDManager::GetComponentFeatByID(std::uint32_t id, Mox_ComponentFeature*& feature) {
    return FindIn(m_componentFeats, id, feature);
}
MOX_STATUS Mox_ProtoIDManager::DelComponentFeatID(std::uint32_t id) {
    return ForgetIn(m_componentFeats, id, true);
}

MOX_STATUS Mox_ProtoIDManager::RegRenderID(Mox_Render* render, std::uint32_t& id) {
    return RegisterIn(m_renders, render, id, true, MOX_FAILURE);
}
MOX_STATUS Mox_ProtoIDManager::GetRenderByID(std::uint32_t id, Mox_Render*& render) {
    return FindIn(m_renders, id, render);
}
MOX_STATUS Mox_ProtoIDManager::DelRenderByID(std::uint32_t id) {
    return ForgetIn(m_renders, id, false);
}

MOX_STATUS Mox_ProtoIDManager::RegCurveID(Mox_CurveEntity* curve, std::uint32_t& id) {
    return RegisterIn(m_curves, curve, id, true, MOX_FAILURE);
}

MOX_STATUS Mox_ProtoIDManager::RegNodeID(Mox_Node* node, std::uint32_t& id) {
    return RegisterIn(m_nodes, node, id, false, MOX_ALREADY_PRESENT);
}
MOX_STATUS Mox_ProtoIDManager::GetNodeByID(std::uint32_t id, Mox_Node*& node) {
    return FindIn(m_nodes, id, node);
}
MOX_STATUS Mox_ProtoIDManager::DelNodeByID(std::uint32_t id) {
    return ForgetIn(m_nodes, id, true);
}
