#pragma once

// The model tree's control: a tree with several selected items at once, a check box on every
// item that only its owner changes, bold items, and an internal drag that reports the dragged
// items and the drop target to its owner instead of moving anything itself.

#include <QTreeWidget>
#include <functional>
#include <vector>

class CDragTreeCtrl : public QTreeWidget {
public:
    enum HitPart { HitNowhere, HitCheckBox, HitLabel, HitButton };

    explicit CDragTreeCtrl(QWidget* parent = nullptr);

    void SetDragEnable(bool enable);
    bool GetDragEnable() const { return m_bDragEnable; }
    // The item and the part of it under a point of the viewport.
    QTreeWidgetItem* HitTest(const QPoint& pos, HitPart& part) const;
    // The selected items in the order they were selected.
    std::vector<QTreeWidgetItem*> GetSelectedInOrder() const;
    // Items of the drag in progress and the item under the cursor; empty outside a drag.
    const std::vector<QTreeWidgetItem*>& GetDraggedItems() const { return m_dragged; }
    QTreeWidgetItem* GetDropTarget() const { return m_pDropTarget; }
    void ItemDragEnd();
    // Forgets an item that is about to be deleted.
    void ForgetItem(QTreeWidgetItem* item);
    void SelectAll(bool select);

    static void SetBold(QTreeWidgetItem* item, bool bold);
    static bool GetCheck(const QTreeWidgetItem* item);
    static void SetCheck(QTreeWidgetItem* item, bool checked);

    std::function<void(QTreeWidgetItem*, HitPart, Qt::MouseButton)> onClick;
    std::function<void(QTreeWidgetItem*)> onDoubleClick;
    std::function<void()> onDrop;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions actions) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    bool m_bDragEnable = false;
    std::vector<QTreeWidgetItem*> m_selectionOrder;
    std::vector<QTreeWidgetItem*> m_dragged;
    QTreeWidgetItem* m_pDropTarget = nullptr;
};
