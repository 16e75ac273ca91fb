// The running viewer under Xvfb with foreign files: a STEP sample of Open CASCADE's data opens
// from the command line through the program's own converter and is drawn; a configured
// converter gets the main window's number and the window is disabled while it runs; a package's
// model is saved through Save As, never into the private folder it was unpacked to.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CFileDialogs.h"
#include "CKoltaApp.h"
#include "CKoltaDoc.h"
#include "CKoltaDocData.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "KoltaTestBytes.h"
#include "KoltaViewerIds.h"
#include "ShellFolders.h"
#include "View3DInventorViewer.h"
#include "support/KafModelFixture.h"
#include "support/PackageFixture.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(RunningForeign, AStepFileOpensThroughTheConverterAndIsDrawn) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    const fs::path step = OcctSample({"step/linkrods.step", "step/screw.step"});
    if (step.empty()) GTEST_SKIP() << "no STEP sample of occt-misc";
    RunningViewer running("running_foreign_step", {"Kolta", QString::fromStdString(step.string())});
    ASSERT_EQ(running.status, 0);
    CKoltaDoc* doc = running.doc();
    CMainFrame* frame = running.frame();
    EXPECT_TRUE(running.process.prompts.empty());
    ASSERT_TRUE(doc->HasModel());
    EXPECT_EQ(doc->GetLastOpenResult(), 0);
    EXPECT_EQ(doc->GetPathName(), step);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetDocData()->m_strConvertOutputFile,
              (kolta::shell::GetTempWorkDir() / (step.filename().string() + ".kaf")).wstring());
    EXPECT_TRUE(frame->isEnabled());
    View3DInventorViewer* viewer = frame->GetActiveView()->GetViewer();
    viewer->viewAll();
    WaitUntilShown(frame);
    const QImage picture = GrabNextFrame(viewer, fs::path(KOLTA_SHOT_DIR) / "running-step.png");
    ASSERT_FALSE(picture.isNull());
    const QRgb background = picture.pixel(3, 3);
    int drawn = 0;
    for (int y = picture.height() / 4; y < picture.height() * 3 / 4; y += 4)
        for (int x = picture.width() / 4; x < picture.width() * 3 / 4; x += 4)
            if (ColourDistance(picture.pixel(x, y), background) > 60) ++drawn;
    EXPECT_GT(drawn, 100);
    // The converted model is dropped rather than offered for saving at the close.
    doc->SetModifiedFlag(false);
}

TEST(RunningForeign, AConfiguredConverterGetsTheWindowNumberWhileTheWindowWaits) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    RunningViewer running("running_foreign_stub", {"Kolta"});
    ASSERT_EQ(running.status, 0);
    CKoltaDoc* doc = running.doc();
    CMainFrame* frame = running.frame();
    koltatest::TempFolder folder;
    kafmodel::Assembly ids;
    const fs::path model = folder.path() / "model.kaf", args = folder.path() / "args";
    ASSERT_TRUE(kafmodel::WriteAssembly(model.wstring(), ids));
    const fs::path converter = folder.path() / "converter";
    std::ofstream(converter) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << args.string() << "'\nsleep 1\ncp '"
                             << model.string() << "' \"$2/$(basename \"$1\").kaf\"\n";
    fs::permissions(converter, fs::perms::owner_all);
    doc->GetConfig()->setUserConfigParam("ConverterProgram", converter.string());
    const fs::path input = folder.path() / "valve.igs";
    std::ofstream(input) << "IGES";
    bool disabledMeanwhile = false, progressShown = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QProgressDialog*>(w) && w->isVisible()) {
                progressShown = true;
                disabledMeanwhile = disabledMeanwhile || !frame->isEnabled();
            }
    });
    poll.start();
    EXPECT_TRUE(running.app.OpenDocumentFile(input));
    poll.stop();
    EXPECT_TRUE(progressShown);
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_TRUE(doc->HasModel());
    std::vector<std::string> lines;
    std::ifstream in(args);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], input.string());
    EXPECT_EQ(lines[3], std::to_string(frame->winId()));
    EXPECT_NE(lines[3], "0");
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("valve.igs - Kolta"));
    doc->SetModifiedFlag(false);
}

TEST(RunningForeign, APackageModelIsSavedThroughSaveAs) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    koltatest::TempFolder folder;
    kafmodel::Assembly ids;
    const fs::path model = folder.path() / "model.kaf", package = folder.path() / "bracket.tprt";
    ASSERT_TRUE(kafmodel::WriteAssembly(model.wstring(), ids));
    packagefixture::Info info;
    info.name = "BRACKET_$3";
    ASSERT_TRUE(packagefixture::WritePackage(package, info, ReadAll(model)));
    RunningViewer running("running_foreign_package", {"Kolta", QString::fromStdString(package.string())});
    ASSERT_EQ(running.status, 0);
    CKoltaDoc* doc = running.doc();
    EXPECT_TRUE(running.process.prompts.empty());
    ASSERT_TRUE(doc->HasModel());
    const fs::path extracted = CKoltaDocData::PackageFolder() / "BRACKET.prt.kaf";
    const std::string before = ReadAll(extracted);
    ASSERT_FALSE(before.empty());
    const fs::path target = folder.path() / "bracket-kept.kaf";
    FileDialogAnswer answer(target);
    ASSERT_TRUE(running.frame()->OnCommand(kolta::viewer::ID_FILE_SAVE));
    EXPECT_EQ(answer.answers, 1);
    EXPECT_EQ(answer.accept, QFileDialog::AcceptSave);
    // Beside the package the model came from, not in the folder it was unpacked into.
    EXPECT_EQ(QDir(answer.folderShown), QDir(QString::fromStdString(folder.path().string())));
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(ReadAll(extracted), before);
    EXPECT_EQ(doc->GetPathName(), target);
}

// File > Open as a user goes: the STEP file chosen in the open dialog is converted and shown.
TEST(RunningForeign, FileOpenConvertsTheChosenStepFile) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    const fs::path step = OcctSample({"step/screw.step", "step/linkrods.step"});
    if (step.empty()) GTEST_SKIP() << "no STEP sample of occt-misc";
    RunningViewer running("running_foreign_open", {"Kolta"});
    ASSERT_EQ(running.status, 0);
    CMainFrame* frame = running.frame();
    // The open dialog is answered as a user does; the conversion's progress window comes after it.
    int dialogs = 0;
    bool progressShown = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible()) continue;
            if (qobject_cast<QProgressDialog*>(w)) progressShown = true;
            auto* dialog = dynamic_cast<CFileOpenDlg*>(w);
            if (!dialog || dialogs > 0) continue;
            ++dialogs;
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(QString::fromStdString(step.string()));
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        }
    });
    poll.start();
    ASSERT_TRUE(frame->OnCommand(kolta::viewer::ID_FILE_OPEN));
    poll.stop();
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(progressShown);
    CKoltaDoc* doc = running.doc();
    EXPECT_TRUE(running.process.prompts.empty());
    ASSERT_TRUE(doc->HasModel());
    EXPECT_EQ(doc->GetPathName(), step);
    EXPECT_EQ(frame->windowTitle(),
              QString::fromStdString(step.filename().string()) + QStringLiteral(" - Kolta"));
    doc->SetModifiedFlag(false);
}
