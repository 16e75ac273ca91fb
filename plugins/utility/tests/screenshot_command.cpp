// The region screenshot: its dialog on a made-up screen picture (grips, moves, read-out, keys),
// and the command in the running viewer driven by synthetic mouse events as a user drags.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <functional>

#include "CCommandHost.h"
#include "CCommandMgr.h"
#include "CCustomScreenShotCmd.h"
#include "CKoltaDoc.h"
#include "CMainFrame.h"
#include "KafModelFixture.h"
#include "KoltaTestWait.h"
#include "RunningViewerTest.h"
#include "UtilityStrings.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
namespace fs = std::filesystem;

namespace {

using Dialog = CCustomScreenShotDialog;

void Mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}
void Press(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
    Mouse(w, QEvent::MouseButtonPress, at, b, b);
}
void Move(QWidget* w, QPoint at, Qt::MouseButtons held = Qt::LeftButton) {
    Mouse(w, QEvent::MouseMove, at, Qt::NoButton, held);
}
void Release(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
    Mouse(w, QEvent::MouseButtonRelease, at, b, Qt::NoButton);
}
void Drag(QWidget* w, QPoint from, QPoint to) {
    Press(w, from);
    Move(w, to);
    Release(w, to);
}
void Key(QWidget* w, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// A 640 x 480 picture whose pixel (x, y) has red x % 256, green y % 256, blue 200.
QImage Picture() {
    QImage image(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, 200));
    return image;
}

class ScreenShot : public koltatest::RunningViewerTest {
protected:
    ScreenShot() : RunningViewerTest("utility_screenshot") {}
    void SetUp() override { StartViewer(); }

    // Runs the screenshot command; the driver acts on its dialog once it is up, inside the
    // dialog's own loop.
    void RunShot(std::function<void(Dialog*)> driver) {
        bool driven = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
            if (driven || !dialog || !dialog->isVisible()) return;
            driven = true;
            driver(dialog);
        });
        poll.start();
        ASSERT_EQ(Host()->RunCommand(25473), 1);
        poll.stop();
        WaitUntil([this] { return Host()->GetCommandMgr()->GetNumRunningCmd() == 0; });
        EXPECT_TRUE(driven);
        EXPECT_EQ(Host()->GetCommandMgr()->GetNumRunningCmd(), 0);
    }
};

TEST_F(ScreenShot, DimmingKeepsSeventyPercentOfEachChannel) {
    QImage image(3, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 255, 255));
    image.setPixel(1, 0, qRgb(100, 1, 0));
    image.setPixel(2, 0, qRgb(2, 51, 128));
    const QImage grey = Dialog::Dim(image);
    EXPECT_EQ(grey.pixel(0, 0), qRgb(175, 175, 175));
    EXPECT_EQ(grey.pixel(1, 0), qRgb(68, 0, 0));
    EXPECT_EQ(grey.pixel(2, 0), qRgb(1, 35, 87));
}

// The region is written whole as a JPEG; a named pipe, a device or a folder at the path is
// refused with its reason and left as it is.
TEST_F(ScreenShot, TheRegionIsNeverWrittenIntoANamedPipeOrADevice) {
    Dialog dialog(Picture());
    dialog.show();
    Drag(&dialog, {40, 30}, {240, 180});
    const fs::path fifo = m_home.path() / "shot.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        fs::path path;
        const char* reason;
    } refused[] = {
        {fifo, "is a named pipe (FIFO), not a regular file"},
        {"/dev/null", "is a device, not a regular file"},
        {m_home.path(), "is a folder, not a file"},
    };
    for (const auto& c : refused) {
        std::string reason;
        EXPECT_FALSE(dialog.SaveRegion(QString::fromStdString(c.path.string()), &reason)) << c.path;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    const fs::path file = m_home.path() / "region.jpg";
    std::string reason;
    ASSERT_TRUE(dialog.SaveRegion(QString::fromStdString(file.string()), &reason)) << reason;
    QImageReader reader(QString::fromStdString(file.string()));
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_EQ(reader.size(), QSize(200, 150));
}

