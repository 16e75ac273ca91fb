// STL meshes in the mesh kit: the flat facets drawn from one normal per vertex, the face-set
// kits made on demand by the face group, and the file read.
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include <mutex>

#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "geometry/KafMeshArrays.h"
#include "geometry/SoKAF_MeshFaceGroup.h"
#include "geometry/SoKAF_MeshKit.h"
#include "geometry/SoKAF_MeshKitP.h"

namespace {

// Triangles of an STL face-set kit; the last kit takes the rest.
constexpr std::size_t kSTLChunkIndices = 1500;

}  // namespace

int SoKAF_MeshKit::serializeFromSTL_Mesh(const _stlMesh& mesh) {
    initData();
    SoKAF_State* state = getKAFState();
    bool vbo = false, lists = false, cull = false, hide = false, tsl = false, autoNorm = false;
    if (state) state->getHighPerformanceFlg(vbo, lists, cull, hide, tsl, autoNorm);
    auto* hints = new SoShapeHints;
    hints->vertexOrdering = SoShapeHints::COUNTERCLOCKWISE;
    hints->shapeType = tsl ? SoShapeHints::UNKNOWN_SHAPE_TYPE : SoShapeHints::SOLID;
    setAnyPart("information.shapehints", hints);
    setMaterial(kafMeshColourMaterial(219.0f / 255.0f, 214.0f / 255.0f, 145.0f / 255.0f, 0.0f));

    // Whole triangles whose corners are vertices of the mesh; the others would be drawn and cut
    // from outside the vertex list.
    const std::size_t count = mesh.vertices.size();
    auto inside = [count](const std::int32_t* t) {
        return t[0] >= 0 && t[1] >= 0 && t[2] >= 0 && std::size_t(t[0]) < count &&
               std::size_t(t[1]) < count && std::size_t(t[2]) < count;
    };
    const std::int32_t* triangles = mesh.indices.data();
    std::size_t triangleCount = mesh.indices.size() / 3;
    std::vector<std::int32_t> kept;
    for (std::size_t t = 0; t < triangleCount; ++t)
        if (!inside(triangles + 3 * t)) {
            kept.assign(triangles, triangles + 3 * t);
            for (std::size_t k = t + 1; k < triangleCount; ++k)
                if (inside(triangles + 3 * k))
                    kept.insert(kept.end(), triangles + 3 * k, triangles + 3 * k + 3);
            triangles = kept.data();
            triangleCount = kept.size() / 3;
            break;
        }

    // Flat facets, as STL files are meant: every vertex carries the normal of the triangle that
    // takes its colour from it, so that the triangles can be drawn from vertex arrays.
    KafMeshArrays::FlatCorners flat;
    KafMeshArrays::BuildFlatCorners(triangles, triangleCount, count, flat);
    std::vector<std::int32_t>().swap(kept);
    const std::size_t total = count + flat.copies.size();
    auto* vp = new SoVertexProperty;
    vp->ref();
    vp->vertex.setNum(static_cast<int>(total));
    vp->normal.setNum(static_cast<int>(total));
    SbVec3f* out = vp->vertex.startEditing();
    SbVec3f* normals = vp->normal.startEditing();
    auto source = [&](std::size_t v) -> const _vtx& {
        return mesh.vertices[v < count ? v : std::size_t(flat.copies[v - count])];
    };
    SbBox3f box;
    std::mutex boxLock;
    MeshTools::ParallelFor(total, 65536, [&](std::size_t begin, std::size_t end) {
        SbBox3f part;
        for (std::size_t v = begin; v < end; ++v) {
            const _vtx& p = source(v);
            out[v] = KafMeshArrays::SinglePoint(p.x, p.y, p.z);
            const std::int32_t t = flat.owner[v];
            if (t < 0) {
                normals[v] = SbVec3f(0.0f, 0.0f, 1.0f);  // a vertex no triangle uses
                continue;
            }
            part.extendBy(out[v]);
            const std::int32_t* c = &flat.corners[3 * std::size_t(t)];
            const _vtx n = MeshTools::GetNormal(source(std::size_t(c[0])), source(std::size_t(c[1])),
                                                source(std::size_t(c[2])));
            normals[v] = (n.x == 0.0 && n.y == 0.0 && n.z == 0.0)
                             ? SbVec3f(0.0f, 0.0f, 1.0f)
                             : SbVec3f(float(n.x), float(n.y), float(n.z));
        }
        const std::lock_guard<std::mutex> lock(boxLock);
        if (!part.isEmpty()) box.extendBy(part);
    });
    vp->normal.finishEditing();
    vp->vertex.finishEditing();
    vp->normalBinding = SoVertexProperty::PER_VERTEX_INDEXED;

    int result = -1;
    if (triangleCount > 0) {
        auto* group = new SoKAF_MeshFaceGroup;
        group->setCorners(std::move(flat.corners), total, kSTLChunkIndices, this);
        setAnyPart("faceSet", group);
        faceCount = 1;
        setAnyPart("vertexProp", vp);
        // Level 0 is the welded vertex list, so that volume and sections reach it.
        startIdxLOD.set1Value(0, 0);
        vertContLOD.set1Value(0, static_cast<std::int32_t>(count));
        m_p->flat = true;
        m_p->copies = std::move(flat.copies);
        m_p->box = box;
        m_p->boxOf = vp->getNodeId();
        result = 0;
    }
    vp->unref();
    return result;
}

KAF_FULL_PATH_ACCESS void SoKAF_MeshKit::makeFaceSetsBelow(SoNode* root) {
    if (!root) return;
    SoSearchAction search;
    search.setType(SoKAF_MeshKit::getClassTypeId());
    search.setInterest(SoSearchAction::ALL);
    search.setSearchingAll(TRUE);
    const SbBool children = SoBaseKit::isSearchingChildren();
    SoBaseKit::setSearchingChildren(TRUE);
    search.apply(root);
    SoBaseKit::setSearchingChildren(children);
    const SoPathList& paths = search.getPaths();
    for (int i = 0; i < paths.getLength(); ++i) {
        SoNode* tail = kafAsFull(paths[i])->getTail();
        if (!tail->isOfType(SoKAF_MeshKit::getClassTypeId())) continue;
        auto* kit = static_cast<SoKAF_MeshKit*>(tail);
        if (auto* group = dynamic_cast<SoGroup*>(kit->getAnyPart("faceSet", FALSE, FALSE, FALSE)))
            (void)group->getNumChildren();
    }
}

bool SoKAF_MeshKit::hasFaceSets() const {
    auto* self = const_cast<SoKAF_MeshKit*>(this);
    SoNode* part = self->getAnyPart("faceSet", FALSE, FALSE, FALSE);
    if (!part) return false;
    if (part->isOfType(SoKAF_MeshFaceGroup::getClassTypeId()))
        return static_cast<SoKAF_MeshFaceGroup*>(part)->isMade();
    return true;
}

int SoKAF_MeshKit::serializeFromSTL_File(const char* path) {
    _stlMesh mesh;
    const int status = MeshTools::ReadSTL(path, mesh.vertices, mesh.indices);
    if (status != MeshTools::STL_OK) return status;
    return serializeFromSTL_Mesh(mesh);
}
