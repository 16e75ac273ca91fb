// The collaboration pane's reactions to the user (clicks, check boxes, the context menu, keys,
// label editing), its Delete, Edit, Properties and Rename commands, the container's events, and
// the operations on ";"-separated ID lists.

#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>
#include <cwctype>

#include "CCommandMgr.h"
#include "CDragTreeCtrl.h"
#include "CGraphOperation.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CMessageTarget.h"
#include "CStringTable.h"
#include "CTaggingDlg.h"
#include "CViewDialog.h"
#include "IViewFrame.h"
#include "KoltaPrompt.h"
#include "MessageIds.h"
#include "Mox_Node.h"
#include "Mox_NodeConnector.h"
#include "Mox_PMI.h"
#include "View3DInventorViewer.h"
#include "ViewsPaneModel.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_FeatureKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeConnector.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "pmi/SoKAF_MagneticLineKit.h"
#include "pmi/UserNoteGroup.h"

using kolta::platform::Text;

namespace {

constexpr UINT IDS_SURE_TO_DELETE = 62997, IDS_NAME_TOO_LONG = 63179, IDS_HIDDEN_LINE = 63144;
constexpr UINT WM_KEY_EDITOR_PMI_DELETED = WM_USER + 163;

struct MenuText {
    UINT command, text;
};
const MenuText kMenu[] = {{CTaggingDlg::ID_PROPERTIES, 63150},
                          {CTaggingDlg::ID_EDIT, 63148},
                          {CTaggingDlg::ID_DELETE, 63149},
                          {CTaggingDlg::ID_RENAME, 63177}};

void Append(std::wstring& list, const std::wstring& entry) {
    if (!list.empty()) list += L";";
    list += entry;
}

// A magnetic line's kit of a body node kit with a feature kit, or null.
SoKAF_MagneticLineKit* LineOfNodeKit(SoKAF_NodeKit* kit) {
    if (!kit || kit->typeEnum.getValue() != SoKAF_NodeKit::BodyType) return nullptr;
    SoKAF_EntityKit* feature = kit->getNodeFeat();
    if (!feature || !feature->isOfType(SoKAF_FeatureKit::getClassTypeId())) return nullptr;
    return static_cast<SoKAF_FeatureKit*>(static_cast<SoNode*>(feature))->getMagneticLineKit();
}

}  // namespace

// ---- ID lists ----

std::vector<unsigned int> CTaggingDlg::ParseIdList(const std::wstring& ids) {
    std::vector<unsigned int> out;
    std::size_t start = 0;
    while (start <= ids.size()) {
        std::size_t end = ids.find(L';', start);
        if (end == std::wstring::npos) end = ids.size();
        const std::wstring entry = ids.substr(start, end - start);
        // As a C run time reads a number: blanks, a sign, then digits up to the first other one.
        std::size_t i = 0;
        while (i < entry.size() && std::iswspace(entry[i])) ++i;
        bool negative = false;
        if (i < entry.size() && (entry[i] == L'+' || entry[i] == L'-')) negative = entry[i++] == L'-';
        unsigned long long value = 0;
        while (i < entry.size() && std::iswdigit(entry[i]) && value <= 0xFFFFFFFFull)
            value = value * 10 + static_cast<unsigned>(entry[i++] - L'0');
        // A negative number is an int's bits, as the int the run time gives becomes an id; below
        // the int's range it stays at the smallest int.
        if (negative && value > 0)
            out.push_back(value > 0x80000000ull ? 0x80000000u
                                                : static_cast<unsigned int>(0x100000000ull - value));
        else if (!negative && value > 0 && value <= 0xFFFFFFFFull)
            out.push_back(static_cast<unsigned int>(value));
        start = end + 1;
    }
    return out;
}

SoNode* CTaggingDlg::MagneticLineOf(unsigned int id) const {
    SoKAF_NodeKit* root = ActiveRootNodeKit();
    for (int i = 0; root && i < root->getNumChildNodeKit(); ++i) {
        SoKAF_NodeKit* child = root->getChildNodeKit(i);
        if (child && child->getID() == id)
            if (SoKAF_MagneticLineKit* line = LineOfNodeKit(child)) return line;
    }
    return nullptr;
}

