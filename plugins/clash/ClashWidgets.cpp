#include "ClashWidgets.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QTreeWidget>
#include <charconv>
#include <set>
#include <string>

namespace clashui {

namespace {

QPixmap Blank(int w = 16, int h = 16) {
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void Cube(QPainter& p, int x, int y, int s, QColor colour) {
    p.setPen(QColor(40, 40, 40));
    p.setBrush(colour);
    p.drawRect(x, y, s, s);
}

// The visible-parts picture: an eye whose top is at y.
void Eye(QPainter& p, int y) {
    p.setPen(QColor(40, 40, 40));
    p.setBrush(Qt::white);
    p.drawEllipse(1, y, 14, 8);
    p.setBrush(QColor(40, 140, 60));
    p.drawEllipse(5, y + 1, 6, 6);
}

}  // namespace

QIcon InputIcon(int index) {
    QPixmap pixmap = Blank();
    QPainter p(&pixmap);
    switch (index) {
        case 0:
            Cube(p, 3, 3, 9, QColor(70, 130, 220));
            break;
        case 1:
            Cube(p, 1, 1, 7, QColor(230, 160, 40));
            Cube(p, 8, 8, 7, QColor(230, 160, 40));
            p.drawLine(4, 8, 4, 11);
            p.drawLine(4, 11, 8, 11);
            break;
        case 2:
            Eye(p, 4);
            break;
        default: {
            p.setPen(QColor(40, 40, 40));
            p.setBrush(Qt::white);
            p.drawRect(2, 2, 11, 11);
            if (index == 4) {
                p.setPen(QPen(QColor(20, 120, 20), 2));
                p.drawLine(4, 8, 7, 11);
                p.drawLine(7, 11, 12, 4);
            }
            break;
        }
    }
    return QIcon(pixmap);
}

QIcon ResultIcon(int index) {
    static const QColor colours[] = {QColor(220, 30, 30), QColor(240, 190, 30), QColor(60, 160, 60)};
    QPixmap pixmap = Blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(40, 40, 40));
    p.setBrush(colours[index >= 0 && index <= 2 ? index : 2]);
    p.drawEllipse(2, 2, 12, 12);
    return QIcon(pixmap);
}

QIcon ToolIcon(UINT id, bool alternate) {
    QPixmap pixmap = Blank(16, 15);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (id) {
        case 32003:
        case 32007:
        case 32013:
            Cube(p, 2, 4, 8, QColor(70, 130, 220));
            p.setPen(QPen(QColor(20, 120, 20), 2));
            p.drawLine(12, 2, 12, 8);
            p.drawLine(9, 5, 15, 5);
            break;
        case 32004:
        case 32008:
            Cube(p, 1, 1, 6, QColor(230, 160, 40));
            Cube(p, 8, 8, 6, QColor(230, 160, 40));
            break;
        case 32005:
        case 32009:
            Eye(p, 3);
            break;
        case 32006:
        case 32010:
        case 32015:
            p.setPen(QPen(QColor(200, 30, 30), 2));
            p.drawLine(3, 3, 12, 12);
            p.drawLine(12, 3, 3, 12);
            break;
        case 32012:
            Cube(p, 1, 3, 6, QColor(70, 130, 220));
            Cube(p, 9, 3, 6, QColor(230, 160, 40));
            p.drawLine(7, 6, 9, 6);
            break;
        case 32014:
            Cube(p, 2, 2, 7, QColor(70, 130, 220));
            Cube(p, 6, 6, 7, QColor(70, 130, 220));
            if (alternate) {
                p.setPen(QPen(QColor(200, 30, 30), 2));
                p.drawLine(1, 13, 14, 1);
            }
            break;
        default:
            break;
    }
    return QIcon(pixmap);
}

void SetUpList(QTreeWidget* list, const QStringList& captions, const std::vector<int>& widths) {
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setColumnCount(captions.size());
    list->setHeaderLabels(captions);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsClickable(true);
    list->header()->setSortIndicatorShown(false);
    list->setSortingEnabled(false);
    list->setIconSize(QSize(16, 16));
    for (size_t i = 0; i < widths.size(); ++i) list->setColumnWidth(static_cast<int>(i), widths[i]);
}

QToolBar* MakeToolBar(QWidget* parent, const std::vector<std::pair<UINT, const wchar_t*>>& buttons) {
    auto* bar = new QToolBar(parent);
    bar->setIconSize(QSize(16, 15));
    bar->setMovable(false);
    bar->setFloatable(false);
    for (const auto& button : buttons) {
        QAction* action = bar->addAction(ToolIcon(button.first), QString());
        action->setData(button.first);
        action->setToolTip(QString::fromWCharArray(button.second).left(80));
    }
    return bar;
}

QAction* ActionOf(QToolBar* bar, UINT id) {
    for (QAction* action : bar->actions())
        if (action->data().toUInt() == id) return action;
    return nullptr;
}

std::vector<int> SelectedRows(QTreeWidget* list) {
    std::set<int> rows;
    for (QTreeWidgetItem* item : list->selectedItems()) rows.insert(list->indexOfTopLevelItem(item));
    rows.erase(-1);
    return {rows.begin(), rows.end()};
}

bool KeySwallower::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Space;
}

double LeadingNumber(const QString& text) {
    const std::string s = text.trimmed().toStdString();
    const char* begin = s.c_str();
    const char* end = begin + s.size();
    bool negative = false;
    if (begin != end && (*begin == '+' || *begin == '-')) negative = *begin++ == '-';
    double value = 0.0;
    const auto result = std::from_chars(begin, end, value);
    if (result.ec != std::errc()) return 0.0;
    return negative ? -value : value;
}

}  // namespace clashui
