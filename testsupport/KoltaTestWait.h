#pragma once

// Tests wait for a fact, not for a time: Qt's events are handled until the fact holds or the
// deadline passes, so a loaded machine makes a test slower, never wrong.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace koltatest {

// Handles events until fact() holds; false when the deadline passed first.
inline bool WaitUntil(const std::function<bool()>& fact, int deadlineMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (fact()) return true;
        if (clock.elapsed() > deadlineMs) return false;
        QThread::msleep(2);
    }
}

// Handles the events already waiting (posted events, due timers, window-system events that
// arrived) until a pass finds none, without waiting for new ones: for a test that needs Qt to
// deliver what was posted, not for anything asynchronous. A source that posts again from its
// own handler (a zero timer) ends it after a bounded number of passes.
inline void ProcessPendingEvents() {
    for (int pass = 0; pass < 100; ++pass) {
        QCoreApplication::sendPostedEvents();
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        if (!dispatcher || !dispatcher->processEvents(QEventLoop::AllEvents)) break;
    }
}

}  // namespace koltatest
