#pragma once

// Model leaders and a leader kit to test with, and readers of the kit's line and face sets.

#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include <vector>

#include "Mox_Extensionline.h"
#include "Mox_Leader.h"
#include "Mox_PMI.h"
#include "Mox_PolyLine.h"
#include "SceneTestKits.h"
#include "pmi/SoKAF_LeaderKit.h"

namespace leaderfix {

using Points = std::vector<MOX_PNT32>;

// A leader along a polyline with its terminator tip at the first point.
inline Mox_Leader* Leader(MoxTermTypeEnum type, float along, float across, const Points& points,
                          MOX_DIR32 dir, bool stub = false) {
    auto* leader = new Mox_Leader;
    leader->SetLeaderType(MoxLeaderLinear);
    leader->SetTerminator(type, along, across, points.front(), dir);
    leader->SetStubDelta(stub);
    auto* line = new Mox_PolyLine;
    line->SetPoints(points);
    leader->AddCurve(line);
    return leader;
}

// An extension line along a polyline (none without points).
inline Mox_Extensionline* ExLine(const Points& points, bool display = true) {
    auto* line = new Mox_Extensionline;
    line->SetExLineType(MoxExtensPolyline);
    line->SetDisplay(display);
    if (!points.empty()) {
        auto* curve = new Mox_PolyLine;
        curve->SetPoints(points);
        line->SetCurve(curve);
    }
    return line;
}

// The lines of a linear dimension from (0, 0) to (40, 0): two leader halves meeting at (20, 5)
// and two extension lines up to y = 7.
inline void LinearDimensionLines(Mox_PMI& pmi) {
    pmi.SetLeaders({Leader(4, 3, 1, {{0, 5, 0}, {20, 5, 0}}, {1, 0, 0}),
                    Leader(4, 3, 1, {{40, 5, 0}, {20, 5, 0}}, {-1, 0, 0})});
    pmi.SetExLines({ExLine({{0, 0, 0}, {0, 7, 0}}), ExLine({{40, 0, 0}, {40, 7, 0}})});
}

// Leaders a test owns, as a PMI would.
struct Leaders {
    std::vector<Mox_Leader*> list;
    ~Leaders() {
        for (Mox_Leader* l : list) delete l;
    }
};

// A shape's vertices and its numVertices entries (empty for a null shape).
inline std::vector<SbVec3f> Vertices(SoNode* shape) {
    std::vector<SbVec3f> out;
    SoNode* vp = shape ? static_cast<SoVertexShape*>(shape)->vertexProperty.getValue() : nullptr;
    if (!vp) return out;
    const SoMFVec3f& v = static_cast<SoVertexProperty*>(vp)->vertex;
    out.assign(v.getValues(0), v.getValues(0) + v.getNum());
    return out;
}
inline std::vector<int> Counts(SoNode* shape) {
    std::vector<int> out;
    if (!shape) return out;
    const SoMFInt32& n = shape->isOfType(SoLineSet::getClassTypeId())
                             ? static_cast<SoLineSet*>(shape)->numVertices
                             : static_cast<SoFaceSet*>(shape)->numVertices;
    for (int i = 0; i < n.getNum(); ++i) out.push_back(n[i]);
    return out;
}

// A new leader kit per test.
class LeaderKitFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitSceneForTests(); }
    void SetUp() override { Renew(); }
    void TearDown() override {
        if (kit) kit->unref();
    }
    void Renew(SoKAF_2dEntityKit* owner = nullptr) {
        if (kit) kit->unref();
        kit = new SoKAF_LeaderKit(nullptr, owner);
        kit->ref();
    }
    SoLineSet* lines() { return static_cast<SoLineSet*>(kit->getPart("geomsPolyline", FALSE)); }
    SoFaceSet* faces() { return static_cast<SoFaceSet*>(kit->getPart("terminator", FALSE)); }
    std::vector<SbVec3f> faceVertices() { return Vertices(faces()); }
    std::vector<int> faceCounts() { return Counts(faces()); }
    SoKAF_LeaderKit* kit = nullptr;
};

}  // namespace leaderfix
