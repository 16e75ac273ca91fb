// The clash check command: the start and finish sequences, the engine's callbacks and the
// messages of the command's window.
#include "CCollisionOptionCmd.h"

#include <Inventor/SbLinear.h>
#include <Inventor/SbSphere.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>

#include <QDockWidget>
#include <QEvent>
#include <QPointer>
#include <atomic>
#include <cwchar>

#include "CCalculatingDialog.h"
#include "CCollisionManager.h"
#include "CCollisionOptionDialog.h"
#include "CCollisionResultDialog.h"
#include "CGraphOperation.h"
#include "CMessageTarget.h"
#include "CStringTable.h"
#include "CmdPluginHelpers.h"
#include "KoltaPrompt.h"
#include "View3DInventorViewer.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"

using kolta::platform::Text;

KOLTA_IMPLEMENT_DYNCREATE(CCollisionOptionCmd, CBaseCmdObj)

namespace {

const char kEngineName[] = "CollisionManager";
constexpr int kWholeComponents = 1;
// Private messages of the command's window: posted by the worker, handled on the user-interface
// thread.
constexpr UINT kRunProgress = WM_USER + 400;    // the pairs tested so far changed
constexpr UINT kRunFinished = WM_USER + 401;    // wParam the run's number, lParam 1 when it was stopped
constexpr UINT kEngineMessage = WM_USER + 402;  // the engine's warning: wParam the icon, lParam the text

// Ends the command when the user closes the clash pane.
class PaneCloseFilter : public QObject {
public:
    explicit PaneCloseFilter(CCollisionOptionCmd* cmd) : m_cmd(cmd) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close)
            if (CCollisionResultDialog* result = m_cmd->GetResultDialog()) result->OnCancel();
        return false;
    }

private:
    CCollisionOptionCmd* m_cmd;
};

}  // namespace

class CCollisionOptionCmdP {
public:
    explicit CCollisionOptionCmdP(CCollisionOptionCmd* cmd) : commandWnd(cmd) {}

    QWidget* MainWindow() const { return cmdplugin::MainWindowOf(*commandWnd); }
    HWND MainHandle() const { return cmdplugin::MainWindowHandle(commandWnd->GetSafeHwnd()); }
    void Status(const wchar_t* text) const {
        if (HWND main = MainHandle())
            SendMessage(main, WM_FRAME_STATUS_TEXT, reinterpret_cast<WPARAM>(text), 0);
    }
    bool RunActive() const { return handledRuns < startedRuns; }

    void MapMessages();
    void MakeOptionDialog(QWidget* parent);
    void OnFinishCmd();
    void OnShowResultDialog();
    void OnShowOptionDialog();
    void OnProgress();
    // The end of run `serial`, once: the worker has left or is leaving the engine.
    void HandleRunEnd(int serial, bool stopped);
    // The viewer's update and the document's box centre as the custom rotation centre.
    void CentreRotation();
    void ClearCallbacks();
    // Stops a run (the worker only posts, so the join is short) and takes the callbacks off.
    void DetachEngine();

    QPointer<QDockWidget> pane;
    QPointer<CCollisionOptionDialog> optionDialog;
    CCollisionOptionCmd* commandWnd;
    SoKAF_MainDoc* document = nullptr;
    CCollisionManager* engine = nullptr;
    SoKAF_MainDoc* selectionDocument = nullptr;
    int savedFilterType = 513;
    QPointer<CCollisionResultDialog> resultDialog;
    QPointer<CCalculatingDialog> calculatingDialog;
    int savedAutoRedraw = 1;

    // The command's window, fixed before a worker starts.
    HWND window = nullptr;
    std::unique_ptr<PaneCloseFilter> paneFilter;
    // Set before the engine's callbacks go: a callback already under way then does nothing.
    std::atomic<bool> detached{false};
    // The worker's progress, shown by the newest queued progress message.
    std::atomic<bool> progressPending{false};
    std::atomic<long long> progressDone{0};
    std::atomic<long long> progressTotal{0};
    // Runs whose end the worker reported (worker), started and handled (user-interface thread).
    std::atomic<int> finishedRuns{0};
    int startedRuns = 0;
    int handledRuns = 0;
};

CCollisionOptionCmd::CCollisionOptionCmd() : d(std::make_unique<CCollisionOptionCmdP>(this)) {}

CCollisionOptionCmd::~CCollisionOptionCmd() = default;

