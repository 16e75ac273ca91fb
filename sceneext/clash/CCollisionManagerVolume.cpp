// The interference volume of exact mode: both meshes are cut along the pair's intersection
// segments, split into pieces, and the pieces of each inside the other make the closed surface of
// the common volume.
#include <Inventor/lists/SbList.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "CCollisionManager.h"
#include "SbTri3f.h"
#include "core/KafPathAccess.h"
#include "geometry/CTriangleMesh.h"

namespace {

const double kVertexMatch = 1e-8;
const double kSliverLimit = 1e-10;
// A piece whose sample point lies this close to the other mesh shares a face with it.
const double kOnSurface = 1e-6;

bool Same(const _vtx& a, const _vtx& b, double e) {
    return std::abs(a.x - b.x) <= e && std::abs(a.y - b.y) <= e && std::abs(a.z - b.z) <= e;
}

int FindOrAppend(std::vector<_vtx>& vertices, const _vtx& p) {
    for (size_t i = 0; i < vertices.size(); ++i)
        if (Same(vertices[i], p, kVertexMatch)) return static_cast<int>(i);
    vertices.push_back(p);
    return static_cast<int>(vertices.size()) - 1;
}

_vtx Sub(const _vtx& a, const _vtx& b) {
    return _vtx{a.x - b.x, a.y - b.y, a.z - b.z};
}
_vtx Cross(const _vtx& a, const _vtx& b) {
    return _vtx{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const _vtx& a, const _vtx& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Corners of the triangles of a shape set as one list.
void Corners(SbList<SbTri3f*>& tris, std::vector<_vtx>& out) {
    for (int i = 0; i < tris.getLength(); ++i) {
        SbVec3f a, b, c;
        tris[i]->getVertices(a, b, c);
        for (const SbVec3f& v : {a, b, c}) out.push_back(_vtx{v[0], v[1], v[2]});
    }
}

// Squared distance from p to the triangle (double precision, closest-point regions).
double PointTriangleSqr(const _vtx& p, const _vtx& a, const _vtx& b, const _vtx& c) {
    const _vtx ab = Sub(b, a), ac = Sub(c, a), ap = Sub(p, a);
    const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    auto sqr = [](const _vtx& v) { return Dot(v, v); };
    if (d1 <= 0 && d2 <= 0) return sqr(ap);
    const _vtx bp = Sub(p, b);
    const double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return sqr(bp);
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        const double v = d1 / (d1 - d3);
        return sqr(Sub(ap, _vtx{ab.x * v, ab.y * v, ab.z * v}));
    }
    const _vtx cp = Sub(p, c);
    const double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return sqr(cp);
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        const double w = d2 / (d2 - d6);
        return sqr(Sub(ap, _vtx{ac.x * w, ac.y * w, ac.z * w}));
    }
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
        const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        const _vtx bc = Sub(c, b);
        return sqr(Sub(bp, _vtx{bc.x * w, bc.y * w, bc.z * w}));
    }
    const _vtx n = Cross(ab, ac);
    const double nn = Dot(n, n);
    if (nn == 0.0) return sqr(ap);
    const double d = Dot(ap, n);
    return d * d / nn;
}

// The pieces of the mesh between its cut edges: triangles joined by an edge that is not cut
// belong to one piece. Unlike a split along closed loops, this also holds where cut lines branch
// (faces the two meshes share give cut lines meeting three at a corner).
void SplitAtCuts(const std::vector<int>& cuts, const std::vector<_tri>& tris,
                 std::vector<std::vector<_tri>>& pieces) {
    pieces.clear();
    std::set<MeshEdge> cut;
    for (size_t i = 0; i + 1 < cuts.size(); i += 2)
        cut.insert(MeshEdge(std::min(cuts[i], cuts[i + 1]), std::max(cuts[i], cuts[i + 1])));
    std::map<MeshEdge, std::vector<int>> byEdge;
    for (size_t t = 0; t < tris.size(); ++t) {
        const int v[3] = {tris[t].v1, tris[t].v2, tris[t].v3};
        for (int k = 0; k < 3; ++k) {
            const MeshEdge e(std::min(v[k], v[(k + 1) % 3]), std::max(v[k], v[(k + 1) % 3]));
            if (!cut.count(e)) byEdge[e].push_back(static_cast<int>(t));
        }
    }
    std::vector<int> piece(tris.size(), -1);
    for (size_t seed = 0; seed < tris.size(); ++seed) {
        if (piece[seed] >= 0) continue;
        const int id = static_cast<int>(pieces.size());
        pieces.emplace_back();
        std::vector<int> stack{static_cast<int>(seed)};
        piece[seed] = id;
        while (!stack.empty()) {
            const int t = stack.back();
            stack.pop_back();
            pieces[id].push_back(tris[t]);
            const int v[3] = {tris[t].v1, tris[t].v2, tris[t].v3};
            for (int k = 0; k < 3; ++k) {
                const MeshEdge e(std::min(v[k], v[(k + 1) % 3]), std::max(v[k], v[(k + 1) % 3]));
                auto it = byEdge.find(e);
                if (it == byEdge.end()) continue;
                for (int n : it->second)
                    if (piece[n] < 0) {
                        piece[n] = id;
                        stack.push_back(n);
                    }
            }
        }
    }
}

