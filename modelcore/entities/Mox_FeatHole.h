#pragma once

#include <cstdint>

#include "Mox_Object.h"
#include "Mox_Types.h"

class Mox_File;
class Mox_NodeConnector;
struct MoxSegmentHead;

// Stored and written unchanged.
using MoxHoleTypeEnum = std::int32_t;
using MoxHoleAnchorTypeEnum = std::int32_t;
using MoxHoleBottomTypeEnum = std::int32_t;
using MoxThreadTypeEnum = std::int32_t;
using MoxLimitTypeEnum = std::int32_t;

enum MoxThreadLimitTypeEnum : std::int32_t {
    MoxThreadLimitNone = 0,
    MoxThreadLimitToReference = 2,  // the only kind of limit that keeps a reference object
};

// A value with an optional tolerance.
struct MoxTolerancedValue {
    double value = 0;
    bool hasTolerance = false;
    double tolerance = 0;
};

// The axis of a hole.
class MODELCORE_API Mox_Feat_Axis {
public:
    MOX_DIR32 GetDirection() const { return m_direction; }
    MOX_STATUS SetDirection(const MOX_DIR32& direction);
    MOX_PNT32 GetOrigin() const { return m_origin; }
    MOX_STATUS SetOrigin(const MOX_PNT32& origin);

    // Record 111 into the open segment.
    MOX_STATUS WriteFeatAxis(Mox_File* file, MoxSegmentHead* head) const;

private:
    MOX_DIR32 m_direction{0, 0, 0};
    MOX_PNT32 m_origin{0, 0, 0};
};

// The inner thread of a hole (segment 31, closed by END 1012).
class MODELCORE_API Mox_FeatInnerThread {
public:
    Mox_FeatInnerThread();
    ~Mox_FeatInnerThread();
    Mox_FeatInnerThread(const Mox_FeatInnerThread&) = delete;
    Mox_FeatInnerThread& operator=(const Mox_FeatInnerThread&) = delete;

    MoxThreadTypeEnum GetThreadType() const { return m_threadType; }
    MOX_STATUS SetThreadType(MoxThreadTypeEnum type);
    MoxThreadLimitTypeEnum GetThreadLimitType() const { return m_limitType; }
    MOX_STATUS SetThreadLimitType(MoxThreadLimitTypeEnum type);
    bool IsRightThreaded() const { return m_rightThreaded; }
    MOX_STATUS SetRightThreaded(bool right);

    double GetDepth() const { return m_depth.value; }
    MOX_STATUS SetDepth(double depth);
    bool IsDepthHasTol() const { return m_depth.hasTolerance; }
    MOX_STATUS SetDepthHasTol(bool has);
    double GetDepthTol() const { return m_depth.tolerance; }
    MOX_STATUS SetDepthTol(double tolerance);
    double GetDiameter() const { return m_diameter.value; }
    MOX_STATUS SetDiameter(double diameter);
    bool IsHasDiameterTol() const { return m_diameter.hasTolerance; }
    MOX_STATUS SetDiameterHasTol(bool has);
    double GetPitch() const { return m_pitch.value; }
    MOX_STATUS SetPitch(double pitch);
    bool IsHasPitchTol() const { return m_pitch.hasTolerance; }
    MOX_STATUS SetPitchHasTol(bool has);
    double GetPitchTol() const { return m_pitch.tolerance; }
    MOX_STATUS SetPitchTol(double tolerance);

    Mox_NodeConnector* GetThreadLimitReference() const { return m_reference; }
    // Keeps (and owns) the connector only when the limit type is 2; otherwise the thread
    // keeps no reference and the connector stays the caller's.
    MOX_STATUS SetThreadLimitReference(Mox_NodeConnector* reference);

    MOX_STATUS WriteFile(Mox_File* file) const;
    MOX_STATUS ReadFile(Mox_File* file, MoxSegmentHead* head);

private:
    void ReplaceReference(Mox_NodeConnector* reference);

    MoxThreadLimitTypeEnum m_limitType = MoxThreadLimitNone;
    MoxThreadTypeEnum m_threadType = 0;
    MoxTolerancedValue m_depth;
    MoxTolerancedValue m_diameter;  // its tolerance value only passes through files
    MoxTolerancedValue m_pitch;
    bool m_rightThreaded = true;
    Mox_NodeConnector* m_reference = nullptr;
};

// The end limit of a hole (segment 33, closed by END 1013).
class MODELCORE_API Mox_FeatLimit {
public:
    Mox_FeatLimit();
    ~Mox_FeatLimit();
    Mox_FeatLimit(const Mox_FeatLimit&) = delete;
    Mox_FeatLimit& operator=(const Mox_FeatLimit&) = delete;

    MoxLimitTypeEnum GetType() const { return m_type; }
    MOX_STATUS SetType(MoxLimitTypeEnum type);
    double GetValue() const { return m_value; }
    MOX_STATUS SetValue(double value);
    Mox_NodeConnector* GetReferenceObject() const { return m_reference; }
    // The limit owns the connector; one it held before is deleted.
    MOX_STATUS SetReferenceObject(Mox_NodeConnector* reference);

