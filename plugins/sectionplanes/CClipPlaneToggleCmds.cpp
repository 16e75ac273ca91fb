#include "CClipPlaneToggleCmds.h"

#include <Inventor/SbPlane.h>

#include "CGraphOperation.h"
#include "Mox_PlaneSurface.h"
#include "Mox_View.h"
#include "SectionPlanesParams.h"
#include "View3DInventorViewer.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"

KOLTA_IMPLEMENT_DYNCREATE(CClipPlaneCuttingCmd, CBaseCmdObj)
KOLTA_IMPLEMENT_DYNCREATE(CClipPlaneCappingCmd, CClipPlaneCuttingCmd)
KOLTA_IMPLEMENT_DYNCREATE(CClipPlaneReverseCmd, CClipPlaneCuttingCmd)
KOLTA_IMPLEMENT_DYNCREATE(CClipPlaneUnionCmd, CBaseCmdObj)

namespace {

constexpr UINT kFinished = static_cast<UINT>(-4);

void Redraw(View3DInventorViewer* viewer) {
    if (viewer) viewer->scheduleRedraw();
}

}  // namespace

void CClipPlaneCuttingCmd::Init() {
    CBaseCmdObj::Init();
    m_pDisplay = sectionplanes::SelectedClipPlane(*this);
}

int CClipPlaneCuttingCmd::Run() {
    CBaseCmdObj::Run();
    if (m_pDisplay) {
        m_pDisplay->setClipPlaneCutting(!m_pDisplay->getClipPlaneCutting());
        Redraw(GetIVOViewer());
    }
    PostNotify(kFinished, 0);
    return 0;
}

int CClipPlaneCappingCmd::Run() {
    CBaseCmdObj::Run();
    if (m_pDisplay) {
        m_pDisplay->setClipPlaneCapping(!m_pDisplay->getClipPlaneCapping());
        Redraw(GetIVOViewer());
    }
    PostNotify(kFinished, 0);
    return 0;
}

bool CClipPlaneReverseCmd::ReversePlane(SoKAF_ModelDisplay* display) {
    Mox_View* view = display ? display->getMoxView() : nullptr;
    if (!view) return false;
    const std::vector<Mox_SurfaceEntity*> planes = view->GetAllClippingPlan();
    auto* surface = planes.empty() ? nullptr : dynamic_cast<Mox_PlaneSurface*>(planes.front());
    if (!surface) return false;
    const MOX_DIR32 n = surface->GetNormal();
    const MOX_PNT32 o = surface->GetOrigin();
    const float d = surface->GetDistance();
    const SbVec3f normal(n.x, n.y, n.z);
    display->setPlane(SbPlane(-normal, SbVec3f(o.x, o.y, o.z) + d * normal));
    display->reverseFaceIndex();
    surface->SetNormal(MOX_DIR32{-n.x, -n.y, -n.z});
    surface->SetDistance(-d);
    CGraphOperation::ModelChanged(nullptr);
    return true;
}

int CClipPlaneReverseCmd::Run() {
    CBaseCmdObj::Run();
    if (ReversePlane(m_pDisplay)) Redraw(GetIVOViewer());
    PostNotify(kFinished, 0);
    return 0;
}

int CClipPlaneUnionCmd::Run() {
    CBaseCmdObj::Run();
    if (SoKAF_State* state = GetKAFState()) {
        state->setClipUnionState(!state->getClipUnionState());
        PostNotify(kFinished, 0);
    }
    return 0;
}
