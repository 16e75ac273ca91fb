#include "CRelatedViewCmd.h"

#include <Inventor/SbMatrix.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoOrthographicCamera.h>

#include "CGraphOperation.h"
#include "MessageIds.h"
#include "Mox_Camera.h"
#include "Mox_ProtoType.h"
#include "Mox_View.h"
#include "SectionPlanesParams.h"
#include "SectionPlanesStrings.h"
#include "View3DInventorViewer.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeKit.h"

KOLTA_IMPLEMENT_DYNCREATE(CRelatedViewCmd, CBaseCmdObj)

namespace {

// The viewer's camera as a model camera: position, viewing direction and up vector.
Mox_Camera* DescribeCamera(SoCamera* camera, Mox_ProtoType* proto) {
    auto* out = new Mox_Camera(proto);
    out->SetID(0);
    if (!camera) return out;
    out->SetZoomFactor(CGraphOperation::GetCameraScaleFactor(camera, 0.0f)[0]);
    const SbVec3f position = camera->position.getValue();
    out->SetOriginPoint(MOX_PNT32{position[0], position[1], position[2]});
    SbMatrix rotation;
    camera->orientation.getValue().getValue(rotation);
    out->SetTargetVector(MOX_DIR32{-rotation[2][0], -rotation[2][1], -rotation[2][2]});
    out->SetUpVector(MOX_DIR32{rotation[1][0], rotation[1][1], rotation[1][2]});
    out->SetProjectType(camera->isOfType(SoOrthographicCamera::getClassTypeId()) ? 1 : 2);
    return out;
}

}  // namespace

void CRelatedViewCmd::Init() {
    CBaseCmdObj::Init();
    SoKAF_Value value;
    SoNode* node = nullptr;
    if (GetParamValue(L"ModelDisplay", value) == 0 && value.getValue(&node) == 0 && node &&
        node->isOfType(SoKAF_ModelDisplay::getClassTypeId()))
        m_pTarget = static_cast<SoKAF_ModelDisplay*>(node);
}

int CRelatedViewCmd::Run() {
    CBaseCmdObj::Run();
    SoKAF_MainDoc* doc = GetMainDocKit();
    if (!doc || !CGraphOperation::GetRootNodeKit(doc, "")) return 0;
    std::vector<SoKAF_NodeKit*> planes, lines;
    CGraphOperation::GetAllVisibleClipP(doc, planes);
    CGraphOperation::GetAllVisibleClipL(doc, lines);
    if (!planes.empty() || !lines.empty()) {
        if (m_pTarget)
            CGraphOperation::DelClipPlaneRelation(m_pTarget);
        else
            m_pTarget = CreateView();
        if (m_pTarget) {
            CGraphOperation::AddClipPlaneRelation(m_pTarget, planes);
            CGraphOperation::AddClipLineRelation(m_pTarget, lines);
        }
    }
    PostNotify(static_cast<UINT>(-4), 0);
    return 0;
}

SoKAF_ModelDisplay* CRelatedViewCmd::CreateView() {
    SoKAF_MainDoc* doc = GetMainDocKit();
    Mox_ProtoType* proto = doc ? doc->getDefaultMoxProto() : nullptr;
    if (!proto) return nullptr;
    auto* view = new Mox_View(proto);
    view->RegisterID(0);
    if (proto->AddView(view) != MOX_SUCCESS) {
        delete view;
        return nullptr;
    }
    view->SetName(SectionPlanesText(IDS_CUSTOM_VIEW_NAME) + std::to_wstring(view->GetID()));
    view->SetCamera(DescribeCamera(GetIVOViewer() ? GetIVOViewer()->getCamera() : nullptr, proto));
    view->SetClippingPlan(nullptr);

    SoKAF_ModelDisplay* display = nullptr;
    SoKAF_NodeKit* rootKit = CGraphOperation::GetRootNodeKit(doc, "");
    SoKAF_NodeKit* kit = rootKit && view->GetNode()
                             ? SoKAF_NodeKit::createNode(SoKAF_NodeKit::ModelDisplayType, rootKit,
                                                         view->GetNode(), KAF_TYPE_NO_SUBTYPE)
                             : nullptr;
    SoKAF_EntityKit* entity = kit ? kit->getNodeEnt() : nullptr;
    if (entity && entity->isOfType(SoKAF_ModelDisplay::getClassTypeId())) {
        display = static_cast<SoKAF_ModelDisplay*>(entity);
        if (HWND frame = sectionplanes::MainWindow(*this))
            ::PostMessage(frame, WM_FRAME_ADD_VIEW_ITEM, reinterpret_cast<WPARAM>(display), 0);
    }
    doc->deselectAll(1);
    return display;
}
