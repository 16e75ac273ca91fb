// The intersection detection action on small scenes of B-rep face sets.
#include <Inventor/SoDB.h>
#include <Inventor/SoPath.h>
#include <Inventor/SoPrimitiveVertex.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/errors/SoDebugError.h>
#include <Inventor/nodes/SoAnnotation.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClashMemory.h"
#include "KoltaTestAlone.h"
#include "SbTri3f.h"
#include "SceneExtInit.h"
#include "SoIntersectionDetectionExtAction.h"
#include "coinext/CoinExt.h"
#include "coinext/SoBrepFaceSet.h"

namespace {

using Action = SoIntersectionDetectionExtAction;

class CoinEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        if (SoDB::isInitialized()) SoDB::finish();
    }
};
const bool kEnvironmentAdded = (::testing::AddGlobalTestEnvironment(new CoinEnvironment), true);

// Faces given as vertex triples; the face set owns its vertices.
template <class Shape = SoBrepFaceSet>
Shape* FaceSet(const std::vector<SbVec3f>& points, const std::vector<int>& triangles) {
    auto* shape = new Shape;
    auto* vp = new SoVertexProperty;
    vp->vertex.setValues(0, int(points.size()), points.data());
    shape->vertexProperty = vp;
    std::vector<int> index;
    for (size_t i = 0; i < triangles.size(); i += 3)
        index.insert(index.end(), {triangles[i], triangles[i + 1], triangles[i + 2], -1});
    shape->coordIndex.setValues(0, int(index.size()), index.data());
    return shape;
}

// A unit square in the plane z, made of two triangles.
template <class Shape = SoBrepFaceSet>
Shape* Square(float z, float size = 1.0f) {
    return FaceSet<Shape>(
        {SbVec3f(0, 0, z), SbVec3f(size, 0, z), SbVec3f(size, size, z), SbVec3f(0, size, z)},
        {0, 1, 2, 0, 2, 3});
}

// A fan of n thin triangles around the z axis at height z, each crossing the unit square's area.
SoBrepFaceSet* Fan(int n, float z) {
    std::vector<SbVec3f> points{SbVec3f(0.5f, 0.5f, z)};
    std::vector<int> tris;
    for (int i = 0; i <= n; ++i) points.emplace_back(0.5f + 0.4f * i / n, 0.9f - 0.4f * i / n, z);
    for (int i = 0; i < n; ++i) tris.insert(tris.end(), {0, i + 1, i + 2});
    return FaceSet(points, tris);
}

// An n x n grid of squares over the unit square, two triangles each, at height z + slope * x.
SoBrepFaceSet* Grid(int n, float z, float slope) {
    std::vector<SbVec3f> points;
    std::vector<int> tris;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            points.emplace_back(float(i) / n, float(j) / n, z + slope * float(i) / n);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
            tris.insert(tris.end(), {a, b, c, a, c, d});
        }
    }
    return FaceSet(points, tris);
}

SoSeparator* Part(SoNode* shape, const SbVec3f& at = SbVec3f(0, 0, 0)) {
    auto* sep = new SoSeparator;
    auto* move = new SoTranslation;
    move->translation = at;
    sep->addChild(move);
    sep->addChild(shape);
    return sep;
}

SoPath* PathTo(SoNode* root, SoNode* node) {
    SoSearchAction search;
    search.setNode(node);
    search.apply(root);
    SoPath* path = search.getPath()->copy();
    path->ref();
    return path;
}

// Coin's debug messages go to messages until called without one, which puts back the handler
// that was there before (Coin calls its handler without looking: none would crash the next post).
SoErrorCB* g_keptHandler = nullptr;
void* g_keptHandlerData = nullptr;
void CaptureMessages(std::vector<std::string>& messages) {
    g_keptHandler = SoDebugError::getHandlerCallback();
    g_keptHandlerData = SoDebugError::getHandlerData();
    SoDebugError::setHandlerCallback(
        [](const SoError* error, void* data) {
            static_cast<std::vector<std::string>*>(data)->push_back(error->getDebugString().getString());
        },
        &messages);
}
void CaptureMessages() {
    SoDebugError::setHandlerCallback(g_keptHandler, g_keptHandlerData);
}

struct Hit {
    SoPath* first;
    SoPath* second;
    float distance;
    SoIntersectingPrimitive a, b;
};

struct Recorder {
    std::vector<Hit> hits;
    int response = Action::NEXT_TRIANGLE_PAIR;
    static Action::Resp Record(void* closure, const SoIntersectingPrimitive* a,
                               const SoIntersectingPrimitive* b, float distance) {
        auto* self = static_cast<Recorder*>(closure);
        self->hits.push_back({a->path, b->path, distance, *a, *b});
        return Action::Resp(self->response);
    }
};

