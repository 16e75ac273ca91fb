#pragma once

// The whole viewer running in this process, in a private home, on an assembly written for the
// test (kafmodel::WriteAssembly: two red boxes at x = -3 and +3, a green one at y = +3): the
// set-up that the command plug-ins' tests share. The plug-ins are the real ones, loaded from the
// program's folder as the viewer loads them.

#include <gtest/gtest.h>

#include <QStringList>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CCommandHost.h"
#include "CCommandMgr.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "KafModelFixture.h"
#include "KoltaPrompt.h"
#include "View3DInventorViewer.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/ViewerTestSupport.h"

namespace koltatest {

class RunningViewerTest : public ::testing::Test {
protected:
    // name: the program name of the viewer's application; model: the model's file in the test's
    // home.
    explicit RunningViewerTest(std::string name, const std::filesystem::path& model = "assembly.kaf")
        : m_name(std::move(name)), m_model(m_home.path() / model) {}

    void TearDown() override { m_viewer.reset(); }

    // What a fixture's SetUp does: the assembly written with the layout and the viewer started on
    // it, until its window is shown and drawn. Skips the test without an X display; a caller that
    // goes on after it checks IsSkipped() and HasFatalFailure().
    void StartViewer(const kafmodel::Layout& layout = {}) {
        if (!viewer_test::HaveDisplay()) GTEST_SKIP() << "needs the X display";
        ASSERT_TRUE(WriteModel(layout));
        OpenModel();
        if (!HasFatalFailure()) WaitUntilViewDrawn();
    }
    // The assembly, placed by the layout, written to the model file (its folder made); its
    // placement IDs in m_ids.
    bool WriteModel(const kafmodel::Layout& layout = {}) {
        std::error_code ec;
        std::filesystem::create_directories(m_model.parent_path(), ec);
        return kafmodel::WriteAssembly(m_model.wstring(), m_ids, L"", layout);
    }
    // The viewer started with the model file on its command line; fails when it does not start.
    void OpenModel() {
        m_viewer = std::make_unique<viewer_test::RunningViewer>(
            m_name.c_str(), QStringList{"Kolta", QString::fromStdString(m_model.string())});
        ASSERT_EQ(m_viewer->status, 0);
    }
    // Until the main frame is on the screen and its view has drawn a frame.
    void WaitUntilViewDrawn() { viewer_test::WaitUntilDrawn(m_viewer->frame(), Viewer()); }

    SoKAF_MainDoc* Scene() const { return m_viewer->doc()->GetSceneDocument(); }
    View3DInventorViewer* Viewer() const { return m_viewer->frame()->GetActiveView()->GetViewer(); }
    CCommandHost* Host() const { return m_viewer->frame()->GetCommandHost(); }
    CCommandMgr* Manager() const { return Host()->GetCommandMgr(); }
    // The message boxes the viewer asked, each answered Yes.
    std::vector<PromptRequest>& Prompts() const { return m_viewer->process.prompts; }

    viewer_test::TempHome m_home;
    const std::string m_name;
    const std::filesystem::path m_model;
    kafmodel::Assembly m_ids;
    std::unique_ptr<viewer_test::RunningViewer> m_viewer;
};

}  // namespace koltatest
