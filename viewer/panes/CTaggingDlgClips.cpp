// The collaboration pane's clip planes and clip lines (the three-plane rule, the group's memory of
// the planes that were on, the section state, deletion with the view links, the conversion of old
// clip views) and its user-note groups.

#include <Inventor/SoPath.h>

#include <QString>
#include <algorithm>

#include "CDragTreeCtrl.h"
#include "CGraphOperation.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CStringTable.h"
#include "CTaggingDlg.h"
#include "CViewDialog.h"
#include "IViewFrame.h"
#include "KoltaConfig.pb.h"
#include "MessageIds.h"
#include "Mox_Node.h"
#include "Mox_PlaneSurface.h"
#include "Mox_ProtoType.h"
#include "Mox_View.h"
#include "PmiColor.h"
#include "View3DInventorViewer.h"
#include "ViewsPaneModel.h"
#include "coinext/SoFiltPinBoundingBoxAction.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeConnector.h"
#include "doc/SoKAF_NodeKit.h"
#include "geometry/SoKAF_BodyKit.h"
#include "pmi/UserNoteGroup.h"

namespace {

constexpr UINT IDS_CLIP_PLANE_NAME = 63175;
constexpr std::int32_t kClipPlaneColourDefault = 0xC0C0C0;
// Model entity types of the views' links to clip planes and clip lines.
constexpr std::uint32_t kClipPlaneLink = 10, kClipLineLink = 4001;

}  // namespace

// ---- the three-plane rule ----

void CTaggingDlg::SyncClipPlaneChecks() {
    std::vector<SoKAF_NodeKit*> planes;
    CGraphOperation::GetAllClipPlaneKit(ActiveRootNodeKit(), planes);
    for (SoKAF_NodeKit* plane : planes)
        SetCheck(FindItemByData(plane->getID(), m_groupItems[GroupClipPlane]), plane->getVisibleFlg());
}

void CTaggingDlg::CheckClipPlaneItem(QTreeWidgetItem* item, bool check) {
    QTreeWidgetItem* group = m_groupItems[GroupClipPlane];
    if (!item || !group) return;
    if (item == group) {
        if (check) {
            for (int i = 0; i < group->childCount(); ++i) {
                QTreeWidgetItem* plane = group->child(i);
                if (!CDragTreeCtrl::GetCheck(plane)) continue;
                SetCheck(plane, false);
                ShowItemObject(plane, false);
            }
            for (QTreeWidgetItem* plane : m_savedClipChecks) {
                SetCheck(plane, true);
                ShowItemObject(plane, true);
            }
            SetCheck(group, true);
            m_savedClipChecks.clear();
        } else {
            m_savedClipChecks.clear();
            for (int i = 0; i < group->childCount(); ++i)
                if (CDragTreeCtrl::GetCheck(group->child(i))) m_savedClipChecks.push_back(group->child(i));
            SetSubtreeCheck(group, false, false);
            SetCheck(group, false);
        }
    } else if (check) {
        std::vector<QTreeWidgetItem*> on;
        for (int i = 0; i < group->childCount(); ++i)
            if (group->child(i) != item && CDragTreeCtrl::GetCheck(group->child(i)))
                on.push_back(group->child(i));
        if (int(on.size()) >= kMaxPlanesOn)
            for (QTreeWidgetItem* plane : on) {
                SetCheck(plane, false);
                ShowItemObject(plane, false);
            }
        SetCheck(item, true);
        ShowItemObject(item, true);
    } else {
        SetCheck(item, false);
        ShowItemObject(item, false);
    }
    UpdateClipPlaneState(m_pDoc);
}

void CTaggingDlg::SetClipPlaneItemCheck(unsigned int id, bool check) {
    SetCheck(FindItemByData(id, m_groupItems[GroupClipPlane]), check);
}

