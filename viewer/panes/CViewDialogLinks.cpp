// The views pane's links: PMI and magnetic lines linked to views through node connectors, the
// items that show them, drag and drop between views, and the scene's PMI selection followed.

#include <Inventor/SoPath.h>

#include <QString>

#include "CAnimationAPI.h"
#include "CDragTreeCtrl.h"
#include "CGraphOperation.h"
#include "CImageNoteEditor.h"
#include "CKoltaView.h"
#include "CKoltaViewAnimation.h"
#include "CMessageTarget.h"
#include "CStringTable.h"
#include "CTabbedView.h"
#include "CViewContext.h"
#include "CViewDialog.h"
#include "HBhvAnimation.h"
#include "HBhvBehaviorManager.h"
#include "IViewFrame.h"
#include "KoltaPrompt.h"
#include "MessageIds.h"
#include "Mox_NodeConnector.h"
#include "Mox_PMI.h"
#include "Mox_View.h"
#include "View3DInventorViewer.h"
#include "ViewsPaneModel.h"
#include "core/KafPathAccess.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeConnector.h"
#include "doc/SoKAF_NodeKit.h"
#include "geometry/SoKAF_BodyKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "pmi/SoKAF_ImageKit.h"

namespace {

constexpr UINT IDS_LINK_EXISTS = 63004, IDS_CHOOSE_VIEW = 63003;
// Sent to the key-frame editor when a PMI is deleted.
constexpr UINT WM_KEY_EDITOR_PMI_DELETED = WM_USER + 163;
// A PMI of this type is not recorded when it is created.
constexpr int kUnrecordedPmiType = 27;

std::string Utf8(const std::wstring& text) {
    return QString::fromStdWString(text).toUtf8().toStdString();
}

// The model entity type that stands for links of the kit type: 900 PMI, 4001 magnetic lines.
MoxEntityTypeEnum EntityTypeOf(const SoType& kitType) {
    return kitType == CViewDialog::PmiKitType() ? MoxEntityTypePMI : MoxEntityTypeBody;
}

}  // namespace

SoType CViewDialog::PmiKitType() {
    return SoKAF_FdtKit::getClassTypeId();
}

SoType CViewDialog::MagneticLineKitType() {
    return SoKAF_BodyKit::getClassTypeId();
}

QTreeWidgetItem* CViewDialog::TargetViewItem() const {
    if (m_pDropTarget) return m_pDropTarget;
    CTabbedView* tabs = IsEmbedded() ? nullptr : TabbedView();
    if (tabs) return FindViewItem(tabs->GetViewIdOfTab(tabs->GetCurrentTab()));
    return m_pSelViewItem;
}

bool CViewDialog::LinkEntityToView(unsigned int id, const SoType& kitType) {
    QTreeWidgetItem* target = TargetViewItem();
    if (!target || (IsEmbedded() && !IsViewItem(target))) return false;
    SoKAF_NodeKit* viewNode = FindNodeKit(ItemId(target));
    SoKAF_ModelDisplay* view = viewspane::ViewOf(viewNode);
    Mox_View* model = view ? view->getMoxView() : nullptr;
    if (!model || !m_pProto) return false;
    for (SoKAF_NodeConnector* connector : viewspane::ConnectorsOf(viewNode)) {
        if (!viewspane::PointsAt(connector, kitType)) continue;
        if (connector->getAssocNodeID() == id) {
            KoltaMessageBox(IDS_LINK_EXISTS, MB_OK);
            return false;
        }
        if (connector->getAssocNodeID() == 0) return false;
    }
    auto* link = new Mox_NodeConnector(m_pProto);
    link->SetLinkNode(id);
    // Magnetic lines carry their own target type so that a view can drop them again.
    link->SetEntityType(MoxEntityTypeView, EntityTypeOf(kitType));
    SubEntity entity;
    entity.entityID = id;
    entity.entityType = EntityTypeOf(kitType);
    link->AddSubEntity(entity);
    model->AddNodeConnector(link);
    viewNode->createNodeConnector(link);
    CGraphOperation::ModelChanged(m_pDoc);
    if (kitType == PmiKitType())
        if (SoKAF_NodeKit* pmi = CGraphOperation::GetNodeKitById(m_pDoc, "", id)) {
            AddItem(target, viewspane::NameOf(pmi), id);
            m_idMap[id] = pmi;
        }
    return true;
}

