// The viewer in a main window under Xvfb: what it shows, checked on screenshots.
#include <gtest/gtest.h>

#include "View3DInventorViewer.h"
#include "support/ViewerHarness.h"

using namespace viewer_test;

TEST(ViewerDisplay, ShowsTheSceneInAMainWindow) {
    ViewerWindow w;
    const QImage shot = w.Grab();
    ViewerWindow::Save(shot, "shows_scene.png");
    ASSERT_EQ(shot.width(), w.glWidget()->width());
    EXPECT_TRUE(Near(shot.pixel(shot.width() / 2, shot.height() / 2), kFaceColors[0]));
    EXPECT_TRUE(Near(shot.pixel(5, 5), kBackground));
}
