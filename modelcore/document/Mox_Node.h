#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Mox_DocumentTypes.h"
#include "Mox_Types.h"

class Mox_Body;
class Mox_Camera;
class Mox_DocumentManager;
class Mox_Entity;
class Mox_Feat;
class Mox_File;
class Mox_Information;
class Mox_LayerInfosSet;
class Mox_Mesh_Com;
class Mox_MetaData;
class Mox_NodeConnector;
class Mox_PMI;
class Mox_ProtoType;
class Mox_View;
struct MoxControl;
struct MoxSegmentHead;

// One node of a prototype's node tree. Reference counted: each child link holds one
// reference of its child and the prototype one of its root. A node owns its payload,
// feature, information entries and connectors.
class MODELCORE_API Mox_Node {
public:
    // A child link: the placement ID is unique among the links of one parent.
    struct ChildLink {
        std::uint32_t placementID;
        std::uint32_t nodeID;
    };

    Mox_Node(Mox_DocumentManager* document, Mox_ProtoType* protoType);
    // Deletes payload, information entries, feature and connectors, unlinks the node
    // from its parents (unless the whole prototype goes) and releases its children.
    ~Mox_Node();
    Mox_Node(const Mox_Node&) = delete;
    Mox_Node& operator=(const Mox_Node&) = delete;

    MOX_STATUS RegisterID(std::uint32_t id);
    std::uint32_t GetID() const { return m_id; }
    void SetID(std::uint32_t id) { m_id = id; }
    MoxNodeTypeEnum GetNodeType() const { return m_nodeType; }
    void SetNodeType(MoxNodeTypeEnum type) {
        m_nodeType = type;
        TreeChanged();
    }
    MoxNodeSubTypeEnum GetNodeSubType() const { return m_subType; }
    void SetNodeSubType(MoxNodeSubTypeEnum subType) { m_subType = subType; }
    std::wstring GetNodeName() const { return m_name; }
    // Also renames a body, PMI or view payload.
    void SetNodeName(std::wstring name);
    bool GetDispStat() const { return m_display; }
    void SetDispStat(bool display) { m_display = display; }
    Mox_DocumentManager* GetDocManager() const { return m_document; }
    Mox_ProtoType* GetProtoType() const { return m_protoType; }

    // Payload: each getter answers only for its own node type, each setter refuses
    // (-1) a node of another type. A setter does not delete an earlier payload.
    Mox_Body* GetBody() const;
    MOX_STATUS SetBody(Mox_Body* body);
    Mox_Mesh_Com* GetMesh() const;
    MOX_STATUS SetMesh(Mox_Mesh_Com* mesh);
    Mox_PMI* GetPMI() const;
    MOX_STATUS SetPMI(Mox_PMI* pmi);
    Mox_View* GetView() const;
    MOX_STATUS SetView(Mox_View* view);
    Mox_Camera* GetCamera() const;
    MOX_STATUS SetCamera(Mox_Camera* camera);
    Mox_MetaData* GetMetaData() const;
    MOX_STATUS SetMetaData(Mox_MetaData* metaData);
    Mox_LayerInfosSet* GetLayerInfosSet() const;
    MOX_STATUS SetLayerInfosSet(Mox_LayerInfosSet* layerInfosSet);
    Mox_Feat* GetFeat() const;
    MOX_STATUS SetFeat(Mox_Feat* feat);

    // Children and parents.
    MOX_STATUS AddChildNode(std::uint32_t nodeID, std::uint32_t& placementID);
    std::uint64_t GetChildNodeNum() const { return m_children.size(); }
    Mox_Node* GetChildNode(std::uint64_t index, std::uint32_t& placementID) const;
    MOX_STATUS RemoveChild(std::uint32_t placementID);
    MOX_STATUS DelChildNodeByPlc(std::uint32_t placementID);
    MOX_STATUS DeleteChildNodeByID(std::uint32_t nodeID);
    MOX_STATUS DelAllChildNodes();
    MOX_STATUS AddParentNode(Mox_Node* parent);
    std::uint64_t GetParentNodeNum() const { return m_parents.size(); }
    Mox_Node* GetParentNodeByIndex(std::uint64_t index) const;
    MOX_STATUS RemoveFromAllParents();

    // Reference count.
    MOX_STATUS AddRef();
    std::int32_t GetRef() const { return m_refCount; }
    MOX_STATUS Release();

    // Information entries and connectors, owned.
    MOX_STATUS AddInfo(Mox_Information* info);
    std::uint64_t GetInfoNum() const { return m_infos.size(); }
    Mox_Information* GetInfoByIndex(std::uint64_t index) const;
    MOX_STATUS AddNodeConnector(Mox_NodeConnector* connector);
    std::uint64_t GetNodeConnectorNum() const { return m_connectors.size(); }
    Mox_NodeConnector* GetNodeConnectorByIndex(std::uint64_t index) const;
    // These take the connector out of the list without deleting it; the first two the first
    // connector that matches, the last exactly the one given.
    MOX_STATUS DelNodeConnector(std::wstring linkProto);
    MOX_STATUS DelNodeConnector(std::uint32_t nodeID, std::uint32_t entityType);
    MOX_STATUS RemoveNodeConnector(const Mox_NodeConnector* connector);

    // The node segment, its sub-segments, END 1007 and the children's subtrees.
    MOX_STATUS WriteFile(Mox_File* file);
    // Reads this node's segment (its head already read) and its subtree.
    MOX_STATUS ReadFile(Mox_File* file, MoxSegmentHead* head);

private:
    friend class Mox_ProtoType;
    // Counts changes to any node tree, so that a prototype can keep its node walks.
    static std::uint64_t s_treeEpoch;
    static void TreeChanged() { ++s_treeEpoch; }

    MOX_STATUS SetPayload(MoxNodeTypeEnum type, Mox_Entity* payload);
    Mox_Entity* PayloadOf(MoxNodeTypeEnum type) const;
    void DestroyPayload();
    void DestroyFeature();
    Mox_Node* FindNode(std::uint32_t nodeID) const;
    void RemoveParentEntry(Mox_Node* parent);
    void UnlinkAt(std::size_t index);
    MOX_STATUS ReadTree(Mox_File* file, MoxSegmentHead* head, std::uint32_t depth);
    MOX_STATUS ReadOwnSegments(Mox_File* file, MoxSegmentHead* head);
    MOX_STATUS ReadNodeRecord(const MoxControl* record);
    MOX_STATUS ReadSubSegment(Mox_File* file, MoxSegmentHead& head);
    MOX_STATUS WriteNodeSegment(Mox_File* file, const std::vector<ChildLink>& links);
    MOX_STATUS WriteTree(Mox_File* file, std::set<const Mox_Node*>& claimed);

    Mox_DocumentManager* m_document = nullptr;
    Mox_ProtoType* m_protoType = nullptr;
    std::uint32_t m_id = 0;
    bool m_display = true;
    MoxNodeTypeEnum m_nodeType = MoxNodeTypeNone;
    MoxNodeSubTypeEnum m_subType = MoxNodeSubTypeNone;
    std::wstring m_name;
    std::vector<ChildLink> m_children;
    Mox_Entity* m_payload = nullptr;  // of the class m_payloadType names
    MoxNodeTypeEnum m_payloadType = MoxNodeTypeNone;
    std::int32_t m_refCount = 0;
    std::vector<Mox_Information*> m_infos;
    std::uint32_t m_lastPlacementID = 0;
    Mox_Entity* m_feat = nullptr;  // a Mox_Feat
    std::vector<Mox_Node*> m_parents;
    std::vector<Mox_NodeConnector*> m_connectors;
};
