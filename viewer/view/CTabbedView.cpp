#include "CTabbedView.h"

#include <QTabBar>
#include <QVBoxLayout>
#include <QVariant>

#include "CChangeViewDlg.h"
#include "CKoltaView.h"
#include "CMessageTarget.h"
#include "CStringTable.h"
#include "CViewsPaneLink.h"
#include "MessageIds.h"
#include "ViewsPaneModel.h"
#include "core/SoKAF_EntityKit.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeKit.h"

namespace {

constexpr UINT IDS_DEFAULT_VIEW = 62999;

// The model-view kit of a view node kit, or the kit itself.
SoKAF_ModelDisplay* ViewEntityOf(SoNode* node) {
    if (node && node->isOfType(SoKAF_ModelDisplay::getClassTypeId()))
        return static_cast<SoKAF_ModelDisplay*>(node);
    return node && node->isOfType(SoKAF_NodeKit::getClassTypeId())
               ? viewspane::ViewOf(static_cast<SoKAF_NodeKit*>(node))
               : nullptr;
}

}  // namespace

CTabbedView::CTabbedView(CKoltaView* view, CViewsPaneLink* pane, HWND frame, QWidget* parent)
    : QWidget(parent), m_pView(view), m_pPane(pane), m_hFrame(frame) {
    setObjectName(QStringLiteral("TabbedView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pTabs = new QTabBar(this);
    m_pTabs->setObjectName(QStringLiteral("ViewTabs"));
    m_pTabs->setExpanding(false);
    m_pTabs->setMovable(false);
    layout->addWidget(m_pTabs);
    if (m_pView) layout->addWidget(m_pView, 1);
    connect(m_pTabs, &QTabBar::currentChanged, this, [this](int index) { OnTabChanged(index); });
    AddViewTab(nullptr, false);
}

CTabbedView::~CTabbedView() {
    m_viewOfTab.clear();
}

int CTabbedView::AddViewTab(SoNode* view, bool activate) {
    ++m_nTabCount;
    SoKAF_ModelDisplay* entity = ViewEntityOf(view);
    SoKAF_NodeKit* node = entity ? entity->getNodeKit() : nullptr;
    std::wstring label;
    if (node)
        node->getKAFName(label);
    else if (entity)
        entity->getKAFName(label);
    else
        label = CStringTable::LoadString(IDS_DEFAULT_VIEW);
    const int tabId = m_nNextTabId++;
    const int index = m_pTabs->addTab(QString::fromStdWString(label));
    m_pTabs->setTabData(index, tabId);
    m_viewOfTab[tabId] = node ? node->getID() : (entity ? entity->getID() : 0u);
    if (activate) {
        // The new tab shows what the view shows already: nothing is applied.
        m_bInitialised = false;
        m_pTabs->setCurrentIndex(index);
        m_nCurrentTab = index;
        m_uShownView = m_viewOfTab[tabId];
    }
    return m_pTabs->count() - 1;
}

void CTabbedView::ShowView3D() {
    m_bInitialised = true;
    if (m_pView && !m_pView->isVisible()) m_pView->show();
}

int CTabbedView::TabIdAt(int index) const {
    if (index < 0 || index >= m_pTabs->count()) return 0;
    return m_pTabs->tabData(index).toInt();
}

unsigned int CTabbedView::GetViewIdOfTab(int index) const {
    const auto it = m_viewOfTab.find(TabIdAt(index));
    return it == m_viewOfTab.end() ? 0u : it->second;
}

int CTabbedView::FindTab(unsigned int viewId) const {
    for (const auto& [tabId, id] : m_viewOfTab) {
        if (id != viewId) continue;
        for (int i = 0; i < m_pTabs->count(); ++i)
            if (TabIdAt(i) == tabId) return i;
    }
    return -1;
}

void CTabbedView::ActivateViewTab(unsigned int viewId) {
    const int index = FindTab(viewId);
    if (index >= 0 && index < m_pTabs->count()) {
        // The tab shown already: its view is applied again, there is nothing to leave.
        if (m_pTabs->currentIndex() == index && m_bInitialised)
            CompleteTabSwitch(index);
        else
            m_pTabs->setCurrentIndex(index);
    }
    m_nCurrentTab = index;
}

void CTabbedView::RemoveViewTab(unsigned int viewId) {
    const int index = FindTab(viewId);
    if (index < 0 || index >= m_pTabs->count()) return;
    m_viewOfTab.erase(TabIdAt(index));
    --m_nTabCount;
    const bool wasCurrent = index == m_pTabs->currentIndex();
    {
        // The tab bar makes another tab current; that one is applied below, with nothing to ask
        // about the view that went.
        const QSignalBlocker quiet(m_pTabs);
        m_pTabs->removeTab(index);
    }
    m_nCurrentTab = m_pTabs->currentIndex();
    if (wasCurrent && m_bInitialised && m_nCurrentTab >= 0) CompleteTabSwitch(m_nCurrentTab);
    // Queued: the frame deletes this view when it unwraps.
    if (m_pTabs->count() == 1 && m_hFrame) PostMessage(m_hFrame, WM_FRAME_UNWRAP_VIEW, 0, 0);
}

void CTabbedView::SetViewTabText(unsigned int viewId, const std::wstring& text) {
    const int index = FindTab(viewId);
    if (index >= 0) m_pTabs->setTabText(index, QString::fromStdWString(text));
}

void CTabbedView::OnTabChanged(int index) {
    if (!m_bInitialised || index < 0) {
        m_nCurrentTab = index;
        return;
    }
    if (!m_pPane) {
        m_nCurrentTab = index;
        return;
    }
    // Only a view the tabs showed can have a section state to keep.
    const unsigned int leaving = GetViewIdOfTab(m_nCurrentTab);
    SoNode* old = leaving == m_uShownView ? m_pPane->FindViewEntity(leaving, false) : nullptr;
    if (old && old->isOfType(SoKAF_ModelDisplay::getClassTypeId())) {
        m_pChangeDlg.reset();
        auto dialog =
            std::make_unique<CChangeViewDlg>(index, this, static_cast<SoKAF_ModelDisplay*>(old), this);
        if (dialog->ViewStateDiffers()) {
            m_pChangeDlg = std::move(dialog);
            m_pChangeDlg->ShowOver(window());
            return;
        }
        m_pChangeDlg = std::move(dialog);
    }
    CompleteTabSwitch(index);
}

void CTabbedView::CompleteTabSwitch(int tab) {
    m_nCurrentTab = tab;
    m_uShownView = GetViewIdOfTab(tab);
    if (m_pPane) m_pPane->FindViewEntity(GetViewIdOfTab(tab), true);
}

void CTabbedView::RestoreCurrentTab() {
    const QSignalBlocker quiet(m_pTabs);
    if (m_nCurrentTab >= 0 && m_nCurrentTab < m_pTabs->count()) m_pTabs->setCurrentIndex(m_nCurrentTab);
}

void CTabbedView::SelectTabQuietly(int index) {
    if (index < 0 || index >= m_pTabs->count()) return;
    {
        const QSignalBlocker quiet(m_pTabs);
        m_pTabs->setCurrentIndex(index);
    }
    m_nCurrentTab = index;
    // What the view shows now is taken as this tab's view.
    m_uShownView = GetViewIdOfTab(index);
}
