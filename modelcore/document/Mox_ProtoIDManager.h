#pragma once

#include <cstdint>
#include <map>

#include "Mox_Types.h"

class Mox_Body;
class Mox_Mesh_Com;
class Mox_Mesh_Face;
class Mox_Mesh_Edge;
class Mox_PMI;
class Mox_View;
class Mox_NodeConnector;
class Mox_LineSet;
class Mox_Feat;
class Mox_ComponentFeature;
class Mox_Render;
class Mox_CurveEntity;
class Mox_Node;

// An ID that asks a Reg...ID for a new one, as 0 does.
constexpr std::uint32_t kMoxNewID = 0xFFFFFFFFu;

// The IDs of one prototype's entities, one registry per kind. It never owns what it
// holds: every entity registers itself and withdraws in its own destructor.
// An ID of 0 or kMoxNewID handed to a Reg...ID asks for a new one.
class MODELCORE_API Mox_ProtoIDManager {
public:
    Mox_ProtoIDManager() = default;
    ~Mox_ProtoIDManager();
    Mox_ProtoIDManager(const Mox_ProtoIDManager&) = delete;
    Mox_ProtoIDManager& operator=(const Mox_ProtoIDManager&) = delete;

    MOX_STATUS RegBodyID(Mox_Body* body, std::uint32_t& id);
    MOX_STATUS GetBodyByID(std::uint32_t id, Mox_Body*& body);
    MOX_STATUS DelBodyByID(std::uint32_t id);

    MOX_STATUS RegMeshComID(Mox_Mesh_Com* mesh, std::uint32_t& id);
    MOX_STATUS GetMeshComByID(std::uint32_t id, Mox_Mesh_Com*& mesh);
    MOX_STATUS DelMeshComByID(std::uint32_t id);

    MOX_STATUS RegMeshFaceID(Mox_Mesh_Face* face, std::uint32_t& id);
    MOX_STATUS GetMeshFaceByID(std::uint32_t id, Mox_Mesh_Face*& face);
    MOX_STATUS DelMeshFaceByID(std::uint32_t id);

    MOX_STATUS RegMeshEdgeID(Mox_Mesh_Edge* edge, std::uint32_t& id);
    MOX_STATUS GetMeshEdgeByID(std::uint32_t id, Mox_Mesh_Edge*& edge);
    MOX_STATUS DelMeshEdgeByID(std::uint32_t id);

    MOX_STATUS RegPMIID(Mox_PMI* pmi, std::uint32_t& id);
    MOX_STATUS GetPMIByID(std::uint32_t id, Mox_PMI*& pmi);
    MOX_STATUS DelPMIByID(std::uint32_t id);

    MOX_STATUS RegViewID(Mox_View* view, std::uint32_t& id);
    MOX_STATUS GetViewByID(std::uint32_t id, Mox_View*& view);
    MOX_STATUS DelViewByID(std::uint32_t id);

    MOX_STATUS RegNodeConnectorID(Mox_NodeConnector* connector, std::uint32_t& id);
    MOX_STATUS GetNodeConnectorByID(std::uint32_t id, Mox_NodeConnector*& connector);
    MOX_STATUS DelNodeConnectorByID(std::uint32_t id);

    MOX_STATUS RegLineSetID(Mox_LineSet* lineSet, std::uint32_t& id);
    MOX_STATUS GetLineSetByID(std::uint32_t id, Mox_LineSet*& lineSet);
    MOX_STATUS DelLineSetByID(std::uint32_t id);

    MOX_STATUS RegFeatID(Mox_Feat* feat, std::uint32_t& id);
    MOX_STATUS GetFeatByID(std::uint32_t id, Mox_Feat*& feat);
    MOX_STATUS DelFeatByID(std::uint32_t id);

    MOX_STATUS RegComponentFeatID(Mox_ComponentFeature* feature, std::uint32_t& id);
    MOX_STATUS GetComponentFeatByID(std::uint32_t id, Mox_ComponentFeature*& feature);
    MOX_STATUS DelComponentFeatID(std::uint32_t id);

    MOX_STATUS RegRenderID(Mox_Render* render, std::uint32_t& id);
    MOX_STATUS GetRenderByID(std::uint32_t id, Mox_Render*& render);
    MOX_STATUS DelRenderByID(std::uint32_t id);

    // Curves are registered only; they are never looked up or withdrawn by ID.
    MOX_STATUS RegCurveID(Mox_CurveEntity* curve, std::uint32_t& id);

    MOX_STATUS RegNodeID(Mox_Node* node, std::uint32_t& id);
    MOX_STATUS GetNodeByID(std::uint32_t id, Mox_Node*& node);
    MOX_STATUS DelNodeByID(std::uint32_t id);

private:
    std::map<std::uint32_t, Mox_Body*> m_bodies;
    std::map<std::uint32_t, Mox_Mesh_Com*> m_meshComs;
    std::map<std::uint32_t, Mox_Mesh_Face*> m_meshFaces;
    std::map<std::uint32_t, Mox_Mesh_Edge*> m_meshEdges;
    std::map<std::uint32_t, Mox_PMI*> m_pmis;
    std::map<std::uint32_t, Mox_View*> m_views;
    std::map<std::uint32_t, Mox_NodeConnector*> m_connectors;
    std::map<std::uint32_t, Mox_LineSet*> m_lineSets;
    std::map<std::uint32_t, Mox_Feat*> m_feats;
    std::map<std::uint32_t, Mox_ComponentFeature*> m_componentFeats;
    std::map<std::uint32_t, Mox_Render*> m_renders;
    std::map<std::uint32_t, Mox_CurveEntity*> m_curves;
    std::map<std::uint32_t, Mox_Node*> m_nodes;
};
