#pragma once

#include <string>

class SoKAF_ModelDisplay;

// What an animation recording keeps of a clip plane: the key "CLIP:<node id in decimal>", the
// plane's name (UTF-8), a point and the normal of its plane, and its node's visibility. The
// outputs are cleared first; 0 without a plane or its node kit (all outputs empty), and 0 with
// key and name set when the plane data cannot be read; 1 with everything filled.
int DescribeClipPlane(std::string& key, bool& visible, float point[3], float normal[3],
                      SoKAF_ModelDisplay* plane, std::string& name);
