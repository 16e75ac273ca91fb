#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Mox_DocumentTypes.h"
#include "Mox_Object.h"
#include "Mox_Platform.h"
#include "Mox_Types.h"

class Mox_Camera;
class Mox_File;
class Mox_InsAttribute;
class Mox_Node;
class Mox_NodeConnector;
class Mox_SurfaceEntity;
struct MoxControl;
struct MoxSegmentHead;

enum MoxViewUsageEnum : std::uint32_t {
    MoxViewUnspecified = 0,
    MoxViewGeneral = 1,
    MoxViewBase = 2,
    MoxViewUser = 3,
    MoxViewUserClip = 4,
    MoxViewOther = 5,
    MoxViewProEBase = 6,
    MoxViewProEUser = 7,
    MoxViewDefault = 8,
    MoxViewUserClippingPlane = 9,
};

// A named, saved state of how a prototype is looked at: camera, clipping planes, links to
// the PMI and other nodes that belong to it, and per-instance overrides by placement path.
class MODELCORE_API Mox_View : public Mox_Entity {
public:
    using InsAttrMap = std::map<std::wstring, Mox_InsAttribute*, MoxUtf16Less>;

    explicit Mox_View(Mox_ProtoType* protoType);
    // Deletes camera, connectors, planes and overrides, deletes the carrying node and
    // withdraws the view ID.
    ~Mox_View() override;
    Mox_View(const Mox_View&) = delete;
    Mox_View& operator=(const Mox_View&) = delete;

    // Registers with the prototype (0 asks for a new ID); -1 when refused.
    MOX_STATUS RegisterID(std::uint32_t id);
    MOX_STATUS SetNode(Mox_Node* node);
    Mox_Node* GetNode() const { return m_node; }

    // Also renames the carrying node.
    MOX_STATUS SetName(const std::wstring& name);
    MOX_STATUS ChangeName(const std::wstring& name);
    std::wstring GetName() const { return m_name; }
    MOX_STATUS SetUsageType(MoxViewUsageEnum usage);
    MoxViewUsageEnum GetUsageType() const { return m_usage; }
    MOX_STATUS SetActivated(bool activated);
    bool IsActivated() const { return m_activated; }
    MOX_STATUS SetTransparency(float transparency);
    float GetTransparency() const { return m_transparency; }

    // The view owns the camera; a camera held before is not deleted (the caller keeps it).
    MOX_STATUS SetCamera(Mox_Camera* camera);
    Mox_Camera* GetCamera() const { return m_camera; }

    // Appends a plane (owned) and marks the view clipped; SetClippingPlan ignores null.
    MOX_STATUS AddClippingPlan(Mox_SurfaceEntity* plane);
    MOX_STATUS SetClippingPlan(Mox_SurfaceEntity* plane);
    const std::vector<Mox_SurfaceEntity*>& GetAllClippingPlan() const { return m_planes; }

    MOX_STATUS AddNodeConnector(Mox_NodeConnector* connector);
    const std::vector<Mox_NodeConnector*>& GetNodeConnector() const { return m_connectors; }
    // Removes and deletes the first connector of owner type 10 that links the node with
    // the given target type; -1 when there is none.
    MOX_STATUS DelNodeConnector(std::uint32_t nodeID, std::uint32_t& targetType);
    // A connector of this view to the node of a PMI (owner type 10, target type 900).
    MOX_STATUS AddPMIConnector(std::uint32_t nodeID);
    MOX_STATUS DelPMIConnector(std::uint32_t nodeID);

    // Overrides by placement path; an empty path is -1.
    MOX_STATUS AddInsColor(std::wstring path, const MOX_RGBA32& color);
    MOX_STATUS AddInsMaterial(std::wstring path, const MOX_MAT32& material);
    MOX_STATUS AddInsDisplayState(std::wstring path, MoxDisplayStateEnum state);
    MOX_STATUS AddInsPlacement(std::wstring path, std::uint32_t placementID, const MOX_MTX32& placement);
    // -1 when the view keeps no override for the path.
    MOX_STATUS GetInsColorByPlcPath(std::wstring path, MOX_RGBA32& color) const;
    MOX_STATUS GetInsMaterialByPlcPath(std::wstring path, MOX_MAT32& material) const;
    MOX_STATUS GetInsDisplayStateByPlcPath(std::wstring path, MoxDisplayStateEnum& state) const;
    MOX_STATUS GetInsPlacementByPlcPath(std::wstring path, std::uint32_t& placementID,
                                        MOX_MTX32& placement) const;
    MOX_STATUS DeleteInsAttrByPlcPath(std::wstring path);
    std::vector<std::wstring> GetAllInsAttrPlcPath() const;

    // The view segment (kind 5), its connector and override segments and END 1003.
    MOX_STATUS WriteFile(Mox_File* file);
    // Reads the view up to and including END 1003; the kind-5 head has just been read.
    MOX_STATUS ReadFile(Mox_File* file, MoxSegmentHead* head);
    // One override segment (kind 35).
    MOX_STATUS WriteInsAttribute(const std::wstring& path, Mox_InsAttribute* attribute, Mox_File* file);
    MOX_STATUS ReadInsAttribute(Mox_File* file, MoxSegmentHead* head);

private:
    Mox_InsAttribute* Override(const std::wstring& path);
    const Mox_InsAttribute* FindOverride(const std::wstring& path) const;
    MOX_STATUS ReadViewRecords(Mox_File* file, MoxSegmentHead* head);
    MOX_STATUS ReadBaseRecord(const MoxControl* record);
    MOX_STATUS ReadCamera(const MoxControl* record);

    Mox_Node* m_node = nullptr;
    MoxViewUsageEnum m_usage = MoxViewUnspecified;
    std::wstring m_name;
    bool m_activated = true;
    Mox_Camera* m_camera = nullptr;
    bool m_hasClipping = false;
    std::vector<Mox_NodeConnector*> m_connectors;
    std::vector<Mox_SurfaceEntity*> m_planes;
    float m_transparency = 1.0f;
    InsAttrMap m_overrides;
};