void CTaggingDlg::DeleteTagsByIds(const std::wstring& ids) {
    if (!m_pDoc) return;
    for (unsigned int id : ParseIdList(ids)) {
        RemoveKitItem(CGraphOperation::GetNodeKitById(m_pDoc, "", id), id);
        if (m_pViewsPane) {
            if (m_hKeyEditor) SendMessage(m_hKeyEditor, WM_KEY_EDITOR_PMI_DELETED, id, 0);
            m_pViewsPane->RemoveEntityItems(id, CViewDialog::PmiKitType());
        }
        CGraphOperation::DelPMI(m_pDoc, "", id);
        DeselectAll();
    }
}

void CTaggingDlg::DeleteMagneticLinesByIds(const std::wstring& ids) {
    if (!m_pDoc) return;
    for (unsigned int id : ParseIdList(ids)) {
        DeleteItem(FindItemByData(id, m_groupItems[GroupMagneticLine]));
        CGraphOperation::DelMagneticLine(m_pDoc, id);
        if (m_pFrame) m_pFrame->GetTarget().SendMessage(WM_FRAME_REMOVE_MAGLINE_LINKS, id, 0);
        DeselectAll();
    }
}

void CTaggingDlg::SetMagneticLinesVisible(const std::wstring& ids, bool visible) {
    for (unsigned int id : ParseIdList(ids)) {
        auto* line = static_cast<SoKAF_MagneticLineKit*>(MagneticLineOf(id));
        if (!line) continue;
        line->setVisible(visible);
        SetCheck(FindItemByData(id, m_groupItems[GroupMagneticLine]), visible);
    }
}

void CTaggingDlg::SetMagneticLinesEffective(const std::wstring& ids, bool effective) {
    for (unsigned int id : ParseIdList(ids))
        if (auto* line = static_cast<SoKAF_MagneticLineKit*>(MagneticLineOf(id)))
            line->setEffective(effective);
}

void CTaggingDlg::GetComponentNotes(const std::string& placementPath, std::wstring& ids,
                                    std::wstring& names) {
    ids.clear();
    names.clear();
    std::vector<SoKAF_NodeKit*> pmis;
    CGraphOperation::GetAllPMINodeKit(ActiveRootNodeKit(), pmis);
    const std::wstring wanted(placementPath.begin(), placementPath.end());
    SoKAF_NodeKit* top = TopRootNodeKit();
    for (SoKAF_NodeKit* kit : pmis) {
        Mox_Node* node = kit->getAttchMoxNode();
        if (!node) continue;
        for (std::uint64_t i = 0; i < node->GetNodeConnectorNum(); ++i) {
            const Mox_NodeConnector* connector = node->GetNodeConnectorByIndex(i);
            if (!connector || connector->GetLinkProto() != wanted) continue;
            if (kit->getParentNodeKit() == top) {
                Append(ids, std::to_wstring(kit->getID()));
                Append(names, viewspane::NameOf(kit));
            }
            break;
        }
    }
}

void CTaggingDlg::DeleteComponentNotesBelow(const std::wstring& modelPath) {
    if (!m_pDoc || modelPath.empty()) return;
    const std::wstring below = modelPath + L"|";
    std::vector<SoKAF_NodeKit*> pmis;
    CGraphOperation::GetAllPMINodeKit(ActiveRootNodeKit(), pmis);
    std::wstring ids;
    for (SoKAF_NodeKit* kit : pmis) {
        Mox_Node* node = kit->getAttchMoxNode();
        for (std::uint64_t i = 0; node && i < node->GetNodeConnectorNum(); ++i) {
            const Mox_NodeConnector* connector = node->GetNodeConnectorByIndex(i);
            const std::wstring link = connector ? connector->GetLinkProto() : std::wstring();
            if (link != modelPath && link.rfind(below, 0) != 0) continue;
            Append(ids, std::to_wstring(kit->getID()));
            break;
        }
    }
    if (!ids.empty()) DeleteTagsByIds(ids);
}

