// The video export in the running viewer: a part of the test assembly moves down over two
// seconds (20 ticks), the dialog proposes its defaults, refuses what the export cannot take,
// fits the size to the view and writes an AVI that ffprobe reads back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AssemblyViewerFixture.h"
#include "CExportCmd.h"
#include "CExportDialog.h"
#include "CStringTable.h"
#include "HAviWriter.h"
#include "HIOManager.h"
#include "KoltaTestWait.h"
#include "Mox_DocumentManager.h"
#include "View3DInventorViewer.h"
#include "doc/SoKAF_MainDoc.h"

using namespace assemblytest;
using NS_AnimEngine::CAnimationAPI;
using NS_AnimEngine::HAviWriter;
using NS_AnimEngine::HBhvAnimation;
using NS_AnimEngine::HBhvTargetObject;
using NS_AnimEngine::HIOManager;
using NS_AnimEngine::HKeyframe;
using NS_AnimEngine::HPoint;
using NS_AnimEngine::HQuat;
namespace fs = std::filesystem;

namespace {

constexpr UINT kExportCmd = 0x610E;

// The figures ffprobe gives of the first video stream: "codec,width,height,frames".
std::string Probe(const fs::path& file) {
    const viewer_test::RunResult run = viewer_test::RunProgram(
        "/usr/bin/ffprobe",
        {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
         "stream=codec_name,width,height,nb_read_frames", "-of", "csv=p=0", file.string()},
        {});
    std::string out = run.out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// Frame n of the video as a picture (written by ffmpeg beside the video and kept).
QImage Frame(const fs::path& video, int n, const fs::path& png) {
    const viewer_test::RunResult run =
        viewer_test::RunProgram("/usr/bin/ffmpeg",
                                {"-v", "error", "-y", "-i", video.string(), "-vf",
                                 "select=eq(n\\," + std::to_string(n) + ")", "-frames:v", "1", png.string()},
                                {});
    EXPECT_EQ(run.status, 0) << run.err;
    return QImage(QString::fromStdString(png.string()));
}

// The mean x and y of the red pixels in the right half, (-1, -1) when there are none.
QPointF RedCentre(const QImage& image) {
    double x = 0, y = 0;
    int n = 0;
    for (int j = 0; j < image.height(); j += 2)
        for (int i = image.width() / 2; i < image.width(); i += 2) {
            const QRgb p = image.pixel(i, j);
            if (qRed(p) > 200 && qRed(p) - qGreen(p) > 80 && qRed(p) - qBlue(p) > 80) {
                x += i;
                y += j;
                ++n;
            }
        }
    return n ? QPointF(x / n, y / n) : QPointF(-1, -1);
}

class VideoExport : public AssemblyViewer {
protected:
    void SetUp() override {
        AssemblyViewer::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The right red box (at x = 3) moves 2 down over 20 ticks, 2 seconds at 10 ticks a second.
        CAnimationAPI* api = CAnimationAPI::GetInstance();
        api->m_iAutoKeyFrameLength = 20;
        ASSERT_TRUE(api->RecInsPosRot({EngineTarget(m_ids.redRight)}, {"Red"}, {HPoint(3, 0, 0)},
                                      {HPoint(3, -2, 0)}, {HQuat(0, 0, 0, 1)}, {HQuat(0, 0, 0, 1)},
                                      {HPoint(0, 0, 0)}, false, false, nullptr));
        api->m_iAutoKeyFrameLength = 10;
        ASSERT_EQ(Animation()->GetLastTickUnIncludeSound(), 20);
        ASSERT_EQ(Animation()->m_iTicksPerSecond, 10);
        Animation()->SetCurrentTick(0);
        Animation()->ExecuteAnimations(0, 0);
        // The view 800 x 500 pixels: aspect 1.6.
        QWidget* gl = Viewer()->getGLWidget();
        CMainFrame* frame = m_viewer->frame();
        viewer_test::ResizeWindow(frame, frame->size());  // normal, so that a window manager lets it resize
        ASSERT_TRUE(viewer_test::ResizeWindow(frame, frame->size() + (QSize(800, 500) - gl->size())));
        ASSERT_TRUE(koltatest::WaitUntil([&] { return gl->size() == QSize(800, 500); }))
            << gl->width() << "x" << gl->height();
        viewer_test::WaitUntilDrawn(m_viewer->frame());
    }

    CExportCmd* StartExport() {
        CExportCmd* cmd = Start<CExportCmd>(kExportCmd);
        EXPECT_NE(cmd, nullptr);
        EXPECT_NE(cmd ? cmd->GetDialog() : nullptr, nullptr);
        return cmd;
    }
    bool Ended() const { return Manager()->GetCurrentCmd() == nullptr; }
    fs::path Video(const char* name) const { return m_home.path() / name; }
    std::vector<std::wstring> PromptTexts() const {
        std::vector<std::wstring> texts;
        for (const PromptRequest& r : Prompts()) texts.push_back(r.text);
        return texts;
    }
};

}  // namespace

TEST(VideoExportRules, DefaultFileComesFromTheAnimationOrTheModelFile) {
    const struct {
        const wchar_t* animation;
        const wchar_t* model;
        const wchar_t* video;
    } cases[] = {
        {L"/m/PumpAE.xml", L"/m/Pump.kaf", L"/m/PumpAE.avi"},
        {L"/m/Pump.kaf.xml", L"", L"/m/Pump.avi"},
        {L"/m/Pump", L"", L"/m/Pump.avi"},
        // A dot in a folder name is no extension.
        {L"/m/v1.2/PumpAE.xml", L"", L"/m/v1.2/PumpAE.avi"},
        // Without an animation file, the model's name beside the model; without either nothing.
        {L"", L"/m/Pump.kaf", L"/m/Pump.avi"},
        {L"", L"", L""},
        // Folders and files named in Chinese with accents.
        {L"/m/模型 é/泵AE.xml", L"", L"/m/模型 é/泵AE.avi"},
        {L"", L"/m/模型 é/泵 é.kaf", L"/m/模型 é/泵 é.avi"},
        // An animation file of another model (the model saved under a new name): the model's.
        {L"/m/sampleAE.xml", L"/m/edited1.kaf", L"/m/edited1.avi"},
        {L"/n/PumpAE.xml", L"/m/Pump.kaf", L"/m/Pump.avi"},
        {L"/m/./PumpAE.xml", L"/m/Pump.kaf", L"/m/./PumpAE.avi"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CExportDialog::DefaultVideoPath(c.animation, c.model), c.video)
            << c.animation << " " << c.model;
}

TEST(VideoExportRules, SizeFollowsTheViewShapeWithTheWidthAMultipleOfFour) {
    const struct {
        double aspect;
        int width, height, fittedWidth, fittedHeight;
    } cases[] = {
        {1.6, 640, 480, 640, 400}, {0.5, 640, 480, 240, 480},  {1.0, 640, 480, 480, 480},
        {1.7, 641, 480, 644, 377}, {0.75, 640, 479, 360, 479}, {2.0, 321, 320, 324, 160},
    };
    for (const auto& c : cases) {
        int w = c.width, h = c.height;
        CExportDialog::FitToView(c.aspect, w, h);
        EXPECT_EQ(w, c.fittedWidth) << c.aspect;
        EXPECT_EQ(h, c.fittedHeight) << c.aspect;
    }
}

// Saved under a new name, the model names the video: the animation file is still the old name's.
TEST_F(VideoExport, TheDefaultNameFollowsTheModelSavedUnderANewName) {
    Mox_DocumentManager* model = Scene()->getMoxDocManager();
    ASSERT_NE(model, nullptr);
    const fs::path edited = m_home.path() / "models" / "edited1.kaf";
    fs::create_directories(edited.parent_path());
    ASSERT_EQ(model->SaveDocumentAs(edited.wstring(), MoxFileSaveOneFile), MOX_SUCCESS);
    CExportCmd* cmd = StartExport();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->GetDialog()->PathEdit()->text().toStdString(),
              (edited.parent_path() / "edited1.avi").string());
}

TEST_F(VideoExport, DialogStartsWithTheDefaultsOfTheAnimation) {
    CExportCmd* cmd = StartExport();
    ASSERT_NE(cmd, nullptr);
    CExportDialog* dialog = cmd->GetDialog();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Export Video"));
    QStringList entries;
    for (int i = 0; i < dialog->Compressor()->count(); ++i) entries << dialog->Compressor()->itemText(i);
    if (HAviWriter::IsAvailable(HAviWriter::kCinepak))
        EXPECT_EQ(entries, (QStringList{QStringLiteral("Default compression"),
                                        QStringLiteral("Full frames (uncompressed)")}));
    else
        EXPECT_EQ(entries, QStringList{QStringLiteral("Full frames (uncompressed)")});
    EXPECT_EQ(dialog->Compressor()->currentText(), QStringLiteral("Full frames (uncompressed)"));
    EXPECT_EQ(dialog->Options().m_Codec.fourcc, NS_AnimEngine::kFourCCUncompressed);
    EXPECT_FALSE(dialog->Quality()->isVisible());
    EXPECT_EQ(dialog->Quality()->value(), 75);
    EXPECT_EQ(dialog->QualityLabel()->text(), QStringLiteral("75"));
    // The animation file is "assemblyAE.xml" beside the model.
    EXPECT_EQ(dialog->PathEdit()->text().toStdString(), (m_home.path() / "assemblyAE.avi").string());
    EXPECT_EQ(dialog->RateEdit()->text(), QStringLiteral("40"));
    EXPECT_EQ(dialog->WidthEdit()->text(), QStringLiteral("640"));
    EXPECT_EQ(dialog->HeightEdit()->text(), QStringLiteral("480"));
    EXPECT_EQ(dialog->FirstEdit()->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog->LastEdit()->text(), QStringLiteral("20"));
    EXPECT_FALSE(dialog->Progress()->isVisible());
    // Its lower-right corner 10 left of and 35 above the main window's.
    const QRect main = m_viewer->frame()->frameGeometry();
    EXPECT_EQ(dialog->frameGeometry().right(), main.right() - 10);
    EXPECT_EQ(dialog->frameGeometry().bottom(), main.bottom() - 35);
}

// Each refusal shows its message, resets or focuses its edit, and starts nothing.
TEST_F(VideoExport, ExportRefusesRatesSizesAndFramesOutsideTheirLimits) {
    CExportCmd* cmd = StartExport();
    ASSERT_NE(cmd, nullptr);
    CExportDialog* dialog = cmd->GetDialog();
    dialog->PathEdit()->setText(QString::fromStdString(Video("refused.avi").string()));
    const struct {
        QLineEdit* edit;
        const char* typed;
        const wchar_t* message;
        const char* after;  // the edit afterwards
        QLineEdit* other;   // a second edit that is reset too
        const char* otherAfter;
    } cases[] = {
        {dialog->RateEdit(), "24", L"Frame rate: please enter a value from 25 to 100.", "24", nullptr,
         nullptr},
        {dialog->RateEdit(), "101", L"Frame rate: please enter a value from 25 to 100.", "101", nullptr,
         nullptr},
        {dialog->WidthEdit(), "1921", L"Please set it again. (Width from 320 to 1920)", "640", nullptr,
         nullptr},
        {dialog->WidthEdit(), "319", L"Please set it again. (Width from 320 to 1920)", "640", nullptr,
         nullptr},
        {dialog->HeightEdit(), "319", L"Please set it again. (Height from 320 to 1920)", "480", nullptr,
         nullptr},
        {dialog->HeightEdit(), "1921", L"Please set it again. (Height from 320 to 1920)", "480", nullptr,
         nullptr},
        {dialog->FirstEdit(), "-1",
         L"The first or last frame is outside the play range. Please enter them again.", "0",
         dialog->LastEdit(), "20"},
        {dialog->LastEdit(), "21",
         L"The first or last frame is outside the play range. Please enter them again.", "20",
         dialog->FirstEdit(), "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString before = c.edit->text();
        c.edit->setText(QString::fromLatin1(c.typed));
        Prompts().clear();
        dialog->OnExport();
        EXPECT_EQ(PromptTexts(), std::vector<std::wstring>{c.message});
        EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.after));
        if (c.other) {
            EXPECT_EQ(c.other->text(), QString::fromLatin1(c.otherAfter));
        }
        EXPECT_FALSE(dialog->Writer()->IsRunning());
        EXPECT_TRUE(dialog->ExportButton()->isEnabled());
        EXPECT_TRUE(m_viewer->frame()->isEnabled());
        c.edit->setText(before);
    }
    EXPECT_FALSE(fs::exists(Video("refused.avi")));
    EXPECT_EQ(Manager()->GetCurrentCmd(), cmd);
}

