// Constrained Delaunay triangulation for the clash engine, on CGAL.

#include "geometry/CTriangleMesh.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesh_size_criteria_2.h>
#include <CGAL/Delaunay_mesh_vertex_base_2.h>
#include <CGAL/Delaunay_mesher_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace {

typedef CGAL::Exact_predicates_inexact_constructions_kernel K;
struct VertexInfo {
    int index = -1;  // number of the point in the output; -1 for a point the run added
};
typedef CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, K, CGAL::Delaunay_mesh_vertex_base_2<K>> Vb;
typedef CGAL::Delaunay_mesh_face_base_2<K> Fb;
typedef CGAL::Triangulation_data_structure_2<Vb, Fb> Tds;
// Exact predicates let crossing segments meet at a new point instead of failing.
typedef CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::Exact_predicates_tag> CDT;
typedef CGAL::Delaunay_mesh_size_criteria_2<CDT> Criteria;
typedef CGAL::Delaunay_mesher_2<CDT, Criteria> Mesher;

struct Switches {
    bool planar = false;
    bool hull = false;
    bool quality = false;
    double angle = 20.0;
    bool area = false;
    double areaValue = 0.0;  // 0: the run's maximum area
    bool voronoi = false;
    bool edges = false;
};

double ReadNumber(const char*& p) {
    const char* start = p;
    while (*p && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'e' || *p == 'E')) ++p;
    double value = 0.0;
    if (std::from_chars(start, p, value).ec != std::errc()) return 0.0;
    return value;
}

Switches Parse(const char* s) {
    Switches sw;
    for (const char* p = s; *p;) {
        const char c = *p++;
        switch (c) {
            case 'p':
                sw.planar = true;
                break;
            case 'c':
                sw.hull = true;
                break;
            case 'v':
                sw.voronoi = true;
                break;
            case 'e':
                sw.edges = true;
                break;
            case 'q': {
                sw.quality = true;
                const double a = ReadNumber(p);
                if (a > 0.0) sw.angle = a;
                break;
            }
            case 'a': {
                sw.area = true;
                sw.areaValue = ReadNumber(p);
                break;
            }
            default:
                break;
        }
    }
    return sw;
}

void CopySwitches(char (&to)[20], const char* from) {
    std::memset(to, 0, sizeof to);
    if (from) std::strncpy(to, from, sizeof to - 1);
}

// Marks the faces reached from `start` without crossing a segment as outside the domain.
void FloodOutside(CDT& cdt, CDT::Face_handle start) {
    std::vector<CDT::Face_handle> stack{start};
    start->set_in_domain(false);
    while (!stack.empty()) {
        CDT::Face_handle f = stack.back();
        stack.pop_back();
        for (int i = 0; i < 3; ++i) {
            CDT::Face_handle n = f->neighbor(i);
            if (f->is_constrained(i) || !n->is_in_domain()) continue;
            n->set_in_domain(false);
            stack.push_back(n);
        }
    }
}

