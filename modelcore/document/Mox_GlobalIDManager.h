#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Mox_Types.h"

class Mox_File;
class Mox_Instance;
class Mox_ProtoType;
class Mox_Render;
class Mox_Mesh_Edge;
class Mox_Mesh_Face;
class Mox_LineSet;
class Mox_NodeConnector;
class Mox_View;
class Mox_PMI;
class Mox_Mesh_Com;
class Mox_Body;

// The document-wide registries: files, CAD paths, instances, prototypes and link texts,
// and the entities of every prototype as (prototype ID, entity ID). It owns nothing.
class MODELCORE_API Mox_GlobalIDManager {
public:
    Mox_GlobalIDManager() = default;
    ~Mox_GlobalIDManager() = default;
    Mox_GlobalIDManager(const Mox_GlobalIDManager&) = delete;
    Mox_GlobalIDManager& operator=(const Mox_GlobalIDManager&) = delete;

    MOX_STATUS RegFileID(Mox_File* file, std::uint32_t& id);
    MOX_STATUS GetFileByID(std::uint32_t id, Mox_File*& file);
    MOX_STATUS DelFileID(std::uint32_t id);

    MOX_STATUS RegCADFilePath(std::wstring path, std::uint32_t& id);
    MOX_STATUS GetCADFileIDByPath(std::wstring path, std::uint32_t& id);
    // Forgets the path, so that the next registration of it makes a new file.
    MOX_STATUS DelCADFilePath(std::wstring path);
    MOX_STATUS DelCADFileIDByPath(std::wstring path);

    MOX_STATUS RegInstanceID(Mox_Instance* instance, std::uint32_t& id);
    MOX_STATUS GetInstanceByID(std::uint32_t id, Mox_Instance*& instance);
    MOX_STATUS DelInstanceID(std::uint32_t id);

    MOX_STATUS RegProtoLinkString(const std::wstring& link, std::uint32_t& id);
    MOX_STATUS GetProtoIDByLinkString(const std::wstring& link, std::uint32_t& id);
    MOX_STATUS DelProtoLinkString(const std::wstring& link);

    MOX_STATUS RegProtoTypeID(Mox_ProtoType* proto, std::uint32_t& id);
    MOX_STATUS GetProtoTypeByID(std::uint32_t id, Mox_ProtoType*& proto);
    MOX_STATUS DelProtoTypeID(std::uint32_t id);

    // Entities of a prototype, forwarded to that prototype's ID manager.
    MOX_STATUS RegRenderID(std::uint32_t protoID, Mox_Render* render, std::uint32_t& id);
    MOX_STATUS GetRenderByID(std::uint32_t protoID, std::uint32_t id, Mox_Render*& render);
    MOX_STATUS DelRenderID(std::uint32_t protoID, std::uint32_t id);

    MOX_STATUS RegMeshEdgeID(std::uint32_t protoID, Mox_Mesh_Edge* edge, std::uint32_t& id);
    MOX_STATUS GetMeshEdgeByID(std::uint32_t protoID, std::uint32_t id, Mox_Mesh_Edge*& edge);
    MOX_STATUS DelMeshEdgeID(std::uint32_t protoID, std::uint32_t id);

    MOX_STATUS RegMeshFaceID(std::uint32_t protoID, Mox_Mesh_Face* face, std::uint32_t& id);
    MOX_STATUS GetMeshFaceByID(std::uint32_t protoID, std::uint32_t id, Mox_Mesh_Face*& face);
    MOX_STATUS DelMeshFaceID(std::uint32_t protoID, std::uint32_t id);

    MOX_STATUS RegLineSetID(std::uint32_t protoID, Mox_LineSet* lineSet, std::uint32_t& id);
    MOX_STATUS GetLineSetByID(std::uint32_t protoID, std::uint32_t id, Mox_LineSet*& lineSet);
    MOX_STATUS DelLineSetID(std::uint32_t protoID, std::uint32_t id);

    MOX_STATUS RegNodeConnectorID(std::uint32_t protoID, Mox_NodeConnector* connector, std::uint32_t& id);
    MOX_STATUS GetNodeConnectorByID(std::uint32_t protoID, std::uint32_t id, Mox_NodeConnector*& connector);
    MOX_STATUS DelNodeConnectorID(std::uint32_t protoID, std::uint32_t id);

    MOX_STATUS RegViewID(std::uint32_t protoID, Mox_View* view, std::uint32_t& id);
    MOX_STATUS GetViewByID(std::uint32_t protoID, std::uint32_t id, Mox_View*& view);
    MOX_STATUS DelViewID(std::uint32_t protoID, std::uint32_t id);

    MOX_STATUS RegPMIID(std::uint32_t protoID, Mox_PMI* pmi, std::uint32_t& id);
    MOX_STATUS GetPMIByID(std::uint32_t protoID, std::uint32_t id, Mox_PMI*& pmi);
    MOX_STATUS DelPMIID(std::uint32_t protoID, std::uint32_t id);

    MOX_STATUS RegMeshComID(std::uint32_t protoID, Mox_Mesh_Com* mesh, std::uint32_t& id);
    MOX_STATUS GetMeshComByID(std::uint32_t protoID, std::uint32_t id, Mox_Mesh_Com*& mesh);
    MOX_STATUS DelMeshComID(std::uint32_t protoID, std::uint32_t id);

    MOX_STATUS RegBodyID(std::uint32_t protoID, Mox_Body* body, std::uint32_t& id);
    MOX_STATUS GetBodyByID(std::uint32_t protoID, std::uint32_t id, Mox_Body*& body);
    MOX_STATUS DelBodyID(std::uint32_t protoID, std::uint32_t id);

    // Marks every registered prototype changed (or not), in ascending ID order.
    MOX_STATUS SetModifiedFlag(bool modified);

private:
    std::map<std::uint32_t, Mox_File*> m_files;
    std::map<std::u16string, std::uint32_t> m_cadPaths;
    std::uint32_t m_cadPathCounter = 0;
    std::map<std::uint32_t, Mox_Instance*> m_instances;
    std::map<std::uint32_t, Mox_ProtoType*> m_protoTypes;
    std::map<std::u16string, std::uint32_t> m_linkTexts;
    std::uint32_t m_linkTextCounter = 0;
};
