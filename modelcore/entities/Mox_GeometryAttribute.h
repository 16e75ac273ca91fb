#pragma once

#include <cstdint>

#include "Mox_Types.h"

class Mox_File;
class Mox_Line;
class Mox_Ellipse;
struct MoxSegmentHead;
struct MoxControl;

enum MoxGeoAttrTypeEnum : std::uint32_t {
    MoxGeoAttrNone = 0,
    MoxGeoAttrPlane = 1,
    MoxGeoAttrRevolution = 2,
    MoxGeoAttrCylinder = 3,
    MoxGeoAttrCone = 4,
    MoxGeoAttrSphere = 5,
    MoxGeoAttrTorus = 6,
    MoxGeoAttrLine = 7,
    MoxGeoAttrEllipse = 8,
};

// The exact analytic shape behind a mesh face or edge. Carriers delete attributes
// through this base, hence the virtual destructor.
class MODELCORE_API Mox_GeometryAttribute {
public:
    virtual ~Mox_GeometryAttribute();
    Mox_GeometryAttribute(const Mox_GeometryAttribute&) = default;
    Mox_GeometryAttribute& operator=(const Mox_GeometryAttribute&) = default;

    std::uint32_t GetID() const { return m_id; }
    MOX_STATUS SetID(std::uint32_t id) {
        m_id = id;
        return MOX_SUCCESS;
    }
    MoxGeoAttrTypeEnum GetGeoAttrType() const { return m_kind; }
    MOX_STATUS SetGeoAttrType(MoxGeoAttrTypeEnum kind) {
        m_kind = kind;
        return MOX_SUCCESS;
    }

    // Record types of the attribute records.
    enum : std::uint32_t {
        RecordPlane = 51,
        RecordCylinder = 52,
        RecordCone = 53,
        RecordSphere = 54,
        RecordRevolution = 55,
        RecordTorus = 56,
        RecordLine = 58,
        RecordEllipse = 59,
        RecordEllipseAlt = 60,
    };
    static bool IsFaceRecord(std::uint32_t type) { return type >= RecordPlane && type <= RecordTorus; }
    static bool IsEdgeRecord(std::uint32_t type) { return type >= RecordLine && type <= RecordEllipseAlt; }

    // Appends the attribute's record to the open mesh segment. A face writes kinds 1 to 6,
    // an edge kinds 7 and 8; an attribute of a kind its carrier does not take writes nothing
    // and gives 0. A failed write logs its line (LogOutput and Mesh) and gives -1.
    static MOX_STATUS WriteRecord(MoxSegmentHead* head, Mox_File* file, const Mox_GeometryAttribute* attr,
                                  bool forEdge);
    // An attribute record of version 1 gives a new attribute (caller owns it); other types
    // and versions give none and 0; a record shorter than its layout gives -1009.
    static MOX_STATUS ReadRecord(const MoxControl* record, Mox_GeometryAttribute*& attr);

protected:
    explicit Mox_GeometryAttribute(MoxGeoAttrTypeEnum kind) : m_kind(kind) {}

private:
    std::uint32_t m_id = 0;
    MoxGeoAttrTypeEnum m_kind;
};

class MODELCORE_API Mox_PlaneFaceAttribute : public Mox_GeometryAttribute {
public:
    Mox_PlaneFaceAttribute() : Mox_GeometryAttribute(MoxGeoAttrPlane) {}
    MOX_DIR32 GetNormal() const { return m_normal; }
    MOX_STATUS SetNormal(const MOX_DIR32& v) {
        m_normal = v;
        return MOX_SUCCESS;
    }
    MOX_PNT32 GetOrigin() const { return m_origin; }
    MOX_STATUS SetOrigin(const MOX_PNT32& v) {
        m_origin = v;
        return MOX_SUCCESS;
    }

private:
    MOX_DIR32 m_normal{};
    MOX_PNT32 m_origin{};
};

class MODELCORE_API Mox_RevolutionFaceAttribute : public Mox_GeometryAttribute {
public:
    Mox_RevolutionFaceAttribute() : Mox_GeometryAttribute(MoxGeoAttrRevolution) {}
    double GetRadius() const { return m_radius; }
    MOX_STATUS SetRadius(double v) {
        m_radius = v;
        return MOX_SUCCESS;
    }
    MOX_DIR32 GetRevoAxis() const { return m_axis; }
    MOX_STATUS SetRevoAxis(const MOX_DIR32& v) {
        m_axis = v;
        return MOX_SUCCESS;
    }
    MOX_PNT32 GetAxisOrigin() const { return m_axisOrigin; }
    MOX_STATUS SetAxisOrigin(const MOX_PNT32& v) {
        m_axisOrigin = v;
        return MOX_SUCCESS;
    }

protected:
    explicit Mox_RevolutionFaceAttribute(MoxGeoAttrTypeEnum kind) : Mox_GeometryAttribute(kind) {}

private:
    double m_radius = 0.0;
    MOX_DIR32 m_axis{};
    MOX_PNT32 m_axisOrigin{};
};