bool Run(const triangulateio& in, const Switches& sw, double maxArea, triangulateio& out,
         triangulateio* vor) {
    const std::size_t n = in.pointlist.size() / 2;
    if (n == 0) return false;
    CDT cdt;
    std::vector<CDT::Vertex_handle> handles(n);
    CDT::Vertex_handle hint;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = in.pointlist[2 * i], y = in.pointlist[2 * i + 1];
        if (!std::isfinite(x) || !std::isfinite(y)) return false;
        handles[i] = hint =
            cdt.insert(K::Point_2(x, y), hint == CDT::Vertex_handle() ? CDT::Face_handle() : hint->face());
        if (handles[i]->info().index < 0) handles[i]->info().index = static_cast<int>(i);
    }
    if (sw.planar) {
        for (std::size_t s = 0; s + 1 < in.segmentlist.size(); s += 2) {
            const int a = in.segmentlist[s], b = in.segmentlist[s + 1];
            if (a < 0 || b < 0 || std::size_t(a) >= n || std::size_t(b) >= n) return false;
            if (handles[a] != handles[b]) cdt.insert_constraint(handles[a], handles[b]);
        }
    }
    if (cdt.dimension() == 2) {
        const bool eat = sw.planar && !sw.hull;
        for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f)
            f->set_in_domain(eat || !cdt.is_infinite(f));
        if (eat) FloodOutside(cdt, cdt.infinite_face());
        if (sw.planar) {
            for (std::size_t h = 0; h + 1 < in.holelist.size(); h += 2) {
                CDT::Face_handle f = cdt.locate(K::Point_2(in.holelist[h], in.holelist[h + 1]));
                if (f != CDT::Face_handle() && !cdt.is_infinite(f) && f->is_in_domain()) FloodOutside(cdt, f);
            }
        }
        const double areaBound = sw.area ? (sw.areaValue > 0.0 ? sw.areaValue : maxArea) : 0.0;
        if (sw.quality || areaBound > 0.0) {
            // The criteria bound the squared sine of the smallest angle and the longest edge; a
            // triangle whose edges are all shorter than that of an equilateral one of the maximum
            // area is no larger than it.
            const double s = std::sin(sw.angle * M_PI / 180.0);
            const double edge = areaBound > 0.0 ? std::sqrt(4.0 * areaBound / std::sqrt(3.0)) : 0.0;
            // Refinement is only sure to end for angles up to about 20.7 degrees (bound 0.125).
            Mesher mesher(cdt, Criteria(sw.quality ? std::min(s * s, 0.125) : 0.0, edge));
            mesher.init(true);
            mesher.refine_mesh();
        }
    }

    out = triangulateio();
    out.pointlist = in.pointlist;
    int next = static_cast<int>(n);
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
        if (v->info().index >= 0) continue;
        v->info().index = next++;
        out.pointlist.push_back(v->point().x());
        out.pointlist.push_back(v->point().y());
    }
    out.pointmarkerlist.assign(out.pointlist.size() / 2, 0);
    if (cdt.dimension() < 2) return true;

    std::map<CDT::Face_handle, int> faceNumber;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        if (!f->is_in_domain()) continue;
        faceNumber.emplace(f, static_cast<int>(faceNumber.size()));
        for (int i = 0; i < 3; ++i) out.trianglelist.push_back(f->vertex(i)->info().index);
    }
    auto inDomain = [&](CDT::Face_handle f) { return !cdt.is_infinite(f) && f->is_in_domain(); };
    if (vor && sw.voronoi) {
        *vor = triangulateio();
        vor->pointlist.resize(2 * faceNumber.size());
        for (const auto& entry : faceNumber) {
            const K::Point_2 c = cdt.circumcenter(entry.first);
            vor->pointlist[2 * entry.second] = c.x();
            vor->pointlist[2 * entry.second + 1] = c.y();
        }
    }
    for (auto e = cdt.finite_edges_begin(); e != cdt.finite_edges_end(); ++e) {
        CDT::Face_handle f = e->first, g = f->neighbor(e->second);
        const bool fin = inDomain(f), gin = inDomain(g);
        if (!fin && !gin) continue;
        const int a = f->vertex(CDT::cw(e->second))->info().index;
        const int b = f->vertex(CDT::ccw(e->second))->info().index;
        if (sw.edges || sw.voronoi) {
            out.edgelist.push_back(a);
            out.edgelist.push_back(b);
        }
        if (sw.planar && f->is_constrained(e->second)) {
            out.segmentlist.push_back(a);
            out.segmentlist.push_back(b);
        }
        if (vor && sw.voronoi) {
            const int fi = fin ? faceNumber[f] : faceNumber[g];
            const int gi = fin && gin ? faceNumber[g] : -1;
            vor->edgelist.push_back(fi);
            vor->edgelist.push_back(gi);
            double nx = 0.0, ny = 0.0;
            if (gi < 0) {
                // A ray leaves the domain across the edge, to the right of a -> b seen from inside.
                const K::Point_2& pa = f->vertex(CDT::cw(e->second))->point();
                const K::Point_2& pb = f->vertex(CDT::ccw(e->second))->point();
                const double sign = fin ? 1.0 : -1.0;
                nx = sign * (pb.y() - pa.y());
                ny = -sign * (pb.x() - pa.x());
            }
            vor->normlist.push_back(nx);
            vor->normlist.push_back(ny);
        }
    }
    return true;
}

}  // namespace

CTriangleMesh::CTriangleMesh(const char* switches, const std::vector<_vtx>& points)
    : m_singleRun(true), m_maxArea(0.0) {
    CopySwitches(m_switches, switches);
    CopySwitches(m_switches1, nullptr);
    CopySwitches(m_switches2, nullptr);
    InitInput(points, points.size());
    PolygonSegments(points.size());
}

CTriangleMesh::CTriangleMesh(const char* switches, const std::vector<_vtx>& points,
                             const std::vector<int>& segments)
    : m_singleRun(true), m_maxArea(0.0) {
    CopySwitches(m_switches, switches);
    CopySwitches(m_switches1, nullptr);
    CopySwitches(m_switches2, nullptr);
    InitInput(points, points.size());
    m_in.segmentlist.assign(segments.begin(), segments.begin() + (segments.size() / 2) * 2);
}

CTriangleMesh::CTriangleMesh(const char* switches, const std::vector<_vtx>& points,
                             const std::vector<int>& segments, std::vector<_vtx> holes, int holeCount)
    : CTriangleMesh(switches, points, segments) {
    const std::size_t count = holeCount > 0 ? std::min<std::size_t>(std::size_t(holeCount), holes.size()) : 0;
    for (std::size_t i = 0; i < count; ++i) {
        m_in.holelist.push_back(holes[i].x);
        m_in.holelist.push_back(holes[i].y);
    }
}

