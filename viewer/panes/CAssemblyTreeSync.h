#pragma once

// The model tree's companion: builds the tree from the scene document, keeps the maps between
// tree items and scene kits, and carries the selection and visibility between tree and scene
// both ways. A busy flag stops the scene's callbacks from echoing the tree's own changes back.

#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/lists/SoPathList.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class CAssemblyDlg;
class CDragTreeCtrl;
class QTreeWidgetItem;
class SoKAF_DocElementKit;
class SoKAF_MainDoc;
class SoKAF_NodeKit;
class SoKAF_Value;
class SoNode;

class CAssemblyTreeSync {
public:
    explicit CAssemblyTreeSync(CAssemblyDlg* pane);
    ~CAssemblyTreeSync();
    CAssemblyTreeSync(const CAssemblyTreeSync&) = delete;
    CAssemblyTreeSync& operator=(const CAssemblyTreeSync&) = delete;

    // Clears the tree, attaches the document (or none) and builds its items.
    void Rebuild(SoKAF_MainDoc* doc);
    SoKAF_MainDoc* GetDocument() const { return m_pDoc; }
    QTreeWidgetItem* GetRootItem() const { return m_pRoot; }
    QTreeWidgetItem* GetTopItem() const { return m_pTop; }
    bool IsBusy() const { return m_bBusy; }

    // Adds the items of a document-element kit below the item.
    void AddElementKit(QTreeWidgetItem* parent, SoKAF_DocElementKit* kit);
    // A click on the tree: the check box, the label, or elsewhere.
    void OnCheckBoxClick(QTreeWidgetItem* item);
    void OnEmptyClick();
    // The new check state of an item (and of every selected item when it is selected).
    void CheckChange(QTreeWidgetItem* item, bool visible);
    // One item's visibility, in the scene and in every item that shows the same kit.
    void SetItemVisible(QTreeWidgetItem* item, bool visible);
    // The state on every descendant; node items and what lies below them are left out unless
    // withNodes.
    void SetDescendantsVisible(QTreeWidgetItem* item, bool visible, bool withNodes);
    // Selects the tree's selected items in the scene.
    void SelectToScene();

    // The scene paths the item stands for, appended to out.
    void GetItemPaths(QTreeWidgetItem* item, SoPathList& out);
    // The item of a scene path, expanded down to it; null when the tree does not show it.
    QTreeWidgetItem* FindItemOfPath(const SoPath* path);
    // The first item, depth first below the root, whose first scene path names that instance.
    QTreeWidgetItem* FindInstanceItem(const SoPath* path);
    // The items that show the kit.
    const std::vector<QTreeWidgetItem*>* ItemsOfKit(SoNode* kit) const;

    // Hex placement path of an item ("0" for the root, "" for an item without a component kit).
    std::string HexPath(QTreeWidgetItem* item) const;
    static SoNode* ItemKit(const QTreeWidgetItem* item);
    static bool IsInstanceItem(const QTreeWidgetItem* item);
    static bool IsNodeItem(const QTreeWidgetItem* item);
    static bool IsComponentItem(const QTreeWidgetItem* item);

    // Search results: ordinal to item.
    void ClearResults() { m_results.clear(); }
    void AddResult(QTreeWidgetItem* item) { m_results[int(m_results.size())] = item; }
    int GetNumResults() const { return int(m_results.size()); }
    QTreeWidgetItem* GetResult(int index) const;

    // Commands of the tree: isolate the item; delete the selected instances; move the dragged
    // instances under the drop target; insert a model file. Message ids refused with go to the
    // user through the message box.
    void Isolate(QTreeWidgetItem* item);
    void DeleteSelectedInstances();
    void DropDragged();
    void DropDraggedItems(const std::vector<QTreeWidgetItem*>& dragged, QTreeWidgetItem* target);
    void InsertModelFile(const std::wstring& file, bool atRoot);
    // Forgets an item and its subtree before they are deleted.
    void ForgetSubtree(QTreeWidgetItem* item);
    // The items of an instance kit that left the scene, with their subtrees: the key-frame
    // editor hears of every instance they show, and the animations' cached paths go.
    void ForgetInstance(SoNode* kit);

private:
    void Attach(SoKAF_MainDoc* doc);
    void Detach();
    QTreeWidgetItem* NewItem(QTreeWidgetItem* parent, SoNode* kit, const std::wstring& label, bool check);
    void AddKitItems(QTreeWidgetItem* parent, SoKAF_DocElementKit* kit);
    void AddInstanceItem(QTreeWidgetItem* parent, SoKAF_DocElementKit* kit);
    void FillInstanceItem(QTreeWidgetItem* item, SoKAF_DocElementKit* shown);
    void Register(SoNode* kit, QTreeWidgetItem* item);
    void AddFeatureItem(QTreeWidgetItem* parent, SoKAF_DocElementKit* feature);
    void AddNodeItems(QTreeWidgetItem* parent, SoKAF_NodeKit* node);
    void SortChildren(QTreeWidgetItem* item);
    void ApplyStoredVisibility();
    bool SearchBelow(SoNode* kit, SoPath* base, SoPath*& found);
    bool MoveInstance(QTreeWidgetItem* dragged, QTreeWidgetItem* target);
    void DeleteInstanceItem(QTreeWidgetItem* item);
    // Every item that shows the kit (one per use of the prototype holding it), depth first;
    // all but keep are deselected.
    std::vector<QTreeWidgetItem*> ItemsShowingInstance(SoNode* kit, QTreeWidgetItem* keep);
    void NotifyKeyEditor(const std::string& hexPath);

    static void SelectionCB(void* data, SoPath* path);
    static void DeselectionCB(void* data, SoPath* path);
    static void StateNotifyCB(void* data, SoKAF_Value* value);

    CAssemblyDlg* m_pPane;
    SoKAF_MainDoc* m_pDoc = nullptr;
    QTreeWidgetItem* m_pRoot = nullptr;
    QTreeWidgetItem* m_pTop = nullptr;
    int m_nLayer = 0;
    bool m_bBusy = false;
    std::map<QTreeWidgetItem*, SoPathList> m_pathCache;
    std::unordered_map<SoNode*, std::vector<QTreeWidgetItem*>> m_elements;
    std::map<int, QTreeWidgetItem*> m_results;
    // The items of each prototype already shown during one build, copied for its other uses.
    struct FillP;
    FillP* m_pFill = nullptr;
    SoSearchAction m_search;
};
