// The collaboration pane's tree: the fixed groups, filing objects by kind and PMI type, filling
// from the document or from a view, and the scene's selection followed.

#include "CTaggingDlg.h"

#include <Inventor/SoPath.h>
#include <Inventor/sensors/SoNodeSensor.h>

#include <QVBoxLayout>
#include <algorithm>

#include "CDragTreeCtrl.h"
#include "CGraphOperation.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CStringTable.h"
#include "CViewContext.h"
#include "CViewDialog.h"
#include "IViewFrame.h"
#include "Mox_Feat.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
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
#include "pmi/SoKAF_MagneticLineKit.h"
#include "pmi/UserNoteGroup.h"

using kolta::platform::Text;

namespace {

constexpr int kDataRole = Qt::UserRole;
// The label of a user-note group made for notes that belong to none.
const char* const kUngroupedName = "未分组";

struct GroupRow {
    UINT label;
    CTaggingDlg::Group parent;
};
// Labels and parents of the fixed groups, in insertion order (the root's parent is unused).
const GroupRow kGroupRows[CTaggingDlg::kGroupCount] = {
    {63151, CTaggingDlg::GroupRoot}, {63154, CTaggingDlg::GroupRoot}, {63152, CTaggingDlg::GroupNote},
    {63153, CTaggingDlg::GroupNote}, {63155, CTaggingDlg::GroupNote}, {63156, CTaggingDlg::GroupSerialNote},
    {63157, CTaggingDlg::GroupRoot}, {62415, CTaggingDlg::GroupRoot}, {63175, CTaggingDlg::GroupRoot},
    {63176, CTaggingDlg::GroupRoot},
};

// The kit's name from the character after its first ":" on.
QString NoteLabel(SoKAF_NodeKit* kit) {
    const std::wstring name = viewspane::NameOf(kit);
    const std::size_t colon = name.find(L':');
    return QString::fromStdWString(colon == std::wstring::npos ? name : name.substr(colon + 1));
}

}  // namespace

CTaggingDlg::CTaggingDlg(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TaggingDlg"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTree = new CDragTreeCtrl(this);
    m_pTree->setObjectName(QStringLiteral("tree%1").arg(IDC_TREE));
    m_pTree->SetDragEnable(true);
    m_pTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_pTree);
    m_pTree->installEventFilter(this);
    m_pTree->onClick = [this](QTreeWidgetItem* item, CDragTreeCtrl::HitPart part, Qt::MouseButton button) {
        if (button == Qt::RightButton)
            ShowContextMenu(part == CDragTreeCtrl::HitLabel ? item : nullptr);
        else if (button == Qt::LeftButton)
            OnClick(item, part == CDragTreeCtrl::HitCheckBox);
    };
    m_pTree->onDrop = [this] { DropSerialItems(m_pTree->GetDraggedItems(), m_pTree->GetDropTarget()); };
    QObject::connect(m_pTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (!m_bSetting && item && item == m_pTree->currentItem()) OnEndLabelEdit(item, item->text(0));
    });
    m_pSensor = new SoNodeSensor(SensorCB, this);
    m_pSensor->setPriority(0);
    m_pSensor->setTriggerPathFlag(TRUE);
}

CTaggingDlg::~CTaggingDlg() {
    for (UserNoteGroup* group : m_groups) delete group;
    m_groups.clear();
    AttachDocument(nullptr);
    delete m_pSensor;
}

// ---- helpers ----

Mox_PMI* CTaggingDlg::PmiOf(SoKAF_NodeKit* kit) {
    SoKAF_EntityKit* entity = kit ? kit->getNodeEnt() : nullptr;
    if (!entity || !entity->isOfType(SoKAF_FdtKit::getClassTypeId())) return nullptr;
    return static_cast<SoKAF_FdtKit*>(static_cast<SoNode*>(entity))->getAttchMoxPMI();
}

unsigned int CTaggingDlg::ItemData(const QTreeWidgetItem* item) {
    return item ? item->data(0, kDataRole).toUInt() : 0u;
}

CKoltaDoc* CTaggingDlg::Document() const {
    return m_pFrame ? m_pFrame->GetActiveDocument() : nullptr;
}

CKoltaView* CTaggingDlg::ActiveView() const {
    return m_pFrame ? m_pFrame->GetActiveView() : nullptr;
}

bool CTaggingDlg::EventMode() const {
    if (isEventMode) return isEventMode();
    const CKoltaDoc* document = Document();
    return document && document->IsEmbedded() && document->m_IsActivateEvent != 0;
}

