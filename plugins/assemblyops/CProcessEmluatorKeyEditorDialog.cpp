#include "CProcessEmluatorKeyEditorDialog.h"

#include <Inventor/SoPath.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QFont>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "AnimationPlayApi.h"
#include "AssemblyOpsCmd.h"
#include "CAnimEngineManager.h"
#include "CAnimationAPI.h"
#include "CFloatBarBehavior.h"
#include "CGraphOperation.h"
#include "CKeyEditorStatic.h"
#include "CMessageTarget.h"
#include "CProcessEmluatorKeyEditorDialogP.h"
#include "CStringTable.h"
#include "HBhvAnimation.h"
#include "HBhvBehaviorManager.h"
#include "HIOManager.h"
#include "KoltaPrompt.h"
#include "MessageIds.h"
#include "Mox_Platform.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_FdtKit.h"

using kolta::platform::Text;

using NS_AnimEngine::CAnimationAPI;
using NS_AnimEngine::CAnimEngineManager;
using NS_AnimEngine::HBhvAnimation;
using NS_AnimEngine::HBhvBehaviorManager;
using NS_AnimEngine::HBhvUtility;
namespace fs = std::filesystem;
using namespace keyeditor;

namespace {

constexpr UINT kVScroll = 0x0115;
constexpr int kTreeLeft = 3, kTreeWidth = 133, kTop = 32, kTimelineLeft = 138, kRightMargin = 7;
constexpr int kItemHeight = 16;  // one tree item beside one timeline row

struct ButtonDef {
    UINT id;  // 0 for a separator
    const wchar_t* tip;
    const wchar_t* englishTip;
    const char* glyph;
};
const ButtonDef kButtons[] = {
    {kSave, L"保存", L"Save", "S"},
    {kDelete, L"删除", L"Delete", "×"},
    {kClearAll, L"清空动画", L"Clear animations", "∅"},
    {0, nullptr, nullptr, nullptr},
    {kCopyPrevious, L"复制前一帧", L"Copy previous frame", "◁"},
    {kCopyNext, L"复制后一帧", L"Copy next frame", "▷"},
    {0, nullptr, nullptr, nullptr},
    {kCopy, L"复制", L"Copy", "C"},
    {kPaste, L"粘贴", L"Paste", "P"},
    {0, nullptr, nullptr, nullptr},
    {kClashCheck, L"干涉检查", L"Clash check", "!"},
    {kReverse, L"反转动画", L"Reverse animation", "⇄"},
    {kReverseAll, L"反转所有动画", L"Reverse all animations", "⇋"},
    {kMirror, L"镜像动画", L"Mirror animation", "M"},
    {kMoveFrame, L"移动帧", L"Move frames", "↔"},
    {kLoop, L"循环", L"Loop", "↻"},
    {0, nullptr, nullptr, nullptr},
    {kAutoKey, L"自动关键帧", L"Auto key frame", "●"},
    {kZoomIn, L"放大", L"Zoom in", "+"},
    {kZoomOut, L"缩小", L"Zoom out", "−"},
};

// A 20 x 20 button image with a glyph.
QIcon Glyph(const char* glyph) {
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = painter.font();
    font.setPixelSize(15);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(40, 60, 120));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromUtf8(glyph));
    return QIcon(pixmap);
}

QString Wide(const std::string& narrow) {
    return QString::fromStdString(narrow);
}

constexpr int kItemRole = Qt::UserRole;

HBhvAnimation* AnimationOf(const QTreeWidgetItem* item, const QTreeWidgetItem* root) {
    return CProcessEmluatorKeyEditorDialogP::AnimationOf(item, root);
}

