#include "AssemblyOrbit.h"

#include <GL/gl.h>
#include <Inventor/C/glue/gl.h>
#include <Inventor/SbRotation.h>
#include <Inventor/SoOffscreenRenderer.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/bundles/SoMaterialBundle.h>
#include <Inventor/elements/SoGLCacheContextElement.h>
#include <Inventor/elements/SoLazyElement.h>
#include <Inventor/elements/SoLightModelElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoTranslation.h>

#include <QImage>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "BenchProcess.h"
#include "Mox_Body.h"
#include "Mox_DocumentManager.h"
#include "Mox_Instance.h"
#include "Mox_MeshLOD.h"
#include "Mox_Mesh_Com.h"
#include "Mox_Mesh_Edge.h"
#include "Mox_Mesh_Face.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "OpenedScene.h"
#include "RenderTest.h"
#include "core/SoFilledHighlightRenderAction.h"
#include "core/SoKAF_State.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoKAF_MainDoc.h"
#include "geometry/KafMeshArrays.h"

namespace orbit {

namespace {

using benchprocess::Now;

constexpr int kWidth = 1024, kHeight = 768;

// Draws root through action at the orbit's size: the first frame, then a few untimed ones (caches
// and buffers made), then `frames` frames turning the camera once round the model's centre about
// its up axis. The median frame; the first picture goes to png.
void Orbit(SoSeparator* root, SoGLRenderAction* action, int frames, const char* png, double& first,
           double& median) {
    rendertest::ViewAll(root, kWidth, kHeight);
    SoCamera* camera = rendertest::CameraOf(root);
    SoGetBoundingBoxAction box{SbViewportRegion(kWidth, kHeight)};
    box.apply(root);
    const SbVec3f centre = box.getBoundingBox().getCenter();
    SoOffscreenRenderer renderer{SbViewportRegion(kWidth, kHeight)};
    renderer.setComponents(SoOffscreenRenderer::RGB);
    renderer.setBackgroundColor(SbColor(0.9f, 0.9f, 0.9f));
    if (action) {
        action->setViewportRegion(SbViewportRegion(kWidth, kHeight));
        renderer.setGLRenderAction(action);
    }
    double t0 = Now();
    bool ok = renderer.render(root);
    first = Now() - t0;
    if (ok && png && *png) {
        QImage image(kWidth, kHeight, QImage::Format_RGB888);
        const unsigned char* buffer = renderer.getBuffer();
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(image.scanLine(kHeight - 1 - y), buffer + std::size_t(y) * kWidth * 3, kWidth * 3);
        image.save(QString::fromStdString(png), "PNG");
    }
    for (int i = 0; i < 3; ++i) ok = renderer.render(root) && ok;
    std::vector<double> times;
    const SbVec3f up = [&] {
        SbVec3f v;
        camera->orientation.getValue().multVec(SbVec3f(0, 1, 0), v);
        return v;
    }();
    const SbRotation turn(up, float(2.0 * M_PI / std::max(1, frames)));
    for (int i = 0; i < frames; ++i) {
        SbVec3f rotated;
        turn.multVec(camera->position.getValue() - centre, rotated);
        camera->position = centre + rotated;
        camera->orientation = camera->orientation.getValue() * turn;
        t0 = Now();
        ok = renderer.render(root) && ok;
        times.push_back(Now() - t0);
    }
    if (ok && png && *png) {
        // The last frame too: what the caches and the made face sets draw.
        QImage image(kWidth, kHeight, QImage::Format_RGB888);
        const unsigned char* buffer = renderer.getBuffer();
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(image.scanLine(kHeight - 1 - y), buffer + std::size_t(y) * kWidth * 3, kWidth * 3);
        std::string last = png;
        last.insert(last.size() - std::min<std::size_t>(last.size(), 4), "-last");
        image.save(QString::fromStdString(last), "PNG");
    }
    if (action) renderer.setGLRenderAction(nullptr);
    median = ok ? benchprocess::Median(times) : -1;
    if (!ok) first = -1;
}

// Every instance's triangles (and edges) of a flat assembly, placed, in one vertex buffer made in
// the first frame's context and drawn in one call each.
struct Bare {
    const Mox_ProtoType* top = nullptr;
    bool edges = false;
    std::uint32_t context = ~0u;
    GLuint ids[4] = {0, 0, 0, 0};  // vertices, normals, triangle corners, line ends
    std::size_t vertices = 0, corners = 0, ends = 0;
    SoNode* node = nullptr;  // the callback that draws it
    SoColorPacker packer;    // the edges' black
};

struct Placed {
    const MeshLODInfo* level = nullptr;
    std::vector<std::uint32_t> corners, ends;  // of the part, at its own vertices
};

// The part's level-0 triangles and edge segments, once per prototype.
Placed PartOf(const Mox_ProtoType* proto) {
    Placed part;
    auto* p = const_cast<Mox_ProtoType*>(proto);
    for (std::uint64_t b = 0; b < p->GetBodyNum(); ++b) {
        Mox_Body* body = p->GetBody(b);
        for (std::uint32_t m = 0; body && m < body->GetMeshComNum(); ++m) {
            const Mox_Mesh_Com* mesh = body->GetMeshCom(m);
            part.level = mesh ? mesh->GetMeshLODInfo(0) : nullptr;
            if (!part.level) continue;
            for (std::size_t f = 0; f < mesh->GetMeshFaceNum(); ++f)
                if (const FaceLODInfo* info = mesh->GetMeshFace(f)->GetFaceLODInfo(0))
                    part.corners.insert(part.corners.end(), info->indices.begin(), info->indices.end());
            for (const Mox_Mesh_Edge* edge : KafMeshArrays::MeshEdges(*mesh)) {
                const auto levels = edge->GetAllEdgeLODInfo();
                const auto line = levels.find(0);
                if (line == levels.end() || !line->second) continue;
                for (std::size_t k = 1; k < line->second->size(); ++k)
                    part.ends.insert(part.ends.end(), {(*line->second)[k - 1], (*line->second)[k]});
            }
            return part;  // the benchmark's parts have one mesh
        }
    }
    return part;
}

void Upload(Bare& bare, const cc_glglue* glue) {
    const Mox_ProtoType* top = bare.top;
    auto* t = const_cast<Mox_ProtoType*>(top);
    std::vector<std::pair<const Mox_Instance*, const Placed*>> placed;
    std::vector<std::pair<const Mox_ProtoType*, std::unique_ptr<Placed>>> parts;
    for (std::uint64_t i = 0; i < t->GetChildInsNum(); ++i) {
        const Mox_Instance* instance = t->GetChildIns(i);
        const Mox_ProtoType* proto = instance ? instance->GetProtoType() : nullptr;
        if (!proto) continue;
        auto found =
            std::find_if(parts.begin(), parts.end(), [&](const auto& e) { return e.first == proto; });
        if (found == parts.end()) {
            parts.emplace_back(proto, std::make_unique<Placed>(PartOf(proto)));
            found = parts.end() - 1;
        }
        if (found->second->level) placed.emplace_back(instance, found->second.get());
    }
    for (const auto& [instance, part] : placed) {
        bare.vertices += part->level->vertices.size();
        bare.corners += part->corners.size();
        bare.ends += part->ends.size();
    }
    cc_glglue_glGenBuffers(glue, 4, bare.ids);
    const intptr_t vertexBytes = intptr_t(bare.vertices * 3 * sizeof(float));
    for (int array = 0; array < 2; ++array) {
        cc_glglue_glBindBuffer(glue, GL_ARRAY_BUFFER, bare.ids[array]);
        cc_glglue_glBufferData(glue, GL_ARRAY_BUFFER, vertexBytes, nullptr, GL_STATIC_DRAW);
        auto* out = static_cast<float*>(cc_glglue_glMapBuffer(glue, GL_ARRAY_BUFFER, GL_WRITE_ONLY));
        for (const auto& [instance, part] : placed) {
            std::uint32_t id = 0;
            MOX_MTX32 m;
            instance->GetPlacement(id, m);
            // The model's placement acts on column vectors, its translation ending rows 0 to 2.
            for (std::size_t v = 0; v < part->level->vertices.size(); ++v) {
                const float* p = array == 0 ? &part->level->vertices[v].x : &part->level->normals[v].x;
                const float w = array == 0 ? 1.0f : 0.0f;
                for (int r = 0; r < 3; ++r)
                    *out++ = m.m[4 * r] * p[0] + m.m[4 * r + 1] * p[1] + m.m[4 * r + 2] * p[2] +
                             m.m[4 * r + 3] * w;
            }
        }
        cc_glglue_glUnmapBuffer(glue, GL_ARRAY_BUFFER);
    }
    cc_glglue_glBindBuffer(glue, GL_ARRAY_BUFFER, 0);
    for (int list = 0; list < 2; ++list) {
        const std::size_t count = list == 0 ? bare.corners : bare.ends;
        cc_glglue_glBindBuffer(glue, GL_ELEMENT_ARRAY_BUFFER, bare.ids[2 + list]);
        cc_glglue_glBufferData(glue, GL_ELEMENT_ARRAY_BUFFER, intptr_t(count * sizeof(std::uint32_t)),
                               nullptr, GL_STATIC_DRAW);
        auto* out =
            static_cast<std::uint32_t*>(cc_glglue_glMapBuffer(glue, GL_ELEMENT_ARRAY_BUFFER, GL_WRITE_ONLY));
        std::uint32_t base = 0;
        for (const auto& [instance, part] : placed) {
            for (std::uint32_t k : list == 0 ? part->corners : part->ends) *out++ = base + k;
            base += std::uint32_t(part->level->vertices.size());
        }
        cc_glglue_glUnmapBuffer(glue, GL_ELEMENT_ARRAY_BUFFER);
    }
    cc_glglue_glBindBuffer(glue, GL_ELEMENT_ARRAY_BUFFER, 0);
}

void DrawBare(void* data, SoAction* action) {
    if (!action->isOfType(SoGLRenderAction::getClassTypeId())) return;
    auto* bare = static_cast<Bare*>(data);
    auto* render = static_cast<SoGLRenderAction*>(action);
    SoState* state = action->getState();
    const cc_glglue* glue = cc_glglue_instance(int(render->getCacheContext()));
    if (bare->context != render->getCacheContext()) {
        bare->context = render->getCacheContext();
        Upload(*bare, glue);
    }
    SoGLCacheContextElement::shouldAutoCache(state, SoGLCacheContextElement::DONT_AUTO_CACHE);
    glEnableClientState(GL_VERTEX_ARRAY);
    cc_glglue_glBindBuffer(glue, GL_ARRAY_BUFFER, bare->ids[0]);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    cc_glglue_glBindBuffer(glue, GL_ARRAY_BUFFER, bare->ids[1]);
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 0, nullptr);
    {
        SoMaterialBundle material(render);
        material.sendFirst();
    }
    if (bare->edges) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 1.0f);
    }
    cc_glglue_glBindBuffer(glue, GL_ELEMENT_ARRAY_BUFFER, bare->ids[2]);
    glDrawElements(GL_TRIANGLES, GLsizei(bare->corners), GL_UNSIGNED_INT, nullptr);
    if (bare->edges) {
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisableClientState(GL_NORMAL_ARRAY);
        state->push();
        static const SbColor black(0, 0, 0);
        SoLightModelElement::set(state, SoLightModelElement::BASE_COLOR);
        SoLazyElement::setDiffuse(state, bare->node, 1, &black, &bare->packer);
        {
            SoMaterialBundle material(render);
            material.sendFirst();
        }
        glLineWidth(1.2f);
        cc_glglue_glBindBuffer(glue, GL_ELEMENT_ARRAY_BUFFER, bare->ids[3]);
        glDrawElements(GL_LINES, GLsizei(bare->ends), GL_UNSIGNED_INT, nullptr);
        glLineWidth(1.0f);
        state->pop();
    }
    cc_glglue_glBindBuffer(glue, GL_ELEMENT_ARRAY_BUFFER, 0);
    cc_glglue_glBindBuffer(glue, GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// An invisible box over the placed parts, so that the camera frames the bare mesh as it frames
// the scene.
SoSeparator* Extent(Mox_ProtoType& top) {
    SbBox3f box;
    for (std::uint64_t i = 0; i < top.GetChildInsNum(); ++i) {
        const Mox_Instance* instance = top.GetChildIns(i);
        const Mox_ProtoType* proto = instance ? instance->GetProtoType() : nullptr;
        const Placed part = proto ? PartOf(proto) : Placed();
        if (!part.level) continue;
        std::uint32_t id = 0;
        MOX_MTX32 m;
        instance->GetPlacement(id, m);
        for (const MOX_PNT32& p : part.level->vertices)
            box.extendBy(SbVec3f(m.m[0] * p.x + m.m[1] * p.y + m.m[2] * p.z + m.m[3],
                                 m.m[4] * p.x + m.m[5] * p.y + m.m[6] * p.z + m.m[7],
                                 m.m[8] * p.x + m.m[9] * p.y + m.m[10] * p.z + m.m[11]));
    }
    auto* extent = new SoSeparator;
    if (box.isEmpty()) return extent;
    auto* style = new SoDrawStyle;
    style->style = SoDrawStyle::INVISIBLE;
    auto* move = new SoTranslation;
    move->translation = box.getCenter();
    auto* cube = new SoCube;
    float dx = 0, dy = 0, dz = 0;
    box.getSize(dx, dy, dz);
    cube->width = dx;
    cube->height = dy;
    cube->depth = dz;
    extent->addChild(style);
    extent->addChild(move);
    extent->addChild(cube);
    return extent;
}

bool Init() {
    setSceneStoreEnvironment();  // before Qt's threads, which read the environment
    if (!rendertest::InitOffscreenRendering()) return false;
    initSceneStoreClass();
    return true;
}

}  // namespace

