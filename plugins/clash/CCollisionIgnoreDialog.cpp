#include "CCollisionIgnoreDialog.h"

#include <QAction>
#include <QToolBar>
#include <QTreeWidget>

#include "CCollisionManager.h"
#include "CGraphOperation.h"
#include "CStringTable.h"
#include "ClashWidgets.h"
#include "doc/SoKAF_MainDoc.h"

using kolta::platform::Text;

CCollisionIgnoreDialog::CCollisionIgnoreDialog(SoKAF_MainDoc* selectionDoc, SoKAF_MainDoc*,
                                               CCollisionManager* engine)
    : m_selectionDoc(selectionDoc), m_engine(engine) {
    auto* swallower = new clashui::KeySwallower(this);
    m_bar = clashui::MakeToolBar(this, {{32013, Text(L"添加选中零件", L"Add selected parts")},
                                        {32014, Text(L"忽略相同实例", L"Ignore instances of the same part")},
                                        {32015, Text(L"删除", L"Delete")}});
    connect(m_bar, &QToolBar::actionTriggered, this, [this](QAction* a) { OnCommand(a->data().toUInt()); });
    m_bar->setGeometry(0, 0, 150, 25);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("3008"));
    clashui::SetUpList(m_list, {QString(), Text("名称", "Name"), Text("路径", "Path")}, {24, 100, 150});
    m_list->setGeometry(0, 30, 326, 199);
    m_list->installEventFilter(swallower);
    installEventFilter(swallower);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateDeleteButton(); });
}

void CCollisionIgnoreDialog::Initialise() {
    ListIgnore();
    UpdateSameInstanceButton();
    UpdateDeleteButton();
}

void CCollisionIgnoreDialog::ListIgnore() {
    m_list->clear();
    if (!m_engine) return;
    for (const _collisionIns& record : m_engine->GetIgnoreIns()) {
        std::wstring name, pathName;
        CGraphOperation::GetInsName(record.pPath, name);
        CGraphOperation::GetInsPathName(record.pPath, pathName);
        auto* item = new QTreeWidgetItem(m_list);
        item->setIcon(1, clashui::InputIcon(0));
        item->setText(1, QString::fromStdWString(name));
        item->setText(2, QString::fromStdWString(pathName));
    }
}

void CCollisionIgnoreDialog::OnCommand(UINT id) {
    if (!m_engine) return;
    switch (id) {
        case 32013:
            if (m_selectionDoc) m_engine->AddIgnoreIns(m_selectionDoc->getList(), 0);
            ListIgnore();
            break;
        case 32014:
            m_engine->m_bIgnoreSameIns = m_engine->m_bIgnoreSameIns ? 0 : 1;
            UpdateSameInstanceButton();
            break;
        case 32015: {
            int removed = 0;
            for (int row : clashui::SelectedRows(m_list)) m_engine->DelIgnoreIns(row - removed++);
            ListIgnore();
            break;
        }
        default:
            break;
    }
    UpdateDeleteButton();
}

void CCollisionIgnoreDialog::UpdateSameInstanceButton() {
    m_sameShownOn = m_engine && m_engine->m_bIgnoreSameIns;
    clashui::ActionOf(m_bar, 32014)->setIcon(clashui::ToolIcon(32014, m_sameShownOn));
}

void CCollisionIgnoreDialog::UpdateDeleteButton() {
    clashui::ActionOf(m_bar, 32015)->setEnabled(!m_list->selectedItems().isEmpty());
}

void CCollisionIgnoreDialog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
}
