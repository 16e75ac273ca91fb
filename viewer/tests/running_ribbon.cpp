// The ribbon of the running viewer under Xvfb: "Open" opens the chosen model through the open
// dialog, the standard-view buttons turn the camera as the view's commands do, the render-mode
// menu and button change the scene's mode, and a save's preview is the view at 130 x 110.
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoCamera.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>
#include <filesystem>
#include <memory>

#include "CCommandHost.h"
#include "CCommandMgr.h"
#include "CDocCommands.h"
#include "CKoltaApp.h"
#include "CKoltaDoc.h"
#include "CKoltaDocData.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "CRibbonBar.h"
#include "HBhvBehaviorManager.h"
#include "KoltaPrompt.h"
#include "KoltaTestWait.h"
#include "KoltaViewerIds.h"
#include "MessageIds.h"
#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_PMI.h"
#include "Mox_Platform.h"
#include "Mox_Preview.h"
#include "Mox_ProtoType.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_MainDoc.h"
#include "pmi/SoKAF_FdtKit.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
using namespace kolta::viewer;
namespace fs = std::filesystem;

namespace {

bool SameRotation(const SbRotation& a, const SbRotation& b) {
    // q and -q turn alike.
    const SbVec4f p = a.getValue(), q = b.getValue();
    float same = 0, opposite = 0;
    for (int i = 0; i < 4; ++i) {
        same = std::max(same, std::abs(p[i] - q[i]));
        opposite = std::max(opposite, std::abs(p[i] + q[i]));
    }
    return std::min(same, opposite) < 1e-4f;
}

}  // namespace

