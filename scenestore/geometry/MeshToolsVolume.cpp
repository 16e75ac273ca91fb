// Mesh splitting along cut lines, point containment and volumes.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "CMathVector.h"
#include "geometry/MeshTools.h"

using MathVec3::Cross;
using MathVec3::Dot;
using MathVec3::Sub;

namespace {

constexpr double kTol = 1e-8;

inline MeshEdge Edge(int a, int b) {
    return a < b ? MeshEdge(a, b) : MeshEdge(b, a);
}
// p seen from origin, in units of size.
inline _vtx Scaled(const _vtx& p, const _vtx& origin, double size) {
    return _vtx{(p.x - origin.x) / size, (p.y - origin.y) / size, (p.z - origin.z) / size};
}

std::set<MeshEdge> PairsOf(const std::vector<int>& list) {
    std::set<MeshEdge> pairs;
    for (std::size_t i = 0; i + 1 < list.size(); i += 2) pairs.insert(Edge(list[i], list[i + 1]));
    return pairs;
}

typedef std::map<MeshEdge, std::vector<_tri>> EdgeMap;

// One side of a cut loop during the flood fill.
struct Side {
    std::set<_tri> tris;
    std::set<MeshEdge> frontier;
};

class Divider {
public:
    Divider(const std::vector<int>& cutLines, const std::vector<_tri>& tris)
        : m_cuts(PairsOf(cutLines)), m_total(tris.size()) {
        MeshTools::MapEdgeWithTri(tris, m_edgeMap);
        for (const _tri& t : tris) m_placed.emplace(t, false);
    }

    void Run(const std::vector<std::vector<int>>& loops, std::vector<std::vector<_tri>>& pieces) {
        std::size_t placedCount = 0;
        for (std::size_t li = 0; li < loops.size(); ++li) {
            const std::vector<int>& loop = loops[li];
            if (loop.size() < 2 || loop.front() != loop.back()) continue;  // open loops cut nothing
            Side a, b;
            Seed(loop, li == 0, a, b);
            // A loop whose neighbours are all placed already (loops taken out of adjacency order)
            // seeds nothing; the fill goes on with the next loop instead of ending, so that no
            // triangle is lost.
            Fill(a);
            Fill(b);
            for (Side* side : {&a, &b}) {
                if (side->tris.empty()) continue;
                pieces.emplace_back(side->tris.begin(), side->tris.end());
                placedCount += side->tris.size();
            }
        }
        // The rest is empty when the difference comes only from duplicate input triangles.
        if (placedCount != m_total) {
            std::vector<_tri> rest;
            for (const auto& entry : m_placed)
                if (!entry.second) rest.push_back(entry.first);
            pieces.push_back(std::move(rest));
        }
    }

private:
    void Place(const _tri& t, const MeshEdge& via, Side& side) {
        auto it = m_placed.find(t);
        if (it == m_placed.end() || it->second) return;
        it->second = true;
        side.tris.insert(t);
        MeshEdge e[3];
        MeshTools::GetTriEdge(t, e[0], e[1], e[2]);
        for (const MeshEdge& edge : e)
            if (edge != via && !m_cuts.count(edge)) side.frontier.insert(edge);
    }

    void Seed(const std::vector<int>& loop, bool firstLoop, Side& a, Side& b) {
        const std::set<MeshEdge> edges = [&] {
            std::set<MeshEdge> s;
            for (std::size_t i = 0; i + 1 < loop.size(); ++i) s.insert(Edge(loop[i], loop[i + 1]));
            return s;
        }();
        for (const MeshEdge& e : edges) {
            const auto it = m_edgeMap.find(e);
            if (it != m_edgeMap.end() && it->second.size() == 2) {
                Place(it->second[0], e, a);
                Place(it->second[1], e, b);
            }
            const bool done = firstLoop ? (!a.frontier.empty() && !b.frontier.empty())
                                        : (!a.frontier.empty() || !b.frontier.empty());
            if (done) return;
        }
    }

    void Fill(Side& side) {
        while (!side.frontier.empty()) {
            const MeshEdge e = *side.frontier.begin();
            side.frontier.erase(side.frontier.begin());
            const auto it = m_edgeMap.find(e);
            if (it == m_edgeMap.end()) continue;
            for (const _tri& t : it->second)
                if (!side.tris.count(t)) Place(t, e, side);
        }
    }