void CViewDialog::LinkPmiToCurrentView(std::uintptr_t id) {
    LinkEntityToView(static_cast<unsigned int>(id), PmiKitType());
}

void CViewDialog::LinkMagneticLineToCurrentView(std::uintptr_t id) {
    const auto lineId = static_cast<unsigned int>(id);
    if (SoKAF_NodeKit* kit = CGraphOperation::GetNodeKitById(m_pDoc, "", lineId)) m_idMap[lineId] = kit;
    LinkEntityToView(lineId, MagneticLineKitType());
}

void CViewDialog::OnLinkToView() {
    SoKAF_ModelDisplay* view =
        IsEmbedded() ? GetSelectedViewEntity() : static_cast<SoKAF_ModelDisplay*>(GetCurrentViewEntity());
    if (!view || (!m_pSelViewItem && IsEmbedded())) {
        KoltaMessageBox(IDS_CHOOSE_VIEW, MB_OK);
        return;
    }
    for (QTreeWidgetItem* item : m_pTree->GetSelectedInOrder())
        if (item->parent() == m_pAllPmi) LinkEntityToView(ItemId(item), PmiKitType());
    SetAllPmiVisible(false);
    ShowLinked(view);
}

void CViewDialog::UnlinkPmiItem(QTreeWidgetItem* item) {
    if (!item || !IsViewItem(item->parent())) return;
    const unsigned int id = ItemId(item);
    SoKAF_NodeKit* pmi = FindNodeKit(id);
    if (!pmi || (pmi->typeEnum.getValue() != SoKAF_NodeKit::FdtType &&
                 pmi->typeEnum.getValue() != SoKAF_NodeKit::UserNoteType))
        return;
    QTreeWidgetItem* viewItem = item->parent();
    if (m_pDropTarget && m_pDropTarget->parent() == viewItem) return;
    SoKAF_NodeKit* viewNode = FindNodeKit(ItemId(viewItem));
    SoKAF_ModelDisplay* view = viewspane::ViewOf(viewNode);
    for (SoKAF_NodeConnector* connector : viewspane::ConnectorsOf(viewNode)) {
        if (connector->getAssocNodeID() != id || !viewspane::PointsAt(connector, PmiKitType())) continue;
        viewNode->removeNodeConnector(connector);
        break;
    }
    m_pTree->ForgetItem(item);
    if (m_pSelViewItem == item) m_pSelViewItem = nullptr;
    delete item;
    pmi->setVisible(false, true);
    std::uint32_t target = MoxEntityTypePMI;
    if (Mox_View* model = view ? view->getMoxView() : nullptr) model->DelNodeConnector(id, target);
    CGraphOperation::ModelChanged(m_pDoc);
}

void CViewDialog::DropItems(const std::vector<QTreeWidgetItem*>& dragged, QTreeWidgetItem* target) {
    if (!target || dragged.empty()) return;
    m_pDropTarget = target;
    if (!IsViewItem(target)) {
        for (QTreeWidgetItem* item : dragged)
            if (StillInTree(item)) UnlinkPmiItem(item);
    } else {
        for (QTreeWidgetItem* item : dragged) {
            if (!StillInTree(item)) continue;
            if (item->parent() == m_pAllPmi) {
                LinkEntityToView(ItemId(item), PmiKitType());
            } else if (IsViewItem(item->parent()) && item->parent() != target) {
                SoKAF_NodeKit* kit = FindNodeKit(ItemId(item));
                if (kit && kit->typeEnum.getValue() == SoKAF_NodeKit::FdtType &&
                    LinkEntityToView(ItemId(item), PmiKitType())) {
                    // Unlinked from the view it came from, not from the target.
                    m_pDropTarget = nullptr;
                    UnlinkPmiItem(item);
                    m_pDropTarget = target;
                }
            }
        }
    }
    m_pDropTarget = nullptr;
    m_pTree->ItemDragEnd();
}