CCollisionManager* CCollisionOptionCmd::GetEngine() const {
    return d->engine;
}
CCollisionOptionDialog* CCollisionOptionCmd::GetOptionDialog() const {
    return d->optionDialog;
}
CCollisionResultDialog* CCollisionOptionCmd::GetResultDialog() const {
    return d->resultDialog;
}
CCalculatingDialog* CCollisionOptionCmd::GetCalculatingDialog() const {
    return d->calculatingDialog;
}
int CCollisionOptionCmd::GetStartedRuns() const {
    return d->startedRuns;
}
int CCollisionOptionCmd::GetHandledRuns() const {
    return d->handledRuns;
}

void CCollisionOptionCmd::Init() {
    CBaseCmdObj::Init();
    d->document = d->selectionDocument = GetMainDocKit();
    SoKAF_Value value;
    void* pane = nullptr;
    if (GetParamValue(L"CollisionPane", value) == 0 && value.getValue(&pane) == 0 && pane)
        d->pane = static_cast<QDockWidget*>(pane);
}

int CCollisionOptionCmd::Run() {
    CBaseCmdObj::Run();
    d->window = GetSafeHwnd();
    d->MapMessages();
    if (!d->document) return 0;
    if (SoKAF_State* state = d->document->getKAFState()) {
        d->savedFilterType = state->getSelectionFilterType();
        state->setSelectionFilterType(kWholeComponents);
    }
    SoKAF_ComponentKit* active = d->document->getActiveComp();
    if (active && active->getNumEleChildren() <= 0) {
        cmdplugin::ShowMessage(Text(L"单个模型不允许干涉检查",
                                    L"A single part opened on its own cannot be checked for clashes."));
        PostMessage(WM_CLASH_FINISH_CMD);
        return 0;
    }
    d->engine = CCollisionManager::Find(d->document, kEngineName);
    if (!d->engine) d->engine = CCollisionManager::Create(d->document, kEngineName);
    if (!d->engine) return 0;
    d->engine->SetStartCalculateCB(&CCollisionOptionCmd::StartCalculateCB, this);
    d->engine->SetCalculateCB(&CCollisionOptionCmd::CalculateCB, this);
    d->engine->SetCalculateFinshCB(&CCollisionOptionCmd::CalculateFinishCB, this);
    d->engine->SetShowInsCB(&CCollisionOptionCmd::ShowInsCB, this);
    d->engine->SetMessageTarget(GetSafeHwnd(), kEngineMessage);

    QWidget* main = d->MainWindow();
    if (!d->optionDialog) d->MakeOptionDialog(main);
    d->optionDialog->show();
    if (d->pane) {
        d->pane->setWindowTitle(Text(62923));
        if (!d->resultDialog) {
            d->resultDialog = new CCollisionResultDialog(d->pane);
            d->resultDialog->SetEngine(CCollisionManager::Find(d->document, kEngineName));
            d->resultDialog->SetCommandWnd(GetSafeHwnd());
            d->resultDialog->Refill();
            d->pane->setWidget(d->resultDialog);
        }
        d->resultDialog->resize(d->pane->contentsRect().size());
        d->resultDialog->hide();
        d->pane->hide();
        d->paneFilter = std::make_unique<PaneCloseFilter>(this);
        d->pane->installEventFilter(d->paneFilter.get());
    }
    if (m_pIVOViewer) m_pIVOViewer->enableCustomRotCenter(1);
    return 0;
}

void CCollisionOptionCmd::Finish() {
    CCollisionOptionCmdP& p = *d;
    p.detached = true;
    if (p.document)
        if (SoKAF_State* state = p.document->getKAFState()) state->setSelectionFilterType(p.savedFilterType);
    delete p.optionDialog.data();
    delete p.resultDialog.data();
    delete p.calculatingDialog.data();
    if (p.pane) {
        p.pane->removeEventFilter(p.paneFilter.get());
        p.pane->setWidget(nullptr);
        p.pane->hide();
    }
    p.paneFilter.reset();
    if (p.engine) {
        p.DetachEngine();
        CCollisionManager::Destroy(p.engine);
        p.engine = nullptr;
    }
    // A run that was still going never restored the viewer's drawing.
    if (p.RunActive() && m_pIVOViewer) m_pIVOViewer->setAutoRedraw(p.savedAutoRedraw != 0);
    p.handledRuns = p.startedRuns;
    if (p.MainHandle()) {
        p.Status(Text(L"就绪", L"Ready"));
        ::SendMessage(p.MainHandle(), WM_FRAME_REFRESH_CLIP_ITEMS, reinterpret_cast<WPARAM>(L"APPLYTO"), 0);
        p.CentreRotation();
        if (m_pIVOViewer) m_pIVOViewer->enableCustomRotCenter(0);
    }
    CBaseCmdObj::Finish();
}

// --- the command's window ---

