#include "SnappingFilter.h"

#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoLineSet.h>

#include <algorithm>
#include <cmath>

#include "Mox_GeometryAttribute.h"
#include "PickPaths.h"
#include "SoKAF_Tracker.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "geometry/SoKAF_ClipLineKit.h"
#include "geometry/SoKAF_EdgeKit.h"
#include "geometry/SoKAF_WireSet.h"

namespace {

bool isLineSet(const SoNode* node) {
    return node && (node->isOfType(SoLineSet::getClassTypeId()) ||
                    node->isOfType(SoIndexedLineSet::getClassTypeId()));
}

bool holds(const SoPath* path, SoType type) {
    return pickpaths::nearest(path, kafFullLength(path) - 1, type) >= 0;
}

SbVec3f toVec(const MOX_PNT32& p) {
    return SbVec3f(p.x, p.y, p.z);
}

SbVec3f transformed(const SbMatrix& matrix, const SbVec3f& point) {
    SbVec3f out;
    matrix.multVecMatrix(point, out);
    return out;
}

const double kAngleDegrees[] = {0, 45, 90, 135, 180, 225, 270, 315};
const double kCentreDegrees[] = {15,  37.5,  52.5,  75,  105, 127.5, 142.5, 165,
                                 195, 217.5, 232.5, 255, 285, 307.5, 322.5, 345};

// A circle of an ellipse attribute whose radii are equal: centre, start and unit axis.
struct Circle {
    SbVec3f centre, start, axis;
    bool valid = false;

    explicit Circle(const Mox_EllipseAttribute& ellipse) {
        const float major = ellipse.GetMajorRadius(), minor = ellipse.GetMinorRadius();
        MOX_DIR32 x{}, y{}, z{};
        ellipse.GetXYZDir(x, y, z);
        centre = toVec(ellipse.GetCenterPoint());
        start = toVec(ellipse.GetStartPoint());
        axis = SbVec3f(z.x, z.y, z.z);
        valid = major > 0.0f && std::fabs(major - minor) <= 1e-6f * major && axis.normalize() > 0.0f;
    }
    // The start point turned about the axis by the angle, clockwise seen from the axis tip.
    SbVec3f at(double degrees) const {
        const double a = degrees * M_PI / 180.0;
        const SbVec3f v = start - centre;
        return centre + v * float(std::cos(a)) + v.cross(axis) * float(std::sin(a));
    }
};

}  // namespace

SnappingFilter::SnappingFilter(SoKAF_MainDoc* doc) : m_doc(doc), m_tracker(new SoKAF_PointTracker(doc)) {
    if (m_doc) m_doc->ref();
    m_tracker->Off();
    m_tracker->insert();
}

SnappingFilter::SnappingFilter(const SnappingFilter& other)
    : m_doc(other.m_doc), m_tracker(other.m_tracker), m_candidates(other.m_candidates) {
    if (m_doc) m_doc->ref();
}

SnappingFilter& SnappingFilter::operator=(const SnappingFilter& other) {
    if (this == &other) return *this;
    if (other.m_doc) other.m_doc->ref();
    release();
    m_doc = other.m_doc;
    m_tracker = other.m_tracker;
    m_candidates = other.m_candidates;
    return *this;
}

SnappingFilter::~SnappingFilter() {
    release();
}

void SnappingFilter::release() {
    if (m_tracker && m_tracker.use_count() == 1) m_tracker->remove();
    m_tracker.reset();
    m_candidates.clear();
    if (m_doc) m_doc->unref();
    m_doc = nullptr;
}

SoPath* SnappingFilter::SnappingFilterCB(void* filter, SoHandleEventAction* action) {
    const SoPickedPoint* picked = action ? action->getPickedPoint() : nullptr;
    if (!filter || !picked) return nullptr;
    return static_cast<SnappingFilter*>(filter)->Snapping(picked);
}

void SnappingFilter::DeHighlightPathCB(void* data, SoPath*) {
    auto* filter = static_cast<SnappingFilter*>(data);
    if (!filter || !filter->m_doc) return;
    filter->m_candidates.clear();
    if (SoKAF_State* state = filter->m_doc->getKAFState()) state->clearPickData();
    filter->m_tracker->Off();
}

void SnappingFilter::HighlightPathCB(void*, SoPath*) {}
void SnappingFilter::SnappingPathCB(void*, SoPath*) {}
void SnappingFilter::DeSnappingPathCB(void*, SoPath*) {}

void SnappingFilter::addCandidate(const SbVec3f& point, const char* kind, const SbVec3f& target) {
    Candidate c;
    for (int i = 0; i < 3; ++i) {
        c.point[i] = point[i];
        c.target[i] = target[i];
    }
    c.kind = kind;
    m_candidates.push_back(c);
}

SoPath* SnappingFilter::Snapping(const SoPickedPoint* picked) {
    SoKAF_State* state = m_doc ? m_doc->getKAFState() : nullptr;
    if (!picked || !state) return nullptr;
    std::vector<std::string> first, second, third;
    state->getSnappingFilterType(first, second, third);
    SoPath* result = nullptr;
    const SbVec3f at = picked->getPoint();
    for (const std::string& entry : second) {
        if (entry != "PNT") continue;
        result = SnappingFilterPoint(picked);
        const Candidate* best = nullptr;
        double bestDistance = 1e18;
        for (const Candidate& c : m_candidates) {
            const double d = std::hypot(c.point[0] - at[0], c.point[1] - at[1], c.point[2] - at[2]);
            if (d < bestDistance) {
                bestDistance = d;
                best = &c;
            }
        }
        if (!best) continue;
        const SbVec3f target(float(best->target[0]), float(best->target[1]), float(best->target[2]));
        m_tracker->SetPosition(target, SbMatrix::identity());
        m_tracker->On();
        PICKDATA data;
        for (int i = 0; i < 3; ++i) {
            data.pickPoint[i] = at[i];
            data.targetPoint[i] = target[i];
        }
        data.path = result;
        state->setPickData(data);
    }
    return result;
}