void CTaggingDlg::UpdateClipPlaneState(SoKAF_MainDoc* doc) {
    if (!doc) return;
    std::vector<SoKAF_NodeKit*> visible;
    CGraphOperation::GetAllVisibleClipP(doc, visible);
    bool applyToSelection = !visible.empty();
    for (SoKAF_NodeKit* plane : visible) {
        bool linked = false;
        for (SoKAF_NodeConnector* connector : viewspane::ConnectorsOf(plane))
            if (!connector->getPlcPath().empty()) linked = true;
        applyToSelection = applyToSelection && linked;
    }
    int kind = 0;
    bool planeSelected = false, componentSelected = false;
    for (int i = 0; i < doc->getNumSelected(); ++i) {
        SoPath* path = doc->getPath(i);
        SoKAF_ModelDisplay* display = CGraphOperation::GetClipPlaneKit(path);
        for (SoKAF_NodeKit* plane : visible)
            if (display && plane->getNodeEnt() == static_cast<SoNode*>(display)) planeSelected = true;
        if (path && kafFullLength(path) > 0 &&
            kafFullTail(path)->isOfType(SoKAF_ComponentKit::getClassTypeId()))
            componentSelected = true;
    }
    if (planeSelected)
        kind = 2;
    else if (doc->getNumSelected() > 0 && componentSelected)
        kind = 1;
    if (CKoltaDoc* document = Document()) document->m_nSelectedKind = kind;
    if (SoKAF_State* state = doc->getKAFState()) {
        state->setClipPlanesNumber(static_cast<unsigned int>(visible.size()));
        state->setApplyToSelState(applyToSelection);
    }
}

// ---- adding and removing ----

void CTaggingDlg::AddClipPlaneItem(std::uintptr_t id) {
    SoKAF_NodeKit* kit = TopChild(static_cast<unsigned int>(id));
    if (!kit) return;
    AddKitItem(kit, m_groupItems[GroupClipPlane], true);
    UpdateClipPlaneState(m_pDoc);
    SoKAF_EntityKit* entity =
        kit->typeEnum.getValue() == SoKAF_NodeKit::ModelDisplayType ? kit->getNodeEnt() : nullptr;
    if (entity && entity->isOfType(SoKAF_ModelDisplay::getClassTypeId()))
        HookRecording(static_cast<SoKAF_ModelDisplay*>(static_cast<SoNode*>(entity)), true);
}

void CTaggingDlg::AddClipLineItem(std::uintptr_t id) {
    AddKitItem(TopChild(static_cast<unsigned int>(id)), m_groupItems[GroupClipLine], true);
}

void CTaggingDlg::HookRecording(SoKAF_ModelDisplay* display, bool hook) {
    if (!display) return;
    if (hook) {
        display->addRecBeginCallback(RecordBeginCB, this);
        display->addRecFinishCallback(RecordFinishCB, this);
    } else {
        display->removeRecBeginCallback(RecordBeginCB, this);
        display->removeRecFinishCallback(RecordFinishCB, this);
    }
}

void CTaggingDlg::RecordBeginCB(void* data, SoKAF_ModelDisplay*) {
    auto* pane = static_cast<CTaggingDlg*>(data);
    static const wchar_t kBegin[] = L"Begin";
    if (pane->m_pFrame)
        pane->m_pFrame->GetTarget().SendMessage(WM_FRAME_RECORD_CLIP_PLANES, 0,
                                                reinterpret_cast<LPARAM>(kBegin));
}

void CTaggingDlg::RecordFinishCB(void* data, SoKAF_ModelDisplay* display) {
    auto* pane = static_cast<CTaggingDlg*>(data);
    SoKAF_NodeKit* kit = display ? display->getNodeKit() : nullptr;
    if (pane->m_pFrame && kit)
        pane->m_pFrame->GetTarget().SendMessage(WM_FRAME_RECORD_CLIP_PLANES, reinterpret_cast<WPARAM>(kit),
                                                0);
}

void CTaggingDlg::RemoveClipItem(unsigned int id) {
    DeleteClip(id, false);
}

void CTaggingDlg::DeleteClip(unsigned int id, bool fromDelete) {
    SoKAF_NodeKit* kit = TopChild(id);
    SoKAF_EntityKit* entity = kit ? kit->getNodeEnt() : nullptr;
    if (!entity) return;
    if (entity->isOfType(SoKAF_ModelDisplay::getClassTypeId())) {
        auto* display = static_cast<SoKAF_ModelDisplay*>(static_cast<SoNode*>(entity));
        if (fromDelete) HookRecording(display, false);
        m_pDoc->deselect(display);
        DeleteItem(FindItemByData(id, m_groupItems[GroupClipPlane]));
        CGraphOperation::DelClipPlane(m_pDoc, id);
        RemoveClipLinks(id, true);
        UpdateClipPlaneState(m_pDoc);
    } else if (entity->isOfType(SoKAF_BodyKit::getClassTypeId())) {
        DeleteItem(FindItemByData(id, m_groupItems[GroupClipLine]));
        CGraphOperation::DelClipLine(m_pDoc, id);
        RemoveClipLinks(id, false);
    } else {
        return;
    }
    if (fromDelete) DeselectAll();
}

