#include "CCollisionInputDialog.h"

#include <Inventor/SoFullPath.h>

#include <QAction>
#include <QHeaderView>
#include <QToolBar>
#include <QTreeWidget>

#include "CCollisionManager.h"
#include "CCollisionOptionDialog.h"
#include "CGraphOperation.h"
#include "CStringTable.h"
#include "ClashWidgets.h"
#include "core/KafPathAccess.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"

using kolta::platform::Text;

namespace {

constexpr int kSelfColumn = 3;

std::vector<_collisionIns>& Group(CCollisionManager& engine, int group) {
    return group == 1 ? engine.GetIns() : engine.GetIns2();
}

KAF_FULL_PATH_ACCESS SoKAF_ComponentKit* TailComponent(SoPath* path) {
    if (!path || path->getLength() == 0) return nullptr;
    SoNode* tail = kafAsFull(path)->getTail();
    return tail && tail->isOfType(SoKAF_ComponentKit::getClassTypeId())
               ? static_cast<SoKAF_ComponentKit*>(tail)
               : nullptr;
}

}  // namespace

CCollisionInputDialog::CCollisionInputDialog(SoKAF_MainDoc* selectionDoc, SoKAF_MainDoc* doc,
                                             CCollisionManager* engine, CCollisionOptionDialog* owner)
    : m_selectionDoc(selectionDoc), m_doc(doc), m_engine(engine), m_owner(owner) {
    auto* swallower = new clashui::KeySwallower(this);
    m_barA = clashui::MakeToolBar(
        this, {{32003, Text(L"添加选中零件", L"Add selected parts")},
               {32004, Text(L"添加装配", L"Add the assembly")},
               {32005, Text(L"添加可见", L"Add visible parts")},
               {32006, Text(L"删除", L"Delete")},
               {32012, Text(L"检查两组实例之间的干涉", L"Check clashes between the two groups")}});
    clashui::ActionOf(m_barA, 32012)->setCheckable(true);
    m_barB = clashui::MakeToolBar(this, {{32007, Text(L"添加选中零件", L"Add selected parts")},
                                         {32008, Text(L"添加装配", L"Add the assembly")},
                                         {32009, Text(L"添加可见", L"Add visible parts")},
                                         {32010, Text(L"删除", L"Delete")}});
    for (QToolBar* bar : {m_barA, m_barB})
        connect(bar, &QToolBar::actionTriggered, this, [this](QAction* a) { OnCommand(a->data().toUInt()); });
    m_listA = new QTreeWidget(this);
    m_listA->setObjectName(QStringLiteral("3005"));
    clashui::SetUpList(m_listA, {QString(), Text("名称", "Name"), Text("路径", "Path"), Text("自交", "Self")},
                       {24, 100, 150, 40});
    m_listB = new QTreeWidget(this);
    m_listB->setObjectName(QStringLiteral("3004"));
    clashui::SetUpList(m_listB, {QString(), Text("名称", "Name"), Text("路径", "Path")}, {24, 150, 140});
    m_listB->hide();
    for (QTreeWidget* list : {m_listA, m_listB}) {
        list->installEventFilter(swallower);
        connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateDeleteButtons(); });
    }
    connect(m_listA, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
        OnClickListA(m_listA->indexOfTopLevelItem(item), column);
    });
    connect(m_listA->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { OnClickHeaderA(column); });
    installEventFilter(swallower);
    SetTwoGroupLayout(false);
}

void CCollisionInputDialog::Initialise() {
    if (m_engine && !m_engine->GetIns().empty()) {
        ListGroup(1);
    } else if (m_engine && m_selectionDoc) {
        m_engine->AddIns1(m_selectionDoc->getList(), 0);
        ListGroup(1);
        UpdateOK();
    }
    ListGroup(2);
    if (m_engine && m_engine->m_bTwoGroup) SetTwoGroupLayout(true);
    UpdateDeleteButtons();
}

void CCollisionInputDialog::ListGroup(int group) {
    QTreeWidget* list = group == 1 ? m_listA : m_listB;
    list->clear();
    if (!m_engine) return;
    const std::vector<_collisionIns>& records = Group(*m_engine, group);
    for (size_t i = 0; i < records.size(); ++i) {
        const _collisionIns& record = records[i];
        auto* item = new QTreeWidgetItem(list);
        if (record.nSource == 1) {
            item->setIcon(1, clashui::InputIcon(1));
            item->setText(1, Text("装配结构", "Assembly structure"));
        } else if (record.nSource == 2) {
            item->setIcon(1, clashui::InputIcon(2));
            item->setText(1, Text("可见零件", "Visible parts"));
        } else {
            std::wstring name, pathName;
            CGraphOperation::GetInsName(record.pPath, name);
            CGraphOperation::GetInsPathName(record.pPath, pathName);
            item->setIcon(1, clashui::InputIcon(0));
            item->setText(1, QString::fromStdWString(name));
            item->setText(2, QString::fromStdWString(pathName));
        }
        if (group == 1 && ShowsSelfIcon(static_cast<int>(i)))
            item->setIcon(kSelfColumn, clashui::InputIcon(record.bSelfFlg ? 4 : 3));
        item->setData(kSelfColumn, Qt::UserRole, group == 1 && ShowsSelfIcon(static_cast<int>(i)));
    }
}

