#include "KoltaScreenPlace.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace kolta::platform {

namespace {

int Fit(int start, int length, int areaStart, int areaLength) {
    // Past the far edge first, so that a frame larger than the area keeps its start in it.
    if (start + length > areaStart + areaLength) start = areaStart + areaLength - length;
    return std::max(start, areaStart);
}

QMargins MarginsOf(const QWidget* framed) {
    const QRect outer = framed->frameGeometry(), inner = framed->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

// The frame around a window's client area: its own once it is shown and framed, else that of the
// window it belongs to or of another shown window (the window manager frames them alike).
QMargins FrameMargins(const QWidget* window) {
    if (window->isVisible() && !MarginsOf(window).isNull()) return MarginsOf(window);
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (owner && owner->isVisible()) return MarginsOf(owner);
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && other->isWindow() && !other->isFullScreen())
            return MarginsOf(other);
    return {};
}

// Once a window placed before it was shown has its real frame, it is kept inside once more.
class RefitOnShow : public QObject {
public:
    RefitOnShow(QWidget* window, QPoint wanted) : QObject(window), m_wanted(wanted) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* window = static_cast<QWidget*>(watched);
            window->removeEventFilter(this);
            QTimer::singleShot(0, window, [window, wanted = m_wanted] { PlaceOnScreen(window, wanted); });
            deleteLater();
        }
        return false;
    }

private:
    QPoint m_wanted;
};

}  // namespace

QPoint FitInside(const QRect& area, const QSize& frame, const QPoint& wanted) {
    return QPoint(Fit(wanted.x(), frame.width(), area.left(), area.width()),
                  Fit(wanted.y(), frame.height(), area.top(), area.height()));
}

void PlaceOnScreen(QWidget* window, const QPoint& wanted) {
    if (!window) return;
    QScreen* screen = QGuiApplication::screenAt(wanted);
    if (!screen) screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) {
        window->move(wanted);
        return;
    }
    // A window not yet shown nor sized takes its size hint when it shows.
    QSize size =
        window->isVisible() || window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
    size = size.expandedTo(window->minimumSize());
    const QMargins margins = FrameMargins(window);
    const QSize frame(size.width() + margins.left() + margins.right(),
                      size.height() + margins.top() + margins.bottom());
    window->move(FitInside(screen->availableGeometry(), frame, wanted));
    if (!window->isVisible()) window->installEventFilter(new RefitOnShow(window, wanted));
}

}  // namespace kolta::platform