SoKAF_NodeKit* CTaggingDlg::TopRootNodeKit() const {
    SoKAF_ComponentKit* top = m_pDoc ? m_pDoc->getTopPrototype() : nullptr;
    return top ? top->getRootNode() : nullptr;
}

SoKAF_NodeKit* CTaggingDlg::ActiveRootNodeKit() const {
    SoKAF_ComponentKit* active = m_pDoc ? m_pDoc->getActiveComp() : nullptr;
    return active ? active->getRootNode() : nullptr;
}

SoKAF_NodeKit* CTaggingDlg::TopChild(unsigned int id) const {
    SoKAF_NodeKit* root = TopRootNodeKit();
    if (!root || !id) return nullptr;
    for (int i = 0; i < root->getNumChildNodeKit(); ++i)
        if (SoKAF_NodeKit* child = root->getChildNodeKit(i); child && child->getID() == id) return child;
    return nullptr;
}

QTreeWidgetItem* CTaggingDlg::NewItem(QTreeWidgetItem* parent, const QString& label, unsigned int data,
                                      bool first) {
    if (!parent) return nullptr;
    m_bSetting = true;
    auto* item = new QTreeWidgetItem(QStringList(label));
    item->setData(0, kDataRole, data);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    if (first)
        parent->insertChild(0, item);
    else
        parent->addChild(item);
    m_bSetting = false;
    return item;
}

void CTaggingDlg::DeleteItem(QTreeWidgetItem* item) {
    if (!item) return;
    DeleteChildren(item);
    m_pTree->ForgetItem(item);
    for (SerialMaps* maps : {&m_serials, &m_weldSerials}) {
        maps->itemSuffix.erase(item);
        for (auto it = maps->suffixGroup.begin(); it != maps->suffixGroup.end();)
            it = it->second == item ? maps->suffixGroup.erase(it) : std::next(it);
    }
    m_savedClipChecks.erase(std::remove(m_savedClipChecks.begin(), m_savedClipChecks.end(), item),
                            m_savedClipChecks.end());
    if (m_pCurrentGroup == item) m_pCurrentGroup = nullptr;
    delete item;
}

void CTaggingDlg::DeleteChildren(QTreeWidgetItem* item) {
    while (item && item->childCount() > 0) DeleteItem(item->child(item->childCount() - 1));
}

void CTaggingDlg::SetCheck(QTreeWidgetItem* item, bool check) {
    if (!item) return;
    m_bSetting = true;
    CDragTreeCtrl::SetCheck(item, check);
    m_bSetting = false;
}

QTreeWidgetItem* CTaggingDlg::FindItemByData(unsigned int id, QTreeWidgetItem* start) const {
    if (!start) {
        for (int i = 0; i < m_pTree->topLevelItemCount(); ++i)
            if (QTreeWidgetItem* found = FindItemByData(id, m_pTree->topLevelItem(i))) return found;
        return nullptr;
    }
    for (int i = 0; i < start->childCount(); ++i) {
        QTreeWidgetItem* child = start->child(i);
        if (ItemData(child) == id) return child;
        if (QTreeWidgetItem* found = FindItemByData(id, child)) return found;
    }
    return nullptr;
}

QTreeWidgetItem* CTaggingDlg::GroupOfType(int pmiType) const {
    switch (pmiType) {
        case MoxPMINote:
            return m_groupItems[Group3DNote];
        case MoxPMIUserNote:
            return m_groupItems[GroupAnnotation];
        case MoxPMIComponentLabel:
            return m_groupItems[GroupTagging];
        case MoxPMIComponentBalloon:
            return m_groupItems[GroupComponentSerial];
        default:
            // Weld spots and their balloons have no group here.
            return nullptr;
    }
}

// ---- the document ----

void CTaggingDlg::AttachDocument(SoKAF_MainDoc* doc) {
    if (doc) doc->ref();
    if (m_pDoc) {
        m_pDoc->removeSelectionCallback(SelectionCB, this);
        m_pDoc->removeDeselectionCallback(DeselectionCB, this);
        if (m_pSensor) m_pSensor->detach();
        m_pDoc->unref();
    }
    m_pDoc = doc;
    if (!doc) return;
    doc->addSelectionCallback(SelectionCB, this);
    doc->addDeselectionCallback(DeselectionCB, this);
    if (m_pSensor) m_pSensor->attach(doc);
}