void CTaggingDlg::DeleteComponentNotes(const std::string& placementPath) {
    std::wstring ids, names;
    GetComponentNotes(placementPath, ids, names);
    if (!ids.empty()) DeleteTagsByIds(ids);
}

// ---- showing and selecting ----

void CTaggingDlg::ShowItemObject(QTreeWidgetItem* item, bool show) {
    const unsigned int id = ItemData(item);
    if (!id || !m_pDoc) return;
    QTreeWidgetItem* parent = item->parent();
    SoKAF_NodeKit* kit = nullptr;
    if (parent == m_groupItems[GroupClipPlane] || parent == m_groupItems[GroupClipLine])
        kit = TopChild(id);
    else if (parent == m_groupItems[GroupAnnotation])
        return;
    else
        kit = CGraphOperation::GetNodeKitById(m_pDoc, "", id);
    if (!kit) return;
    SoKAF_EntityKit* entity = kit->getNodeEnt();
    if (!entity)
        if (SoKAF_MagneticLineKit* line = LineOfNodeKit(kit); line && !show) m_pDoc->deselect(line);
    kit->setVisible(show, true);
    if (show || !entity) return;
    if (entity->isOfType(SoKAF_FdtKit::getClassTypeId())) m_pDoc->deselect(entity);
    if (!entity->isOfType(SoKAF_ModelDisplay::getClassTypeId())) return;
    m_pDoc->deselect(entity);
    // The cut component draws again without the plane.
    for (SoKAF_NodeConnector* connector : viewspane::ConnectorsOf(kit)) {
        SoNode* component = CGraphOperation::GetNodeByPlcPath(m_pDoc, connector->getPlcPath());
        if (!component) continue;
        component->touch();
        break;
    }
}

void CTaggingDlg::SelectItemObject(QTreeWidgetItem* item, bool clearFirst) {
    ++m_nSelectionGuard;
    const unsigned int id = ItemData(item);
    if (id && ActiveView() && m_pDoc) {
        QTreeWidgetItem* parent = item->parent();
        if (parent == m_groupItems[GroupMagneticLine]) {
            if (clearFirst) m_pDoc->deselectAll(1);
            if (SoNode* line = MagneticLineOf(id)) m_pDoc->select(line);
        } else if (parent == m_groupItems[GroupClipPlane]) {
            CGraphOperation::HeightLightClipPlane(nullptr, id);
        } else if (parent == m_groupItems[GroupClipLine]) {
            CGraphOperation::HeightLightClipLine(nullptr, id);
        } else {
            CGraphOperation::HeightLightPMI(nullptr, nullptr, "", id, clearFirst ? 1 : 0);
        }
    }
    m_nSelectionGuard = 0;
}

void CTaggingDlg::DeselectAll() {
    ++m_nSelectionGuard;
    if (m_pDoc) m_pDoc->deselectAll(1);
    m_nSelectionGuard = 0;
}

void CTaggingDlg::SetSubtreeCheck(QTreeWidgetItem* item, bool check, bool showItem) {
    if (!item) return;
    if (showItem) ShowItemObject(item, check);
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        SetCheck(child, check);
        if (child == m_groupItems[GroupClipPlane])
            CheckClipPlaneItem(child, check);
        else
            SetSubtreeCheck(child, check, true);
    }
}

void CTaggingDlg::SetNoteGroupCheck(bool check) {
    QTreeWidgetItem* note = m_groupItems[GroupNote];
    if (!note) return;
    SetCheck(note, check);
    SetSubtreeCheck(note, check, true);
}

void CTaggingDlg::DeleteMagneticLineItem(unsigned int id) {
    DeleteItem(FindItemByData(id, m_groupItems[GroupMagneticLine]));
}

void CTaggingDlg::UncheckMagneticLine(unsigned int id) {
    SetCheck(FindItemByData(id, m_groupItems[GroupMagneticLine]), false);
}

