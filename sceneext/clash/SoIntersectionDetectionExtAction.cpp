#include "SoIntersectionDetectionExtAction.h"

#include <Inventor/SbBox3f.h>
#include <Inventor/SbMatrix.h>
#include <Inventor/SbOctTree.h>
#include <Inventor/SbTime.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SbXfBox3f.h>
#include <Inventor/SoPath.h>
#include <Inventor/SoPrimitiveVertex.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoGetPrimitiveCountAction.h>
#include <Inventor/elements/SoCoordinateElement.h>
#include <Inventor/elements/SoNormalBindingElement.h>
#include <Inventor/errors/SoDebugError.h>
#include <Inventor/lists/SoPathList.h>
#include <Inventor/lists/SoTypeList.h>
#include <Inventor/nodes/SoShape.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "ClashMemory.h"
#include "SbTri3f.h"
#include "TriangleOctree.h"
#include "coinext/SoBrepFaceSet.h"
#include "geometry/MeshTools.h"

namespace {

const double kCacheMemoryLimit = 0.3;
const std::size_t kTrianglesPerThread = 20000;
const char* const kApplySource = "SoIntersectionDetectionExtAction::apply";
const char* const kTestSource = "SoIntersectionDetectionExtAction::PImpl::doIntersectionTesting";
const char* const kPrimitiveSource =
    "SoIntersectionDetectionExtAction::PImpl::doPrimitiveIntersectionTesting";
const char* const kInternalSource =
    "SoIntersectionDetectionExtAction::PImpl::doInternalPrimitiveIntersectionTesting";

float g_globalEpsilon = 0.0f;
std::atomic<bool> g_invalidTriangleWarned{false};

bool DebugOn() {
    static const bool on = [] {
        const char* value = std::getenv("COIN_DEBUG_INTERSECTIONDETECTIONACTION");
        return value && std::atoi(value) >= 1;
    }();
    return on;
}

bool IsEmpty(const SbBox3f& box) {
    return box.getMin()[0] > box.getMax()[0];
}

SbBox3f Grown(const SbBox3f& box, float e) {
    const SbVec3f d(e, e, e);
    return SbBox3f(box.getMin() - d, box.getMax() + d);
}

SbBox3f ScaledAboutCentre(const SbBox3f& box, float factor) {
    const SbVec3f c = box.getCenter();
    const SbVec3f half = (box.getMax() - box.getMin()) * (0.5f * factor);
    return SbBox3f(c - half, c + half);
}

// Whether every point of the triangle (p, q, r) lies farther than e from the plane of (a, b, c),
// all on one side: then the triangles are farther apart than e, and their distance need not be
// measured. Decided in double with a margin above the rounding of the distance itself, so that
// no pair the distance would find within e is passed over.
bool BeyondPlane(const SbVec3f& a, const SbVec3f& b, const SbVec3f& c, const SbVec3f& p, const SbVec3f& q,
                 const SbVec3f& r, float e) {
    const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(length > 0.0)) return false;  // a degenerate triangle has no plane
    double scale = std::fabs(double(e));
    for (const SbVec3f* point : {&a, &b, &c, &p, &q, &r})
        for (int k = 0; k < 3; ++k) scale = std::max(scale, std::fabs(double((*point)[k])));
    const double limit = double(e) + 1e-5 * scale;
    double side[3];
    int i = 0;
    for (const SbVec3f* point : {&p, &q, &r}) {
        side[i++] = (n[0] * ((*point)[0] - double(a[0])) + n[1] * ((*point)[1] - double(a[1])) +
                     n[2] * ((*point)[2] - double(a[2]))) /
                    length;
    }
    return (side[0] > limit && side[1] > limit && side[2] > limit) ||
           (side[0] < -limit && side[1] < -limit && side[2] < -limit);
}

// Triangles whose boxes, or a plane of one of them, keep them farther apart than e.
bool FarApart(const SbTri3f& t, const SbTri3f& u, float e) {
    SbVec3f a, b, c, p, q, r;
    t.getVertices(a, b, c);
    u.getVertices(p, q, r);
    // The gap between the boxes, in double, against the same margin as the planes'.
    double gap = 0.0, scale = std::fabs(double(e));
    for (int k = 0; k < 3; ++k) {
        const double tLow = std::min({a[k], b[k], c[k]}), tHigh = std::max({a[k], b[k], c[k]});
        const double uLow = std::min({p[k], q[k], r[k]}), uHigh = std::max({p[k], q[k], r[k]});
        const double apart = std::max(uLow - tHigh, tLow - uHigh);
        if (apart > 0.0) gap += apart * apart;
        scale = std::max({scale, std::fabs(tLow), std::fabs(tHigh), std::fabs(uLow), std::fabs(uHigh)});
    }
    const double limit = double(e) + 1e-5 * scale;
    if (gap > limit * limit) return true;
    return BeyondPlane(a, b, c, p, q, r, e) || BeyondPlane(p, q, r, a, b, c, e);
}

// The box of three points (SbBox3f::extendBy, called per point, costs more at a million triangles).
SbBox3f BoxOf(const SbVec3f& a, const SbVec3f& b, const SbVec3f& c) {
    SbVec3f lo, hi;
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(a[k], std::min(b[k], c[k]));
        hi[k] = std::max(a[k], std::max(b[k], c[k]));
    }
    return SbBox3f(lo, hi);
}

// The triangle soup of one shape, in world coordinates.
struct PrimitiveData {
    SbMatrix transform, invtransform;
    SoPath* path = nullptr;
    SbList<SbTri3f*> triangles;
    SbBox3f bbox;
    std::unique_ptr<TriangleOctree> octtree;

    ~PrimitiveData() {
        for (int i = 0; i < triangles.getLength(); ++i) delete triangles[i];
    }

