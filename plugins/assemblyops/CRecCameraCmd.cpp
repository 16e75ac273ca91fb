#include "CRecCameraCmd.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/nodes/SoCamera.h>

#include "AssemblyOpsCmd.h"
#include "CAnimationAPI.h"
#include "CGraphOperation.h"
#include "HBhvBehaviorManager.h"
#include "View3DInventorViewer.h"

using NS_AnimEngine::CAnimationAPI;

KOLTA_IMPLEMENT_DYNCREATE(CRecCameraCmd, CBaseCmdObj)

namespace {

// The camera animation's target in the recorder's form.
const char kCameraTarget[] = "CAMERA:";

void OnViewerMode(void* data, int mode) {
    static_cast<CRecCameraCmd*>(data)->OnModeChanged(mode);
}

}  // namespace

class CRecCameraCmdP {
public:
    explicit CRecCameraCmdP(CRecCameraCmd* owner) : owner(owner) {}

    // One key of the camera as it stands. The first key of the camera animation goes where the
    // recorder's key flag puts it (the current tick unless set); every later one after the last key,
    // so that each move adds a key instead of replacing the one before.
    void RecordKey() {
        View3DInventorViewer* viewer = owner->GetIVOViewer();
        SoCamera* camera = viewer ? viewer->getCamera() : nullptr;
        if (!camera || !api) return;
        float matrix[16], scale[3];
        CRecCameraCmd::CameraKey(camera, CGraphOperation::m_pActiveMainDocKit, viewer->getViewportRegion(),
                                 matrix, scale);
        NS_AnimEngine::HBhvBehaviorManager* manager = api->GetCurBehaviorManager();
        const bool after = manager && manager->FindAnimation(kCameraTarget, "Pos");
        if (api->RecCamera(matrix, scale[0], scale + 1, api->m_bKeyFlag || after)) recorded = true;
    }

    CRecCameraCmd* owner;
    CAnimationAPI* api = nullptr;
    bool interacting = false;
    bool recorded = false;  // keys not yet written to the animation file
};

CRecCameraCmd::CRecCameraCmd() : d(std::make_unique<CRecCameraCmdP>(this)) {
    assemblyops::MapFinishCmd(*this);
}

CRecCameraCmd::~CRecCameraCmd() = default;

void CRecCameraCmd::CameraKey(SoCamera* camera, SoKAF_MainDoc* doc, const SbViewportRegion& region,
                              float matrix[16], float scale[3]) {
    float rows[4][4];
    CGraphOperation::GetCameraMatrix(camera, rows);
    const SbVec3f target = CGraphOperation::GetCameraTargetPnt(camera, doc);
    for (int i = 0; i < 3; ++i) rows[3][i] = target[i];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) matrix[4 * r + c] = rows[r][c];
    const SbVec2s window = region.getWindowSize();
    const float aspect = window[1] > 0 ? float(window[0]) / float(window[1]) : 1.0f;
    const SbVec3f zoom = CGraphOperation::GetCameraScaleFactor(camera, aspect);
    for (int i = 0; i < 3; ++i) scale[i] = zoom[i];
}

void CRecCameraCmd::Init() {
    CBaseCmdObj::Init();
    d->api = CAnimationAPI::GetInstance(nullptr, nullptr);
}

int CRecCameraCmd::Run() {
    CBaseCmdObj::Run();
    if (View3DInventorViewer* viewer = GetIVOViewer()) viewer->addModeChangedEventCB(&OnViewerMode, this);
    if (d->api) d->api->m_bRecCamera = true;
    return 0;
}

void CRecCameraCmd::Finish() {
    if (View3DInventorViewer* viewer = GetIVOViewer()) viewer->removeModeChangedEventCB(&OnViewerMode, this);
    if (d->api) d->api->m_bRecCamera = false;
    CBaseCmdObj::Finish();
}

void CRecCameraCmd::OnModeChanged(int mode) {
    View3DInventorViewer* viewer = GetIVOViewer();
    if (!viewer) return;
    if (mode == View3DInventorViewer::MODE_IDLE) {
        if (d->interacting) {
            d->RecordKey();
            d->interacting = false;
            // Each finished move reaches the animation file as the auto-save option says.
            if (d->recorded && d->api) d->api->AutoSaveAEFile();
            d->recorded = false;
        }
        viewer->scheduleRedraw();
    } else if (mode == View3DInventorViewer::MODE_ROTATING || mode == View3DInventorViewer::MODE_ZOOMING ||
               mode == View3DInventorViewer::MODE_PANNING) {
        d->interacting = true;
        NS_AnimEngine::HBhvBehaviorManager* manager = d->api ? d->api->GetCurBehaviorManager() : nullptr;
        // The first move of an animation records where the camera started.
        if (manager && !manager->FindAnimation(kCameraTarget, "Pos")) d->RecordKey();
    }
}