    std::set<MeshEdge> m_cuts;
    std::size_t m_total;
    EdgeMap m_edgeMap;
    std::map<_tri, bool> m_placed;
};

}  // namespace

void MeshTools::MapEdgeWithTri(const std::vector<_tri>& tris,
                               std::map<MeshEdge, std::vector<_tri>>& edgeMap) {
    edgeMap.clear();
    for (const _tri& t : tris)
        for (const MeshEdge& e : {Edge(t.v1, t.v2), Edge(t.v1, t.v3), Edge(t.v2, t.v3)})
            edgeMap[e].push_back(t);
}

void MeshTools::FindSegsLoop(std::vector<int> segments, std::vector<std::vector<int>>& loops) {
    std::set<MeshEdge> set = PairsOf(segments);
    std::map<int, std::vector<MeshEdge>> table;
    for (const MeshEdge& s : set) {
        table[s.first].push_back(s);
        table[s.second].push_back(s);
    }
    while (!set.empty()) {
        MeshEdge previous = *set.begin();
        set.erase(set.begin());
        std::vector<int> loop{previous.first, previous.second};
        const int start = previous.first;
        int current = previous.second;
        for (;;) {
            const std::vector<MeshEdge>& list = table[current];
            if (list.size() < 2 || current == start) break;
            const MeshEdge next = list[0] == previous ? list[1] : list[0];
            auto found = set.find(next);
            if (found == set.end()) break;
            set.erase(found);
            current = next.first == current ? next.second : next.first;
            loop.push_back(current);
            previous = next;
        }
        loops.push_back(std::move(loop));
    }
}

void MeshTools::DivideMeshWithCrossLine(std::vector<int> cutLines, std::vector<_tri> tris,
                                        std::vector<std::vector<_tri>>& pieces) {
    pieces.clear();
    if (tris.empty() || cutLines.empty()) return;
    std::vector<std::vector<int>> loops;
    FindSegsLoop(cutLines, loops);
    bool anyClosed = false;
    for (const auto& loop : loops) anyClosed = anyClosed || (loop.size() > 1 && loop.front() == loop.back());
    if (!anyClosed) return;
    Divider divider(cutLines, tris);
    divider.Run(loops, pieces);
}

void MeshTools::CalculateTrisBoundaryOnPlane(std::vector<_vtx>& corners, std::vector<_vtx>& boundary,
                                             std::vector<_vtx>& welded,
                                             std::vector<std::vector<int>>& loops) {
    welded.clear();
    loops.clear();
    for (_vtx& c : corners) {
        c.x = static_cast<float>(c.x);
        c.y = static_cast<float>(c.y);
        c.z = static_cast<float>(c.z);
    }
    std::vector<int> indices;
    if (STLToMesh(corners, welded, indices) != STL_OK) return;
    std::vector<_tri> kept;
    std::set<_tri> seen;
    for (std::size_t i = 0; i + 3 <= indices.size(); i += 3) {
        const _tri t{indices[i], indices[i + 1], indices[i + 2]};
        if (seen.insert(t).second) kept.push_back(t);
    }
    FindFreeLoops(kept, loops);
    for (const auto& loop : loops)
        for (int v : loop) boundary.push_back(welded[static_cast<std::size_t>(v)]);
}

