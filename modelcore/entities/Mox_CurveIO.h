#pragma once

#include <cstdint>

#include "Mox_CurveEntity.h"

// Which versions of the curve records a reader accepts: bodies, line sets and pipe
// features take the newest versions only; PMI segments take the old line, polyline and
// ellipse versions too, keep display state and type at their defaults and read no
// NURBS, hyperbola or parabola.
enum class MoxCurveReadScope {
    Geometry,
    PMI,
};

// How owners store their curves: one record each inside the owner's own open segment.
class MODELCORE_API Mox_CurveIO {
public:
    // Record types of the six curve records.
    enum : std::uint32_t {
        RecordPolyLine = 14,
        RecordEllipse = 15,
        RecordLine = 33,
        RecordNurbs = 42,
        RecordHyperbola = 43,
        RecordParabola = 44,
    };

    static bool IsCurveRecord(std::uint32_t recordType);

    // Appends the record of the curve's type with that type's own writer; a curve type
    // outside 1 to 6 (or a null curve) writes nothing and returns 0.
    static MOX_STATUS WriteCurve(MoxSegmentHead* head, Mox_File* file, const Mox_CurveEntity* curve);

    // Builds the curve of one record. 0 with `curve` set for an accepted record; 0 with
    // `curve` null for another record type or a version the scope does not accept;
    // -1009 (curve null) when the record is shorter than its layout or its counts reach
    // past its payload; -1 when memory runs out. The curve is made without prototype, its
    // ID set but not registered; the caller owns it.
    static MOX_STATUS ReadCurve(const MoxControl* record, MoxCurveReadScope scope, Mox_CurveEntity*& curve);
};