TEST_F(VideoExport, ArrowsAndSoundKeepTheFramesAndRateInTheirRanges) {
    // A sound that runs on to tick 30.
    auto sound = std::make_unique<HBhvAnimation>("Bell", HBhvTargetObject("SOUND", "bell.wav"));
    sound->AddHKeyFrame(30, "Sound", HKeyframe());
    Animation()->AddAnimation(std::move(sound));
    CExportCmd* cmd = StartExport();
    ASSERT_NE(cmd, nullptr);
    CExportDialog* dialog = cmd->GetDialog();
    const int up = -1, down = 1;
    const struct {
        UINT spin;
        QLineEdit* edit;
        const char* start;
        int delta;
        const char* after;
    } cases[] = {
        {CExportDialog::kRateSpin, dialog->RateEdit(), "40", up, "41"},
        {CExportDialog::kRateSpin, dialog->RateEdit(), "100", up, "100"},
        {CExportDialog::kRateSpin, dialog->RateEdit(), "26", down, "25"},
        {CExportDialog::kRateSpin, dialog->RateEdit(), "25", down, "25"},
        {CExportDialog::kFirstSpin, dialog->FirstEdit(), "29", up, "30"},
        {CExportDialog::kFirstSpin, dialog->FirstEdit(), "30", up, "30"},
        {CExportDialog::kFirstSpin, dialog->FirstEdit(), "0", down, "0"},
        {CExportDialog::kLastSpin, dialog->LastEdit(), "30", up, "30"},
        {CExportDialog::kLastSpin, dialog->LastEdit(), "1", down, "0"},
        {CExportDialog::kLastSpin, dialog->LastEdit(), "0", down, "0"},
    };
    for (const auto& c : cases) {
        c.edit->setText(QString::fromLatin1(c.start));
        dialog->OnSpin(c.spin, c.delta);
        EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.after)) << c.spin << " from " << c.start;
    }
    // The arrow buttons are the spins: up on the rate adds one.
    dialog->RateEdit()->setText(QStringLiteral("40"));
    dialog->findChild<QWidget*>(QStringLiteral("3037"))
        ->findChild<QToolButton*>(QStringLiteral("up"))
        ->click();
    EXPECT_EQ(dialog->RateEdit()->text(), QStringLiteral("41"));

    // Videos have no sound track: the box says what it does, running the video on to the end of
    // the sounds.
    EXPECT_TRUE(dialog->Sound()->toolTip().contains(QStringLiteral("without a sound track")));
    dialog->Sound()->click();
    EXPECT_EQ(dialog->LastEdit()->text(), QStringLiteral("30"));
    dialog->Sound()->click();
    EXPECT_EQ(dialog->LastEdit()->text(), QStringLiteral("20"));

    // Leaving the frame edits checks them against the range and each other.
    Prompts().clear();
    dialog->FirstEdit()->setText(QStringLiteral("-3"));
    dialog->OnFirstFrameLeft();
    EXPECT_EQ(dialog->FirstEdit()->text(), QStringLiteral("0"));
    dialog->LastEdit()->setText(QStringLiteral("25"));
    dialog->OnLastFrameLeft();
    EXPECT_EQ(dialog->LastEdit()->text(), QStringLiteral("20"));
    dialog->FirstEdit()->setText(QStringLiteral("12"));
    dialog->LastEdit()->setText(QStringLiteral("10"));
    dialog->OnFirstFrameLeft();
    dialog->OnLastFrameLeft();
    EXPECT_EQ(PromptTexts(),
              (std::vector<std::wstring>{
                  L"The first frame cannot be before the start of the play range. Please enter it again.",
                  L"The last frame cannot be after the end of the play range. Please enter it again.",
                  L"The first frame cannot be after the last frame. Please enter it again.",
                  L"The last frame cannot be before the first frame. Please enter it again."}));
}

