#include "CViewDialog.h"

#include <Inventor/nodes/SoCamera.h>

#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QTabBar>
#include <QVBoxLayout>

#include "CDragTreeCtrl.h"
#include "CGraphOperation.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CMessageTarget.h"
#include "CStringTable.h"
#include "CTabbedView.h"
#include "IViewFrame.h"
#include "KoltaViewerIds.h"
#include "MessageIds.h"
#include "Mox_Camera.h"
#include "Mox_Feat.h"
#include "Mox_Node.h"
#include "Mox_ProtoType.h"
#include "Mox_UserData.h"
#include "Mox_View.h"
#include "View3DInventorViewer.h"
#include "ViewsPaneModel.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeConnector.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_FdtKit.h"

using namespace kolta::viewer;

namespace {

constexpr UINT IDS_ROOT = 32794, IDS_BASIC_VIEWS = 62201, IDS_CUSTOM_VIEWS = 63000, IDS_ALL_PMI = 63002;
constexpr int kIdRole = Qt::UserRole;
constexpr int kHasIdRole = Qt::UserRole + 1;
const wchar_t* const kDefaultViewData = L"DefaultViewID";
const wchar_t* const kDefaultViewName = L"DEFAULT";

// The isometric orientation of a view without camera.
const SbRotation kIsometric(-0.27984396f, 0.36470398f, 0.11591448f, 0.8804784f);

struct StandardView {
    unsigned int id;
    UINT name;
};
const StandardView kStandardViews[] = {
    {0x1000001, 62202}, {0x1000002, 62203}, {0x1000003, 62204}, {0x1000004, 62205},
    {0x1000005, 62207}, {0x1000006, 62206}, {0x1000007, 62208}, {0x1000008, 62210},
};

using kolta::platform::Text;

// The view-node id stored as the default view: four little-endian bytes, or the text.
bool ReadDefaultViewId(Mox_ProtoType* proto, unsigned int& id) {
    Mox_ProtoType::UserDataGroup* group = proto ? proto->GetUserDataByName(kDefaultViewData) : nullptr;
    if (!group || group->empty() || !group->begin()->second) return false;
    const Mox_UserData* data = group->begin()->second;
    if (data->GetSize() >= 4 && data->GetBytes()) {
        const unsigned char* b = data->GetBytes();
        id = unsigned(b[0]) | unsigned(b[1]) << 8 | unsigned(b[2]) << 16 | unsigned(b[3]) << 24;
        return true;
    }
    const QString text = QString::fromStdWString(data->GetText());
    bool ok = false;
    id = text.toUInt(&ok);
    return ok;
}

}  // namespace

CViewDialog::CViewDialog(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ViewDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTree = new CDragTreeCtrl(this);
    m_pTree->setObjectName(QStringLiteral("tree%1").arg(IDC_TREE));
    m_pTree->SetDragEnable(true);
    layout->addWidget(m_pTree);
    m_pTree->installEventFilter(this);
    m_pTree->onClick = [this](QTreeWidgetItem* item, CDragTreeCtrl::HitPart, Qt::MouseButton button) {
        if (button == Qt::RightButton)
            ShowContextMenu(item);
        else if (button == Qt::LeftButton)
            OnItemClick(item);
    };
    m_pTree->onDrop = [this] { DropItems(m_pTree->GetDraggedItems(), m_pTree->GetDropTarget()); };
    QObject::connect(m_pTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (!m_bFilling && item && item->parent() == m_pCustom) OnEndLabelEdit(item, item->text(0));
    });
}

CViewDialog::~CViewDialog() {
    Attach(nullptr);
}

// ---- helpers ----

unsigned int CViewDialog::ItemId(const QTreeWidgetItem* item) {
    return item ? item->data(0, kIdRole).toUInt() : 0u;
}

bool CViewDialog::IsViewItem(const QTreeWidgetItem* item) const {
    const QTreeWidgetItem* parent = item ? item->parent() : nullptr;
    return parent && (parent == m_pBasic || parent == m_pCustom);
}