std::wstring FileDialog(const std::wstring& initial) {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setWindowTitle(Text("保存动画文件", "Save Animation File"));
    dialog.setNameFilter(Text("动画文件(*.xml)", "Animation files (*.xml)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!initial.empty()) dialog.selectFile(QString::fromStdWString(initial));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front().toStdWString();
}

CProcessEmluatorKeyEditorDialog::SaveDialog& SaveDialogSlot() {
    static CProcessEmluatorKeyEditorDialog::SaveDialog dialog;
    return dialog;
}

// The frame's message target, which the main window names in its "messageTarget" property.
HWND FrameHandle(View3DInventorViewer* viewer) {
    QWidget* widget = viewer ? viewer->getWidget() : nullptr;
    QWidget* window = widget ? widget->window() : nullptr;
    return window ? reinterpret_cast<HWND>(window->property("messageTarget").value<quintptr>()) : nullptr;
}

}  // namespace

KeyEditorButtonState KeyEditorButtonStateOf(UINT id, const KeyEditorButtonInput& in) {
    KeyEditorButtonState state;
    switch (id) {
        case kAutoKey:
            state.enabled = true;
            state.checked = in.recording;
            return state;
        case kSave:
            state.enabled = true;
            return state;
        case kMoveFrame:
            state.enabled = true;
            state.checked = in.moveFrame && in.hasAnimations;
            return state;
        case kZoomIn:
            state.enabled = !in.hasAnimations || in.zoom < kMaxZoom;
            return state;
        case kZoomOut:
            state.enabled = !in.hasAnimations || in.zoom > kMinZoom;
            return state;
        default:
            break;
    }
    if (!in.hasAnimations) return state;
    const bool free = !in.locked, plain = !in.locked && !in.sound;
    switch (id) {
        case kCopyPrevious:
        case kCopyNext:
        case kCopy:
        case kClashCheck:
            state.enabled = plain && !in.empty;
            break;
        case kPaste:
            state.enabled = plain && in.clipboard > 0;
            break;
        case kClearAll:
        case kReverseAll:
            state.enabled = free;
            break;
        case kLoop:
        case kDelete:
            state.enabled = free && !in.empty;
            break;
        case kReverse:
        case kMirror:
            state.enabled = plain && in.singleRange && !in.empty;
            break;
        default:
            break;
    }
    return state;
}

bool IsSoundAnimation(const HBhvAnimation& animation) {
    return animation.GetTarget().GetType() == "SOUND" || animation.GetName() == "声音";
}

void CProcessEmluatorKeyEditorDialogP::Build() {
    target.CreateTarget(nullptr, 0, L"装配仿真帧编辑器");
    toolbar = new QToolBar(q);
    toolbar->setIconSize(QSize(20, 20));
    for (const ButtonDef& def : kButtons) {
        if (def.id == 0) {
            toolbar->addSeparator();
            continue;
        }
        const QString tip = QString::fromWCharArray(Text(def.tip, def.englishTip));
        QAction* action = toolbar->addAction(Glyph(def.glyph), tip);
        action->setToolTip(tip);
        action->setProperty("commandId", def.id);
        const bool checkable = def.id == kAutoKey || def.id == kMoveFrame;
        action->setCheckable(checkable);
        const UINT id = def.id;
        QObject::connect(action, &QAction::triggered, q, [this, id] { q->OnCommand(id); });
        buttons[def.id] = action;
    }
    tree = new QTreeWidget(q);
    tree->setHeaderHidden(true);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // One scroll step is one item, as one timeline step is one row.
    tree->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    tree->setUniformRowHeights(true);
    tree->setStyleSheet(QStringLiteral("QTreeView::item { height: %1px; padding: 0px; }").arg(kItemHeight));
    tree->setObjectName(QStringLiteral("3002"));
    timeline = new CKeyEditorStatic(q);
    timeline->setObjectName(QStringLiteral("3026"));
    timeline->m_hParent = target.GetSafeHwnd();
    timeline->m_hMainWindow = FrameHandle(viewer);
    playbackBar = new CFloatBarBehavior(q);
    playbackBar->setObjectName(QStringLiteral("32790"));
    playbackBar->SetBehaviorManager(nullptr);
    ConnectEditing();

    QObject::connect(tree, &QTreeWidget::itemClicked, q, [this](QTreeWidgetItem* item, int) {
        HBhvAnimation* animation = AnimationOf(item, root);
        // Qt has turned the box already; a box that no longer shows the flag was clicked.
        const bool box = animation && (item->checkState(0) == Qt::Checked) != animation->enabled;
        q->TreeClick(item, QApplication::keyboardModifiers() & Qt::ShiftModifier, box);
    });
    QObject::connect(tree, &QTreeWidget::itemExpanded, q,
                     [this](QTreeWidgetItem* item) { q->TreeExpanded(item, true); });
    QObject::connect(tree, &QTreeWidget::itemCollapsed, q,
                     [this](QTreeWidgetItem* item) { q->TreeExpanded(item, false); });
    QObject::connect(tree->verticalScrollBar(), &QScrollBar::valueChanged, q, [this](int) {
        if (scrollGuard) return;
        SyncTimelineScroll();
        RepaintArea();
    });

    target.OnMessage(WM_KEYEDITOR_CLEAR_SELECTION, [this](WPARAM, LPARAM) -> LRESULT {
        if (sceneDocument) sceneDocument->deselectAll(1);
        return 0;
    });
    target.OnMessage(WM_KEYEDITOR_SYNC_SELECTION, [this](WPARAM, LPARAM) -> LRESULT {
        const int row = timeline->m_iCurRow;
        if (row >= 0 && std::size_t(row) < timeline->m_rows.Count() && timeline->m_rows[std::size_t(row)])
            q->HighlightSelectedTargets(timeline->m_rows[std::size_t(row)]);
        q->SyncTreeSelection();
        return 0;
    });
    target.OnMessage(WM_KEYEDITOR_PMI_DELETED, [this](WPARAM w, LPARAM l) -> LRESULT {
        if (!sceneDocument || !CGraphOperation::GetPMINodeKitById(sceneDocument, "", std::uint32_t(w)))
            return 0;
        const char* path = reinterpret_cast<const char*>(l);
        std::string text = "PMI:";
        if (path && *path) text += std::string(path) + "\\";
        DeleteTargetAnimation(text + std::to_string(std::uint32_t(w)));
        return 0;
    });
    target.OnMessage(WM_KEYEDITOR_SCENE_SELECTION, [this](WPARAM w, LPARAM l) -> LRESULT {
        if (api && api->IsEnableRec()) ScenePicked(reinterpret_cast<SoPath*>(w), l != 0);
        return 0;
    });
    target.OnMessage(WM_KEYEDITOR_INSTANCE_DELETED, [this](WPARAM w, LPARAM) -> LRESULT {
        std::string name;
        const char* path = reinterpret_cast<const char*>(w);
        ClearSelection(timeline->m_selection);
        if (!path || !CAnimationAPI::ConvertPlcPathToAEPlcPath(std::string(path), name, 16)) return 0;
        if (sceneDocument) DeleteTargetAnimation(name);
        return 0;
    });
    target.OnMessage(kVScroll, [this](WPARAM w, LPARAM) -> LRESULT {
        scrollGuard = true;
        tree->verticalScrollBar()->setValue(int(w >> 16));
        scrollGuard = false;
        return 0;
    });
}

void CProcessEmluatorKeyEditorDialogP::Layout(int width, int height) {
    areaRight = width - kRightMargin;
    areaBottom = height;
    toolbar->setGeometry(kTimelineLeft, 0, 640, kTop);
    tree->setGeometry(kTreeLeft, kTop, kTreeWidth, std::max(0, height - kTop));
    timeline->setGeometry(kTimelineLeft, kTop, std::max(0, areaRight - kTimelineLeft),
                          std::max(0, height - kTop));
    RepaintArea();
}

void CProcessEmluatorKeyEditorDialogP::InsertChildren(
    QTreeWidgetItem* parent, const std::vector<std::unique_ptr<HBhvAnimation>>& list) {
    for (const auto& owned : list) {
        HBhvAnimation* animation = owned.get();
        auto* item = new QTreeWidgetItem(parent);
        ItemText(item, *animation);
        item->setSizeHint(0, QSize(-1, kItemHeight));
        item->setData(0, kItemRole, quintptr(animation));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, animation->enabled ? Qt::Checked : Qt::Unchecked);
        items[animation] = item;
        if (api && api->m_pCurRecFolder == animation) {
            QFont font = item->font(0);
            font.setBold(true);
            item->setFont(0, font);
            currentGroup = item;
        }
        InsertChildren(item, animation->GetChildren());
        if (animation->expanded) item->setExpanded(true);
    }
}