CTriangleMesh::CTriangleMesh(const char* switches, const std::vector<_vtx>& points, int count)
    : m_singleRun(true), m_maxArea(0.0) {
    CopySwitches(m_switches, switches);
    CopySwitches(m_switches1, nullptr);
    CopySwitches(m_switches2, nullptr);
    const std::size_t n = count > 0 ? std::min<std::size_t>(std::size_t(count), points.size()) : 0;
    InitInput(points, n);
    PolygonSegments(n);
}

CTriangleMesh::CTriangleMesh(const char* firstSwitches, const char* secondSwitches,
                             const std::vector<_vtx>& points, int count, double maxArea)
    : m_singleRun(false), m_maxArea(maxArea) {
    CopySwitches(m_switches, nullptr);
    CopySwitches(m_switches1, firstSwitches);
    CopySwitches(m_switches2, secondSwitches);
    const std::size_t n = count > 0 ? std::min<std::size_t>(std::size_t(count), points.size()) : 0;
    InitInput(points, n);
    PolygonSegments(n);
}

CTriangleMesh::~CTriangleMesh() {
    ClearAll();
}

void CTriangleMesh::InitInput(const std::vector<_vtx>& points, std::size_t count) {
    m_in.pointlist.reserve(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        m_in.pointlist.push_back(points[i].x);
        m_in.pointlist.push_back(points[i].y);
    }
    m_in.pointattributelist.assign(count, 0.0);
    m_in.pointmarkerlist.assign(count, 0);
    if (count > 0) m_in.regionlist = {points[0].x, points[0].y, 1.0, 0.1};
}

void CTriangleMesh::PolygonSegments(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        m_in.segmentlist.push_back(static_cast<int>(i));
        m_in.segmentlist.push_back(static_cast<int>((i + 1) % count));
    }
}

bool CTriangleMesh::DoTriangulate() {
    try {
        if (m_singleRun) {
            if (!Run(m_in, Parse(m_switches), 0.0, m_out, &m_vorOut)) {
                ClearAll();
                return false;
            }
            return true;
        }
        if (!Run(m_in, Parse(m_switches1), 0.0, m_out, &m_vorOut)) {
            ClearAll();
            return false;
        }
        m_out.trianglearealist.assign(m_out.trianglelist.size() / 3, m_maxArea);
        // The second run refines the first run's result: its segments stay edges.
        triangulateio second;
        second.pointlist = m_out.pointlist;
        second.segmentlist = m_out.segmentlist;
        second.holelist = m_in.holelist;
        Switches sw = Parse(m_switches2);
        sw.planar = sw.planar || !second.segmentlist.empty();
        if (!Run(second, sw, m_maxArea, m_refined, nullptr)) {
            ClearAll();
            return false;
        }
        return true;
    } catch (...) {
        ClearAll();
        return false;
    }
}

void CTriangleMesh::GetData(std::vector<_vtx>& voronoiPoints, std::vector<int>& voronoiEdges,
                            std::vector<_tri>& triangles, std::vector<_vtx>& points) {
    voronoiPoints.clear();
    voronoiEdges.clear();
    triangles.clear();
    points.clear();
    for (std::size_t i = 0; i + 1 < m_vorOut.pointlist.size(); i += 2)
        voronoiPoints.push_back(_vtx{m_vorOut.pointlist[i], m_vorOut.pointlist[i + 1], 0.0});
    for (std::size_t i = 0; i + 1 < m_vorOut.edgelist.size(); i += 2) {
        if (m_vorOut.edgelist[i + 1] == -1) continue;  // a ray to infinity
        voronoiEdges.push_back(m_vorOut.edgelist[i]);
        voronoiEdges.push_back(m_vorOut.edgelist[i + 1]);
    }
    for (std::size_t i = 0; i + 2 < m_out.trianglelist.size(); i += 3)
        triangles.push_back(
            _tri{m_out.trianglelist[i], m_out.trianglelist[i + 1], m_out.trianglelist[i + 2]});
    for (std::size_t i = 0; i + 1 < m_out.pointlist.size(); i += 2)
        points.push_back(_vtx{m_out.pointlist[i], m_out.pointlist[i + 1], 0.0});
}

void CTriangleMesh::GetData2(std::vector<_tri>& triangles, std::vector<_vtx>& points) {
    triangles.clear();
    points.clear();
    for (std::size_t i = 0; i + 2 < m_refined.trianglelist.size(); i += 3)
        triangles.push_back(
            _tri{m_refined.trianglelist[i], m_refined.trianglelist[i + 1], m_refined.trianglelist[i + 2]});
    for (std::size_t i = 0; i + 1 < m_refined.pointlist.size(); i += 2)
        points.push_back(_vtx{m_refined.pointlist[i], m_refined.pointlist[i + 1], 0.0});
}

void CTriangleMesh::ClearAll() {
    std::vector<double> holes;
    holes.swap(m_in.holelist);  // the hole list stays with the input
    m_in = triangulateio();
    m_in.holelist.swap(holes);
    m_out = triangulateio();
    m_vorOut = triangulateio();
    m_refined = triangulateio();
}