SoKAF_NodeKit* CViewDialog::FindNodeKit(unsigned int id) const {
    const auto it = m_idMap.find(id);
    return it == m_idMap.end() ? nullptr : it->second;
}

QTreeWidgetItem* CViewDialog::AddItem(QTreeWidgetItem* parent, const std::wstring& label, unsigned int id) {
    auto* item = new QTreeWidgetItem(parent, QStringList(QString::fromStdWString(label)));
    item->setData(0, kIdRole, id);
    item->setData(0, kHasIdRole, true);
    if (parent == m_pCustom) item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

QTreeWidgetItem* CViewDialog::FindChild(QTreeWidgetItem* parent, unsigned int id) const {
    if (!parent) return nullptr;
    for (int i = 0; i < parent->childCount(); ++i)
        if (ItemId(parent->child(i)) == id) return parent->child(i);
    return nullptr;
}

QTreeWidgetItem* CViewDialog::FindViewItem(unsigned int id) const {
    if (QTreeWidgetItem* item = FindChild(m_pBasic, id)) return item;
    return FindChild(m_pCustom, id);
}

bool CViewDialog::StillInTree(const QTreeWidgetItem* item) const {
    for (QTreeWidgetItem* group : {m_pBasic, m_pCustom, m_pAllPmi}) {
        if (!group) continue;
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem* child = group->child(i);
            if (child == item) return true;
            for (int j = 0; j < child->childCount(); ++j)
                if (child->child(j) == item) return true;
        }
    }
    return false;
}

CKoltaDoc* CViewDialog::Document() const {
    return m_pFrame ? m_pFrame->GetActiveDocument() : nullptr;
}

CKoltaView* CViewDialog::ActiveView() const {
    return m_pFrame ? m_pFrame->GetActiveView() : nullptr;
}

CTabbedView* CViewDialog::TabbedView() const {
    return m_pFrame ? m_pFrame->GetTabbedView() : nullptr;
}

bool CViewDialog::IsEmbedded() const {
    if (isEmbedded) return isEmbedded();
    const CKoltaDoc* document = Document();
    return document && document->IsEmbedded();
}

bool CViewDialog::ContainerDecides() const {
    const CKoltaDoc* document = Document();
    return IsEmbedded() && document && document->m_IsActivateEvent != 0;
}

// ---- building ----

void CViewDialog::Attach(SoKAF_MainDoc* doc) {
    if (doc) doc->ref();
    if (m_pDoc) {
        m_pDoc->removeSelectionCallback(SelectionCB, this);
        m_pDoc->removeDeselectionCallback(DeselectionCB, this);
        m_pDoc->unref();
    }
    m_pDoc = doc;
    if (!doc) return;
    doc->addSelectionCallback(SelectionCB, this);
    doc->addDeselectionCallback(DeselectionCB, this);
}

void CViewDialog::RebuildTree(SoNode* sceneDocument) {
    SoKAF_MainDoc* doc = sceneDocument && sceneDocument->isOfType(SoKAF_MainDoc::getClassTypeId())
                             ? static_cast<SoKAF_MainDoc*>(sceneDocument)
                             : nullptr;
    m_idMap.clear();
    m_bFilling = true;
    m_pTree->ItemDragEnd();
    m_pTree->clear();
    m_pRoot = m_pBasic = m_pCustom = m_pAllPmi = m_pSelViewItem = m_pDropTarget = nullptr;
    m_pProto = nullptr;
    Attach(doc);
    SoKAF_ComponentKit* active = doc ? doc->getActiveComp() : nullptr;
    if (doc) {
        m_pRoot = new QTreeWidgetItem(m_pTree, QStringList(Text(IDS_ROOT)));
        m_pBasic = new QTreeWidgetItem(m_pRoot, QStringList(Text(IDS_BASIC_VIEWS)));
        m_pCustom = new QTreeWidgetItem(m_pRoot, QStringList(Text(IDS_CUSTOM_VIEWS)));
        m_pAllPmi = new QTreeWidgetItem(m_pRoot, QStringList(Text(IDS_ALL_PMI)));
        m_pRoot->setExpanded(true);
        if (active) {
            Fill(active->getRootNode());
            m_pProto = active->getMoxProto();
        }
    }
    m_bFilling = false;
}