void CProcessEmluatorKeyEditorDialogP::AppendRows(const HBhvAnimation& animation) {
    timeline->m_rows.Append(const_cast<HBhvAnimation*>(&animation));
    if (!animation.expanded) return;
    for (const auto& child : animation.GetChildren()) AppendRows(*child);
}

void CProcessEmluatorKeyEditorDialogP::SelectFromTree(QTreeWidgetItem* focused) {
    ClearSelection(timeline->m_selection);
    for (QTreeWidgetItem* item : tree->selectedItems()) {
        if (item == focused) continue;
        int code = 0;
        const bool ok =
            SelectWholeAnimation(timeline->m_selection.selected, AnimationOf(item, root), code, true);
        item->setSelected(ok);
    }
    if (!focused) return;
    int code = 0;
    const bool ok =
        SelectWholeAnimation(timeline->m_selection.selected, AnimationOf(focused, root), code, true);
    focused->setSelected(ok);
    if (code == kSelectParentChild)
        assemblyops::ShowMessage(
            Text(L"父项和子项不可同时选择！", L"A group and its members cannot be selected together!"));
}

void CProcessEmluatorKeyEditorDialogP::DeleteTargetAnimation(const std::string& text) {
    ClearSelection(timeline->m_selection);
    if (!behaviorManager || !behaviorManager->FindAnimation(text, "", false)) return;
    // Every animation of the target (one per kind of key recorded for it) is selected whole and
    // goes as the user's delete takes it: saved, the play range's end told, the clipboard cleared.
    std::vector<HBhvAnimation*> targets;
    const std::function<void(HBhvAnimation*)> collect = [&](HBhvAnimation* animation) {
        if (!animation->IsFolder() && animation->GetTarget().GetTargetText() == text)
            targets.push_back(animation);
        for (const auto& child : animation->GetChildren()) collect(child.get());
    };
    for (const auto& animation : behaviorManager->GetAnimationList()) collect(animation.get());
    for (HBhvAnimation* animation : targets) {
        int code = 0;
        SelectWholeAnimation(timeline->m_selection.selected, animation, code, true);
    }
    // An empty selection would ask the delete for the whole tree.
    if (timeline->m_selection.selected.Count() == 0) return;
    if (behaviorManager->m_bPlaying) behaviorManager->Stop(false);
    DeleteSelected();
    behaviorManager->SetCurrentTick(0);
    timeline->m_iCurTick = timeline->m_iAnchorTick = 0;
    RepaintArea();
}

