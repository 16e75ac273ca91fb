#pragma once

// The key-frame editor that the viewer docks in its key-frame editor pane: a toolbar, the
// animation tree (the behaviour manager as root, groups and animations with check boxes), the
// timeline with one row per shown tree item, and the playback bar. It shows the current
// behaviour manager of its animation manager; all animation data belongs to the animation
// library.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "AssemblyOpsExport.h"
#include "PlatformTypes.h"

class CFloatBarBehavior;
class CKeyEditorStatic;
class Mox_DocumentManager;
class QAction;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class SoKAF_MainDoc;
class View3DInventorViewer;
class CProcessEmluatorKeyEditorDialogP;

namespace NS_AnimEngine {
class CAnimEngineManager;
class HBhvAnimation;
class HBhvBehaviorManager;
}  // namespace NS_AnimEngine

// Toolbar button ids.
namespace keyeditor {
constexpr UINT kSave = 1017;
constexpr UINT kDelete = 1042;
constexpr UINT kClearAll = 1028;
constexpr UINT kCopyPrevious = 1018;
constexpr UINT kCopyNext = 1019;
constexpr UINT kCopy = 1020;
constexpr UINT kPaste = 1027;
constexpr UINT kClashCheck = 32815;
constexpr UINT kReverse = 1040;
constexpr UINT kReverseAll = 1041;
constexpr UINT kMirror = 32811;
constexpr UINT kMoveFrame = 1023;
constexpr UINT kLoop = 1031;
constexpr UINT kAutoKey = 1016;
constexpr UINT kZoomIn = 32793;
constexpr UINT kZoomOut = 32794;
// Context-menu item ids.
constexpr UINT kMenuReverse = 32795;
constexpr UINT kMenuMirror = 32796;
constexpr UINT kMenuSplit = 32797;
constexpr UINT kMenuJoin = 32798;
constexpr UINT kMenuDelete = 32799;
constexpr UINT kMenuCopy = 32800;
constexpr UINT kMenuPaste = 32801;
constexpr UINT kMenuNewGroup = 32804;
constexpr UINT kMenuRename = 32806;
constexpr UINT kMenuLock = 32814;
// The "move to group" items: the first group, and the last id there can be.
constexpr UINT kMenuMoveFirst = 60001;
constexpr UINT kMenuMoveLast = 60100;
constexpr float kMaxZoom = 32.0f;
constexpr float kMinZoom = 0.015625f;
}  // namespace keyeditor

// What the toolbar states follow.
struct KeyEditorButtonInput {
    bool hasAnimations = false;  // a behaviour manager with animations
    bool locked = false;         // every selected animation is locked
    bool sound = false;          // every selected animation is a sound
    bool singleRange = false;    // every range entry holds one range
    bool empty = true;           // nothing selected
    bool recording = false;
    bool moveFrame = false;
    int clipboard = 0;  // entries the timeline's clipboard holds
    float zoom = 1.0f;
};

struct KeyEditorButtonState {
    bool enabled = false;
    bool checked = false;
};

ASSEMBLYOPS_API KeyEditorButtonState KeyEditorButtonStateOf(UINT id, const KeyEditorButtonInput& input);

// The editor's text for a sound animation: its target is "SOUND" or its name "声音".
ASSEMBLYOPS_API bool IsSoundAnimation(const NS_AnimEngine::HBhvAnimation& animation);

class ASSEMBLYOPS_API CProcessEmluatorKeyEditorDialog : public QWidget {
public:
    // owner: the key-frame editor command's window, or null when the viewer made the editor.
    CProcessEmluatorKeyEditorDialog(View3DInventorViewer* viewer, NS_AnimEngine::CAnimEngineManager* manager,
                                    QWidget* pane, HWND owner);
    ~CProcessEmluatorKeyEditorDialog() override;

    // The save dialog: gets the initial path, answers the chosen one (empty when cancelled).
    using SaveDialog = std::function<std::wstring(const std::wstring& initial)>;
    // Replaces the save dialog (tests); an empty one brings back the file dialog.
    static void SetSaveDialog(SaveDialog dialog);

    void SetViewer(View3DInventorViewer* viewer);
    void SetDocuments(SoKAF_MainDoc* document, SoKAF_MainDoc* sceneDocument);
    void SetAnimationManager(NS_AnimEngine::CAnimEngineManager* manager);
    // Finds or makes the behaviour manager and rebuilds the tree.
    void RefreshEditor();
    void FillAnimationTree();
    void RebuildTimelineRows();
    void HighlightSelectedTargets(NS_AnimEngine::HBhvAnimation* trigger);
    void UpdateSelectionFlags();
    void SyncTreeSelection();
    void SetCurrentGroupFromFocus();
    void SetAnimationEnabled(QTreeWidgetItem* item, bool enabled);
    // A click on a tree item, with the modifier and whether it hit the check box.
    void TreeClick(QTreeWidgetItem* item, bool shift, bool checkBox);
    void TreeExpanded(QTreeWidgetItem* item, bool expanded);
    // The toolbar's update: enables and checks every button.
    void UpdateButtons();
    void OnCommand(UINT id);
    // Saves the animation file; the save result (0 saved, -3 not writable, else failed).
    int OnSave();
    // The pane's close: drops a just-started one-key animation of the current row, ends the
    // owning command and turns recording off.
    void OnCancel();

    // ---- editing the animations; each change saves the animation file automatically ----
    // Asks, then deletes the selection (or, from the root, everything).
    void OnDelete();
    void OnClearAll();
    void OnLoop();
    void OnLock();
    void OnClashMark();
    // A new group below the current tree item (a group or the root).
    void OnNewGroup();
    // Starts editing the current item's name; EndRename takes the edited text.
    void StartRename();
    void EndRename(const QString& text, bool cancelled);
    // The context menu for an animation, or for the root with a null animation; null when
    // there is nothing to edit. overRoot: the pointer is over the tree's root item. The
    // actions carry their command ids as data.
    std::unique_ptr<QMenu> BuildContextMenu(NS_AnimEngine::HBhvAnimation* animation, bool overRoot);
    void ShowContextMenu(NS_AnimEngine::HBhvAnimation* animation);
    // A right click in the tree, on an item or beside them.
    void TreeRightClick(QTreeWidgetItem* item);

    // The callbacks the recorder calls.
    void UpdateKeyEditor();
    void UpdateKeyEditorPlay();

    HWND GetSafeHwnd() const;
    QAction* Button(UINT id) const;
    QToolBar* ToolBar() const;
    QTreeWidget* Tree() const;
    CKeyEditorStatic* Timeline() const;
    CFloatBarBehavior* PlaybackBar() const;
    QTreeWidgetItem* ItemOf(const NS_AnimEngine::HBhvAnimation* animation) const;
    NS_AnimEngine::HBhvBehaviorManager* BehaviorManager() const;
    NS_AnimEngine::CAnimEngineManager* AnimationManager() const;
    SoKAF_MainDoc* SceneDocument() const;
    View3DInventorViewer* Viewer() const;
    bool SelectionLocked() const;
    bool SoundSelection() const;
    bool SingleRangeSelection() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<CProcessEmluatorKeyEditorDialogP> d;
    friend class CProcessEmluatorKeyEditorDialogP;
};
