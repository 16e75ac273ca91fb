#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <cstdlib>
#include <functional>

// One widget application per test program, on Qt's offscreen platform (no display needed).
inline QApplication& TestApp() {
    static int argc = 1;
    static char name[] = "koltaplatform-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Handles everything queued so far on this thread.
inline void ProcessPosted() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Runs this thread's event loop until `done` holds.
inline void ProcessUntil(const std::function<bool()>& done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
}
