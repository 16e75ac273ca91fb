#include "CKoltaView.h"

#include <Inventor/SbMatrix.h>
#include <Inventor/SbRotation.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QVBoxLayout>
#include <cmath>

#include "CKoltaDoc.h"
#include "SoKAF_MainDoc.h"
#include "View3DInventorViewer.h"

CKoltaView::CKoltaView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("KoltaView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* host = new QWidget(this);
    layout->addWidget(host);
    auto* hostLayout = new QVBoxLayout(host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    m_pViewer = new View3DInventorViewer(host, "KoltaView", TRUE, 3, 0);
    m_pViewer->setDecoration(FALSE);
    hostLayout->addWidget(m_pViewer->getWidget());
    m_pEmptyScene = new SoSeparator;
    m_pEmptyScene->ref();
    m_pViewer->setSceneGraph(m_pEmptyScene);
}

CKoltaView::~CKoltaView() {
    delete m_pViewer;
    m_pEmptyScene->unref();
}

void CKoltaView::SetDocument(CKoltaDoc* document) {
    m_pDocument = document;
    OnUpdate();
}

void CKoltaView::OnUpdate() {
    SoNode* scene = m_pDocument ? m_pDocument->GetSceneDocument() : nullptr;
    m_pViewer->setSceneGraph(scene ? scene : m_pEmptyScene);
    if (!scene) return;
    // Until the document's own views are applied, a new model is seen from the front, right
    // and top at once (isometric), Z up.
    if (SoCamera* camera = m_pViewer->getCamera()) {
        const float r = 1.0f / std::sqrt(2.0f), u = 1.0f / std::sqrt(6.0f), b = 1.0f / std::sqrt(3.0f);
        const SbMatrix axes(r, r, 0, 0, -u, u, 2 * u, 0, b, -b, b, 0, 0, 0, 0, 1);
        camera->orientation = SbRotation(axes);
    }
    m_pViewer->viewAll();
}

void CKoltaView::ApplyConfig(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig& config) {
    const auto& bg = config.rgb_backgroudcolor();
    m_pViewer->setBackgroundColor(SbColor(bg.ir() / 255.0f, bg.ig() / 255.0f, bg.ib() / 255.0f));
    m_pViewer->setFeedbackVisibility(config.bcoordinate() ? TRUE : FALSE);
    m_pViewer->setEnabledFPSCounter(config.bbrowseframe() ? TRUE : FALSE);
}