bool CViewDialog::RemoveNodeConnectors(unsigned int id, const SoType& kitType) {
    SoKAF_ComponentKit* active = m_pDoc ? m_pDoc->getActiveComp() : nullptr;
    SoKAF_NodeKit* root = active ? active->getRootNode() : nullptr;
    if (!root) return false;
    std::vector<SoKAF_NodeKit*> views;
    CGraphOperation::GetAllViewNodeKit(root, views);
    for (SoKAF_NodeKit* viewNode : views) {
        Mox_View* model = viewspane::ViewOf(viewNode) ? viewspane::ViewOf(viewNode)->getMoxView() : nullptr;
        for (SoKAF_NodeConnector* connector : viewspane::ConnectorsOf(viewNode)) {
            if (connector->getAssocNodeID() != id || !viewspane::PointsAt(connector, kitType)) continue;
            viewNode->removeNodeConnector(connector);
            std::uint32_t target = EntityTypeOf(kitType);
            if (model) model->DelNodeConnector(id, target);
        }
    }
    RebuildTree(m_pDoc);
    return true;
}

void CViewDialog::AddEntityItem(std::uintptr_t id) {
    const auto nodeId = static_cast<unsigned int>(id);
    SoKAF_NodeKit* kit = m_pDoc ? CGraphOperation::GetNodeKitById(m_pDoc, "", nodeId) : nullptr;
    if (!kit || !m_pAllPmi) return;
    AddItem(m_pAllPmi, viewspane::NameOf(kit), nodeId);
    m_pAllPmi->setExpanded(true);
    m_idMap[nodeId] = kit;
    NS_AnimEngine::CAnimationAPI* recorder = NS_AnimEngine::CAnimationAPI::GetInstance();
    SoKAF_EntityKit* entity = kit->getNodeEnt();
    if (!recorder || !recorder->IsEnableRec() || !entity || !entity->isOfType(SoKAF_FdtKit::getClassTypeId()))
        return;
    const Mox_PMI* pmi = static_cast<SoKAF_FdtKit*>(entity)->getAttchMoxPMI();
    if (!pmi || int(pmi->GetType()) == kUnrecordedPmiType) return;
    recorder->RecVisibleFade({"PMI:" + std::to_string(nodeId)}, {Utf8(viewspane::NameOf(kit))}, 1, true,
                             recorder->GetCurBehaviorManager());
}

void CViewDialog::RefreshPmiItem(std::uintptr_t id) {
    const auto nodeId = static_cast<unsigned int>(id);
    SoKAF_NodeKit* kit = m_pDoc ? CGraphOperation::GetPMINodeKitById(m_pDoc, "", nodeId) : nullptr;
    if (!kit) return;
    const QString name = QString::fromStdWString(viewspane::NameOf(kit));
    auto rename = [&](QTreeWidgetItem* group) {
        for (int i = 0; group && i < group->childCount(); ++i)
            if (ItemId(group->child(i)) == nodeId) group->child(i)->setText(0, name);
    };
    m_bFilling = true;
    rename(m_pAllPmi);
    for (QTreeWidgetItem* group : {m_pBasic, m_pCustom})
        for (int i = 0; group && i < group->childCount(); ++i) rename(group->child(i));
    m_bFilling = false;
    NS_AnimEngine::CAnimationAPI* recorder = NS_AnimEngine::CAnimationAPI::GetInstance();
    NS_AnimEngine::HBhvBehaviorManager* manager = recorder ? recorder->GetCurBehaviorManager() : nullptr;
    // The recording keys the PMI's animation by its target and names it after the node.
    const std::string key = "PMI:" + std::to_string(nodeId);
    NS_AnimEngine::HBhvAnimation* animation = nullptr;
    if (manager) animation = manager->FindAnimationByName(key);
    if (manager && !animation) animation = manager->FindAnimation(key, "Visible");
    if (!animation) return;
    manager->RenameAnimation(animation, name.toUtf8().toStdString());
    recorder->AutoSaveAEFile();
    recorder->UpdateKeyEditor();
}

