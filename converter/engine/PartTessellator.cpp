#include "PartTessellator.h"

#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Poly_Triangulation.hxx>
#include <StdPrs_ToolTriangulatedShape.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "GeometryAttributes.h"
#include "Mox_Mesh_Com.h"
#include "Mox_Mesh_Edge.h"
#include "Mox_Mesh_Face.h"

namespace katrelon {

namespace {

constexpr double kPi = 3.14159265358979323846;
// A chord height below this share of the part's diagonal would mesh without end (a huge part
// from a damaged file, or a tolerance far too fine for it).
constexpr double kFinestShareOfDiagonal = 1.0 / 20000;

double Diagonal(const TopoDS_Shape& shape) {
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    return box.IsVoid() ? 0 : std::sqrt(box.SquareExtent());
}

// The faces, the edges worth drawing, and the mesh entities made for them.
struct PartMesh {
    std::vector<TopoDS_Face> faces;
    TopTools_IndexedMapOfShape edges;
    std::vector<Mox_Mesh_Face*> meshFaces;
    std::vector<Mox_Mesh_Edge*> meshEdges;  // by edge index - 1; null for a degenerated edge
};

// One level's vertices and face triangles; edges take the polyline of the first face
// that has one.
void FillLevel(PartMesh& part, std::uint32_t level, MeshLODInfo& info) {
    std::vector<bool> edgeDone(std::size_t(part.edges.Extent()), false);
    for (std::size_t f = 0; f < part.faces.size(); ++f) {
        const TopoDS_Face& face = part.faces[f];
        auto faceLevel = std::make_unique<FaceLODInfo>();
        TopLoc_Location location;
        const Handle(Poly_Triangulation)& tri = BRep_Tool::Triangulation(face, location);
        const std::size_t first = info.vertices.size();
        if (!tri.IsNull() &&
            first + std::size_t(tri->NbNodes()) < std::numeric_limits<std::uint32_t>::max()) {
            if (!tri->HasNormals()) StdPrs_ToolTriangulatedShape::ComputeNormals(face, tri);
            const gp_Trsf placement = location.Transformation();
            const bool reversed = face.Orientation() == TopAbs_REVERSED;
            for (int i = 1; i <= tri->NbNodes(); ++i) {
                const gp_Pnt p = tri->Node(i).Transformed(placement);
                gp_Dir n = tri->Normal(i).Transformed(placement);
                if (reversed) n.Reverse();
                info.vertices.push_back({float(p.X()), float(p.Y()), float(p.Z())});
                info.normals.push_back({float(n.X()), float(n.Y()), float(n.Z())});
            }
            for (int t = 1; t <= tri->NbTriangles(); ++t) {
                int a, b, c;
                tri->Triangle(t).Get(a, b, c);
                if (reversed) std::swap(b, c);
                for (int node : {a, b, c})
                    faceLevel->indices.push_back(std::uint32_t(first + std::size_t(node) - 1));
            }
            info.triangleNum += std::uint32_t(tri->NbTriangles());
            for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
                const int index = part.edges.FindIndex(e.Current());
                if (index < 1 || edgeDone[std::size_t(index - 1)] || !part.meshEdges[std::size_t(index - 1)])
                    continue;
                const Handle(Poly_PolygonOnTriangulation) polygon =
                    BRep_Tool::PolygonOnTriangulation(TopoDS::Edge(e.Current()), tri, location);
                if (polygon.IsNull()) continue;
                auto line = std::make_unique<Mox_Mesh_Edge::Polyline>();
                for (int n = polygon->Nodes().Lower(); n <= polygon->Nodes().Upper(); ++n)
                    line->push_back(std::uint32_t(first + std::size_t(polygon->Nodes().Value(n)) - 1));
                if (part.meshEdges[std::size_t(index - 1)]->SetEdgeLODInfo(level, line.get()) == MOX_SUCCESS)
                    line.release();
                edgeDone[std::size_t(index - 1)] = true;
            }
        }
        if (part.meshFaces[f]->SetFaceLODInfo(level, faceLevel.get()) == MOX_SUCCESS) faceLevel.release();
    }
    // An edge no face meshed still has its level, empty.
    for (std::size_t e = 0; e < edgeDone.size(); ++e)
        if (!edgeDone[e] && part.meshEdges[e]) {
            auto line = std::make_unique<Mox_Mesh_Edge::Polyline>();
            if (part.meshEdges[e]->SetEdgeLODInfo(level, line.get()) == MOX_SUCCESS) line.release();
        }
}

}  // namespace

Mox_Mesh_Com* TessellatePart(Mox_ProtoType* proto, const TopoDS_Shape& shape,
                             const std::vector<LevelTolerance>& levels, const FaceColours& colours,
                             PartMeshResult& result) {
    result = PartMeshResult();
    PartMesh part;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next())
        part.faces.push_back(TopoDS::Face(e.Current()));
    if (part.faces.empty()) return nullptr;
    TopExp::MapShapes(shape, TopAbs_EDGE, part.edges);

    auto mesh = std::make_unique<Mox_Mesh_Com>(proto);
    mesh->RegisterID(0);
    for (const TopoDS_Face& face : part.faces) {
        auto* meshFace = new Mox_Mesh_Face(proto);
        meshFace->RegisterID(0);
        if (const MOX_RGBA32* colour = colours.Seek(face)) meshFace->SetColor(*colour);
        meshFace->SetGeoAttr(FaceAttribute(face));
        mesh->AddMeshFace(meshFace);
        part.meshFaces.push_back(meshFace);
    }
    for (int i = 1; i <= part.edges.Extent(); ++i) {
        Mox_Mesh_Edge* meshEdge = nullptr;
        if (!BRep_Tool::Degenerated(TopoDS::Edge(part.edges(i)))) {
            meshEdge = new Mox_Mesh_Edge(proto);
            meshEdge->RegisterID(0);
            meshEdge->SetGeoAttr(EdgeAttribute(TopoDS::Edge(part.edges(i))));
            mesh->AddMeshEdge(meshEdge);
        }
        part.meshEdges.push_back(meshEdge);
    }

    const double finest = Diagonal(shape) * kFinestShareOfDiagonal;
    for (std::uint32_t level = 0; level < levels.size(); ++level) {
        const double linear = std::max(levels[level].linear, finest), angle = levels[level].angle * kPi / 180;
        if (linear > levels[level].linear) result.coarsened = true;
        // A triangulation finer than asked is kept by the mesher: start each level afresh.
        BRepTools::Clean(shape);
        BRepMesh_IncrementalMesh mesher(shape, linear, false, angle, true);
        auto info = std::make_unique<MeshLODInfo>();
        info->angle = float(angle);
        info->chordHeight = float(linear);
        FillLevel(part, level, *info);
        if (level == 0) result.triangles = info->triangleNum;
        if (mesh->SetMeshLODInfo(level, info.get()) == MOX_SUCCESS) info.release();
    }
    BRepTools::Clean(shape);
    return result.triangles > 0 ? mesh.release() : nullptr;
}

}  // namespace katrelon
