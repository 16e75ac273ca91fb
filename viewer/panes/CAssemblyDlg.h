#pragma once

// The model tree pane: the tree of the open model's assembly with a check box on every item, a
// search box and its button below. Selection and visibility follow the scene both ways through
// the companion; its context menu isolates, saves, inserts and deletes, and dragging instances
// onto instances restructures the assembly.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "CMessageTarget.h"
#include "KoltaConfig.pb.h"
#include "KoltaViewerIds.h"

class CAssemblyTreeSync;
class CDragTreeCtrl;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidgetItem;
class SoKAF_DocElementKit;
class SoKAF_MainDoc;

class CAssemblyDlg : public QWidget {
public:
    enum { IDD = 302, IDC_TREE = 1000, IDC_SEARCH_EDIT = 1021, IDC_SEARCH_BUTTON = 1024 };
    enum {
        ID_ISOLATE = kolta::viewer::ID_ISOLATION_REFRESH,
        ID_SAVE_AS = 33122,
        ID_INSERT = 32910,
        ID_DELETE = 32911
    };

    // The configuration may be null (no drag, find-next search, every menu item).
    explicit CAssemblyDlg(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* config, QWidget* parent = nullptr);
    ~CAssemblyDlg() override;

    void RebuildTree(SoKAF_MainDoc* doc);
    bool IsSubPartOpen() const;
    // 1 after telling the user to open an assembly first, when the tree is empty; else 0.
    int WarnIfNoAssembly();
    void SetItemCheckByPath(const std::wstring& path, bool visible);
    void AddElementKitAtPath(const std::wstring& path, SoKAF_DocElementKit* kit);
    // An instance kit that was taken out of the scene: every item that shows it goes.
    void RemoveElementKit(SoKAF_DocElementKit* kit);
    void InsertModelFile(const std::wstring& file, bool atRoot = false);
    // The search of the button and of Enter in the search box.
    void Search();

    // The items the context menu of the item offers, as command ids, in menu order; empty when
    // the item gets no menu.
    std::vector<UINT> MenuCommands(QTreeWidgetItem* item) const;
    void OnCommand(UINT id);

    CDragTreeCtrl* GetTree() const { return m_pTree; }
    QLineEdit* GetEdit() const { return m_pEdit; }
    QPushButton* GetButton() const { return m_pButton; }
    CAssemblyTreeSync* GetSync() const { return m_pSync.get(); }
    CMessageTarget& GetTarget() { return m_target; }
    const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* GetConfig() const { return m_pConfig; }

    // Where the pane's messages go: the main frame, the active view, the key-frame editor.
    void SetMainFrame(HWND frame) { m_hMainFrame = frame; }
    HWND GetMainFrame() const { return m_hMainFrame; }
    void SetViewTarget(HWND view) { m_hView = view; }
    HWND GetViewTarget() const { return m_hView; }
    void SetKeyEditorTarget(HWND editor) { m_hKeyEditor = editor; }
    HWND GetKeyEditorTarget() const { return m_hKeyEditor; }
    // Seams to the document: whether the model has recorded animations, whether it is embedded,
    // emptying the view's animation node cache.
    std::function<bool()> hasAnimations;
    std::function<bool()> isEmbedded;
    std::function<void()> clearAnimationNodeCache;
    // Told the model path ("PATH|0|2|4") of every placement deleted from the tree.
    std::function<void(const std::wstring&)> instanceRemoved;
    // The insert command's choice of a KAF file, empty when cancelled; the open-file dialog
    // (ChooseInsertFile) unless set.
    std::function<std::wstring()> chooseInsertFile;
    std::wstring ChooseInsertFile();
    // Renders the active view after a change of the model.
    void RenderView();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTreeClick(QTreeWidgetItem* item, int part, Qt::MouseButton button);
    void ShowContextMenu(QTreeWidgetItem* item);
    bool UserParamOff(const char* name) const;

    std::unique_ptr<CAssemblyTreeSync> m_pSync;
    CDragTreeCtrl* m_pTree = nullptr;
    QLineEdit* m_pEdit = nullptr;
    std::wstring m_searchText;
    int m_nSearchPos = 0;
    HWND m_hMainFrame = nullptr;
    QPushButton* m_pButton = nullptr;
    const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* m_pConfig;
    HWND m_hView = nullptr;
    HWND m_hKeyEditor = nullptr;
    CMessageTarget m_target;
};
