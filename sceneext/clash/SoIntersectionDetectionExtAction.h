#pragma once

#include <Inventor/SbVec3f.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoSubAction.h>
#include <Inventor/lists/SbList.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "SceneExtExport.h"

class SoPath;
class SoPathList;
class SbTri3f;

// One triangle of a reported pair: in the shape's local and in world coordinates. Coin's own
// SoIntersectionDetectionAction.h declares a different record of this name, so the two headers
// cannot meet in one source file.
struct SoIntersectingPrimitive {
    SoPath* path;
    int32_t type;  // always 3, triangle
    SbVec3f localVertices[3];
    SbVec3f worldVertices[3];
};

// Finds the pairs of triangles of SoBrepFaceSet shapes that intersect, or that lie within an
// epsilon of each other, and hands each pair with its distance to the intersection callbacks.
// One set: apply tests every collected shape against every other. Two sets: apply1 collects the
// first set, apply2 the second and tests every shape of the second against those of the first.
// With the cache on, the shapes collected for a path object are kept (with their triangles and
// octrees) and reused when the same path object is applied again, until clearInsShapeData; the
// cache holds a reference to each path it keys.
class SCENEEXT_API SoIntersectionDetectionExtAction : public SoAction {
    typedef SoAction inherited;
    SO_ACTION_HEADER(SoIntersectionDetectionExtAction);

public:
    static void initClass();

    explicit SoIntersectionDetectionExtAction(SbBool cacheShapeData = TRUE);
    ~SoIntersectionDetectionExtAction() override;

    enum Resp { NEXT_TRIANGLE_PAIR = 0, NEXT_SHAPE_PAIR = 1, ABORT_TESTING = 2 };

    typedef SoCallbackAction::Response SoIntersectionVisitationCB(void* closure, const SoPath* where);
    typedef SbBool SoIntersectionFilterCB(void* closure, const SoPath* p1, const SoPath* p2);
    typedef Resp SoIntersectionCB(void* closure, const SoIntersectingPrimitive* p1,
                                  const SoIntersectingPrimitive* p2, float distance);

    static void setIntersectionEpsilon(float epsilon);
    static float getIntersectionEpsilon();
    void setIntersectionDetectionEpsilon(float epsilon);
    float getIntersectionDetectionEpsilon() const;

    void setTypeEnabled(SoType type, SbBool enable);
    SbBool isTypeEnabled(SoType type, SbBool checkGroups = FALSE) const;
    void setManipsEnabled(SbBool enable);
    SbBool isManipsEnabled() const;
    void setDraggersEnabled(SbBool enable);
    SbBool isDraggersEnabled() const;
    void setShapeInternalsEnabled(SbBool enable);
    SbBool isShapeInternalsEnabled() const;

    void addVisitationCallback(SoType type, SoIntersectionVisitationCB* cb, void* closure);
    void removeVisitationCallback(SoType type, SoIntersectionVisitationCB* cb, void* closure);

    void apply(SoNode* root) override;
    void apply(SoPath* path) override;
    void apply(const SoPathList& paths, SbBool obeysRules = FALSE) override;

    virtual void apply1(SoPath* path);
    virtual void apply2(SoPath* path);
    virtual void setFilterCallback(SoIntersectionFilterCB* cb, void* closure = nullptr);
    virtual void addIntersectionCallback(SoIntersectionCB* cb, void* closure = nullptr);
    virtual void removeIntersectionCallback(SoIntersectionCB* cb, void* closure = nullptr);

    // Tests each pair of paths as apply1 (first) and apply2 (second) would, pair after pair, with
    // the triangle tests of many pairs at once on up to `threads` threads (0: as many as the
    // work is worth, up to the CPUs the process may run on). The shapes are
    // collected and the intersection callbacks called on the calling thread: pair by pair in the
    // order given, each pair's triangle pairs in the order of apply2. `begin` (the pair's index)
    // comes before a pair's callbacks, false ending the run there; `end` after them, while the
    // pair's shapes are set 1 and set 2. A non-zero `*stop` ends the run early. Both sets are
    // empty afterwards.
    void applyPairs(const std::vector<std::pair<SoPath*, SoPath*>>& pairs, unsigned threads,
                    const std::function<bool(std::size_t)>& begin,
                    const std::function<void(std::size_t)>& end, const std::atomic<int>* stop = nullptr);

    void setCacheShapeDataFlg(SbBool on);
    // Releases every collected shape, cached or not, and empties both sets.
    void clearInsShapeData();
    // The world triangles of every shape of set 1 (set 2), shape by shape. The pointers stay
    // owned by the action, valid until the shapes holding them are released.
    void GetIns1Triangles(SbList<SbTri3f*>& out);
    void GetIns2Triangles(SbList<SbTri3f*>& out);

    class PImpl;

private:
    PImpl* pimpl;

    SoIntersectionDetectionExtAction(const SoIntersectionDetectionExtAction&) = delete;
    SoIntersectionDetectionExtAction& operator=(const SoIntersectionDetectionExtAction&) = delete;
};
