#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Mox_Object.h"
#include "Mox_Types.h"

class Mox_CurveEntity;
class Mox_File;
class Mox_LineSet;
class Mox_Mesh_Com;
class Mox_Node;
class Mox_SpacialPointEntity;
struct MoxSegmentHead;

// The tessellated solid or sheet of a prototype: meshes, loose auxiliary curves (sub
// lines), line sets and spatial points, with an optional own colour and material.
class MODELCORE_API Mox_Body : public Mox_Entity {
public:
    explicit Mox_Body(Mox_ProtoType* proto);
    // Deletes meshes, sub lines, line sets and points; deletes the carrying node;
    // withdraws the body ID.
    ~Mox_Body() override;
    Mox_Body(const Mox_Body&) = delete;
    Mox_Body& operator=(const Mox_Body&) = delete;

    // 0 asks for a new ID; -1 when the manager refuses (the ID stays).
    MOX_STATUS RegisterID(std::uint32_t id);
    std::uint32_t GetProtoTypeID() const;

    Mox_Node* GetNode() const { return m_node; }
    MOX_STATUS SetNode(Mox_Node* node) {
        m_node = node;
        return MOX_SUCCESS;
    }
    // Also renames the carrying node.
    void SetName(const std::wstring& name);
    MOX_STATUS ChangeName(const std::wstring& name) {
        m_name = name;
        return MOX_SUCCESS;
    }
    std::wstring GetName() const { return m_name; }

    void SetDisplayState(bool shown) { m_display = shown; }
    bool GetDisplayState() const { return m_display; }
    void SetColor(const MOX_RGBA32& c) {
        m_color = c;
        m_hasColor = true;
    }
    MOX_RGBA32 GetColor() const { return m_color; }
    bool HasColor() const { return m_hasColor; }
    void SetMaterial(const MOX_MAT32& m) {
        m_material = m;
        m_hasMaterial = true;
    }
    MOX_MAT32 GetMaterial() const { return m_material; }
    bool HasMaterial() const { return m_hasMaterial; }

    MOX_STATUS AddMeshCom(Mox_Mesh_Com* mesh);
    std::uint64_t GetMeshComNum() const { return m_meshes.size(); }
    Mox_Mesh_Com* GetMeshCom(std::uint32_t index) const {
        return index < m_meshes.size() ? m_meshes[index] : nullptr;
    }
    MOX_STATUS DeleteMeshComByID(std::uint32_t meshID);
    MOX_STATUS DeleteAllMeshComs();

    MOX_STATUS AddSubLine(Mox_CurveEntity* curve);
    std::vector<Mox_CurveEntity*>& GetAllSubLines() { return m_subLines; }
    MOX_STATUS AddLineSet(Mox_LineSet* lineSet);
    std::vector<Mox_LineSet*>& GetAllLineSets() { return m_lineSets; }
    MOX_STATUS DelLinSetByIndex(std::uint32_t index);
    MOX_STATUS AddSpacialPoints(Mox_SpacialPointEntity* point);
    std::uint32_t GetSpacialPointNum() const { return static_cast<std::uint32_t>(m_points.size()); }
    Mox_SpacialPointEntity* GetSpacialPointByIndex(std::uint32_t index) const {
        return index < m_points.size() ? m_points[index] : nullptr;
    }

    // The body segment, everything nested in it and its END; -1 when any part fails.
    MOX_STATUS WriteFile(Mox_File* file);
    // Reads the body whose kind-2 head has just been read, up to and including its END.
    MOX_STATUS ReadFile(Mox_File* file, MoxSegmentHead* head);

    MOX_STATUS WriteSubLine(Mox_File* file);
    MOX_STATUS WriteLineSets(Mox_File* file);
    MOX_STATUS WriteSpacialPoints(Mox_File* file);
    MOX_STATUS ReadSubLines(Mox_File* file, MoxSegmentHead* head);
    MOX_STATUS ReadLineSets(Mox_File* file, MoxSegmentHead* head);
    MOX_STATUS ReadSpacialPoints(Mox_File* file, MoxSegmentHead* head);

private:
    MOX_STATUS WriteBodySegment(Mox_File* file, bool log);
    MOX_STATUS ReadBodyRecords(Mox_File* file, MoxSegmentHead* head);
    void ConvertSubLinesToLineSets(Mox_File* file);

    Mox_Node* m_node = nullptr;
    std::vector<Mox_Mesh_Com*> m_meshes;
    bool m_hasColor = false;
    MOX_RGBA32 m_color{-1.0f, -1.0f, -1.0f, -1.0f};
    bool m_display = true;
    bool m_hasMaterial = false;
    MOX_MAT32 m_material{{-1.0f, -1.0f, -1.0f}};
    std::vector<Mox_CurveEntity*> m_subLines;
    std::vector<Mox_LineSet*> m_lineSets;
    std::wstring m_name;
    std::vector<Mox_SpacialPointEntity*> m_points;
};