void CViewDialog::Fill(SoKAF_NodeKit* kit) {
    if (!kit) return;
    const unsigned int id = kit->getID();
    switch (kit->typeEnum.getValue()) {
        case SoKAF_NodeKit::VirtualType:
            for (int i = 0; i < kit->getNumChildNodeKit(); ++i) Fill(kit->getChildNodeKit(i));
            break;
        case SoKAF_NodeKit::UserNoteType:
            if (id) m_idMap[id] = kit;
            break;
        case SoKAF_NodeKit::FdtType:
            if (!id) break;
            AddItem(m_pAllPmi, viewspane::NameOf(kit), id);
            m_idMap[id] = kit;
            break;
        case SoKAF_NodeKit::BodyType: {
            Mox_Node* node = kit->getAttchMoxNode();
            Mox_Feat* feature = node ? node->GetFeat() : nullptr;
            if (id && feature && feature->GetFeatType() == MoxFeatTypeMagneticLine) m_idMap[id] = kit;
            break;
        }
        case SoKAF_NodeKit::ModelDisplayType:
            AddViewNode(kit);
            break;
        default:
            break;
    }
}

void CViewDialog::AddViewNode(SoKAF_NodeKit* kit) {
    SoKAF_ModelDisplay* view = viewspane::ViewOf(kit);
    const unsigned int id = kit->getID();
    m_idMap[id] = kit;
    const int usage = view ? view->viewTypeEm.getValue() : 0;
    if (usage == SoKAF_ModelDisplay::VIEW_USAGE_USER_CLIPPLANE) return;
    const bool basic = usage == SoKAF_ModelDisplay::VIEW_USAGE_KA_BASE_VIEW ||
                       usage == SoKAF_ModelDisplay::VIEW_USAGE_PROE_BASE_VIEW;
    QTreeWidgetItem* item = AddItem(basic ? m_pBasic : m_pCustom, viewspane::NameOf(kit), id);
    for (SoKAF_NodeConnector* connector : viewspane::ConnectorsOf(kit)) {
        if (!viewspane::PointsAt(connector, PmiKitType())) continue;
        SbMatrix matrix;
        SoKAF_NodeKit* pmi = connector->getAssocNode(matrix);
        if (pmi) AddItem(item, viewspane::NameOf(pmi), connector->getAssocNodeID());
    }
}

// ---- views ----

void CViewDialog::SelectViewItem(SoKAF_ModelDisplay* view) {
    SoKAF_NodeKit* kit = view ? view->getNodeKit() : nullptr;
    if (!kit) return;
    QTreeWidgetItem* item = FindViewItem(kit->getID());
    if (item) {
        m_bBusy = true;
        m_pTree->clearSelection();
        m_pTree->setCurrentItem(item);
        item->setSelected(true);
        m_bBusy = false;
        m_pSelViewItem = item;
    }
    ApplyView(view);
}

int CViewDialog::SelectModelViewByName(const std::wstring& name) {
    SoKAF_ComponentKit* active = m_pDoc ? m_pDoc->getActiveComp() : nullptr;
    if (!active) return 0;
    std::vector<SoKAF_NodeKit*> views;
    CGraphOperation::GetAllViewNodeKit(active->getRootNode(), views);
    int found = 0;
    for (SoKAF_NodeKit* kit : views) {
        SoKAF_ModelDisplay* view = viewspane::ViewOf(kit);
        if (!view || viewspane::NameOf(kit) != name) continue;
        SelectViewItem(view);
        found = 1;
    }
    return found;
}