struct Visits {
    int faceSets = 0;
    int response = SoCallbackAction::CONTINUE;
    std::vector<SoNode*> tails;
    static SoCallbackAction::Response Count(void* closure, const SoPath* where) {
        auto* self = static_cast<Visits*>(closure);
        self->tails.push_back(where->getTail());
        if (where->getTail()->isOfType(SoBrepFaceSet::getClassTypeId())) ++self->faceSets;
        return SoCallbackAction::Response(self->response);
    }
};

class ClashAction : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!SoDB::isInitialized()) SoDB::init();
        initCoinExtClass();
        initSceneExtClass();
    }
    void SetUp() override {
        root = new SoSeparator;
        root->ref();
    }
    void TearDown() override {
        for (SoPath* p : paths) p->unref();
        root->unref();
        SceneExtMemory::SetMemoryFractionSource(nullptr);
    }
    SoPath* Path(SoNode* node) {
        paths.push_back(PathTo(root, node));
        return paths.back();
    }
    SoSeparator* root = nullptr;
    std::vector<SoPath*> paths;
};

TEST_F(ClashAction, IsRegisteredUnderAction) {
    initSceneExtClass();  // a second call does nothing
    const SoType type = SoType::fromName("SoIntersectionDetectionExtAction");
    EXPECT_EQ(type, Action::getClassTypeId());
    EXPECT_EQ(type.getParent(), SoAction::getClassTypeId());
    Action action;
    EXPECT_EQ(action.getTypeId(), type);
}

TEST_F(ClashAction, EpsilonDecidesNearPairsAndHandsOverTheDistance) {
    struct Case {
        float gap, epsilon;
        bool hit;
    };
    const Case cases[] = {
        {0.005f, 0.0f, false}, {0.005f, 0.01f, true}, {0.25f, 0.25f, true},
        {0.25f, 0.2f, false},  {0.0f, 0.0f, true},
    };
    for (const Case& c : cases) {
        SoSeparator* scene = new SoSeparator;
        scene->ref();
        scene->addChild(Part(Square(0)));
        // A zero gap stands a triangle upright through the square.
        scene->addChild(c.gap > 0 ? Part(Square(c.gap))
                                  : Part(FaceSet({SbVec3f(0.3f, 0.3f, -1), SbVec3f(0.7f, 0.7f, -1),
                                                  SbVec3f(0.5f, 0.5f, 1)},
                                                 {0, 1, 2})));
        Action action;
        action.setIntersectionDetectionEpsilon(c.epsilon);
        Recorder rec;
        action.addIntersectionCallback(Recorder::Record, &rec);
        action.apply(scene);
        EXPECT_EQ(!rec.hits.empty(), c.hit) << "gap " << c.gap << " epsilon " << c.epsilon;
        for (const Hit& h : rec.hits) EXPECT_NEAR(h.distance, c.epsilon > 0 ? c.gap : 0.0f, 1e-6f);
        scene->unref();
    }
}

TEST_F(ClashAction, GlobalEpsilonServesActionsWithoutTheirOwn) {
    root->addChild(Part(Square(0)));
    root->addChild(Part(Square(0.005f)));
    Action::setIntersectionEpsilon(0.01f);
    Action plain, own;
    own.setIntersectionDetectionEpsilon(0.001f);
    EXPECT_FLOAT_EQ(plain.getIntersectionDetectionEpsilon(), 0.01f);
    EXPECT_FLOAT_EQ(own.getIntersectionDetectionEpsilon(), 0.001f);
    Recorder a, b;
    plain.addIntersectionCallback(Recorder::Record, &a);
    own.addIntersectionCallback(Recorder::Record, &b);
    plain.apply(root);
    own.apply(root);
    Action::setIntersectionEpsilon(0.0f);
    EXPECT_FALSE(a.hits.empty());
    EXPECT_TRUE(b.hits.empty());
}

TEST_F(ClashAction, OnlyBrepFaceSetsAreCollected) {
    root->addChild(Part(Square(0)));
    root->addChild(Part(Square<SoIndexedFaceSet>(0.001f)));
    auto* cube = new SoCube;
    root->addChild(Part(cube, SbVec3f(0.5f, 0.5f, 0)));
    Action action;
    action.setIntersectionDetectionEpsilon(0.01f);
    Recorder rec;
    action.addIntersectionCallback(Recorder::Record, &rec);
    action.apply(root);
    EXPECT_TRUE(rec.hits.empty());
    SbList<SbTri3f*> tris;
    action.GetIns1Triangles(tris);
    EXPECT_EQ(tris.getLength(), 2);
}

