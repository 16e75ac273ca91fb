#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "SceneStoreExport.h"

// Mesh records shared with the clash engine and the mesh kits.

// One point or vector.
struct _vtx {
    double x;
    double y;
    double z;
};

// One triangle as three vertex numbers, first, second and third corner.
struct _tri {
    int v1;
    int v2;
    int v3;
};

// Lexicographic on the three vertex numbers in stored order.
inline bool operator<(const _tri& a, const _tri& b) {
    if (a.v1 != b.v1) return a.v1 < b.v1;
    if (a.v2 != b.v2) return a.v2 < b.v2;
    return a.v3 < b.v3;
}
inline bool operator==(const _tri& a, const _tri& b) {
    return a.v1 == b.v1 && a.v2 == b.v2 && a.v3 == b.v3;
}

// One triangle as its three corner points.
struct _triVtx {
    _vtx p1;
    _vtx p2;
    _vtx p3;
};

// One facet of a welded mesh as three vertex numbers.
struct _fac {
    std::int32_t v1;
    std::int32_t v2;
    std::int32_t v3;
};

// A plane through `point`; the tolerances of the tools are distances when `normal` is a unit vector.
struct _plane {
    _vtx point;
    _vtx normal;
};

// A welded mesh: each vertex once, three indices per triangle.
struct _stlMesh {
    std::vector<_vtx> vertices;
    std::vector<std::int32_t> indices;
};

// An allocator whose vectors leave new elements unset, for lists filled in parallel right after.
template <class T>
struct UnsetAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() = default;
    template <class U>
    UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};
// Edge of a mesh: two vertex numbers, the smaller first.
typedef std::pair<int, int> MeshEdge;

// Static operations on triangle meshes held as plain arrays; no state, no instances.
// Safe to call from any thread.
class SoNode;

class SCENESTORE_API MeshTools {
public:
    // Results of ReadSTL and STLToMesh.
    enum {
        STL_OK = 0,
        STL_ERR_OPEN = -1,  // the file cannot be opened or read, or the mesh does not fit in memory
        // no whole facet, or corners that do not form whole facets in a file not cut short
        STL_ERR_FACETS = -2,
        STL_ERR_VALUE = -3,     // a coordinate is not a finite number, or a corner line cannot be read
        STL_ERR_CHANGED = -4,   // the file shrank while it was read (another program rewrites it)
        STL_ERR_WRITE = -2013,  // the file cannot be written (the old file stays whole)
    };

    // --- STL reading and vertex welding ---

    // What ReadSTL found besides the mesh: the facets read, and whether the file was cut short
    // (a binary file shorter than its count, an ASCII file that does not end with "endsolid").
    struct StlReport {
        bool truncated = false;
        std::size_t facets = 0;
    };
    // Reads an ASCII or binary STL file (UTF-8 path) into a welded mesh. Both lists are emptied
    // first, except when the file cannot be opened. The file is read into memory first, so that
    // another program shortening it gives STL_ERR_CHANGED. Of a truncated file the whole facets
    // present are read (an ASCII file's cut last line is left out), and the report says so.
    static int ReadSTL(const char* path, std::vector<_vtx>& vertices, std::vector<int>& indices,
                       StlReport* report = nullptr);
    // Starts ReadSTL of the file on a thread of its own, for the next ReadSTL of the same path:
    // that call waits for it and takes its mesh and result while the file is still the one read
    // (device, inode, size and modification time), else reads the file anew. One file is read
    // ahead at a time; a second call, or DropReadAhead, lets the earlier one go.
    static void ReadSTLAhead(const char* path);
    // Waits for a read ahead that no ReadSTL took and frees its mesh.
    static void DropReadAhead();
    // Welds a facet-corner list (three corners per facet) into vertices and indices; corners
    // closer than 1e-5 share the vertex of the first of them. Appends to the outputs. `threads`
    // spreads the weld (0: the process's CPUs for large lists); the result is the same.
    static int STLToMesh(const std::vector<_vtx>& corners, std::vector<_vtx>& vertices,
                         std::vector<int>& indices, unsigned threads = 1);

    // The threads a large weld or ParallelFor runs on: the CPUs the process may run on (its
    // affinity mask), at most 16, at least 1.
    static unsigned WorkerThreads();
    // Runs f(begin, end) over parts of [0, n) on the process's CPUs (one part below `grain`
    // items), the first part on the calling thread; returns when all are done.
    static void ParallelFor(std::size_t n, std::size_t grain,
                            const std::function<void(std::size_t, std::size_t)>& f);

    // Writes the facets as a binary STL file (80-byte header, count, 50 bytes a facet) or as
    // ASCII; the normal of each facet is its corners' unit normal (zero for a degenerate one).
    // Every triangle the scene draws of the model's bodies and STL meshes, in world coordinates;
    // notes, dimensions, saved views and markers are left out.
    static std::vector<_triVtx> CollectWorldTriangles(SoNode* scene);
    // The file is written beside the target and renamed over it: STL_OK or STL_ERR_WRITE.
    static int WriteSTL(const char* path, const std::vector<_triVtx>& facets, bool ascii);
    // The file's bytes as WriteSTL writes them.
    static std::string FormatSTL(const std::vector<_triVtx>& facets, bool ascii);

