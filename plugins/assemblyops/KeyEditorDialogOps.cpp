// The key-frame editor's operations on the set of animations: delete, delete all, loop, lock,
// the clash-check mark, groups, renaming, moving into groups, and the context menu.
#include <QAbstractItemDelegate>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <algorithm>
#include <charconv>
#include <set>

#include "AssemblyOpsCmd.h"
#include "CProcessEmluatorKeyEditorDialogP.h"
#include "CStringTable.h"
#include "KoltaPrompt.h"
#include "MessageIds.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"

using kolta::platform::Text;

using NS_AnimEngine::CTimeLineRange;
using NS_AnimEngine::HBhvAnimation;
using NS_AnimEngine::HBhvBehaviorManager;
using NS_AnimEngine::HBhvUtility;
using namespace keyeditor;

namespace {

// Pictures, sounds and clip planes are the keyed animations that may go into groups.
bool Groupable(const HBhvAnimation& animation) {
    const std::string& type = animation.GetTarget().GetType();
    return !animation.GetInterpolator() || type == "IMAGE" || type == "SOUND" || type == "CLIP";
}

bool IsBelow(const HBhvAnimation* animation, const HBhvAnimation* ancestor) {
    for (const HBhvAnimation* up = animation ? animation->GetParent() : nullptr; up; up = up->GetParent())
        if (up == ancestor) return true;
    return false;
}

std::vector<HBhvAnimation*> WholeSelected(const KeySelection& selection) {
    std::vector<HBhvAnimation*> out;
    for (std::size_t i = 0; i < selection.selected.Count(); ++i)
        if (selection.selected[i]->selType == AnimationStruct::Whole && selection.selected[i]->animation)
            out.push_back(selection.selected[i]->animation);
    return out;
}

// The name of an animation as the tree shows it: the names the viewer gives its own recordings
// in the interface's language (the stored name stays), any other as it is.
QString ShownName(const std::string& name) {
    static const std::pair<const char*, const char*> kViewerNames[] = {{"框选放大", "Zoom Box"}};
    for (const auto& [chinese, english] : kViewerNames)
        if (name == chinese || name == english) return Text(chinese, english);
    return QString::fromStdString(name);
}

}  // namespace

void CProcessEmluatorKeyEditorDialogP::ItemText(QTreeWidgetItem* item, const HBhvAnimation& animation) {
    QString text = ShownName(animation.GetName());
    if (animation.GetTarget().GetCollision()) text += QStringLiteral("-*");
    if (animation.loop) text += QStringLiteral("-L");
    if (item) item->setText(0, text);
}

void CProcessEmluatorKeyEditorDialogP::AfterTreeChange() {
    if (api) api->AutoSaveAEFile();
    q->FillAnimationTree();
    q->SyncTreeSelection();
    q->UpdateSelectionFlags();
    RepaintArea();
}

void CProcessEmluatorKeyEditorDialogP::HideClipPlanes(const std::vector<HBhvAnimation*>& animations) {
    SoKAF_ComponentKit* top = sceneDocument ? sceneDocument->getTopPrototype() : nullptr;
    SoKAF_NodeKit* topRoot = top ? top->getRootNode() : nullptr;
    if (!topRoot) return;
    for (const HBhvAnimation* animation : animations) {
        if (animation->GetTarget().GetType() != "CLIP") continue;
        const std::string& path = animation->GetTarget().GetPath();
        unsigned id = 0;
        const auto [end, error] = std::from_chars(path.data(), path.data() + path.size(), id);
        if (error != std::errc() || end != path.data() + path.size() || id == 0) continue;
        if (SoKAF_NodeKit* kit = topRoot->getChildNodeKitByID(id)) kit->setVisible(false, true);
    }
}