void CViewDialog::GetModelViewList(std::vector<std::wstring>& list) const {
    for (const StandardView& view : kStandardViews)
        list.push_back(std::to_wstring(view.id) + L"," + CStringTable::LoadString(view.name));
    if (!m_pProto) return;
    for (std::uint64_t i = 0; i < m_pProto->GetViewNum(); ++i)
        if (Mox_View* view = m_pProto->GetView(i))
            list.push_back(std::to_wstring(int(view->GetID() | kModelViewFlag)) + L"," + view->GetName());
}

int CViewDialog::ActivateDefaultView() {
    unsigned int id = 0;
    SoKAF_ComponentKit* active = m_pDoc ? m_pDoc->getActiveComp() : nullptr;
    if (!active || !ReadDefaultViewId(m_pProto, id)) return 0;
    std::vector<SoKAF_NodeKit*> views;
    CGraphOperation::GetAllViewNodeKit(active->getRootNode(), views);
    int applied = 0;
    for (SoKAF_NodeKit* kit : views) {
        SoKAF_ModelDisplay* view = viewspane::ViewOf(kit);
        if (!view || kit->getID() != id) continue;
        if (CTabbedView* tabs = TabbedView())
            tabs->ActivateViewTab(id);
        else
            ApplyView(view);
        applied = 1;
    }
    return applied;
}

SoNode* CViewDialog::GetCurrentViewEntity() const {
    CTabbedView* tabs = TabbedView();
    if (!IsEmbedded() && tabs) {
        SoKAF_ModelDisplay* view =
            viewspane::ViewOf(FindNodeKit(tabs->GetViewIdOfTab(tabs->GetCurrentTab())));
        return view;
    }
    return GetSelectedViewEntity();
}

SoKAF_ModelDisplay* CViewDialog::GetSelectedViewEntity() const {
    return m_pSelViewItem ? viewspane::ViewOf(FindNodeKit(ItemId(m_pSelViewItem))) : nullptr;
}

SoNode* CViewDialog::FindViewEntity(unsigned int viewId, bool select) {
    SoKAF_NodeKit* kit = FindNodeKit(viewId);
    SoKAF_ModelDisplay* view =
        kit && kit->typeEnum.getValue() == SoKAF_NodeKit::ModelDisplayType ? viewspane::ViewOf(kit) : nullptr;
    if (view) {
        if (select) SelectViewItem(view);
        return view;
    }
    if (!select) return nullptr;
    SetAllPmiVisible(true);
    CKoltaView* active = ActiveView();
    if (active && !ActivateDefaultView()) {
        if (m_pFrame) m_pFrame->GetTarget().SendMessage(WM_FRAME_END_COMMANDS, 0, 0);
        if (View3DInventorViewer* viewer = active->GetViewer()) viewer->viewAll();
        active->FlyToOrientation(kIsometric);
    }
    if (m_refillFromMap) {
        std::vector<SoKAF_NodeKit*> kits;
        kits.reserve(m_idMap.size());
        for (const auto& entry : m_idMap) kits.push_back(entry.second);
        m_refillFromMap(kits);
    }
    return nullptr;
}

void CViewDialog::AddViewItem(SoKAF_ModelDisplay* view) {
    SoKAF_NodeKit* kit = view ? view->getNodeKit() : nullptr;
    if (!kit || !m_pCustom) return;
    m_idMap[kit->getID()] = kit;
    m_bFilling = true;
    m_pSelViewItem = AddItem(m_pCustom, viewspane::NameOf(kit), kit->getID());
    m_bFilling = false;
    m_pCustom->setExpanded(true);
    if (IsEmbedded()) return;
    if (CTabbedView* tabs = TabbedView()) {
        tabs->AddViewTab(view, true);
        tabs->ShowView3D();
    } else if (m_pFrame) {
        m_pFrame->GetTarget().SendMessage(WM_FRAME_WRAP_VIEW_IN_TABS, reinterpret_cast<WPARAM>(Document()),
                                          reinterpret_cast<LPARAM>(ActiveView()));
        // The new tabbed view lists the new view last; it shows what the camera shows now.
        if (CTabbedView* made = TabbedView()) made->SelectTabQuietly(made->GetTabBar()->count() - 1);
    }
}