bool CCollisionInputDialog::ShowsSelfIcon(int row) const {
    if (!m_engine || row < 0 || row >= static_cast<int>(m_engine->GetIns().size())) return false;
    SoKAF_ComponentKit* kit = TailComponent(m_engine->GetIns()[row].pPath);
    if (kit && kit->typeEnum.getValue() == SoKAF_ComponentKit::InstanceComponentType)
        kit = kit->getPrototype();
    return kit && kit->getNumEleChildren() > 0;
}

void CCollisionInputDialog::OnCommand(UINT id) {
    switch (id) {
        case 32003:
        case 32007:
            AddSelection(id == 32003 ? 1 : 2, 0);
            break;
        case 32004:
        case 32008:
            AddActive(id == 32004 ? 1 : 2, 1, id);
            break;
        case 32005:
        case 32009:
            AddActive(id == 32005 ? 1 : 2, 2, id);
            break;
        case 32006:
        case 32010:
            DeleteRows(id == 32006 ? 1 : 2);
            break;
        case 32012:
            SetTwoGroupLayout(!m_twoGroup);
            break;
        default:
            return;
    }
    UpdateDeleteButtons();
    UpdateOK();
}

void CCollisionInputDialog::AddSelection(int group, int source) {
    if (!m_engine || !m_selectionDoc) return;
    if (group == 1)
        m_engine->AddIns1(m_selectionDoc->getList(), source);
    else
        m_engine->AddIns2(m_selectionDoc->getList(), source);
    ListGroup(group);
}

void CCollisionInputDialog::AddActive(int group, int source, UINT button) {
    SoKAF_ComponentKit* active = m_doc ? m_doc->getActiveComp() : nullptr;
    if (!active || !m_engine || !m_selectionDoc) return;
    m_selectionDoc->deselectAll(1);
    m_selectionDoc->select(active);
    AddSelection(group, source);
    m_selectionDoc->deselectAll(1);
    ListGroup(group);
    if (QAction* action = clashui::ActionOf(group == 1 ? m_barA : m_barB, button)) action->setEnabled(false);
}

void CCollisionInputDialog::DeleteRows(int group) {
    if (!m_engine) return;
    QToolBar* bar = group == 1 ? m_barA : m_barB;
    const std::vector<_collisionIns> records = Group(*m_engine, group);
    int removed = 0;
    for (int row : clashui::SelectedRows(group == 1 ? m_listA : m_listB)) {
        if (row >= static_cast<int>(records.size())) continue;
        if (records[row].nSource == 1) clashui::ActionOf(bar, group == 1 ? 32004 : 32008)->setEnabled(true);
        if (records[row].nSource == 2) clashui::ActionOf(bar, group == 1 ? 32005 : 32009)->setEnabled(true);
        if (group == 1)
            m_engine->DelIns1(row - removed);
        else
            m_engine->DelIns2(row - removed);
        ++removed;
    }
    ListGroup(group);
}

void CCollisionInputDialog::SetTwoGroupLayout(bool on) {
    m_twoGroup = on;
    m_barA->setGeometry(0, 0, 150, 25);
    m_listA->setGeometry(0, 30, 326, on ? 85 : 199);
    m_listA->setColumnWidth(1, on ? 140 : 100);
    m_listA->setColumnWidth(kSelfColumn, on ? 0 : 40);
    m_listA->setColumnHidden(kSelfColumn, on);
    m_barB->setGeometry(0, 115, 150, 25);
    m_barB->setVisible(on);
    m_listB->setGeometry(0, 145, 326, 84);
    m_listB->setVisible(on);
    clashui::ActionOf(m_barA, 32012)->setChecked(on);
    if (m_engine) m_engine->m_bTwoGroup = on ? 1 : 0;
}

void CCollisionInputDialog::OnClickListA(int row, int column) {
    if (!m_engine || column != kSelfColumn || row < 0 || row >= static_cast<int>(m_engine->GetIns().size()))
        return;
    const bool on = !m_engine->GetIns1SelfFlg(row);
    m_engine->SetIns1SelfFlg(row, on);
    QTreeWidgetItem* item = m_listA->topLevelItem(row);
    if (item && item->data(kSelfColumn, Qt::UserRole).toBool())
        item->setIcon(kSelfColumn, clashui::InputIcon(on ? 4 : 3));
    UpdateOK();
}

void CCollisionInputDialog::OnClickHeaderA(int column) {
    if (!m_engine || column != kSelfColumn || m_engine->GetIns().empty()) return;
    const bool on = !m_engine->GetIns1SelfFlg(0);
    for (int i = 0; i < static_cast<int>(m_engine->GetIns().size()); ++i) m_engine->SetIns1SelfFlg(i, on);
    ListGroup(1);
    UpdateOK();
}

bool CCollisionInputDialog::IsEnabled(UINT id) const {
    QAction* action = clashui::ActionOf(m_barA, id);
    if (!action) action = clashui::ActionOf(m_barB, id);
    return action && action->isEnabled();
}

void CCollisionInputDialog::UpdateDeleteButtons() {
    clashui::ActionOf(m_barA, 32006)->setEnabled(!m_listA->selectedItems().isEmpty());
    clashui::ActionOf(m_barB, 32010)->setEnabled(!m_listB->selectedItems().isEmpty());
}

void CCollisionInputDialog::UpdateOK() {
    if (m_owner) m_owner->UpdateOK();
}

void CCollisionInputDialog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
}
