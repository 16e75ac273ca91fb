// Saving a picture of the view: formats, size, content, and refusals that write nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include "View3DInventorViewer.h"
#include "support/ViewerHarness.h"

using namespace viewer_test;

namespace {

std::string PathIn(const QTemporaryDir& dir, const char* name) {
    return dir.filePath(name).toStdString();
}

}  // namespace

TEST(ViewerPicture, SavesReadableImagesOfTheView) {
    const struct {
        const char* format;
        const char* file;
        QByteArray readAs;
        int tolerance;
    } cases[] = {
        {"jpg", "shot.jpg", "jpeg", 12},
        {"JPG", "shot2.jpg", "jpeg", 12},
        {"jpeg", "shot.jpeg", "jpeg", 12},
        {"bmp", "shot.bmp", "bmp", 0},
        {"png", "shot.png", "png", 0},
        {"jpg", "no_extension", "jpeg", 12},  // the format decides, not the name
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ViewerWindow w(600, 400);
    View3DInventorViewer* v = w.viewer();
    const QSize viewSize(v->getGLSize()[0], v->getGLSize()[1]);
    ASSERT_EQ(viewSize, QSize(600, 400));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = PathIn(dir, c.file);
        ASSERT_TRUE(v->savePicture(path.c_str(), c.format));
        QImageReader reader(QString::fromStdString(path));
        EXPECT_EQ(reader.format(), c.readAs);
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), viewSize);
        EXPECT_TRUE(Near(image.pixel(300, 200), kFaceColors[0], c.tolerance + 1));
        EXPECT_TRUE(Near(image.pixel(10, 10), kBackground, c.tolerance + 1));
        EXPECT_TRUE(Near(image.pixel(590, 390), kBackground, c.tolerance + 1));
    }
    // Saving over an existing picture replaces it and leaves no temporary file behind.
    const std::string path = PathIn(dir, "shot.png");
    v->setBackgroundColor(SbColor(1, 1, 1));
    ASSERT_TRUE(v->savePicture(path.c_str(), "png"));
    EXPECT_TRUE(Near(QImage(QString::fromStdString(path)).pixel(10, 10), SbColor(1, 1, 1), 0));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), int(std::size(cases)));
}

// The picture shows the scene only: no rubber band, no frame-rate counter; the view keeps them.
TEST(ViewerPicture, PictureLeavesOutRectanglesAndCounter) {
    QTemporaryDir dir;
    ViewerWindow w;
    View3DInventorViewer* v = w.viewer();
    const std::string plainPath = PathIn(dir, "plain.png"), markedPath = PathIn(dir, "marked.png");
    ASSERT_TRUE(v->savePicture(plainPath.c_str(), "png"));
    v->drawRectByOpenGL(100, 80, 300, 200);
    v->setEnabledFPSCounter(TRUE);
    ASSERT_TRUE(v->savePicture(markedPath.c_str(), "png"));
    EXPECT_EQ(QImage(QString::fromStdString(markedPath)), QImage(QString::fromStdString(plainPath)));
    const QImage shot = w.Grab();
    ViewerWindow::Save(shot, "picture_view_after_save.png");
    EXPECT_FALSE(Near(shot.pixel(200, 80), kBackground)) << "the view still shows the rectangle";
    v->drawRectByOpenGL(100, 80, 300, 200);
}

// Unknown formats, missing names and unwritable places save nothing and say so.
TEST(ViewerPicture, RefusalsWriteNothing) {
    QTemporaryDir dir;
    ViewerWindow w;
    View3DInventorViewer* v = w.viewer();
    const std::string inDir = PathIn(dir, "x.jpg");
    const std::string missingFolder = PathIn(dir, "no/such/folder/x.jpg");
    const std::string folder = dir.path().toStdString();
    const struct {
        const char* name;
        const char* path;
        const char* format;
    } cases[] = {
        {"gif", inDir.c_str(), "gif"},         {"empty format", inDir.c_str(), ""},
        {"no format", inDir.c_str(), nullptr}, {"empty path", "", "jpg"},
        {"no path", nullptr, "jpg"},           {"missing folder", missingFolder.c_str(), "jpg"},
        {"a folder", folder.c_str(), "jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(v->savePicture(c.path, c.format));
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// A picture of another size is drawn off screen through the view's camera at that size; 0 by 0
// and the window's own size take the window's drawing; sizes that make no picture or would
// take gigabytes write nothing.
TEST(ViewerPicture, PicturesOfAnAskedSize) {
    QTemporaryDir dir;
    ViewerWindow w(600, 400);
    View3DInventorViewer* v = w.viewer();
    const struct {
        int width, height;
        bool saved;
        QSize size;
    } cases[] = {
        {300, 200, true, {300, 200}}, {1200, 800, true, {1200, 800}}, {400, 400, true, {400, 400}},
        {0, 0, true, {600, 400}},     {600, 400, true, {600, 400}},   {0, 200, false, {}},
        {-1, 200, false, {}},         {300, -5, false, {}},           {8193, 100, false, {}},
        {100, 100000, false, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::string path = PathIn(dir, ("sized" + std::to_string(n++) + ".png").c_str());
        EXPECT_EQ(v->savePicture(path.c_str(), "png", c.width, c.height), c.saved);
        EXPECT_EQ(QFile::exists(QString::fromStdString(path)), c.saved);
        if (!c.saved) continue;
        const QImage image(QString::fromStdString(path));
        ASSERT_EQ(image.size(), c.size);
        // The cube in the middle, the background in the corners.
        EXPECT_TRUE(Near(image.pixel(c.size.width() / 2, c.size.height() / 2), kFaceColors[0], 2));
        EXPECT_TRUE(Near(image.pixel(3, 3), kBackground, 2));
        EXPECT_TRUE(Near(image.pixel(c.size.width() - 4, c.size.height() - 4), kBackground, 2));
    }
}

// A file name in UTF-8 with Chinese characters is written under that name.
TEST(ViewerPicture, Utf8FileName) {
    QTemporaryDir dir;
    ViewerWindow w;
    const std::string path = PathIn(dir, "快照.jpg");
    ASSERT_TRUE(w.viewer()->savePicture(path.c_str(), "jpg"));
    EXPECT_TRUE(QFile::exists(QString::fromUtf8(path.c_str())));
}