void CViewDialog::SetAllPmiVisible(bool visible) {
    for (const auto& [id, kit] : m_idMap)
        if (kit->typeEnum.getValue() == SoKAF_NodeKit::FdtType) kit->setVisible(visible, true);
}

void CViewDialog::ClearSelectedItem() {
    if (m_pSelViewItem) m_pSelViewItem->setSelected(false);
    m_pSelViewItem = nullptr;
}

void CViewDialog::ShowLinked(SoKAF_ModelDisplay* view) {
    SoKAF_NodeKit* owner = view ? view->getNodeKit() : nullptr;
    for (SoKAF_NodeConnector* connector : viewspane::ConnectorsOf(owner)) {
        if (!viewspane::PointsAt(connector, PmiKitType()) &&
            !viewspane::PointsAt(connector, MagneticLineKitType()))
            continue;
        SbMatrix matrix;
        if (SoKAF_NodeKit* linked = connector->getAssocNode(matrix)) linked->setVisible(true, true);
    }
}

void CViewDialog::ApplyView(SoKAF_ModelDisplay* view) {
    if (!view) return;
    // Showing a saved view changes what is shown, not the model.
    CGraphOperation::QuietChanges applying;
    SetAllPmiVisible(false);
    std::wstring name;
    view->getKAFName(name);
    if (name != kDefaultViewName) ShowLinked(view);

    CKoltaView* active = ActiveView();
    View3DInventorViewer* viewer = active ? active->GetViewer() : nullptr;
    if (!viewer) return;
    if (viewer->isAnimating()) viewer->stopAnimating();
    if (!m_pDoc || !m_pDoc->getActiveComp()) return;
    SoCamera* stored = view->getCamera();
    if (!stored) {
        active->RecomputeSceneBounds();
        active->FlyToOrientation(kIsometric);
        if (m_followView) m_followView(view);
        return;
    }
    SoCamera* camera = viewer->getCamera();
    if (!camera || camera->getTypeId() != stored->getTypeId()) {
        viewer->setCameraType(stored->getTypeId());
        camera = viewer->getCamera();
    }
    if (camera) {
        camera->orientation = stored->orientation.getValue();
        camera->position = stored->position.getValue();
    }
    // A view saved without a zoom factor keeps the camera's height.
    if (view->getZoomFactor() > 0) active->SetViewScale(view->getZoomFactor());
    // The PMI and lines shown changed: the scene's bounds follow before the next picture.
    active->RecomputeSceneBounds();
    viewer->scheduleRedraw();
    // The clip planes, clip lines and notes of the collaboration pane follow the view.
    if (m_followView) m_followView(view);
}

void CViewDialog::SetCollaborationFollowers(std::function<void(SoKAF_ModelDisplay*)> followView,
                                            std::function<void(const std::vector<SoKAF_NodeKit*>&)> refill) {
    m_followView = std::move(followView);
    m_refillFromMap = std::move(refill);
}

void CViewDialog::ActivateView(SoKAF_ModelDisplay* view) {
    SoKAF_NodeKit* kit = view ? view->getNodeKit() : nullptr;
    if (!kit || !FindNodeKit(kit->getID())) return;
    CTabbedView* tabs = TabbedView();
    if (!IsEmbedded() && tabs)
        tabs->ActivateViewTab(kit->getID());
    else
        ApplyView(view);
}

// ---- the tree's events ----

