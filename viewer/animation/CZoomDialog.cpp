#include "CZoomDialog.h"

#include <Inventor/SbLinear.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

#include "CAnimationAPI.h"
#include "CGraphOperation.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CKoltaViewAnimation.h"
#include "CStringTable.h"
#include "HBhvBehaviorManager.h"
#include "View3DInventorViewer.h"
#include "coinext/ScreenSpace.h"
#include "core/SoFilledHighlightRenderAction.h"
#include "doc/SoKAF_MainDoc.h"

using NS_AnimEngine::CAnimationAPI;
using NS_AnimEngine::HBhvBehaviorManager;

namespace {

// The box's render action. Items fixed to the window (pictures pinned to the view, screen sets
// not placed at a point of the scene) stand where the main window has them, not where the
// magnified area maps them: the box leaves them out. They keep every render cache above them
// from recording, so the caches the box shares with the view never hold them or their absence.
class CZoomRenderAction : public SoFilledHighlightRenderAction {
public:
    CZoomRenderAction() { coinext::SetWindowFixedHidden(this, true); }
    ~CZoomRenderAction() override { coinext::SetWindowFixedHidden(this, false); }
};

}  // namespace

CZoomDialog::CZoomDialog(CKoltaView* view) : QDialog(view, Qt::Tool), m_pView(view) {
    setObjectName(QStringLiteral("ZoomDialog413"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

CZoomDialog::~CZoomDialog() {
    Release();
}

void CZoomDialog::Create() {
    // The name keys the box's animation in stored files; the title is the user's language.
    setWindowTitle(kolta::platform::Text("框选放大", "Zoom Box"));
    m_pViewer = CKoltaView::MakeHostedViewer(this, m_name.c_str());
    m_pAction = new CZoomRenderAction;
    m_pAction->setSmoothing(TRUE);
    m_pViewer->setAnimationEnabled(FALSE);
    m_pViewer->setStencilBuffer(TRUE);
    m_pViewer->enableCustomRotCenter(TRUE);
    if (View3DInventorViewer* main = m_pView->GetViewer()) {
        m_pViewer->setSceneGraph(main->getSceneGraph());
        if (SoCamera* camera = main->getCamera()) m_pViewer->setCameraType(camera->getTypeId());
        m_pViewer->setBackgroundColor(main->getBackgroundColor());
        // Lit as the view is.
        SoDirectionalLight *light = m_pViewer->getHeadlight(), *mainLight = main->getHeadlight();
        if (light && mainLight) {
            light->direction = mainLight->direction.getValue();
            light->intensity = mainLight->intensity.getValue();
        }
    }
    m_pScene = m_pView->GetDocument() ? m_pView->GetDocument()->GetSceneDocument() : nullptr;
    if (m_pScene) {
        m_pScene->ref();
        m_pScene->addChangeCallback(&CZoomDialog::redrawCB, this);
    }
    if (const auto* config = m_pView->GetDocument() ? m_pView->GetDocument()->GetConfig() : nullptr) {
        m_pAction->setPreview(config->bhighlightvisible() ? 1 : 0);
        m_pAction->setDrawBoundingBoxFlg(config->bshowmodelborder());
        if (config->bhighlightvisible()) {
            const auto& c = config->rgb_highlight();
            m_pAction->setSelColor(SbColor(c.ir() / 255.0f, c.ig() / 255.0f, c.ib() / 255.0f));
        }
    }
    m_pViewer->setGLRenderAction(m_pAction);
    m_pViewer->addModeChangedEventCB(&CZoomDialog::modeChangedCB, this);
    const QPoint corner = m_pView->mapToGlobal(QPoint(m_pView->width(), m_pView->height()));
    setGeometry(corner.x() - kWidth - 20, corner.y() - kHeight - 20, kWidth, kHeight);
    show();
    // Without a window manager nobody resizes the viewer after it is mapped: once mapped, its
    // size is set again and it draws.
    QCoreApplication::processEvents();
    resize(kWidth, kHeight - 1);
    QCoreApplication::processEvents();
    resize(kWidth, kHeight);
    Synchronise();
}

void CZoomDialog::Release() {
    if (!m_pViewer) return;
    if (m_pScene) {
        m_pScene->removeChangeCallback(&CZoomDialog::redrawCB, this);
        m_pScene->unref();
        m_pScene = nullptr;
    }
    m_pViewer->removeModeChangedEventCB(&CZoomDialog::modeChangedCB, this);
    m_pViewer->setSceneGraph(nullptr);
    m_pViewer->removeEventCallback();
    // The viewer draws with the action: it goes first.
    delete m_pViewer;
    m_pViewer = nullptr;
    delete m_pAction;
    m_pAction = nullptr;
}

void CZoomDialog::redrawCB(void* data, SoSelection*) {
    auto* self = static_cast<CZoomDialog*>(data);
    if (self->m_pViewer) self->m_pViewer->scheduleRedraw();
}

void CZoomDialog::modeChangedCB(void* data, int mode) {
    static_cast<CZoomDialog*>(data)->OnModeChanged(mode);
}

void CZoomDialog::OnModeChanged(int mode) {
    CAnimationAPI* recorder = CAnimationAPI::GetInstance();
    if (mode == 0) {
        if (recorder->IsEnableRec() && m_bInteraction) {
            Record(true, false);
            m_bInteraction = false;
        }
        if (m_pViewer) m_pViewer->scheduleRedraw();
    } else if (mode >= 2 && mode <= 4) {
        m_bInteraction = true;
        HBhvBehaviorManager* animation = recorder->GetCurBehaviorManager();
        if (recorder->IsEnableRec() && animation && !animation->FindAnimationByName(m_name))
            Record(true, false);
    }
}

void CZoomDialog::reject() {
    QDialog::reject();
    // The view closes the box; it is deleted once this call has returned.
    if (CKoltaViewAnimation* parts = CKoltaViewAnimation::Of(m_pView)) parts->UpdateZoomBox(1, false, true);
}

bool CZoomDialog::ZoomToArea(const SoCamera& main, const SbViewportRegion& mainRegion, const SbBox2s& area,
                             SoCamera& zoom) {
    short x0, y0, x1, y1;
    area.getBounds(x0, y0, x1, y1);
    if (x1 < x0) return false;
    const int w = std::abs(x1 - x0), h = std::abs(y1 - y0);
    if (w == 0 && h == 0) return true;
    const SbVec2s size = mainRegion.getViewportSizePixels();
    const int W = size[0], H = size[1];
    const float x = float((x0 + x1) / 2) / float(std::max(W - 1, 1));
    const float y = float(H - (y0 + y1) / 2) / float(std::max(H - 1, 1));
    const SbViewVolume volume =
        const_cast<SoCamera&>(main).getViewVolume(mainRegion.getViewportAspectRatio());
    if (x != 0.5f || y != 0.5f) {
        const SbPlane plane = volume.getPlane(main.focalDistance.getValue());
        SbLine toArea, toCentre;
        volume.projectPointToLine(SbVec2f(x, y), toArea);
        volume.projectPointToLine(SbVec2f(0.5f, 0.5f), toCentre);
        SbVec3f at, centre;
        if (plane.intersect(toArea, at) && plane.intersect(toCentre, centre))
            zoom.position = main.position.getValue() + (at - centre);
    }
    const float s = std::max(float(w) / float(std::max(W, 1)), float(h) / float(std::max(H, 1)));
    if (main.isOfType(SoOrthographicCamera::getClassTypeId()) &&
        zoom.isOfType(SoOrthographicCamera::getClassTypeId())) {
        static_cast<SoOrthographicCamera&>(zoom).height =
            static_cast<const SoOrthographicCamera&>(main).height.getValue() * s;
    } else if (main.isOfType(SoPerspectiveCamera::getClassTypeId()) &&
               zoom.isOfType(SoPerspectiveCamera::getClassTypeId())) {
        const float angle = static_cast<const SoPerspectiveCamera&>(main).heightAngle.getValue();
        static_cast<SoPerspectiveCamera&>(zoom).heightAngle = 2.0f * std::atan(std::tan(angle / 2) * s);
    }
    return true;
}

void CZoomDialog::Synchronise() {
    View3DInventorViewer* main = m_pView->GetViewer();
    if (!main || !m_pViewer) return;
    m_pViewer->setBackgroundColor(main->getBackgroundColor());
    if (m_pViewer->getSceneGraph() != main->getSceneGraph()) m_pViewer->setSceneGraph(main->getSceneGraph());
    SoCamera* mainCamera = main->getCamera();
    if (!mainCamera) return;
    if (!m_pViewer->getCamera() || m_pViewer->getCamera()->getTypeId() != mainCamera->getTypeId())
        m_pViewer->setCameraType(mainCamera->getTypeId());
    SoCamera* camera = m_pViewer->getCamera();
    if (!camera) return;
    camera->position = mainCamera->position.getValue();
    camera->orientation = mainCamera->orientation.getValue();
    camera->focalDistance = mainCamera->focalDistance.getValue();
    CAnimationAPI* recorder = CAnimationAPI::GetInstance();
    HBhvBehaviorManager* animation = recorder->GetCurBehaviorManager();
    if (animation && animation->m_bPlaying) m_area.makeEmpty();
    if (!ZoomToArea(*mainCamera, main->getViewportRegion(), m_area, *camera)) m_pViewer->viewAll();
    if (SoNode* scene = main->getSceneGraph()) {
        SoGetBoundingBoxAction box(main->getViewportRegion());
        box.apply(scene);
        if (!box.getBoundingBox().isEmpty()) m_pViewer->setCustomRotCenter(box.getBoundingBox().getCenter());
    }
    if (!m_bRecord || !Record(false, true)) return;
    if (!animation) return;
    animation->SetCurrentTick(float(int(animation->GetCurrentTick()) + 1));
    if (!Record(true, true)) return;
    animation->SetCurrentTick(float(int(animation->GetCurrentTick()) + recorder->m_iAutoKeyFrameLength));
    Record(false, true);
}

bool CZoomDialog::Record(bool newKey, bool b) {
    if (!m_pViewer || !m_pView || !m_bRecord) return false;
    SoCamera* camera = m_pViewer->getCamera();
    if (!camera) return false;
    float matrix[4][4];
    CGraphOperation::GetCameraMatrix(camera, matrix);
    const SbVec2s size = m_pViewer->getViewportRegion().getWindowSize();
    const float aspect = size[1] > 0 ? float(size[0]) / float(size[1]) : 1.0f;
    const SbVec3f s = CGraphOperation::GetCameraScaleFactor(camera, aspect);
    const float scale[3] = {s[0], s[1], s[2]};
    return CAnimationAPI::GetInstance()->RecZoom(&matrix[0][0], scale, "1", m_name.c_str(), newKey, b);
}