void CViewDialog::DeleteEntity(unsigned int id, const SoType& kitType) {
    if (!m_pDoc) return;
    CKoltaView* active = ActiveView();
    if (kitType == PmiKitType()) {
        SoKAF_NodeKit* node = FindNodeKit(id);
        if (!node) node = CGraphOperation::GetNodeKitById(m_pDoc, "", id);
        SoKAF_EntityKit* entity = node ? node->getNodeEnt() : nullptr;
        auto* pmi = entity && entity->isOfType(SoKAF_FdtKit::getClassTypeId())
                        ? static_cast<SoKAF_FdtKit*>(entity)
                        : nullptr;
        // The collaboration pane drops the PMI's item while the kit still tells its group.
        if (pmi && m_pFrame)
            m_pFrame->GetTarget().SendMessage(WM_FRAME_COLLAB_PMI, reinterpret_cast<WPARAM>(pmi), LPARAM(id));
        // A picture loses its dragger before it goes.
        SoKAF_2dEntityKit* picture = pmi ? pmi->getSub2DEntity() : nullptr;
        CImageNoteEditor* editor = active ? ImageNoteEditorOf(active) : nullptr;
        if (picture && picture->isOfType(SoKAF_ImageKit::getClassTypeId()) && editor)
            editor->DetachImageKit(nullptr);
        if (m_hKeyEditor) SendMessage(m_hKeyEditor, WM_KEY_EDITOR_PMI_DELETED, id, 0);
        CGraphOperation::DelPMI(m_pDoc, "", id);
    } else {
        CGraphOperation::DelMagneticLine(m_pDoc, id);
    }
    RemoveEntityItems(id, kitType);
    m_pDoc->deselectAll(1);
    if (View3DInventorViewer* viewer = active ? active->GetViewer() : nullptr) viewer->scheduleRedraw();
}

void CViewDialog::RemoveEntityItems(unsigned int id, const SoType& kitType) {
    if (kitType != PmiKitType() || !m_pAllPmi) return;
    auto drop = [this, id](QTreeWidgetItem* group) {
        for (int i = group->childCount() - 1; i >= 0; --i) {
            QTreeWidgetItem* child = group->child(i);
            if (ItemId(child) != id) continue;
            m_pTree->ForgetItem(child);
            delete child;
        }
    };
    drop(m_pAllPmi);
    m_idMap.erase(id);
    for (QTreeWidgetItem* group : {m_pBasic, m_pCustom})
        for (int i = 0; group && i < group->childCount(); ++i) drop(group->child(i));
}

void CViewDialog::OnPmiDeleted(unsigned int id) {
    if (m_hKeyEditor) SendMessage(m_hKeyEditor, WM_KEY_EDITOR_PMI_DELETED, id, 0);
    RemoveEntityItems(id, PmiKitType());
}

// ---- the scene's selection ----

void CViewDialog::SelectionCB(void* data, SoPath* path) {
    static_cast<CViewDialog*>(data)->FollowSelection(path, true);
}

void CViewDialog::DeselectionCB(void* data, SoPath* path) {
    static_cast<CViewDialog*>(data)->FollowSelection(path, false);
}

void CViewDialog::FollowSelection(SoPath* path, bool selected) {
    if (m_bBusy || !path || kafFullLength(path) == 0) return;
    SoKAF_NodeKit* kit = nullptr;
    bool pmi = false;
    if (SoKAF_FdtKit* found = FindPmiKitInPath(path)) {
        kit = found->getNodeKit();
        pmi = true;
    } else if (SoKAF_EntityKit* line = CGraphOperation::GetMagneticLineKit(path)) {
        kit = line->getNodeKit();
    }
    if (!kit) return;
    const unsigned int id = kit->getID();
    auto mark = [selected, id, this](QTreeWidgetItem* group) {
        QTreeWidgetItem* item = FindChild(group, id);
        if (!item) return;
        if (item->isSelected() != selected) item->setSelected(selected);
        group->setExpanded(true);
    };
    if (pmi && m_pAllPmi) mark(m_pAllPmi);
    for (QTreeWidgetItem* group : {m_pBasic, m_pCustom})
        for (int i = 0; group && i < group->childCount(); ++i) mark(group->child(i));
}