KAF_FULL_PATH_ACCESS void CProcessEmluatorKeyEditorDialogP::ScenePicked(SoPath* path, bool selected) {
    std::string text;
    if (kafFullLength(path) > 0) {
        SoNode* tail = kafFullTail(path);
        const SoFullPath* full = kafAsFull(path);
        std::string plc, engine;
        if (tail->isOfType(SoKAF_ComponentKit::getClassTypeId())) {
            CGraphOperation::GetNodePlcPath(path, plc, true);
            if (CAnimationAPI::ConvertPlcPathToAEPlcPath(plc, engine, 16)) text = engine;
        } else if (tail->isOfType(SoKAF_FdtKit::getClassTypeId())) {
            std::uint32_t id = 0;
            for (int i = full->getLength() - 1; i >= 0; --i)
                if (full->getNode(i)->isOfType(SoKAF_NodeKit::getClassTypeId())) {
                    id = static_cast<SoKAF_NodeKit*>(full->getNode(i))->getID();
                    break;
                }
            for (int i = full->getLength() - 1; i >= 0; --i)
                if (full->getNode(i)->isOfType(SoKAF_ComponentKit::getClassTypeId())) {
                    SoPath* head = full->copy(0, i + 1);
                    head->ref();
                    CGraphOperation::GetNodePlcPath(head, plc, true);
                    head->unref();
                    break;
                }
            std::string shortened;
            if (CAnimationAPI::ConvertPlcPathToAEPlcPath(plc, engine, 16) && engine.size() > 6)
                shortened = engine.substr(6);
            text = "PMI:" + (shortened.empty() ? std::string() : shortened + "\\") + std::to_string(id);
        }
    }
    if (!(QApplication::keyboardModifiers() & Qt::ControlModifier)) ClearSelection(timeline->m_selection);
    HBhvAnimation* animation =
        behaviorManager && !text.empty() ? behaviorManager->FindAnimation(text, "", false) : nullptr;
    if (animation) {
        if (selected) {
            for (HBhvAnimation* up = animation->GetParent(); up; up = up->GetParent()) up->expanded = true;
            q->RebuildTimelineRows();
            int code = 0;
            SelectWholeAnimation(timeline->m_selection.selected, animation, code, true);
        } else {
            const int index = FindSelection(timeline->m_selection.selected, animation);
            RemoveSelectionAt(timeline->m_selection, index);
        }
    }
    RepaintArea();
    q->SyncTreeSelection();
    if (animation) {
        if (QTreeWidgetItem* item = q->ItemOf(animation)) tree->scrollToItem(item);
        SyncTimelineScroll();
        timeline->EnsureTickVisible(animation, animation->GetFirstTick());
    }
}

void CProcessEmluatorKeyEditorDialogP::ClearCurrentGroup() {
    if (currentGroup) {
        QFont font = currentGroup->font(0);
        font.setBold(false);
        currentGroup->setFont(0, font);
    }
    currentGroup = nullptr;
    if (api) api->m_pCurRecFolder = nullptr;
}

// ---- the dialog ----

CProcessEmluatorKeyEditorDialog::CProcessEmluatorKeyEditorDialog(View3DInventorViewer* viewer,
                                                                 CAnimEngineManager* manager, QWidget* pane,
                                                                 HWND owner)
    : QWidget(pane), d(std::make_unique<CProcessEmluatorKeyEditorDialogP>(this)) {
    d->viewer = viewer;
    if (viewer) d->document = d->sceneDocument = CGraphOperation::m_pActiveMainDocKit;
    d->moxManager = d->document ? d->document->getMoxDocManager() : nullptr;
    d->animationManager = manager;
    d->owner = owner;
    d->api = CAnimationAPI::GetInstance(nullptr, nullptr);
    d->api->SetUpdateKeyEditorCB(&CProcessEmluatorKeyEditorDialogP::UpdateKeyEditorCB, this);
    d->api->SetUpdateKeyEditorPlayCB(&CProcessEmluatorKeyEditorDialogP::UpdateKeyEditorPlayCB, this);
    d->Build();
    setProperty("messageTarget", QVariant::fromValue(reinterpret_cast<quintptr>(d->target.GetSafeHwnd())));
    // The pane's close button closes the editor.
    if (pane) pane->installEventFilter(this);
    setWindowTitle(Text("装配仿真帧编辑器", "Keyframe Editor"));
    // The editor's own size before the pane sizes it; the pane keeps room for a few rows.
    resize(973, 174);
    setMinimumHeight(120);
    // The playback bar's place: just right of the toolbar's buttons.
    d->playbackBar->setGeometry(kTimelineLeft + d->toolbar->sizeHint().width() + 8, 0, 224, 30);
    d->playbackBar->Attach();
    // Shown with the editor.
    if (CMiniFrameWndBehavior* frame = d->playbackBar->MiniFrame()) {
        frame->hide();
        // The play cursor follows the slider as it follows playback.
        frame->m_onPositionChanged = [this] {
            if (!d->behaviorManager) return;
            if (d->behaviorManager->m_bPlaying)
                d->timeline->UpdatePlayCursor();
            else
                d->timeline->RepaintAll();
        };
    }
    d->playbackBar->SetWindows(FrameHandle(viewer), d->target.GetSafeHwnd());
    d->Layout(width(), height());
    RefreshEditor();
}