TEST_F(VideoExport, BrowsedNameGetsTheExtensionUnlessItEndsInAvi) {
    CExportCmd* cmd = StartExport();
    ASSERT_NE(cmd, nullptr);
    CExportDialog* dialog = cmd->GetDialog();
    const struct {
        const char* chosen;
        const char* shown;
    } cases[] = {{"clip.avi", "clip.avi"}, {"clip.AVI", "clip.AVI.avi"}, {"clip", "clip.avi"}};
    for (const auto& c : cases) {
        viewer_test::FileDialogAnswer answer(Video(c.chosen));
        dialog->OnBrowse();
        EXPECT_EQ(answer.answers, 1);
        EXPECT_EQ(dialog->PathEdit()->text().toStdString(), Video(c.shown).string());
    }
}

// The whole export as a user runs it: the progress bar shows while the frames are written, the
// main window is disabled meanwhile, and the command ends with the video written: 640 x 400 on
// the view of aspect 1.6, one frame every quarter tick from 0 to 20 inclusive.
// The dialog shows the size the video will be written in: the width and height asked for,
// fitted to the view's shape (800 x 500 here).
TEST_F(VideoExport, DialogShowsTheSizeTheVideoWillHave) {
    CExportCmd* cmd = StartExport();
    ASSERT_NE(cmd, nullptr);
    CExportDialog* dialog = cmd->GetDialog();
    EXPECT_EQ(dialog->WrittenSize()->text(), QStringLiteral("Video size: 640 × 400 (the view's shape)"));
    const struct {
        const char *width, *height, *shown;
    } cases[] = {
        {"640", "480", "640 × 400"},
        {"1900", "1400", "1900 × 1187"},
        {"320", "1900", "320 × 200"},
        {"642", "480", "644 × 401"},
    };
    for (const auto& c : cases) {
        dialog->findChild<QLineEdit*>(QStringLiteral("3035"))->setText(QString::fromLatin1(c.width));
        dialog->findChild<QLineEdit*>(QStringLiteral("3036"))->setText(QString::fromLatin1(c.height));
        EXPECT_EQ(dialog->WrittenSize()->text(),
                  QStringLiteral("Video size: %1 (the view's shape)").arg(QString::fromUtf8(c.shown)))
            << c.width << " " << c.height;
    }
    dialog->findChild<QPushButton*>(QStringLiteral("2"))->click();
    EXPECT_TRUE(koltatest::WaitUntil([&] { return Ended(); }));
}

