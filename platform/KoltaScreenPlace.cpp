#include "KoltaScreenPlace.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <utility>

namespace kolta::platform {

namespace {

int Fit(int start, int length, int areaStart, int areaLength) {
    // Past the far edge first, so that a frame larger than the area keeps its start in it.
    if (start + length > areaStart + areaLength) start = areaStart + areaLength - length;
    return std::max(start, areaStart);
}

QMargins MarginsOf(const QWidget* framed) {
    const QRect outer = framed->frameGeometry(), inner = framed->geometry();
    const QMargins margins(inner.left() - outer.left(), inner.top() - outer.top(),
                           outer.right() - inner.right(), outer.bottom() - inner.bottom());
    // While a window manager builds its frame the frame may be smaller than the window for a moment,
    // or have its size but still hold the window at its top-left corner: not known yet.
    if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0) return {};
    if (margins.left() == 0 && margins.top() == 0) return {};
    return margins;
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

// Places a window again when it first shows and whenever its frame's margins change: a window
// manager frames a window a while after it shows. A window the user moved keeps its place, since
// its margins stay.
class FrameWatcher : public QObject {
public:
    static constexpr const char* kName = "koltaFrameWatcher";
    FrameWatcher(QWidget* window, std::function<void()> place)
        : QObject(window), m_window(window), m_place(std::move(place)), m_margins(MarginsOf(window)) {
        setObjectName(QString::fromLatin1(kName));
        window->installEventFilter(this);
    }
    void SetPlace(std::function<void()> place) { m_place = std::move(place); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (object == m_native) {
            if (type == QEvent::Expose && MarginsOf(m_window) != m_margins) {
                // Mapped once framed: the window manager may have made the frame known without
                // moving the window.
                QTimer::singleShot(0, this, [this] {
                    if (MarginsOf(m_window) != m_margins) Place();
                });
            }
            return false;
        }
        if (type == QEvent::Show) WatchNativeWindow();
        if (type == QEvent::Show && !m_shown) {
            m_shown = true;
            // Once shown the window has the size it shows at.
            QTimer::singleShot(0, this, [this] { Place(); });
        } else if ((type == QEvent::Move || type == QEvent::Resize) && MarginsOf(m_window) != m_margins) {
            Place();
        }
        return false;
    }

private:
    void WatchNativeWindow() {
        QWindow* native = m_window->windowHandle();
        if (!native || native == m_native) return;
        if (m_native) m_native->removeEventFilter(this);
        m_native = native;
        native->installEventFilter(this);
    }
    void Place() {
        // A copy: the placement may hand this watcher a new one.
        const std::function<void()> place = m_place;
        if (place) place();
        m_margins = MarginsOf(m_window);
    }
    QWidget* m_window;
    std::function<void()> m_place;
    QPointer<QWindow> m_native;
    QMargins m_margins;
    bool m_shown = false;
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
    // Nor smaller than its layout allows: while it is being framed a window may report a size of
    // a few pixels for a moment.
    size = size.expandedTo(window->minimumSize()).expandedTo(window->minimumSizeHint());
    const QMargins margins = FrameMargins(window);
    const QSize frame(size.width() + margins.left() + margins.right(),
                      size.height() + margins.top() + margins.bottom());
    const QPoint corner = FitInside(screen->availableGeometry(), frame, wanted);
    // A window that exists but that no window manager has framed yet has no frame Qt knows of: a
    // move puts its client area where asked, and the window manager keeps the client area there
    // and builds the frame around it. The client area goes inside the frame it will get. (A
    // window not made yet takes a move as its frame's place.)
    const bool unframed = window->testAttribute(Qt::WA_WState_Created) && MarginsOf(window).isNull();
    window->move(unframed ? corner + QPoint(margins.left(), margins.top()) : corner);
    PlaceAgainWhenFramed(window, [window, wanted] { PlaceOnScreen(window, wanted); });
}

void PlaceAgainWhenFramed(QWidget* window, std::function<void()> place) {
    if (!window) return;
    auto* watcher =
        window->findChild<QObject*>(QString::fromLatin1(FrameWatcher::kName), Qt::FindDirectChildrenOnly);
    if (watcher)
        static_cast<FrameWatcher*>(watcher)->SetPlace(std::move(place));
    else
        new FrameWatcher(window, std::move(place));
}

}  // namespace kolta::platform