void CProcessEmluatorKeyEditorDialogP::DeleteSelected() {
    if (!behaviorManager) return;
    KeySelection& selection = timeline->m_selection;
    if (selection.selected.Count() == 0) {
        const QList<QTreeWidgetItem*> chosen = tree->selectedItems();
        if (chosen.isEmpty() || chosen.front() != root) return;
        std::vector<HBhvAnimation*> all;
        for (const auto& animation : behaviorManager->GetAnimationList()) {
            all.push_back(animation.get());
            HBhvUtility::GetTailChildAnimationList(animation.get(), all, false);
        }
        HideClipPlanes(all);
        ClearSelection(selection);
        timeline->ClearClipboard();
        timeline->m_rows.Clear();
        timeline->m_rowTable.clear();
        timeline->m_iRowCount = 0;
        ClearCurrentGroup();
        behaviorManager->DeleteAllAnimations();
        q->FillAnimationTree();
        RepaintArea();
        if (api) api->AutoSaveAEFile();
        return;
    }
    std::vector<HBhvAnimation*> processed, doomed;
    for (std::size_t i = 0; i < selection.selected.Count(); ++i) {
        const AnimationStruct* entry = selection.selected[i];
        HBhvAnimation* animation = entry->animation;
        if (!animation || animation->IsLocked(true)) continue;
        processed.push_back(animation);
        if (entry->selType == AnimationStruct::Whole) {
            doomed.push_back(animation);
            continue;
        }
        const std::vector<int> ticks = animation->GetTimeline().Ticks();
        std::vector<int> gone;
        const auto take = [&](int index) {
            if (index >= 0 && std::size_t(index) < ticks.size()) gone.push_back(ticks[std::size_t(index)]);
        };
        if (entry->selType == AnimationStruct::Keys) {
            for (std::size_t k = 0; k < entry->keyIndexes.Count(); ++k) take(entry->keyIndexes[k]);
        } else {
            for (std::size_t r = 0; r < entry->ranges.Count(); ++r)
                if (const CTimeLineRange* range = entry->ranges[r])
                    for (int k = range->begin; k <= range->end; ++k) take(k);
        }
        std::size_t deleted = 0;
        for (int tick : gone)
            if (animation->DeleteKeyframe(tick)) ++deleted;
        if (!ticks.empty() && deleted == ticks.size()) doomed.push_back(animation);
    }
    for (HBhvAnimation* animation : processed)
        RemoveSelectionAt(selection, FindSelection(selection.selected, animation));
    // Only the clip planes of the clip-plane animations that go are taken from the scene.
    HideClipPlanes(doomed);
    ClearSelection(selection);
    timeline->ClearClipboard();
    ClearCurrentGroup();
    timeline->m_rows.Clear();
    timeline->m_rowTable.clear();
    timeline->m_iRowCount = 0;
    for (HBhvAnimation* animation : doomed)
        if (behaviorManager->Contains(animation)) behaviorManager->DeleteAnimation(animation);
    timeline->m_iAnchorTick = timeline->m_iCurTick;
    timeline->m_iAnchorRow = timeline->m_iCurRow;
    q->FillAnimationTree();
    RepaintArea();
    if (api) api->AutoSaveAEFile();
    if (timeline->m_hMainWindow) PostMessage(timeline->m_hMainWindow, WM_FRAME_PLAY_RANGE_END, 0, 0);
}

void CProcessEmluatorKeyEditorDialog::OnDelete() {
    HBhvBehaviorManager* manager = d->behaviorManager;
    if (!manager) return;
    if (KoltaMessageBox(Text(L"是否要删除选中的动画？", L"Delete the selected animations?"), MB_YESNO) !=
        IDYES)
        return;
    if (manager->m_bPlaying) manager->Stop(false);
    // Ending the commands may end the command this editor belongs to, and the editor with it.
    QPointer<CProcessEmluatorKeyEditorDialog> self(this);
    if (d->timeline->m_hMainWindow) SendMessage(d->timeline->m_hMainWindow, WM_FRAME_END_COMMANDS, 0, 0);
    if (!self) return;
    if (KoltaMessageBox(Text(L"是否要恢复动画初始位置？", L"Put the parts back where the animation starts?"),
                        MB_YESNO) == IDYES) {
        manager->SetCurrentTick(0);
        manager->ScheduleAllAnimations(false);
        manager->ExecuteAnimations(0, 0);
    }
    d->DeleteSelected();
    UpdateSelectionFlags();
}