CProcessEmluatorKeyEditorDialog::~CProcessEmluatorKeyEditorDialog() {
    // The children go after the private record: none of their signals may reach it.
    d->tree->disconnect(this);
    d->tree->verticalScrollBar()->disconnect(this);
    // The recorder's callbacks may already belong to a later editor.
    if (d->api->m_pUpdateKeyEditorData == this) d->api->SetUpdateKeyEditorCB(nullptr, nullptr);
    if (d->api->m_pUpdateKeyEditorPlayData == this) d->api->SetUpdateKeyEditorPlayCB(nullptr, nullptr);
    d->api->m_bEnableRec = false;
    if (d->timeline) ClearSelection(d->timeline->m_selection);
}

void CProcessEmluatorKeyEditorDialog::SetSaveDialog(SaveDialog dialog) {
    SaveDialogSlot() = std::move(dialog);
}

void CProcessEmluatorKeyEditorDialog::SetViewer(View3DInventorViewer* viewer) {
    d->viewer = viewer;
    const HWND frame = FrameHandle(viewer);
    d->timeline->m_hMainWindow = frame;
    d->playbackBar->SetWindows(frame, d->target.GetSafeHwnd());
}

void CProcessEmluatorKeyEditorDialog::SetDocuments(SoKAF_MainDoc* document, SoKAF_MainDoc* sceneDocument) {
    d->document = document;
    d->sceneDocument = sceneDocument;
    d->moxManager = document ? document->getMoxDocManager() : nullptr;
}

void CProcessEmluatorKeyEditorDialog::SetAnimationManager(CAnimEngineManager* manager) {
    d->animationManager = manager;
}

void CProcessEmluatorKeyEditorDialog::RefreshEditor() {
    d->behaviorManager = nullptr;
    if (d->animationManager) {
        d->animationManager->StartListAnimEngQuery();
        d->animationManager->GetNextListAnimEng(d->behaviorManager);
        if (!d->behaviorManager)
            d->behaviorManager = d->animationManager->AddAnimEng(0, 10, 0, nullptr, nullptr, nullptr);
        if (!d->behaviorManager)
            assemblyops::ShowMessage(Text(L"初始化动画错误。", L"The animation could not be set up."));
    }
    d->playbackBar->SetBehaviorManager(d->behaviorManager);
    d->timeline->ResetForDocument(d->sceneDocument);
    FillAnimationTree();
    UpdateButtons();
}

void CProcessEmluatorKeyEditorDialog::FillAnimationTree() {
    d->filling = true;
    d->tree->clear();
    d->root = d->currentGroup = nullptr;
    d->items.clear();
    const QString text = d->behaviorManager
                             ? Text("动画( %1)", "Animation( %1)").arg(Wide(d->behaviorManager->GetName()))
                             : Text("动画", "Animation");
    d->root = new QTreeWidgetItem(d->tree, QStringList{text});
    d->root->setSizeHint(0, QSize(-1, kItemHeight));
    d->root->setData(0, kItemRole, quintptr(d->behaviorManager));
    // The root has no check box.
    d->root->setFlags(d->root->flags() & ~Qt::ItemIsUserCheckable);
    if (d->behaviorManager) d->InsertChildren(d->root, d->behaviorManager->GetAnimationList());
    d->root->setExpanded(true);
    d->filling = false;
    RebuildTimelineRows();
}

void CProcessEmluatorKeyEditorDialog::RebuildTimelineRows() {
    d->timeline->m_rows.Clear();
    if (!d->behaviorManager) return;
    for (const auto& animation : d->behaviorManager->GetAnimationList()) d->AppendRows(*animation);
    d->RepaintArea();
}

void CProcessEmluatorKeyEditorDialog::HighlightSelectedTargets(HBhvAnimation* trigger) {
    if (!trigger) return;
    if (d->sceneDocument) d->sceneDocument->deHighlightAll();
    const auto& selected = d->Selection().selected;
    for (std::size_t i = 0; d->sceneDocument && i < selected.Count(); ++i) {
        HBhvAnimation* animation = selected[i] ? selected[i]->animation : nullptr;
        if (!animation) continue;
        const std::string& type = animation->GetTarget().GetType();
        if (type != "PLCID" && type != "PMI") continue;
        std::string instance = animation->GetTarget().GetPath(), pmi;
        if (type == "PMI") animation->GetTarget().GetInsPathAndPMIIdByResolvedPath(instance, pmi);
        std::string reduced;
        CGraphOperation::PlcPathConvert(AnimationPlayApi::plcPathConvert(instance, true), reduced);
        if (type == "PLCID") {
            SoPath* path = new SoPath;
            path->ref();
            if (ScnStoreTools::StrPathToSoPath(d->sceneDocument, reduced, *path) == 0 &&
                path->getLength() > 0)
                d->sceneDocument->highlight(path);
            path->unref();
        } else if (!pmi.empty()) {
            const unsigned long id = std::strtoul(pmi.c_str(), nullptr, 10);
            if (SoKAF_NodeKit* kit =
                    CGraphOperation::GetPMINodeKitById(d->sceneDocument, reduced, std::uint32_t(id)))
                d->sceneDocument->highlight(kit);
        }
    }
    UpdateSelectionFlags();
}

