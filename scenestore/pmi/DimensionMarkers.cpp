// The markers a dimension made in the viewer shows on what it measures, by its kind, and the
// pinned point of a symbol kit.

#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFVec2f.h>

#include <memory>

#include "Mox_Line.h"
#include "ScnStoreTools.h"
#include "SoKAF_2dEntityKit.h"
#include "SoKAF_EntityDetail.h"
#include "SoKAF_FdtKit.h"
#include "SoKAF_Marker.h"
#include "UserNoteXml.h"

namespace {
SbVec3f toVec(const MOX_PNT32& p) {
    return SbVec3f(p.x, p.y, p.z);
}

// One marker showing the detail, placed by the matrix.
bool markDetail(SoKAF_FdtKit* host, const SoKAF_EntityDetail* detail, const SbMatrix& matrix) {
    if (!detail) return false;
    auto* marker = new SoKAF_Marker(host->getKAFState());
    marker->ref();
    marker->appendFromEntityDetail(detail);
    marker->setTransMat(matrix);
    host->appendMarker(marker);
    marker->unref();
    return true;
}

// The two points as yellow dots and the dashed line between them.
void markPointPair(SoKAF_FdtKit* host, const SbVec3f& a, const SbVec3f& b) {
    auto* points = new SoKAF_Marker(host->getKAFState());
    points->ref();
    points->setColor(false);
    points->appendPoint(a);
    points->appendPoint(b);
    host->appendMarker(points);
    points->unref();
    Mox_Line line;
    line.SetStartPoint({a[0], a[1], a[2]});
    line.SetEndPoint({b[0], b[1], b[2]});
    line.SetCurveDispType(MoxCurveDispTypeEnum(1));
    auto* link = new SoKAF_Marker(host->getKAFState());
    link->ref();
    link->appendCurve(&line, false);
    host->appendMarker(link);
    link->unref();
}

void markPlane(SoKAF_FdtKit* host, const SbVec3f& point, const SbVec3f& normal) {
    auto* marker = new SoKAF_Marker(host->getKAFState());
    marker->ref();
    marker->appendPlane(point, normal, 5.0);
    host->appendMarker(marker);
    marker->unref();
}

// The detail's curve as a world line; false when it is not a line.
bool worldLine(const SoKAF_EntityDetail* detail, const SbMatrix& matrix, SbVec3f& start, SbVec3f& end) {
    const Mox_CurveEntity* curve = detail ? detail->getGeoCurve() : nullptr;
    if (!curve || curve->GetCurveType() != MoxCurveLine) return false;
    const auto* line = static_cast<const Mox_Line*>(curve);
    matrix.multVecMatrix(toVec(line->GetStartPoint()), start);
    matrix.multVecMatrix(toVec(line->GetEndPoint()), end);
    return true;
}

// The foot of the perpendicular from p onto the line through a and b (a when they coincide).
SbVec3f footOn(const SbVec3f& a, const SbVec3f& b, const SbVec3f& p) {
    SbVec3f d = b - a;
    if (d.normalize() == 0.0f) return a;
    return a + d * (p - a).dot(d);
}

int faceMeasure(SoKAF_FdtKit* host, const std::vector<SbVec3f>& points, std::vector<SbVec3f> normals,
                int kind) {
    if (points.empty() || normals.size() < points.size()) return 0;
    if (kind == 1 || kind == 2)
        for (std::size_t i = 1; i < normals.size(); ++i) normals[i] = normals[0];
    for (std::size_t i = 0; i < points.size(); ++i)
        if (i == 0 || kind == 0) markPlane(host, points[i], normals[i]);
    if (kind == 2 && points.size() > 1) {
        auto* single = new SoKAF_Marker(host->getKAFState());
        single->ref();
        single->appendPoint(points[1]);
        host->appendMarker(single);
        single->unref();
    }
    return 0;
}
}  // namespace

int kafMakeDimensionMarkers(SoKAF_FdtKit* host, SoKAF_2dEntityKit* dimension,
                            const std::vector<SoKAF_EntityDetail*>& details,
                            const std::vector<SbMatrix>& matrices, const std::vector<SbVec3f>& firstPoints,
                            const std::vector<SbVec3f>& secondPoints) {
    if (!host || !dimension) return 0;
    const auto* kindField = static_cast<const SoSFEnum*>(dimension->getField("typeEnum"));
    if (!kindField) return 0;
    switch (kindField->getValue()) {
        case 2: {  // angle: both lines
            if (details.size() != 2 || matrices.size() != 2) return -1;
            SbVec3f a, b;
            for (int i = 0; i < 2; ++i)
                if (!worldLine(details[std::size_t(i)], matrices[std::size_t(i)], a, b)) return -1;
            for (int i = 0; i < 2; ++i) markDetail(host, details[std::size_t(i)], matrices[std::size_t(i)]);
            return 0;
        }
        case 4:
        case 6:
        case 28:  // diameter, radius, arc length: the arcs
            if (details.size() != matrices.size()) return 0;
            for (std::size_t i = 0; i < details.size(); ++i) markDetail(host, details[i], matrices[i]);
            return 0;
        case 11:  // length
            if (!details.empty() && !matrices.empty()) markDetail(host, details[0], matrices[0]);
            return 0;
        case 34:  // point to point
            if (firstPoints.size() == 2) markPointPair(host, firstPoints[0], firstPoints[1]);
            return 0;
        case 35: {  // point to line
            if (details.empty() || matrices.empty() || firstPoints.size() < 2) return 0;
            markDetail(host, details[0], matrices[0]);
            SbVec3f a, b;
            if (worldLine(details[0], matrices[0], a, b))
                markPointPair(host, footOn(a, b, firstPoints[1]), firstPoints[1]);
            return 0;
        }
        case 36:
            if (firstPoints.size() == 2) faceMeasure(host, firstPoints, secondPoints, 2);
            return 0;
        case 37: {  // line to line
            if (details.size() != 2 || matrices.size() != 2) return 0;
            SbVec3f a, b, c, d;
            if (!worldLine(details[0], matrices[0], a, b) || !worldLine(details[1], matrices[1], c, d))
                return 0;
            markDetail(host, details[0], matrices[0]);
            markDetail(host, details[1], matrices[1]);
            markPointPair(host, footOn(a, b, c), c);
            return 0;
        }
        case 38:
            faceMeasure(host, firstPoints, secondPoints, 1);
            if (details.size() == 2 && matrices.size() == 2) markDetail(host, details[1], matrices[1]);
            return 0;
        case 39:
            faceMeasure(host, firstPoints, secondPoints, 0);
            return 0;
        case 40:
        case 41:  // centre to centre, axis distance: both circles
            if (details.size() != matrices.size() || details.size() != 2) return 0;
            for (std::size_t i = 0; i < 2; ++i) markDetail(host, details[i], matrices[i]);
            return 0;
        default:
            return 0;
    }
}

void kafSetSymbolFixedPoint(SoKAF_EntityKit* symbolKit, const SbVec2f& point) {
    if (!symbolKit) return;
    if (auto* field = static_cast<SoSFVec2f*>(symbolKit->getField("fixedPnt")))
        if (field->isOfType(SoSFVec2f::getClassTypeId())) field->setValue(point);
}
