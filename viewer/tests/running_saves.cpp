// The running viewer's saves and the dialogs around them: a failed save leaves the model where
// it was and Save As beside it, the samples folder stays the Samples dialog's, the automation's
// Save writes the same model as File > Save, and the file commands have their desktop keys.
#include <Inventor/SoPath.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QShortcut>
#include <QShortcutEvent>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "CAnimEngineManager.h"
#include "CAnimationAPI.h"
#include "CGraphOperation.h"
#include "CKoltaApp.h"
#include "CKoltaAutomation.h"
#include "CKoltaDoc.h"
#include "CMainFrame.h"
#include "CRibbonBar.h"
#include "KoltaViewerIds.h"
#include "Mox_DocumentManager.h"
#include "Mox_InsAttribute.h"
#include "Mox_ProtoType.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
using namespace kolta::viewer;
using kolta::automation::CAutoValue;
namespace fs = std::filesystem;

namespace {

constexpr const char* kPin = "4";  // the sample's pin instance

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a file dialog showed when it came up; it is cancelled.
struct Shown {
    int answers = 0;
    QString folder, name;
};

Shown Cancelled(const std::function<void()>& run) {
    FileDialogAnswer cancel{fs::path()};
    run();
    return {cancel.answers, cancel.folderShown, cancel.nameShown};
}

QString Folder(const fs::path& path) {
    return QDir(QString::fromStdString(path.string())).absolutePath();
}

// The viewer on a copy of the sample in a models folder of the home, every question answered Yes.
struct SavesViewer {
    SavesViewer() : viewer("running_saves", Arguments()) {
        EXPECT_EQ(viewer.status, 0);
        if (viewer.status == 0) WaitUntilDrawn(viewer.frame());
    }
    QStringList Arguments() {
        models = home.path() / "models";
        elsewhere = home.path() / "elsewhere";
        fs::create_directories(models);
        fs::create_directories(elsewhere);
        model = models / "gear.kaf";
        fs::copy_file(fs::path(KOLTA_SAMPLES) / "bracket-assembly.kaf", model);
        return {"Kolta", QString::fromStdString(model.string())};
    }
    CMainFrame* frame() const { return viewer.frame(); }
    CKoltaDoc* doc() const { return viewer.doc(); }
    SoKAF_MainDoc* scene() const { return doc()->GetSceneDocument(); }
    Mox_DocumentManager* manager() const { return scene() ? scene()->getMoxDocManager() : nullptr; }
    // The automation's Save, as a script calls it; its answer.
    bool AutomationSave(const fs::path& target) {
        CAutoValue result;
        EXPECT_EQ(viewer.app.GetAutomation()->Call(
                      "Save", {CAutoValue::Bstr(target.wstring()), CAutoValue::Bool(false)}, &result),
                  kolta::automation::S_OK);
        return result.AsBool();
    }
    void HidePin() {
        scene()->deselectAll(1);
        SoPath* path = CGraphOperation::GetNodeSoPathByPlcPath(scene(), kPin);
        ASSERT_NE(path, nullptr);
        scene()->select(path);
        path->unref();
        ASSERT_TRUE(frame()->OnCommand(ID_HIDE_SELECTION));
    }
    // 1 shown, 0 hidden, -1 not found.
    int PinVisible() {
        SoPath* path = CGraphOperation::GetNodeSoPathByPlcPath(scene(), kPin);
        if (!path) return -1;
        const int visible = scene()->getKAFState()->getDocEleVisible(kafAsFull(path)) ? 1 : 0;
        path->unref();
        return visible;
    }

    TempHome home;
    fs::path models, elsewhere, model;
    RunningViewer viewer;
};

}  // namespace