// Three stacked squares 0.005 apart: with epsilon 0.008 the neighbours meet (4 triangle pairs
// each), the outer two do not.
TEST_F(ClashAction, ResponsesEndTheTrianglePairTheShapePairOrTheTest) {
    root->addChild(Part(Square(0)));
    root->addChild(Part(Square(0.005f)));
    root->addChild(Part(Square(0.01f)));
    struct Case {
        int first, second;
        size_t firstCalls, secondCalls;
    };
    const Case cases[] = {
        {Action::NEXT_TRIANGLE_PAIR, Action::NEXT_TRIANGLE_PAIR, 8, 8},
        {Action::NEXT_SHAPE_PAIR, Action::NEXT_TRIANGLE_PAIR, 2, 0},
        {Action::NEXT_TRIANGLE_PAIR, Action::NEXT_SHAPE_PAIR, 2, 2},
        {Action::ABORT_TESTING, Action::NEXT_TRIANGLE_PAIR, 1, 0},
        {Action::NEXT_TRIANGLE_PAIR, Action::ABORT_TESTING, 1, 1},
        {7, Action::NEXT_TRIANGLE_PAIR, 8, 8},  // unknown answers act as the next pair
    };
    for (const Case& c : cases) {
        Action action;
        action.setIntersectionDetectionEpsilon(0.008f);
        Recorder one, two;
        one.response = c.first;
        two.response = c.second;
        action.addIntersectionCallback(Recorder::Record, &one);
        action.addIntersectionCallback(Recorder::Record, &two);
        action.apply(root);
        EXPECT_EQ(one.hits.size(), c.firstCalls) << c.first << "/" << c.second;
        EXPECT_EQ(two.hits.size(), c.secondCalls) << c.first << "/" << c.second;
    }
}

TEST_F(ClashAction, RemovedCallbacksAndNoCallbacksTestNothing) {
    root->addChild(Part(Square(0)));
    root->addChild(Part(Square(0.005f)));
    Action action;
    action.setIntersectionDetectionEpsilon(0.01f);
    Recorder rec;
    action.addIntersectionCallback(Recorder::Record, &rec);
    action.removeIntersectionCallback(Recorder::Record, &rec);
    std::vector<std::string> warnings;
    CaptureMessages(warnings);
    action.apply(root);
    CaptureMessages();
    EXPECT_TRUE(rec.hits.empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("intersection testing invoked, but no callbacks set up"), std::string::npos);
}

struct FilterLog {
    std::vector<std::pair<const SoPath*, const SoPath*>> calls;
    SbBool answer = TRUE;
    static SbBool Filter(void* closure, const SoPath* p1, const SoPath* p2) {
        auto* self = static_cast<FilterLog*>(closure);
        self->calls.emplace_back(p1, p2);
        return self->answer;
    }
};

// The first primitive is the set-1 shape's and the filter sees (set 2, set 1), whichever of the
// two has more triangles. Local vertices are the world ones through the shape's own transform.
TEST_F(ClashAction, TwoSetOrderHoldsWhateverTheTriangleCounts) {
    for (bool manyInFirst : {false, true}) {
        SoSeparator* scene = new SoSeparator;
        scene->ref();
        SoBrepFaceSet* one = manyInFirst ? Fan(40, 0.005f) : Square(0.005f);
        SoBrepFaceSet* two = manyInFirst ? Square(-1) : Fan(40, -1);
        scene->addChild(Part(one));
        scene->addChild(Part(two, SbVec3f(0, 0, 1)));
        SoPath* p1 = PathTo(scene, one);
        SoPath* p2 = PathTo(scene, two);
        Action action;
        action.setIntersectionDetectionEpsilon(0.01f);
        Recorder rec;
        FilterLog filter;
        action.addIntersectionCallback(Recorder::Record, &rec);
        action.setFilterCallback(FilterLog::Filter, &filter);
        action.apply1(p1);
        action.apply2(p2);
        ASSERT_FALSE(rec.hits.empty()) << manyInFirst;
        for (const Hit& h : rec.hits) {
            EXPECT_TRUE(*h.first == *p1) << manyInFirst;
            EXPECT_TRUE(*h.second == *p2) << manyInFirst;
            EXPECT_EQ(h.a.type, 3);
            EXPECT_FLOAT_EQ(h.b.worldVertices[0][2], 0.0f);
            EXPECT_FLOAT_EQ(h.b.localVertices[0][2], -1.0f);
            EXPECT_FLOAT_EQ(h.a.localVertices[1][2], 0.005f);
        }
        ASSERT_EQ(filter.calls.size(), 1u);
        EXPECT_TRUE(*filter.calls[0].first == *p2);
        EXPECT_TRUE(*filter.calls[0].second == *p1);
        p1->unref();
        p2->unref();
        scene->unref();
    }
}

