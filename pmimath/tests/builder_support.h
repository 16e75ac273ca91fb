#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Mox_ComText.h"
#include "Mox_Ellipse.h"
#include "Mox_Extensionline.h"
#include "Mox_Leader.h"
#include "Mox_Line.h"
#include "Mox_PMI.h"
#include "Mox_PolyLine.h"
#include "Mox_SpecialLine.h"
#include "Mox_Text.h"
#include "PmiMathTypes.h"

// Small fixtures and readers for the builder tests.
namespace buildertest {

struct P3 {
    double x, y, z;
};

inline std::unique_ptr<Mox_PMI> NewPMI() {
    return std::make_unique<Mox_PMI>(nullptr);
}

inline std::unique_ptr<Mox_Line> Line(P3 a, P3 b) {
    auto line = std::make_unique<Mox_Line>();
    line->SetStartPoint({float(a.x), float(a.y), float(a.z)});
    line->SetEndPoint({float(b.x), float(b.y), float(b.z)});
    return line;
}

// Circle (or arc from start to end) of the radius about the centre in a plane of the normal.
inline std::unique_ptr<Mox_Ellipse> Arc(P3 c, float r, P3 start, P3 end, MOX_DIR32 normal = {0, 0, 1}) {
    auto arc = std::make_unique<Mox_Ellipse>();
    arc->SetCenterPoint({float(c.x), float(c.y), float(c.z)});
    arc->SetRadius(r, r);
    arc->SetCoordiantePnt({float(start.x), float(start.y), float(start.z)},
                          {float(end.x), float(end.y), float(end.z)});
    arc->SetNormal(normal);
    return arc;
}

// A pick with a view looking down -z (screen right +x, up +y) unless a matrix is given.
inline _mox_locate Pick(P3 p, const double* view = nullptr) {
    _mox_locate pick{};
    pick.point[0] = p.x;
    pick.point[1] = p.y;
    pick.point[2] = p.z;
    static const double top[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) pick.matrix[i] = view ? view[i] : top[i];
    return pick;
}

inline void ExpectPoint(const MOX_PNT32& p, P3 e, double tol = 1e-3) {
    EXPECT_NEAR(p.x, e.x, tol);
    EXPECT_NEAR(p.y, e.y, tol);
    EXPECT_NEAR(p.z, e.z, tol);
}
inline void ExpectDir(const MOX_DIR32& p, P3 e, double tol = 1e-3) {
    EXPECT_NEAR(p.x, e.x, tol);
    EXPECT_NEAR(p.y, e.y, tol);
    EXPECT_NEAR(p.z, e.z, tol);
}

inline const std::vector<MOX_PNT32>& PolyPoints(Mox_CurveEntity* curve) {
    static const std::vector<MOX_PNT32> none;
    auto* poly = dynamic_cast<Mox_PolyLine*>(curve);
    EXPECT_NE(poly, nullptr);
    return poly ? poly->GetPoints() : none;
}

inline void ExpectSegment(Mox_CurveEntity* curve, P3 a, P3 b, double tol = 1e-3) {
    const auto& points = PolyPoints(curve);
    ASSERT_EQ(points.size(), 2u);
    ExpectPoint(points[0], a, tol);
    ExpectPoint(points[1], b, tol);
}

inline Mox_CurveEntity* LeaderCurve(const Mox_PMI& pmi, std::size_t i) {
    const auto curves = pmi.GetLeaders().at(i)->GetAllCurve();
    return curves.empty() ? nullptr : curves.front();
}

inline void ExpectLeader(const Mox_PMI& pmi, std::size_t i, P3 a, P3 b, double tol = 1e-3) {
    ASSERT_LT(i, pmi.GetLeaders().size());
    ExpectSegment(LeaderCurve(pmi, i), a, b, tol);
}

inline void ExpectExLine(const Mox_PMI& pmi, std::size_t i, P3 a, P3 b, double tol = 1e-3) {
    ASSERT_LT(i, pmi.GetExLines().size());
    ExpectSegment(pmi.GetExLines()[i]->GetCurve(), a, b, tol);
}

inline Mox_Ellipse* LeaderArc(const Mox_PMI& pmi, std::size_t i) {
    auto* arc = dynamic_cast<Mox_Ellipse*>(LeaderCurve(pmi, i));
    EXPECT_NE(arc, nullptr);
    return arc;
}

struct Terminator {
    MoxTermTypeEnum type = 0;
    float width = 0, height = 0;
    MOX_PNT32 point{};
    MOX_DIR32 direction{};
};
inline Terminator TerminatorOf(const Mox_PMI& pmi, std::size_t i) {
    Terminator t;
    pmi.GetLeaders().at(i)->GetTerminator(t.type, t.width, t.height, t.point, t.direction);
    return t;
}

// The only text of the PMI.
inline Mox_Text* OnlyText(const Mox_PMI& pmi) {
    EXPECT_EQ(pmi.GetComText().size(), 1u);
    if (pmi.GetComText().empty()) return nullptr;
    const auto texts = pmi.GetComText().front()->GetTexts();
    EXPECT_EQ(texts.size(), 1u);
    return texts.empty() ? nullptr : texts.front();
}

inline void ExpectAxes(const Mox_Text* text, P3 x, P3 y) {
    ASSERT_NE(text, nullptr);
    MOX_DIR32 ax{}, ay{};
    text->GetInnerXYAxis(ax, ay);
    ExpectDir(ax, x);
    ExpectDir(ay, y);
}

inline void ExpectMatrix(const MOX_MTX32& m, const std::vector<float>& e, double tol = 1e-4) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i], e[i], tol) << "element " << i;
}