void CTaggingDlg::SetItemCheckById(unsigned int id, bool check) {
    SetCheck(FindItemByData(id, m_groupItems[GroupRoot]), check);
}

// ---- clicks ----

void CTaggingDlg::OnClick(QTreeWidgetItem* item, bool onCheckBox) {
    if (!item) {
        DeselectAll();
        return;
    }
    QTreeWidgetItem* parent = item->parent();
    if (parent && parent == m_groupItems[GroupAnnotation]) m_pCurrentGroup = item;
    const bool groupLike = !parent || parent == m_groupItems[GroupRoot] || item == m_groupItems[GroupNote] ||
                           item == m_groupItems[GroupSerialNote] ||
                           parent == m_groupItems[GroupComponentSerial];
    if (groupLike) {
        m_pTree->setSelectionMode(QAbstractItemView::SingleSelection);
    } else if (m_pTree->selectionMode() != QAbstractItemView::ExtendedSelection) {
        m_pTree->clearSelection();
        m_pTree->setCurrentItem(item);
        item->setSelected(true);
        m_pTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    if (onCheckBox) {
        const bool check = !CDragTreeCtrl::GetCheck(item);
        if (item == m_groupItems[GroupClipPlane] || parent == m_groupItems[GroupClipPlane]) {
            CheckClipPlaneItem(item, check);
        } else {
            SetSubtreeCheck(item, check, true);
            SetCheck(item, check);
        }
        return;
    }
    DeselectAll();
    for (QTreeWidgetItem* selected : m_pTree->GetSelectedInOrder()) SelectItemObject(selected, false);
}

bool CTaggingDlg::OnRightClick(QTreeWidgetItem* item, std::vector<UINT>& commands) {
    commands.clear();
    if (!item) return false;
    if (m_pTree->selectionMode() != QAbstractItemView::ExtendedSelection) {
        m_pTree->clearSelection();
        m_pTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    m_pTree->setCurrentItem(item);
    item->setSelected(true);
    QTreeWidgetItem* parent = item->parent();
    QTreeWidgetItem* grandparent = parent ? parent->parent() : nullptr;
    const std::vector<UINT> all = {ID_PROPERTIES, ID_EDIT, ID_DELETE, ID_RENAME};
    if (!parent || parent == m_groupItems[GroupRoot] || parent == m_groupItems[GroupNote] ||
        parent == m_groupItems[GroupSerialNote])
        return false;
    SelectItemObject(item, true);
    if (grandparent == m_groupItems[GroupComponentSerial] || parent == m_groupItems[GroupTagging])
        commands = {ID_DELETE};
    else if (parent == m_groupItems[Group3DNote])
        commands = {ID_EDIT, ID_DELETE};
    else if (parent == m_groupItems[GroupComponentSerial])
        commands = {};
    else if (parent == m_groupItems[GroupMagneticLine])
        commands = {ID_PROPERTIES, ID_DELETE};
    else if (parent == m_groupItems[GroupClipPlane] || parent == m_groupItems[GroupClipLine])
        commands = {ID_DELETE, ID_RENAME};
    else if (grandparent == m_groupItems[GroupAnnotation])
        commands = {ID_EDIT, ID_DELETE};
    else if (parent == m_groupItems[GroupAnnotation])
        return false;
    else
        commands = all;
    return true;
}

void CTaggingDlg::ShowContextMenu(QTreeWidgetItem* item) {
    std::vector<UINT> commands;
    if (!OnRightClick(item, commands)) return;
    QMenu menu(this);
    for (const MenuText& entry : kMenu) {
        if (std::find(commands.begin(), commands.end(), entry.command) == commands.end()) continue;
        QAction* action = menu.addAction(Text(entry.text));
        const UINT id = entry.command;
        QObject::connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
    menu.exec(QCursor::pos());
}

void CTaggingDlg::OnCommand(UINT id) {
    switch (id) {
        case ID_DELETE:
            OnDelete();
            return;
        case ID_EDIT:
            OnEdit();
            return;
        case ID_PROPERTIES:
            OnProperties();
            return;
        case ID_RENAME:
            OnRename();
            return;
        default:
            return;
    }
}

// ---- commands ----

void CTaggingDlg::OnDelete() {
    const std::vector<QTreeWidgetItem*> selected = m_pTree->GetSelectedInOrder();
    if (selected.empty() || !Document() || !m_pDoc) return;
    QTreeWidgetItem* focus = m_pTree->currentItem() ? m_pTree->currentItem() : selected.front();
    QTreeWidgetItem* focusParent = focus->parent();
    const bool clip = focusParent && (focusParent == m_groupItems[GroupClipPlane] ||
                                      focusParent == m_groupItems[GroupClipLine]);
    if (EventMode() && !clip) {
        std::wstring ids, labels;
        for (QTreeWidgetItem* item : selected) {
            Append(ids, std::to_wstring(ItemData(item)));
            Append(labels, item->text(0).toStdWString());
        }
        if (focusParent == m_groupItems[GroupMagneticLine]) {
            if (events.magneticLineDelete) events.magneticLineDelete(ids);
        } else if (events.tagDelete) {
            events.tagDelete(ids, labels);
        }
        return;
    }
    if (KoltaMessageBox(CStringTable::LoadString(IDS_SURE_TO_DELETE), MB_YESNO) != IDYES) return;
    // Items are found again by ID: deleting one may renumber or drop others.
    struct Doomed {
        unsigned int id;
        QTreeWidgetItem* group;
    };
    std::vector<Doomed> doomed;
    for (QTreeWidgetItem* item : selected) {
        if (!ItemData(item)) continue;
        QTreeWidgetItem* group = item->parent();
        if (group && group->parent() && group->parent() != m_groupItems[GroupRoot] &&
            group->parent() != m_groupItems[GroupNote])
            group = group->parent();  // a serial note's or a user note's group
        doomed.push_back({ItemData(item), group});
    }
    for (const Doomed& d : doomed) {
        QTreeWidgetItem* item = FindItemByData(d.id, d.group);
        if (!item) continue;
        QTreeWidgetItem* parent = item->parent();
        if (parent == m_groupItems[GroupClipPlane] || parent == m_groupItems[GroupClipLine]) {
            DeleteClip(d.id, true);
            continue;
        }
        SoKAF_NodeKit* kit = CGraphOperation::GetNodeKitById(m_pDoc, "", d.id);
        SoKAF_EntityKit* entity = kit ? kit->getNodeEnt() : nullptr;
        if (!entity && kit) entity = kit->getNodeFeat();
        if (entity && entity->isOfType(SoKAF_FdtKit::getClassTypeId())) {
            Mox_PMI* pmi = static_cast<SoKAF_FdtKit*>(static_cast<SoNode*>(entity))->getAttchMoxPMI();
            if (pmi && pmi->GetType() == MoxPMIComponentBalloon && IsSerialNote(item)) {
                RenumberSerialNotes(item, true);
                RemoveSerialItem(m_serials, item);
            } else {
                if (UserNoteGroup* owner = parent && parent->parent() == m_groupItems[GroupAnnotation]
                                               ? FindGroup(int(ItemData(parent)))
                                               : nullptr)
                    owner->RemovePMI(std::int32_t(d.id));
                DeleteItem(item);
            }
            if (m_pViewsPane) m_pViewsPane->OnPmiDeleted(d.id);
            CGraphOperation::DelPMI(m_pDoc, "", d.id);
            DeselectAll();
        } else if (entity && entity->isOfType(SoKAF_FeatureKit::getClassTypeId())) {
            SoKAF_MagneticLineKit* line = LineOfNodeKit(kit);
            if (!line || !CGraphOperation::MagLineUnderRootNode(m_pDoc, line)) continue;
            DeleteItem(item);
            CGraphOperation::DelMagneticLine(m_pDoc, d.id);
            if (m_pFrame) m_pFrame->GetTarget().SendMessage(WM_FRAME_REMOVE_MAGLINE_LINKS, d.id, 0);
            DeselectAll();
        } else {
            DeselectAll();
        }
    }
}

void CTaggingDlg::OnEdit() {
    QTreeWidgetItem* item = m_pTree->currentItem();
    if (!item || !Document()) return;
    if (EventMode()) {
        if (events.tagEdit) events.tagEdit(std::to_wstring(ItemData(item)), item->text(0).toStdWString());
        return;
    }
    QTreeWidgetItem* parent = item->parent();
    const bool userNote = parent && parent->parent() == m_groupItems[GroupAnnotation];
    if (parent != m_groupItems[Group3DNote] && !userNote) return;
    if (CKoltaView* view = ActiveView()) view->GetTarget().SendMessage(WM_VIEW_EDIT_LAST_NOTE, 0, 0);
}

void CTaggingDlg::OnProperties() {
    QTreeWidgetItem* item = m_pTree->currentItem();
    if (!item || !Document()) return;
    if (!CDragTreeCtrl::GetCheck(item)) {
        KoltaMessageBox(CStringTable::LoadString(IDS_HIDDEN_LINE), MB_OK);
        return;
    }
    CCommandMgr* manager = m_pFrame ? m_pFrame->GetCommandMgr() : nullptr;
    if (manager && manager->GetCurrentCmdID() != 0) {
        manager->TerminateCommandByID(manager->GetCurrentCmdID());
        SelectItemObject(item, true);
    }
    if (EventMode()) {
        if (events.magneticLineProperties) events.magneticLineProperties(std::to_wstring(ItemData(item)));
        return;
    }
    if (CKoltaView* view = ActiveView()) view->GetTarget().SendMessage(WM_VIEW_MAGLINE_PROPERTIES, 0, 0);
}

void CTaggingDlg::OnRename() {
    QTreeWidgetItem* item = m_pTree->currentItem();
    QTreeWidgetItem* parent = item ? item->parent() : nullptr;
    if (!parent || (parent != m_groupItems[GroupClipPlane] && parent != m_groupItems[GroupClipLine])) return;
    m_pTree->editItem(item);
}

bool CTaggingDlg::CanEditLabel(const QTreeWidgetItem* item) const {
    const QTreeWidgetItem* parent = item ? item->parent() : nullptr;
    if (!parent || parent == m_groupItems[GroupRoot] || parent == m_groupItems[GroupAnnotation] ||
        parent == m_groupItems[GroupNote] || parent == m_groupItems[GroupSerialNote] ||
        parent == m_groupItems[GroupComponentSerial])
        return false;
    return true;
}

bool CTaggingDlg::OnEndLabelEdit(QTreeWidgetItem* item, const QString& text) {
    QTreeWidgetItem* parent = item ? item->parent() : nullptr;
    const bool clip =
        parent && (parent == m_groupItems[GroupClipPlane] || parent == m_groupItems[GroupClipLine]);
    SoKAF_NodeKit* kit = clip ? TopChild(ItemData(item)) : nullptr;
    const QString name = text.trimmed();
    const QString old = QString::fromStdWString(viewspane::NameOf(kit));
    bool kept = false;
    if (kit && item == m_pTree->currentItem()) {
        if (name.size() >= kNameLimit) {
            KoltaMessageBox(CStringTable::LoadString(IDS_NAME_TOO_LONG), MB_OK);
        } else {
            kit->setKAFName(name.toStdWString());
            if (Mox_Node* node = kit->getAttchMoxNode()) node->SetNodeName(name.toStdWString());
            CGraphOperation::ModelChanged(m_pDoc);
            kept = true;
        }
    }
    // The label is the pane's to set: the edited text, or the name it had.
    m_bSetting = true;
    if (kit) item->setText(0, kept ? name : old);
    m_bSetting = false;
    return kept;
}

bool CTaggingDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pTree && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Escape:
            case Qt::Key_Space:
                return true;
            case Qt::Key_Delete:
                OnCommand(ID_DELETE);
                return true;
            case Qt::Key_F2:
                OnRename();
                return true;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