TEST(RunningRibbon, OpenStandardViewsAndRenderModesDoWhatTheCommandsDo) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    ViewerProcess process("running_ribbon");
    std::vector<PromptRequest>& prompts = process.prompts;
    CKoltaApp app;
    ASSERT_EQ(app.InitInstance({"Kolta"}), 0);
    CMainFrame* frame = app.GetMainFrame();
    ribbon::CRibbonBar* ribbon = frame->GetRibbon();
    ASSERT_NE(ribbon, nullptr);
    CKoltaDoc* doc = app.GetDocument();
    EXPECT_FALSE(doc->HasModel());

    // "Open" of the main panel.
    const fs::path model = viewer_test::SampleModel();
    {
        FileDialogAnswer answer(model);
        ASSERT_NE(ribbon->FindMenuAction(ID_FILE_OPEN), nullptr);
        ribbon->FindMenuAction(ID_FILE_OPEN)->trigger();
        EXPECT_FALSE(answer.stuck);
    }
    ASSERT_TRUE(doc->HasModel());
    EXPECT_EQ(doc->GetPathName(), model);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("bracket-assembly.kaf - Kolta"));
    WaitUntilDrawn(frame);

    // The standard-view buttons leave the camera where the view's own command puts it.
    View3DInventorViewer* viewer = frame->GetActiveView()->GetViewer();
    for (UINT id : {32785u, 32788u, 32787u, 32789u, 32790u, 32786u, 32784u, 32783u}) {
        SCOPED_TRACE(id);
        SbRotation expected;
        int viewId = 0;
        UINT nameId = 0;
        ASSERT_TRUE(CKoltaView::StandardViewOf(id, expected, viewId, nameId));
        QToolButton* button = ribbon->FindButton(id);
        ASSERT_NE(button, nullptr);
        button->click();
        WaitForStandardView(viewer, id);
        EXPECT_TRUE(SameRotation(viewer->getCamera()->orientation.getValue(), expected));
        EXPECT_EQ(doc->m_nCurViewId, viewId);
    }

    // Render modes from the split button's menu; the button then sends the mode it shows.
    SoKAF_State* state = doc->GetSceneDocument()->getKAFState();
    ASSERT_NE(state, nullptr);
    for (UINT id : {32942u, 32941u, 32943u, 32945u, 32940u}) {
        SCOPED_TRACE(id);
        ribbon->FindMenuAction(id)->trigger();
        EXPECT_EQ(state->getRenderMod(), RenderModeOfCommand(id)->mode);
        EXPECT_EQ(app.m_pConfig->irendermode(), RenderModeToConfig(RenderModeOfCommand(id)->mode));
    }
    ribbon->FindMenuAction(32942)->trigger();
    frame->OnIdleUpdate();
    state->setRenderMod(SoKAF_State::RenderModEnum(0));
    frame->GetRenderModeButton()->click();
    EXPECT_EQ(state->getRenderMod(), 2);
    // The ribbon and the wireframe model, to be looked at.
    viewer->render();
    WaitUntilDrawn(frame, viewer);
    fs::create_directories(KOLTA_SHOT_DIR);
    if (QScreen* screen = frame->screen())
        screen->grabWindow(0, 0, 0, frame->width(), frame->height())
            .save(QString::fromStdString((fs::path(KOLTA_SHOT_DIR) / "running-wireframe.png").string()));
    ribbon->FindMenuAction(32940)->trigger();

    // A redraw of the views keeps the camera where it is.
    ribbon->FindButton(32786)->click();
    WaitForStandardView(viewer, 32786);
    const SbRotation top = viewer->getCamera()->orientation.getValue();
    frame->GetTarget().SendMessage(WM_FRAME_UPDATE_VIEWS);
    EXPECT_TRUE(SameRotation(viewer->getCamera()->orientation.getValue(), top));

    // The options re-applied (command 321) bring the play speed to the animation and its list.
    app.m_pConfig->set_fplayspeed(4);
    ASSERT_TRUE(frame->OnCommand(321));
    ASSERT_NE(doc->GetDocData()->GetCurrentAnimation(), nullptr);
    EXPECT_EQ(doc->GetDocData()->GetCurrentAnimation()->m_iTicksPerSecond, 40);
    EXPECT_EQ(ribbon->FindCombo(ID_ANIM_SPEED)->currentIndex(), 3);

    // The preview a save stores: the front view of the model on the view's background.
    ribbon->FindButton(32784)->click();
    WaitForStandardView(viewer, 32784);
    std::unique_ptr<Mox_Preview> preview(doc->MakePreview());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetType(), 2);
    QImage image;
    ASSERT_TRUE(image.loadFromData(preview->GetStream(), int(preview->GetStreamSize()), "BMP"));
    EXPECT_EQ(image.size(), QSize(130, 110));
    const SbColor bg = viewer->getBackgroundColor();
    const QColor background(int(bg[0] * 255 + 0.5f), int(bg[1] * 255 + 0.5f), int(bg[2] * 255 + 0.5f));
    auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <
               12;
    };
    EXPECT_TRUE(near(QColor(image.pixel(1, 1)), background));
    int model_pixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!near(QColor(image.pixel(x, y)), background)) ++model_pixels;
    EXPECT_GT(model_pixels, 130 * 110 / 20);  // the model fills a good part of it
    fs::create_directories(KOLTA_SHOT_DIR);
    image.save(QString::fromStdString((fs::path(KOLTA_SHOT_DIR) / "save-preview.png").string()));

    // File > Save of a model without a preview stores that picture in the file.
    const fs::path copy = process.home.path() / "bracket.kaf";
    fs::copy_file(model, copy);
    ASSERT_TRUE(app.OpenDocumentFile(copy));
    auto filePreview = [](CKoltaDoc& document) -> Mox_Preview* {
        Mox_ProtoType* top = document.GetSceneDocument()->getDefaultMoxProto();
        return top && top->GetFile() ? top->GetFile()->GetFilePreview() : nullptr;
    };
    ASSERT_EQ(filePreview(*doc), nullptr);
    ASSERT_TRUE(frame->OnCommand(ID_FILE_SAVE));
    // Read back through the model library alone.
    Mox_DocumentManager saved;
    ASSERT_EQ(saved.LoadDocument(copy.wstring()), 0);
    Mox_ProtoType* savedTop = saved.GetTopProtoTypeByIndex(0);
    ASSERT_TRUE(savedTop && savedTop->GetFile());
    Mox_Preview* stored = savedTop->GetFile()->GetFilePreview();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetType(), 2);
    QImage storedImage;
    ASSERT_TRUE(storedImage.loadFromData(stored->GetStream(), int(stored->GetStreamSize()), "BMP"));
    EXPECT_EQ(storedImage.size(), QSize(130, 110));

    EXPECT_TRUE(prompts.empty());
    prompts.clear();
    frame->close();
    EXPECT_EQ(app.ExitInstance(0), 0);
}