bool MeshTools::PointInPolyhedron(const std::vector<_vtx>& vertices, const std::vector<_tri>& tris,
                                  const _vtx& point) {
    const std::size_t count = vertices.size();
    auto valid = [count](int i) { return i >= 0 && static_cast<std::size_t>(i) < count; };
    auto same = [](const _vtx& a, const _vtx& b) {
        return std::fabs(a.x - b.x) < kTol && std::fabs(a.y - b.y) < kTol && std::fabs(a.z - b.z) < kTol;
    };
    // Own generator per call: the clash engine calls this on its worker thread.
    std::mt19937 random(0x4B6F6C74u);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Each restart draws a new direction; after this many the edge hits are counted as they come,
    // so that a pathological mesh cannot hold the caller for ever.
    const int kMaxRestarts = 64;
    for (int attempt = 0;; ++attempt) {
        _vtx dir{unit(random), unit(random), unit(random)};
        if (Dot(dir, dir) < 1e-12) continue;
        const double dirLength = std::sqrt(Dot(dir, dir));
        const _vtx unitDir{dir.x / dirLength, dir.y / dirLength, dir.z / dirLength};
        bool odd = false, restart = false;
        for (const _tri& t : tris) {
            if (!valid(t.v1) || !valid(t.v2) || !valid(t.v3)) continue;
            const _vtx tri[3] = {vertices[t.v1], vertices[t.v2], vertices[t.v3]};
            if (same(point, tri[0]) || same(point, tri[1]) || same(point, tri[2])) return false;
            const _vtx n = Cross(Sub(tri[1], tri[0]), Sub(tri[2], tri[0]));
            const double len = std::sqrt(Dot(n, n));
            if (len > 0.0) {
                const double s = Dot(n, Sub(tri[0], point)) / len;
                // In the plane of the triangle: on the surface only when on the triangle itself.
                if (s > -kTol && s < kTol && PointInTriangle(tri, point)) return false;
            }
            // The ray test's parallel threshold is absolute; seen from the point at the scale of
            // the triangle (which leaves the weights and the side of the hit as they are), small
            // triangles of a small part are not all taken for parallel ones.
            const double size = std::sqrt(std::max(Dot(Sub(tri[1], tri[0]), Sub(tri[1], tri[0])),
                                                   Dot(Sub(tri[2], tri[0]), Sub(tri[2], tri[0]))));
            if (size == 0.0) continue;
            const _vtx local[3] = {Scaled(tri[0], point, size), Scaled(tri[1], point, size),
                                   Scaled(tri[2], point, size)};
            double rt = 0.0, u = 0.0, v = 0.0;
            if (!RayIntersctTriangle(local, _vtx{0, 0, 0}, unitDir, rt, u, v)) continue;
            const bool nearEdge = (u > -kTol && u < kTol) || (v > -kTol && v < kTol) ||
                                  (u + v > 0.99999999 && u + v < 1.00000001);
            if (nearEdge && attempt < kMaxRestarts) {
                restart = true;
                break;
            }
            odd = !odd;
        }
        if (!restart) return odd;
    }
}

void MeshTools::CalculateAirVol(const _vtx& a, const _vtx& b, const _vtx& c, double& area, double& volume) {
    const _vtx n = Cross(Sub(b, a), Sub(c, a));
    area = std::sqrt(Dot(n, n)) / 2.0;
    volume = ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * (a.z + b.z + c.z) / 6.0;
}

double MeshTools::Compacity(const std::vector<_vtx>& vertices, const std::vector<_fac>& facets, double& area,
                            double& volume) {
    area = 0.0;
    volume = 0.0;
    const std::size_t count = vertices.size();
    for (std::size_t i = 0; i < facets.size(); ++i) {
        const _fac& f = facets[i];
        if (f.v1 < 0 || f.v2 < 0 || f.v3 < 0 || std::size_t(f.v1) >= count || std::size_t(f.v2) >= count ||
            std::size_t(f.v3) >= count)
            continue;  // a facet naming a missing vertex encloses nothing
        double s = 0.0, v = 0.0;
        CalculateAirVol(vertices[f.v1], vertices[f.v2], vertices[f.v3], s, v);
        if (std::fabs(s) < 1e-10)
            std::printf(" **** Element NULL  i = %d   S = %f\n", static_cast<int>(i), s);
        area += s;
        volume += v;
    }
    return area > 1e-16 ? volume / area : 0.0;
}

double MeshTools::CaculateMeshVolume(std::vector<_vtx> vertices, std::vector<int> indices) {
    if (indices.empty()) return -1.0;
    const std::size_t count = vertices.size();
    double sum = 0.0;
    for (std::size_t i = 0; i + 3 <= indices.size(); i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || std::size_t(a) >= count || std::size_t(b) >= count ||
            std::size_t(c) >= count)
            continue;
        sum += Dot(vertices[a], Cross(vertices[b], vertices[c]));
    }
    return sum / 6.0;
}
