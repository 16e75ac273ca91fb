// Sections of triangle meshes by a plane, and the boundary loops of triangle sets.

#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "CMathVector.h"
#include "geometry/MeshTools.h"

using MathVec3::Dot;

namespace {

constexpr double kPlaneTol = 1e-8;
constexpr double kPointTol = 1e-7;

inline MeshEdge Edge(int a, int b) {
    return a < b ? MeshEdge(a, b) : MeshEdge(b, a);
}

// Points that agree within 1e-7 on every axis are one key.
struct TolerantLess {
    bool operator()(const _vtx& a, const _vtx& b) const {
        if (a.x < b.x - kPointTol) return true;
        if (a.x > b.x + kPointTol) return false;
        if (a.y < b.y - kPointTol) return true;
        if (a.y > b.y + kPointTol) return false;
        return a.z < b.z - kPointTol;
    }
};

struct EdgeHash {
    std::size_t operator()(const MeshEdge& e) const {
        return std::hash<long long>()((static_cast<long long>(e.first) << 32) ^
                                      static_cast<unsigned>(e.second));
    }
};

inline int OtherEnd(const MeshEdge& e, int p) {
    return e.first == p ? e.second : e.first;
}

// Next segment at `current`: only the first two of its list continue a chain.
inline const MeshEdge& NextOf(const std::vector<MeshEdge>& list, const MeshEdge& previous) {
    return list[0] == previous ? list[1] : list[0];
}

typedef std::map<int, std::vector<MeshEdge>> PointTable;

PointTable BuildTable(const std::set<MeshEdge>& segments) {
    PointTable table;
    for (const MeshEdge& s : segments) {
        table[s.first].push_back(s);
        table[s.second].push_back(s);
    }
    return table;
}

// Working state of one section.
class Sectioner {
public:
    Sectioner(const std::vector<_vtx>& vertices, const _plane& plane) : m_vertices(vertices), m_plane(plane) {
        MeshTools::CalculateDisToPlane(vertices, plane, m_sides);
    }

    void Triangle(int i0, int i1, int i2) {
        const int s0 = m_sides[i0], s1 = m_sides[i1], s2 = m_sides[i2];
        const int sum = s0 + s1 + s2, product = s0 * s1 * s2;
        const MeshEdge e01 = Edge(i0, i1), e12 = Edge(i1, i2), e20 = Edge(i2, i0);
        if (s0 == 0 && s1 == 0 && s2 == 0) {
            m_inPlane.push_back(_tri{i0, i1, i2});
            for (const MeshEdge& e : {e01, e12, e20})
                if (m_edges.find(e) == m_edges.end()) m_edges.emplace(e, ++m_last);
        } else if (product == 0 && (sum == 1 || sum == -1)) {
            InPlaneEdge(e01, e12, e20);
        } else if (sum == 2 || sum == -2 || sum == 3 || sum == -3) {
            // touches the plane in one vertex at most
        } else {
            Crossing(e01, e12, e20);
        }
    }

    void Assemble(std::vector<_vtx>& points, std::vector<std::vector<int>>& polylines,
                  std::vector<std::vector<int>>& loops) {
        points.assign(static_cast<std::size_t>(m_last + 1), _vtx{0, 0, 0});
        for (const auto& entry : m_points) points[static_cast<std::size_t>(entry.second)] = entry.first;
        for (auto it = m_segments.begin(); it != m_segments.end();)
            it = it->first == it->second ? m_segments.erase(it) : std::next(it);
        const PointTable table = BuildTable(m_segments);
        while (!m_segments.empty()) polylines.push_back(Chain(table));
        if (!m_inPlane.empty()) MeshTools::FindFreeLoops(m_inPlane, loops);
    }

private:
    int FindOrAdd(const _vtx& p) {
        auto it = m_points.find(p);
        if (it != m_points.end()) return it->second;
        m_points.emplace(p, ++m_last);
        return m_last;
    }

    bool BothOnPlane(const MeshEdge& e) const { return m_sides[e.first] == 0 && m_sides[e.second] == 0; }

    void InPlaneEdge(const MeshEdge& e01, const MeshEdge& e12, const MeshEdge& e20) {
        const MeshEdge* chosen = nullptr;
        for (const MeshEdge* e : {&e01, &e12, &e20})
            if (BothOnPlane(*e)) {
                chosen = e;
                break;
            }
        if (!chosen || m_edges.count(*chosen)) return;
        const int first = FindOrAdd(m_vertices[chosen->first]);
        const int second = FindOrAdd(m_vertices[chosen->second]);
        m_edges.emplace(*chosen, first);
        Record(first, second);
    }

    // The crossing point number of an edge: cached, computed, or -1.
    int CrossingOf(const MeshEdge& e, bool& computed) {
        computed = false;
        auto it = m_edges.find(e);
        if (it != m_edges.end()) return it->second;
        const int sa = m_sides[e.first], sb = m_sides[e.second];
        if (sa * sb != -1 && sa != 0 && sb != 0) return -1;
        _vtx x;
        bool parallel = false, valid = false;
        MeshTools::CalculateCrossPoint(m_vertices, e, m_plane, x, parallel, valid);
        if (!valid) return -1;
        computed = true;
        return FindOrAdd(x);
    }

    void Crossing(const MeshEdge& e01, const MeshEdge& e12, const MeshEdge& e20) {
        bool computed = false;
        int first = CrossingOf(e01, computed);
        if (computed) m_edges.emplace(e01, first);
        const int p = CrossingOf(e12, computed);
        if (p >= 0) {
            if (first == -1) first = p;
            if (first != p) {
                Record(first, p);
                return;
            }
            if (computed) m_edges.emplace(e12, p);
        }
        const int second = CrossingOf(e20, computed);
        if (second < 0) return;
        if (computed) m_edges.emplace(e20, second);
        Record(first, second);
    }