    TriangleOctree* getOctTree() {
        if (octtree) return octtree.get();
        octtree.reset(new TriangleOctree);
        if (DebugOn())
            SoDebugError::postInfo("PrimitiveData::getOctTree", "made new octtree for PrimitiveData %p",
                                   static_cast<void*>(this));
        if (IsEmpty(bbox)) return octtree.get();
        std::vector<TriangleOctree::Item> items;
        items.reserve(triangles.getLength());
        for (int i = 0; i < triangles.getLength(); ++i) {
            SbVec3f a, b, c;
            triangles[i]->getVertices(a, b, c);
            items.push_back({BoxOf(a, b, c), triangles[i]});
        }
        octtree->build(ScaledAboutCentre(bbox, 1.01f), std::move(items));
        return octtree.get();
    }

    // A face set of plain triangles read straight from its arrays: local corners, three a
    // triangle, turned into triangles by finish (on any thread).
    std::vector<SbVec3f> corners;
    bool slow = false;  // not plain triangles: made by Coin's triangle callback
    // The first degenerate triangle met by finish, for the warning.
    bool invalid = false;
    SbVec3f invalidCorners[6];

    // Adds the triangle of the local corners, or notes it as degenerate.
    void addTriangle(const SbVec3f local[3]) {
        SbVec3f p[3];
        for (int i = 0; i < 3; ++i) transform.multVecMatrix(local[i], p[i]);
        if ((p[0] - p[1]).cross(p[0] - p[2]).length() > 0.0f) {
            triangles.append(new SbTri3f(p[0], p[1], p[2]));
            bbox.extendBy(BoxOf(p[0], p[1], p[2]));
            return;
        }
        if (invalid) return;
        invalid = true;
        for (int i = 0; i < 3; ++i) {
            invalidCorners[i] = p[i];
            invalidCorners[3 + i] = local[i];
        }
    }

    void finish() {
        for (size_t i = 0; i + 2 < corners.size(); i += 3) addTriangle(&corners[i]);
        std::vector<SbVec3f>().swap(corners);
    }

    // The warning of the first degenerate triangle, once a process (on the calling thread).
    void warnInvalid() {
        if (!invalid) return;
        invalid = false;
        if (g_invalidTriangleWarned.exchange(true)) return;
        const SbVec3f* p = invalidCorners;
        const SbVec3f* local = invalidCorners + 3;
        SoDebugError::postWarning(
            "ShapeData::triangleCB",
            "Found an invalid triangle while souping up triangle primitives from a shape for intersection "
            "testing. Transformed==<<%f, %f, %f>, <%f, %f, %f>, <%f, %f, %f>>. Untransformed==<<%f, %f, "
            "%f>, <%f, %f, %f>, <%f, %f, %f>>. Will only warn once, there could be more cases.",
            p[0][0], p[0][1], p[0][2], p[1][0], p[1][1], p[1][2], p[2][0], p[2][1], p[2][2], local[0][0],
            local[0][1], local[0][2], local[1][0], local[1][1], local[1][2], local[2][0], local[2][1],
            local[2][2]);
    }

    static void triangleCB(void* userdata, SoCallbackAction*, const SoPrimitiveVertex* v1,
                           const SoPrimitiveVertex* v2, const SoPrimitiveVertex* v3) {
        const SbVec3f local[3] = {v1->getPoint(), v2->getPoint(), v3->getPoint()};
        static_cast<PrimitiveData*>(userdata)->addTriangle(local);
    }
};

// One collected face set.
struct ShapeData {
    SoPath* path;
    SbXfBox3f xfbbox;
    std::unique_ptr<PrimitiveData> primitives;
    bool cached = false;  // owned by the cache, not by the set that lists it

    ShapeData(SoPath* p, const SbXfBox3f& box) : path(p), xfbbox(box) { path->ref(); }
    ~ShapeData() { path->unref(); }

    // The triangles need no normals; an overall binding spares the shape generating them.
    static SoCallbackAction::Response skipNormals(void*, SoCallbackAction* action, const SoNode* node) {
        SoNormalBindingElement::set(action->getState(), const_cast<SoNode*>(node),
                                    SoNormalBindingElement::OVERALL);
        return SoCallbackAction::CONTINUE;
    }

    // The face set's corners straight from its arrays when it holds plain triangles (each face
    // three valid indices closed by -1): the triangles Coin would generate, in its order.
    static SoCallbackAction::Response readCorners(void* userdata, SoCallbackAction* action,
                                                  const SoNode* node) {
        auto* pd = static_cast<PrimitiveData*>(userdata);
        const auto* shape = static_cast<const SoBrepFaceSet*>(node);
        const SoCoordinateElement* coords = nullptr;
        const SbVec3f* points = nullptr;
        int count = 0;
        const auto* vp = static_cast<const SoVertexProperty*>(shape->vertexProperty.getValue());
        if (vp && vp->vertex.getNum() > 0) {
            points = vp->vertex.getValues(0);
            count = vp->vertex.getNum();
        } else {
            coords = SoCoordinateElement::getInstance(action->getState());
            if (coords && coords->is3D()) {
                points = coords->getArrayPtr3();
                count = coords->getNum();
            }
        }
        const int n = shape->coordIndex.getNum();
        const int32_t* index = shape->coordIndex.getValues(0);
        bool plain = points != nullptr;
        for (int i = 0; plain && i < n; i += 4) {
            plain = i + 2 < n && (i + 3 == n || index[i + 3] == -1);
            for (int k = 0; plain && k < 3; ++k) plain = index[i + k] >= 0 && index[i + k] < count;
        }
        if (!plain) {
            pd->corners.clear();
            pd->slow = true;
            return SoCallbackAction::CONTINUE;
        }
        pd->corners.reserve(pd->corners.size() + size_t(n / 4 + 1) * 3);
        for (int i = 0; i + 2 < n; i += 4)
            for (int k = 0; k < 3; ++k) pd->corners.push_back(points[index[i + k]]);
        return SoCallbackAction::PRUNE;
    }

