#include "ClipPlaneDescription.h"

#include <Inventor/SbVec3f.h>

#include "Mox_Platform.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeKit.h"

int DescribeClipPlane(std::string& key, bool& visible, float point[3], float normal[3],
                      SoKAF_ModelDisplay* plane, std::string& name) {
    key.clear();
    name.clear();
    visible = false;
    for (int i = 0; i < 3; ++i) point[i] = normal[i] = 0.0f;
    SoKAF_NodeKit* node = plane ? plane->getNodeKit() : nullptr;
    if (!node) return 0;
    key = "CLIP:" + std::to_string(node->getID());
    std::wstring wide;
    plane->getKAFName(wide);
    name = Mox_Platform::WStringToString(wide);
    SbVec3f at, towards;
    float distance = 0;
    if (!plane->getPlaneData(at, towards, distance)) return 0;
    for (int i = 0; i < 3; ++i) {
        point[i] = at[i];
        normal[i] = towards[i];
    }
    visible = node->getVisibleFlg();
    return 1;
}
