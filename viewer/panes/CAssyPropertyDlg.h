#pragma once

// The property pane: the attributes of the component selected in the scene (name, ID, colour
// and the model's metadata) in a read-only two-column list under one heading, with a search box
// above it and the description of the current row below.

#include <QWidget>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QTreeWidget;
class SoKAF_DocElementKit;
class SoKAF_MainDoc;
class SoPath;

class CAssyPropertyDlg : public QWidget {
public:
    enum { IDD = 381, IDC_LIST = 1 };

    // Follows the selection of the document (null: none).
    explicit CAssyPropertyDlg(SoKAF_MainDoc* doc, QWidget* parent = nullptr);
    ~CAssyPropertyDlg() override;

    // Follows another document's selection (the list is emptied); null follows none.
    void SetDocument(SoKAF_MainDoc* doc);
    SoKAF_MainDoc* GetDocument() const { return m_pDoc; }
    // Fills the list with the kit's attributes; null empties it.
    void ShowProperties(SoKAF_DocElementKit* kit);
    // The rows shown: name and value text, in list order.
    std::vector<std::pair<std::wstring, std::wstring>> Rows() const;
    QTreeWidget* GetList() const { return m_pList; }
    QLineEdit* GetSearch() const { return m_pSearch; }
    QLabel* GetDescription() const { return m_pDescription; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Filter(const QString& text);
    static void SelectionCB(void* data, SoPath* path);
    static void DeselectionCB(void* data, SoPath* path);

    QTreeWidget* m_pList = nullptr;
    SoKAF_MainDoc* m_pDoc = nullptr;
    QLineEdit* m_pSearch = nullptr;
    QLabel* m_pDescription = nullptr;
};
