#pragma once

// The clash command in the running viewer: a generated assembly of boxes opened in the viewer, the
// clash pane as the frame makes it with the clash option, and the frame's status texts recorded
// with the thread that set them.

#include <Inventor/SbViewVolume.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "CCalculatingDialog.h"
#include "CCollisionIgnoreDialog.h"
#include "CCollisionInputDialog.h"
#include "CCollisionManager.h"
#include "CCollisionOptionCmd.h"
#include "CCollisionOptionDialog.h"
#include "CCollisionResultDialog.h"
#include "CCommandHost.h"
#include "CCommandMgr.h"
#include "CGraphOperation.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "CMessageTarget.h"
#include "KafModelFixture.h"
#include "KoltaTestWait.h"
#include "RunningViewerTest.h"
#include "View3DInventorViewer.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/ViewerTestSupport.h"

namespace clashtest {

using namespace viewer_test;
using koltatest::WaitUntil;
namespace fs = std::filesystem;

constexpr UINT kClashCmd = 25217;

inline std::wstring Text(QTreeWidget* list, int row, int column) {
    return list->topLevelItem(row)->text(column).toStdWString();
}

// The widget pixel a world point is drawn at.
inline QPoint PixelOf(View3DInventorViewer* viewer, const SbVec3f& point) {
    const QWidget* gl = viewer->getGLWidget();
    const SbViewVolume volume = viewer->getCamera()->getViewVolume(float(gl->width()) / float(gl->height()));
    SbVec3f screen;
    volume.projectToScreen(point, screen);
    return QPoint(int(screen[0] * gl->width()), int((1.0f - screen[1]) * gl->height()));
}

// The smallest green value within two pixels of a point.
inline int LeastGreenNear(const QImage& image, QPoint at) {
    int least = 255;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (image.valid(at.x() + dx, at.y() + dy))
                least = std::min(least, qGreen(image.pixel(at.x() + dx, at.y() + dy)));
    return least;
}

struct StatusText {
    std::wstring text;
    std::thread::id thread;
};

class ClashCheck : public koltatest::RunningViewerTest {
protected:
    ClashCheck() : RunningViewerTest("clash_command", "boxes.kaf") {}
    void Open(const kafmodel::Layout& layout) {
        if (!HaveDisplay()) GTEST_SKIP() << "needs the X display";
        ASSERT_TRUE(WriteModel(layout));
        OpenModel();
        if (HasFatalFailure()) return;
        // The pane the frame makes with the clash option, hidden at the bottom.
        m_pane = new QDockWidget(QStringLiteral("Interfere result"), m_viewer->frame());
        m_viewer->frame()->addDockWidget(Qt::BottomDockWidgetArea, m_pane);
        m_pane->hide();
        // The frame's status text, recorded with the thread that set it.
        CMessageTarget* frame = CMessageTarget::FromHandle(Manager()->GetParent());
        ASSERT_NE(frame, nullptr);
        CMainFrame* main = m_viewer->frame();
        frame->OnMessage(WM_FRAME_STATUS_TEXT, [this, main](WPARAM w, LPARAM) -> LRESULT {
            const std::wstring text = w ? reinterpret_cast<const wchar_t*>(w) : L"";
            m_status.push_back({text, std::this_thread::get_id()});
            main->SetPaneText(0, text);
            return 0;
        });
        WaitUntilViewDrawn();
    }

    int PromptsSaying(const std::wstring& text) const {
        int n = 0;
        for (const PromptRequest& r : Prompts()) n += r.text == text;
        return n;
    }

    // The command as the manager makes it, with the document and the clash pane.
    CCollisionOptionCmd* Start() {
        auto* cmd = dynamic_cast<CCollisionOptionCmd*>(Manager()->CreateCommand(kClashCmd, Viewer()));
        if (!cmd) return nullptr;
        Manager()->SetCurrentCmdParamValue(L"ModelRoot", SoKAF_Value(static_cast<SoNode*>(Scene()), ""));
        Manager()->SetCurrentCmdParamValue(L"CollisionPane", SoKAF_Value(static_cast<void*>(m_pane), ""));
        Manager()->RunCurrentCmd();
        return cmd;
    }
    void Select(std::initializer_list<std::uint32_t> plcIds) {
        ASSERT_EQ(SelectInstances(Scene(), plcIds), int(plcIds.size()));
    }
    // Runs the check on the whole assembly and waits until its end has been handled.
    void RunOnAssembly(CCollisionOptionCmd* cmd, int mode) {
        CCollisionOptionDialog* options = cmd->GetOptionDialog();
        options->InputPage()->OnCommand(32004);
        options->Mode()->setCurrentIndex(mode);
        const int runs = cmd->GetHandledRuns();
        options->OKButton()->click();
        ASSERT_TRUE(WaitUntil([&] { return cmd->GetHandledRuns() == runs + 1; }));
        ProcessPendingEvents();
    }

    QDockWidget* m_pane = nullptr;
    std::vector<StatusText> m_status;
};

// The red boxes overlap by a 1 x 2 x 2 block; the green one stands apart.
inline kafmodel::Layout Overlapping() {
    kafmodel::Layout layout;
    layout.redRightX = -2.0f;
    return layout;
}

}  // namespace clashtest
