#pragma once

// The 3-D view under a row of tabs: one for the default view and one per saved model view of the
// open model. Every tab shows the same view widget; choosing a tab lets the views pane apply that
// model view, after the change-view dialog has had its chance to ask about the section state of
// the view being left.

#include <QWidget>
#include <map>
#include <memory>

#include "PlatformTypes.h"

class CChangeViewDlg;
class CKoltaView;
class CViewsPaneLink;
class QTabBar;
class SoKAF_ModelDisplay;
class SoNode;

class CTabbedView : public QWidget {
public:
    // The view is re-parented into the tabbed view; the pane may be null (tabs then apply
    // nothing). The frame window gets WM_USER+138 when only one tab is left.
    CTabbedView(CKoltaView* view, CViewsPaneLink* pane, HWND frame = nullptr, QWidget* parent = nullptr);
    ~CTabbedView() override;

    // A tab for the view entity (a model-view kit or its node kit), or the default tab for null;
    // the index of the last tab. With activate the new tab becomes current without being applied.
    int AddViewTab(SoNode* view, bool activate);
    // The wrapped view shown; tab changes are honoured from now on.
    void ShowView3D();
    bool IsInitialised() const { return m_bInitialised; }
    // The model view node id of a tab, 0 for the default tab or none.
    unsigned int GetViewIdOfTab(int index) const;
    void ActivateViewTab(unsigned int viewId);
    void RemoveViewTab(unsigned int viewId);
    // The label of the view's tab (a renamed view).
    void SetViewTabText(unsigned int viewId, const std::wstring& text);

    int GetCurrentTab() const { return m_nCurrentTab; }
    // Completes a tab switch the change-view dialog held back: the tab becomes current and the
    // views pane applies its view.
    void CompleteTabSwitch(int tab);
    // Puts the tab bar back on the current tab without applying anything.
    void RestoreCurrentTab();
    // Makes the tab current without applying its view.
    void SelectTabQuietly(int index);
    int GetTabCount() const { return m_nTabCount; }

    QTabBar* GetTabBar() const { return m_pTabs; }
    CKoltaView* GetView() const { return m_pView; }
    CViewsPaneLink* GetViewsPane() const { return m_pPane; }
    HWND GetFrameWindow() const { return m_hFrame; }
    // The change-view dialog of the last tab change, or null.
    CChangeViewDlg* GetChangeViewDlg() const { return m_pChangeDlg.get(); }

private:
    void OnTabChanged(int index);
    int FindTab(unsigned int viewId) const;
    int TabIdAt(int index) const;

    QTabBar* m_pTabs = nullptr;
    CKoltaView* m_pView = nullptr;
    CViewsPaneLink* m_pPane = nullptr;
    HWND m_hFrame = nullptr;
    bool m_bInitialised = false;
    int m_nTabCount = 0;
    int m_nCurrentTab = 0;
    int m_nNextTabId = 1;
    // The model view node id the view shows through the tabs (0: the default tab, or none yet).
    unsigned int m_uShownView = 0;
    // Tab id -> model view node id (0 for the default tab); the tab id is the tab's data.
    std::map<int, unsigned int> m_viewOfTab;
    std::unique_ptr<CChangeViewDlg> m_pChangeDlg;
};