void CTaggingDlg::Reset(SoKAF_MainDoc* doc) {
    m_pTree->ItemDragEnd();
    m_bSetting = true;
    // The tree's record of the selection order lets go of the items first.
    m_pTree->clearSelection();
    m_pTree->clear();
    m_bSetting = false;
    std::fill(std::begin(m_groupItems), std::end(m_groupItems), nullptr);
    m_serials = {};
    m_weldSerials = {};
    m_savedClipChecks.clear();
    m_pCurrentGroup = nullptr;
    AttachDocument(doc);
    if (!doc) return;
    CreateGroupItems();
    FillTree(nullptr);
}

void CTaggingDlg::CreateGroupItems() {
    if (!m_pTree) return;
    for (int i = 0; i < kGroupCount; ++i) {
        const QString label = Text(kGroupRows[i].label);
        if (i == GroupRoot) {
            m_bSetting = true;
            m_groupItems[i] = new QTreeWidgetItem(m_pTree, QStringList(label));
            m_groupItems[i]->setFlags(m_groupItems[i]->flags() | Qt::ItemIsUserCheckable);
            m_bSetting = false;
        } else {
            m_groupItems[i] = NewItem(m_groupItems[kGroupRows[i].parent], label, 0);
        }
    }
    m_groupItems[GroupRoot]->setExpanded(true);
    CDragTreeCtrl::SetBold(m_groupItems[GroupRoot], true);
    for (QTreeWidgetItem* group : m_groupItems) SetCheck(group, true);
    ConvertOldClipViews();
}

void CTaggingDlg::ClearNoteGroups() {
    m_serials = {};
    m_weldSerials = {};
    DeleteChildren(m_groupItems[GroupAnnotation]);
}

void CTaggingDlg::HideAllClips(bool notify) {
    std::vector<SoKAF_NodeKit*> clips;
    CGraphOperation::GetAllClipPlaneKit(TopRootNodeKit(), clips);
    CGraphOperation::GetAllClipLineKit(TopRootNodeKit(), clips);
    for (SoKAF_NodeKit* kit : clips) {
        kit->setVisible(false, notify);
        SetCheck(FindItemByData(kit->getID(), nullptr), false);
    }
}

void CTaggingDlg::AfterFill() {
    UpdateClipPlaneState(m_pDoc);
    for (SerialMaps* maps : {&m_serials, &m_weldSerials})
        for (const auto& [suffix, subGroup] : maps->suffixGroup) SortSerialItems(subGroup);
}

void CTaggingDlg::FillTree(SoKAF_ModelDisplay* view) {
    if (!m_pDoc || !m_groupItems[GroupRoot]) return;
    SoKAF_NodeKit* active = ActiveRootNodeKit();
    if (view) {
        ClearNoteGroups();
        for (Group group : {Group3DNote, GroupTagging, GroupComponentSerial})
            DeleteChildren(m_groupItems[group]);
        for (Group group :
             {GroupRoot, Group3DNote, GroupTagging, GroupSerialNote, GroupMagneticLine, GroupAnnotation})
            SetCheck(m_groupItems[group], true);
        HideAllClips(true);
        for (SoKAF_NodeConnector* connector : viewspane::ConnectorsOf(view->getNodeKit())) {
            const SoType pointed = connector->getPointedType();
            if (pointed.isBad()) continue;
            const unsigned int id = connector->getAssocNodeID();
            if (pointed.isDerivedFrom(SoKAF_FdtKit::getClassTypeId())) {
                SbMatrix matrix;
                FilePmiKit(connector->getAssocNode(matrix), false);
            } else if (pointed.isDerivedFrom(SoKAF_MagneticLineKit::getClassTypeId())) {
                AddMagneticLineItem(id);
            } else if (pointed.isDerivedFrom(SoKAF_ModelDisplay::getClassTypeId()) ||
                       pointed.isDerivedFrom(SoKAF_BodyKit::getClassTypeId())) {
                const bool plane = pointed.isDerivedFrom(SoKAF_ModelDisplay::getClassTypeId());
                SoKAF_NodeKit* clip = TopChild(id);
                // A body link that names no clip line is a magnetic line's.
                if (!plane && (!clip || clip->subTypeEnum.getValue() != KAF_TYPE_CLIPLINE)) {
                    AddMagneticLineItem(id);
                    continue;
                }
                if (!clip) continue;
                clip->setVisible(true, true);
                SetCheck(FindItemByData(id, m_groupItems[plane ? GroupClipPlane : GroupClipLine]), true);
            }
        }
        AfterFill();
        return;
    }
    ClearNoteGroups();
    std::vector<SoKAF_NodeKit*> pmis;
    CGraphOperation::GetAllPMINodeKit(active, pmis);
    for (SoKAF_NodeKit* kit : pmis) FilePmiKit(kit, false);
    std::vector<SoKAF_EntityKit*> lines;
    CGraphOperation::GetAllMagneticLineKit(active, lines);
    View3DInventorViewer* viewer = ActiveView() ? ActiveView()->GetViewer() : nullptr;
    for (SoKAF_EntityKit* line : lines) {
        auto* magnetic = static_cast<SoKAF_MagneticLineKit*>(static_cast<SoNode*>(line));
        SoKAF_NodeKit* node = magnetic->GetNodeKitByMagLineKit();
        if (!node) continue;
        AddMagneticLineItem(node->getID());
        if (active)
            magnetic->FillFdtMap(active,
                                 viewer ? viewer->getViewportRegion().getWindowSize() : SbVec2s(1, 1));
    }
    std::vector<SoKAF_NodeKit*> clips;
    CGraphOperation::GetAllClipPlaneKit(TopRootNodeKit(), clips);
    const std::size_t planes = clips.size();
    CGraphOperation::GetAllClipLineKit(TopRootNodeKit(), clips);
    for (std::size_t i = 0; i < clips.size(); ++i) {
        clips[i]->setVisible(false, false);
        AddKitItem(clips[i], m_groupItems[i < planes ? GroupClipPlane : GroupClipLine], false);
    }
    AfterFill();
}