TEST_F(ScreenShot, DragPlacesTheRectangleAndGripsResizeOrMoveIt) {
    Dialog dialog(Picture());
    dialog.show();
    EXPECT_EQ(dialog.GetState(), Dialog::Empty);
    // A click without a drag leaves the rectangle empty: the second corner follows the mouse.
    Press(&dialog, {100, 100});
    Release(&dialog, {100, 100});
    EXPECT_EQ(dialog.GetState(), Dialog::Dragging);
    Move(&dialog, {300, 250}, Qt::NoButton);
    Release(&dialog, {300, 250});
    ASSERT_EQ(dialog.GetState(), Dialog::Placed);
    EXPECT_EQ(dialog.GetRegion(), QRect(100, 100, 200, 150));
    EXPECT_TRUE(dialog.GetMenu()->isVisible());
    // The menu's right edge at the rectangle's, its top at the rectangle's bottom.
    EXPECT_EQ(dialog.GetMenu()->geometry().right() + 1, 300);
    EXPECT_EQ(dialog.GetMenu()->geometry().top(), 250);

    struct Hover {
        QPoint at;
        int kind;
    };
    // The menu below the rectangle counts as outside.
    const Hover hovers[] = {
        {{101, 99}, Dialog::MainDiagonal},    {{299, 249}, Dialog::MainDiagonal},
        {{300, 100}, Dialog::OtherDiagonal},  {{101, 248}, Dialog::OtherDiagonal},
        {{100, 175}, Dialog::HorizontalEdge}, {{200, 102}, Dialog::VerticalEdge},
        {{200, 200}, Dialog::Inside},         {{50, 50}, Dialog::Outside},
        {{103, 175}, Dialog::Inside},         {{295, 255}, Dialog::Outside},
    };
    for (const Hover& h : hovers) {
        Move(&dialog, h.at, Qt::NoButton);
        EXPECT_EQ(dialog.GetKind(), h.kind) << h.at.x() << "," << h.at.y();
    }

    // The right edge's grip moves only x.
    Move(&dialog, {300, 175}, Qt::NoButton);
    ASSERT_EQ(dialog.GetKind(), Dialog::HorizontalEdge);
    Press(&dialog, {300, 175});
    EXPECT_EQ(dialog.GetState(), Dialog::Resizing);
    Move(&dialog, {350, 400});
    Release(&dialog, {350, 400});
    EXPECT_EQ(dialog.GetRegion(), QRect(100, 100, 250, 150));
    // The bottom-left corner moves both.
    Move(&dialog, {100, 248}, Qt::NoButton);
    ASSERT_EQ(dialog.GetKind(), Dialog::OtherDiagonal);
    Press(&dialog, {100, 248});
    Move(&dialog, {80, 300});
    Release(&dialog, {80, 300});
    EXPECT_EQ(dialog.GetRegion(), QRect(80, 100, 270, 200));

    // Moved against the left edge it stops at 0 and keeps its size.
    Move(&dialog, {200, 200}, Qt::NoButton);
    Press(&dialog, {200, 200});
    EXPECT_EQ(dialog.GetState(), Dialog::Moving);
    Move(&dialog, {50, 180});
    Release(&dialog, {50, 180});
    EXPECT_EQ(dialog.GetRegion(), QRect(0, 80, 270, 200));

    // The read-out: absolute size and the screen's colour under the mouse.
    Move(&dialog, {130, 70}, Qt::NoButton);
    const QString readout = dialog.Readout();
    EXPECT_TRUE(readout.contains(QStringLiteral("270"))) << readout.toStdString();
    EXPECT_TRUE(readout.contains(QStringLiteral("R:130 G:70 B:200"))) << readout.toStdString();

    // Right click drops the rectangle, right click without one ends the screenshot.
    Release(&dialog, {10, 10}, Qt::RightButton);
    EXPECT_EQ(dialog.GetState(), Dialog::Empty);
    EXPECT_FALSE(dialog.GetMenu()->isVisible());
    Release(&dialog, {10, 10}, Qt::RightButton);
    EXPECT_EQ(dialog.GetState(), Dialog::Hidden);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// The region at full brightness over the dimmed picture, its dotted border, its grips and the
// red read-out above it.
TEST_F(ScreenShot, PaintingShowsTheRegionBrightOverTheDimmedScreen) {
    const QImage screen = Picture();
    Dialog dialog(screen);
    dialog.show();
    Drag(&dialog, {100, 100}, {300, 250});
    Move(&dialog, {200, 200}, Qt::NoButton);
    const QImage shot = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    shot.save(QString::fromStdString((fs::path(KOLTA_SHOT_DIR) / "screenshot-region.png").string()));
    ASSERT_EQ(shot.size(), screen.size());
    const QImage grey = Dialog::Dim(screen);
    for (const QPoint& inside : {QPoint(200, 200), QPoint(150, 120), QPoint(280, 240)})
        EXPECT_EQ(shot.pixel(inside), screen.pixel(inside)) << inside.x() << "," << inside.y();
    for (const QPoint& outside : {QPoint(50, 50), QPoint(400, 300), QPoint(200, 400)})
        EXPECT_EQ(shot.pixel(outside), grey.pixel(outside)) << outside.x() << "," << outside.y();
    // A grip at the top-left corner.
    EXPECT_EQ(shot.pixel(100, 100), qRgb(0, 0, 0));
    // The read-out, 20 pixels above the rectangle, in red.
    int red = 0;
    for (int y = 80; y < 100; ++y)
        for (int x = 100; x < 500; ++x) {
            const QRgb c = shot.pixel(x, y);
            if (qRed(c) > 150 && qGreen(c) < 60 && qBlue(c) < 60) ++red;
        }
    EXPECT_GT(red, 20);
}

TEST_F(ScreenShot, ReadoutSitsAboveOrInsideTheRectangle) {
    struct Case {
        QPoint from, to, at;
    };
    const Case cases[] = {
        {{100, 300}, {200, 200}, {100, 170}},  // drawn bottom to top: 30 above
        {{100, 200}, {200, 300}, {100, 180}},  // top to bottom: 20 above
        {{100, 20}, {200, 300}, {100, 25}},    // near the top: 5 inside
        {{500, 200}, {600, 300}, {50, 180}},   // near the right edge: 450 to the left
    };
    for (const Case& c : cases) {
        Dialog dialog(Picture());
        Drag(&dialog, c.from, c.to);
        EXPECT_EQ(dialog.ReadoutPosition(450), c.at) << c.from.x() << "," << c.from.y();
    }
}

TEST_F(ScreenShot, EscapeAndTheLetterAEndTheScreenshot) {
    for (int key : {int(Qt::Key_Escape), int(Qt::Key_A)}) {
        Dialog dialog(Picture());
        dialog.show();
        Drag(&dialog, {10, 10}, {60, 60});
        Key(&dialog, key);
        EXPECT_EQ(dialog.GetState(), Dialog::Hidden) << key;
        EXPECT_FALSE(dialog.isVisible()) << key;
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << key;
    }
}

// The command on the real screen: a dragged rectangle copied to the clipboard with "done", and
// saved as a JPEG of the dragged size with "save".
TEST_F(ScreenShot, CommandCopiesAndSavesTheDraggedRegion) {
    QImage screen;
    RunShot([&screen](Dialog* dialog) {
        screen = dialog->GetScreen();
        Drag(dialog, {40, 30}, {240, 180});
        dialog->GetMenu()->doneButton->click();
    });
    ASSERT_FALSE(screen.isNull());
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(200, 150));
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32).pixel(10, 10), screen.pixel(50, 40));
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].text, UtilityText(IDS_CLIPBOARD_DONE));

    // "Save": the file dialog proposes a JPEG name; the file holds the region as a JPEG.
    const fs::path file = m_home.path() / "shot";
    FileDialogAnswer answer(file);
    RunShot([](Dialog* dialog) {
        Drag(dialog, {300, 200}, {420, 290});
        QTimer::singleShot(0, dialog->GetMenu()->saveButton, &QToolButton::click);
    });
    EXPECT_EQ(answer.answers, 1);
    EXPECT_TRUE(answer.filters.join(' ').contains(QStringLiteral("*.jpg")));
    const QString written = QString::fromStdString(file.string()) + QStringLiteral(".jpg");
    QImageReader reader(written);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_EQ(reader.size(), QSize(120, 90));
    QFile bytes(written);
    ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
    EXPECT_TRUE(bytes.read(3).startsWith("\xFF\xD8\xFF"));
    EXPECT_EQ(Prompts().size(), 1u);  // no further message

    // Esc ends the command without a picture.
    RunShot([](Dialog* dialog) { Key(dialog, Qt::Key_Escape); });
    EXPECT_EQ(Prompts().size(), 1u);
}

}  // namespace