void CTaggingDlg::RemoveClipLinks(unsigned int id, bool clipPlane) {
    std::vector<SoKAF_NodeKit*> views;
    CGraphOperation::GetAllViewNodeKit(TopRootNodeKit(), views);
    const SoType kind = clipPlane ? SoKAF_ModelDisplay::getClassTypeId() : SoKAF_BodyKit::getClassTypeId();
    for (SoKAF_NodeKit* view : views) {
        Mox_Node* node = view->getAttchMoxNode();
        if (!node) continue;
        for (SoKAF_NodeConnector* connector : viewspane::ConnectorsOf(view)) {
            if (connector->getAssocNodeID() != id || !viewspane::PointsAt(connector, kind)) continue;
            view->removeNodeConnector(connector);
            node->DelNodeConnector(id, clipPlane ? kClipPlaneLink : kClipLineLink);
            break;
        }
    }
}

// ---- old clip views ----

void CTaggingDlg::ConvertOldClipViews() {
    SoKAF_ComponentKit* top = m_pDoc ? m_pDoc->getTopPrototype() : nullptr;
    Mox_ProtoType* proto = top ? top->getMoxProto() : nullptr;
    SoKAF_NodeKit* root = top ? top->getRootNode() : nullptr;
    CKoltaView* active = ActiveView();
    View3DInventorViewer* viewer = active ? active->GetViewer() : nullptr;
    if (!proto || !root || !viewer) return;
    // Done as the model opens: not a change of the user's.
    CGraphOperation::QuietChanges opening;
    // The model's box is a traversal of every instance: taken only once an old view is found.
    SbBox3f box;
    bool boxTaken = false;
    auto modelBox = [&]() -> const SbBox3f& {
        if (!boxTaken) {
            SoFiltPinBoundingBoxAction boxAction(viewer->getViewportRegion());
            boxAction.setFiltPin(1);
            if (SoKAF_ComponentKit* component = m_pDoc->getActiveComp()) boxAction.apply(component);
            box = boxAction.getBoundingBox();
            boxTaken = true;
        }
        return box;
    };
    std::int32_t colourValue = kClipPlaneColourDefault;
    if (m_pFrame && m_pFrame->GetConfig())
        m_pFrame->GetConfig()->getUserConfigParamValue("ClipPlaneColor", colourValue);
    const MOX_RGBA32 colour = PmiColorFromColorRef(static_cast<std::uint32_t>(colourValue));

    std::vector<SoKAF_NodeKit*> views;
    CGraphOperation::GetAllViewNodeKit(root, views);
    for (SoKAF_NodeKit* viewKit : views) {
        SoKAF_ModelDisplay* old = viewspane::ViewOf(viewKit);
        Mox_View* model = old ? old->getMoxView() : nullptr;
        if (!model || old->viewTypeEm.getValue() != SoKAF_ModelDisplay::VIEW_USAGE_KA_USER_CLIPVIEW ||
            model->GetAllClippingPlan().empty())
            continue;
        auto* view = new Mox_View(proto);
        view->RegisterID(0);
        view->SetUsageType(MoxViewUserClippingPlane);
        if (proto->AddView(view) != MOX_SUCCESS) {
            delete view;
            continue;
        }
        Mox_Node* node = view->GetNode();
        // Named before the node kits are made, which take the name.
        if (node)
            view->SetName(CStringTable::LoadString(IDS_CLIP_PLANE_NAME) + std::to_wstring(node->GetID()));
        std::vector<SoKAF_NodeKit*> made;
        for (Mox_SurfaceEntity* surface : model->GetAllClippingPlan()) {
            auto* oldPlane = dynamic_cast<Mox_PlaneSurface*>(surface);
            if (!oldPlane || !node) continue;
            const MOX_DIR32 normal = oldPlane->GetNormal();
            const MOX_PNT32 origin = oldPlane->GetOrigin();
            auto* plane = new Mox_PlaneSurface();
            plane->SetDistance(oldPlane->GetDistance());
            plane->SetNormal({-normal.x, -normal.y, -normal.z});
            plane->SetOrigin(
                {origin.x + 0.001f * normal.x, origin.y + 0.001f * normal.y, origin.z + 0.001f * normal.z});
            plane->SetColor(colour);
            view->AddClippingPlan(plane);
            SoKAF_NodeKit* kit =
                SoKAF_NodeKit::createNode(SoKAF_NodeKit::ModelDisplayType, root, node, KAF_TYPE_NO_SUBTYPE);
            SoKAF_ModelDisplay* display = viewspane::ViewOf(kit);
            if (!display) continue;
            display->createClipPlane(
                modelBox(), SbVec3f(plane->GetOrigin().x, plane->GetOrigin().y, plane->GetOrigin().z),
                SbVec3f(-normal.x, -normal.y, -normal.z), 0.0f, colour);
            made.push_back(kit);
        }
        CGraphOperation::AddClipPlaneRelation(old, made);
        model->SetUsageType(MoxViewUnspecified);
        old->viewTypeEm = SoKAF_ModelDisplay::VIEW_USAGE_UNKNOWN;
    }
}