TEST_F(VideoExport, WritesTheAnimationAtTheViewsShapeWithAProgressBar) {
    CExportCmd* cmd = StartExport();
    ASSERT_NE(cmd, nullptr);
    CExportDialog* dialog = cmd->GetDialog();
    const fs::path video = Video("out.avi");
    dialog->PathEdit()->setText(QString::fromStdString(video.string()));
    bool shown = false, mainDisabled = false;
    QString buttonText;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QPointer<CExportDialog> alive = dialog;
        if (!alive || shown || !dialog->Progress()->isVisible() || dialog->Progress()->value() < 400) return;
        shown = true;
        mainDisabled = !m_viewer->frame()->isEnabled();
        buttonText = dialog->ExportButton()->text();
        dialog->repaint();
        const QRect area = dialog->frameGeometry();
        QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .save(QString::fromLatin1(KOLTA_SHOT_DIR "/video-export-progress.png"));
    });
    fs::create_directories(KOLTA_SHOT_DIR);
    watch.start();
    dialog->ExportButton()->click();
    watch.stop();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(mainDisabled);
    EXPECT_EQ(buttonText, QStringLiteral("Exporting..."));
    ASSERT_TRUE(koltatest::WaitUntil([&] { return Ended(); }));
    EXPECT_TRUE(m_viewer->frame()->isEnabled());
    EXPECT_TRUE(Prompts().empty());
    EXPECT_EQ(Probe(video), "rawvideo,640,400,81");
    // The dialog showed the size written, and the status bar says the export has ended.
    EXPECT_EQ(m_viewer->frame()->GetPaneText(0), L"The video has been exported to " + video.wstring());
    // The box moves down on the screen between the first and the last frame.
    const QImage first = Frame(video, 0, fs::path(KOLTA_SHOT_DIR) / "video-export-first.png");
    const QImage last = Frame(video, 80, fs::path(KOLTA_SHOT_DIR) / "video-export-last.png");
    ASSERT_EQ(first.size(), QSize(640, 400));
    const QPointF a = RedCentre(first), b = RedCentre(last);
    ASSERT_GT(a.x(), 0);
    ASSERT_GT(b.x(), 0);
    EXPECT_GT(b.y() - a.y(), 20) << a.y() << " " << b.y();
}