void CCollisionOptionCmdP::MapMessages() {
    CCollisionOptionCmd& cmd = *commandWnd;
    cmd.OnMessage(WM_CLASH_FINISH_CMD, [this](WPARAM, LPARAM) -> LRESULT {
        OnFinishCmd();
        return 0;
    });
    cmd.OnMessage(WM_CLASH_MESSAGE_BOX, [](WPARAM w, LPARAM) -> LRESULT {
        if (w) cmdplugin::ShowMessage(reinterpret_cast<const wchar_t*>(w));
        return 0;
    });
    cmd.OnMessage(WM_CLASH_SHOW_RESULT, [this](WPARAM, LPARAM) -> LRESULT {
        OnShowResultDialog();
        return 0;
    });
    cmd.OnMessage(WM_CLASH_SHOW_OPTIONS, [this](WPARAM, LPARAM) -> LRESULT {
        OnShowOptionDialog();
        return 0;
    });
    cmd.OnMessage(kRunProgress, [this](WPARAM, LPARAM) -> LRESULT {
        OnProgress();
        return 0;
    });
    cmd.OnMessage(kRunFinished, [this](WPARAM w, LPARAM l) -> LRESULT {
        HandleRunEnd(static_cast<int>(w), l != 0);
        return 0;
    });
    cmd.OnMessage(kEngineMessage, [](WPARAM w, LPARAM l) -> LRESULT {
        if (l) KoltaMessageBox(reinterpret_cast<const wchar_t*>(l), static_cast<UINT>(w) | MB_OK);
        return 0;
    });
}

void CCollisionOptionCmdP::MakeOptionDialog(QWidget* parent) {
    optionDialog = new CCollisionOptionDialog(selectionDocument, document, commandWnd->GetSafeHwnd(), parent);
    // Modeless beside the main window: a window of its own that stays above it.
    optionDialog->setWindowFlag(Qt::Tool, true);
}

void CCollisionOptionCmdP::OnFinishCmd() {
    // A run under way keeps its callbacks until Finish has stopped it; they do nothing meanwhile.
    if (engine && !engine->IsRunning() && !RunActive())
        ClearCallbacks();
    else if (engine)
        detached = true;
    commandWnd->PostNotify(static_cast<UINT>(-4), 0);
}

void CCollisionOptionCmdP::ClearCallbacks() {
    engine->SetCalculateCB(nullptr, nullptr);
    engine->SetCalculateFinshCB(nullptr, nullptr);
    engine->SetShowInsCB(nullptr, nullptr);
}

void CCollisionOptionCmdP::DetachEngine() {
    detached = true;
    engine->StopCalculate();
    ClearCallbacks();
    engine->SetStartCalculateCB(nullptr, nullptr);
    engine->SetMessageTarget(nullptr, 0);
}

void CCollisionOptionCmdP::OnShowResultDialog() {
    if (!resultDialog) {
        resultDialog = new CCollisionResultDialog(MainWindow());
        resultDialog->setWindowFlag(Qt::Tool, true);
        resultDialog->SetEngine(document ? CCollisionManager::Find(document, kEngineName) : nullptr);
        resultDialog->SetCommandWnd(commandWnd->GetSafeHwnd());
    }
    resultDialog->Refill();
    resultDialog->show();
    if (pane) {
        pane->show();
        pane->raise();
    }
}

void CCollisionOptionCmdP::OnShowOptionDialog() {
    if (!optionDialog) MakeOptionDialog(MainWindow());
    if (!engine || !optionDialog) return;
    engine->StopCalculate();
    // The stopped run ends here; its queued end message then finds it handled.
    if (handledRuns < finishedRuns.load()) HandleRunEnd(finishedRuns.load(), true);
    optionDialog->EnableInputs(true);
    engine->ClearColisionTempNode(true);
    CentreRotation();
    if (optionDialog->isVisible()) {
        optionDialog->hide();
    } else {
        optionDialog->show();
        optionDialog->UpdateOK();
    }
}

void CCollisionOptionCmdP::CentreRotation() {
    View3DInventorViewer* viewer = commandWnd->GetIVOViewer();
    if (!viewer || !document) return;
    viewer->scheduleRedraw();
    SoGetBoundingBoxAction box(viewer->getViewportRegion());
    box.apply(document);
    if (!box.getBoundingBox().isEmpty()) viewer->setCustomRotCenter(box.getBoundingBox().getCenter());
}

void CCollisionOptionCmdP::OnProgress() {
    progressPending = false;
    if (detached || !RunActive()) return;
    wchar_t text[64];
    std::swprintf(text, 64, Text(L"干涉检查进度：%lld/%lld", L"Clash check: %lld/%lld"), progressDone.load(),
                  progressTotal.load());
    Status(text);
}