    // The triangle soup; with `finished` false plain face sets are only read, and
    // PrimitiveData::finish (and warnInvalid) must follow before it is used.
    PrimitiveData* getPrimitives(bool finished = true) {
        if (primitives) return primitives.get();
        primitives.reset(new PrimitiveData);
        PrimitiveData* pd = primitives.get();
        pd->path = path;
        pd->transform = xfbbox.getTransform();
        pd->invtransform = pd->transform.inverse();
        SoCallbackAction read;
        read.addPreCallback(SoBrepFaceSet::getClassTypeId(), readCorners, pd);
        read.apply(path);
        if (pd->slow) {
            // Polygons or indices out of range: Coin makes the triangles.
            SoCallbackAction triangles;
            triangles.addPreCallback(SoBrepFaceSet::getClassTypeId(), skipNormals, nullptr);
            triangles.addTriangleCallback(SoBrepFaceSet::getClassTypeId(), PrimitiveData::triangleCB, pd);
            triangles.apply(path);
            pd->warnInvalid();
            return pd;
        }
        if (finished) {
            pd->finish();
            pd->warnInvalid();
        }
        return pd;
    }
};

// The local bounds of a transformed box (SbXfBox3f hides them behind its transform).
const SbBox3f& Local(const SbXfBox3f& box) {
    return box;
}
bool IsEmpty(const SbXfBox3f& box) {
    return IsEmpty(Local(box));
}
void GrowLocal(SbXfBox3f& box, float d) {
    const SbVec3f v(d, d, d);
    const SbVec3f lo = Local(box).getMin() - v, hi = Local(box).getMax() + v;
    box.setBounds(lo, hi);
}

SbXfBox3f PathBox(SoPath* path) {
    SoGetBoundingBoxAction bbox{SbViewportRegion()};
    bbox.apply(path);
    return bbox.getXfBoundingBox();
}

SbBool ShapeInBox(void* const item, const SbBox3f& box) {
    return static_cast<ShapeData*>(item)->xfbbox.intersect(box);
}

void FillPrimitive(SoIntersectingPrimitive& out, const PrimitiveData& pd, const SbTri3f& tri) {
    out.path = pd.path;
    out.type = 3;
    tri.getVertices(out.worldVertices[0], out.worldVertices[1], out.worldVertices[2]);
    for (int i = 0; i < 3; ++i) pd.invtransform.multVecMatrix(out.worldVertices[i], out.localVertices[i]);
}

}  // namespace

SO_ACTION_SOURCE(SoIntersectionDetectionExtAction);

class SoIntersectionDetectionExtAction::PImpl {
public:
    using ShapeList = SbList<ShapeData*>;
    enum class Outcome { Go, Abort };

    float epsilon = 0.0f;
    SbBool epsilonSet = FALSE;
    SbBool draggersEnabled = TRUE;
    SbBool manipsEnabled = TRUE;
    SbBool internalsEnabled = FALSE;
    SoIntersectionFilterCB* filterCB = nullptr;
    void* filterClosure = nullptr;
    std::vector<std::pair<SoIntersectionCB*, void*>> intersectionCBs;
    std::unique_ptr<SoCallbackAction> traverser;
    SoTypeList pruneTypes;
    SoTypeList visitTypes;
    std::vector<std::pair<SoIntersectionVisitationCB*, void*>> visitCBs;
    ShapeList set1, set2;
    SbXfBox3f fullBox;
    SbBool cacheShapeData;
    std::map<SoPath*, ShapeList> cache;

    explicit PImpl(SbBool cacheOn) : cacheShapeData(cacheOn) {}
    ~PImpl() { clearInsShapeData(); }

    float effectiveEpsilon() const { return epsilonSet ? epsilon : g_globalEpsilon; }
    ShapeList& set(int which) { return which == 1 ? set1 : set2; }

    static SoCallbackAction::Response visitDispatch(void* userdata, SoCallbackAction* action,
                                                    const SoNode* node) {
        PImpl* self = static_cast<PImpl*>(userdata);
        const SoType type = node->getTypeId();
        for (int i = 0; i < self->visitTypes.getLength(); ++i) {
            if (!type.isDerivedFrom(self->visitTypes[i])) continue;
            const SoCallbackAction::Response r =
                self->visitCBs[i].first(self->visitCBs[i].second, action->getCurPath());
            if (r != SoCallbackAction::CONTINUE) return r;
        }
        return SoCallbackAction::CONTINUE;
    }

    static SoCallbackAction::Response pruneCB(void*, SoCallbackAction*, const SoNode*) {
        return SoCallbackAction::PRUNE;
    }

    template <int Which>
    static SoCallbackAction::Response collectCB(void* userdata, SoCallbackAction* action,
                                                const SoNode* node) {
        PImpl* self = static_cast<PImpl*>(userdata);
        SbBox3f box;
        SbVec3f centre;
        const_cast<SoShape*>(static_cast<const SoShape*>(node))->computeBBox(action, box, centre);
        SbXfBox3f xf(box);
        xf.setTransform(action->getModelMatrix());
        self->set(Which).append(new ShapeData(action->getCurPath()->copy(), xf));
        return SoCallbackAction::CONTINUE;
    }

    void buildTraverser(int which) {
        traverser.reset(new SoCallbackAction);
        traverser->addPreCallback(SoNode::getClassTypeId(), visitDispatch, this);
        for (int i = 0; i < pruneTypes.getLength(); ++i)
            traverser->addPreCallback(pruneTypes[i], pruneCB, nullptr);
        traverser->addPreCallback(SoBrepFaceSet::getClassTypeId(), which == 1 ? collectCB<1> : collectCB<2>,
                                  this);
    }

