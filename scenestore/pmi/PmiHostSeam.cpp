#include "pmi/PmiHostSeam.h"

#include <Inventor/SbViewVolume.h>
#include <Inventor/elements/SoViewVolumeElement.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include "CTessCircle.h"
#include "pmi/SoKAF_LeaderKit.h"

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

bool kafLeaderEndSide(SoState* state, SoKAF_LeaderKit* leader, SoKAF_EntityKit* host, SbVec3f& anchor,
                      int& side) {
    auto* line = leader ? static_cast<SoLineSet*>(leader->getPart("geomsPolyline", FALSE)) : nullptr;
    SoNode* vp = line ? line->vertexProperty.getValue() : nullptr;
    if (!vp || !vp->isOfType(SoVertexProperty::getClassTypeId())) return false;
    const SoMFVec3f& v = static_cast<SoVertexProperty*>(vp)->vertex;
    if (v.getNum() < 2) return false;
    anchor = v[v.getNum() - 1];
    const SbVec3f before = v[v.getNum() - 2];
    const SbMatrix plane = kafPmiHostDefPlane(host);
    SbVec3f wa, wb, sa, sb;
    plane.multVecMatrix(anchor, wa);
    plane.multVecMatrix(before, wb);
    const SbViewVolume& volume = SoViewVolumeElement::get(state);
    volume.projectToScreen(wa, sa);
    volume.projectToScreen(wb, sb);
    double da[3] = {sa[0], sa[1], 0}, db[3] = {sb[0], sb[1], 0}, ref[3] = {1, 0, 0};
    side = CTessCircle::SetBasLinDir(da, db, ref);
    return true;
}