// Shapes far above 64 triangles, so that their octrees split (a fan crowds its centre): the
// action reports exactly the pairs that testing every pair finds.
TEST_F(ClashAction, OctreeFindsEveryPairThatTestingAllPairsFinds) {
    struct Case {
        const char* what;
        SoBrepFaceSet* (*first)();
        SoBrepFaceSet* (*second)();
        float epsilon;
    };
    const Case cases[] = {
        {"grids crossing", [] { return Grid(14, 0, 0); }, [] { return Grid(12, -0.05f, 0.1f); }, 0.0f},
        {"grids within epsilon", [] { return Grid(14, 0, 0); }, [] { return Grid(12, 0.002f, 0.004f); },
         0.004f},
        {"fan through a grid", [] { return Grid(8, 0, 0); },
         [] {
             SoBrepFaceSet* fan = Fan(300, 0);
             return fan;
         },
         0.001f},
    };
    for (const Case& c : cases) {
        SoSeparator* scene = new SoSeparator;
        scene->ref();
        SoBrepFaceSet* one = c.first();
        SoBrepFaceSet* two = c.second();
        scene->addChild(Part(one));
        // the fan is tilted through the grid
        auto* sep = new SoSeparator;
        auto* tilt = new SoTransform;
        tilt->rotation = SbRotation(SbVec3f(1, 1, 0), 0.3f);
        tilt->center = SbVec3f(0.5f, 0.5f, 0);
        sep->addChild(tilt);
        sep->addChild(two);
        scene->addChild(sep);
        SoPath* p1 = PathTo(scene, one);
        SoPath* p2 = PathTo(scene, two);
        Action action;
        action.setIntersectionDetectionEpsilon(c.epsilon);
        Recorder rec;
        action.addIntersectionCallback(Recorder::Record, &rec);
        action.apply1(p1);
        action.apply2(p2);
        SbList<SbTri3f*> t1, t2;
        action.GetIns1Triangles(t1);
        action.GetIns2Triangles(t2);
        ASSERT_GT(t1.getLength(), 64) << c.what;
        ASSERT_GT(t2.getLength(), 64) << c.what;
        size_t expected = 0;
        for (int i = 0; i < t1.getLength(); ++i)
            for (int j = 0; j < t2.getLength(); ++j)
                expected += c.epsilon > 0 ? t2[j]->distanceToTriangle(*t1[i]) <= c.epsilon
                                          : bool(t2[j]->intersectsTriangle(*t1[i]));
        EXPECT_GT(expected, 0u) << c.what;
        EXPECT_EQ(rec.hits.size(), expected) << c.what;
        p1->unref();
        p2->unref();
        scene->unref();
    }
}

TEST_F(ClashAction, FilterRefusalSkipsThePair) {
    root->addChild(Part(Square(0)));
    root->addChild(Part(Square(0.005f)));
    Action action;
    action.setIntersectionDetectionEpsilon(0.01f);
    Recorder rec;
    FilterLog filter;
    filter.answer = FALSE;
    action.addIntersectionCallback(Recorder::Record, &rec);
    action.setFilterCallback(FilterLog::Filter, &filter);
    action.apply(root);
    EXPECT_EQ(filter.calls.size(), 1u);
    EXPECT_TRUE(rec.hits.empty());
    action.setFilterCallback(nullptr);
    action.apply(root);
    EXPECT_EQ(rec.hits.size(), 4u);
}

TEST_F(ClashAction, Apply2BeyondTheFirstBoxTestsNothingAndKeepsSet2) {
    SoBrepFaceSet* one = Square(0);
    SoBrepFaceSet* near = Square(0.005f);
    SoBrepFaceSet* far = Square(0.05f);
    root->addChild(Part(one));
    root->addChild(Part(near));
    root->addChild(Part(far, SbVec3f(5, 0, 0)));
    Action action;
    action.setIntersectionDetectionEpsilon(0.01f);
    Recorder rec;
    action.addIntersectionCallback(Recorder::Record, &rec);
    action.apply1(Path(one));
    action.apply2(Path(near));
    const size_t nearHits = rec.hits.size();
    EXPECT_EQ(nearHits, 4u);
    action.apply2(Path(far));
    EXPECT_EQ(rec.hits.size(), nearHits);
    SbList<SbTri3f*> tris;
    action.GetIns2Triangles(tris);
    ASSERT_EQ(tris.getLength(), 2);
    SbVec3f a, b, c;
    tris[0]->getVertices(a, b, c);
    EXPECT_FLOAT_EQ(a[2], 0.005f);  // still the near square
}

