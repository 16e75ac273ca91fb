#pragma once

#include <cstdint>

#include "Mox_Object.h"
#include "Mox_Types.h"

class Mox_Node;

// The camera of a saved view: eye point, viewing and up directions, and optionally an
// explicit camera matrix.
class MODELCORE_API Mox_Camera : public Mox_Entity {
public:
    explicit Mox_Camera(Mox_ProtoType* protoType);
    // Takes the camera off its carrying node and deletes that node.
    ~Mox_Camera() override;
    Mox_Camera(const Mox_Camera&) = delete;
    Mox_Camera& operator=(const Mox_Camera&) = delete;

    MOX_STATUS SetNode(Mox_Node* node);
    Mox_Node* GetNode() const { return m_node; }

    void SetOriginPoint(const MOX_PNT32& origin) { m_origin = origin; }
    MOX_PNT32 GetOriginPoint() const { return m_origin; }
    void SetTargetVector(const MOX_DIR32& target) { m_target = target; }
    MOX_DIR32 GetTargetVector() const { return m_target; }
    void SetUpVector(const MOX_DIR32& up) { m_up = up; }
    MOX_DIR32 GetUpVector() const { return m_up; }
    void SetAngle(const float& angle) { m_angle = angle; }
    float GetAngle() const { return m_angle; }
    void SetFocus(const float& focus) { m_focus = focus; }
    float GetFocus() const { return m_focus; }
    void SetZoomFactor(const float& zoom) { m_zoom = zoom; }
    float GetZoomFactor() const { return m_zoom; }
    void SetProjectType(const std::uint32_t& type) { m_projectType = type; }
    std::uint32_t GetProjectType() const { return m_projectType; }

    // Stores the matrix (rows in order) and derives up and target from its rows 1 and 2.
    void SetMatrix(const double (&matrix)[4][4]);
    // The stored matrix, or one built from target and up when none was set.
    MOX_MTX32 GetMatrix() const;
    bool GetMatrixFlag() const { return m_hasMatrix; }

private:
    MOX_PNT32 m_origin{0, 0, 0};
    MOX_DIR32 m_target{-1, -1, -1};
    MOX_DIR32 m_up{-1, -1, -1};
    float m_angle = 0;
    float m_focus = 0;
    float m_zoom = 0;
    std::uint32_t m_projectType = 0;
    bool m_hasMatrix = false;
    MOX_MTX32 m_matrix{{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}};
    Mox_Node* m_node = nullptr;
};