void CProcessEmluatorKeyEditorDialog::UpdateSelectionFlags() {
    const auto& selected = d->Selection().selected;
    const bool any = selected.Count() > 0;
    bool locked = any, sound = any, single = any;
    for (std::size_t i = 0; i < selected.Count(); ++i) {
        const AnimationStruct* entry = selected[i];
        if (!entry || !entry->animation) continue;
        locked = locked && entry->animation->IsLocked(true);
        sound = sound && IsSoundAnimation(*entry->animation);
        if (entry->selType == AnimationStruct::Ranges) single = single && entry->ranges.Count() == 1;
    }
    d->locked = locked;
    d->sound = sound;
    d->singleRange = single;
    UpdateButtons();
}

void CProcessEmluatorKeyEditorDialog::SyncTreeSelection() {
    d->filling = true;
    d->tree->clearSelection();
    const auto& selected = d->Selection().selected;
    for (std::size_t i = 0; i < selected.Count(); ++i)
        if (QTreeWidgetItem* item = ItemOf(selected[i] ? selected[i]->animation : nullptr))
            item->setSelected(true);
    d->filling = false;
}

void CProcessEmluatorKeyEditorDialog::SetCurrentGroupFromFocus() {
    HBhvAnimation* animation = AnimationOf(d->tree->currentItem(), d->root);
    if (!animation) {
        d->ClearCurrentGroup();
        return;
    }
    if (!HBhvUtility::IsAmimationFolder(animation)) return;
    d->ClearCurrentGroup();
    if (HBhvUtility::IsTargetObjectTypeFolder(animation)) return;
    QTreeWidgetItem* item = d->tree->currentItem();
    QFont font = item->font(0);
    font.setBold(true);
    item->setFont(0, font);
    d->api->m_pCurRecFolder = animation;
    d->currentGroup = item;
}

void CProcessEmluatorKeyEditorDialog::SetAnimationEnabled(QTreeWidgetItem* item, bool enabled) {
    HBhvAnimation* animation = AnimationOf(item, d->root);
    if (!animation) return;
    std::vector<HBhvAnimation*> all{animation};
    for (std::size_t i = 0; i < all.size(); ++i)
        for (const auto& child : all[i]->GetChildren()) all.push_back(child.get());
    if (enabled)
        for (HBhvAnimation* up = animation->GetParent(); up; up = up->GetParent()) all.push_back(up);
    for (HBhvAnimation* a : all) {
        a->enabled = enabled;
        if (QTreeWidgetItem* shown = ItemOf(a))
            shown->setCheckState(0, enabled ? Qt::Checked : Qt::Unchecked);
    }
}

void CProcessEmluatorKeyEditorDialog::TreeClick(QTreeWidgetItem* item, bool shift, bool checkBox) {
    if (!item || d->filling) return;
    if (shift) {
        ClearSelection(d->timeline->m_selection);
        d->tree->clearSelection();
        int code = 0;
        HBhvAnimation* animation = AnimationOf(item, d->root);
        if (animation && SelectWholeAnimation(d->timeline->m_selection.selected, animation, code, false))
            item->setSelected(true);
        d->RepaintArea();
        UpdateSelectionFlags();
        return;
    }
    d->tree->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    d->SelectFromTree(item);
    if (checkBox) {
        std::vector<QTreeWidgetItem*> changed;
        for (QTreeWidgetItem* other : d->tree->selectedItems())
            if (other != item) changed.push_back(other);
        changed.push_back(item);
        for (QTreeWidgetItem* one : changed)
            if (HBhvAnimation* animation = AnimationOf(one, d->root))
                SetAnimationEnabled(one, !animation->enabled);
    }
    HBhvAnimation* animation = AnimationOf(item, d->root);
    if (animation && animation->HasKeys()) {
        d->timeline->EnsureTickVisible(animation, animation->GetFirstTick());
        HighlightSelectedTargets(animation);
    }
    UpdateSelectionFlags();
    SetCurrentGroupFromFocus();
    d->RepaintArea();
}

void CProcessEmluatorKeyEditorDialog::TreeExpanded(QTreeWidgetItem* item, bool expanded) {
    if (d->filling || !item) return;
    if (HBhvAnimation* animation = AnimationOf(item, d->root)) {
        animation->expanded = expanded;
        RebuildTimelineRows();
    } else if (item == d->root) {
        if (expanded)
            RebuildTimelineRows();
        else
            d->timeline->m_rows.Clear();
    }
    d->SyncTimelineScroll();
    d->tree->clearSelection();
    ClearSelection(d->timeline->m_selection);
    d->RepaintArea();
}

