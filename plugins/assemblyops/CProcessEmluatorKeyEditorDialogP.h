#pragma once

// The key-frame editor dialog's private record, shared by the dialog's source files.

#include <QScrollBar>
#include <QTreeWidget>
#include <map>
#include <memory>
#include <vector>

#include "CAnimEngineManager.h"
#include "CAnimationAPI.h"
#include "CFloatBarBehavior.h"
#include "CKeyEditorStatic.h"
#include "CMessageTarget.h"
#include "CProcessEmluatorKeyEditorDialog.h"
#include "HBhvAnimation.h"
#include "HBhvBehaviorManager.h"

class QAction;
class QMenu;
class SoPath;

class CProcessEmluatorKeyEditorDialogP {
    using HBhvAnimation = NS_AnimEngine::HBhvAnimation;
    using HBhvBehaviorManager = NS_AnimEngine::HBhvBehaviorManager;
    using CAnimationAPI = NS_AnimEngine::CAnimationAPI;
    using CAnimEngineManager = NS_AnimEngine::CAnimEngineManager;
    static constexpr int kItemRole = Qt::UserRole;

public:
    explicit CProcessEmluatorKeyEditorDialogP(CProcessEmluatorKeyEditorDialog* q) : q(q) {}

    static void UpdateKeyEditorCB(void* data) {
        static_cast<CProcessEmluatorKeyEditorDialog*>(data)->UpdateKeyEditor();
    }
    static void UpdateKeyEditorPlayCB(void* data) {
        static_cast<CProcessEmluatorKeyEditorDialog*>(data)->UpdateKeyEditorPlay();
    }

    void Build();
    void Layout(int width, int height);
    // The playback bar's frame, a child of the editor, sits in its placeholder's place.
    void PlaceBar() {
        if (QWidget* frame = playbackBar ? playbackBar->MiniFrame() : nullptr)
            frame->move(playbackBar->geometry().topLeft());
    }
    // The timeline's first row follows the tree's first item below the root.
    void SyncTimelineScroll() {
        for (QScrollBar* bar : timeline->findChildren<QScrollBar*>())
            if (bar->orientation() == Qt::Vertical) bar->setValue(tree->verticalScrollBar()->value());
    }
    void RepaintArea() {
        if (timeline) timeline->update();
    }
    static HBhvAnimation* AnimationOf(const QTreeWidgetItem* item, const QTreeWidgetItem* root) {
        if (!item || item == root) return nullptr;
        return reinterpret_cast<HBhvAnimation*>(item->data(0, kItemRole).value<quintptr>());
    }
    void InsertChildren(QTreeWidgetItem* parent, const std::vector<std::unique_ptr<HBhvAnimation>>& list);
    void AppendRows(const HBhvAnimation& animation);
    const KeySelection& Selection() const { return timeline->m_selection; }
    // Selects the tree items' animations in the timeline, after a cleared selection.
    void SelectFromTree(QTreeWidgetItem* focused);
    // Deletes the animation found for a target text (whole, after a stop) and rewinds.
    void DeleteTargetAnimation(const std::string& target);
    void ScenePicked(SoPath* path, bool selected);
    void ClearCurrentGroup();
    // ---- editing (KeyEditorDialogOps.cpp) ----
    // Deletes the selection's animations and keys; with nothing selected and the root
    // selected in the tree, every animation.
    void DeleteSelected();
    // Puts the item's text back to the animation's name with its marks.
    void ItemText(QTreeWidgetItem* item, const HBhvAnimation& animation);
    // Hides the clip planes that the CLIP animations among these show.
    void HideClipPlanes(const std::vector<HBhvAnimation*>& animations);
    void AddMoveMenu(QMenu& menu, QAction* paste, HBhvAnimation* focused);
    void MoveToGroup(std::size_t index);
    void AfterTreeChange();
    // The tree's right click, the timeline's row menu and the end of a name edit.
    void ConnectEditing();
    // The targets of the "move to group" menu in its order; null is the top level.
    std::vector<HBhvAnimation*> groups;
    HBhvAnimation* renaming = nullptr;

    CProcessEmluatorKeyEditorDialog* q;
    QToolBar* toolbar = nullptr;
    std::map<UINT, QAction*> buttons;
    SoKAF_MainDoc* document = nullptr;
    Mox_DocumentManager* moxManager = nullptr;
    SoKAF_MainDoc* sceneDocument = nullptr;
    CAnimEngineManager* animationManager = nullptr;
    HBhvBehaviorManager* behaviorManager = nullptr;
    HWND owner = nullptr;
    bool scrollGuard = false;
    bool locked = false, singleRange = false, sound = false;
    CFloatBarBehavior* playbackBar = nullptr;
    CAnimationAPI* api = nullptr;
    View3DInventorViewer* viewer = nullptr;
    CKeyEditorStatic* timeline = nullptr;
    QTreeWidget* tree = nullptr;
    QTreeWidgetItem* root = nullptr;
    QTreeWidgetItem* currentGroup = nullptr;
    std::map<const HBhvAnimation*, QTreeWidgetItem*> items;
    CMessageTarget target;
    int areaRight = 0, areaBottom = 0;
    bool filling = false;
};
