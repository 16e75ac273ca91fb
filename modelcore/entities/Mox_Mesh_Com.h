#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Mox_MeshEntity.h"
#include "Mox_MeshLOD.h"
#include "Mox_Platform.h"
#include "Mox_UserDataTable.h"

class Mox_File;
class Mox_Mesh_Edge;
class Mox_Mesh_Face;
class Mox_Node;
class Mox_Render;
class Mox_UserData;
struct MoxSegmentHead;

// 2 for a new mesh and for one read from a base record of version 2; otherwise kept as stored.
using MoxMeshStoreTypeEnum = std::uint32_t;

enum MoxMeshEdgeStoreTypeEnum : std::uint32_t {
    MoxMeshEdgeInFaces = 1,  // edges exist only as boundary polylines of the faces' levels
    MoxMeshEdgeObjects = 2,  // the mesh also has Mox_Mesh_Edge objects
};

// A mesh component: the tessellated geometry the viewer draws, with up to nine levels
// of detail, its faces and edges, colours, material, render and user data.
class MODELCORE_API Mox_Mesh_Com : public Mox_MeshEntity {
public:
    using UserDataByID = Mox_UserDataTable::Group;

    explicit Mox_Mesh_Com(Mox_ProtoType* proto);
    // Deletes faces, edges, levels and user data; deletes the carrying node; withdraws the ID.
    ~Mox_Mesh_Com() override;

    MOX_STATUS RegisterID(std::uint32_t id);

    bool HasColor() const { return m_hasColor; }
    MOX_RGBA32 GetColor() const { return m_color; }
    void SetColor(const MOX_RGBA32& c) {
        m_color = c;
        m_hasColor = true;
    }
    bool HasMaterial() const { return m_hasMaterial; }
    MOX_MAT32 GetMaterial() const { return m_material; }
    void SetMaterial(const MOX_MAT32& m) {
        m_material = m;
        m_hasMaterial = true;
    }
    bool IsClosed() const { return m_closed; }
    void SetClosed(bool v) { m_closed = v; }
    bool IsDisplayOnTop() const { return m_displayOnTop; }
    void SetDisplayOnTop(bool v) { m_displayOnTop = v; }
    bool IsUniColor() const { return m_uniColor; }
    void SetUniColor(bool v) { m_uniColor = v; }
    bool IsDisplay() const { return m_display; }
    MOX_STATUS SetDisplay(bool v) {
        m_display = v;
        return MOX_SUCCESS;
    }
    MoxMeshStoreTypeEnum GetMeshType() const { return m_meshType; }
    void SetMeshType(MoxMeshStoreTypeEnum t) { m_meshType = t; }
    MoxMeshEdgeStoreTypeEnum GetMeshEdgeType() const { return m_edgeStoreType; }

    Mox_Node* GetNode() const { return m_node; }
    MOX_STATUS SetNode(Mox_Node* node) {
        m_node = node;
        return MOX_SUCCESS;
    }

    bool HasRender() const { return m_hasRender; }
    std::uint32_t GetRenderID() const { return m_renderID; }
    MOX_STATUS SetRenderID(std::uint32_t id) {
        m_renderID = id;
        m_hasRender = true;
        return MOX_SUCCESS;
    }
    // The render of the document registered under the prototype's ID; -1 when none.
    MOX_STATUS GetRenderByID(std::uint32_t renderID, Mox_Render*& render) const;

    std::size_t GetMeshFaceNum() const { return m_faces.size(); }
    Mox_Mesh_Face* GetMeshFace(std::size_t index) const {
        return index < m_faces.size() ? m_faces[index] : nullptr;
    }
    MOX_STATUS AddMeshFace(Mox_Mesh_Face* face);

    Mox_Mesh_Edge* GetMeshEdgeByID(std::uint32_t edgeID) const;
    std::vector<std::uint32_t> GetMeshEdgeIDs() const;
    // -1 for no edge; 1001 when an edge with that ID is present (the edge stays the caller's).
    MOX_STATUS AddMeshEdge(Mox_Mesh_Edge* edge);

    const std::map<std::uint32_t, MeshLODInfo*>& GetAllMeshLOD() const { return m_levels; }
    MeshLODInfo* GetMeshLODInfo(std::uint32_t level) const;
    // -1 for a level above 8 or no info; 0 otherwise, the info taken only when the level was free.
    MOX_STATUS SetMeshLODInfo(std::uint32_t level, MeshLODInfo* info);
    // Drops the tessellation: faces and edges leave the mesh (their levels deleted, their IDs
    // withdrawn) and remain valid objects the mesh no longer holds; the mesh levels are deleted.
    MOX_STATUS ClearMeshVertexAndIndex();

    // User data by name, then ID; the mesh owns every entry.
    MOX_STATUS AddUserData(Mox_UserData* userData);
    MOX_STATUS DelUserData(const std::wstring& name, std::uint32_t id);
    const UserDataByID* GetUserDataByName(const std::wstring& name) const;
    std::uint32_t GetUserDataNum() const { return static_cast<std::uint32_t>(m_userData.Count()); }

    // The mesh segment (kind 3) and, with user data, the user-data segment (kind 20).
    MOX_STATUS WriteFile(Mox_File* file);
    // Reads the mesh segment whose head has just been read into this fresh mesh.
    MOX_STATUS ReadFile(Mox_File* file, MoxSegmentHead* head);
    MOX_STATUS WriteUserData(Mox_File* file);
    MOX_STATUS ReadUserDatas(Mox_File* file, MoxSegmentHead* head);

private:
    class Reader;
    friend class Reader;

    MOX_STATUS WriteBase(MoxSegmentHead& head, Mox_File* file);
    MOX_STATUS WriteLevels(MoxSegmentHead& head, Mox_File* file);

    Mox_Node* m_node = nullptr;
    bool m_hasColor = false;
    MOX_RGBA32 m_color{-1.0f, -1.0f, -1.0f, -1.0f};
    std::vector<Mox_Mesh_Face*> m_faces;
    bool m_hasMaterial = false;
    MOX_MAT32 m_material{};
    bool m_closed = false;
    bool m_displayOnTop = false;
    bool m_uniColor = false;
    bool m_display = true;
    MoxMeshStoreTypeEnum m_meshType = 2;
    MoxMeshEdgeStoreTypeEnum m_edgeStoreType = MoxMeshEdgeInFaces;
    std::map<std::uint32_t, Mox_Mesh_Edge*> m_edges;
    Mox_UserDataTable m_userData;
    bool m_hasRender = false;
    std::uint32_t m_renderID = 0;
    std::map<std::uint32_t, MeshLODInfo*> m_levels;
};