void CTaggingDlg::RefillFromViewMap(const std::vector<SoKAF_NodeKit*>& kits) {
    if (!m_pDoc || !m_groupItems[GroupRoot]) return;
    ClearNoteGroups();
    for (Group group : {Group3DNote, GroupTagging, GroupComponentSerial}) DeleteChildren(m_groupItems[group]);
    for (Group group :
         {GroupRoot, Group3DNote, GroupTagging, GroupSerialNote, GroupMagneticLine, GroupAnnotation})
        SetCheck(m_groupItems[group], true);
    for (SoKAF_NodeKit* kit : kits) {
        if (!kit) continue;
        const int type = kit->typeEnum.getValue();
        Mox_Node* node = kit->getAttchMoxNode();
        Mox_Feat* feature = node ? node->GetFeat() : nullptr;
        if (type == SoKAF_NodeKit::FdtType)
            FilePmiKit(kit, false);
        else if (type == SoKAF_NodeKit::BodyType && feature &&
                 feature->GetFeatType() == MoxFeatTypeMagneticLine)
            AddKitItem(kit, m_groupItems[GroupMagneticLine], false);
    }
    HideAllClips(true);
    AfterFill();
}

// ---- filing ----

void CTaggingDlg::FilePmiKit(SoKAF_NodeKit* kit, bool expand) {
    Mox_PMI* pmi = PmiOf(kit);
    if (!kit || !kit->getAttchMoxNode() || !pmi) return;
    switch (pmi->GetType()) {
        case MoxPMINote:
            AddKitItem(kit, m_groupItems[Group3DNote], expand);
            break;
        case MoxPMIUserNote:
            FileUserNote(kit, expand);
            break;
        case MoxPMIComponentLabel:
            AddKitItem(kit, m_groupItems[GroupTagging], expand);
            break;
        case MoxPMIComponentBalloon:
            AddSerialItem(kit, m_groupItems[GroupComponentSerial], expand);
            break;
        default:
            break;
    }
}