int SceneOrbit(const char* file, const char* out, const char* png, int frames) {
    if (!Init()) return 2;
    Frames f;
    {
        kafscene::OpenedScene scene(Mox_Platform::StringToWString(file));
        if (!scene.ok()) return 3;
        scene.doc()->getKAFState()->setRenderMod(SoKAF_State::RM_FILLED_WITH_OUTLINE);
        SoSeparator* root = rendertest::MakeViewRoot(scene.doc());
        root->ref();
        auto* action = new SoFilledHighlightRenderAction(SbViewportRegion(kWidth, kHeight));
        Orbit(root, action, frames, png, f.first, f.median);
        delete action;
        root->unref();
    }
    std::ofstream o(out);
    o << f.first << ' ' << f.median << '\n';
    return o && f.median >= 0 ? 0 : 4;
}

int BareOrbit(const char* file, const char* out, const char* png, int frames) {
    if (!Init()) return 2;
    auto doc = std::make_unique<Mox_DocumentManager>();
    // As the scene document takes a model: warnings (positive statuses) are no failure.
    const MOX_STATUS loaded = doc->LoadDocument(Mox_Platform::StringToWString(file));
    if (loaded != MOX_SUCCESS && !(loaded > 0 && loaded != MOX_NEED_PASSWORD)) return 3;
    Mox_ProtoType* top = doc->GetTopProtoTypeNum() > 0 ? doc->GetTopProtoTypeByIndex(0) : nullptr;
    if (!top) return 3;
    Frames f;
    for (bool edges : {false, true}) {
        Bare bare;
        bare.top = top;
        bare.edges = edges;
        auto* content = new SoSeparator;
        auto* hints = new SoShapeHints;
        hints->vertexOrdering = SoShapeHints::COUNTERCLOCKWISE;
        hints->shapeType = SoShapeHints::SOLID;
        content->addChild(hints);
        // The part material of the scene's meshes.
        auto* material = new SoMaterial;
        material->ambientColor.setValue(0.1f, 0.1f, 0.1f);
        material->diffuseColor.setValue(1.0f, 0.0f, 0.0f);
        material->specularColor.setValue(0.7f, 0.7f, 0.7f);
        material->emissiveColor.setValue(0.1f, 0.1f, 0.1f);
        material->shininess = 0.1f;
        content->addChild(material);
        auto* draw = new SoCallback;
        draw->setCallback(DrawBare, &bare);
        bare.node = draw;
        content->addChild(draw);
        content->addChild(Extent(*top));
        SoSeparator* root = rendertest::MakeViewRoot(content);
        root->ref();
        double first = 0, median = 0;
        Orbit(root, nullptr, frames, edges ? png : nullptr, first, median);
        (edges ? f.bareWithEdges : f.bareTriangles) = median;
        root->unref();
    }
    std::ofstream o(out);
    o << f.bareTriangles << ' ' << f.bareWithEdges << '\n';
    return o && f.bareTriangles >= 0 && f.bareWithEdges >= 0 ? 0 : 4;
}

bool ReadScene(const std::string& out, Frames& f) {
    std::ifstream in(out);
    return bool(in >> f.first >> f.median);
}

bool ReadBare(const std::string& out, Frames& f) {
    std::ifstream in(out);
    return bool(in >> f.bareTriangles >> f.bareWithEdges);
}

}  // namespace orbit