void CProcessEmluatorKeyEditorDialog::UpdateButtons() {
    KeyEditorButtonInput in;
    in.hasAnimations = d->behaviorManager && d->behaviorManager->HasAnimations();
    in.locked = d->locked;
    in.sound = d->sound;
    in.singleRange = d->singleRange;
    in.empty = d->Selection().selected.Count() == 0;
    in.recording = d->api->IsEnableRec();
    in.moveFrame = d->timeline->m_bMoveFrame;
    in.clipboard = int(d->timeline->ClipboardCount());
    in.zoom = d->timeline->m_fZoom;
    for (const auto& [id, action] : d->buttons) {
        const KeyEditorButtonState state = KeyEditorButtonStateOf(id, in);
        action->setEnabled(state.enabled);
        if (action->isCheckable()) action->setChecked(state.checked);
    }
}

void CProcessEmluatorKeyEditorDialog::OnCommand(UINT id) {
    CKeyEditorStatic* timeline = d->timeline;
    switch (id) {
        case kSave:
            OnSave();
            break;
        case kAutoKey:
            d->api->m_bEnableRec = !d->api->m_bEnableRec;
            break;
        case kMoveFrame:
            timeline->m_bMoveFrame = !timeline->m_bMoveFrame;
            break;
        case kZoomIn:
            if (timeline->m_fZoom < kMaxZoom) timeline->m_fZoom *= 2.0f;
            timeline->update();
            break;
        case kZoomOut:
            if (timeline->m_fZoom > kMinZoom) timeline->m_fZoom *= 0.5f;
            timeline->update();
            break;
        case kCopyPrevious:
        case kCopyNext:
            timeline->DuplicateNeighbourKey(id == kCopyNext ? 1 : 0);
            break;
        case kCopy:
        case kMenuCopy:
            timeline->CopySelection();
            break;
        case kPaste:
        case kMenuPaste:
            timeline->PasteClipboard();
            break;
        case kMirror:
        case kMenuMirror:
            timeline->MirrorSelection();
            break;
        case kReverse:
        case kMenuReverse:
            timeline->ReverseSelection();
            break;
        case kReverseAll:
            timeline->ReverseAllAnimations();
            break;
        case kMenuJoin:
            timeline->JoinRanges();
            break;
        case kMenuSplit:
            timeline->SplitRange();
            break;
        case kDelete:
        case kMenuDelete: {
            // The delete may end the command the editor belongs to, and the editor with it.
            QPointer<CProcessEmluatorKeyEditorDialog> self(this);
            OnDelete();
            if (!self) return;
            break;
        }
        case kClearAll: {
            QPointer<CProcessEmluatorKeyEditorDialog> self(this);
            OnClearAll();
            if (!self) return;
            break;
        }
        case kLoop:
            OnLoop();
            break;
        case kMenuLock:
            OnLock();
            break;
        case kClashCheck:
            OnClashMark();
            break;
        case kMenuNewGroup:
            OnNewGroup();
            break;
        case kMenuRename:
            StartRename();
            break;
        default:
            if (id >= kMenuMoveFirst && id <= kMenuMoveLast) d->MoveToGroup(id - kMenuMoveFirst);
            break;
    }
    SyncTreeSelection();
    UpdateSelectionFlags();
}

int CProcessEmluatorKeyEditorDialog::OnSave() {
    CAnimEngineManager* manager = d->api->GetAEManager();
    if (!manager) return -1;
    int result = -1;
    // The file named in a write failure: the one chosen when saving under a new name.
    std::wstring written = manager->m_AEFilePath;
    if (d->api->AEFilePathNameIsEmpty()) {
        std::error_code ec;
        const fs::path current = fs::current_path(ec);
        const SaveDialog& dialog = SaveDialogSlot();
        std::wstring path = dialog ? dialog(manager->m_AEFilePath) : FileDialog(manager->m_AEFilePath);
        if (!path.empty()) {
            if (!Mox_Platform::WStringToPath(path).has_extension()) path += L".xml";
            if (!fs::exists(Mox_Platform::WStringToPath(path), ec) ||
                KoltaMessageBox(Text(L"该动画文件已经存在，是否替换！",
                                     L"The animation file exists already. Replace it?"),
                                MB_YESNO) == IDYES) {
                written = path;
                result = d->api->SaveAsAEFile(path);
            }
        }
        if (!current.empty()) fs::current_path(current, ec);
    } else {
        result = d->api->SaveAEFile();
    }
    if (result == 0) {
        assemblyops::ShowMessage(Text(L"保存成功!", L"Saved!"));
    } else if (result == -3) {
        const QString text =
            Text("文件写入失败\n请检查（%1）文件或所属目录是否有写入权限! ",
                 "The file could not be written.\nPlease check that (%1) or its folder is writable!")
                .arg(QString::fromStdWString(written));
        assemblyops::ShowMessage(text.toStdWString().c_str());
    } else {
        assemblyops::ShowMessage(Text(L"保存失败!", L"The animation could not be saved!"));
    }
    return result;
}

