#pragma once

// What the clash dialogs share: their icons, the list set-up, the keys the pages swallow and the
// locale-free reading of the tolerance text.

#include <QObject>
#include <QString>

#include "PlatformTypes.h"

class QIcon;
class QTreeWidget;
class QToolBar;
class QAction;
class QWidget;

namespace clashui {

// Icons of the input and exclusion lists (0 picked instance, 1 assembly structure, 2 visible parts,
// 3 self-check off, 4 self-check on).
QIcon InputIcon(int index);
// Icons of the result list (0 interference, 1 contact, 2 other).
QIcon ResultIcon(int index);
// The toolbar picture of a command id; `alternate` is the ignore-same-instance button's picture
// while the flag is on.
QIcon ToolIcon(UINT id, bool alternate = false);

// A report-style list: full-row, extended selection, these column captions and widths.
void SetUpList(QTreeWidget* list, const QStringList& captions, const std::vector<int>& widths);
// A flat toolbar of 16 x 15 pictures with tool tips (cut to 80 characters), one action a command.
QToolBar* MakeToolBar(QWidget* parent, const std::vector<std::pair<UINT, const wchar_t*>>& buttons);
QAction* ActionOf(QToolBar* bar, UINT id);
// The selected rows of a list in ascending order.
std::vector<int> SelectedRows(QTreeWidget* list);

// Swallows Enter, Esc and Space so that the pages never close their dialog.
class KeySwallower : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The leading number of a text, as the C library's wide-text conversion reads it (0 when none),
// whatever the process locale.
double LeadingNumber(const QString& text);

}  // namespace clashui