TEST_F(ClashAction, PrunedTypesAndVisitationAnswersHideSubgraphs) {
    auto* hidden = new SoAnnotation;
    hidden->addChild(Part(Square(0.005f)));
    root->addChild(Part(Square(0)));
    root->addChild(hidden);
    root->addChild(Part(Square(0.004f)));
    struct Case {
        const char* what;
        bool pruneType;
        int visitAnswer;
        int collected;
    };
    const Case cases[] = {
        {"everything", false, SoCallbackAction::CONTINUE, 3},
        {"pruned type", true, SoCallbackAction::CONTINUE, 2},
        {"visitation prunes", false, SoCallbackAction::PRUNE, 2},
        {"visitation aborts", false, SoCallbackAction::ABORT, 1},
    };
    for (const Case& c : cases) {
        Action action;
        action.setIntersectionDetectionEpsilon(0.01f);
        Recorder rec;
        action.addIntersectionCallback(Recorder::Record, &rec);
        Visits visits;
        visits.response = c.visitAnswer;
        action.addVisitationCallback(SoAnnotation::getClassTypeId(), Visits::Count, &visits);
        if (c.pruneType) action.setTypeEnabled(SoAnnotation::getClassTypeId(), FALSE);
        EXPECT_EQ(bool(action.isTypeEnabled(SoAnnotation::getClassTypeId())), !c.pruneType);
        action.apply(root);
        SbList<SbTri3f*> tris;
        action.GetIns1Triangles(tris);
        EXPECT_EQ(tris.getLength(), 2 * c.collected) << c.what;
        if (!c.pruneType) {
            ASSERT_EQ(visits.tails.size(), 1u) << c.what;
            EXPECT_EQ(visits.tails[0], hidden) << c.what;
        }
    }
}

TEST_F(ClashAction, RemovedVisitationCallbackIsNotCalled) {
    root->addChild(Part(Square(0)));
    Action action;
    Visits a, b;
    action.addVisitationCallback(SoBrepFaceSet::getClassTypeId(), Visits::Count, &a);
    action.addVisitationCallback(SoBrepFaceSet::getClassTypeId(), Visits::Count, &b);
    action.removeVisitationCallback(SoBrepFaceSet::getClassTypeId(), Visits::Count, &a);
    action.apply1(Path(root->getChild(0)));
    EXPECT_EQ(a.faceSets, 0);
    EXPECT_EQ(b.faceSets, 1);
}

// Visits of the face set count the traversals of a path.
TEST_F(ClashAction, CacheTraversesAPathObjectOnce) {
    SoBrepFaceSet* one = Square(0);
    SoBrepFaceSet* two = Square(0.005f);
    root->addChild(Part(one));
    root->addChild(Part(two));
    struct Case {
        const char* what;
        bool cache;
        double memory;
        bool sameObject;
        int firstSetVisits, secondSetVisits;
    };
    const Case cases[] = {
        {"same path object", true, 1.0, true, 1, 1},
        {"equal copy", true, 1.0, false, 2, 2},
        {"cache off", false, 1.0, true, 2, 2},
        {"low memory keeps set 1, not set 2", true, 0.1, true, 1, 2},
    };
    for (const Case& c : cases) {
        SceneExtMemory::SetMemoryFractionSource([&] { return c.memory; });
        Action action(c.cache);
        action.setIntersectionDetectionEpsilon(0.01f);
        Recorder rec;
        action.addIntersectionCallback(Recorder::Record, &rec);
        Visits first, second;
        SoPath* p1 = Path(one);
        SoPath* p2 = Path(two);
        for (int run = 0; run < 2; ++run) {
            SoPath* q1 = c.sameObject || run == 0 ? p1 : Path(one);
            SoPath* q2 = c.sameObject || run == 0 ? p2 : Path(two);
            Visits* v = &first;
            action.addVisitationCallback(SoBrepFaceSet::getClassTypeId(), Visits::Count, v);
            action.apply1(q1);
            action.removeVisitationCallback(SoBrepFaceSet::getClassTypeId(), Visits::Count, v);
            v = &second;
            action.addVisitationCallback(SoBrepFaceSet::getClassTypeId(), Visits::Count, v);
            action.apply2(q2);
            action.removeVisitationCallback(SoBrepFaceSet::getClassTypeId(), Visits::Count, v);
        }
        EXPECT_EQ(first.faceSets, c.firstSetVisits) << c.what;
        EXPECT_EQ(second.faceSets, c.secondSetVisits) << c.what;
        EXPECT_EQ(rec.hits.size(), 8u) << c.what;
        action.clearInsShapeData();
        SbList<SbTri3f*> tris;
        action.GetIns1Triangles(tris);
        EXPECT_EQ(tris.getLength(), 0) << c.what;
    }
}

