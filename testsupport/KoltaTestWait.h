#pragma once

// Tests wait for a fact, not for a time: Qt's events are handled until the fact holds or the
// deadline passes, so a loaded machine makes a test slower, never wrong.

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

}  // namespace koltatest
