// File > Recent Documents in the running viewer: each file opened (a KAF model, an STL mesh, a
// STEP part by its own path) and each Save As (an STL export too) goes first, at most six are
// kept, an entry opens its file again, a missing one is taken off with a message, and the store
// keeps the list for the next start.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CKoltaApp.h"
#include "CKoltaDoc.h"
#include "CKoltaDocData.h"
#include "CMainFrame.h"
#include "CStringTable.h"
#include "KoltaConfigPaths.h"
#include "KoltaViewerIds.h"
#include "RecentFileList.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
namespace fs = std::filesystem;

namespace {

QMenu* RecentMenu(CMainFrame* frame) {
    return frame->findChild<QMenu*>(QStringLiteral("ribbonRecentFiles"));
}

// The entries as the menu shows them and the files they name.
QStringList Entries(CMainFrame* frame) {
    QStringList out;
    for (QAction* action : RecentMenu(frame)->actions()) out << action->text();
    return out;
}

QStringList Files(CMainFrame* frame) {
    QStringList out;
    for (QAction* action : RecentMenu(frame)->actions()) out << action->toolTip();
    return out;
}

QString Q(const fs::path& file) {
    return QString::fromStdString(file.string());
}

void Choose(CMainFrame* frame, int index) {
    RecentMenu(frame)->actions().at(index)->trigger();
    ProcessPendingEvents();
}

void WriteStl(const fs::path& file) {
    std::ofstream(file) << "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
                           "vertex 0 1 0\nendloop\nendfacet\nendsolid t\n";
}

}  // namespace

TEST(RecentDocuments, OpenedAndSavedFilesAreListedOpenAgainAndStay) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    RunningViewer running("recent_files", {"Kolta"});
    ASSERT_EQ(running.status, 0);
    CMainFrame* frame = running.frame();
    ASSERT_NE(RecentMenu(frame), nullptr);
    EXPECT_FALSE(RecentMenu(frame)->isEnabled()) << "nothing opened yet";

    const fs::path folder = running.process.home.path() / "models";
    fs::create_directories(folder);
    const fs::path kaf = folder / "bracket.kaf", stl = folder / "tri.stl", saved = folder / "kept.kaf";
    fs::copy_file(SampleModel(), kaf);
    WriteStl(stl);
    ASSERT_TRUE(running.app.OpenDocumentFile(kaf));
    ASSERT_TRUE(running.app.OpenDocumentFile(stl));
    EXPECT_TRUE(RecentMenu(frame)->isEnabled());
    EXPECT_EQ(Entries(frame), (QStringList{"&1 tri.stl", "&2 bracket.kaf"}));
    EXPECT_EQ(Files(frame), (QStringList{Q(stl), Q(kaf)}));
    // A file that does not open is not listed.
    EXPECT_FALSE(running.app.OpenDocumentFile(folder / "absent.kaf"));
    EXPECT_EQ(Files(frame), (QStringList{Q(stl), Q(kaf)}));

    // An entry opens its file again and comes first.
    running.process.prompts.clear();
    Choose(frame, 1);
    EXPECT_EQ(running.doc()->GetPathName(), kaf);
    EXPECT_EQ(Files(frame), (QStringList{Q(kaf), Q(stl)}));

    // Save As lists the new name.
    {
        FileDialogAnswer answer(saved);
        ASSERT_TRUE(frame->OnCommand(kolta::viewer::ID_FILE_SAVE_AS));
        EXPECT_EQ(answer.answers, 1);
    }
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(Files(frame), (QStringList{Q(saved), Q(kaf), Q(stl)}));
    // So does an STL export, though the document keeps its own name.
    const fs::path exported = folder / "kept-mesh.stl";
    {
        FileDialogAnswer answer(exported);
        ASSERT_TRUE(frame->OnCommand(kolta::viewer::ID_FILE_SAVE_AS));
    }
    ASSERT_TRUE(fs::exists(exported));
    EXPECT_EQ(running.doc()->GetPathName(), saved);
    EXPECT_EQ(Files(frame), (QStringList{Q(exported), Q(saved), Q(kaf), Q(stl)}));

    // A file gone since: a message names it, the entry goes and nothing else opens.
    fs::remove(stl);
    const fs::path shown = running.doc()->GetPathName();
    running.process.prompts.clear();
    Choose(frame, int(Files(frame).indexOf(Q(stl))));
    ASSERT_EQ(running.process.prompts.size(), 1u);
    EXPECT_NE(running.process.prompts[0].text.find(stl.wstring()), std::wstring::npos);
    EXPECT_FALSE(Files(frame).contains(Q(stl)));
    EXPECT_EQ(running.doc()->GetPathName(), shown);

    // At most six, the newest first.
    std::vector<fs::path> more;
    for (int i = 0; i < 6; ++i) {
        more.push_back(folder / ("part" + std::to_string(i) + ".stl"));
        WriteStl(more.back());
        ASSERT_TRUE(running.app.OpenDocumentFile(more.back()));
    }
    EXPECT_EQ(Files(frame),
              (QStringList{Q(more[5]), Q(more[4]), Q(more[3]), Q(more[2]), Q(more[1]), Q(more[0])}));

    // A STEP part is listed by its own path, not by the model converted from it.
    const fs::path step = OcctSample({"step/screw.step", "step/linkrods.step"});
    if (!step.empty()) {
        const fs::path copy = folder / step.filename();
        fs::copy_file(step, copy);
        ASSERT_TRUE(running.app.OpenDocumentFile(copy));
        EXPECT_EQ(Files(frame).value(0), Q(copy));
        EXPECT_EQ(Files(frame).size(), 6);
        // The converted model is dropped at the end without a question.
        running.doc()->GetDocData()->m_nConvertFlag = 0;
        running.doc()->SetModifiedFlag(false);
    }

    // The settings store holds the list for the next start.
    const kolta::shell::RecentFileList store(kolta::config::GetViewerSettingsFile());
    QStringList stored;
    for (const fs::path& file : store.Files()) stored << Q(file);
    EXPECT_EQ(stored, Files(frame));
}
