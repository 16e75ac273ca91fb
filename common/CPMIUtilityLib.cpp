// Leader lines of PMI: inward or outward ends, cutting at text boxes, segment tests.
#include "CPMIUtilityLib.h"

#include <algorithm>
#include <cmath>

#include "Mox_Leader.h"
#include "Mox_PolyLine.h"

namespace {

constexpr double kBoxTolerance = 2e-10;
constexpr unsigned kInvalid = static_cast<unsigned>(-1);

const Mox_PolyLine* AsPolyLine(const Mox_CurveEntity* curve) {
    return curve && curve->GetCurveType() == MoxCurvePolyLine ? static_cast<const Mox_PolyLine*>(curve)
                                                              : nullptr;
}

// A segment as the crossing test reads it: a sloped line y = k x + b over [lo, hi] in x,
// or a vertical one at x over [lo, hi] in y.
struct Segment {
    bool vertical = false;
    double k = 0, b = 0, x = 0, lo = 0, hi = 0;
};

bool MakeSegment(const MOX_PNT32* s, Segment& out) {
    const double ax = s[0].x, ay = s[0].y, bx = s[1].x, by = s[1].y;
    if (s[0].x != s[1].x) {
        out.k = (by - ay) / (bx - ax);
        out.b = ay - out.k * ax;
        out.lo = std::min(ax, bx);
        out.hi = std::max(ax, bx);
        return true;
    }
    if (s[0].y == s[1].y) return false;
    out.vertical = true;
    out.x = ax;
    out.lo = std::min(ay, by);
    out.hi = std::max(ay, by);
    return true;
}

bool Within(double v, const Segment& s) {
    return v >= s.lo && v <= s.hi;
}

MOX_PNT32 Point2(double x, double y) {
    return {static_cast<float>(x), static_cast<float>(y), 0.0f};
}

double Distance2(const MOX_PNT32& a, const MOX_PNT32& b) {
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Decides the flag of one axis (x or y) when both leaders meet at r.
void MarkOutward(double q0, double q1, double r, int flags[2]) {
    if (q1 > q0) {
        if (r < q0)
            flags[0] = -1;
        else if (r > q1)
            flags[1] = -1;
    } else if (q1 < q0) {
        if (r < q1)
            flags[1] = -1;
        else if (r > q0)
            flags[0] = -1;
    }
}

}  // namespace

bool CPMIUtilityLib::GetEndSymbolDirection(std::vector<Mox_Leader*> leaders, std::vector<int>& directions) {
    if (leaders.size() != 2) return false;
    const Mox_PolyLine* lines[2] = {};
    for (int i = 0; i < 2; ++i) {
        if (!leaders[i] || leaders[i]->GetLeaderType() != MoxLeaderLinear) return false;
        lines[i] = AsPolyLine(leaders[i]->GetCurve());
        if (!lines[i] || lines[i]->GetPoints().size() < 2) return false;
    }
    const MOX_PNT32 q0 = lines[0]->GetPoints()[0], r0 = lines[0]->GetPoints()[1];
    const MOX_PNT32 q1 = lines[1]->GetPoints()[0], r1 = lines[1]->GetPoints()[1];
    int flags[2] = {1, 1};
    if (r0.x == r1.x && r0.y == r1.y) {
        if (q0.x != q1.x)
            MarkOutward(q0.x, q1.x, r0.x, flags);
        else
            MarkOutward(q0.y, q1.y, r0.y, flags);
    }
    directions.push_back(flags[0]);
    directions.push_back(flags[1]);
    return true;
}

bool CPMIUtilityLib::CheckPntFrmInter(unsigned dim, std::vector<MOX_PNT32> polyline, MOX_BOX32 box,
                                      std::vector<bool>& flags) {
    if (dim != 2) return false;
    flags.clear();
    bool any = false;
    for (std::size_t k = 0; k + 1 < polyline.size(); ++k) {
        const MOX_PNT32& a = polyline[k];
        const MOX_PNT32& b = polyline[k + 1];
        const double minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
        const double minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
        const bool apart = maxX < box.p1.x - kBoxTolerance || minX > box.p2.x + kBoxTolerance ||
                           maxY < box.p1.y - kBoxTolerance || minY > box.p2.y + kBoxTolerance;
        flags.push_back(!apart);
        any = any || !apart;
    }
    return any;
}

bool CPMIUtilityLib::GetLineCrossPoint(unsigned dim, MOX_PNT32 first[2], MOX_PNT32 second[2], unsigned& kind,
                                       MOX_PNT32& crossing) {
    if (dim != 2) return false;
    kind = kInvalid;
    crossing = {0, 0, 0};
    Segment s1, s2;
    if (!MakeSegment(first, s1) || !MakeSegment(second, s2)) return false;

    if (s1.vertical && s2.vertical) {
        if (s1.x != s2.x) {
            kind = 0;
            return true;
        }
        kind = 1;
        crossing = Point2(s1.x, s1.lo);
        return Within(s1.lo, s2);
    }
    if (s1.vertical) {
        kind = 2;
        const double y = s2.k * s1.x + s2.b;
        crossing = Point2(s1.x, y);
        return Within(y, s1) && Within(s1.x, s2);
    }
    if (s2.vertical) {
        kind = 2;
        const double y = s1.k * s2.x + s1.b;
        crossing = Point2(s2.x, y);
        return Within(s2.x, s1) && Within(y, s2);
    }
    if (s1.k != s2.k) {
        kind = 2;
        const double x = s1.b == s2.b ? 0.0 : (s2.b - s1.b) / (s1.k - s2.k);
        crossing = Point2(x, s1.b + s1.k * x);
        return Within(x, s1) && Within(x, s2);
    }
    if (s1.b != s2.b) {
        kind = 0;
        return true;
    }
    kind = 1;
    const double x = std::min(s1.lo, s2.lo);
    crossing = Point2(x, s1.b + s1.k * x);
    return Within(x, s1) && Within(x, s2);
}

bool CPMIUtilityLib::DivideLeader(unsigned dim, std::vector<MOX_BOX32> boxes, std::vector<MOX_PNT32> polyline,
                                  std::vector<MOX_PNT32>& result) {
    result.clear();
    for (const MOX_PNT32& p : polyline)
        if (p.z != 0) return true;
    if (dim != 2) return false;

    for (const MOX_BOX32& box : boxes) {
        const float x1 = box.p1.x, y1 = box.p1.y, x2 = box.p2.x, y2 = box.p2.y;
        const MOX_PNT32 outline[5] = {{x1, y1, 0}, {x1, y2, 0}, {x2, y2, 0}, {x2, y1, 0}, {x1, y1, 0}};
        std::vector<bool> flags;
        if (!CheckPntFrmInter(2, polyline, ResetTextBox(box), flags)) continue;

        result.push_back(polyline[0]);
        for (std::size_t j = 1; j < polyline.size(); ++j) {
            if (!flags[j - 1]) {
                result.push_back(polyline[j]);
                continue;
            }
            MOX_PNT32 segment[2] = {polyline[j - 1], polyline[j]};
            std::vector<MOX_PNT32> crossings;
            for (int e = 0; e < 4; ++e) {
                MOX_PNT32 edge[2] = {outline[e], outline[e + 1]};
                unsigned kind = 0;
                MOX_PNT32 crossing{};
                if (GetLineCrossPoint(2, segment, edge, kind, crossing) && kind != 0)
                    crossings.push_back(crossing);
            }
            if (crossings.empty()) {
                result.push_back(polyline[j]);
                continue;
            }
            const MOX_PNT32* nearest = &crossings[0];
            for (const MOX_PNT32& c : crossings)
                if (Distance2(c, polyline[j - 1]) < Distance2(*nearest, polyline[j - 1])) nearest = &c;
            result.push_back(*nearest);
            break;
        }
    }
    return true;
}

MOX_BOX32 CPMIUtilityLib::ResetTextBox(MOX_BOX32 box) {
    MOX_BOX32 out;
    out.p1 = {std::min(box.p1.x, box.p2.x), std::min(box.p1.y, box.p2.y), 0.0f};
    out.p2 = {std::max(box.p1.x, box.p2.x), std::max(box.p1.y, box.p2.y), 0.0f};
    return out;
}

std::vector<MOX_BOX32> CPMIUtilityLib::GetTextBox(Mox_ComText*) {
    return {};
}

void CPMIUtilityLib::ResetEndSymData(Mox_Leader* leader, MOX_PNT32& anchor, MOX_DIR32& direction) {
    if (!leader) return;
    const std::vector<Mox_CurveEntity*> curves = leader->GetAllCurve();
    if (curves.empty()) return;
    const Mox_PolyLine* line = AsPolyLine(curves.front());
    if (!line || line->GetPoints().size() <= 2) return;
    const MOX_PNT32 p0 = line->GetPoints()[0], p1 = line->GetPoints()[1];
    const float dx = p0.x - p1.x, dy = p0.y - p1.y, dz = p0.z - p1.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    anchor = p0;
    // Coincident first points give no direction: the previous one stays.
    if (length > 0) direction = {dx / length, dy / length, dz / length};
}