TEST_F(ClashAction, LowMemoryOnAFirstSetMissGivesUpTheCache) {
    SoBrepFaceSet* one = Square(0);
    SoBrepFaceSet* other = Square(0, 2);
    root->addChild(Part(one));
    root->addChild(Part(other, SbVec3f(5, 0, 0)));
    SceneExtMemory::SetMemoryFractionSource([] { return 0.1; });
    Action action;
    Visits visits;
    action.addVisitationCallback(SoBrepFaceSet::getClassTypeId(), Visits::Count, &visits);
    SoPath* p = Path(one);
    action.apply1(p);
    action.apply1(p);            // hit
    action.apply1(Path(other));  // miss: the cache is cleared first
    action.apply1(p);
    EXPECT_EQ(visits.faceSets, 3);
}

// The cache keys by the path object; it keeps that object alive, so no later path can take its
// address and be served the shapes of another.
TEST_F(ClashAction, CacheHoldsItsKeyPath) {
    SoBrepFaceSet* one = Square(0);
    root->addChild(Part(one));
    SoPath* p = PathTo(root, one);
    const int refs = p->getRefCount();
    {
        Action action;
        action.apply1(p);
        EXPECT_EQ(p->getRefCount(), refs + 1);
        action.clearInsShapeData();
        EXPECT_EQ(p->getRefCount(), refs);
        action.apply1(p);
    }
    EXPECT_EQ(p->getRefCount(), refs);
    p->unref();
}

TEST_F(ClashAction, TrianglesOfEmptyAndDegenerateSets) {
    // The action warns of the first invalid triangle once a process: the test runs in a process
    // of its own.
    if (!koltatest::OnlyTestOfProcess()) {
        EXPECT_EQ(koltatest::RunThisTestAlone(), 0);
        return;
    }
    Action action;
    SbList<SbTri3f*> tris;
    tris.append(nullptr);
    action.GetIns1Triangles(tris);
    EXPECT_EQ(tris.getLength(), 0);

    SoBrepFaceSet* flat =
        FaceSet({SbVec3f(0, 0, 0), SbVec3f(1, 0, 0), SbVec3f(2, 0, 0), SbVec3f(0, 1, 0)}, {0, 1, 2, 0, 0, 3});
    root->addChild(Part(flat));
    std::vector<std::string> warnings;
    CaptureMessages(warnings);
    for (int i = 0; i < 2; ++i) {
        Action fresh(FALSE);
        fresh.apply1(Path(flat));
        fresh.GetIns1Triangles(tris);
        EXPECT_EQ(tris.getLength(), 0);
    }
    CaptureMessages();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Found an invalid triangle"), std::string::npos);
}

TEST_F(ClashAction, SelfIntersectionOnlyWhenInternalsAreOn) {
    SoBrepFaceSet* folded =
        FaceSet({SbVec3f(0, 0, 0), SbVec3f(1, 0, 0), SbVec3f(0, 1, 0), SbVec3f(0.2f, 0.2f, -1),
                 SbVec3f(0.2f, 0.2f, 1), SbVec3f(0.3f, 0.25f, 1)},
                {0, 1, 2, 3, 4, 5});
    root->addChild(Part(folded));
    for (bool internals : {false, true}) {
        Action action;
        action.setShapeInternalsEnabled(internals);
        Recorder rec;
        action.addIntersectionCallback(Recorder::Record, &rec);
        action.apply(root);
        ASSERT_EQ(rec.hits.size(), internals ? 1u : 0u);
        if (internals) {
            EXPECT_EQ(rec.hits[0].first, rec.hits[0].second);
            EXPECT_EQ(rec.hits[0].distance, 0.0f);
        }
    }
}

}  // namespace