// A save refused by the system leaves the model's paths as they were: Save As then offers the
// model's own folder and name, and File > Save still writes the model's file.
TEST(RunningSaves, AFailedSaveLeavesSaveAsBesideTheModel) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    SavesViewer v;
    ASSERT_EQ(v.viewer.status, 0);
    ASSERT_NE(v.manager(), nullptr);
    const std::wstring savedBefore = v.manager()->GetFileSavePath();
    const fs::path pipe = v.elsewhere / "pipe.kaf";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directories(v.elsewhere / "taken.kaf");
    const fs::path targets[] = {pipe, v.elsewhere / "taken.kaf", v.elsewhere / "missing" / "gear.kaf"};
    for (const fs::path& target : targets) {
        SCOPED_TRACE(target.string());
        v.viewer.process.prompts.clear();
        EXPECT_FALSE(v.AutomationSave(target));
        EXPECT_EQ(v.manager()->GetFileSavePath(), savedBefore);
        const Shown saveAs = Cancelled([&] { ASSERT_TRUE(v.frame()->OnCommand(ID_FILE_SAVE_AS)); });
        EXPECT_EQ(saveAs.answers, 1);
        EXPECT_EQ(saveAs.folder, Folder(v.models));
        EXPECT_EQ(saveAs.name, QStringLiteral("gear"));
    }
    // File > Save writes the model's own file, not the failed target.
    v.HidePin();
    const std::string before = ReadAll(v.model);
    ASSERT_TRUE(v.frame()->OnCommand(ID_FILE_SAVE));
    EXPECT_NE(ReadAll(v.model), before);
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(v.doc()->GetPathName(), v.model);
}