void CViewDialog::OnItemClick(QTreeWidgetItem* item) {
    CKoltaDoc* document = Document();
    if (!m_pDoc) return;
    if (item && IsViewItem(item)) {
        m_pDoc->deselectAll(1);
        SoKAF_ModelDisplay* view = viewspane::ViewOf(FindNodeKit(ItemId(item)));
        if (document && view) {
            view->getKAFName(document->m_strCurViewName);
            document->m_nCurViewId = int(ItemId(item));
        }
        if (IsEmbedded()) {
            ApplyView(view);
            if (document && document->m_fireModelViewChanged)
                document->m_fireModelViewChanged(document->m_strCurViewName);
        }
        m_pSelViewItem = item;
        if (!IsEmbedded()) ActivateView(view);
        return;
    }
    if (item && (item->parent() == m_pAllPmi || IsViewItem(item->parent()))) {
        m_bBusy = true;
        m_pDoc->deselectAll(1);
        for (QTreeWidgetItem* selected : m_pTree->selectedItems())
            if (selected->parent() == m_pAllPmi || IsViewItem(selected->parent()))
                CGraphOperation::HeightLightPMI(nullptr, m_pDoc, "", ItemId(selected), 0);
        m_bBusy = false;
        return;
    }
    m_pDoc->deselectAll(1);
}

std::vector<UINT> CViewDialog::OnRightClick(QTreeWidgetItem* item) {
    if (!item) return {};
    if (m_pTree->selectedItems().size() <= 1) m_pTree->clearSelection();
    m_pTree->setCurrentItem(item);
    item->setSelected(true);
    if (item == m_pRoot) return {ID_REFRESH};
    if (item == m_pCustom) return {ID_ADD_VIEW, ID_SHOW_ALL_PMI, ID_REFRESH};
    if (item == m_pBasic || item == m_pAllPmi) return {ID_SHOW_ALL_PMI, ID_REFRESH};
    if (IsViewItem(item)) {
        m_pSelViewItem = item;
        const SoNode* current = GetCurrentViewEntity();
        const SoKAF_ModelDisplay* view = viewspane::ViewOf(FindNodeKit(ItemId(item)));
        if (view && current == view) {
            std::vector<UINT> commands = {ID_ZOOM_FACTOR, ID_DELETE};
            if (item->parent() == m_pCustom) commands.push_back(ID_UPDATE_VIEW);
            commands.insert(commands.end(), {ID_SHOW_ALL_PMI, ID_REFRESH, ID_DEFAULT_VIEW});
            return commands;
        }
        return {ID_DELETE, ID_SHOW_ALL_PMI, ID_REFRESH, ID_ACTIVATE, ID_DEFAULT_VIEW};
    }
    if (!FindNodeKit(ItemId(item))) return {};
    if (item->parent() == m_pAllPmi) {
        CGraphOperation::HeightLightPMI(nullptr, m_pDoc, "", ItemId(item),
                                        m_pTree->selectedItems().size() <= 1 ? 1 : 0);
        return {ID_DELETE, ID_UPDATE_VIEW, ID_LINK_TO_VIEW, ID_SHOW_ALL_PMI, ID_REFRESH};
    }
    if (IsViewItem(item->parent())) {
        m_pSelViewItem = item->parent();
        if (CKoltaDoc* document = Document()) {
            document->m_strCurViewName = item->parent()->text(0).toStdWString();
            document->m_nCurViewId = int(ItemId(item->parent()));
            if (document->m_fireModelViewChanged)
                document->m_fireModelViewChanged(document->m_strCurViewName);
        }
        return {ID_DELETE, ID_SHOW_ALL_PMI, ID_REFRESH};
    }
    return {};
}