namespace {

// One reported triangle pair of a run over pairs of paths, with the pair it came in.
struct PairHit {
    size_t pair;
    SoNode* first;
    SoNode* second;
    float distance;
    SbVec3f world[6];
    SbVec3f local[6];
    bool operator==(const PairHit& o) const {
        if (pair != o.pair || first != o.first || second != o.second || distance != o.distance) return false;
        for (int i = 0; i < 6; ++i)
            if (world[i] != o.world[i] || local[i] != o.local[i]) return false;
        return true;
    }
};

// Records the pairs' triangle pairs; from the limit-th hit of a pair on it answers `late`.
struct PairRecorder {
    std::vector<PairHit> hits;
    size_t pair = 0;
    int inPair = 0;
    int limit = 1 << 30;
    int late = Action::NEXT_TRIANGLE_PAIR;
    static Action::Resp Record(void* closure, const SoIntersectingPrimitive* a,
                               const SoIntersectingPrimitive* b, float distance) {
        auto* self = static_cast<PairRecorder*>(closure);
        PairHit hit{self->pair, a->path->getTail(), b->path->getTail(), distance, {}, {}};
        for (int i = 0; i < 3; ++i) {
            hit.world[i] = a->worldVertices[i];
            hit.world[3 + i] = b->worldVertices[i];
            hit.local[i] = a->localVertices[i];
            hit.local[3 + i] = b->localVertices[i];
        }
        self->hits.push_back(hit);
        return Action::Resp(++self->inPair >= self->limit ? self->late : Action::NEXT_TRIANGLE_PAIR);
    }
};

// World triangles as Coin's triangle callback makes them.
std::vector<SbVec3f> CoinTriangles(SoPath* path) {
    std::vector<SbVec3f> out;
    SoCallbackAction triangles;
    triangles.addTriangleCallback(
        SoBrepFaceSet::getClassTypeId(),
        [](void* data, SoCallbackAction* action, const SoPrimitiveVertex* a, const SoPrimitiveVertex* b,
           const SoPrimitiveVertex* c) {
            const SbVec3f local[3] = {a->getPoint(), b->getPoint(), c->getPoint()};
            SbVec3f p[3];
            for (int i = 0; i < 3; ++i) action->getModelMatrix().multVecMatrix(local[i], p[i]);
            if ((p[0] - p[1]).cross(p[0] - p[2]).length() > 0.0f)
                static_cast<std::vector<SbVec3f>*>(data)->insert(
                    static_cast<std::vector<SbVec3f>*>(data)->end(), {p[0], p[1], p[2]});
        },
        &out);
    triangles.apply(path);
    return out;
}

}  // namespace