// The enclosed volume of the result's face list.
void MeasureCutFaces(_collisionResult& r) {
    std::vector<_fac> facets;
    for (size_t i = 0; i + 2 < r.vecCutFaceIdx.size(); i += 3)
        facets.push_back(_fac{r.vecCutFaceIdx[i], r.vecCutFaceIdx[i + 1], r.vecCutFaceIdx[i + 2]});
    double area = 0.0, volume = 0.0;
    MeshTools::Compacity(r.vecCutFaceVtx, facets, area, volume);
    r.fVolume = static_cast<float>(volume);
}

}  // namespace

void CCollisionManager::CalculateCrossMesh() {
    if (m_bExact != 1 || m_bStop || m_mapTriCross1.empty() || m_mapTriCross2.empty() || m_arrResult.empty())
        return;
    std::vector<_vtx> va, vb, va2, vb2;
    std::vector<int> ia, ib, ea, eb;
    std::vector<_tri> ta2, tb2;
    std::vector<std::vector<_tri>> pa, pb;
    std::vector<int> fa, fb;
    if (!m_bStop) {
        SbList<SbTri3f*> tris;
        m_pAction->GetIns1Triangles(tris);
        std::vector<_vtx> corners;
        Corners(tris, corners);
        if (corners.empty()) return;
        MeshTools::STLToMesh(corners, va, ia);
    }
    if (!m_bStop) {
        SbList<SbTri3f*> tris;
        m_pAction->GetIns2Triangles(tris);
        std::vector<_vtx> corners;
        Corners(tris, corners);
        if (corners.empty()) return;
        MeshTools::STLToMesh(corners, vb, ib);
    }
    if (!m_bStop) ReTriangulationMesh(va, ia, m_mapTriCross1, va2, ta2, ea);
    if (!m_bStop) ReTriangulationMesh(vb, ib, m_mapTriCross2, vb2, tb2, eb);
    if (!m_bStop) SplitAtCuts(ea, ta2, pa);
    if (!m_bStop) SplitAtCuts(eb, tb2, pb);
    if (!m_bStop) isPartInTheOtherModel(ea, pa, va2, vb2, tb2, fa, true);
    if (!m_bStop) isPartInTheOtherModel(eb, pb, vb2, va2, ta2, fb, false);
    std::vector<_vtx> surface;
    auto collect = [&surface](const std::vector<std::vector<_tri>>& pieces, const std::vector<int>& flags,
                              const std::vector<_vtx>& vertices) {
        for (size_t i = 0; i < pieces.size() && i < flags.size(); ++i) {
            if (!flags[i]) continue;
            for (const _tri& t : pieces[i])
                for (int v : {t.v1, t.v2, t.v3}) surface.push_back(vertices[v]);
        }
    };
    collect(pa, fa, va2);
    collect(pb, fb, vb2);
    _collisionResult& r = m_arrResult.back();
    r.vecCutFaceVtx.clear();
    r.vecCutFaceIdx.clear();
    if (surface.empty()) return;
    MeshTools::STLToMesh(surface, r.vecCutFaceVtx, r.vecCutFaceIdx);
    if (r.vecCutFaceIdx.size() >= 3) MeasureCutFaces(r);
}

// A self test (an instance against itself or against one nested in it) measures the instance's
// own welded mesh: the clash covers all of it.
void CCollisionManager::CalculateCrossMeshSelf() {
    if (m_bExact != 1 || m_bStop || m_bNewPair != 0 || m_arrResult.empty()) return;
    SbList<SbTri3f*> tris;
    m_pAction->GetIns1Triangles(tris);
    std::vector<_vtx> corners, vertices;
    std::vector<int> indices;
    Corners(tris, corners);
    if (corners.empty() || MeshTools::STLToMesh(corners, vertices, indices) != MeshTools::STL_OK) return;
    _collisionResult& r = m_arrResult.back();
    // Appended after what the result holds, so the new indices are moved past its vertices.
    const int offset = static_cast<int>(r.vecCutFaceVtx.size());
    r.vecCutFaceVtx.insert(r.vecCutFaceVtx.end(), vertices.begin(), vertices.end());
    for (int index : indices) r.vecCutFaceIdx.push_back(index + offset);
    MeasureCutFaces(r);
}