void CProcessEmluatorKeyEditorDialog::OnCancel() {
    CKeyEditorStatic* timeline = d->timeline;
    const int row = timeline->m_iCurRow;
    HBhvAnimation* animation = row >= 0 && std::size_t(row) < timeline->m_rows.Count()
                                   ? timeline->m_rows[std::size_t(row)]
                                   : nullptr;
    // Only the current row's own animation goes, when it was left with a single key.
    if (d->behaviorManager && animation && animation->GetInterpolator() &&
        animation->GetTimeline().Ticks().size() <= 1 && d->behaviorManager->Contains(animation)) {
        ClearSelection(timeline->m_selection);
        if (d->api->m_pCurRecFolder == animation) d->api->m_pCurRecFolder = nullptr;
        d->behaviorManager->DeleteAnimation(animation);
        timeline->m_iCurRow = timeline->m_iAnchorRow = std::max(0, row - 1);
        FillAnimationTree();
    }
    d->RepaintArea();
    if (d->owner) ::SendMessage(d->owner, assemblyops::kFinishCmd, 0, 0);
    d->api->m_bEnableRec = false;
    UpdateButtons();
}

void CProcessEmluatorKeyEditorDialog::UpdateKeyEditor() {
    if (!d->behaviorManager) return;
    d->timeline->m_iCurTick = d->timeline->m_iAnchorTick = int(d->behaviorManager->GetCurrentTick());
    FillAnimationTree();
    UpdateButtons();
    d->RepaintArea();
}

void CProcessEmluatorKeyEditorDialog::UpdateKeyEditorPlay() {
    if (!d->behaviorManager) return;
    d->playbackBar->RefreshPlaybackBar();
    NS_AnimEngine::HIOManager* io = NS_AnimEngine::HIOManager::GetCurrentHIOManager();
    const auto* avi = io ? io->GetOutputHandler("avi") : nullptr;
    if (!d->behaviorManager->m_bPlaying && (!avi || !avi->IsRunning()))
        d->timeline->RepaintAll();
    else
        d->timeline->UpdatePlayCursor();
}

HWND CProcessEmluatorKeyEditorDialog::GetSafeHwnd() const {
    return d->target.GetSafeHwnd();
}
QAction* CProcessEmluatorKeyEditorDialog::Button(UINT id) const {
    auto it = d->buttons.find(id);
    return it == d->buttons.end() ? nullptr : it->second;
}
QToolBar* CProcessEmluatorKeyEditorDialog::ToolBar() const {
    return d->toolbar;
}
QTreeWidget* CProcessEmluatorKeyEditorDialog::Tree() const {
    return d->tree;
}
CKeyEditorStatic* CProcessEmluatorKeyEditorDialog::Timeline() const {
    return d->timeline;
}
CFloatBarBehavior* CProcessEmluatorKeyEditorDialog::PlaybackBar() const {
    return d->playbackBar;
}
QTreeWidgetItem* CProcessEmluatorKeyEditorDialog::ItemOf(const HBhvAnimation* animation) const {
    auto it = d->items.find(animation);
    return it == d->items.end() ? nullptr : it->second;
}
HBhvBehaviorManager* CProcessEmluatorKeyEditorDialog::BehaviorManager() const {
    return d->behaviorManager;
}
CAnimEngineManager* CProcessEmluatorKeyEditorDialog::AnimationManager() const {
    return d->animationManager;
}
SoKAF_MainDoc* CProcessEmluatorKeyEditorDialog::SceneDocument() const {
    return d->sceneDocument;
}
View3DInventorViewer* CProcessEmluatorKeyEditorDialog::Viewer() const {
    return d->viewer;
}
bool CProcessEmluatorKeyEditorDialog::SelectionLocked() const {
    return d->locked;
}
bool CProcessEmluatorKeyEditorDialog::SoundSelection() const {
    return d->sound;
}
bool CProcessEmluatorKeyEditorDialog::SingleRangeSelection() const {
    return d->singleRange;
}

QSize CProcessEmluatorKeyEditorDialog::sizeHint() const {
    return QSize(973, 174);
}

void CProcessEmluatorKeyEditorDialog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    d->Layout(width(), height());
    d->PlaceBar();
}

void CProcessEmluatorKeyEditorDialog::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    d->PlaceBar();
}

void CProcessEmluatorKeyEditorDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    d->PlaceBar();
    if (QWidget* frame = d->playbackBar->MiniFrame()) frame->show();
}

void CProcessEmluatorKeyEditorDialog::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (QWidget* frame = d->playbackBar->MiniFrame()) frame->hide();
}

bool CProcessEmluatorKeyEditorDialog::eventFilter(QObject* watched, QEvent* event) {
    auto* pane = qobject_cast<QDockWidget*>(watched);
    if (event->type() == QEvent::Close && pane && pane->widget() == this) OnCancel();
    return QWidget::eventFilter(watched, event);
}

void CProcessEmluatorKeyEditorDialog::closeEvent(QCloseEvent* event) {
    OnCancel();
    QWidget::closeEvent(event);
}

void CProcessEmluatorKeyEditorDialog::keyPressEvent(QKeyEvent* event) {
    // Enter does not close the editor and Escape is swallowed.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