class MODELCORE_API Mox_CylinderFaceAttribute : public Mox_RevolutionFaceAttribute {
public:
    Mox_CylinderFaceAttribute() : Mox_RevolutionFaceAttribute(MoxGeoAttrCylinder) {}
};

class MODELCORE_API Mox_ConicalFaceAttribute : public Mox_RevolutionFaceAttribute {
public:
    Mox_ConicalFaceAttribute() : Mox_RevolutionFaceAttribute(MoxGeoAttrCone) {}
};

class MODELCORE_API Mox_SphereFaceAttribute : public Mox_RevolutionFaceAttribute {
public:
    Mox_SphereFaceAttribute() : Mox_RevolutionFaceAttribute(MoxGeoAttrSphere) {}
};

class MODELCORE_API Mox_ToroidalFaceAttribute : public Mox_RevolutionFaceAttribute {
public:
    Mox_ToroidalFaceAttribute() : Mox_RevolutionFaceAttribute(MoxGeoAttrTorus) {}
    float GetMajorRadius() const { return m_majorRadius; }
    MOX_STATUS SetMajorRaius(float v) {
        m_majorRadius = v;
        return MOX_SUCCESS;
    }
    float GetMinorRadius() const { return m_minorRadius; }
    MOX_STATUS SetMinorRadius(float v) {
        m_minorRadius = v;
        return MOX_SUCCESS;
    }

private:
    float m_majorRadius = 0.0f;
    float m_minorRadius = 0.0f;
};

class MODELCORE_API Mox_LineAttribute : public Mox_GeometryAttribute {
public:
    Mox_LineAttribute() : Mox_GeometryAttribute(MoxGeoAttrLine) {}
    MOX_PNT32 GetCenterPoint() const { return m_center; }
    MOX_STATUS SetCenterPoint(const MOX_PNT32& v) {
        m_center = v;
        return MOX_SUCCESS;
    }
    MOX_DIR32 GetDirection() const { return m_direction; }
    MOX_STATUS SetDirection(const MOX_DIR32& v) {
        m_direction = v;
        return MOX_SUCCESS;
    }
    MOX_PNT32 GetStartPoint() const { return m_start; }
    MOX_STATUS SetStartPoint(const MOX_PNT32& v) {
        m_start = v;
        return MOX_SUCCESS;
    }
    MOX_PNT32 GetEndPoint() const { return m_end; }
    MOX_STATUS SetEndPoint(const MOX_PNT32& v) {
        m_end = v;
        return MOX_SUCCESS;
    }
    float GetLength() const { return m_length; }
    MOX_STATUS SetLength(float v) {
        m_length = v;
        return MOX_SUCCESS;
    }
    // A new line (no prototype) through the attribute's start and end points; caller owns it.
    Mox_Line* ConvertToLine() const;

private:
    MOX_PNT32 m_center{};
    MOX_DIR32 m_direction{};
    MOX_PNT32 m_start{};
    MOX_PNT32 m_end{};
    float m_length = 0.0f;
};

class MODELCORE_API Mox_EllipseAttribute : public Mox_GeometryAttribute {
public:
    Mox_EllipseAttribute() : Mox_GeometryAttribute(MoxGeoAttrEllipse) {}
    MOX_PNT32 GetCenterPoint() const { return m_center; }
    MOX_STATUS SetCenterPoint(const MOX_PNT32& v) {
        m_center = v;
        return MOX_SUCCESS;
    }
    float GetMajorRadius() const { return m_majorRadius; }
    MOX_STATUS SetMajorRadius(float v) {
        m_majorRadius = v;
        return MOX_SUCCESS;
    }
    float GetMinorRadius() const { return m_minorRadius; }
    MOX_STATUS SetMinorRadius(float v) {
        m_minorRadius = v;
        return MOX_SUCCESS;
    }
    MOX_PNT32 GetStartPoint() const { return m_start; }
    MOX_STATUS SetStartPoint(const MOX_PNT32& v) {
        m_start = v;
        return MOX_SUCCESS;
    }
    MOX_PNT32 GetEndPoint() const { return m_end; }
    MOX_STATUS SetEndPoint(const MOX_PNT32& v) {
        m_end = v;
        return MOX_SUCCESS;
    }
    void GetXYZDir(MOX_DIR32& x, MOX_DIR32& y, MOX_DIR32& z) const {
        x = m_xDir;
        y = m_yDir;
        z = m_zDir;
    }
    MOX_STATUS SetXYZDir(const MOX_DIR32& x, const MOX_DIR32& y, const MOX_DIR32& z) {
        m_xDir = x;
        m_yDir = y;
        m_zDir = z;
        return MOX_SUCCESS;
    }
    // A new ellipse (no prototype) with the centre, radii and start and end points; the
    // frame, normal, origin direction, domain and parameters stay zero. Caller owns it.
    Mox_Ellipse* ConvertToEllipse() const;

private:
    MOX_PNT32 m_center{};
    float m_majorRadius = 0.0f;
    float m_minorRadius = 0.0f;
    MOX_PNT32 m_start{};
    MOX_PNT32 m_end{};
    MOX_DIR32 m_xDir{};
    MOX_DIR32 m_yDir{};
    MOX_DIR32 m_zDir{};
};