    // Releases the records of a set that the cache does not hold, empties it and readies the
    // traverser for it.
    void resetSet(int which) {
        releaseSet(which);
        buildTraverser(which);
    }

    void releaseSet(int which) {
        ShapeList& s = set(which);
        for (int i = 0; i < s.getLength(); ++i)
            if (!s[i]->cached) delete s[i];
        s.truncate(0);
    }

    void clearInsShapeData() {
        releaseSet(1);
        releaseSet(2);
        for (auto& entry : cache) {
            for (int i = 0; i < entry.second.getLength(); ++i) delete entry.second[i];
            entry.first->unref();
        }
        cache.clear();
    }

    void enterCache(SoPath* path, ShapeList& s) {
        for (int i = 0; i < s.getLength(); ++i) s[i]->cached = true;
        path->ref();
        cache[path] = s;
    }

    void collect(SoPath* path, int which) {
        if (cacheShapeData) {
            auto hit = cache.find(path);
            if (hit != cache.end()) {
                releaseSet(which);
                set(which) = hit->second;
                return;
            }
            if (which == 1 && SceneExtMemory::AvailablePhysicalMemoryFraction() < kCacheMemoryLimit)
                clearInsShapeData();
        }
        resetSet(which);
        traverser->apply(path);
        if (!cacheShapeData) return;
        if (which == 1 || SceneExtMemory::AvailablePhysicalMemoryFraction() >= kCacheMemoryLimit)
            enterCache(path, set(which));
    }

    Outcome callCallbacks(const SoIntersectingPrimitive& a, const SoIntersectingPrimitive& b, float d,
                          bool& nextShape) {
        for (const auto& cb : intersectionCBs) {
            const int r = cb.first(cb.second, &a, &b, d);
            if (r == NEXT_SHAPE_PAIR) {
                nextShape = true;
                return Outcome::Go;
            }
            if (r == ABORT_TESTING) return Outcome::Abort;
        }
        return Outcome::Go;
    }

    // The shape of a pair whose octree is searched: the one with more triangles.
    static PrimitiveData* treeSide(PrimitiveData* p1, PrimitiveData* p2) {
        return p1->triangles.getLength() < p2->triangles.getLength() ? p2 : p1;
    }

    // Calls hit(t, u, d) for the triangle pairs of the two shapes within the epsilon (t of the
    // shape with fewer triangles, u found in the other's octree, which must exist), in a fixed
    // order; false from hit ends the scan. Returns the number of pairs tested.
    template <class Hit>
    static int scanPrimitives(PrimitiveData* p1, PrimitiveData* p2, float e, TriangleOctree::Marks& marks,
                              std::vector<const SbTri3f*>& found, const Hit& hit) {
        PrimitiveData* octSide = treeSide(p1, p2);
        PrimitiveData* iterSide = octSide == p1 ? p2 : p1;
        const TriangleOctree* tree = octSide->octtree.get();
        int checks = 0;
        const int count = iterSide->triangles.getLength();
        for (int ti = 0; ti < count; ++ti) {
            const SbTri3f* t = iterSide->triangles[ti];
            SbVec3f a, b, c;
            t->getVertices(a, b, c);
            SbBox3f query = BoxOf(a, b, c);
            if (e > 0.0f) query = Grown(query, e);
            found.clear();
            tree->find(query, found, marks);
            for (const SbTri3f* u : found) {
                ++checks;
                float d = 0.0f;
                bool close;
                if (e != 0.0f) {
                    close = !FarApart(*t, *u, e);
                    if (close) {
                        d = t->distanceToTriangle(*u);
                        close = d <= e;
                    }
                } else {
                    close = t->intersectsTriangle(*u);
                }
                if (close && !hit(t, u, d)) return checks;
            }
        }
        return checks;
    }

    // Hands one triangle pair of the shapes p1 and p2, as doPrimitiveIntersectionTesting takes
    // them, to the callbacks: p2's triangle first.
    Outcome reportPair(PrimitiveData* p1, PrimitiveData* p2, const SbTri3f* t, const SbTri3f* u, float d,
                       bool& nextShape) {
        PrimitiveData* octSide = treeSide(p1, p2);
        PrimitiveData* iterSide = octSide == p1 ? p2 : p1;
        SoIntersectingPrimitive pa, pb;
        FillPrimitive(pa, *iterSide, *t);
        FillPrimitive(pb, *octSide, *u);
        return octSide == p1 ? callCallbacks(pa, pb, d, nextShape) : callCallbacks(pb, pa, d, nextShape);
    }

    Outcome doPrimitiveIntersectionTesting(PrimitiveData* p1, PrimitiveData* p2) {
        const bool debug = DebugOn();
        if (debug)
            SoDebugError::postInfo(kPrimitiveSource, "primitives1 (%p) = %d tris, primitives2 (%p) = %d tris",
                                   static_cast<void*>(p1), p1->triangles.getLength(), static_cast<void*>(p2),
                                   p2->triangles.getLength());
        treeSide(p1, p2)->getOctTree();
        int hits = 0;
        Outcome outcome = Outcome::Go;
        bool nextShape = false;
        std::vector<const SbTri3f*> found;
        TriangleOctree::Marks marks;
        const int checks = scanPrimitives(p1, p2, effectiveEpsilon(), marks, found,
                                          [&](const SbTri3f* t, const SbTri3f* u, float d) {
                                              ++hits;
                                              outcome = reportPair(p1, p2, t, u, d, nextShape);
                                              return !nextShape && outcome == Outcome::Go;
                                          });
        if (debug) {
            const int total = p1->triangles.getLength() + p2->triangles.getLength();
            SoDebugError::postInfo(kPrimitiveSource, "intersection checks = %d (pr primitive: %f)", checks,
                                   total > 0 ? double(checks) / total : 0.0);
            char text[64] = "-";
            if (hits > 0) std::snprintf(text, sizeof text, "%f", double(checks) / hits);
            SoDebugError::postInfo(kPrimitiveSource, "hits = %d (chks pr hit: %s)", hits, text);
        }
        return outcome;
    }