// Pairs of paths run together, their triangle tests on several threads, report what apply1 and
// apply2 report pair by pair, in the same order and with the same answers to the responses; a
// shape in several pairs, shapes apart, polygons, coordinates from a node of their own, turned
// and scaled parts and degenerate triangles included.
TEST_F(ClashAction, PairsOnThreadsReportAsApply1AndApply2PairByPair) {
    auto* coords = new SoCoordinate3;
    const SbVec3f quad[4] = {SbVec3f(0.1f, 0.1f, 0.02f), SbVec3f(0.9f, 0.1f, 0.02f),
                             SbVec3f(0.9f, 0.9f, 0.03f), SbVec3f(0.1f, 0.9f, 0.03f)};
    coords->point.setValues(0, 4, quad);
    auto* fromNode = new SoBrepFaceSet;
    const int32_t fromNodeIndex[] = {0, 1, 2, -1, 0, 2, 3, 0, 3, -1};  // one triangle degenerate
    fromNode->coordIndex.setValues(0, 10, fromNodeIndex);
    auto* polygons = new SoBrepFaceSet;
    auto* vp = new SoVertexProperty;
    vp->vertex.setValues(0, 4, quad);
    polygons->vertexProperty = vp;
    const int32_t quadIndex[] = {0, 1, 2, 3, -1};
    polygons->coordIndex.setValues(0, 5, quadIndex);
    auto* turned = new SoSeparator;
    auto* turn = new SoTransform;
    turn->rotation.setValue(SbVec3f(1, 1, 0), 0.4f);
    turn->scaleFactor.setValue(1.2f, 0.9f, 1.1f);
    turned->addChild(turn);
    SoBrepFaceSet* tilted = Grid(12, -0.1f, 0.3f);
    turned->addChild(tilted);
    auto* withCoords = new SoSeparator;
    withCoords->addChild(coords);
    withCoords->addChild(fromNode);
    SoBrepFaceSet* shapes[] = {Grid(20, 0.0f, 0.2f), Grid(16, 0.1f, -0.1f), Fan(60, 0.05f),
                               Square(0.3f, 2.0f), Grid(8, 0.0f, 0.0f)};
    for (SoBrepFaceSet* shape : shapes) root->addChild(Part(shape));
    root->addChild(turned);
    root->addChild(withCoords);
    root->addChild(Part(polygons));
    root->addChild(Part(Grid(4, 0.0f, 0.0f), SbVec3f(9, 0, 0)));
    SoNode* apart = static_cast<SoSeparator*>(root->getChild(root->getNumChildren() - 1))->getChild(1);
    SoNode* all[] = {shapes[0], shapes[1], shapes[2], shapes[3], shapes[4],
                     tilted,    fromNode,  polygons,  apart};
    std::vector<SoPath*> path;
    for (SoNode* node : all) path.push_back(Path(node));
    // Plain triangle sets are read from their arrays: the triangles Coin makes, in its order.
    for (SoPath* p : path) {
        Action action;
        action.apply1(p);
        SbList<SbTri3f*> tris;
        action.GetIns1Triangles(tris);
        const std::vector<SbVec3f> coin = CoinTriangles(p);
        ASSERT_EQ(size_t(tris.getLength()) * 3, coin.size());
        for (int t = 0; t < tris.getLength(); ++t) {
            SbVec3f a, b, c;
            tris[t]->getVertices(a, b, c);
            EXPECT_TRUE(a == coin[3 * t] && b == coin[3 * t + 1] && c == coin[3 * t + 2]);
        }
    }
    std::vector<std::pair<SoPath*, SoPath*>> pairs;
    for (size_t i = 0; i < path.size(); ++i)
        for (size_t j = i + 1; j < path.size(); ++j) pairs.emplace_back(path[i], path[j]);

    struct Case {
        const char* name;
        float epsilon;
        int limit;
        int late;
        size_t stopAt;  // begin answers false here
    };
    const Case cases[] = {
        {"exact", 0.0f, 1 << 30, Action::NEXT_TRIANGLE_PAIR, size_t(-1)},
        {"distance", 0.02f, 1 << 30, Action::NEXT_TRIANGLE_PAIR, size_t(-1)},
        {"next shape pair", 0.02f, 3, Action::NEXT_SHAPE_PAIR, size_t(-1)},
        {"abort", 0.02f, 5, Action::ABORT_TESTING, size_t(-1)},
        {"begin refuses", 0.02f, 1 << 30, Action::NEXT_TRIANGLE_PAIR, 7},
    };
    for (const Case& c : cases) {
        PairRecorder serial;
        serial.limit = c.limit;
        serial.late = c.late;
        std::vector<size_t> serialEnds;
        {
            Action action;
            action.setIntersectionDetectionEpsilon(c.epsilon);
            action.addIntersectionCallback(PairRecorder::Record, &serial);
            for (size_t k = 0; k < pairs.size() && k < c.stopAt; ++k) {
                serial.pair = k;
                serial.inPair = 0;
                action.apply1(pairs[k].first);
                action.apply2(pairs[k].second);
                serialEnds.push_back(k);
            }
        }
        ASSERT_GT(serial.hits.size(), 20u) << c.name;
        for (unsigned threads : {1u, 4u}) {
            for (SbBool cache : {TRUE, FALSE}) {
                PairRecorder spread;
                spread.limit = c.limit;
                spread.late = c.late;
                std::vector<size_t> ends;
                Action action(cache);
                action.setIntersectionDetectionEpsilon(c.epsilon);
                action.addIntersectionCallback(PairRecorder::Record, &spread);
                action.applyPairs(
                    pairs, threads,
                    [&](size_t k) {
                        spread.pair = k;
                        spread.inPair = 0;
                        return k < c.stopAt;
                    },
                    [&](size_t k) {
                        // The pair's shapes are the sets meanwhile.
                        SbList<SbTri3f*> first, second;
                        action.GetIns1Triangles(first);
                        action.GetIns2Triangles(second);
                        if (!spread.hits.empty() && spread.hits.back().pair == k) {
                            EXPECT_GT(first.getLength(), 0);
                            EXPECT_GT(second.getLength(), 0);
                        }
                        ends.push_back(k);
                    });
                EXPECT_EQ(ends, serialEnds) << c.name << " " << threads;
                ASSERT_EQ(spread.hits.size(), serial.hits.size()) << c.name << " " << threads;
                for (size_t h = 0; h < serial.hits.size(); ++h)
                    ASSERT_TRUE(spread.hits[h] == serial.hits[h]) << c.name << " " << threads << " hit " << h;
                SbList<SbTri3f*> left;
                action.GetIns1Triangles(left);
                EXPECT_EQ(left.getLength(), 0);
            }
        }
    }
}
