#include "PmiHostSeam.h"

KafPmiHostHooks& kafPmiHostHooks() {
    static KafPmiHostHooks hooks;
    return hooks;
}

bool kafPmiHostIsViewerMade(SoKAF_EntityKit* host) {
    const KafPmiHostHooks& hooks = kafPmiHostHooks();
    return host && hooks.isViewerMade && hooks.isViewerMade(host);
}

SbMatrix kafPmiHostDefPlane(SoKAF_EntityKit* host) {
    SbMatrix m = SbMatrix::identity();
    const KafPmiHostHooks& hooks = kafPmiHostHooks();
    if (host && hooks.defPlaneMatrix && !hooks.defPlaneMatrix(host, m)) m = SbMatrix::identity();
    return m;
}