    Outcome doInternalPrimitiveIntersectionTesting(PrimitiveData* p) {
        const bool debug = DebugOn();
        if (debug) SoDebugError::postInfo(kInternalSource, "triangles shape = %d", p->triangles.getLength());
        int checks = 0;
        Outcome outcome = Outcome::Go;
        bool nextShape = false;
        const int n = p->triangles.getLength();
        for (int i = 0; i < n && !nextShape && outcome == Outcome::Go; ++i) {
            for (int j = i + 1; j < n; ++j) {
                ++checks;
                if (!p->triangles[i]->intersectsTriangle(*p->triangles[j])) continue;
                SoIntersectingPrimitive pa, pb;
                FillPrimitive(pa, *p, *p->triangles[i]);
                FillPrimitive(pb, *p, *p->triangles[j]);
                outcome = callCallbacks(pa, pb, 0.0f, nextShape);
                if (nextShape || outcome == Outcome::Abort) break;
            }
        }
        if (debug) SoDebugError::postInfo(kInternalSource, "intersection checks = %d", checks);
        return outcome;
    }

    // Tests the shapes of loopSet against those of treeSet; in the one-set test both are set 1
    // and each record leaves the octree before its turn.
    void doIntersectionTesting(ShapeList& treeSet, ShapeList& loopSet, bool oneSet) {
        if (intersectionCBs.empty()) {
            SoDebugError::postWarning(kTestSource, "intersection testing invoked, but no callbacks set up");
            return;
        }
        traverser.reset();
        const bool debug = DebugOn();
        if (debug)
            SoDebugError::postInfo(kTestSource, "total number of shapedata items == %d", treeSet.getLength());

        int shapeTests = 0, selfTests = 0;
        forEachShapePair(
            treeSet, loopSet, fullBox, oneSet,
            [&](ShapeData* rec) {
                if (!internalsEnabled) return true;
                ++selfTests;
                return doInternalPrimitiveIntersectionTesting(rec->getPrimitives()) != Outcome::Abort;
            },
            [&](ShapeData* rec, ShapeData* other) {
                ++shapeTests;
                return doPrimitiveIntersectionTesting(rec->getPrimitives(), other->getPrimitives()) !=
                       Outcome::Abort;
            });
        if (debug)
            SoDebugError::postInfo(kTestSource, "shape-shape intersections: %d, shape self-intersections: %d",
                                   shapeTests, selfTests);
    }

    // The pairs of shapes a test takes, in its order: each shape of loopSet with the shapes of
    // treeSet whose boxes meet its own grown by the epsilon (in the one-set test each shape leaves
    // the tree before its turn; box is the box of what was applied). first(shape) comes before
    // each shape's pairs, pair(shape, other) for each pair; false from either ends the walk.
    template <class First, class Pair>
    void forEachShapePair(ShapeList& treeSet, ShapeList& loopSet, const SbXfBox3f& box, bool oneSet,
                          const First& first, const Pair& pair) {
        const bool debug = DebugOn();
        const SbBox3f full = IsEmpty(box) ? SbBox3f(0, 0, 0, 0, 0, 0) : box.project();
        SbOctTreeFuncs funcs = {nullptr, ShapeInBox, nullptr, nullptr};
        SbOctTree shapeTree(ScaledAboutCentre(full, 1.01f), funcs, 64);
        for (int i = 0; i < treeSet.getLength(); ++i)
            if (!IsEmpty(treeSet[i]->xfbbox)) shapeTree.addItem(treeSet[i]);
        if (debug) shapeTree.debugTree(stderr);

        const float e = effectiveEpsilon();
        SbList<void*> candidates;
        for (int i = 0; i < loopSet.getLength(); ++i) {
            ShapeData* rec = loopSet[i];
            if (IsEmpty(rec->xfbbox)) continue;
            if (oneSet) shapeTree.removeItem(rec);
            if (!first(rec)) return;
            SbBox3f query = rec->xfbbox.project();
            if (e > 0.0f) query = Grown(query, e);
            candidates.truncate(0);
            shapeTree.findItems(query, candidates, TRUE);
            if (debug)
                SoDebugError::postInfo(kTestSource, "shape %d intersects %d other shapes", i,
                                       candidates.getLength());

            SbXfBox3f pretest = rec->xfbbox;
            if (e > 0.0f) {
                SbVec3f grow;
                rec->xfbbox.getTransform().multDirMatrix(SbVec3f(e, e, e), grow);
                const float l = grow.length();
                GrowLocal(pretest, l);
            }
            for (int j = 0; j < candidates.getLength(); ++j) {
                ShapeData* other = static_cast<ShapeData*>(candidates[j]);
                if (!pretest.intersect(other->xfbbox)) {
                    if (debug)
                        SoDebugError::postInfo(kTestSource,
                                               "shape %d intersecting %d is a miss when tried with "
                                               "SbXfBox3f::intersect(SbXfBox3f)",
                                               i, j);
                    continue;
                }
                if (filterCB && !filterCB(filterClosure, rec->path, other->path)) continue;
                if (!pair(rec, other)) return;
            }
        }
    }

    // --- pairs of paths, their triangle tests spread over threads ---

    // One pair of shapes of a pair of paths, in the order doIntersectionTesting takes them, with
    // the triangle pairs its scan found.
    struct ShapeTask {
        std::size_t pair;
        PrimitiveData* loop;  // the shape of the second path
        PrimitiveData* tree;  // the shape of the first path
        struct Hit {
            const SbTri3f* t;
            const SbTri3f* u;
            float d;
        };
        std::vector<Hit> hits;
    };