void CProcessEmluatorKeyEditorDialog::OnClearAll() {
    HBhvBehaviorManager* manager = d->behaviorManager;
    if (!manager ||
        KoltaMessageBox(Text(L"是否要删除所有动画", L"Delete all animations?"), MB_YESNO) != IDYES)
        return;
    if (KoltaMessageBox(Text(L"是否要恢复动画初始位置", L"Put the parts back where the animations start?"),
                        MB_YESNO) == IDYES) {
        manager->SetCurrentTick(0);
        manager->ScheduleAllAnimations(true);
        manager->ExecuteAnimations(0, 0);
    }
    std::vector<HBhvAnimation*> all;
    for (const auto& animation : manager->GetAnimationList()) {
        all.push_back(animation.get());
        HBhvUtility::GetTailChildAnimationList(animation.get(), all, false);
    }
    d->HideClipPlanes(all);
    d->ClearCurrentGroup();
    d->timeline->ClearAllAnimations();
    QPointer<CProcessEmluatorKeyEditorDialog> self(this);
    if (d->timeline->m_hMainWindow) SendMessage(d->timeline->m_hMainWindow, WM_FRAME_END_COMMANDS, 0, 0);
    if (!self) return;
    FillAnimationTree();
    UpdateSelectionFlags();
    if (d->timeline->m_hMainWindow) PostMessage(d->timeline->m_hMainWindow, WM_FRAME_PLAY_RANGE_END, 0, 0);
}

void CProcessEmluatorKeyEditorDialog::OnLoop() {
    if (!d->behaviorManager) return;
    const auto& selected = d->Selection().selected;
    bool loop = false;
    for (std::size_t i = 0; i < selected.Count(); ++i)
        loop = loop || (selected[i]->animation && !selected[i]->animation->loop);
    for (std::size_t i = 0; i < selected.Count(); ++i) {
        HBhvAnimation* animation = selected[i]->animation;
        if (!animation) continue;
        std::vector<HBhvAnimation*> all{animation};
        HBhvUtility::GetTailChildAnimationList(animation, all, false);
        for (HBhvAnimation* one : all) {
            one->loop = loop;
            d->ItemText(ItemOf(one), *one);
        }
    }
    if (d->api) d->api->AutoSaveAEFile();
    d->RepaintArea();
}

void CProcessEmluatorKeyEditorDialog::OnLock() {
    for (HBhvAnimation* animation : WholeSelected(d->Selection()))
        animation->SetLockedStatus(!animation->IsLocked(true), true);
    if (d->api) d->api->AutoSaveAEFile();
    UpdateSelectionFlags();
}

void CProcessEmluatorKeyEditorDialog::OnClashMark() {
    std::set<const NS_AnimEngine::HBhvTargetObject*> handled;
    for (HBhvAnimation* animation : WholeSelected(d->Selection())) {
        if (!animation->IsFolder()) {
            NS_AnimEngine::HBhvTargetObject& target = animation->GetTarget();
            if (handled.insert(&target).second) target.SetCollision(!target.GetCollision());
            continue;
        }
        const std::vector<HBhvAnimation*> leaves = LeafAnimations(animation);
        bool allMarked = true;
        for (const HBhvAnimation* leaf : leaves)
            if (!leaf->GetTarget().GetType().empty())
                allMarked = allMarked && leaf->GetTarget().GetCollision();
        for (HBhvAnimation* leaf : leaves)
            if (handled.insert(&leaf->GetTarget()).second) leaf->GetTarget().SetCollision(!allMarked);
    }
    d->AfterTreeChange();
}

