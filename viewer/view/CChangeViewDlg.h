#pragma once

// Asked when the user leaves a model-view tab whose section state changed since the view was
// applied: store the visible clip planes and clip lines into the view ("更新"), save them as a
// new view ("另存"), or drop them ("取消"). Every button enables the main window again; "更新"
// and "取消" then complete the tab switch.

#include <QDialog>
#include <vector>

class CTabbedView;
class SoKAF_MainDoc;
class SoKAF_ModelDisplay;
class SoKAF_NodeKit;
class View3DInventorViewer;
class QPushButton;

class CChangeViewDlg : public QDialog {
public:
    enum { IDD = 6008, IDC_UPDATE = 1243, IDC_SAVE_AS = 1244, IDC_TEXT = 1245 };

    // targetTab: the tab asked for; owner: the tabbed view; view: the entity of the tab left.
    CChangeViewDlg(int targetTab, CTabbedView* owner, SoKAF_ModelDisplay* view, QWidget* parent = nullptr);
    ~CChangeViewDlg() override;

    // Collects the stored and visible planes and lines; true when they differ.
    bool ViewStateDiffers();
    // Disables the main window and shows the dialog modeless over it, centred.
    void ShowOver(QWidget* mainWindow);

    void OnUpdateView();
    void OnSaveAs();
    void OnCancelChange();

    SoKAF_ModelDisplay* GetView() const { return m_pView; }
    int GetTargetTab() const { return m_nTargetTab; }
    QPushButton* GetButton(int id) const;

protected:
    void reject() override;

private:
    void Finish(bool completeSwitch, int result);
    void RelateVisible(SoKAF_ModelDisplay* view);

    std::vector<SoKAF_NodeKit*> m_storedPlanes, m_visiblePlanes, m_storedLines, m_visibleLines;
    SoKAF_ModelDisplay* m_pView = nullptr;
    SoKAF_MainDoc* m_pDoc = nullptr;
    View3DInventorViewer* m_pViewer = nullptr;
    int m_nTargetTab = -1;
    CTabbedView* m_pOwner = nullptr;
    QWidget* m_pMainWindow = nullptr;
    QPushButton* m_pUpdate = nullptr;
    QPushButton* m_pSaveAs = nullptr;
    QPushButton* m_pCancel = nullptr;
};