// The outlines of coplanar contacts as intersection loops of the current result.
void CCollisionManager::CalculateParallelFaceCrossPnt() {
    if (m_vecParallelPnt.empty() || m_arrResult.empty()) return;
    std::vector<_vtx> boundary, welded;
    std::vector<std::vector<int>> loops;
    MeshTools::CalculateTrisBoundaryOnPlane(m_vecParallelPnt, boundary, welded, loops);
    m_vecParallelPnt.clear();
    if (welded.size() < 2) return;
    _collisionResult& r = m_arrResult.back();
    for (const std::vector<int>& loop : loops) {
        std::vector<int> line;
        for (int v : loop) {
            if (v < 0 || v >= static_cast<int>(welded.size())) continue;
            line.push_back(CrossPointIndex(welded[static_cast<size_t>(v)], r));
        }
        r.vecCrossLine.push_back(line);
    }
}

int CCollisionManager::ReTriangulationMesh(
    const std::vector<_vtx>& vertices, const std::vector<int>& indices,
    const std::map<_triVtx, std::vector<std::vector<int>>, ClashTriangleLess>& cuts,
    std::vector<_vtx>& outVertices, std::vector<_tri>& outTris, std::vector<int>& cutEdges) {
    outVertices = vertices;
    outTris.clear();
    cutEdges.clear();
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        outTris.push_back(_tri{indices[i], indices[i + 1], indices[i + 2]});
    if (m_arrResult.empty()) return -1;
    const std::vector<_vtx>& crossPoints = m_arrResult.back().vecCrossPnt;
    int retriangulated = 0;
    for (const auto& entry : cuts) {
        if (m_bStop) break;
        const _triVtx& k = entry.first;
        // Local points: the corners, then the cut points in order of first use.
        std::map<_vtx, int, ClashPointLess> localMap;
        std::vector<_vtx> local{k.p1, k.p2, k.p3};
        localMap[k.p1] = 0;
        localMap[k.p2] = 1;
        localMap[k.p3] = 2;
        std::vector<int> localSegments;
        for (const auto& segment : entry.second) {
            for (int end : segment) {
                if (end < 0 || end >= static_cast<int>(crossPoints.size())) continue;
                const _vtx& p = crossPoints[end];
                auto it = localMap.find(p);
                int index = 0;
                if (it != localMap.end()) {
                    index = it->second;
                } else {
                    index = static_cast<int>(local.size());
                    localMap[p] = index;
                    local.push_back(p);
                }
                localSegments.push_back(index);
            }
        }
        std::vector<int> global;
        for (const _vtx& p : local) global.push_back(FindOrAppend(outVertices, p));
        for (size_t s = 0; s + 1 < localSegments.size(); s += 2) {
            cutEdges.push_back(global[localSegments[s]]);
            cutEdges.push_back(global[localSegments[s + 1]]);
        }
        // 2-D coordinates in the triangle's own frame.
        bool failed = false;
        std::vector<_vtx> flat;
        std::vector<std::pair<double, int>> onAB, onAC, onBC;
        for (size_t j = 0; j < local.size() && !failed; ++j) {
            double s = 0.0, r = 0.0;
            if (!MeshTools::PointInTriangle3dTo2d(k, local[j], s, r)) {
                failed = true;
                break;
            }
            const _vtx p2{s, r, 0.0};
            for (const _vtx& q : flat)
                if (Same(q, p2, kVertexMatch)) failed = true;
            flat.push_back(p2);
            if (j < 3) continue;
            if (std::abs(s) < kVertexMatch)
                onAB.emplace_back(r, static_cast<int>(j));
            else if (std::abs(r) < kVertexMatch)
                onAC.emplace_back(s, static_cast<int>(j));
            else if (s + r > 0.99999999 && s + r < 1.00000001)
                onBC.emplace_back(s, static_cast<int>(j));
        }
        if (failed) continue;
        std::vector<int> segments;
        for (size_t s = 0; s + 1 < localSegments.size(); s += 2) {
            if (localSegments[s] == localSegments[s + 1]) continue;
            segments.push_back(localSegments[s]);
            segments.push_back(localSegments[s + 1]);
        }
        auto boundary = [&segments](int from, std::vector<std::pair<double, int>> on, int to) {
            std::sort(on.begin(), on.end());
            int previous = from;
            for (const auto& p : on) {
                segments.push_back(previous);
                segments.push_back(p.second);
                previous = p.second;
            }
            segments.push_back(previous);
            segments.push_back(to);
        };
        boundary(0, onAB, 1);
        boundary(0, onAC, 2);
        boundary(1, onBC, 2);

        CTriangleMesh mesh("pzAevnQ", flat, segments);
        std::vector<_tri> tris;
        std::vector<_vtx> points;
        if (!mesh.DoTriangulate()) continue;
        {
            std::vector<_vtx> voronoi;
            std::vector<int> voronoiEdges;
            mesh.GetData(voronoi, voronoiEdges, tris, points);
        }
        mesh.ClearAll();
        std::vector<_tri> accepted;
        for (const _tri& t : tris) {
            const int c[3] = {t.v1, t.v2, t.v3};
            bool valid = true;
            for (int v : c) valid = valid && v >= 0 && v < static_cast<int>(points.size());
            if (!valid) continue;
            const _vtx u = Sub(points[c[1]], points[c[0]]), v = Sub(points[c[2]], points[c[0]]);
            const double cross = u.x * v.y - u.y * v.x;
            const double uu = Dot(u, u), vv = Dot(v, v);
            if (uu == 0.0 || vv == 0.0 || cross * cross / (uu * vv) < kSliverLimit) continue;
            int g[3] = {-1, -1, -1};
            for (int m = 0; m < 3 && valid; ++m) {
                int input = -1;
                if (points.size() == flat.size() && Same(points[c[m]], flat[c[m]], kVertexMatch))
                    input = c[m];
                for (size_t q = 0; q < flat.size() && input < 0; ++q)
                    if (Same(points[c[m]], flat[q], kVertexMatch)) input = static_cast<int>(q);
                if (input < 0)
                    valid = false;
                else
                    g[m] = global[input];
            }
            if (!valid) continue;
            const _triVtx made{outVertices[g[0]], outVertices[g[1]], outVertices[g[2]]};
            if (!MeshTools::CheckTriNormal(made, k)) std::swap(g[0], g[1]);
            if (g[0] == g[1] || g[1] == g[2] || g[0] == g[2]) continue;
            accepted.push_back(_tri{g[0], g[1], g[2]});
        }
        const _tri old{global[0], global[1], global[2]};
        auto it = std::find(outTris.begin(), outTris.end(), old);
        if (it != outTris.end()) outTris.erase(it);
        outTris.insert(outTris.end(), accepted.begin(), accepted.end());
        ++retriangulated;
    }
    return retriangulated;
}

