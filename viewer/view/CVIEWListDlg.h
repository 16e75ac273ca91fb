#pragma once

// The list of the active component's saved views, each ticked when it links one of the PMI
// selected in the scene. OK links every selected PMI to the ticked views and unlinks it from the
// others, then the views pane is rebuilt.

#include <QDialog>
#include <utility>
#include <vector>

class CKoltaView;
class QTreeWidget;
class QPushButton;
class SoKAF_MainDoc;
class SoKAF_NodeKit;
class SoPath;

class CVIEWListDlg : public QDialog {
public:
    enum { IDD = 409, IDC_TREE = 1029 };

    explicit CVIEWListDlg(QWidget* parent = nullptr);

    // The view that opened the dialog, set before it is shown.
    CKoltaView* m_pView = nullptr;

    // Fills the tree from the view's document; called when the dialog is shown.
    void OnInitDialog();
    void accept() override;
    // The views and whether each is ticked, in tree order.
    std::vector<std::pair<SoKAF_NodeKit*, bool>> Choices() const;

    QTreeWidget* GetTree() const { return m_pTree; }
    QPushButton* GetOk() const { return m_pOk; }

    // Links the PMI at the path to the view (link) or only removes a link between them: 0
    // without a PMI in the path, else 1. A PMI of a sub-part is refused with a message.
    static int LinkPmiToView(SoKAF_MainDoc* doc, SoPath* path, SoKAF_NodeKit* view, bool link);

protected:
    void showEvent(QShowEvent* event) override;

private:
    SoKAF_MainDoc* Scene() const;

    QTreeWidget* m_pTree = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
};
