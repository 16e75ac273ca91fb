#include "CDragTreeCtrl.h"

#include <QDropEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QStyle>
#include <algorithm>

CDragTreeCtrl::CDragTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformRowHeights(true);
    setRootIsDecorated(true);
    setExpandsOnDoubleClick(false);
    SetDragEnable(false);
}

void CDragTreeCtrl::SetDragEnable(bool enable) {
    m_bDragEnable = enable;
    setDragEnabled(enable);
    setAcceptDrops(enable);
    viewport()->setAcceptDrops(enable);
    setDragDropMode(enable ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    setDropIndicatorShown(enable);
}

QTreeWidgetItem* CDragTreeCtrl::HitTest(const QPoint& pos, HitPart& part) const {
    part = HitNowhere;
    const QModelIndex index = indexAt(pos);
    QTreeWidgetItem* item = itemFromIndex(index);
    if (!item) return nullptr;
    const QRect cell = visualRect(index);
    if (pos.x() < cell.left()) {
        if (pos.x() >= cell.left() - indentation() && item->childCount() > 0) part = HitButton;
        return item;
    }
    QStyleOptionViewItem option = viewOptions();
    option.rect = cell;
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = item->text(0);
    option.font = item->font(0);
    const QRect check = style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
    if (check.contains(pos)) {
        part = HitCheckBox;
        return item;
    }
    const QRect text = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    const int width = QFontMetrics(option.font).horizontalAdvance(option.text) + 8;
    if (pos.x() >= text.left() && pos.x() < text.left() + width) part = HitLabel;
    return item;
}

std::vector<QTreeWidgetItem*> CDragTreeCtrl::GetSelectedInOrder() const {
    std::vector<QTreeWidgetItem*> out;
    for (QTreeWidgetItem* item : m_selectionOrder)
        if (item->isSelected()) out.push_back(item);
    return out;
}

void CDragTreeCtrl::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTreeWidget::selectionChanged(selected, deselected);
    for (const QModelIndex& index : deselected.indexes()) {
        QTreeWidgetItem* item = itemFromIndex(index);
        m_selectionOrder.erase(std::remove(m_selectionOrder.begin(), m_selectionOrder.end(), item),
                               m_selectionOrder.end());
    }
    for (const QModelIndex& index : selected.indexes()) {
        QTreeWidgetItem* item = itemFromIndex(index);
        if (std::find(m_selectionOrder.begin(), m_selectionOrder.end(), item) == m_selectionOrder.end())
            m_selectionOrder.push_back(item);
    }
}

void CDragTreeCtrl::ForgetItem(QTreeWidgetItem* item) {
    auto drop = [item](std::vector<QTreeWidgetItem*>& list) {
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    };
    drop(m_selectionOrder);
    drop(m_dragged);
    if (m_pDropTarget == item) m_pDropTarget = nullptr;
}

void CDragTreeCtrl::SelectAll(bool select) {
    if (select)
        selectAll();
    else
        clearSelection();
}

void CDragTreeCtrl::ItemDragEnd() {
    m_dragged.clear();
    m_pDropTarget = nullptr;
}

void CDragTreeCtrl::SetBold(QTreeWidgetItem* item, bool bold) {
    QFont font = item->font(0);
    font.setBold(bold);
    item->setFont(0, font);
}

bool CDragTreeCtrl::GetCheck(const QTreeWidgetItem* item) {
    return item->checkState(0) == Qt::Checked;
}

void CDragTreeCtrl::SetCheck(QTreeWidgetItem* item, bool checked) {
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void CDragTreeCtrl::mousePressEvent(QMouseEvent* event) {
    HitPart part = HitNowhere;
    QTreeWidgetItem* item = HitTest(event->pos(), part);
    // The owner decides what a click on a check box means; the box never toggles by itself.
    if (part == HitCheckBox) {
        if (onClick) onClick(item, part, event->button());
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
    if (onClick) onClick(item, part, event->button());
}

void CDragTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    HitPart part = HitNowhere;
    if (QTreeWidgetItem* item = HitTest(event->pos(), part); item && onDoubleClick) onDoubleClick(item);
}

void CDragTreeCtrl::startDrag(Qt::DropActions actions) {
    if (!m_bDragEnable) return;
    m_dragged = GetSelectedInOrder();
    QTreeWidget::startDrag(actions);
    ItemDragEnd();
}

void CDragTreeCtrl::dragMoveEvent(QDragMoveEvent* event) {
    QTreeWidget::dragMoveEvent(event);
    m_pDropTarget = itemAt(event->pos());
}

void CDragTreeCtrl::dropEvent(QDropEvent* event) {
    // The owner moves what it accepts and rebuilds the items; Qt must not move them.
    m_pDropTarget = itemAt(event->pos());
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (m_pDropTarget && !m_dragged.empty() && onDrop) onDrop();
    ItemDragEnd();
}