TEST_F(VideoExport, CinepakWritesTheChosenCompressor) {
    if (!HAviWriter::IsAvailable(HAviWriter::kCinepak)) GTEST_SKIP() << "no Cinepak encoder";
    CExportCmd* cmd = StartExport();
    ASSERT_NE(cmd, nullptr);
    CExportDialog* dialog = cmd->GetDialog();
    dialog->Compressor()->setCurrentIndex(0);
    dialog->OnCompressorChanged();
    EXPECT_TRUE(dialog->Quality()->isVisible());
    EXPECT_EQ(dialog->Options().m_Codec.fourcc, NS_AnimEngine::kFourCCCinepak);
    EXPECT_EQ(dialog->Options().m_Codec.quality, 7500);
    // The slider's label follows on release; the quality only when the compressor is chosen again.
    dialog->Quality()->setValue(40);
    dialog->OnQualityReleased();
    EXPECT_EQ(dialog->QualityLabel()->text(), QStringLiteral("40"));
    EXPECT_EQ(dialog->Options().m_Codec.quality, 7500);
    dialog->OnCompressorChanged();
    EXPECT_EQ(dialog->Options().m_Codec.quality, 4000);
    const fs::path video = Video("cvid.avi");
    dialog->PathEdit()->setText(QString::fromStdString(video.string()));
    dialog->LastEdit()->setText(QStringLiteral("1"));
    dialog->OnExport();
    ASSERT_TRUE(koltatest::WaitUntil([&] { return Ended(); }));
    EXPECT_EQ(Probe(video), "cinepak,640,400,5");
}