void CTaggingDlg::FileUserNote(SoKAF_NodeKit* kit, bool expand) {
    QTreeWidgetItem* annotation = m_groupItems[GroupAnnotation];
    if (!annotation) return;
    const auto noteId = static_cast<std::int32_t>(kit->getID());
    // 1. the group that already holds the note
    for (UserNoteGroup* group : m_groups) {
        if (!group->FindPMINode(noteId)) continue;
        QTreeWidgetItem* item = GroupItemOf(group->GetId());
        if (!item)
            item = NewItem(annotation, QString::fromStdString(group->GroupName()), unsigned(group->GetId()));
        AddKitItem(kit, item, expand);
        SetCheck(item, true);
        return;
    }
    // 2. the current group, while its item is still there
    if (m_pCurrentGroup && m_pCurrentGroup->parent() != annotation) m_pCurrentGroup = nullptr;
    if (m_pCurrentGroup) {
        AddKitItem(kit, m_pCurrentGroup, expand);
        if (UserNoteGroup* group = FindGroup(int(ItemData(m_pCurrentGroup)))) group->AddPMINode(kit);
        return;
    }
    // 3. the first ungrouped item
    // The group keeps its name; its item reads in the interface language.
    const QString ungrouped = kolta::platform::Text(kUngroupedName, "Ungrouped");
    for (int i = 0; i < annotation->childCount(); ++i) {
        QTreeWidgetItem* item = annotation->child(i);
        if (item->text(0) != ungrouped) continue;
        AddKitItem(kit, item, expand);
        if (UserNoteGroup* group = FindGroup(int(ItemData(item)))) group->AddPMINode(kit);
        item->setExpanded(true);
        return;
    }
    // 4. a new ungrouped group
    UserNoteGroup* group = NewGroup(kUngroupedName);
    QTreeWidgetItem* item = NewItem(annotation, ungrouped, unsigned(group->GetId()));
    m_pCurrentGroup = item;
    AddKitItem(kit, item, expand);
    group->AddPMINode(kit);
    SetCheck(item, true);
    item->setExpanded(true);
}

QTreeWidgetItem* CTaggingDlg::AddKitItem(SoKAF_NodeKit* kit, QTreeWidgetItem* group, bool expand) {
    if (!kit || !group) return nullptr;
    const unsigned int id = kit->getID();
    QString label;
    if (group == m_groupItems[GroupMagneticLine]) {
        if (FindItemByData(id, group)) return nullptr;
        Mox_Node* node = kit->getAttchMoxNode();
        label = QString::fromStdWString(node ? node->GetNodeName() : viewspane::NameOf(kit));
    } else if (group == m_groupItems[GroupComponentSerial]) {
        AddSerialItem(kit, group, expand);
        return FindItemByData(id, group);
    } else if (group == m_groupItems[GroupClipPlane] || group == m_groupItems[GroupClipLine]) {
        label = QString::fromStdWString(viewspane::NameOf(kit));
    } else {
        label = NoteLabel(kit);
    }
    const bool firstChild = group->childCount() == 0;
    QTreeWidgetItem* item = NewItem(group, label, id);
    // Only clip planes and clip lines are renamed in the tree.
    if (group == m_groupItems[GroupClipPlane] || group == m_groupItems[GroupClipLine])
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    SetCheck(item, kit->getVisibleFlg());
    if (expand && firstChild) group->setExpanded(true);
    if (group == m_groupItems[GroupClipPlane]) {
        if (kit->getVisibleFlg()) item->setSelected(true);
        SyncClipPlaneChecks();
    }
    return item;
}

void CTaggingDlg::AddPmiItemById(std::uintptr_t id) {
    if (!m_pDoc) return;
    FilePmiKit(CGraphOperation::GetNodeKitById(m_pDoc, "", static_cast<std::uint32_t>(id)), true);
}

void CTaggingDlg::AddMagneticLineItem(std::uintptr_t id) {
    if (!m_pDoc) return;
    SoKAF_NodeKit* kit = CGraphOperation::GetNodeKitById(m_pDoc, "", static_cast<std::uint32_t>(id));
    AddKitItem(kit, m_groupItems[GroupMagneticLine], true);
}

int CTaggingDlg::RemoveKitItem(SoKAF_NodeKit* kit, unsigned int id) {
    Mox_PMI* pmi = PmiOf(kit);
    if (!pmi) return 0;
    const int type = int(pmi->GetType());
    QTreeWidgetItem* group = GroupOfType(type);
    QTreeWidgetItem* item = group ? FindItemByData(id, group) : nullptr;
    if (!item) return type;
    if (type == MoxPMIComponentBalloon) {
        RenumberSerialNotes(item, true);
        RemoveSerialItem(m_serials, item);
        return type;
    }
    if (type == MoxPMIUserNote)
        if (UserNoteGroup* owner = FindGroup(int(ItemData(item->parent()))))
            owner->RemovePMI(std::int32_t(id));
    DeleteItem(item);
    return type;
}

void CTaggingDlg::RemovePmiItem(SoNode* pmiKit, unsigned int id) {
    if (!pmiKit || !id || !pmiKit->isOfType(SoKAF_FdtKit::getClassTypeId())) return;
    RemoveKitItem(static_cast<SoKAF_FdtKit*>(pmiKit)->getNodeKit(), id);
}

