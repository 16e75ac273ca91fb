#pragma once

// The views pane: the saved views of the open model under "Basic Views" and "Custom Views", the
// PMI linked to each view below it, and every PMI under "All PMI". A click applies a view (its
// camera and the PMI linked to it) or highlights PMI; the context menu adds, updates, deletes,
// renames and activates custom views, sets the default view and links PMI to views; dragging PMI
// items between views moves their links.

#include <Inventor/SoType.h>

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "CViewsPaneLink.h"
#include "MessageIds.h"
#include "PlatformTypes.h"

class CDragTreeCtrl;
class CKoltaDoc;
class CKoltaView;
class IViewFrame;
class CTabbedView;
class Mox_ProtoType;
class QTreeWidgetItem;
class SoKAF_MainDoc;
class SoKAF_ModelDisplay;
class SoKAF_NodeKit;
class SoPath;

class CViewDialog : public QWidget, public CViewsPaneLink {
public:
    enum { IDD = 316, IDC_TREE = 1019 };
    // The context menu's commands (menu 317).
    enum : UINT {
        ID_ZOOM_FACTOR = ID_VIEW_SCALE,  // the frame's view-scale command
        ID_ADD_VIEW = 32791,
        ID_DELETE = 32793,
        ID_UPDATE_VIEW = 32952,
        ID_LINK_TO_VIEW = 32970,
        ID_SHOW_ALL_PMI = 32971,
        ID_SHOW_REF_LINES = 33035,
        ID_REFRESH = 32950,
        ID_ACTIVATE = 33034,
        ID_DEFAULT_VIEW = 32795,
    };
    // Standard view ids; a saved view in the view list is its id | kModelViewFlag.
    static constexpr unsigned int kFirstStandardView = 0x1000001, kModelViewFlag = 0x2000000;

    explicit CViewDialog(QWidget* parent = nullptr);
    ~CViewDialog() override;

    // The frame whose document, view, tabbed view and messages the pane uses; the key-frame
    // editor's window (told about deleted PMI).
    void SetMainFrame(IViewFrame* frame) { m_pFrame = frame; }
    void SetKeyEditorTarget(HWND editor) { m_hKeyEditor = editor; }
    // Embedded in a container (the selected item is then the current view); the document's
    // flag unless set.
    std::function<bool()> isEmbedded;
    // Embedded with events asked for, deleting a PMI under "All PMI" fires this (the id and the
    // item's label) and leaves the PMI to the container.
    std::function<void(const std::wstring& id, const std::wstring& label)> tagDelete;

    // ---- the views ----
    // Empties the tree and fills it from the scene document's active component (null: empty).
    void RebuildTree(SoNode* sceneDocument) override;
    // Selects the view's item (Basic Views first) and applies the view.
    void SelectViewItem(SoKAF_ModelDisplay* view);
    // 1 when a view of that name was selected and applied, else 0.
    int SelectModelViewByName(const std::wstring& name);
    // "id,name" of the eight standard views, then of every model view (id | 0x2000000).
    void GetModelViewList(std::vector<std::wstring>& list) const;
    // Applies the view named by the active prototype's "DefaultViewID"; 1 when one was applied.
    int ActivateDefaultView();
    SoNode* GetCurrentViewEntity() const override;
    SoKAF_ModelDisplay* GetSelectedViewEntity() const;
    SoNode* FindViewEntity(unsigned int viewId, bool select) override;
    // A view the user or the change-view dialog added: its item, and its tab when standalone.
    void AddViewItem(SoKAF_ModelDisplay* view);
    void SetAllPmiVisible(bool visible);
    void ClearSelectedItem();
    // Shows the view's PMI and lines and moves the camera to it.
    void ApplyView(SoKAF_ModelDisplay* view);
    // The tab of the view when tabbed, else the view applied.
    void ActivateView(SoKAF_ModelDisplay* view);
    // The collaboration pane following the pane: an applied view's content, or the node kits of
    // the id map after a view that was asked for and not found.
    void SetCollaborationFollowers(std::function<void(SoKAF_ModelDisplay*)> followView,
                                   std::function<void(const std::vector<SoKAF_NodeKit*>&)> refill);