void CViewDialog::ShowContextMenu(QTreeWidgetItem* item) {
    const std::vector<UINT> commands = OnRightClick(item);
    if (commands.empty()) return;
    QMenu menu(this);
    for (UINT id : commands) {
        UINT text = 0;
        switch (id) {
            case ID_ZOOM_FACTOR:
                text = 63017;
                break;
            case ID_ADD_VIEW:
                text = 63018;
                break;
            case ID_DELETE:
                text = 63010;
                break;
            case ID_UPDATE_VIEW:
                text = item->parent() == m_pAllPmi ? 32993 : 63016;
                break;
            case ID_LINK_TO_VIEW:
                text = 62977;
                break;
            case ID_SHOW_ALL_PMI:
                text = 63013;
                break;
            case ID_REFRESH:
                text = 63015;
                break;
            case ID_ACTIVATE:
                text = 32996;
                break;
            case ID_DEFAULT_VIEW:
                text = 62999;
                break;
            default:
                break;
        }
        QAction* action = menu.addAction(Text(text));
        QObject::connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
    menu.exec(QCursor::pos());
}

void CViewDialog::OnCommand(UINT id) {
    switch (id) {
        case ID_ZOOM_FACTOR: {
            SoKAF_ModelDisplay* view = IsEmbedded()
                                           ? GetSelectedViewEntity()
                                           : static_cast<SoKAF_ModelDisplay*>(GetCurrentViewEntity());
            if (!view) return;
            ApplyView(view);
            if (m_pFrame) m_pFrame->OnCommand(ID_VIEW_SCALE);
            return;
        }
        case ID_ADD_VIEW:
            OnAddView();
            return;
        case ID_DELETE:
            OnDeleteItems();
            return;
        case ID_UPDATE_VIEW:
            OnUpdateView();
            return;
        case ID_LINK_TO_VIEW:
            OnLinkToView();
            return;
        case ID_SHOW_ALL_PMI:
            SetAllPmiVisible(true);
            return;
        case ID_REFRESH:
            RebuildTree(m_pDoc);
            return;
        case ID_ACTIVATE:
            ActivateView(GetSelectedViewEntity());
            return;
        case ID_DEFAULT_VIEW:
            OnSetDefaultView();
            return;
        default:
            return;
    }
}

void CViewDialog::OnAddView() {
    CKoltaView* active = ActiveView();
    View3DInventorViewer* viewer = active ? active->GetViewer() : nullptr;
    SoCamera* camera = viewer ? viewer->getCamera() : nullptr;
    SoKAF_ComponentKit* component = m_pDoc ? m_pDoc->getActiveComp() : nullptr;
    if (!m_pProto || !camera || !component) return;
    Mox_View* view = viewspane::AddCustomView(m_pProto, *camera, active->GetViewScale()[0]);
    SoKAF_NodeKit* kit = viewspane::CreateViewNodeKit(component->getRootNode(), view);
    SoKAF_ModelDisplay* entity = viewspane::ViewOf(kit);
    if (!entity) return;
    CGraphOperation::ModelChanged(m_pDoc);
    m_idMap[kit->getID()] = kit;
    if (!IsEmbedded()) {
        AddViewItem(entity);
    } else {
        m_bFilling = true;
        m_pSelViewItem = AddItem(m_pCustom, viewspane::NameOf(kit), kit->getID());
        m_bFilling = false;
    }
    if (m_pFrame) PostMessage(m_pFrame->GetTarget().GetSafeHwnd(), WM_FRAME_SELECTION_FLAG, 0, 0);
    CGraphOperation::DeleteClipNodeFromSceneGraph(m_pDoc);
    CGraphOperation::ClearClipLineFromSceneGraph(m_pDoc);
}

void CViewDialog::OnUpdateView() {
    const std::vector<QTreeWidgetItem*> selected = m_pTree->GetSelectedInOrder();
    QTreeWidgetItem* item = selected.empty() ? m_pTree->currentItem() : selected.front();
    if (!item) return;
    if (item->parent() == m_pAllPmi) {
        if (CKoltaView* active = ActiveView()) active->OnCommand(ID_EDIT_PMI);
        return;
    }
    if (item->parent() != m_pCustom || !m_pProto) return;
    SoKAF_ModelDisplay* view = IsEmbedded() ? viewspane::ViewOf(FindNodeKit(ItemId(item)))
                                            : static_cast<SoKAF_ModelDisplay*>(GetCurrentViewEntity());
    CKoltaView* active = ActiveView();
    View3DInventorViewer* viewer = active ? active->GetViewer() : nullptr;
    SoCamera* camera = viewer ? viewer->getCamera() : nullptr;
    Mox_View* model = view ? view->getMoxView() : nullptr;
    if (!model || !camera) return;
    Mox_Camera* old = model->GetCamera();
    model->SetCamera(viewspane::MakeViewCamera(m_pProto, *camera, active->GetViewScale()[0]));
    delete old;
    // The kit takes the new camera and zoom factor from its model view.
    view->serializeFromMOX_View(model, false);
    CGraphOperation::ModelChanged(m_pDoc);
}

void CViewDialog::OnDeleteItems() {
    const std::vector<QTreeWidgetItem*> selected = m_pTree->GetSelectedInOrder();
    CTabbedView* tabs = IsEmbedded() ? nullptr : TabbedView();
    for (QTreeWidgetItem* item : selected) {
        if (!StillInTree(item)) continue;
        const unsigned int id = ItemId(item);
        if (item->parent() == m_pAllPmi && ContainerDecides()) {
            if (tagDelete) tagDelete(std::to_wstring(id), item->text(0).toStdWString());
        } else if (item->parent() == m_pAllPmi) {
            DeleteEntity(id, PmiKitType());
        } else if (item->parent() == m_pCustom) {
            m_idMap.erase(id);
            if (m_pSelViewItem == item) m_pSelViewItem = nullptr;
            m_pTree->ForgetItem(item);
            for (int i = 0; i < item->childCount(); ++i) m_pTree->ForgetItem(item->child(i));
            delete item;
            if (tabs) tabs->RemoveViewTab(id);
            CGraphOperation::DelNodeKitById(m_pDoc, "", id);
        } else if (IsViewItem(item->parent())) {
            UnlinkPmiItem(item);
        }
    }
}

void CViewDialog::OnSetDefaultView() {
    if (!m_pProto || !m_pSelViewItem) return;
    const unsigned int id = ItemId(m_pSelViewItem);
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(id & 0xFF), static_cast<unsigned char>(id >> 8 & 0xFF),
        static_cast<unsigned char>(id >> 16 & 0xFF), static_cast<unsigned char>(id >> 24 & 0xFF)};
    auto* data = new Mox_UserData(m_pProto);
    data->SetUserData(kDefaultViewData, 0, bytes, sizeof bytes, std::to_wstring(id));
    // One default view: a later choice replaces the earlier one.
    if (m_pProto->AddUserData(data) != MOX_SUCCESS)
        delete data;
    else
        CGraphOperation::ModelChanged(m_pDoc);
}

void CViewDialog::OnEndLabelEdit(QTreeWidgetItem* item, const QString& text) {
    if (!item || item->parent() != m_pCustom) return;
    SoKAF_NodeKit* kit = FindNodeKit(ItemId(item));
    SoKAF_ModelDisplay* view = viewspane::ViewOf(kit);
    if (!view) return;
    const std::wstring name = text.toStdWString();
    m_bFilling = true;
    item->setText(0, text);
    m_bFilling = false;
    kit->setKAFName(name);
    view->setKAFName(name);
    if (Mox_View* model = view->getMoxView()) model->SetName(name);
    CGraphOperation::ModelChanged(m_pDoc);
    if (CTabbedView* tabs = IsEmbedded() ? nullptr : TabbedView()) tabs->SetViewTabText(ItemId(item), name);
}

bool CViewDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pTree && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Escape:
                return true;
            case Qt::Key_Delete:
                OnCommand(ID_DELETE);
                return true;
            case Qt::Key_F2:
                if (QTreeWidgetItem* item = m_pTree->currentItem(); item && item->parent() == m_pCustom)
                    m_pTree->editItem(item);
                return true;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