// Each piece is judged by the centre of its largest triangle (a corner may lie on the other
// mesh's surface). A centre on the other surface belongs to a face the two meshes share: it
// bounds the common volume when both face the same way, and is taken from the first mesh only.
void CCollisionManager::isPartInTheOtherModel(const std::vector<int>& /*cutEdges*/,
                                              const std::vector<std::vector<_tri>>& pieces,
                                              const std::vector<_vtx>& own, const std::vector<_vtx>& other,
                                              const std::vector<_tri>& otherTris, std::vector<int>& flags,
                                              bool first) {
    flags.clear();
    for (const auto& piece : pieces) {
        if (m_bStop) break;
        int flag = 0;
        const _tri* best = nullptr;
        double bestArea = 0.0;
        for (const _tri& t : piece) {
            const _vtx n = Cross(Sub(own[t.v2], own[t.v1]), Sub(own[t.v3], own[t.v1]));
            const double area = Dot(n, n);
            if (area > bestArea) {
                bestArea = area;
                best = &t;
            }
        }
        if (best) {
            const _vtx &a = own[best->v1], &b = own[best->v2], &c = own[best->v3];
            const _vtx centre{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
            const _vtx normal = Cross(Sub(b, a), Sub(c, a));
            const _tri* touching = nullptr;
            for (const _tri& t : otherTris) {
                if (PointTriangleSqr(centre, other[t.v1], other[t.v2], other[t.v3]) <
                    kOnSurface * kOnSurface) {
                    touching = &t;
                    break;
                }
            }
            if (touching) {
                const _vtx n2 = Cross(Sub(other[touching->v2], other[touching->v1]),
                                      Sub(other[touching->v3], other[touching->v1]));
                flag = first && Dot(normal, n2) > 0.0 ? 1 : 0;
            } else {
                flag = MeshTools::PointInPolyhedron(other, otherTris, centre) ? 1 : 0;
            }
        }
        flags.push_back(flag);
    }
}
