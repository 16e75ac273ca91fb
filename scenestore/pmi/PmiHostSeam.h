#pragma once

// What the PMI contents ask of the PMI host kit that holds them. The host kit installs these
// when its class registers; until then a content kit treats its host as a converted PMI with an
// identity definition plane, so nothing is flipped or re-placed while rendering.

#include <Inventor/SbMatrix.h>

#include "SceneStoreExport.h"

class SoKAF_EntityKit;
class SoKAF_LeaderKit;
class SoState;

struct KafPmiHostHooks {
    // True when the host shows a PMI made in the viewer (not one converted from the CAD model).
    bool (*isViewerMade)(SoKAF_EntityKit* host) = nullptr;
    // The host's definition-plane matrix; false when the kit is no host.
    bool (*defPlaneMatrix)(SoKAF_EntityKit* host, SbMatrix& matrix) = nullptr;
};

SCENESTORE_API KafPmiHostHooks& kafPmiHostHooks();

// Through the hooks, with the safe defaults above.
SCENESTORE_API bool kafPmiHostIsViewerMade(SoKAF_EntityKit* host);
SCENESTORE_API SbMatrix kafPmiHostDefPlane(SoKAF_EntityKit* host);

// The side of a leader's last segment on screen in a render state: 0 when it points within 90
// degrees of +x, 1 otherwise. The segment lies in the host's definition plane; anchor is its last
// point (in the plane). False when the leader has fewer than two vertices.
SCENESTORE_API bool kafLeaderEndSide(SoState* state, SoKAF_LeaderKit* leader, SoKAF_EntityKit* host,
                                     SbVec3f& anchor, int& side);
