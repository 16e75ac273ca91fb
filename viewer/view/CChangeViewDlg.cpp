#include "CChangeViewDlg.h"

#include <Inventor/nodes/SoCamera.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "CGraphOperation.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CMessageTarget.h"
#include "CStringTable.h"
#include "CTabbedView.h"
#include "MessageIds.h"
#include "View3DInventorViewer.h"
#include "ViewsPaneModel.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeConnector.h"
#include "doc/SoKAF_NodeKit.h"
#include "geometry/SoKAF_BodyKit.h"

namespace {

// The same kits: both empty, or as many and every stored one among the visible ones.
bool SameKits(const std::vector<SoKAF_NodeKit*>& stored, const std::vector<SoKAF_NodeKit*>& visible) {
    if (stored.empty() && visible.empty()) return true;
    if (stored.size() != visible.size()) return false;
    return std::all_of(stored.begin(), stored.end(), [&visible](SoKAF_NodeKit* kit) {
        return std::find(visible.begin(), visible.end(), kit) != visible.end();
    });
}

}  // namespace

CChangeViewDlg::CChangeViewDlg(int targetTab, CTabbedView* owner, SoKAF_ModelDisplay* view, QWidget* parent)
    : QDialog(parent), m_pView(view), m_nTargetTab(targetTab), m_pOwner(owner) {
    setObjectName(QStringLiteral("ChangeViewDlg"));
    setWindowTitle(QStringLiteral("Kolta"));
    auto* layout = new QVBoxLayout(this);
    auto* text =
        new QLabel(kolta::platform::Text(
                       "        当前视图中剖切状态已更改！请选择更新视图或者另存为新视图。",
                       "The section state of the current view has changed. Update the view, or save it "
                       "as a new view?"),
                   this);
    text->setObjectName(QStringLiteral("text%1").arg(IDC_TEXT));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* buttons = new QHBoxLayout;
    m_pUpdate = new QPushButton(kolta::platform::Text("更新", "Update"), this);
    m_pSaveAs = new QPushButton(kolta::platform::Text("另存", "Save as New"), this);
    m_pCancel = new QPushButton(kolta::platform::Text("取消", "Cancel"), this);
    m_pUpdate->setDefault(true);
    for (QPushButton* button : {m_pUpdate, m_pSaveAs, m_pCancel}) buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(m_pUpdate, &QPushButton::clicked, this, [this] { OnUpdateView(); });
    connect(m_pSaveAs, &QPushButton::clicked, this, [this] { OnSaveAs(); });
    connect(m_pCancel, &QPushButton::clicked, this, [this] { OnCancelChange(); });
    if (m_pView) m_pView->ref();
}

CChangeViewDlg::~CChangeViewDlg() {
    if (m_pMainWindow && !m_pMainWindow->isEnabled()) m_pMainWindow->setEnabled(true);
    if (m_pView) m_pView->unref();
}

QPushButton* CChangeViewDlg::GetButton(int id) const {
    switch (id) {
        case IDC_UPDATE:
            return m_pUpdate;
        case IDC_SAVE_AS:
            return m_pSaveAs;
        case 2:
            return m_pCancel;
        default:
            return nullptr;
    }
}

bool CChangeViewDlg::ViewStateDiffers() {
    m_storedPlanes.clear();
    m_visiblePlanes.clear();
    m_storedLines.clear();
    m_visibleLines.clear();
    CKoltaView* view = m_pOwner ? m_pOwner->GetView() : nullptr;
    CKoltaDoc* document = view ? view->GetDocument() : nullptr;
    m_pDoc = document ? document->GetSceneDocument() : nullptr;
    m_pViewer = view ? view->GetViewer() : nullptr;
    SoKAF_NodeKit* root = m_pDoc ? CGraphOperation::GetRootNodeKit(m_pDoc, "") : nullptr;
    SoKAF_NodeKit* owner = m_pView ? m_pView->getNodeKit() : nullptr;
    if (root && owner) {
        for (SoKAF_NodeConnector* connector : viewspane::ConnectorsOf(owner)) {
            SoKAF_NodeKit* linked = root->getChildNodeKitByID(connector->getAssocNodeID());
            if (!linked) continue;
            if (viewspane::PointsAt(connector, SoKAF_ModelDisplay::getClassTypeId()))
                m_storedPlanes.push_back(linked);
            else if (viewspane::PointsAt(connector, SoKAF_BodyKit::getClassTypeId()) &&
                     linked->subTypeEnum.getValue() == KAF_TYPE_CLIPLINE)
                m_storedLines.push_back(linked);
        }
    }
    CGraphOperation::GetAllVisibleClipP(m_pDoc, m_visiblePlanes);
    CGraphOperation::GetAllVisibleClipL(m_pDoc, m_visibleLines);
    return !(SameKits(m_storedPlanes, m_visiblePlanes) && SameKits(m_storedLines, m_visibleLines));
}

void CChangeViewDlg::ShowOver(QWidget* mainWindow) {
    m_pMainWindow = mainWindow;
    if (m_pMainWindow) m_pMainWindow->setEnabled(false);
    // A window of its own stays usable while its parent is disabled.
    setEnabled(true);
    setModal(false);
    show();
    if (QWidget* over = m_pMainWindow ? m_pMainWindow : parentWidget()) {
        const QRect area = over->frameGeometry();
        move(area.center() - rect().center());
    }
}

void CChangeViewDlg::RelateVisible(SoKAF_ModelDisplay* view) {
    CGraphOperation::AddClipPlaneRelation(view, m_visiblePlanes);
    CGraphOperation::AddClipLineRelation(view, m_visibleLines);
}

void CChangeViewDlg::OnUpdateView() {
    CGraphOperation::DelClipPlaneRelation(m_pView);
    RelateVisible(m_pView);
    Finish(true, QDialog::Rejected);
}

void CChangeViewDlg::OnSaveAs() {
    Mox_ProtoType* proto = m_pDoc ? m_pDoc->getDefaultMoxProto() : nullptr;
    SoCamera* camera = m_pViewer ? m_pViewer->getCamera() : nullptr;
    if (proto && camera) {
        const float zoom = CGraphOperation::GetCameraScaleFactor(camera, 0)[0];
        Mox_View* saved = viewspane::AddCustomView(proto, *camera, zoom);
        SoKAF_NodeKit* kit = viewspane::CreateViewNodeKit(CGraphOperation::GetRootNodeKit(m_pDoc, ""), saved);
        if (SoKAF_ModelDisplay* entity = viewspane::ViewOf(kit)) {
            entity->ref();
            if (m_pView) m_pView->unref();
            m_pView = entity;
            if (m_pOwner && m_pOwner->GetFrameWindow())
                PostMessage(m_pOwner->GetFrameWindow(), WM_FRAME_ADD_VIEW_ITEM,
                            reinterpret_cast<WPARAM>(entity), 0);
        }
    }
    RelateVisible(m_pView);
    // The tab bar stays on the view that was left.
    if (m_pOwner) m_pOwner->RestoreCurrentTab();
    Finish(false, QDialog::Accepted);
}

void CChangeViewDlg::OnCancelChange() {
    Finish(true, QDialog::Rejected);
}

void CChangeViewDlg::reject() {
    OnCancelChange();
}

void CChangeViewDlg::Finish(bool completeSwitch, int result) {
    if (m_pMainWindow) m_pMainWindow->setEnabled(true);
    done(result);
    if (completeSwitch && m_pOwner) m_pOwner->CompleteTabSwitch(m_nTargetTab);
}