    // The shapes below a path: the cache's list when it holds the path, else collected now (into
    // the cache when it is on, else into owned). Their records are marked cached, so that
    // releasing a set leaves them alone.
    ShapeList* shapesOf(SoPath* path, std::map<SoPath*, ShapeList>& owned) {
        if (cacheShapeData) {
            auto hit = cache.find(path);
            if (hit != cache.end()) return &hit->second;
        } else {
            auto hit = owned.find(path);
            if (hit != owned.end()) return &hit->second;
        }
        resetSet(2);
        traverser->apply(path);
        ShapeList list = set2;
        set2.truncate(0);
        for (int i = 0; i < list.getLength(); ++i) list[i]->cached = true;
        std::map<SoPath*, ShapeList>& into = cacheShapeData ? cache : owned;
        if (cacheShapeData) path->ref();
        ShapeList& kept = into[path];
        kept = list;
        return &kept;
    }

    // The shape pairs of one pair of paths, as apply1 (first) and apply2 (second) test them.
    void pairTasks(std::size_t k, SoPath* first, SoPath* second, std::map<SoPath*, ShapeList>& owned,
                   std::vector<ShapeList*>& lists, std::vector<ShapeTask>& tasks) {
        const float e = effectiveEpsilon();
        SbXfBox3f box1 = PathBox(first);
        if (IsEmpty(box1)) return;
        GrowLocal(box1, e);
        const SbXfBox3f box2 = PathBox(second);
        if (IsEmpty(box2) || !box1.intersect(box2)) return;
        ShapeList& treeSet = *shapesOf(first, owned);
        ShapeList& loopSet = *shapesOf(second, owned);
        lists[2 * k] = &treeSet;
        lists[2 * k + 1] = &loopSet;
        forEachShapePair(
            treeSet, loopSet, box1, false, [](ShapeData*) { return true; },
            [&](ShapeData* rec, ShapeData* other) {
                tasks.push_back(ShapeTask{k, rec->getPrimitives(false), other->getPrimitives(false), {}});
                return true;
            });
    }

    // Runs f(i) for i in [0, n) on up to `threads` threads, each taking the next i in turn.
    template <class F>
    static void spread(std::size_t n, unsigned threads, const F& f) {
        std::atomic<std::size_t> next{0};
        MeshTools::ParallelFor(std::min<std::size_t>(threads, n), 1, [&](std::size_t, std::size_t) {
            for (std::size_t i; (i = next.fetch_add(1)) < n;) f(i);
        });
    }