void CTaggingDlg::RefreshPmiItem(std::uintptr_t id) {
    const auto nodeId = static_cast<unsigned int>(id);
    SoKAF_NodeKit* kit = m_pDoc ? CGraphOperation::GetPMINodeKitById(m_pDoc, "", nodeId) : nullptr;
    if (!kit) kit = m_pDoc ? CGraphOperation::GetNodeKitById(m_pDoc, "", nodeId) : nullptr;
    Mox_Node* node = kit ? kit->getAttchMoxNode() : nullptr;
    if (!node) return;
    if (node->GetNodeType() == MoxNodeTypeBody) {
        if (QTreeWidgetItem* item = FindItemByData(nodeId, m_groupItems[GroupMagneticLine])) {
            m_bSetting = true;
            item->setText(0, QString::fromStdWString(node->GetNodeName()));
            m_bSetting = false;
        }
        return;
    }
    Mox_PMI* pmi = PmiOf(kit);
    QTreeWidgetItem* group = pmi ? GroupOfType(int(pmi->GetType())) : nullptr;
    QTreeWidgetItem* item = group ? FindItemByData(nodeId, group) : nullptr;
    if (!item) return;
    if (group == m_groupItems[GroupComponentSerial]) {
        // Filed again under its suffix with the number it now has; the other notes keep theirs.
        RemoveSerialItem(m_serials, item);
        AddSerialItem(kit, group, true);
        if (QTreeWidgetItem* filed = FindItemByData(nodeId, group)) SortSerialItems(filed->parent());
        return;
    }
    m_bSetting = true;
    item->setText(0, NoteLabel(kit));
    m_bSetting = false;
}

// ---- the scene's selection ----

void CTaggingDlg::SelectionCB(void* data, SoPath* path) {
    static_cast<CTaggingDlg*>(data)->FollowSelection(path, true);
}

void CTaggingDlg::DeselectionCB(void* data, SoPath* path) {
    static_cast<CTaggingDlg*>(data)->FollowSelection(path, false);
}

void CTaggingDlg::SensorCB(void* data, SoSensor*) {
    static_cast<CTaggingDlg*>(data)->m_nSelectionGuard = 0;
}

void CTaggingDlg::FollowSelection(SoPath* path, bool selected) {
    if (m_nSelectionGuard || !path) return;
    if (QTreeWidgetItem* item = ItemOfPath(path)) {
        m_bSetting = true;
        item->setSelected(selected);
        m_bSetting = false;
    }
}

QTreeWidgetItem* CTaggingDlg::ItemOfPath(SoPath* path) const {
    if (!path || kafFullLength(path) == 0) return nullptr;
    if (SoKAF_EntityKit* line = CGraphOperation::GetMagneticLineKit(path)) {
        SoKAF_NodeKit* node =
            static_cast<SoKAF_MagneticLineKit*>(static_cast<SoNode*>(line))->GetNodeKitByMagLineKit();
        return node ? FindItemByData(node->getID(), m_groupItems[GroupMagneticLine]) : nullptr;
    }
    if (SoKAF_ModelDisplay* plane = CGraphOperation::GetClipPlaneKit(path)) {
        SoKAF_NodeKit* node = plane->getNodeKit();
        return node ? FindItemByData(node->getID(), m_groupItems[GroupClipPlane]) : nullptr;
    }
    if (SoKAF_FdtKit* pmiKit = FindPmiKitInPath(path)) {
        SoKAF_NodeKit* node = pmiKit->getNodeKit();
        Mox_PMI* pmi = pmiKit->getAttchMoxPMI();
        if (!node || !pmi) return nullptr;
        switch (pmi->GetType()) {
            case MoxPMINote:
                return FindItemByData(node->getID(), m_groupItems[GroupNote]);
            case MoxPMIUserNote:
                return FindItemByData(node->getID(), m_groupItems[GroupAnnotation]);
            case MoxPMIComponentLabel:
                return FindItemByData(node->getID(), m_groupItems[GroupTagging]);
            case MoxPMIComponentBalloon:
                return FindItemByData(node->getID(), m_groupItems[GroupSerialNote]);
            default:
                return nullptr;
        }
    }
    if (SoKAF_BodyKit* line = CGraphOperation::GetClipLineKit(path)) {
        SoKAF_NodeKit* node = line->getNodeKit();
        return node ? FindItemByData(node->getID(), m_groupItems[GroupClipLine]) : nullptr;
    }
    return nullptr;
}
