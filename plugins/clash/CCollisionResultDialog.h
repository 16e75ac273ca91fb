#pragma once

// The clash result list in the viewer's clash pane (list 3007): one row a result with its kind,
// mode, number, the two parts and their top inputs, the volume and the minimum distance. A click
// or the up and down arrows (wrapping) make a row the engine's current result and show it.

#include <QWidget>

#include "ClashCmdsExport.h"
#include "PlatformTypes.h"

class CCollisionManager;
class QTreeWidget;

class CLASHCMDS_API CCollisionResultDialog : public QWidget {
public:
    explicit CCollisionResultDialog(QWidget* parent);

    void SetEngine(CCollisionManager* engine) { m_engine = engine; }
    void SetCommandWnd(HWND commandWnd) { m_commandWnd = commandWnd; }
    // Rebuilds the rows from the engine's results and selects the current one.
    void Refill();
    // Selects what the engine shows: every row while it shows all, else the current result.
    void MirrorCurrent();
    // A click on a row, and the arrow keys (Qt::Key_Up, Qt::Key_Down).
    void OnClickRow(int row);
    void OnKey(int key);
    // Hides the list and ends the command.
    void OnCancel();
    QTreeWidget* List() const { return m_list; }
    // The volume column's text: a fast run computes no volume; an exact run shows the measured
    // volume, or that the measure failed when it gave none (a negative value).
    static QString VolumeText(bool exact, float volume);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CCollisionManager* m_engine = nullptr;
    HWND m_commandWnd = nullptr;
    QTreeWidget* m_list = nullptr;
};