void CCollisionOptionCmdP::HandleRunEnd(int serial, bool stopped) {
    if (detached || !engine || serial <= handledRuns) return;
    handledRuns = serial;
    // A newer run started before this end came up (the viewer's recompute): the dialogs are that
    // run's now.
    if (serial < startedRuns) return;
    // The worker has reported its end: the join is short, and it clears a stop asked too late.
    engine->StopCalculate();
    if (View3DInventorViewer* viewer = commandWnd->GetIVOViewer())
        viewer->setAutoRedraw(savedAutoRedraw != 0);
    if (calculatingDialog) calculatingDialog->CloseRun();
    if (optionDialog) optionDialog->hide();
    SendMessage(commandWnd->GetSafeHwnd(), WM_CLASH_SHOW_RESULT);
    // Posted: the message box runs from the event loop, not inside this handler.
    if (!stopped && engine->GetResultCount() <= 0)
        PostMessage(commandWnd->GetSafeHwnd(), WM_CLASH_MESSAGE_BOX, 0, 0,
                    MakeTextPayload(Text(L"没有检测到干涉！", L"No clashes found!")), PayloadSlot::WParam);
    Status(Text(L"就绪", L"Ready"));
}

// --- the engine's callbacks ---

void CCollisionOptionCmd::StartCalculateCB(void* data) {
    auto* cmd = static_cast<CCollisionOptionCmd*>(data);
    if (!cmd || cmd->d->detached) return;
    CCollisionOptionCmdP& p = *cmd->d;
    if (View3DInventorViewer* viewer = cmd->GetIVOViewer()) {
        p.savedAutoRedraw = viewer->isAutoRedraw() ? 1 : 0;
        viewer->setAutoRedraw(FALSE);
    }
    ++p.startedRuns;
    if (!p.calculatingDialog) p.calculatingDialog = new CCalculatingDialog(p.MainWindow(), p.engine);
    // A short run may already have ended: then the dialog does not open at all.
    p.calculatingDialog->OpenFor(p.finishedRuns.load() >= p.startedRuns);
}

void CCollisionOptionCmd::CalculateCB(void* data) {
    auto* cmd = static_cast<CCollisionOptionCmd*>(data);
    if (!cmd || cmd->d->detached) return;
    CCollisionOptionCmdP& p = *cmd->d;
    p.progressDone = p.engine->GetCurPair();
    p.progressTotal = p.engine->GetTotalPair();
    // One message in the queue at a time; it shows the newest figures when it is handled.
    if (!p.progressPending.exchange(true)) ::PostMessage(p.window, kRunProgress);
}

void CCollisionOptionCmd::CalculateFinishCB(void* data) {
    auto* cmd = static_cast<CCollisionOptionCmd*>(data);
    if (!cmd || cmd->d->detached) return;
    CCollisionOptionCmdP& p = *cmd->d;
    // The stop flag is read here: the engine clears it once this callback has returned.
    const int stopped = p.engine->GetStopFlg() ? 1 : 0;
    const int serial = ++p.finishedRuns;
    ::PostMessage(p.window, kRunFinished, static_cast<WPARAM>(serial), stopped);
}

void CCollisionOptionCmd::ShowInsCB(SbXfBox3f box, void* data) {
    auto* cmd = static_cast<CCollisionOptionCmd*>(data);
    View3DInventorViewer* viewer = cmd ? cmd->GetIVOViewer() : nullptr;
    if (!cmd || cmd->d->detached || !viewer) return;
    if (viewer->getCamera() && viewer->getCamera()->isOfType(SoPerspectiveCamera::getClassTypeId()))
        viewer->setCameraType(SoOrthographicCamera::getClassTypeId());
    SoCamera* camera = viewer->getCamera();
    if (!camera) return;
    SbVec3f translation, scale;
    SbRotation rotation, scaleOrientation;
    box.getTransform().getTransform(translation, rotation, scale, scaleOrientation);
    SbSphere sphere;
    sphere.circumscribe(box);
    const float radius = sphere.getRadius() * scale[0];
    const float height = CGraphOperation::GetInitCameraHeight();
    float matrix[4][4];
    CGraphOperation::GetCameraMatrix(camera, matrix);
    const SbVec3f direction(-matrix[2][0], -matrix[2][1], -matrix[2][2]);
    const SbVec3f centre = box.getCenter();
    camera->position = centre - height * direction;
    if (radius > 0.0f)
        CGraphOperation::SetCameraScaleFactor(cmd->d->document, camera, height / (2.0f * radius));
    viewer->setCustomRotCenter(centre);
    viewer->scheduleRedraw();
    if (cmd->d->resultDialog) cmd->d->resultDialog->MirrorCurrent();
}