    // --- Sections by a plane ---

    // Cuts the triangles of `triIndices` with the plane: section points, the polylines that join
    // them (point numbers) and the boundary loops of the triangles lying in the plane (vertex numbers).
    static void CalculateSections(const std::vector<_vtx>& vertices, const std::vector<int>& triIndices,
                                  const _vtx& planePoint, const _vtx& planeNormal,
                                  std::vector<_vtx>& sectionPoints, std::vector<std::vector<int>>& polylines,
                                  std::vector<std::vector<int>>& inPlaneLoops);
    // Appends +1 (opposite the normal), 0 (within 1e-8) or -1 per vertex.
    static void CalculateDisToPlane(const std::vector<_vtx>& vertices, const _plane& plane,
                                    std::vector<int>& sideCodes);
    static bool PointIsOnPlane(const _vtx& point, const _plane& plane);
    static void CalculateCrossPoint(const std::vector<_vtx>& vertices, const MeshEdge& edge,
                                    const _plane& plane, _vtx& crossPoint, bool& parallel, bool& valid);
    // Appends the boundary loops of the triangle set; a closed loop repeats its first vertex.
    static void FindFreeLoops(const std::vector<_tri>& tris, std::vector<std::vector<int>>& loops);

    // --- Intersection tools ---

    static void CalculateTriWithPlane(const _vtx tri[3], const _plane& plane, std::vector<_vtx>& points,
                                      bool& coplanar);
    static int SegIntersTri(const _vtx tri[3], _vtx p, _vtx q, _vtx out[2]);
    static int FindIntersection2Inter(double a0, double a1, double b0, double b1, double out[2]);
    static int FindIntersection2Seg(_vtx p0, _vtx p1, _vtx q0, _vtx q1, _vtx out[2]);
    // Appends the two ends of the segment where triangle b crosses triangle a; `coplanar` is always false.
    static void GetTowTrisCrossLine(const _vtx a[3], const _vtx b[3], std::vector<_vtx>& points,
                                    bool& coplanar);
    static bool isIntersTri2OnPlane(const _vtx a[3], const _vtx b[3]);
    static bool PointInTriangle(const _vtx tri[3], const _vtx& point);
    // point = p1 + t * (p2 - p1) + s * (p3 - p1)
    static bool PointInTriangle3dTo2d(_triVtx tri, const _vtx& point, double& s, double& t);
    static bool CheckTriNormal(_triVtx a, _triVtx b);
    // Moeller-Trumbore; u and v are the weights of the second and third corner.
    static bool RayIntersctTriangle(const _vtx tri[3], const _vtx& origin, const _vtx& dir, double& t,
                                    double& u, double& v);
    static void GetTriEdge(const _tri& tri, MeshEdge& e1, MeshEdge& e2, MeshEdge& e3);
    // Unit normal of the triangle, counter-clockwise seen from its front; zero when degenerate.
    static _vtx GetNormal(const _vtx& a, const _vtx& b, const _vtx& c);

    // --- Splitting, containment and volume ---

    static void MapEdgeWithTri(const std::vector<_tri>& tris, std::map<MeshEdge, std::vector<_tri>>& edgeMap);
    // Chains segments (pairs of vertex numbers) into loops; a closed loop repeats its first number.
    static void FindSegsLoop(std::vector<int> segments, std::vector<std::vector<int>>& loops);
    // Cuts the triangles into pieces bounded by the cut lines (pairs of vertex numbers).
    static void DivideMeshWithCrossLine(std::vector<int> cutLines, std::vector<_tri> tris,
                                        std::vector<std::vector<_tri>>& pieces);
    // Outline of coplanar triangles given as corners (rounded to single precision in place).
    static void CalculateTrisBoundaryOnPlane(std::vector<_vtx>& corners, std::vector<_vtx>& boundary,
                                             std::vector<_vtx>& welded, std::vector<std::vector<int>>& loops);
    // True when the point lies strictly inside the closed mesh; false outside and on the surface.
    static bool PointInPolyhedron(const std::vector<_vtx>& vertices, const std::vector<_tri>& tris,
                                  const _vtx& point);
    // Area of the triangle and the signed volume of the prism between it and the plane z = 0.
    static void CalculateAirVol(const _vtx& a, const _vtx& b, const _vtx& c, double& area, double& volume);
    // Total area and enclosed signed volume; returns volume / area, or 0.
    static double Compacity(const std::vector<_vtx>& vertices, const std::vector<_fac>& facets, double& area,
                            double& volume);
    // Enclosed signed volume; -1 for an empty index list.
    static double CaculateMeshVolume(std::vector<_vtx> vertices, std::vector<int> indices);

private:
    MeshTools() = delete;
};