inline const std::vector<float> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Every number the PMI holds is finite.
inline bool Finite(const MOX_PNT32& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
inline bool CurveFinite(Mox_CurveEntity* curve) {
    if (!curve) return true;
    if (auto* poly = dynamic_cast<Mox_PolyLine*>(curve)) {
        for (const auto& p : poly->GetPoints())
            if (!Finite(p)) return false;
        return true;
    }
    if (auto* arc = dynamic_cast<Mox_Ellipse*>(curve)) {
        MOX_PNT32 s{}, e{};
        arc->GetCoordinatePnt(s, e);
        const MOX_DIR32 n = arc->GetNormal();
        float a = 0, b = 0, r = 0, q = 0;
        arc->GetParameter(a, b);
        arc->GetRadius(r, q);
        return Finite(s) && Finite(e) && Finite(arc->GetCenterPoint()) && std::isfinite(n.x) &&
               std::isfinite(n.y) && std::isfinite(n.z) && std::isfinite(a) && std::isfinite(b) &&
               std::isfinite(r);
    }
    return true;
}
inline bool AllFinite(const Mox_PMI& pmi) {
    for (float v : pmi.GetDefPlane().m)
        if (!std::isfinite(v)) return false;
    for (Mox_Leader* leader : pmi.GetLeaders()) {
        for (Mox_CurveEntity* c : leader->GetAllCurve())
            if (!CurveFinite(c)) return false;
        MoxTermTypeEnum type = 0;
        float w = 0, h = 0;
        MOX_PNT32 p{};
        MOX_DIR32 d{};
        leader->GetTerminator(type, w, h, p, d);
        if (!Finite(p) || !std::isfinite(w) || !std::isfinite(h) || !std::isfinite(d.x) ||
            !std::isfinite(d.y) || !std::isfinite(d.z))
            return false;
    }
    for (Mox_Extensionline* line : pmi.GetExLines())
        if (!CurveFinite(line->GetCurve())) return false;
    for (Mox_SpecialLine* line : pmi.GetSpecialLines())
        for (Mox_CurveEntity* c : line->GetCurves())
            if (!CurveFinite(c)) return false;
    for (Mox_ComText* comText : pmi.GetComText())
        for (Mox_Text* text : comText->GetTexts()) {
            MOX_DIR32 x{}, y{};
            text->GetInnerXYAxis(x, y);
            if (!Finite(text->GetInnerLoc()) || !std::isfinite(x.x) || !std::isfinite(x.y) ||
                !std::isfinite(y.x) || !std::isfinite(y.y))
                return false;
        }
    return true;
}

}  // namespace buildertest
