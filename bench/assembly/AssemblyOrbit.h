#pragma once

// The orbit of the large-assembly benchmark: frames of a model drawn offscreen as the viewer
// draws it (its scene document under the view's render action, the edges shown), beside the same
// triangles as one bare mesh (one vertex buffer, one draw), the renderer's limit.

#include <string>

namespace orbit {

struct Frames {
    double first = -1;                              // the first frame, caches and buffers made
    double median = -1;                             // of the orbit's frames
    double bareTriangles = -1, bareWithEdges = -1;  // the bare mesh's medians
};

// The scene's frames of FILE (figures to OUT, the first picture to PNG); 0 when drawn.
int SceneOrbit(const char* file, const char* out, const char* png, int frames);
// The bare mesh of FILE's flat assembly: every instance's triangles, and then also its edges.
int BareOrbit(const char* file, const char* out, const char* png, int frames);
// Reads what the orbits wrote; false when a figure is missing.
bool ReadScene(const std::string& out, Frames& f);
bool ReadBare(const std::string& out, Frames& f);

}  // namespace orbit
