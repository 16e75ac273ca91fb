// File > Open driven through the open dialog (X display): every KAF fixture of the model
// library's tests and the sample open, or fail with one message and an empty document.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <filesystem>
#include <vector>

#include "CKoltaApp.h"
#include "CKoltaDoc.h"
#include "CMainFrame.h"
#include "CStringTable.h"
#include "KoltaPrompt.h"
#include "KoltaViewerIds.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
using namespace kolta::viewer;
namespace fs = std::filesystem;

TEST(FileOpen, ModelFixturesOpenThroughTheOpenDialog) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    ViewerProcess process("file_open");
    std::vector<PromptRequest>& prompts = process.prompts;
    CKoltaApp app;
    ASSERT_EQ(app.InitInstance({"Kolta"}), 0);
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);

    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(MODELCORE_FIXTURES))
        if (entry.path().extension() == ".kaf") files.push_back(entry.path());
    files.push_back(viewer_test::SampleModel());
    ASSERT_GT(files.size(), 1u);
    int opened = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        prompts.clear();
        FileDialogAnswer answer(file);
        ASSERT_TRUE(frame->OnCommand(ID_FILE_OPEN));
        EXPECT_EQ(answer.answers, 1);
        // The open dialog with the conversion settings, not a bare file dialog.
        EXPECT_EQ(answer.title, QString::fromStdWString(CStringTable::LoadString(IDS_OPEN_TITLE)));
        EXPECT_EQ(answer.filters.value(1), QStringLiteral("KAF files(*.kaf)"));
        EXPECT_FALSE(answer.stuck);
        EXPECT_TRUE(answer.unexpected.isEmpty())
            << answer.unexpected.join(QStringLiteral("; ")).toStdString();
        CKoltaDoc* doc = app.GetDocument();
        EXPECT_EQ(doc->GetRequestedPath(), file);
        if (doc->GetLastOpenResult() == 0) {
            ++opened;
            EXPECT_TRUE(doc->HasModel());
            EXPECT_TRUE(prompts.empty());
            EXPECT_EQ(doc->GetPathName(), file);
            EXPECT_EQ(frame->windowTitle().toStdString(), file.filename().string() + " - Kolta");
        } else {
            // A file that cannot be shown says why once and leaves nothing behind.
            EXPECT_FALSE(doc->HasModel());
            EXPECT_EQ(prompts.size(), 1u);
            EXPECT_EQ(frame->windowTitle(), QStringLiteral("Kolta"));
        }
    }
    // The sample at least is a model.
    EXPECT_GE(opened, 1);
    EXPECT_TRUE(app.GetDocument()->HasModel());
    frame->close();
    EXPECT_EQ(app.ExitInstance(0), 0);
}

// File > Samples... opens the bundled samples' folder with the sample offered, and opens the
// model picked there.
TEST(FileOpen, SamplesOffersTheBundledSampleAndOpensIt) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    ViewerProcess process("file_samples");
    CKoltaApp app;
    ASSERT_EQ(app.InitInstance({"Kolta"}), 0);
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    const fs::path sample = fs::path(QCoreApplication::applicationDirPath().toStdString()) / "samplefiles" /
                            "bracket-assembly.kaf";
    ASSERT_TRUE(fs::is_regular_file(sample));
    {
        FileDialogAnswer answer(sample);
        ASSERT_TRUE(frame->OnCommand(ID_SAMPLE_FILES));
        EXPECT_EQ(answer.answers, 1);
        EXPECT_EQ(answer.title, QString::fromStdWString(CStringTable::LoadString(IDS_SAMPLE_TITLE)));
        EXPECT_EQ(answer.nameShown, QStringLiteral("bracket-assembly.kaf"));
        EXPECT_EQ(answer.mode, QFileDialog::ExistingFile);
        EXPECT_FALSE(answer.stuck);
    }
    EXPECT_TRUE(app.GetDocument()->HasModel());
    EXPECT_EQ(app.GetDocument()->GetPathName(), sample);
    // Cancelled: nothing else opens.
    {
        FileDialogAnswer cancel{fs::path()};
        ASSERT_TRUE(frame->OnCommand(ID_SAMPLE_FILES));
        EXPECT_EQ(cancel.answers, 1);
    }
    EXPECT_EQ(app.GetDocument()->GetPathName(), sample);
    frame->close();
    EXPECT_EQ(app.ExitInstance(0), 0);
}
