#pragma once

// The viewer running in this process on a freshly written assembly (two red boxes at x = -3
// and +3, a green one at y = +3, see RunningViewerTest), with the helpers the command tests share.

#include <Inventor/SoPath.h>
#include <gtest/gtest.h>

#include <QPoint>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "CAnimationAPI.h"
#include "CCommandHost.h"
#include "CCommandMgr.h"
#include "CGraphOperation.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "HBhvBehaviorManager.h"
#include "KafModelFixture.h"
#include "RunningViewerTest.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/ViewerTestSupport.h"

namespace assemblytest {

inline std::string Hex(std::uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", id);
    return text;
}

// How far the dialog's lower-right corner lies inside the main window's.
inline QPoint CornerOffset(QWidget* main, QWidget* dialog) {
    const QRect outer = main->frameGeometry(), own = dialog->frameGeometry();
    return {outer.right() - own.right(), outer.bottom() - own.bottom()};
}

// 10 pixels left and 35 above, once a window manager (if any) has framed the dialog.
inline bool InMainCorner(QWidget* main, QWidget* dialog) {
    return viewer_test::WaitUntil([&] { return CornerOffset(main, dialog) == QPoint(10, 35); }, 5000);
}

class AssemblyViewer : public koltatest::RunningViewerTest {
protected:
    AssemblyViewer() : RunningViewerTest("assemblyops_commands") {}
    void SetUp() override {
        StartViewer();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NE(Animation(), nullptr);
    }
    void TearDown() override {
        NS_AnimEngine::CAnimationAPI::GetInstance()->m_bEnableRec = false;
        RunningViewerTest::TearDown();
    }

    std::filesystem::path ModelFile() const { return m_model; }
    NS_AnimEngine::HBhvBehaviorManager* Animation() const {
        return NS_AnimEngine::CAnimationAPI::GetInstance()->GetCurBehaviorManager();
    }
    // Recording on, as the Record button sets it: the ribbon adds its record panel (ending all
    // commands) at once, not under a command started later.
    void StartRecording() {
        NS_AnimEngine::CAnimationAPI::GetInstance()->m_bEnableRec = true;
        m_viewer->frame()->UpdateRibbon();
    }
    void Select(std::initializer_list<std::uint32_t> plcIds) {
        Scene()->deselectAll(1);
        for (std::uint32_t id : plcIds) {
            SoPath* path = CGraphOperation::GetNodeSoPathByPlcPath(Scene(), Hex(id));
            ASSERT_NE(path, nullptr);
            Scene()->select(path);
            path->unref();
        }
    }
    // The command started as its ribbon button does; null when it is no longer running.
    template <class Command>
    Command* Start(UINT id) {
        EXPECT_EQ(m_viewer->frame()->GetCommandHost()->RunCommand(id), 1);
        viewer_test::ProcessPendingEvents();
        return dynamic_cast<Command*>(Manager()->GetCurrentCmd());
    }
    std::string EngineTarget(std::uint32_t plcId) const {
        std::string target;
        NS_AnimEngine::CAnimationAPI::ConvertPlcPathToAEPlcPath("PATH|0|" + Hex(plcId), target, 16);
        return target;
    }
};

}  // namespace assemblytest