    void applyPairs(const std::vector<std::pair<SoPath*, SoPath*>>& pairs, unsigned threads,
                    const std::function<bool(std::size_t)>& begin,
                    const std::function<void(std::size_t)>& end, const std::atomic<int>* stop) {
        if (intersectionCBs.empty()) {
            SoDebugError::postWarning(kTestSource, "intersection testing invoked, but no callbacks set up");
            return;
        }
        auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed) != 0; };
        // Shape self tests and the debug messages stay with the one-pair path.
        if (internalsEnabled || DebugOn()) {
            for (std::size_t k = 0; k < pairs.size() && !stopped(); ++k) {
                if (!begin(k)) return;
                collect(pairs[k].first, 1);
                fullBox = PathBox(pairs[k].first);
                if (!IsEmpty(fullBox)) {
                    GrowLocal(fullBox, effectiveEpsilon());
                    const SbXfBox3f box = PathBox(pairs[k].second);
                    if (!IsEmpty(box) && fullBox.intersect(box)) {
                        collect(pairs[k].second, 2);
                        doIntersectionTesting(set1, set2, false);
                    }
                }
                end(k);
            }
            return;
        }
        releaseSet(1);
        releaseSet(2);
        const float e = effectiveEpsilon();
        const std::size_t chunk =
            std::max<std::size_t>(64, 16 * std::size_t(threads > 0 ? threads : MeshTools::WorkerThreads()));
        for (std::size_t from = 0; from < pairs.size() && !stopped(); from += chunk) {
            const std::size_t to = std::min(pairs.size(), from + chunk);
            if (cacheShapeData && SceneExtMemory::AvailablePhysicalMemoryFraction() < kCacheMemoryLimit)
                clearInsShapeData();
            // Shapes, triangles and shape pairs here; octrees and triangle tests on the threads.
            std::map<SoPath*, ShapeList> owned;
            std::vector<ShapeList*> lists(2 * (to - from), nullptr);
            std::vector<ShapeTask> tasks;
            for (std::size_t k = from; k < to; ++k)
                pairTasks(k - from, pairs[k].first, pairs[k].second, owned, lists, tasks);
            // Triangles first: which shape of a task is searched depends on their numbers.
            std::vector<PrimitiveData*> shapes, trees;
            for (const ShapeTask& task : tasks) shapes.insert(shapes.end(), {task.loop, task.tree});
            std::sort(shapes.begin(), shapes.end());
            shapes.erase(std::unique(shapes.begin(), shapes.end()), shapes.end());
            // Without a number, a thread for every so many triangles, up to the CPUs: starting one
            // costs as much as testing a few.
            std::size_t work = 0;
            for (const PrimitiveData* pd : shapes)
                work += pd->corners.size() / 3 + size_t(pd->triangles.getLength());
            const unsigned used = threads > 0
                                      ? threads
                                      : unsigned(std::min<std::size_t>(MeshTools::WorkerThreads(),
                                                                       1 + work / kTrianglesPerThread));
            spread(shapes.size(), used, [&](std::size_t i) { shapes[i]->finish(); });
            for (PrimitiveData* pd : shapes) pd->warnInvalid();
            for (const ShapeTask& task : tasks) trees.push_back(treeSide(task.loop, task.tree));
            std::sort(trees.begin(), trees.end());
            trees.erase(std::unique(trees.begin(), trees.end()), trees.end());
            spread(trees.size(), used, [&](std::size_t i) { trees[i]->getOctTree(); });
            if (used <= 1) {
                // On one thread each pair is tested as it is reported: a callback that ends the
                // shape pair or the pair ends the scan there. The callbacks see what the threads'
                // collected hits would show them, in the same order.
                const bool ended = scanAndReport(from, to, tasks, lists, e, begin, end, stop);
                for (auto& entry : owned)
                    for (int i = 0; i < entry.second.getLength(); ++i) delete entry.second[i];
                if (ended) return;
                continue;
            }
            spread(tasks.size(), used, [&](std::size_t i) {
                thread_local TriangleOctree::Marks marks;
                thread_local std::vector<const SbTri3f*> found;
                ShapeTask& task = tasks[i];
                if (stopped()) return;
                scanPrimitives(task.loop, task.tree, e, marks, found,
                               [&](const SbTri3f* t, const SbTri3f* u, float d) {
                                   task.hits.push_back(ShapeTask::Hit{t, u, d});
                                   return !stopped();
                               });
            });
            // The callbacks, pair by pair.
            std::size_t next = 0;
            bool ended = false;
            for (std::size_t k = from; k < to && !ended; ++k) {
                if (stopped() || !begin(k)) {
                    ended = true;
                    break;
                }
                const std::size_t at = k - from;
                set1 = lists[2 * at] ? *lists[2 * at] : ShapeList();
                set2 = lists[2 * at + 1] ? *lists[2 * at + 1] : ShapeList();
                bool aborted = false;
                for (; next < tasks.size() && tasks[next].pair == at; ++next) {
                    ShapeTask& task = tasks[next];
                    bool nextShape = false;
                    for (const ShapeTask::Hit& hit : task.hits) {
                        if (aborted) break;
                        aborted = reportPair(task.loop, task.tree, hit.t, hit.u, hit.d, nextShape) ==
                                  Outcome::Abort;
                        if (nextShape) break;
                    }
                    std::vector<ShapeTask::Hit>().swap(task.hits);
                }
                end(k);
                set1.truncate(0);
                set2.truncate(0);
            }
            for (auto& entry : owned)
                for (int i = 0; i < entry.second.getLength(); ++i) delete entry.second[i];
            if (ended) return;
        }
    }

    // The pairs [from, to) scanned and reported on this thread; true when a begin callback or a
    // stop ended the test.
    bool scanAndReport(std::size_t from, std::size_t to, std::vector<ShapeTask>& tasks,
                       const std::vector<ShapeList*>& lists, float e,
                       const std::function<bool(std::size_t)>& begin,
                       const std::function<void(std::size_t)>& end, const std::atomic<int>* stop) {
        auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed) != 0; };
        TriangleOctree::Marks marks;
        std::vector<const SbTri3f*> found;
        std::size_t next = 0;
        for (std::size_t k = from; k < to; ++k) {
            if (stopped() || !begin(k)) return true;
            const std::size_t at = k - from;
            set1 = lists[2 * at] ? *lists[2 * at] : ShapeList();
            set2 = lists[2 * at + 1] ? *lists[2 * at + 1] : ShapeList();
            bool aborted = false;
            for (; next < tasks.size() && tasks[next].pair == at; ++next) {
                ShapeTask& task = tasks[next];
                if (aborted || stopped()) continue;
                bool nextShape = false;
                scanPrimitives(
                    task.loop, task.tree, e, marks, found, [&](const SbTri3f* t, const SbTri3f* u, float d) {
                        aborted = reportPair(task.loop, task.tree, t, u, d, nextShape) == Outcome::Abort;
                        return !aborted && !nextShape && !stopped();
                    });
            }
            end(k);
            set1.truncate(0);
            set2.truncate(0);
        }
        return false;
    }

    void appendTriangles(ShapeList& s, SbList<SbTri3f*>& out) {
        out.truncate(0, TRUE);
        for (int i = 0; i < s.getLength(); ++i) {
            PrimitiveData* pd = s[i]->getPrimitives();
            for (int k = 0; k < pd->triangles.getLength(); ++k) out.append(pd->triangles[k]);
        }
    }
};

void SoIntersectionDetectionExtAction::initClass() {
    if (getClassTypeId() != SoType::badType()) return;
    SO_ACTION_INIT_CLASS(SoIntersectionDetectionExtAction, SoAction);
    g_globalEpsilon = 0.0f;
}

SoIntersectionDetectionExtAction::SoIntersectionDetectionExtAction(SbBool cacheShapeData)
    : pimpl(new PImpl(cacheShapeData)) {
    SO_ACTION_CONSTRUCTOR(SoIntersectionDetectionExtAction);
}

SoIntersectionDetectionExtAction::~SoIntersectionDetectionExtAction() {
    delete pimpl;
}

void SoIntersectionDetectionExtAction::setIntersectionEpsilon(float epsilon) {
    g_globalEpsilon = epsilon;
}
float SoIntersectionDetectionExtAction::getIntersectionEpsilon() {
    return g_globalEpsilon;
}

void SoIntersectionDetectionExtAction::setIntersectionDetectionEpsilon(float epsilon) {
    pimpl->epsilon = epsilon;
    pimpl->epsilonSet = TRUE;
}
float SoIntersectionDetectionExtAction::getIntersectionDetectionEpsilon() const {
    return pimpl->effectiveEpsilon();
}

void SoIntersectionDetectionExtAction::setTypeEnabled(SoType type, SbBool enable) {
    const int at = pimpl->pruneTypes.find(type);
    if (!enable && at == -1) pimpl->pruneTypes.append(type);
    if (enable && at != -1) pimpl->pruneTypes.remove(at);
}

SbBool SoIntersectionDetectionExtAction::isTypeEnabled(SoType type, SbBool) const {
    return pimpl->pruneTypes.find(type) == -1;
}

