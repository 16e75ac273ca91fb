// Windows placed at a point of the user's choosing stay whole on the screen's free area.
#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "KoltaScreenPlace.h"
#include "QtTestApp.h"

using kolta::platform::FitInside;
using kolta::platform::PlaceOnScreen;

TEST(ScreenPlace, AFrameMovesBackIntoTheAreaAsLittleAsItMust) {
    const QRect area(0, 30, 1600, 970);  // a panel along the top
    struct Case {
        const char* what;
        QSize frame;
        QPoint wanted, placed;
    } cases[] = {
        {"inside: where asked", {300, 200}, {100, 100}, {100, 100}},
        {"touching the far corner", {300, 200}, {1300, 800}, {1300, 800}},
        {"past the right edge", {300, 200}, {1500, 100}, {1300, 100}},
        {"past the bottom edge", {300, 200}, {100, 950}, {100, 800}},
        {"past both, beside the cursor", {300, 420}, {1590, 990}, {1300, 580}},
        {"above the top, under the panel", {300, 200}, {100, 0}, {100, 30}},
        {"left of the screen", {300, 200}, {-50, 100}, {0, 100}},
        {"taller than the area: its top stays in", {300, 1200}, {100, 500}, {100, 30}},
        {"wider than the area: its left stays in", {1800, 200}, {400, 100}, {0, 100}},
    };
    for (const Case& c : cases) EXPECT_EQ(FitInside(area, c.frame, c.wanted), c.placed) << c.what;
    // An area that does not start at the origin (a second screen).
    EXPECT_EQ(FitInside(QRect(1600, 0, 1920, 1080), QSize(300, 200), QPoint(3500, 1000)), QPoint(3220, 880));
}

// A dialog not shown yet is placed at the size it shows at: beside a point near the screen's
// corner, its last button is on the screen.
TEST(ScreenPlace, ADialogBesideTheCornerShowsWhole) {
    TestApp();
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("A note of some length, to give the dialog a width")));
    for (int i = 0; i < 6; ++i) layout->addWidget(new QLabel(QStringLiteral("line %1").arg(i)));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    layout->addWidget(ok);
    const QPoint cursor = area.bottomRight() - QPoint(5, 5);
    PlaceOnScreen(&dialog, cursor + QPoint(10, 10));
    dialog.show();
    ProcessPosted();
    const QRect frame = dialog.frameGeometry();
    EXPECT_TRUE(area.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_TRUE(area.contains(QRect(ok->mapToGlobal(QPoint()), ok->size())));
    // Where it fits it goes where asked.
    PlaceOnScreen(&dialog, area.topLeft() + QPoint(20, 40));
    ProcessPosted();
    EXPECT_EQ(dialog.frameGeometry().topLeft(), area.topLeft() + QPoint(20, 40));
}
