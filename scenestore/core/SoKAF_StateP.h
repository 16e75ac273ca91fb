#pragma once

// The private record of SoKAF_State, shared by its two source files: the state itself in this
// layer and its per-path overrides, which find the component kits of the document layer.

#include <Inventor/SbMatrix.h>
#include <Inventor/SbPlane.h>
#include <Inventor/SbViewportRegion.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/SoKAF_State.h"
#include "core/SoKAF_Value.h"

class SoMaterial;
class SoNode;
class SoPath;
class SoTexture2;
class SoTexture2Transform;

struct UserMatrixEntry {
    SoPath* path;  // referenced
    SbMatrix matrix;
};
struct VisibilityEntry {
    SoPath* path;  // referenced
    bool visible;
};
struct DelayedClipEntry {
    SoPath* path;  // referenced
    std::vector<SbPlane> planes;
};

struct NotifyEntry {
    KAF_NotifyCB* callback;
    void* userData;
};

class SoKAF_StateP {
public:
    explicit SoKAF_StateP(SoKAF_State* o) : owner(o) {}

    SoKAF_State* owner;
    SoNode* mainDoc = nullptr;
    SoAction* curAction = nullptr;
    std::map<std::uint64_t, SoNode*> protoMap;
    bool magneticLines = false;
    std::map<std::uint32_t, SoMaterial*> materials;
    std::map<std::uint32_t, SoTexture2*> textures;
    std::map<std::uint32_t, SoTexture2Transform*> textureTransforms;
    std::map<std::string, SoKAF_Value> userConfig;
    // SoCallbackList hands one pointer to its callbacks; the value is passed beside the user data.
    std::vector<NotifyEntry> callbacks;
    std::vector<UserMatrixEntry> userMatrices;
    std::vector<VisibilityEntry> visibility;
    std::vector<DelayedClipEntry> delayedClips;
    int lodCount = 1;
    int curLodIndex = 0;
    bool lodIndexChanged = false;
    bool dispSubPMI = false;
    bool dispPMI = true;
    bool dispWireSet = true;
    bool dispSubWireSet = false;
    bool topDsp = false;
    int selectionFilter = 9867;
    std::vector<std::string> snapping1, snapping2, snapping3;
    PICKDATA pickData;
    bool computePMIBox = true;
    bool useLOD = false;
    float screenArea = 450000.0f;
    float modBoxLength = 1.0f;
    float eliminate = 0.03f;
    bool highPerf[6] = {true, true, true, true, false, false};
    bool capping = false;
    unsigned int clipPlaneCount = 0;
    bool clipToSelection = false;
    bool clipUnion = true;
    SoNode* clipPlane = nullptr;
    bool rendering = false;
    bool animationMoving = false;
    _Config_Font font{"QX_bold.ttf", 3.5, 65280u, 0};
    std::wstring suffix;
    MouseActionEnum mouseAction = 0;
    SbViewportRegion viewport;
    bool dragging = true;
    bool frameSelection = true;
};
