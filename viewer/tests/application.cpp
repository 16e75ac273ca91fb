// The whole application in this process under Xvfb: start-up order, the maximised frame
// with its panes, the About box, shut-down, and the model's first picture drawn once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QStatusBar>
#include <QWindow>
#include <fstream>
#include <iterator>
#include <vector>

#include "AnimationPlayApi.h"
#include "CAboutDlg.h"
#include "CKoltaApp.h"
#include "CKoltaDoc.h"
#include "CKoltaDocData.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "CStringTable.h"
#include "CTDriver.h"
#include "CTabbedView.h"
#include "HBhvBehaviorManager.h"
#include "KoltaPrompt.h"
#include "KoltaTestWait.h"
#include "KoltaViewerIds.h"
#include "View3DInventorViewer.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
using namespace kolta::viewer;

TEST(Application, StartsMaximisedWithItsPanesAndStopsAgain) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    ViewerProcess process("application");
    std::vector<PromptRequest>& prompts = process.prompts;
    const TempHome& home = process.home;

    CKoltaApp app;
    ASSERT_EQ(app.InitInstance({"Kolta", viewer_test::SampleModel().c_str()}), 0);
    ASSERT_NE(app.m_pConfig, nullptr);
    // The store seeded the user's configuration.
    EXPECT_TRUE(std::filesystem::exists(home.UserFolder() / "KoltaConfig.cfg"));
    ASSERT_NE(app.m_pTDriver, nullptr);
    EXPECT_EQ(NS_AnimEngine::CTDriver::GetDriver(), app.m_pTDriver);
    EXPECT_EQ(app.m_pTDriver->GetInterval(), 10);
    {
        // An animation handed the host's callback record plays through the playback bridge.
        NS_AnimEngine::HBhvBehaviorManager animation;
        AnimationPlayFun record;
        animation.SetAnimationPlayFun(&record);
        EXPECT_NE(dynamic_cast<AnimationPlayApi*>(animation.GetPlayback()), nullptr);
    }

    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_TRUE(frame->statusBar()->isVisible());
    EXPECT_TRUE(frame->GetPane(IDW_MODEL_TREE_PANE)->isVisible());
    EXPECT_TRUE(frame->GetPane(IDW_PROPERTY_PANE)->isVisible());
    EXPECT_TRUE(frame->GetPane(IDW_KEY_EDITOR_PANE)->isHidden());
    EXPECT_EQ(frame->tabifiedDockWidgets(frame->GetPane(IDW_MODEL_TREE_PANE)).size(), 2);
    ASSERT_NE(frame->GetActiveView(), nullptr);
    // The sample's saved views put the view under tabs.
    ASSERT_NE(frame->GetCommandHost()->GetTabbedView(), nullptr);
    EXPECT_EQ(frame->centralWidget(), frame->GetCommandHost()->GetTabbedView());
    EXPECT_EQ(frame->GetActiveView()->parentWidget(), frame->GetCommandHost()->GetTabbedView());
    EXPECT_NE(frame->GetActiveView()->GetViewer(), nullptr);
    // The model of the command line is open, and named in the title.
    EXPECT_TRUE(app.GetDocument()->HasModel());
    EXPECT_EQ(app.GetDocument()->GetLastOpenResult(), 0);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("bracket-assembly.kaf - Kolta"));
    EXPECT_EQ(frame->GetActiveView()->GetViewer()->getSceneGraph(), app.GetDocument()->GetSceneDocument());
    // What is no model at all is refused before anything is read: the model and its title stay.
    EXPECT_FALSE(app.OpenDocumentFile(home.path() / "missing.kaf"));
    EXPECT_TRUE(app.GetDocument()->HasModel());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("bracket-assembly.kaf - Kolta"));
    const std::filesystem::path junk = home.path() / "junk.kaf";
    {
        std::ofstream out(junk, std::ios::binary);
        out << "not a model at all";
    }
    EXPECT_FALSE(app.OpenDocumentFile(junk));
    EXPECT_NE(app.GetDocument()->GetLastOpenResult(), 0);
    EXPECT_TRUE(app.GetDocument()->HasModel());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("bracket-assembly.kaf - Kolta"));
    // A model damaged past its head leaves the document empty and the title plain.
    const std::filesystem::path cut = home.path() / "cut.kaf";
    {
        std::ifstream in(viewer_test::SampleModel(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    EXPECT_FALSE(app.OpenDocumentFile(cut));
    EXPECT_FALSE(app.GetDocument()->HasModel());
    EXPECT_FALSE(app.GetDocument()->IsModified());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Kolta"));
    ASSERT_TRUE(app.OpenDocumentFile(viewer_test::SampleModel()));
    // Each failed open said why; the good one said nothing.
    ASSERT_EQ(prompts.size(), 3u);
    EXPECT_EQ(prompts[0].text,
              CKoltaDocData::OpenFailureText((home.path() / "missing.kaf").wstring(), IDS_REASON_NOT_FOUND));
    EXPECT_EQ(prompts[1].text, CKoltaDocData::OpenFailureText(junk.wstring(), IDS_UNKNOWN_KAF_FILE));
    EXPECT_EQ(prompts[2].text, CKoltaDocData::OpenFailureText(cut.wstring(), IDS_REASON_DAMAGED));
    prompts.clear();

    // Every About request opens a box of its own.
    EXPECT_TRUE(frame->OnCommand(ID_APP_ABOUT));
    EXPECT_TRUE(frame->OnCommand(ID_APP_ABOUT));
    EXPECT_EQ(frame->findChildren<CAboutDlg*>().size(), 2);
    for (CAboutDlg* about : frame->findChildren<CAboutDlg*>()) about->close();
    QCoreApplication::processEvents();

    // Closing with a document open asks first.
    frame->close();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].type & MB_TYPEMASK, MB_YESNO);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(app.ExitInstance(0), 0);
    EXPECT_EQ(app.GetMainFrame(), nullptr);
    EXPECT_EQ(app.m_pTDriver, nullptr);
}

// A model named on the command line is drawn once as the window comes up, at the window's final
// size: the sizes the window passes through draw nothing, and the viewer's own resize after
// the window is mapped asks for no second frame.
TEST(Application, TheFirstPictureOfTheModelIsDrawnOnceAtTheFinalSize) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    RunningViewer running("first_picture", {"Kolta", viewer_test::SampleModel().c_str()});
    ASSERT_EQ(running.status, 0);
    View3DInventorViewer* viewer = running.frame()->GetActiveView()->GetViewer();
    std::vector<SbVec2s> frames;
    viewer->setFrameDrawnCallback([&frames](const SbVec2s& size) { frames.push_back(size); });
    // What the X server exposes after the first frame is drawn again: a frame of its asking.
    struct LateExposures : QObject {
        const std::vector<SbVec2s>* frames = nullptr;
        size_t count = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Expose && !frames->empty()) ++count;
            return false;
        }
    } late;
    late.frames = &frames;
    QWindow* native = viewer->getGLWidget()->windowHandle();
    ASSERT_NE(native, nullptr);
    native->installEventFilter(&late);
    EXPECT_TRUE(koltatest::WaitUntil([&] { return !frames.empty(); }));
    koltatest::ProcessPendingEvents();
    native->removeEventFilter(&late);
    viewer->setFrameDrawnCallback({});
    ASSERT_EQ(frames.size(), 1u + late.count);
    const QWidget* gl = viewer->getGLWidget();
    EXPECT_EQ(frames[0], SbVec2s(short(gl->width()), short(gl->height())));
}