// The samples folder is the Samples dialog's alone, shown or cancelled: Save As starts beside the
// model with its name, Open and Snapshot where the user last opened or saved.
TEST(RunningSaves, TheSamplesFolderStaysWithTheSamplesDialog) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    SavesViewer v;
    ASSERT_EQ(v.viewer.status, 0);
    const QString samples = QCoreApplication::applicationDirPath() + QStringLiteral("/samplefiles");
    ASSERT_TRUE(QDir(samples).exists());
    const QString leftAlone = QFileDialog().directory().absolutePath();
    const Shown sampleDialog = Cancelled([&] { ASSERT_TRUE(v.frame()->OnCommand(ID_SAMPLE_FILES)); });
    ASSERT_EQ(sampleDialog.answers, 1);
    EXPECT_EQ(sampleDialog.folder, QDir(samples).absolutePath());
    // A dialog given no folder starts where it did before.
    EXPECT_EQ(QFileDialog().directory().absolutePath(), leftAlone);

    struct Case {
        const char* what;
        UINT command;
        QString name;  // the name offered, when one is
    };
    const Case cases[] = {
        {"Save As", ID_FILE_SAVE_AS, QStringLiteral("gear")},
        {"Open", ID_FILE_OPEN, QString()},
        {"Snapshot", ID_SNAPSHOT, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Shown shown = Cancelled([&] { v.frame()->OnCommand(c.command); });
        ASSERT_EQ(shown.answers, 1);
        EXPECT_EQ(shown.folder, Folder(v.models)) << "beside the model";
        if (!c.name.isEmpty()) {
            EXPECT_EQ(shown.name, c.name);
        }
    }
    // Saved elsewhere with Save As: Open and Snapshot start there, and so does the next Save As.
    {
        FileDialogAnswer answer(v.elsewhere / "copy");
        ASSERT_TRUE(v.frame()->OnCommand(ID_FILE_SAVE_AS));
        ASSERT_EQ(answer.answers, 1);
    }
    ASSERT_EQ(v.doc()->GetPathName(), v.elsewhere / "copy.kaf");
    Cancelled([&] { v.frame()->OnCommand(ID_SAMPLE_FILES); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Shown shown = Cancelled([&] { v.frame()->OnCommand(c.command); });
        ASSERT_EQ(shown.answers, 1);
        EXPECT_EQ(shown.folder, Folder(v.elsewhere)) << "where the user saved last";
    }
}

// Whether the file shows every part: 0 when it keeps a part hidden (the display state the
// viewer writes back), 1 when not, -1 when it does not open.
int AllShownInFile(const fs::path& file) {
    Mox_DocumentManager model;
    if (model.LoadDocument(file.wstring()) != MOX_SUCCESS || model.GetTopProtoTypeNum() == 0) return -1;
    Mox_ProtoType* top = model.GetTopProtoTypeByIndex(0);
    for (const std::wstring& key : top->GetAllInsAttrPlcPath())
        if (const Mox_InsAttribute* attribute = top->GetInsAttrByPlcPath(key))
            if (attribute->GetDisplayState() == MoxDisplayHide) return 0;
    return 1;
}

// The automation's Save and File > Save write the same model: a hidden part is hidden in the
// file written, and when it is opened again.
TEST(RunningSaves, EverySaveKeepsAHiddenPart) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    SavesViewer v;
    ASSERT_EQ(v.viewer.status, 0);
    struct Case {
        const char* what;
        std::function<fs::path(SavesViewer&, const fs::path&)> save;  // the file written
    };
    const Case cases[] = {
        {"the automation's Save",
         [](SavesViewer& s, const fs::path& open) {
             const fs::path copy = s.elsewhere / ("scripted-" + open.filename().string());
             EXPECT_TRUE(s.AutomationSave(copy));
             return copy;
         }},
        {"File > Save",
         [](SavesViewer& s, const fs::path& open) {
             EXPECT_TRUE(s.frame()->OnCommand(ID_FILE_SAVE));
             return open;
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path open = v.models / ("case" + std::to_string(++n) + ".kaf");
        fs::copy_file(v.model, open);
        ASSERT_EQ(AllShownInFile(open), 1);
        ASSERT_TRUE(v.viewer.app.OpenDocumentFile(open));
        ASSERT_EQ(v.PinVisible(), 1);
        v.HidePin();
        ASSERT_EQ(v.PinVisible(), 0);
        const fs::path written = c.save(v, open);
        EXPECT_EQ(AllShownInFile(written), 0) << "the file written hides the part";
        // Another model between, then the one written.
        ASSERT_TRUE(v.viewer.app.OpenDocumentFile(v.model));
        ASSERT_TRUE(v.viewer.app.OpenDocumentFile(written));
        EXPECT_EQ(v.doc()->GetPathName(), written);
        EXPECT_EQ(v.PinVisible(), 0) << "opened again, the part is hidden";
    }
}

// Open, Save, Save As and Close have the desktop's keys: the File menu shows them and the
// frame's shortcuts run the commands.
TEST(RunningSaves, TheFileCommandsHaveTheirDesktopKeys) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    SavesViewer v;
    ASSERT_EQ(v.viewer.status, 0);
    const auto* ribbon = v.frame()->GetRibbon();
    ASSERT_NE(ribbon, nullptr);
    const struct {
        UINT command;
        QKeySequence::StandardKey key;
    } commands[] = {{ID_FILE_OPEN, QKeySequence::Open},
                    {ID_FILE_SAVE, QKeySequence::Save},
                    {ID_FILE_SAVE_AS, QKeySequence::SaveAs},
                    {ID_FILE_CLOSE, QKeySequence::Close}};
    // The frame's shortcut for a key, null when it has none.
    const auto shortcutOf = [&v](const QKeySequence& keys) -> QShortcut* {
        for (QShortcut* s : v.frame()->findChildren<QShortcut*>())
            if (s->key() == keys && s->isEnabled()) return s;
        return nullptr;
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        const QAction* item = ribbon->FindMenuAction(c.command);
        ASSERT_NE(item, nullptr);
        ASSERT_FALSE(item->shortcuts().isEmpty()) << "the File menu shows the key";
        if (!QKeySequence::keyBindings(c.key).isEmpty()) {
            EXPECT_EQ(item->shortcuts(), QKeySequence::keyBindings(c.key));
        }
        for (const QKeySequence& keys : item->shortcuts())
            EXPECT_NE(shortcutOf(keys), nullptr) << keys.toString().toStdString();
    }
    // The keys run the commands: Save writes the changed model, Close lets it go.
    const auto press = [&](UINT command) {
        const QKeySequence keys = ribbon->FindMenuAction(command)->shortcuts().value(0);
        QShortcut* shortcut = shortcutOf(keys);
        ASSERT_NE(shortcut, nullptr);
        QShortcutEvent event(keys, shortcut->id());
        QCoreApplication::sendEvent(shortcut, &event);
        ProcessPendingEvents();
    };
    v.HidePin();
    ASSERT_TRUE(v.doc()->IsModified());
    const std::string before = ReadAll(v.model);
    press(ID_FILE_SAVE);
    EXPECT_FALSE(v.doc()->IsModified());
    EXPECT_NE(ReadAll(v.model), before);
    const Shown saveAs = Cancelled([&] { press(ID_FILE_SAVE_AS); });
    EXPECT_EQ(saveAs.answers, 1);
    press(ID_FILE_CLOSE);
    EXPECT_FALSE(v.doc()->HasModel());
    const Shown open = Cancelled([&] { press(ID_FILE_OPEN); });
    EXPECT_EQ(open.answers, 1);
}

// The animation file that every animation edit writes beside the model: when the system refuses
// it, the first failed save says which file and why, once for the model; a model opened again
// is told again.
TEST(RunningSaves, AFailedAutomaticAnimationSaveSaysSoOnce) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    SavesViewer v;
    ASSERT_EQ(v.viewer.status, 0);
    // A folder where the animation file goes: refused for every user, root as well.
    const fs::path animations = v.models / "gearAE.xml";
    fs::create_directories(animations);
    ASSERT_TRUE(v.viewer.app.OpenDocumentFile(v.model));
    NS_AnimEngine::CAnimationAPI* recorder = NS_AnimEngine::CAnimationAPI::GetInstance();
    ASSERT_NE(recorder->GetAEManager(), nullptr);
    ASSERT_EQ(recorder->GetAEManager()->GetAEFilePath(), animations.wstring());
    std::vector<PromptRequest>& prompts = v.viewer.process.prompts;
    const auto told = [&prompts] {
        int count = 0;
        for (const PromptRequest& p : prompts)
            if (p.text.find(L"could not be written") != std::wstring::npos) ++count;
        return count;
    };
    prompts.clear();
    // What an edit in the key editor does after each change.
    EXPECT_NE(recorder->AutoSaveAEFile(), 0);
    ASSERT_EQ(told(), 1);
    EXPECT_NE(prompts.back().text.find(animations.wstring()), std::wstring::npos);
    EXPECT_NE(prompts.back().text.find(L"The path is a folder, not a file."), std::wstring::npos);
    EXPECT_NE(recorder->AutoSaveAEFile(), 0);
    EXPECT_EQ(told(), 1) << "said once";
    ASSERT_TRUE(v.viewer.app.OpenDocumentFile(v.model));
    EXPECT_NE(recorder->AutoSaveAEFile(), 0);
    EXPECT_EQ(told(), 2) << "the model opened again is told again";
    // Written again once the folder is out of the way, and nothing more is said.
    fs::remove(animations);
    EXPECT_EQ(recorder->AutoSaveAEFile(), 0);
    EXPECT_TRUE(fs::is_regular_file(animations));
    EXPECT_EQ(told(), 2);
}

