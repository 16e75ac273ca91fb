#include "CCollisionResultDialog.h"

#include <QKeyEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <vector>

#include "CCollisionManager.h"
#include "CGraphOperation.h"
#include "CMessageTarget.h"
#include "CStringTable.h"
#include "ClashWidgets.h"
#include "CmdPluginHelpers.h"

using kolta::platform::Text;

namespace {

QString InstanceName(const SoPath* path) {
    std::wstring name;
    if (path) CGraphOperation::GetInsName(path, name);
    return QString::fromStdWString(name);
}

QString TopText(int source, const SoPath* top) {
    if (source == 1) return Text("装配结构", "Assembly structure");
    if (source == 2) return Text("可见", "Visible");
    return InstanceName(top);
}

}  // namespace

CCollisionResultDialog::CCollisionResultDialog(QWidget* parent)
    : QWidget(parent), m_list(new QTreeWidget(this)) {
    m_list->setObjectName(QStringLiteral("3007"));
    clashui::SetUpList(m_list,
                       {Text("类型", "Type"), Text("精确", "Exact"), QStringLiteral("ID"),
                        Text("零件1", "Part 1"), Text("顶级1", "Top 1"), Text("零件2", "Part 2"),
                        Text("顶级2", "Top 2"), Text("体积", "Volume"), Text("最小距离", "Min. distance")},
                       {40, 40, 50, 200, 120, 200, 120, 80, 80});
    m_list->installEventFilter(this);
    connect(m_list, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { OnClickRow(m_list->indexOfTopLevelItem(item)); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    // The list's template size, 543 x 121 dialog units, in pixels of its font.
    const QFontMetrics metrics(font());
    setMinimumHeight(121 * metrics.height() / 8);
    resize(543 * metrics.averageCharWidth() / 4, minimumHeight());
}

QString CCollisionResultDialog::VolumeText(bool exact, float volume) {
    // A fast run leaves the volume at 0: it was never computed, which is no failure.
    if (!exact) return Text("未计算", "Not computed");
    if (volume >= 0) return QStringLiteral("≈") + QString::asprintf("%.2f", volume);
    return Text("计算失败", "Calculation failed");
}

void CCollisionResultDialog::Refill() {
    if (!m_engine) return;
    m_list->clear();
    std::vector<_collisionResult> results;
    m_engine->GetResult(results);
    const QString exact = m_engine->m_bExact ? QStringLiteral("Y") : QStringLiteral("N");
    for (const _collisionResult& r : results) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setIcon(0, clashui::ResultIcon(r.nType == 0 ? 0 : (r.nType == 1 ? 1 : 2)));
        item->setText(1, exact);
        item->setText(2, QString::asprintf("%d", r.nIndex));
        item->setText(3, InstanceName(r.pPath1));
        item->setText(4, TopText(r.nSource1, r.pTopPath1));
        item->setText(5, InstanceName(r.pPath2));
        item->setText(6, TopText(r.nSource2, r.pTopPath2));
        item->setText(7, VolumeText(m_engine->m_bExact != 0, r.fVolume));
        item->setText(8, QString::asprintf("%.2f", r.fMinDistance));
    }
    const int current = m_engine->m_nCurResult;
    if (current >= 0 && current < m_list->topLevelItemCount()) {
        m_list->setFocus();
        m_list->clearSelection();
        m_list->topLevelItem(current)->setSelected(true);
    }
}

void CCollisionResultDialog::MirrorCurrent() {
    if (!m_engine) return;
    m_list->setFocus();
    if (m_engine->m_bShowAllResult) {
        m_list->selectAll();
        return;
    }
    m_list->clearSelection();
    const int current = m_engine->m_nCurResult;
    if (current < 0 || current >= m_list->topLevelItemCount()) return;
    QTreeWidgetItem* item = m_list->topLevelItem(current);
    item->setSelected(true);
    m_list->scrollToItem(item);
}

void CCollisionResultDialog::OnClickRow(int) {
    const std::vector<int> rows = clashui::SelectedRows(m_list);
    if (!m_engine || rows.empty()) return;
    m_engine->m_nCurResult = rows.front();
    m_engine->ShowCurrent();
}

void CCollisionResultDialog::OnKey(int key) {
    const std::vector<int> rows = clashui::SelectedRows(m_list);
    const int count = m_list->topLevelItemCount();
    if (!m_engine || rows.empty() || count == 0) return;
    if (key == Qt::Key_Up)
        m_engine->m_nCurResult = rows.front() == 0 ? count - 1 : rows.front() - 1;
    else if (key == Qt::Key_Down)
        m_engine->m_nCurResult = rows.front() == count - 1 ? 0 : rows.front() + 1;
    else
        return;
    m_engine->ShowCurrent();
}

void CCollisionResultDialog::OnCancel() {
    hide();
    // Posted: the command's end takes this list down.
    PostMessage(m_commandWnd, cmdplugin::kFinishCmd);
}

bool CCollisionResultDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            OnKey(key);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Space)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CCollisionResultDialog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
}