void CProcessEmluatorKeyEditorDialog::OnNewGroup() {
    QTreeWidgetItem* item = d->tree->currentItem();
    if (!item || !d->api || !d->behaviorManager) return;
    HBhvAnimation* parent = d->AnimationOf(item, d->root);
    if (parent && !parent->IsFolder()) return;
    HBhvUtility::CreateAmimationFolder(d->behaviorManager, parent,
                                       Text("新建分组", "New Group").toStdString());
    d->AfterTreeChange();
}

void CProcessEmluatorKeyEditorDialog::StartRename() {
    QTreeWidgetItem* item = d->tree->currentItem();
    HBhvAnimation* animation = d->AnimationOf(item, d->root);
    if (!animation) return;
    d->renaming = animation;
    d->filling = true;
    item->setText(0, QString::fromStdString(animation->GetName()));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    d->filling = false;
    d->tree->setSelectionMode(QAbstractItemView::SingleSelection);
    d->tree->editItem(item, 0);
}

void CProcessEmluatorKeyEditorDialog::EndRename(const QString& text, bool cancelled) {
    HBhvAnimation* animation = d->renaming;
    d->renaming = nullptr;
    HBhvBehaviorManager* manager = d->behaviorManager;
    if (!cancelled && manager && d->api && manager->Contains(animation)) {
        const std::string name = text.toStdString();
        const HBhvAnimation* same = manager->FindAnimationByName(name);
        // An empty or unchanged name keeps the old one.
        if (!name.empty() && same != animation) {
            if (same) {
                assemblyops::ShowMessage(
                    Text(L"已经存在同名的动画或分组，修改失败！",
                         L"An animation or group of that name exists already: the name was not changed!"));
            } else {
                animation->SetName(name);
                d->api->AutoSaveAEFile();
            }
        }
    }
    d->tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FillAnimationTree();
    SyncTreeSelection();
    d->RepaintArea();
}

void CProcessEmluatorKeyEditorDialogP::MoveToGroup(std::size_t index) {
    if (!behaviorManager || index >= groups.size()) return;
    HBhvAnimation* group = groups[index];
    for (HBhvAnimation* animation : WholeSelected(Selection()))
        if (Groupable(*animation)) behaviorManager->MoveAnimation(animation, group);
    AfterTreeChange();
}

void CProcessEmluatorKeyEditorDialogP::AddMoveMenu(QMenu& menu, QAction* paste, HBhvAnimation* focused) {
    groups.clear();
    std::vector<HBhvAnimation*> candidates;
    if (HBhvUtility::m_bUseTargetObjectTypeFolder) {
        if (HBhvAnimation* top = HBhvUtility::GetTopAmimationFolder(focused)) {
            candidates.push_back(top);
            HBhvUtility::GetChildAmimationFolder(top, candidates);
        }
    } else {
        HBhvUtility::GetAllAmimationFolder(behaviorManager, candidates);
    }
    const std::vector<HBhvAnimation*> moving = WholeSelected(Selection());
    bool allHaveParents = true;
    for (std::size_t i = 0; i < Selection().selected.Count(); ++i)
        if (const HBhvAnimation* animation = Selection().selected[i]->animation)
            allHaveParents = allHaveParents && animation->GetParent();
    // Not the animation itself, a group it is in already, nor a group inside it.
    const auto refused = [&](const HBhvAnimation* group) {
        for (const HBhvAnimation* animation : moving)
            if (group == animation || IsBelow(animation, group) || IsBelow(group, animation)) return true;
        return false;
    };
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(), refused), candidates.end());
    if (candidates.empty()) return;
    auto* sub = new QMenu(Text("移至分组", "Move to Group"), &menu);
    const auto add = [&](const std::string& name, HBhvAnimation* group) {
        if (groups.size() > kMenuMoveLast - kMenuMoveFirst) return;
        sub->addAction(QString::fromStdString(name))->setData(kMenuMoveFirst + UINT(groups.size()));
        groups.push_back(group);
    };
    for (HBhvAnimation* group : candidates) add(group->GetName(), group);
    if (!HBhvUtility::m_bUseTargetObjectTypeFolder && allHaveParents)
        add(behaviorManager->GetName(), nullptr);
    const QList<QAction*> actions = menu.actions();
    const int at = actions.indexOf(paste) + 2;
    menu.insertMenu(at >= 2 && at < actions.size() ? actions[at] : nullptr, sub);
}