    void Record(int a, int b) {
        if (a < 0 || b < 0) return;
        m_segments.insert(Edge(a, b));
    }

    // Takes the smallest segment and walks forward, then backward when the chain is open.
    std::vector<int> Chain(const PointTable& table) {
        const MeshEdge seed = *m_segments.begin();
        m_segments.erase(m_segments.begin());
        std::vector<int> line{seed.first, seed.second};
        const int start = seed.first;
        int current = seed.second;
        Walk(
            table, seed, current, [&](int p) { line.push_back(p); }, start);
        if (current != start) {
            current = start;
            std::vector<int> front;
            Walk(
                table, seed, current, [&](int p) { front.push_back(p); }, -1);
            line.insert(line.begin(), front.rbegin(), front.rend());
        }
        return line;
    }

    template <class Append>
    void Walk(const PointTable& table, MeshEdge previous, int& current, Append append, int stopAt) {
        for (;;) {
            if (current == stopAt) return;
            const auto it = table.find(current);
            if (it == table.end() || it->second.size() < 2) return;
            const MeshEdge next = NextOf(it->second, previous);
            auto found = m_segments.find(next);
            if (found == m_segments.end()) return;
            m_segments.erase(found);
            current = OtherEnd(next, current);
            append(current);
            previous = next;
        }
    }

    const std::vector<_vtx>& m_vertices;
    const _plane& m_plane;
    std::vector<int> m_sides;
    std::map<_vtx, int, TolerantLess> m_points;
    std::unordered_map<MeshEdge, int, EdgeHash> m_edges;
    std::set<MeshEdge> m_segments;
    std::vector<_tri> m_inPlane;
    int m_last = -1;
};

}  // namespace

void MeshTools::CalculateDisToPlane(const std::vector<_vtx>& vertices, const _plane& plane,
                                    std::vector<int>& sideCodes) {
    const double d = Dot(plane.point, plane.normal);
    sideCodes.reserve(sideCodes.size() + vertices.size());
    for (const _vtx& v : vertices) {
        const double s = d - Dot(v, plane.normal);
        sideCodes.push_back(s > kPlaneTol ? 1 : (s > -kPlaneTol && s < kPlaneTol ? 0 : -1));
    }
}

bool MeshTools::PointIsOnPlane(const _vtx& point, const _plane& plane) {
    const double s = Dot(plane.point, plane.normal) - Dot(point, plane.normal);
    return s > -kPlaneTol && s < kPlaneTol;
}

void MeshTools::CalculateCrossPoint(const std::vector<_vtx>& vertices, const MeshEdge& edge,
                                    const _plane& plane, _vtx& crossPoint, bool& parallel, bool& valid) {
    parallel = false;
    valid = false;
    const _vtx& a = vertices[edge.first];
    const _vtx& b = vertices[edge.second];
    const _vtx d{b.x - a.x, b.y - a.y, b.z - a.z};
    const double dn = Dot(d, plane.normal);
    if (dn == 0.0) {
        parallel = true;
        crossPoint = b;
        return;
    }
    const double t = (Dot(plane.point, plane.normal) - Dot(a, plane.normal)) / dn;
    if (t >= 0.0 && t <= 1.0) {
        crossPoint = _vtx{a.x + t * d.x, a.y + t * d.y, a.z + t * d.z};
        valid = true;
    }
}

void MeshTools::CalculateSections(const std::vector<_vtx>& vertices, const std::vector<int>& triIndices,
                                  const _vtx& planePoint, const _vtx& planeNormal,
                                  std::vector<_vtx>& sectionPoints, std::vector<std::vector<int>>& polylines,
                                  std::vector<std::vector<int>>& inPlaneLoops) {
    const _plane plane{planePoint, planeNormal};
    Sectioner sectioner(vertices, plane);
    const std::size_t count = vertices.size();
    for (std::size_t i = 0; i + 3 <= triIndices.size(); i += 3) {
        const int a = triIndices[i], b = triIndices[i + 1], c = triIndices[i + 2];
        // A triangle naming a vertex that does not exist is skipped, never read.
        if (a < 0 || b < 0 || c < 0 || std::size_t(a) >= count || std::size_t(b) >= count ||
            std::size_t(c) >= count)
            continue;
        sectioner.Triangle(a, b, c);
    }
    sectioner.Assemble(sectionPoints, polylines, inPlaneLoops);
}

void MeshTools::FindFreeLoops(const std::vector<_tri>& tris, std::vector<std::vector<int>>& loops) {
    std::set<MeshEdge> free;
    for (const _tri& t : tris) {
        for (const MeshEdge& e : {Edge(t.v1, t.v2), Edge(t.v2, t.v3), Edge(t.v3, t.v1)}) {
            auto it = free.find(e);
            if (it != free.end())
                free.erase(it);
            else
                free.insert(e);
        }
    }
    const PointTable table = BuildTable(free);
    while (!free.empty()) {
        const MeshEdge seed = *free.begin();
        free.erase(free.begin());
        std::vector<int> loop{seed.first, seed.second};
        const int start = seed.first;
        int current = seed.second;
        MeshEdge previous = seed;
        for (;;) {
            const auto it = table.find(current);
            if (it == table.end() || it->second.size() < 2 || current == start) break;
            const MeshEdge next = NextOf(it->second, previous);
            auto found = free.find(next);
            if (found == free.end()) break;
            free.erase(found);
            current = OtherEnd(next, current);
            loop.push_back(current);
            previous = next;
        }
        loops.push_back(std::move(loop));
    }
}