// ---- user-note groups ----

UserNoteGroup* CTaggingDlg::FindGroup(int number) const {
    for (UserNoteGroup* group : m_groups)
        if (group->GetId() == number) return group;
    return nullptr;
}

int CTaggingDlg::NextGroupNumber() const {
    int highest = 0;
    for (const UserNoteGroup* group : m_groups) highest = std::max(highest, group->GetId());
    return highest + 1;
}

UserNoteGroup* CTaggingDlg::NewGroup(const std::string& name) {
    auto* group = new UserNoteGroup;
    group->SetId(NextGroupNumber());
    group->setGroupName(name);
    m_groups.push_back(group);
    return group;
}

QTreeWidgetItem* CTaggingDlg::GroupItemOf(int number) const {
    QTreeWidgetItem* annotation = m_groupItems[GroupAnnotation];
    for (int i = 0; annotation && i < annotation->childCount(); ++i)
        if (int(ItemData(annotation->child(i))) == number) return annotation->child(i);
    return nullptr;
}

void CTaggingDlg::AddUserNoteGroupItem(std::uintptr_t id) {
    auto* group = reinterpret_cast<UserNoteGroup*>(id);
    if (!group) return;
    const bool listed = std::find(m_groups.begin(), m_groups.end(), group) != m_groups.end();
    QTreeWidgetItem* item =
        NewItem(m_groupItems[GroupAnnotation], QString::fromStdString(group->GroupName()), 0);
    if (item) {
        for (const auto& [noteId, kit] : group->GetPMIList()) {
            AddKitItem(kit, item, false);
            if (m_pViewsPane && kit) m_pViewsPane->AddEntityItem(kit->getID());
        }
    }
    // The group's own number may clash with another's: it gets the next free one.
    group->SetId(0);
    group->SetId(NextGroupNumber());
    if (!listed) m_groups.push_back(group);
    if (!item) return;
    item->setData(0, Qt::UserRole, unsigned(group->GetId()));
    SetCheck(item, true);
    item->setExpanded(true);
}

void CTaggingDlg::RefreshUserNoteGroupNames() {
    QTreeWidgetItem* annotation = m_groupItems[GroupAnnotation];
    for (int i = 0; annotation && i < annotation->childCount(); ++i)
        if (UserNoteGroup* group = FindGroup(int(ItemData(annotation->child(i))))) {
            m_bSetting = true;
            annotation->child(i)->setText(0, QString::fromStdString(group->GroupName()));
            m_bSetting = false;
        }
}

void CTaggingDlg::ClearUserNoteGroups() {
    for (UserNoteGroup* group : m_groups) delete group;
    m_groups.clear();
}

void CTaggingDlg::RemoveUserNoteGroupOfFile(const std::wstring& path) {
    const std::string narrow = QString::fromStdWString(path).toStdString();
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it) {
        UserNoteGroup* group = *it;
        if (group->FilePath() != narrow) continue;
        std::vector<std::uint32_t> notes;
        for (const auto& [noteId, kit] : group->GetPMIList())
            if (kit) notes.push_back(kit->getID());
        for (std::uint32_t note : notes) {
            if (m_pViewsPane) m_pViewsPane->OnPmiDeleted(note);
            CGraphOperation::DelPMI(m_pDoc, "", note);
        }
        DeleteItem(GroupItemOf(group->GetId()));
        m_groups.erase(it);
        delete group;
        return;
    }
}