    // ---- links ----
    void AddEntityItem(std::uintptr_t id) override;
    void LinkPmiToCurrentView(std::uintptr_t id) override;
    void RefreshPmiItem(std::uintptr_t id) override;
    void LinkMagneticLineToCurrentView(std::uintptr_t id) override;
    // Links the node to the target view (the drop target, the active tab's view or the selected
    // view); false when there is none or the link exists (which is said).
    bool LinkEntityToView(unsigned int id, const SoType& kitType);
    // Removes the links to the node from every view of the active component, then rebuilds.
    bool RemoveNodeConnectors(unsigned int id, const SoType& kitType);
    void DeleteEntity(unsigned int id, const SoType& kitType);
    void RemoveEntityItems(unsigned int id, const SoType& kitType);
    void OnPmiDeleted(unsigned int id);
    void RemoveFromIdMap(unsigned int id) { m_idMap.erase(id); }
    void UnlinkPmiItem(QTreeWidgetItem* item);
    // The end of a drag of items onto a target item.
    void DropItems(const std::vector<QTreeWidgetItem*>& dragged, QTreeWidgetItem* target);
    // The kit types of links: PMI kits, and the body kits that hold magnetic lines.
    static SoType PmiKitType();
    static SoType MagneticLineKitType();

    // ---- the tree's events ----
    void OnItemClick(QTreeWidgetItem* item);
    // What a right click on the item does before the menu, and the menu's commands in order
    // (empty: no menu).
    std::vector<UINT> OnRightClick(QTreeWidgetItem* item);
    void OnCommand(UINT id);
    // The end of a label edit of a custom view.
    void OnEndLabelEdit(QTreeWidgetItem* item, const QString& text);

    CDragTreeCtrl* GetTree() const { return m_pTree; }
    QTreeWidgetItem* GetRootItem() const { return m_pRoot; }
    QTreeWidgetItem* GetBasicViews() const { return m_pBasic; }
    QTreeWidgetItem* GetCustomViews() const { return m_pCustom; }
    QTreeWidgetItem* GetAllPmi() const { return m_pAllPmi; }
    QTreeWidgetItem* GetSelectedViewItem() const { return m_pSelViewItem; }
    std::size_t IdMapSize() const { return m_idMap.size(); }
    SoKAF_NodeKit* FindNodeKit(unsigned int id) const;
    static unsigned int ItemId(const QTreeWidgetItem* item);
    bool IsViewItem(const QTreeWidgetItem* item) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Attach(SoKAF_MainDoc* doc);
    void Fill(SoKAF_NodeKit* kit);
    void AddViewNode(SoKAF_NodeKit* kit);
    QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const std::wstring& label, unsigned int id);
    QTreeWidgetItem* FindChild(QTreeWidgetItem* parent, unsigned int id) const;
    QTreeWidgetItem* FindViewItem(unsigned int id) const;
    QTreeWidgetItem* TargetViewItem() const;
    bool IsEmbedded() const;
    // Embedded and the container asked for events.
    bool ContainerDecides() const;
    bool StillInTree(const QTreeWidgetItem* item) const;
    CKoltaDoc* Document() const;
    CKoltaView* ActiveView() const;
    CTabbedView* TabbedView() const;
    void OnAddView();
    void OnUpdateView();
    void OnDeleteItems();
    void OnLinkToView();
    void OnSetDefaultView();
    void ShowLinked(SoKAF_ModelDisplay* view);
    void ShowContextMenu(QTreeWidgetItem* item);
    void FollowSelection(SoPath* path, bool selected);
    static void SelectionCB(void* data, SoPath* path);
    static void DeselectionCB(void* data, SoPath* path);

    CDragTreeCtrl* m_pTree = nullptr;
    SoKAF_MainDoc* m_pDoc = nullptr;
    Mox_ProtoType* m_pProto = nullptr;
    QTreeWidgetItem* m_pRoot = nullptr;
    QTreeWidgetItem* m_pBasic = nullptr;
    QTreeWidgetItem* m_pCustom = nullptr;
    QTreeWidgetItem* m_pAllPmi = nullptr;
    QTreeWidgetItem* m_pSelViewItem = nullptr;
    QTreeWidgetItem* m_pDropTarget = nullptr;
    bool m_bBusy = false;
    bool m_bFilling = false;
    std::unordered_map<unsigned int, SoKAF_NodeKit*> m_idMap;
    IViewFrame* m_pFrame = nullptr;
    HWND m_hKeyEditor = nullptr;
    std::function<void(SoKAF_ModelDisplay*)> m_followView;
    std::function<void(const std::vector<SoKAF_NodeKit*>&)> m_refillFromMap;
};
