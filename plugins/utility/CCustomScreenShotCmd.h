#pragma once

// Region screenshot (25473): a dimmed still picture of the whole screen in which the user drags
// out a rectangle, moves it or pulls its grips, reads its size and the colour under the mouse,
// and saves the region as a JPEG file or copies it to the clipboard.

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <memory>
#include <string>

#include "CBaseCmdObj.h"
#include "UtilityCmdsExport.h"

class QToolButton;
class CCustomScreenShotCmdP;

// The three buttons shown below the rectangle: save, cancel, done.
class UTILITYCMDS_API CMenuDlg : public QWidget {
public:
    explicit CMenuDlg(QWidget* parent);
    QToolButton* saveButton = nullptr;
    QToolButton* cancelButton = nullptr;
    QToolButton* doneButton = nullptr;
};

class UTILITYCMDS_API CCustomScreenShotDialog : public QDialog {
public:
    // 1 hidden, 2 full screen without rectangle, 3 first drag, 4 rectangle placed, 5 moving,
    // 6 resizing by a grip.
    enum State { Hidden = 1, Empty = 2, Dragging = 3, Placed = 4, Moving = 5, Resizing = 6 };
    // Where the mouse is over a placed rectangle: 1 top-left or bottom-right corner, 2 top or
    // bottom middle, 3 left or right middle, 4 top-right or bottom-left corner, 5 outside,
    // 6 inside.
    enum Kind {
        MainDiagonal = 1,
        VerticalEdge = 2,
        HorizontalEdge = 3,
        OtherDiagonal = 4,
        Outside = 5,
        Inside = 6
    };

    // With a null picture the screen is taken.
    explicit CCustomScreenShotDialog(const QImage& screen = QImage(), QWidget* parent = nullptr);
    ~CCustomScreenShotDialog() override;

    int GetState() const { return m_state; }
    int GetKind() const { return m_kind; }
    // The rectangle's corners: the first stays while the second moves.
    QPoint GetFirst() const { return m_p1; }
    QPoint GetSecond() const { return m_p2; }
    QRect GetRegion() const;
    const QImage& GetScreen() const { return m_screen; }
    const QImage& GetGrey() const { return m_grey; }
    CMenuDlg* GetMenu() const { return m_menu; }
    // The size and colour read-out and where it is drawn.
    QString Readout() const;
    QPoint ReadoutPosition(int textWidth) const;
    // The region saved as JPEG (quality 100); false when it could not be written, with the
    // reason when the path is no place for a file (a named pipe, a device, a folder).
    bool SaveRegion(const QString& path, std::string* reason = nullptr) const;
    // The region put on the clipboard; false when the clipboard did not take it.
    bool CopyRegion() const;
    // True after done (the region is on the clipboard).
    bool Copied() const { return m_copied; }
    bool ClipboardFailed() const { return m_clipboardFailed; }

    // Every colour channel times 175/255, truncated.
    static QImage Dim(const QImage& image);
    // The grip kind at the point of a placed rectangle, and the corners a drag of it moves.
    int HitTest(const QPoint& point, QPoint& fixed, QPoint& dragged) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetKind(int kind);
    void PlaceMenu();
    void BackToEmpty();
    void Save();
    void Done();
    // Hidden, as Esc leaves it, and ended without a screenshot.
    void HideAndCancel();

    QImage m_screen;
    QImage m_grey;
    CMenuDlg* m_menu = nullptr;
    int m_state = Hidden;
    int m_kind = Outside;
    QPoint m_p1, m_p2;
    QPoint m_moveRef;
    QPoint m_cursor;
    QPoint m_gripFixed, m_gripDragged;
    bool m_copied = false;
    bool m_clipboardFailed = false;
};

class UTILITYCMDS_API CCustomScreenShotCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CCustomScreenShotCmd)
public:
    CCustomScreenShotCmd();
    ~CCustomScreenShotCmd() override;
    void Init() override;
    int Run() override;
    void Finish() override;
    // The dialog while Run shows it, else null.
    CCustomScreenShotDialog* GetDialog() const;

private:
    std::unique_ptr<CCustomScreenShotCmdP> d;
};
