#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "SceneStoreExport.h"

class SoGLRenderAction;
struct cc_glglue;

// Whether a mesh of this many vertices is drawn from client memory rather than buffer objects:
// without buffer objects, or large on a software renderer, which copies client arrays at every
// draw (worth it for one large mesh, not for a small one drawn once per instance).
SCENESTORE_API bool kafDrawFromClientMemory(const cc_glglue* glue, std::size_t vertices);

// Draws the instances of a batch in one GL call: a vertex program places each instance by its own
// model-view and model-view-projection matrices, read from an instance buffer, and lights it as
// the fixed-function pipeline does for the GL state in force (the lights, the light model, the
// material with the colour as its diffuse part, flat or smooth shading, one or two sides). One
// program and one instance buffer per GL context.
class SCENESTORE_API KafInstancedDraw {
public:
    // Floats per instance in the buffer: the model-view-projection, then the model-view matrix,
    // each as GL stores it (column by column).
    static constexpr std::size_t kFloatsPerInstance = 32;

    // The drawer of the action's context, or null when the context cannot draw instances (no
    // vertex programs or instanced arrays) or the state in force needs what the program does
    // not do: textures, fog, clip planes, a colour material that is not the diffuse one, a
    // separate specular colour.
    static KafInstancedDraw* forState(SoGLRenderAction* action);

    // Fills `out` with the instances' matrices: the first is the model-view GL holds now; each
    // further one is the viewing matrix multiplied by its transform, as glLoadMatrixf(view) and
    // glMultMatrixf(transform) compute it; every model-view is multiplied by the projection GL
    // holds now, as GL computes its own product.
    static void instanceMatrices(const float* view, const std::vector<const float*>& transforms,
                                 std::vector<float>& out);

    // Uploads the instances' matrices (kFloatsPerInstance each) for the draws that follow.
    void setInstances(const std::vector<float>& matrices);
    // Draws `count` indices of the bound element buffer (or of client memory at `indices`) for
    // every instance uploaded, with the vertex and normal arrays as they are set, lit when GL's
    // lighting is on and else in the colour set; false (nothing drawn) when the program for
    // the state could not be made.
    bool drawElements(GLenum mode, GLsizei count, const void* indices);

    // Instanced draws made so far, in every context: for tests and benchmarks.
    static std::uint64_t drawCount();

    struct Context;

private:
    explicit KafInstancedDraw(Context* context) : m_context(context) {}
    Context* m_context;
};