// The statistics button keeps one modeless window and brings it forward; the buttons of
// plug-in commands whose module is not loaded show disabled beside the enabled view buttons.
TEST(RunningRibbon, StatisticsIsOneWindowAndCommandsOfMissingModulesAreDisabled) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    RunningViewer running("running_ribbon_statistics", {"Kolta", viewer_test::SampleModel().c_str()});
    ASSERT_EQ(running.status, 0);
    CKoltaApp& app = running.app;
    CMainFrame* frame = app.GetMainFrame();
    ribbon::CRibbonBar* ribbon = frame->GetRibbon();
    WaitUntilDrawn(frame);
    QToolButton* statistics = ribbon->FindButton(32949);
    ASSERT_NE(statistics, nullptr);
    statistics->click();
    ProcessPendingEvents();
    auto dialogs = frame->findChildren<QDialog*>();
    ASSERT_EQ(dialogs.size(), 1);
    QDialog* dialog = dialogs.front();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    statistics->click();
    ProcessPendingEvents();
    EXPECT_EQ(frame->findChildren<QDialog*>().size(), 1);
    EXPECT_EQ(frame->findChildren<QDialog*>().front(), dialog);
    // Closed, the next click makes a new one.
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame->findChildren<QDialog*>().isEmpty());
    statistics->click();
    ProcessPendingEvents();
    EXPECT_EQ(frame->findChildren<QDialog*>().size(), 1);
    frame->findChildren<QDialog*>().front()->close();

    // The markup plug-in beside the program (when it is built) offers the distance, note and
    // magnetic-line commands; without it their buttons stay disabled.
    frame->OnIdleUpdate();
    const bool markup = fs::exists(fs::path(Mox_Platform::ProgramFolder()) / "libMarkupCmds.so");
    for (UINT id : {24705u, 24711u, 24719u}) {
        SCOPED_TRACE(id);
        ASSERT_NE(ribbon->FindButton(id), nullptr);
        EXPECT_EQ(ribbon->FindButton(id)->isEnabled(), markup);
    }
    EXPECT_TRUE(ribbon->FindButton(32785)->isEnabled());
    EXPECT_TRUE(ribbon->FindButton(32949)->isEnabled());
}

// The running viewer starts without its command plug-ins: they come by themselves, one by one,
// once its first frame is drawn, and their buttons come on.
TEST(RunningRibbon, PluginsArriveByThemselvesAfterTheFirstFrame) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    RunningViewer running("running_ribbon_plugins", {"Kolta", viewer_test::SampleModel().c_str()});
    ASSERT_EQ(running.status, 0);
    CMainFrame* frame = running.frame();
    CCommandMgr* manager = frame->GetCommandHost()->GetCommandMgr();
    View3DInventorViewer* viewer = frame->GetActiveView()->GetViewer();
    EXPECT_TRUE(manager->HasPendingModules());
    EXPECT_FALSE(manager->IsCmdLoaded(ID_MEASURE_DISTANCE));
    bool drawn = false, pendingWhenDrawn = false;
    viewer->callAfterNextFrame([&] {
        drawn = true;
        pendingWhenDrawn = manager->HasPendingModules();
    });
    EXPECT_TRUE(koltatest::WaitUntil([&] { return drawn && !manager->HasPendingModules(); }));
    EXPECT_TRUE(pendingWhenDrawn);
    if (!fs::exists(fs::path(Mox_Platform::ProgramFolder()) / "libMarkupCmds.so")) return;
    EXPECT_TRUE(manager->IsCmdLoaded(ID_MEASURE_DISTANCE));
    EXPECT_TRUE(koltatest::WaitUntil(
        [&] { return frame->GetRibbon()->FindButton(ID_MEASURE_DISTANCE)->isEnabled(); }));
}

