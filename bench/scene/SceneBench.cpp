// Model mesh scene benchmark: a generated model body (one mesh, a sphere cut into faces of a few
// colours, with an edge along every face boundary) is built into a body kit and, side by side,
// into a bare Coin indexed face set of the same triangles. Prints build time, memory, the first
// frame and an orbit of frames for each (the kit also in outline mode, with its edges).
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" kolta_bench_scene [triangles ...] [--frames N] [--interleaved]
//
// Triangles default to 1000000 and 5000000. --interleaved cycles the colours face by face, so
// that every colour group spans the whole vertex range (the worst case for the shared vertices).

#include <Inventor/SbColor4f.h>
#include <Inventor/SbRotation.h>
#include <Inventor/SoOffscreenRenderer.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Mox_Body.h"
#include "Mox_Mesh_Com.h"
#include "Mox_Mesh_Edge.h"
#include "Mox_Mesh_Face.h"
#include "RenderTest.h"
#include "coinext/CoinExt.h"
#include "core/SoCountInfoAction.h"
#include "core/SoKAF_State.h"
#include "doc/SceneStoreInit.h"
#include "geometry/SoKAF_BodyKit.h"

namespace {

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Heap bytes in use: what a scene holds, without the pages the allocator keeps after freeing
// the builders' temporaries.
double HeapMB() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

constexpr int kRingsPerFace = 10;
const MOX_RGBA32 kColours[] = {
    {0.8f, 0.2f, 0.2f, -1}, {0.2f, 0.7f, 0.3f, -1}, {0.2f, 0.4f, 0.9f, -1}, {1, 1, 1, 1}};

// A sphere of rings x segments quads (two triangles each); a face per kRingsPerFace rings, four
// colours in four bands of faces (or cycling face by face), an edge along each face's first ring.
Mox_Mesh_Com* MakeModelMesh(long triangles, bool interleaved, double& arrayMB) {
    const int segments = std::max(8, int(std::sqrt(double(triangles) / 2.0) * 1.4));
    const int rings = std::max(2, int(triangles / (2L * segments)));
    auto* mesh = new Mox_Mesh_Com(nullptr);
    mesh->SetID(1);
    auto* level = new MeshLODInfo;
    level->vertices.reserve(std::size_t(rings + 1) * (segments + 1));
    level->normals.reserve(level->vertices.capacity());
    for (int r = 0; r <= rings; ++r) {
        const double theta = M_PI * r / rings;
        for (int s = 0; s <= segments; ++s) {
            const double phi = 2.0 * M_PI * s / segments;
            const MOX_DIR32 n{float(std::sin(theta) * std::cos(phi)), float(std::sin(theta) * std::sin(phi)),
                              float(std::cos(theta))};
            level->vertices.push_back({n.x * 100.0f, n.y * 100.0f, n.z * 100.0f});
            level->normals.push_back(n);
        }
    }
    std::size_t indexCount = 0, edgeIndexCount = 0;
    std::uint32_t nextID = 10;
    for (int r0 = 0, f = 0; r0 < rings; r0 += kRingsPerFace, ++f) {
        auto* info = new FaceLODInfo;
        const int r1 = std::min(rings, r0 + kRingsPerFace);
        for (int r = r0; r < r1; ++r)
            for (int s = 0; s < segments; ++s) {
                const std::uint32_t a = r * (segments + 1) + s, b = a + 1, c = a + segments + 1, d = c + 1;
                info->indices.insert(info->indices.end(), {a, c, b, b, c, d});
            }
        indexCount += info->indices.size();
        auto* face = new Mox_Mesh_Face(nullptr);
        face->SetID(nextID++);
        face->SetFaceLODInfo(0, info);
        const int faces = (rings + kRingsPerFace - 1) / kRingsPerFace;
        face->SetColor(kColours[interleaved ? f % 4 : f * 4 / faces]);
        mesh->AddMeshFace(face);
        auto* ring = new Mox_Mesh_Edge::Polyline;
        for (int s = 0; s <= segments; ++s) ring->push_back(r0 * (segments + 1) + s);
        edgeIndexCount += ring->size();
        auto* edge = new Mox_Mesh_Edge(nullptr);
        edge->SetID(nextID++);
        edge->SetEdgeLODInfo(0, ring);
        mesh->AddMeshEdge(edge);
    }
    const std::size_t vertexCount = level->vertices.size();
    mesh->SetMeshLODInfo(0, level);
    arrayMB = double(vertexCount * (sizeof(MOX_PNT32) + sizeof(MOX_DIR32)) +
                     (indexCount + edgeIndexCount) * sizeof(std::uint32_t)) /
              (1024.0 * 1024.0);
    return mesh;
}

struct BuiltScene {
    SoSeparator* root = nullptr;
    double seconds = 0.0;
    double addedMB = 0.0;
    long triangles = 0;
};

SoMaterial* GroupMaterial(std::uint32_t key) {
    SbColor4f c;
    c.setPackedValue(key);
    auto* m = new SoMaterial;
    m->ambientColor.setValue(0.1f, 0.1f, 0.1f);
    m->specularColor.setValue(0.7f, 0.7f, 0.7f);
    m->emissiveColor.setValue(0.1f, 0.1f, 0.1f);
    m->shininess = 0.1f;
    m->diffuseColor.setValue(c[0], c[1], c[2]);
    return m;
}

// A body kit of the model body, as the scene document builds it.
BuiltScene BuildKitScene(Mox_Body& body, SoKAF_State* state) {
    BuiltScene out;
    const double mem0 = HeapMB(), t0 = Now();
    out.root = new SoSeparator;
    out.root->ref();
    auto* kit = new SoKAF_BodyKit(state);
    out.root->addChild(kit);
    if (kit->serializeFromMOX_Body(&body, false) != 0) std::abort();
    out.seconds = Now() - t0;
    out.addedMB = HeapMB() - mem0;
    SoCountInfoAction count;
    count.apply(out.root);
    out.triangles = long(count.getTrianCount(0));
    return out;
}

// The same triangles as one plain indexed face set under one material.
BuiltScene BuildBareScene(const Mox_Mesh_Com& mesh) {
    BuiltScene out;
    const double mem0 = HeapMB(), t0 = Now();
    out.root = new SoSeparator;
    out.root->ref();
    auto* hints = new SoShapeHints;
    hints->vertexOrdering = SoShapeHints::COUNTERCLOCKWISE;
    hints->shapeType = SoShapeHints::SOLID;
    out.root->addChild(hints);
    out.root->addChild(GroupMaterial(0xCC3333FFu));
    const MeshLODInfo& level = *mesh.GetMeshLODInfo(0);
    auto* vp = new SoVertexProperty;
    const int n = int(level.vertices.size());
    vp->vertex.setNum(n);
    vp->normal.setNum(n);
    SbVec3f* v = vp->vertex.startEditing();
    SbVec3f* nn = vp->normal.startEditing();
    for (int i = 0; i < n; ++i) {
        v[i].setValue(level.vertices[i].x, level.vertices[i].y, level.vertices[i].z);
        nn[i].setValue(level.normals[i].x, level.normals[i].y, level.normals[i].z);
    }
    vp->vertex.finishEditing();
    vp->normal.finishEditing();
    vp->normalBinding = SoVertexProperty::PER_VERTEX_INDEXED;
    auto* set = new SoIndexedFaceSet;
    set->vertexProperty = vp;
    set->coordIndex.setNum(0);  // the storage then fits the triangles
    {
        std::vector<std::int32_t> idx;
        std::size_t total = 0;
        for (std::size_t f = 0; f < mesh.GetMeshFaceNum(); ++f)
            total += mesh.GetMeshFace(f)->GetFaceLODInfo(0)->indices.size() / 3 * 4;
        idx.reserve(total);
        for (std::size_t f = 0; f < mesh.GetMeshFaceNum(); ++f) {
            const auto& tri = mesh.GetMeshFace(f)->GetFaceLODInfo(0)->indices;
            for (std::size_t k = 0; k < tri.size(); k += 3)
                idx.insert(idx.end(), {int(tri[k]), int(tri[k + 1]), int(tri[k + 2]), -1});
        }
        set->coordIndex.setValues(0, int(idx.size()), idx.data());
        out.triangles = long(idx.size() / 4);
    }
    out.root->addChild(set);
    out.seconds = Now() - t0;
    out.addedMB = HeapMB() - mem0;
    return out;
}

struct Frames {
    double first = 0.0;
    double orbitMean = 0.0;
    bool ok = true;
};

Frames RenderOrbit(SoSeparator* content, int frames, const char* imageName) {
    SoSeparator* root = rendertest::MakeViewRoot(content);
    root->ref();
    const int w = 800, h = 600;
    rendertest::ViewAll(root, w, h);
    SoCamera* camera = rendertest::CameraOf(root);
    SoOffscreenRenderer renderer{SbViewportRegion(w, h)};
    renderer.setComponents(SoOffscreenRenderer::RGB);
    renderer.setBackgroundColor(SbColor(0.9f, 0.9f, 0.9f));
    Frames out;
    double t0 = Now();
    out.ok = renderer.render(root);
    out.first = Now() - t0;
    if (imageName) {
        QImage image(w, h, QImage::Format_RGB888);
        const unsigned char* buffer = renderer.getBuffer();
        for (int y = 0; y < h; ++y)
            std::memcpy(image.scanLine(h - 1 - y), buffer + std::size_t(y) * w * 3, w * 3);
        rendertest::SavePng(image, imageName);
    }
    // A few frames first, so that caches and vertex buffers are made before the orbit is timed.
    for (int i = 0; i < 3; ++i) out.ok = renderer.render(root) && out.ok;
    const SbVec3f centre(0, 0, 0);
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        const SbRotation turn(SbVec3f(0, 1, 0), float(2.0 * M_PI / frames));
        const SbVec3f offset = camera->position.getValue() - centre;
        SbVec3f rotated;
        turn.multVec(offset, rotated);
        camera->position = centre + rotated;
        camera->orientation = camera->orientation.getValue() * turn;
        t0 = Now();
        out.ok = renderer.render(root) && out.ok;
        times.push_back(Now() - t0);
    }
    // The median: other work on the machine shows as single slow frames.
    std::sort(times.begin(), times.end());
    out.orbitMean = times.empty() ? 0.0 : times[times.size() / 2];
    root->unref();
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> sizes;
    int frames = 24;
    bool interleaved = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--interleaved"))
            interleaved = true;
        else
            sizes.push_back(std::atol(argv[i]));
    }
    if (sizes.empty()) sizes = {1000000, 5000000};
    if (!rendertest::InitOffscreenRendering()) {
        std::fprintf(stderr, "no display to render on (run under xvfb-run)\n");
        return 1;
    }
    initCoinExtClass();
    initSceneStoreClass();
    std::printf("%-9s %-13s %10s %9s %9s %8s %10s %10s\n", "triangles", "scene", "build s", "MB added",
                "mesh MB", "MB/mesh", "first s", "median ms");
    for (long size : sizes) {
        double arrayMB = 0.0;
        Mox_Body body(nullptr);
        body.SetID(1);
        Mox_Mesh_Com* mesh = MakeModelMesh(size, interleaved, arrayMB);
        body.AddMeshCom(mesh);
        SoKAF_State* state = new SoKAF_State;
        state->ref();
        state->setRenderMod(SoKAF_State::RM_FILLED);
        BuiltScene kit = BuildKitScene(body, state);
        BuiltScene bare = BuildBareScene(*mesh);
        const std::string tag = std::to_string(size / 1000000) + "M";
        const Frames fb = RenderOrbit(bare.root, frames, ("bench-scene-bare-" + tag).c_str());
        const Frames fk = RenderOrbit(kit.root, frames, ("bench-scene-kit-" + tag).c_str());
        state->setRenderMod(SoKAF_State::RM_FILLED_WITH_OUTLINE);
        const Frames fo = RenderOrbit(kit.root, frames, ("bench-scene-kit-outline-" + tag).c_str());
        auto row = [&](const char* name, const BuiltScene& s, const Frames& f) {
            std::printf("%-9ld %-13s %10.3f %9.1f %9.1f %8.2f %10.3f %10.1f%s\n", s.triangles, name,
                        s.seconds, s.addedMB, arrayMB, s.addedMB / arrayMB, f.first, f.orbitMean * 1000.0,
                        f.ok ? "" : "  (render failed)");
        };
        row("bare IFS", bare, fb);
        row("kit filled", kit, fk);
        row("kit outline", kit, fo);
        std::printf("%-9s kit/bare: build %.2fx, frame %.2fx (filled), memory %.2fx of the mesh arrays\n\n",
                    "", kit.seconds / bare.seconds, fk.orbitMean / fb.orbitMean, kit.addedMB / arrayMB);
        bare.root->unref();
        kit.root->unref();
        state->unref();
    }
    return 0;
}
