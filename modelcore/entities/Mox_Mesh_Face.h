#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Mox_MeshEntity.h"
#include "Mox_MeshLOD.h"

class Mox_File;
class Mox_Mesh_Edge;
class Mox_Render;
struct MoxSegmentHead;

// One face of a mesh with its triangles per level of detail.
class MODELCORE_API Mox_Mesh_Face : public Mox_MeshEntity {
public:
    explicit Mox_Mesh_Face(Mox_ProtoType* proto);
    // Deletes its levels and withdraws its ID as a mesh face.
    ~Mox_Mesh_Face() override;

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
    bool HasRender() const { return m_hasRender; }
    std::uint32_t GetRenderID() const { return m_renderID; }
    MOX_STATUS SetRenderID(std::uint32_t id) {
        m_renderID = id;
        m_hasRender = true;
        return MOX_SUCCESS;
    }
    MOX_STATUS GetRenderByID(std::uint32_t renderID, Mox_Render*& render) const;

    const std::vector<std::uint32_t>& GetMeshEdgeIDs() const { return m_edgeIDs; }
    std::size_t GetMeshEdgeNum() const { return m_edgeIDs.size(); }
    MOX_STATUS AddMeshEdgeID(std::uint32_t edgeID) {
        m_edgeIDs.push_back(edgeID);
        return MOX_SUCCESS;
    }
    // The edge registered under the ID in the prototype, of any mesh, or null.
    Mox_Mesh_Edge* GetMeshEdgeByID(std::uint32_t edgeID) const;

    const std::map<std::uint32_t, FaceLODInfo*>& GetAllFaceLOD() const { return m_levels; }
    FaceLODInfo* GetFaceLODInfo(std::uint32_t level) const;
    // -1 for a level above 8 or no info; 0 otherwise, the info taken only when the level was free.
    MOX_STATUS SetFaceLODInfo(std::uint32_t level, FaceLODInfo* info);
    // Empties the level map without deleting the entries.
    MOX_STATUS ClearAllFaceLOD() {
        m_levels.clear();
        return MOX_SUCCESS;
    }

    // Appends the face's records to the open mesh segment.
    MOX_STATUS WriteFile(MoxSegmentHead* head, Mox_File* file, std::uint32_t edgeStoreType) const;

private:
    friend class Mox_Mesh_Com;
    void DeleteLevels();

    std::map<std::uint32_t, FaceLODInfo*> m_levels;
    bool m_hasColor = false;
    MOX_RGBA32 m_color{-1.0f, -1.0f, -1.0f, -1.0f};
    bool m_hasMaterial = false;
    MOX_MAT32 m_material{};
    std::vector<std::uint32_t> m_edgeIDs;
    bool m_hasRender = false;
    std::uint32_t m_renderID = 0;
};