SoPath* SnappingFilter::SnappingFilterPoint(const SoPickedPoint* picked) {
    SoKAF_State* state = m_doc ? m_doc->getKAFState() : nullptr;
    if (!picked || !state) return nullptr;
    std::vector<std::string> first, second, third;
    state->getSnappingFilterType(first, second, third);
    SoPath* path = picked->getPath();
    SoNode* tail = kafFullTail(path);
    const bool edgePick = isLineSet(tail);
    if (edgePick && std::find(second.begin(), second.end(), "ANY") != second.end()) {
        if (!holds(path, SoKAF_EdgeKit::getClassTypeId()) &&
            !holds(path, SoKAF_ClipLineKit::getClassTypeId()))
            return nullptr;
        addCandidate(picked->getPoint(), "ANY", picked->getPoint());
        return path;
    }
    // Only an edge kit's line sets carry their geometry attribute as user data.
    if (!edgePick || !holds(path, SoKAF_EdgeKit::getClassTypeId()) || !tail->getUserData()) return nullptr;
    const auto* geometry = static_cast<const Mox_GeometryAttribute*>(tail->getUserData());
    const auto* line = geometry->GetGeoAttrType() == MoxGeoAttrLine
                           ? static_cast<const Mox_LineAttribute*>(geometry)
                           : nullptr;
    const auto* ellipse = geometry->GetGeoAttrType() == MoxGeoAttrEllipse
                              ? static_cast<const Mox_EllipseAttribute*>(geometry)
                              : nullptr;
    if (!line && !ellipse) return nullptr;
    const SbMatrix matrix = pickpaths::instanceWorldMatrix(path, m_doc);
    const SbVec3f start = toVec(line ? line->GetStartPoint() : ellipse->GetStartPoint());
    const SbVec3f end = toVec(line ? line->GetEndPoint() : ellipse->GetEndPoint());
    const std::size_t before = m_candidates.size();
    for (const std::string& entry : second) {
        if (entry == "MID" && line) {
            const SbVec3f mid = transformed(matrix, (start + end) * 0.5f);
            addCandidate(mid, "MID", mid);
        } else if (entry == "VTX" || entry == "END") {
            addCandidate(transformed(matrix, start), entry.c_str(), transformed(matrix, start));
            addCandidate(transformed(matrix, end), entry.c_str(), transformed(matrix, end));
        } else if ((entry == "ANG" || entry == "CENT") && ellipse) {
            const Circle circle(*ellipse);
            if (!circle.valid) continue;
            const SbVec3f centre = transformed(matrix, circle.centre);
            if (entry == "ANG")
                for (double a : kAngleDegrees) {
                    const SbVec3f p = transformed(matrix, circle.at(a));
                    addCandidate(p, "ANG", p);
                }
            else
                for (double a : kCentreDegrees)
                    addCandidate(transformed(matrix, circle.at(a)), "CENT", centre);
        }
    }
    return m_candidates.size() > before ? path : nullptr;
}

SoPath* SnappingFilter::SnappingFilterSurface(const SoPath*) {
    return nullptr;
}

SoPath* SnappingFilter::SnappingFilterPMI(const SoPath* path) {
    return pickpaths::cutAtNearest(path, getPickKitType(PickKitKind::Fdt));
}

SoPath* SnappingFilter::SnappingFilterClipCurve(const SoPath* path) {
    return pickpaths::cutAtNearest(path, SoKAF_ClipLineKit::getClassTypeId());
}

SoPath* SnappingFilter::SnappingFilterClipPlane(const SoPath* path) {
    SoPath* cut = pickpaths::cutAtNearest(path, getPickKitType(PickKitKind::ModelDisplay));
    if (cut) setPickKitHighlight(PickKitKind::ModelDisplay, kafFullTail(cut), true);
    return cut;
}

SoPath* SnappingFilter::SnappingFilterIns(const SoPath* path) {
    if (!path) return nullptr;
    if (!m_doc) return pickpaths::cutCopy(path, kafFullLength(path) - 1);
    SoKAF_ComponentKit* top = m_doc->getTopPrototype();
    return pickpaths::cutAtNearest(path, SoKAF_ComponentKit::getClassTypeId(), [top](SoNode* node) {
        auto* kit = static_cast<SoKAF_ComponentKit*>(node);
        return kit == top || kit->typeEnum.getValue() == SoKAF_ComponentKit::InstanceComponentType;
    });
}

SoPath* SnappingFilter::SnappingFilterCurve(SoPath* path) {
    if (!isLineSet(kafFullTail(path))) return nullptr;
    const bool onEdge = holds(path, SoKAF_EdgeKit::getClassTypeId()) ||
                        holds(path, SoKAF_WireSet::getClassTypeId()) ||
                        holds(path, SoKAF_ClipLineKit::getClassTypeId());
    return onEdge ? path : nullptr;
}
