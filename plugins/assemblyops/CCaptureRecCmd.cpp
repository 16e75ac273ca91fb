#include "CCaptureRecCmd.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/nodes/SoCamera.h>

#include "AssemblyOpsCmd.h"
#include "CAnimEngineManager.h"
#include "CAnimationAPI.h"
#include "CGraphOperation.h"
#include "CRecCameraCmd.h"
#include "CTransformEdit.h"
#include "HBhvBehaviorManager.h"
#include "Mox_Platform.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeKit.h"

using NS_AnimEngine::CAnimationAPI;
using NS_AnimEngine::HPoint;
using NS_AnimEngine::HQuat;

KOLTA_IMPLEMENT_DYNCREATE(CCaptureRecCmd, CBaseCmdObj)

namespace {

// The capture kinds the viewer's capture menu sets.
enum CaptureKind { CaptureSelected = 0, CaptureSection = 2, CaptureCamera = 3, CaptureAll = 4 };

}  // namespace

class CCaptureRecCmdP {
public:
    void Instances();
    void Camera();
    void ClipPlanes();

    CAnimationAPI* api = nullptr;
    SoKAF_MainDoc* doc = nullptr;
    View3DInventorViewer* viewer = nullptr;
};

void CCaptureRecCmdP::Instances() {
    Mox_DocumentManager* manager = doc ? doc->getMoxDocManager() : nullptr;
    if (!doc || !manager || !viewer) return;
    CTransformEdit editor(viewer, manager);
    editor.LoadSelection();
    std::vector<std::string> targets, names;
    std::vector<HPoint> positions, pivots;
    std::vector<HQuat> rotations;
    SoKAF_State* state = doc->getKAFState();
    for (int i = 0; i < editor.m_count; ++i) {
        SoFullPath* path = editor.m_paths[i];
        SbVec3f pivot(0, 0, 0);
        editor.GetPivot(pivot, editor.WorldStart(i));
        pivots.emplace_back(pivot[0], pivot[1], pivot[2]);
        std::string plcPath, target;
        CGraphOperation::GetNodePlcPath(path, plcPath, true);
        CAnimationAPI::ConvertPlcPathToAEPlcPath(plcPath, target, 16);
        std::wstring name;
        static_cast<SoKAF_ComponentKit*>(kafFullTail(path))->getKAFName(name);
        targets.push_back(target);
        names.push_back(Mox_Platform::WStringToString(name));
        // No stored visibility counts as visible.
        const bool visible = !state || state->getDocEleVisible(path) != 0;
        api->RecVisible(target, names.back(), visible, nullptr);
        SbMatrix local;
        CGraphOperation::GetInsMatrixBySoPath(doc, path, local, false, true);
        SbVec3f t, s;
        SbRotation r, so;
        local.getTransform(t, r, s, so);
        const float unit = editor.m_localStartS[i][0] != 0 ? editor.m_localStartS[i][0] : 1.0f;
        positions.emplace_back(t[0] / unit, t[1] / unit, t[2] / unit);
        const float* q = r.getValue();
        rotations.emplace_back(q[0], q[1], q[2], q[3]);
    }
    const bool keyFlag = api->m_bKeyFlag, recMode = api->m_bRecMode;
    api->m_bKeyFlag = false;
    api->m_bRecMode = true;
    api->RecInsPosRot(targets, names, positions, rotations, pivots, true, true, nullptr);
    api->m_bKeyFlag = keyFlag;
    api->m_bRecMode = recMode;
}

void CCaptureRecCmdP::Camera() {
    SoCamera* camera = viewer ? viewer->getCamera() : nullptr;
    if (!camera || !doc) return;
    float matrix[16], scale[3];
    CRecCameraCmd::CameraKey(camera, doc, viewer->getViewportRegion(), matrix, scale);
    api->RecCamera(matrix, scale[0], scale + 1, false);
}

void CCaptureRecCmdP::ClipPlanes() {
    if (!doc) return;
    std::vector<SoKAF_NodeKit*> kits;
    CGraphOperation::GetAllVisibleClipP(doc, kits);
    std::vector<std::string> targets, names;
    std::vector<HPoint> points, normals;
    for (SoKAF_NodeKit* kit : kits) {
        SoKAF_EntityKit* entity = kit ? kit->getNodeEnt() : nullptr;
        if (!entity || !entity->isOfType(SoKAF_ModelDisplay::getClassTypeId())) continue;
        auto* display = static_cast<SoKAF_ModelDisplay*>(static_cast<SoNode*>(entity));
        SbVec3f point, normal;
        float distance = 0;
        if (!display->getPlaneData(point, normal, distance)) continue;
        std::wstring name;
        display->getKAFName(name);
        targets.push_back("CLIP:" + std::to_string(kit->getID()));
        names.push_back(Mox_Platform::WStringToString(name));
        points.emplace_back(point[0], point[1], point[2]);
        normals.emplace_back(normal[0], normal[1], normal[2]);
    }
    api->CaptureClipPlane(targets, names, points, normals);
}

CCaptureRecCmd::CCaptureRecCmd() : d(std::make_unique<CCaptureRecCmdP>()) {
    assemblyops::MapFinishCmd(*this);
}

CCaptureRecCmd::~CCaptureRecCmd() = default;

void CCaptureRecCmd::Init() {
    CBaseCmdObj::Init();
    d->api = CAnimationAPI::GetInstance(nullptr, nullptr);
    if (NS_AnimEngine::CAnimEngineManager* manager = assemblyops::AnimationManagerOf(*this))
        d->api->SetAEManager(manager);
    d->doc = GetMainDocKit();
    d->viewer = GetIVOViewer();
}

int CCaptureRecCmd::Run() {
    CBaseCmdObj::Run();
    NS_AnimEngine::CAnimEngineManager* manager = d->api->GetAEManager();
    NS_AnimEngine::HBhvBehaviorManager* animation = manager ? manager->GetCurrentAE() : nullptr;
    if (animation) {
        switch (animation->m_iCaptureKind) {
            case CaptureSelected:
                d->Instances();
                break;
            case CaptureSection:
                d->ClipPlanes();
                break;
            case CaptureCamera:
                d->Camera();
                break;
            case CaptureAll:
                d->Instances();
                d->Camera();
                d->ClipPlanes();
                break;
            default:
                break;
        }
    }
    SendMessage(assemblyops::kFinishCmd);
    return 0;
}