// An existing file: Cancel leaves it and starts nothing; OK keeps it until the new video is
// whole. A video that cannot be written reports it and returns the dialog to its idle state.
TEST_F(VideoExport, ExistingFileStaysUntilTheNewVideoIsWritten) {
    const fs::path video = Video("taken.avi");
    std::ofstream(video) << "older";
    CExportCmd* cmd = StartExport();
    ASSERT_NE(cmd, nullptr);
    CExportDialog* dialog = cmd->GetDialog();
    dialog->PathEdit()->setText(QString::fromStdString(video.string()));
    dialog->LastEdit()->setText(QStringLiteral("2"));
    int answer = IDCANCEL;
    std::vector<std::wstring> asked;
    ScopedPromptHandler handler([&](const PromptRequest& r) {
        asked.push_back(r.text);
        return r.type == MB_OKCANCEL ? answer : IDOK;
    });
    dialog->OnExport();
    EXPECT_EQ(asked, std::vector<std::wstring>{L"A file of that name exists. Replace it?"});
    EXPECT_TRUE(dialog->PathEdit()->hasFocus() || !dialog->isActiveWindow());
    EXPECT_FALSE(Ended());

    // Still there while the frames are written.
    answer = IDOK;
    asked.clear();
    bool keptWhileWriting = false;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        std::ifstream in(video);
        std::string text;
        in >> text;
        if (dialog->Writer()->IsRunning() && text == "older") keptWhileWriting = true;
    });
    watch.start();
    dialog->OnExport();
    watch.stop();
    EXPECT_TRUE(keptWhileWriting);
    ASSERT_TRUE(koltatest::WaitUntil([&] { return Ended(); }));
    EXPECT_EQ(Probe(video), "rawvideo,640,400,9");

    // A folder that does not exist: the failure is reported and the dialog can be used again.
    cmd = StartExport();
    ASSERT_NE(cmd, nullptr);
    dialog = cmd->GetDialog();
    const fs::path nowhere = Video("none/clip.avi");
    dialog->PathEdit()->setText(QString::fromStdString(nowhere.string()));
    asked.clear();
    dialog->OnExport();
    EXPECT_EQ(asked, std::vector<std::wstring>{L"The video could not be exported: \"" + nowhere.wstring() +
                                               L"\" cannot be written.\nThe folder does not exist."});
    EXPECT_FALSE(Ended());
    EXPECT_TRUE(dialog->ExportButton()->isEnabled());
    EXPECT_EQ(dialog->ExportButton()->text(), QStringLiteral("Export"));
    EXPECT_FALSE(dialog->Progress()->isVisible());
    EXPECT_TRUE(m_viewer->frame()->isEnabled());
}