std::unique_ptr<QMenu> CProcessEmluatorKeyEditorDialog::BuildContextMenu(HBhvAnimation* animation,
                                                                         bool overRoot) {
    HBhvBehaviorManager* manager = d->behaviorManager;
    if (!manager || !manager->HasAnimations()) return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    std::map<UINT, QAction*> items;
    const auto add = [&](UINT id, const QString& text) {
        QAction* action = menu->addAction(text);
        action->setData(id);
        items[id] = action;
    };
    add(kMenuReverse, Text("反转", "Reverse"));
    add(kMenuMirror, Text("镜像", "Mirror"));
    add(kMenuSplit, Text("分隔", "Split"));
    add(kMenuJoin, Text("拼接", "Join"));
    menu->addSeparator();
    add(kMenuLock, Text("锁定", "Lock"));
    items[kMenuLock]->setCheckable(true);
    menu->addSeparator();
    add(kMenuDelete, Text("删除", "Delete"));
    add(kMenuCopy, Text("复制", "Copy"));
    add(kMenuPaste, Text("粘贴", "Paste"));
    menu->addSeparator();
    add(kMenuNewGroup, Text("新建分组", "New Group"));
    add(kMenuRename, Text("重命名", "Rename"));
    const auto disable = [&](std::initializer_list<UINT> ids) {
        for (UINT id : ids)
            if (items.count(id)) items[id]->setEnabled(false);
    };
    const auto remove = [&](UINT id) {
        auto it = items.find(id);
        if (it == items.end()) return;
        menu->removeAction(it->second);
        delete it->second;
        items.erase(it);
    };
    const auto& selected = d->Selection().selected;
    if (!animation) {
        if (HBhvUtility::m_bUseTargetObjectTypeFolder) remove(kMenuNewGroup);
        remove(kMenuRename);
        disable({kMenuLock, kMenuSplit, kMenuReverse, kMenuMirror, kMenuJoin, kMenuCopy, kMenuPaste});
        if (manager->IsAllAnimationsLocked()) disable({kMenuDelete});
    } else if (selected.Count() == 0) {
        disable({kMenuSplit, kMenuReverse, kMenuMirror, kMenuJoin, kMenuCopy, kMenuLock});
        if (!overRoot) disable({kMenuDelete});
    } else {
        const float tick = manager->GetCurrentTick();
        const int type = selected[0]->selType;
        if (type != AnimationStruct::Keys) {
            bool split = false, join = false;
            for (std::size_t i = 0; i < selected.Count() && !split; ++i) {
                const AnimationStruct* entry = selected[i];
                if (!entry->animation) continue;
                if (entry->selType == AnimationStruct::Ranges) {
                    const std::vector<int>& ticks = entry->animation->GetTimeline().Ticks();
                    for (std::size_t r = 0; r < entry->ranges.Count() && !split; ++r) {
                        const CTimeLineRange* range = entry->ranges[r];
                        split = range && range->begin >= 0 && std::size_t(range->end) < ticks.size() &&
                                float(ticks[std::size_t(range->begin)]) <= tick &&
                                tick <= float(ticks[std::size_t(range->end)]) && tick != 0;
                    }
                    if (entry->ranges.Count() == 2) {
                        const CTimeLineRange* a = entry->ranges[0];
                        const CTimeLineRange* b = entry->ranges[1];
                        join = join || (a && b && (a->end + 1 == b->begin || b->end + 1 == a->begin));
                    }
                } else {
                    for (const HBhvAnimation* leaf : LeafAnimations(entry->animation)) {
                        const auto& ticks = leaf->GetTimeline().Ticks();
                        split = split || (ticks.size() >= 2 && float(ticks.front()) <= tick &&
                                          tick <= float(ticks.back()));
                    }
                }
            }
            if (!split) disable({kMenuSplit});
            if (type == AnimationStruct::Ranges && !join) disable({kMenuJoin});
            if (type == AnimationStruct::Whole) {
                disable({kMenuJoin});
                items[kMenuLock]->setChecked(animation->IsLocked(true));
            }
        } else {
            disable({kMenuSplit, kMenuJoin, kMenuMirror, kMenuReverse});
        }
        if (type != AnimationStruct::Whole) remove(kMenuLock);
        UpdateSelectionFlags();
        if (d->locked)
            disable({kMenuSplit, kMenuReverse, kMenuMirror, kMenuJoin, kMenuDelete, kMenuCopy, kMenuPaste,
                     kMenuNewGroup, kMenuRename});
        if (d->sound) disable({kMenuSplit, kMenuReverse, kMenuMirror, kMenuJoin, kMenuCopy, kMenuPaste});
        if (!d->singleRange) disable({kMenuSplit, kMenuReverse, kMenuMirror});
    }
    if (animation) {
        if (animation->GetTarget().GetType() != "FOLDER") {
            remove(kMenuRename);
            remove(kMenuNewGroup);
        }
        if (!(selected.Count() > 0 && d->locked) && Groupable(*animation))
            d->AddMoveMenu(*menu, items[kMenuPaste], animation);
    }
    if (d->timeline->ClipboardCount() == 0) disable({kMenuPaste});
    return menu;
}