// The markup settings of the running viewer reach the scene state (and the suffix the stored
// configuration), and a view chosen by name through the frame message turns the camera.
TEST(RunningRibbon, MarkupSettingsReachTheSceneAndViewsAreChosenByName) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    RunningViewer running("running_ribbon_markup", {"Kolta", viewer_test::SampleModel().c_str()});
    ASSERT_EQ(running.status, 0);
    CKoltaApp& app = running.app;
    ViewerProcess& process = running.process;
    CMainFrame* frame = app.GetMainFrame();
    ribbon::CRibbonBar* ribbon = frame->GetRibbon();
    SoKAF_State* state = app.GetDocument()->GetSceneDocument()->getKAFState();
    ASSERT_NE(state, nullptr);
    ProcessPendingEvents();
    QComboBox* height = ribbon->FindCombo(ID_TEXT_HEIGHT);
    ASSERT_NE(height, nullptr);
    height->setEditText(QStringLiteral("7"));
    ASSERT_TRUE(frame->OnCommand(ID_TEXT_HEIGHT));
    EXPECT_DOUBLE_EQ(state->getFontConfig().size, 7.0);
    ASSERT_NE(ribbon->FindColorButton(ID_TEXT_COLOR), nullptr);
    ribbon->FindColorButton(ID_TEXT_COLOR)->SetColor(0x0000FF);  // red, as 0x00BBGGRR
    ASSERT_TRUE(frame->OnCommand(ID_TEXT_COLOR));
    EXPECT_EQ(state->getFontConfig().colour, 0xFF000000u);
    // A command started from the ribbon takes the height and colour shown there, applied or not.
    if (fs::exists(fs::path(Mox_Platform::ProgramFolder()) / "libMarkupCmds.so")) {
        height->setEditText(QStringLiteral("12"));
        ribbon->FindColorButton(ID_TEXT_COLOR)->SetColor(0x00FF00);
        ASSERT_EQ(frame->GetCommandHost()->RunCommand(24705), 1);
        EXPECT_DOUBLE_EQ(state->getFontConfig().size, 12.0);
        EXPECT_EQ(state->getFontConfig().colour, 0x00FF0000u);
        ASSERT_EQ(frame->GetCommandHost()->RunCommand(24705), 1);  // the second click ends it
        EXPECT_FALSE(frame->GetCommandHost()->HasRunningCommand());
        ribbon->FindColorButton(ID_TEXT_COLOR)->SetColor(0x0000FF);
    }
    QLineEdit* suffix = ribbon->FindEdit(ID_NOTE_SUFFIX);
    ASSERT_NE(suffix, nullptr);
    suffix->setText(QStringLiteral(" B2 "));
    ASSERT_TRUE(frame->OnCommand(ID_NOTE_SUFFIX));
    EXPECT_EQ(state->getSuffixConfig(), L"B2");
    std::string stored;
    EXPECT_TRUE(app.m_pConfig->getUserConfigParamValue("SuffixValue", stored));
    EXPECT_EQ(stored, "B2");
    // The configuration keeps the suffix in UTF-8 whatever the locale.
    suffix->setText(QString::fromWCharArray(L"件B"));
    ASSERT_TRUE(frame->OnCommand(ID_NOTE_SUFFIX));
    EXPECT_EQ(state->getSuffixConfig(), L"件B");
    EXPECT_TRUE(app.m_pConfig->getUserConfigParamValue("SuffixValue", stored));
    EXPECT_EQ(stored,
              "\xe4\xbb\xb6"
              "B");

    // The sample's note, as if made in the viewer, selected: height and colour reach it, and a
    // pick shows its height in the combo box.
    SoKAF_MainDoc* scene = app.GetDocument()->GetSceneDocument();
    SoPath* notePath = nullptr;
    {
        SoSearchAction search;
        search.setType(SoKAF_FdtKit::getClassTypeId());
        search.setSearchingAll(TRUE);
        search.apply(scene);
        ASSERT_NE(search.getPath(), nullptr);
        notePath = search.getPath()->copy();
    }
    notePath->ref();
    auto* note = static_cast<SoKAF_FdtKit*>(kafFullTail(notePath));
    Mox_PMI* pmi = note->getAttchMoxPMI();
    ASSERT_NE(pmi, nullptr);
    EXPECT_EQ(CMainFrame::GetPmiTextHeightText(notePath), L"5.0");
    pmi->SetPMISource(MoxPMIFromViewer);
    scene->select(notePath);
    height->setEditText(QStringLiteral("10"));
    ASSERT_TRUE(frame->OnCommand(ID_TEXT_HEIGHT));
    EXPECT_EQ(CMainFrame::GetPmiTextHeightText(notePath), L"10.0");
    ASSERT_TRUE(frame->OnCommand(ID_TEXT_COLOR));
    EXPECT_EQ(CMainFrame::GetPmiColorRef(notePath), 0x0000FFu);
    height->setEditText(QStringLiteral("3.5"));
    notePath->ref();
    frame->GetTarget().SendMessage(WM_FRAME_SCENE_PICK, reinterpret_cast<WPARAM>(notePath), 0);
    EXPECT_EQ(height->currentText(), QStringLiteral("10.0"));
    scene->deselectAll(1);
    notePath->unref();

    // The clip-plane option of the document, and the model tree behind the receivers.
    ASSERT_TRUE(frame->OnCommand(ID_CLIP_CREATE_ADD));
    EXPECT_EQ(app.GetDocument()->m_nClipPlaneCreOption, 2);
    ASSERT_TRUE(frame->OnCommand(ID_CLIP_CREATE));
    EXPECT_EQ(app.GetDocument()->m_nClipPlaneCreOption, 1);
    EXPECT_TRUE(frame->Receivers().WarnIfNoAssembly());
    EXPECT_TRUE(process.prompts.empty());

    // "Back" by name (the English table) flies the camera round; the viewer's animation is off.
    View3DInventorViewer* viewer = frame->GetActiveView()->GetViewer();
    static const wchar_t back[] = L"back";
    frame->GetTarget().SendMessage(WM_FRAME_SELECT_VIEW_BY_NAME, reinterpret_cast<WPARAM>(back), 0);
    EXPECT_TRUE(SameRotation(viewer->getCamera()->orientation.getValue(), SbRotation(0, -1, 0, 0)));
}