// After a failed open nothing is there to show: the Interference tab's items are greyed, as
// they are over a model without results.
TEST(RunningSaves, TheInterferenceItemsAreGreyedAfterAFailedOpen) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    TempHome files;
    const fs::path bad = files.path() / "bad.kaf";
    std::ofstream(bad, std::ios::binary) << "not a model";
    RunningViewer viewer("running_saves_clash", {"Kolta", QString::fromStdString(bad.string())});
    ASSERT_EQ(viewer.status, 0);
    ASSERT_FALSE(viewer.doc()->HasModel());
    const auto* ribbon = viewer.frame()->GetRibbon();
    ASSERT_NE(ribbon, nullptr);
    if (!ribbon->FindButton(ID_CLASH_RECALCULATE))
        GTEST_SKIP() << "no Interference tab in this configuration";
    const UINT items[] = {ID_CLASH_RECALCULATE, ID_CLASH_SHOW_ALL, ID_CLASH_SHOW_SELECTED, ID_CLASH_PREVIOUS,
                          ID_CLASH_NEXT,        ID_CLASH_SECTION,  ID_CLASH_VOLUME};
    const auto expectGreyed = [&](const char* when) {
        viewer.frame()->UpdateRibbon();
        ProcessPendingEvents();
        for (UINT id : items) {
            QToolButton* button = ribbon->FindButton(id);
            ASSERT_NE(button, nullptr) << id;
            EXPECT_FALSE(button->isEnabled()) << when << ": item " << id;
        }
    };
    expectGreyed("started on a file that does not open");
    ASSERT_TRUE(viewer.app.OpenDocumentFile(SampleModel()));
    expectGreyed("a model without results");
    EXPECT_FALSE(viewer.app.OpenDocumentFile(bad));
    expectGreyed("a failed open after a good one");
}