void CProcessEmluatorKeyEditorDialog::ShowContextMenu(HBhvAnimation* animation) {
    const QPoint at = QCursor::pos();
    const bool overRoot = d->tree->itemAt(d->tree->viewport()->mapFromGlobal(at)) == d->root;
    std::unique_ptr<QMenu> menu = BuildContextMenu(animation, overRoot);
    if (!menu) return;
    QPointer<CProcessEmluatorKeyEditorDialog> self(this);
    QAction* chosen = menu->exec(at);
    if (self && chosen) OnCommand(chosen->data().toUInt());
}

void CProcessEmluatorKeyEditorDialog::TreeRightClick(QTreeWidgetItem* item) {
    if (item) {
        item->setSelected(true);
        d->tree->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    }
    d->SelectFromTree(d->tree->currentItem());
    d->RepaintArea();
    if (!item) return;
    HBhvAnimation* animation = d->AnimationOf(item, d->root);
    HighlightSelectedTargets(animation);
    ShowContextMenu(animation);
}

void CProcessEmluatorKeyEditorDialogP::ConnectEditing() {
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(tree, &QTreeWidget::customContextMenuRequested, q,
                     [this](const QPoint& at) { q->TreeRightClick(tree->itemAt(at)); });
    timeline->m_onRowMenu = [this](HBhvAnimation* animation) { q->ShowContextMenu(animation); };
    // The end of a name edit; handled once the view has closed its editor.
    QObject::connect(tree->itemDelegate(), &QAbstractItemDelegate::closeEditor, q,
                     [this](QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
                         if (!renaming) return;
                         auto* line = qobject_cast<QLineEdit*>(editor);
                         const QString text = line ? line->text() : QString();
                         const bool cancelled = hint == QAbstractItemDelegate::RevertModelCache;
                         QMetaObject::invokeMethod(
                             q, [this, text, cancelled] { q->EndRename(text, cancelled); },
                             Qt::QueuedConnection);
                     });
}