// A write the system refuses names the file and the system's reason, in the interface's
// language, and the dialog stays ready; a named pipe is refused before anything is written.
TEST_F(VideoExport, AFailedWriteSaysWhy) {
    std::ofstream(Video("plain")) << "a file";
    fs::create_directory(Video("folder.avi"));
    ASSERT_EQ(::mkfifo(Video("pipe.avi").c_str(), 0600), 0);
    const struct {
        fs::path path;
        UiLanguage language;
        std::wstring reason;
    } cases[] = {
        {Video("plain/clip.avi"), UiLanguage::English, L"The folder does not exist."},
        {Video("folder.avi"), UiLanguage::English, L"The path is a folder, not a file."},
        {Video("pipe.avi"), UiLanguage::English,
         L"The path is no regular file (a named pipe, a device or a socket)."},
        {Video("folder.avi"), UiLanguage::Chinese, L"该路径是文件夹，不是文件。"},
    };
    CExportCmd* cmd = StartExport();
    ASSERT_NE(cmd, nullptr);
    CExportDialog* dialog = cmd->GetDialog();
    dialog->LastEdit()->setText(QStringLiteral("2"));
    std::vector<std::wstring> asked;
    ScopedPromptHandler handler([&](const PromptRequest& r) {
        asked.push_back(r.text);
        return IDOK;  // replace what is there
    });
    for (const auto& c : cases) {
        CStringTable::SetLanguage(c.language);
        asked.clear();
        dialog->PathEdit()->setText(QString::fromStdString(c.path.string()));
        dialog->OnExport();
        const std::wstring said =
            c.language == UiLanguage::English
                ? L"The video could not be exported: \"" + c.path.wstring() + L"\" cannot be written.\n"
                : L"视频导出失败，无法写入视频“" + c.path.wstring() + L"”。\n";
        ASSERT_FALSE(asked.empty()) << c.path;
        EXPECT_EQ(asked.back(), said + c.reason) << c.path;
        EXPECT_FALSE(Ended());
        EXPECT_TRUE(dialog->ExportButton()->isEnabled());
        EXPECT_TRUE(m_viewer->frame()->isEnabled());
    }
    CStringTable::SetLanguage(UiLanguage::English);
    EXPECT_TRUE(fs::is_fifo(Video("pipe.avi")));
    EXPECT_TRUE(fs::is_empty(Video("folder.avi")));
}

// With the sounds' box the video runs on to the end of the sounds, and it has no sound stream.
TEST_F(VideoExport, TheSoundsBoxWritesTheFramesUpToTheEndOfTheSounds) {
    auto sound = std::make_unique<HBhvAnimation>("Bell", HBhvTargetObject("SOUND", "bell.wav"));
    sound->AddHKeyFrame(30, "Sound", HKeyframe());
    Animation()->AddAnimation(std::move(sound));
    CExportCmd* cmd = StartExport();
    ASSERT_NE(cmd, nullptr);
    CExportDialog* dialog = cmd->GetDialog();
    const fs::path video = Video("sounds.avi");
    dialog->PathEdit()->setText(QString::fromStdString(video.string()));
    dialog->RateEdit()->setText(QStringLiteral("25"));
    dialog->Sound()->click();
    ASSERT_EQ(dialog->LastEdit()->text(), QStringLiteral("30"));
    dialog->OnExport();
    ASSERT_TRUE(koltatest::WaitUntil([&] { return Ended(); }));
    EXPECT_TRUE(Prompts().empty());
    // Three seconds at 25 frames a second, both ends included.
    EXPECT_EQ(Probe(video), "rawvideo,640,400,76");
    const viewer_test::RunResult streams = viewer_test::RunProgram(
        "/usr/bin/ffprobe",
        {"-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0", video.string()}, {});
    EXPECT_EQ(streams.out, "video\n");
}

// A video named in Chinese in a folder of such a name is written there, and nothing else is.
TEST_F(VideoExport, WritesIntoAFolderNamedInChinese) {
    const fs::path folder = Video("视频 é");
    fs::create_directory(folder);
    const fs::path video = folder / "动画 ü.avi";
    CExportCmd* cmd = StartExport();
    ASSERT_NE(cmd, nullptr);
    CExportDialog* dialog = cmd->GetDialog();
    dialog->PathEdit()->setText(QString::fromStdString(video.string()));
    dialog->LastEdit()->setText(QStringLiteral("2"));
    dialog->OnExport();
    ASSERT_TRUE(koltatest::WaitUntil([&] { return Ended(); }));
    EXPECT_TRUE(Prompts().empty());
    EXPECT_EQ(Probe(video), "rawvideo,640,400,9");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"动画 ü.avi"});
}

