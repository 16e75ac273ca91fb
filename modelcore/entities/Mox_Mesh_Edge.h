#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Mox_MeshEntity.h"

class Mox_File;
struct MoxSegmentHead;

// One edge of a mesh: a polyline of vertex positions per level of detail.
class MODELCORE_API Mox_Mesh_Edge : public Mox_MeshEntity {
public:
    using Polyline = std::vector<std::uint32_t>;

    explicit Mox_Mesh_Edge(Mox_ProtoType* proto);
    // Deletes its polylines and withdraws its ID as a mesh edge.
    ~Mox_Mesh_Edge() override;

    // 0 with the settled ID; 1001 when the ID is taken (the edge keeps it); -1 otherwise.
    MOX_STATUS RegisterID(std::uint32_t id);

    bool IsHasColor() const { return m_hasColor; }
    MOX_RGBA32 GetColor() const { return m_color; }
    MOX_STATUS SetColor(const MOX_RGBA32& c) {
        m_color = c;
        m_hasColor = true;
        return MOX_SUCCESS;
    }
    float GetWidth() const { return m_width; }
    MOX_STATUS SetWidth(float w) {
        m_width = w;
        return MOX_SUCCESS;
    }

    // A copy of the level map; the polylines stay owned by the edge.
    std::map<std::uint32_t, Polyline*> GetAllEdgeLODInfo() const { return m_levels; }
    // -1 for a level above 8, no polyline or a level present (the polyline stays the caller's).
    MOX_STATUS SetEdgeLODInfo(std::uint32_t level, Polyline* polyline);
    MOX_STATUS ClearAllEdgeLOD() {
        m_levels.clear();
        return MOX_SUCCESS;
    }

    MOX_STATUS WriteFile(MoxSegmentHead* head, Mox_File* file) const;

private:
    friend class Mox_Mesh_Com;
    void DeleteLevels();

    std::map<std::uint32_t, Polyline*> m_levels;
    MOX_RGBA32 m_color{-1.0f, -1.0f, -1.0f, -1.0f};
    bool m_hasColor = false;
    float m_width = 6.0f;
};