void SoIntersectionDetectionExtAction::setManipsEnabled(SbBool enable) {
    pimpl->manipsEnabled = enable;
}
SbBool SoIntersectionDetectionExtAction::isManipsEnabled() const {
    return pimpl->manipsEnabled;
}
void SoIntersectionDetectionExtAction::setDraggersEnabled(SbBool enable) {
    pimpl->draggersEnabled = enable;
}
SbBool SoIntersectionDetectionExtAction::isDraggersEnabled() const {
    return pimpl->draggersEnabled;
}
void SoIntersectionDetectionExtAction::setShapeInternalsEnabled(SbBool enable) {
    pimpl->internalsEnabled = enable;
}
SbBool SoIntersectionDetectionExtAction::isShapeInternalsEnabled() const {
    return pimpl->internalsEnabled;
}

void SoIntersectionDetectionExtAction::addVisitationCallback(SoType type, SoIntersectionVisitationCB* cb,
                                                             void* closure) {
    pimpl->visitTypes.append(type);
    pimpl->visitCBs.emplace_back(cb, closure);
}

void SoIntersectionDetectionExtAction::removeVisitationCallback(SoType type, SoIntersectionVisitationCB* cb,
                                                                void* closure) {
    for (int i = pimpl->visitTypes.getLength() - 1; i >= 0; --i) {
        if (pimpl->visitTypes[i] != type || pimpl->visitCBs[i].first != cb ||
            pimpl->visitCBs[i].second != closure)
            continue;
        pimpl->visitTypes.remove(i);
        pimpl->visitCBs.erase(pimpl->visitCBs.begin() + i);
    }
}

void SoIntersectionDetectionExtAction::setFilterCallback(SoIntersectionFilterCB* cb, void* closure) {
    pimpl->filterCB = cb;
    pimpl->filterClosure = closure;
}

void SoIntersectionDetectionExtAction::addIntersectionCallback(SoIntersectionCB* cb, void* closure) {
    pimpl->intersectionCBs.emplace_back(cb, closure);
}

void SoIntersectionDetectionExtAction::removeIntersectionCallback(SoIntersectionCB* cb, void* closure) {
    auto& cbs = pimpl->intersectionCBs;
    for (auto it = cbs.begin(); it != cbs.end();)
        it = (it->first == cb && it->second == closure) ? cbs.erase(it) : it + 1;
}

void SoIntersectionDetectionExtAction::apply(SoNode* root) {
    pimpl->resetSet(1);
    SoGetBoundingBoxAction bbox{SbViewportRegion()};
    bbox.apply(root);
    pimpl->fullBox = bbox.getXfBoundingBox();
    const bool debug = DebugOn();
    if (debug) {
        SoGetPrimitiveCountAction count;
        count.apply(root);
        SoDebugError::postInfo(kApplySource, "number of triangle primitives in scene: %d",
                               count.getTriangleCount());
    }
    pimpl->traverser->apply(root);
    SbTime start;
    if (debug) {
        SoDebugError::postInfo(kApplySource, "calling doIntersectionTesting()...");
        start = SbTime::getTimeOfDay();
    }
    pimpl->doIntersectionTesting(pimpl->set1, pimpl->set1, true);
    if (debug)
        SoDebugError::postInfo(kApplySource, "doIntersectionTesting() done after %f seconds.",
                               (SbTime::getTimeOfDay() - start).getValue());
}

void SoIntersectionDetectionExtAction::apply(SoPath* path) {
    pimpl->fullBox = PathBox(path);
    pimpl->collect(path, 1);
    pimpl->doIntersectionTesting(pimpl->set1, pimpl->set1, true);
}

void SoIntersectionDetectionExtAction::apply(const SoPathList& paths, SbBool obeysRules) {
    pimpl->resetSet(1);
    SoGetBoundingBoxAction bbox{SbViewportRegion()};
    bbox.apply(paths, obeysRules);
    pimpl->fullBox = bbox.getXfBoundingBox();
    pimpl->traverser->apply(paths, obeysRules);
    pimpl->doIntersectionTesting(pimpl->set1, pimpl->set1, true);
}

void SoIntersectionDetectionExtAction::apply1(SoPath* path) {
    SbXfBox3f box = PathBox(path);
    if (IsEmpty(box)) {
        pimpl->fullBox.makeEmpty();
        return;
    }
    const float e = pimpl->effectiveEpsilon();
    GrowLocal(box, e);
    pimpl->fullBox = box;
    pimpl->collect(path, 1);
}

void SoIntersectionDetectionExtAction::apply2(SoPath* path) {
    const SbXfBox3f box = PathBox(path);
    if (IsEmpty(pimpl->fullBox) || IsEmpty(box) || !pimpl->fullBox.intersect(box)) return;
    pimpl->collect(path, 2);
    pimpl->doIntersectionTesting(pimpl->set1, pimpl->set2, false);
}

void SoIntersectionDetectionExtAction::applyPairs(const std::vector<std::pair<SoPath*, SoPath*>>& pairs,
                                                  unsigned threads,
                                                  const std::function<bool(std::size_t)>& begin,
                                                  const std::function<void(std::size_t)>& end,
                                                  const std::atomic<int>* stop) {
    pimpl->applyPairs(pairs, threads, begin, end, stop);
}

void SoIntersectionDetectionExtAction::setCacheShapeDataFlg(SbBool on) {
    pimpl->cacheShapeData = on;
}
void SoIntersectionDetectionExtAction::clearInsShapeData() {
    pimpl->clearInsShapeData();
}
void SoIntersectionDetectionExtAction::GetIns1Triangles(SbList<SbTri3f*>& out) {
    pimpl->appendTriangles(pimpl->set1, out);
}
void SoIntersectionDetectionExtAction::GetIns2Triangles(SbList<SbTri3f*>& out) {
    pimpl->appendTriangles(pimpl->set2, out);
}
