#include "CKoltaView.h"

#include <Inventor/nodes/SoSeparator.h>

#include <QVBoxLayout>

#include "CKoltaDoc.h"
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
    SoSeparator* scene = m_pDocument ? m_pDocument->GetSceneDocument() : nullptr;
    m_pViewer->setSceneGraph(scene ? scene : m_pEmptyScene);
    if (scene) m_pViewer->viewAll();
}

void CKoltaView::ApplyConfig(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig& config) {
    const auto& bg = config.rgb_backgroudcolor();
    m_pViewer->setBackgroundColor(SbColor(bg.ir() / 255.0f, bg.ig() / 255.0f, bg.ib() / 255.0f));
    m_pViewer->setFeedbackVisibility(config.bcoordinate() ? TRUE : FALSE);
    m_pViewer->setEnabledFPSCounter(config.bbrowseframe() ? TRUE : FALSE);
}
