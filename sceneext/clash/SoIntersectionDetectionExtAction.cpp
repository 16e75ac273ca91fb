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
#include <Inventor/elements/SoNormalBindingElement.h>
#include <Inventor/errors/SoDebugError.h>
#include <Inventor/lists/SoPathList.h>
#include <Inventor/lists/SoTypeList.h>
#include <Inventor/nodes/SoShape.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "ClashMemory.h"
#include "SbTri3f.h"
#include "SoBrepFaceSet.h"
#include "TriangleOctree.h"

namespace {

const double kCacheMemoryLimit = 0.3;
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

    static void triangleCB(void* userdata, SoCallbackAction*, const SoPrimitiveVertex* v1,
                           const SoPrimitiveVertex* v2, const SoPrimitiveVertex* v3) {
        PrimitiveData* pd = static_cast<PrimitiveData*>(userdata);
        SbVec3f p[3];
        const SbVec3f local[3] = {v1->getPoint(), v2->getPoint(), v3->getPoint()};
        for (int i = 0; i < 3; ++i) pd->transform.multVecMatrix(local[i], p[i]);
        if ((p[0] - p[1]).cross(p[0] - p[2]).length() > 0.0f) {
            pd->triangles.append(new SbTri3f(p[0], p[1], p[2]));
            pd->bbox.extendBy(BoxOf(p[0], p[1], p[2]));
            return;
        }
        if (g_invalidTriangleWarned.exchange(true)) return;
        SoDebugError::postWarning(
            "ShapeData::triangleCB",
            "Found an invalid triangle while souping up triangle primitives from a shape for intersection "
            "testing. Transformed==<<%f, %f, %f>, <%f, %f, %f>, <%f, %f, %f>>. Untransformed==<<%f, %f, "
            "%f>, <%f, %f, %f>, <%f, %f, %f>>. Will only warn once, there could be more cases.",
            p[0][0], p[0][1], p[0][2], p[1][0], p[1][1], p[1][2], p[2][0], p[2][1], p[2][2], local[0][0],
            local[0][1], local[0][2], local[1][0], local[1][1], local[1][2], local[2][0], local[2][1],
            local[2][2]);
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

    PrimitiveData* getPrimitives() {
        if (primitives) return primitives.get();
        primitives.reset(new PrimitiveData);
        PrimitiveData* pd = primitives.get();
        pd->path = path;
        pd->transform = xfbbox.getTransform();
        pd->invtransform = pd->transform.inverse();
        SoCallbackAction triangles;
        triangles.addPreCallback(SoBrepFaceSet::getClassTypeId(), skipNormals, nullptr);
        triangles.addTriangleCallback(SoBrepFaceSet::getClassTypeId(), PrimitiveData::triangleCB, pd);
        triangles.apply(path);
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

    Outcome doPrimitiveIntersectionTesting(PrimitiveData* p1, PrimitiveData* p2) {
        const bool debug = DebugOn();
        if (debug)
            SoDebugError::postInfo(kPrimitiveSource, "primitives1 (%p) = %d tris, primitives2 (%p) = %d tris",
                                   static_cast<void*>(p1), p1->triangles.getLength(), static_cast<void*>(p2),
                                   p2->triangles.getLength());
        const bool swapped = p1->triangles.getLength() < p2->triangles.getLength();
        PrimitiveData* octSide = swapped ? p2 : p1;
        PrimitiveData* iterSide = swapped ? p1 : p2;
        TriangleOctree* tree = octSide->getOctTree();
        const float e = effectiveEpsilon();
        int checks = 0, hits = 0;
        std::vector<const SbTri3f*> found;
        Outcome outcome = Outcome::Go;
        bool nextShape = false;
        const int count = iterSide->triangles.getLength();
        for (int ti = 0; ti < count && !nextShape && outcome == Outcome::Go; ++ti) {
            const SbTri3f* t = iterSide->triangles[ti];
            SbVec3f a, b, c;
            t->getVertices(a, b, c);
            SbBox3f query = BoxOf(a, b, c);
            if (e > 0.0f) query = Grown(query, e);
            found.clear();
            tree->find(query, found);
            for (const SbTri3f* u : found) {
                ++checks;
                float d = 0.0f;
                bool hit;
                if (e != 0.0f) {
                    d = t->distanceToTriangle(*u);
                    hit = d <= e;
                } else {
                    hit = t->intersectsTriangle(*u);
                }
                if (!hit) continue;
                ++hits;
                SoIntersectingPrimitive pa, pb;
                FillPrimitive(pa, *iterSide, *t);
                FillPrimitive(pb, *octSide, *u);
                outcome = swapped ? callCallbacks(pb, pa, d, nextShape) : callCallbacks(pa, pb, d, nextShape);
                if (nextShape || outcome == Outcome::Abort) break;
            }
        }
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

        const SbBox3f full = IsEmpty(fullBox) ? SbBox3f(0, 0, 0, 0, 0, 0) : fullBox.project();
        SbOctTreeFuncs funcs = {nullptr, ShapeInBox, nullptr, nullptr};
        SbOctTree shapeTree(ScaledAboutCentre(full, 1.01f), funcs, 64);
        for (int i = 0; i < treeSet.getLength(); ++i)
            if (!IsEmpty(treeSet[i]->xfbbox)) shapeTree.addItem(treeSet[i]);
        if (debug) shapeTree.debugTree(stderr);

        const float e = effectiveEpsilon();
        int shapeTests = 0, selfTests = 0;
        SbList<void*> candidates;
        for (int i = 0; i < loopSet.getLength(); ++i) {
            ShapeData* rec = loopSet[i];
            if (IsEmpty(rec->xfbbox)) continue;
            if (oneSet) shapeTree.removeItem(rec);
            if (internalsEnabled) {
                ++selfTests;
                if (doInternalPrimitiveIntersectionTesting(rec->getPrimitives()) == Outcome::Abort) break;
            }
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
            bool aborted = false;
            for (int j = 0; j < candidates.getLength() && !aborted; ++j) {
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
                ++shapeTests;
                aborted = doPrimitiveIntersectionTesting(rec->getPrimitives(), other->getPrimitives()) ==
                          Outcome::Abort;
            }
            if (aborted) break;
        }
        if (debug)
            SoDebugError::postInfo(kTestSource, "shape-shape intersections: %d, shape self-intersections: %d",
                                   shapeTests, selfTests);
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