    MOX_STATUS WriteFile(Mox_File* file) const;
    MOX_STATUS ReadFile(Mox_File* file, MoxSegmentHead* head);

private:
    MoxLimitTypeEnum m_type = 0;
    double m_value = 0;
    Mox_NodeConnector* m_reference = nullptr;
};

// A drilled hole: the payload of a feature of type 3 (segment 32, closed by END 1011).
class MODELCORE_API Mox_Feat_Hole : public Mox_Entity {
public:
    Mox_Feat_Hole();
    ~Mox_Feat_Hole() override;
    Mox_Feat_Hole(const Mox_Feat_Hole&) = delete;
    Mox_Feat_Hole& operator=(const Mox_Feat_Hole&) = delete;

    MoxHoleTypeEnum GetType() const { return m_holeType; }
    MOX_STATUS SetType(MoxHoleTypeEnum type);
    MoxHoleAnchorTypeEnum GetAnchorType() const { return m_anchorType; }
    MOX_STATUS SetAnchorType(MoxHoleAnchorTypeEnum type);
    MoxHoleBottomTypeEnum GetBottomType() const { return m_bottomType; }
    MOX_STATUS SetBottomType(MoxHoleBottomTypeEnum type);

    // The hole owns what it is given; an object it held before is deleted.
    Mox_Feat_Axis* GetFeatAxis() const { return m_axis; }
    MOX_STATUS SetFeatAxis(Mox_Feat_Axis* axis);
    Mox_FeatInnerThread* GetInnerThread() const { return m_thread; }
    MOX_STATUS SetInnerThread(Mox_FeatInnerThread* thread);
    Mox_FeatLimit* GetFeatLimit() const { return m_limit; }
    MOX_STATUS SetFeatLimit(Mox_FeatLimit* limit);

    double GetDepth() const { return m_depth.value; }
    MOX_STATUS SetDepth(double v);
    bool IsHasDepthTol() const { return m_depth.hasTolerance; }
    MOX_STATUS SetDepthHasTol(bool has);
    double GetDepthWithTol() const { return m_depth.tolerance; }
    MOX_STATUS SetDepthWithTol(double tolerance);

    double GetDiameter() const { return m_diameter.value; }
    MOX_STATUS SetDiameter(double v);
    bool IsHasDiameterTol() const { return m_diameter.hasTolerance; }
    MOX_STATUS SetDiameterHasTol(bool has);
    double GetDiameterWithTol() const { return m_diameter.tolerance; }
    MOX_STATUS SetDiameterWithTol(double tolerance);

    double GetBottomAngle() const { return m_bottomAngle.value; }
    MOX_STATUS SetBottomAngle(double v);
    bool IsHasBottomAngleTol() const { return m_bottomAngle.hasTolerance; }
    MOX_STATUS SetBottomAngleHasTol(bool has);
    double GetBottomAngleTol() const { return m_bottomAngle.tolerance; }
    MOX_STATUS SetBottomAngleTol(double tolerance);

    double GetCounterAngle() const { return m_counterAngle.value; }
    MOX_STATUS SetCounterAngle(double v);
    bool IsHasCounterAngleTol() const { return m_counterAngle.hasTolerance; }
    MOX_STATUS SetCounterAngleHasTol(bool has);
    double GetCounterAngleTol() const { return m_counterAngle.tolerance; }
    MOX_STATUS SetCounterAngleTol(double tolerance);

    double GetCounterDepth() const { return m_counterDepth.value; }
    MOX_STATUS SetCounterDepth(double v);
    bool IsHasCounterDepthTol() const { return m_counterDepth.hasTolerance; }
    MOX_STATUS SetCounterDepthHasTol(bool has);
    double GetCounterDepthTol() const { return m_counterDepth.tolerance; }
    MOX_STATUS SetCounterDepthTol(double tolerance);

    double GetCounterDiameter() const { return m_counterDiameter.value; }
    MOX_STATUS SetCounterDiameter(double v);
    bool IsHasCounterDiameterTol() const { return m_counterDiameter.hasTolerance; }
    MOX_STATUS SetCounterDiameterHasTol(bool has);
    double GetCounterDiameterTol() const { return m_counterDiameter.tolerance; }
    MOX_STATUS SetCounterDiameterTol(double tolerance);

    MOX_STATUS WriteFile(Mox_File* file) const;
    MOX_STATUS ReadFile(Mox_File* file, MoxSegmentHead* head);

private:
    MoxHoleAnchorTypeEnum m_anchorType = 2;
    MoxHoleTypeEnum m_holeType = 0;
    MoxHoleBottomTypeEnum m_bottomType = 0;
    Mox_Feat_Axis* m_axis = nullptr;
    Mox_FeatInnerThread* m_thread = nullptr;
    Mox_FeatLimit* m_limit = nullptr;
    MoxTolerancedValue m_depth;
    MoxTolerancedValue m_diameter;
    MoxTolerancedValue m_bottomAngle;
    MoxTolerancedValue m_counterAngle;
    MoxTolerancedValue m_counterDepth;
    MoxTolerancedValue m_counterDiameter;
};