// Cancel while the frames are written stops the output after its frame and ends the command;
// Cancel while idle ends it at once.
TEST_F(VideoExport, CancelStopsARunningExportOrEndsTheCommand) {
    CExportCmd* cmd = StartExport();
    ASSERT_NE(cmd, nullptr);
    CExportDialog* dialog = cmd->GetDialog();
    const fs::path video = Video("stopped.avi");
    dialog->PathEdit()->setText(QString::fromStdString(video.string()));
    QTimer watch;
    watch.setInterval(1);
    bool cancelled = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (cancelled || !dialog->Writer()->IsRunning() || dialog->Progress()->value() < 100) return;
        cancelled = true;
        dialog->findChild<QPushButton*>(QStringLiteral("2"))->click();
    });
    watch.start();
    dialog->OnExport();
    watch.stop();
    EXPECT_TRUE(cancelled);
    ASSERT_TRUE(koltatest::WaitUntil([&] { return Ended(); }));
    const std::string probe = Probe(video);
    const int frames = std::stoi(probe.substr(probe.rfind(',') + 1));
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 81);
    // The frames written so far are kept, and the status bar says so.
    EXPECT_EQ(m_viewer->frame()->GetPaneText(0),
              L"The video export was cancelled: the frames written so far are kept in " + video.wstring());

    cmd = StartExport();
    ASSERT_NE(cmd, nullptr);
    cmd->GetDialog()->findChild<QPushButton*>(QStringLiteral("2"))->click();
    EXPECT_TRUE(koltatest::WaitUntil([&] { return Ended(); }));
}

// The command ended while its first frame is written (the viewer closing the document): the
// output stops before that frame and leaves no file.
TEST_F(VideoExport, AnExportEndedBeforeItsFirstFrameLeavesNoFile) {
    CExportCmd* cmd = StartExport();
    ASSERT_NE(cmd, nullptr);
    CExportDialog* dialog = cmd->GetDialog();
    const fs::path video = Video("never.avi");
    dialog->PathEdit()->setText(QString::fromStdString(video.string()));
    NS_AnimEngine::HIOUtilityAVI* writer = dialog->Writer();
    QTimer watch;
    watch.setInterval(0);
    bool ended = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (ended || !writer->IsRunning()) return;
        ended = true;
        Manager()->TerminateAllCommand();
    });
    watch.start();
    dialog->OnExport();
    watch.stop();
    EXPECT_TRUE(ended);
    ASSERT_TRUE(koltatest::WaitUntil([&] { return Ended(); }));
    EXPECT_EQ(writer->GetFramesWritten(), 0);
    EXPECT_FALSE(fs::exists(video));
    for (const auto& entry : fs::directory_iterator(m_home.path()))
        EXPECT_EQ(entry.path().filename().string().find("never.avi"), std::string::npos) << entry.path();
}

// Without an output handler for "avi" the export says so and stays idle, the main window enabled.
TEST_F(VideoExport, WithoutAnAviHandlerTheExportIsReportedUnavailable) {
    struct NotAvi : NS_AnimEngine::HOutputHandler {
        const char* GetExtension() const override { return "avi"; }
    };
    HIOManager* io = HIOManager::GetCurrentHIOManager();
    io->RegisterOutputHandler(std::make_unique<NotAvi>());
    CExportCmd* cmd = StartExport();
    if (cmd) {
        CExportDialog* dialog = cmd->GetDialog();
        EXPECT_EQ(dialog->Writer(), nullptr);
        dialog->OnExport();
        EXPECT_EQ(PromptTexts(),
                  std::vector<std::wstring>{L"Video export is not available: there is no video writer."});
        EXPECT_TRUE(dialog->ExportButton()->isEnabled());
        EXPECT_EQ(dialog->ExportButton()->text(), QStringLiteral("Export"));
        EXPECT_TRUE(m_viewer->frame()->isEnabled());
        EXPECT_FALSE(Ended());
    }
    io->RegisterOutputHandler(std::make_unique<NS_AnimEngine::HIOUtilityAVI>());
}
