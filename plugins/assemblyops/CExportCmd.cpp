#include "CExportCmd.h"

#include <Inventor/SoSceneManager.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <cstring>
#include <vector>

#include "AssemblyOpsCmd.h"
#include "CAnimationAPI.h"
#include "CExportDialog.h"
#include "COffscreenPicture.h"
#include "CStringTable.h"
#include "HBhvBehaviorManager.h"
#include "HIOManager.h"
#include "KoltaWriteReason.h"
#include "MessageIds.h"
#include "Mox_DocumentManager.h"
#include "View3DInventorViewer.h"
#include "doc/SoKAF_MainDoc.h"

using kolta::platform::Text;

using NS_AnimEngine::CAnimationAPI;
using NS_AnimEngine::HBhvBehaviorManager;
using NS_AnimEngine::HIOUtilityAVI;

KOLTA_IMPLEMENT_DYNCREATE(CExportCmd, CBaseCmdObj)

namespace {

constexpr UINT kChangeView = WM_USER + 107;

}  // namespace

class CExportCmdP {
public:
    explicit CExportCmdP(CExportCmd* owner) : owner(owner) {}
    ~CExportCmdP() {
        delete dialog.data();
        Release();
    }

    // The AVI writer's callbacks get the command window, not the command: a window that is
    // gone means the command is gone, and nothing of it is touched.
    static CExportCmd* CommandOf(void* window) {
        return dynamic_cast<CExportCmd*>(CMessageTarget::FromHandle(static_cast<HWND>(window)));
    }
    static bool FrameImage(void* window, float tick, unsigned char* rgb, int width, int height);
    static void OutputFinished(void* window, int code);

    // WM_USER+107: the animation at its current tick, drawn off screen at width x height.
    LRESULT OnChangeView(int width, int height);
    void Release() {
        renderer.reset();
        if (wrapper) wrapper->unref();
        wrapper = nullptr;
    }

    CExportCmd* owner;
    QPointer<CExportDialog> dialog;
    std::vector<unsigned char> pixels;  // its size is the buffer's capacity
    std::size_t byteCount = 0;
    std::unique_ptr<COffscreenPicture> renderer;
    SoSeparator* wrapper = nullptr;
};

bool CExportCmdP::FrameImage(void* window, float tick, unsigned char* rgb, int width, int height) {
    CExportCmd* cmd = CommandOf(window);
    if (!cmd) return false;
    if (HBhvBehaviorManager* manager = CAnimationAPI::GetInstance()->GetCurBehaviorManager())
        manager->SetCurrentTick(tick);
    cmd->SendMessage(kChangeView, WPARAM(width), LPARAM(height));
    CExportCmdP& d = *cmd->d;
    const std::size_t wanted = std::size_t(width) * std::size_t(height) * 3;
    const bool drawn = d.byteCount > 0 && d.byteCount == wanted;
    if (drawn) std::memcpy(rgb, d.pixels.data(), wanted);
    if (d.dialog) d.dialog->ShowProgress(tick);
    // The bar draws and Cancel can be pressed while the frames are written; the command may end
    // meanwhile, so only its window is asked again.
    QCoreApplication::processEvents();
    return drawn && CommandOf(window) != nullptr;
}

void CExportCmdP::OutputFinished(void* window, int code) {
    CExportCmd* cmd = CommandOf(window);
    if (!cmd) return;
    CExportDialog* dialog = cmd->d->dialog.data();
    const HIOUtilityAVI* writer = dialog ? dialog->Writer() : nullptr;
    const QString path = dialog ? dialog->PathEdit()->text() : QString();
    if (code == 0) {
        // The status bar says how the export ended; a stopped one keeps the frames written.
        if (dialog) {
            QString text;
            if (!dialog->WasCancelled())
                text = Text("视频已导出到 %1", "The video has been exported to %1").arg(path);
            else if (writer && writer->GetFramesWritten() > 0)
                text = Text("视频导出已取消，已写入的帧保留在 %1",
                            "The video export was cancelled: the frames written so far are kept in %1")
                           .arg(path);
            else
                text = Text("视频导出已在第一帧之前取消，未写入 %1",
                            "The video export was cancelled before its first frame: %1 was not written")
                           .arg(path);
            const std::wstring wide = text.toStdWString();
            CMessageTarget* manager = CMessageTarget::FromHandle(cmd->GetParent());
            if (HWND frame = manager ? manager->GetParent() : nullptr)
                ::SendMessage(frame, WM_FRAME_STATUS_PANE_TEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
        }
        cmd->PostMessage(assemblyops::kFinishCmd);
        return;
    }
    if (code == -1) {
        // With the system's reason the file and the reason, as a refused save says it.
        const int error = writer ? writer->GetLastError() : 0;
        if (error) {
            const std::wstring text =
                Text("视频导出失败，无法写入视频“%1”。\n%2",
                     "The video could not be exported: \"%1\" cannot be written.\n%2")
                    .arg(path, QString::fromStdWString(kolta::platform::WriteFailureReason(error)))
                    .toStdWString();
            assemblyops::ShowMessage(text.c_str());
        } else {
            assemblyops::ShowMessage(Text(L"视频导出失败，无法写入视频，视频文件可能已被打开或只读！",
                                          L"The video could not be exported: it cannot be written. The file "
                                          L"may be open elsewhere or read-only!"));
        }
    } else if (code == -2) {
        assemblyops::ShowMessage(
            Text(L"视频导出不可用：没有所选压缩程序的编码器。",
                 L"Video export is not available: there is no encoder for the chosen compressor."));
    } else {
        return;
    }
    if (dialog) dialog->SetExporting(false);
}

LRESULT CExportCmdP::OnChangeView(int width, int height) {
    byteCount = 0;
    if (HBhvBehaviorManager* manager = CAnimationAPI::GetInstance()->GetCurBehaviorManager())
        manager->ExecuteAnimations(manager->GetCurrentTick(), 0);
    View3DInventorViewer* viewer = owner->GetIVOViewer();
    if (!viewer || width <= 0 || height <= 0) return 0;
    if (!renderer) {
        renderer = std::make_unique<COffscreenPicture>();
        wrapper = new SoSeparator;
        wrapper->ref();
        if (SoSceneManager* scene = viewer->getSceneManager())
            if (SoNode* root = scene->getSceneGraph()) wrapper->addChild(root);
    }
    viewer->render();
    const QImage picture = renderer->Render(wrapper, width, height, viewer->getBackgroundColor());
    const std::size_t needed = std::size_t(width) * std::size_t(height) * 3;
    if (picture.width() != width || picture.height() != height) return 0;
    // One buffer for the whole video: made again only when too small or eight times too large.
    if (pixels.size() < needed || pixels.size() >= needed * 8) pixels.assign(needed, 0);
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + std::size_t(y) * width * 3, picture.constScanLine(y),
                    std::size_t(width) * 3);
    byteCount = needed;
    return 0;
}

CExportCmd::CExportCmd() : d(std::make_unique<CExportCmdP>(this)) {
    assemblyops::MapFinishCmd(*this);
    OnMessage(kChangeView, [this](WPARAM w, LPARAM h) { return d->OnChangeView(int(w), int(h)); });
}

CExportCmd::~CExportCmd() = default;

CExportDialog* CExportCmd::GetDialog() const {
    return d->dialog.data();
}
const unsigned char* CExportCmd::FramePixels() const {
    return d->pixels.data();
}
std::size_t CExportCmd::FrameBytes() const {
    return d->byteCount;
}

void CExportCmd::Init() {
    CBaseCmdObj::Init();
}

int CExportCmd::Run() {
    CBaseCmdObj::Run();
    if (!d->dialog) {
        SoKAF_MainDoc* doc = GetMainDocKit();
        Mox_DocumentManager* model = doc ? doc->getMoxDocManager() : nullptr;
        // The model's file as it is now: the one it was saved as last, else the one it came from.
        std::wstring modelFile = model ? model->GetFileSavePath() : std::wstring();
        if (modelFile.empty() && model) modelFile = model->GetFileLoadPath();
        d->dialog =
            new CExportDialog(assemblyops::MainWindowOf(*this), GetSafeHwnd(), GetIVOViewer(), modelFile);
    }
    if (HIOUtilityAVI* writer = d->dialog->Writer()) {
        writer->SetGetViewImageCB(&CExportCmdP::FrameImage, GetSafeHwnd());
        writer->SetOutPutFinishCB(&CExportCmdP::OutputFinished, GetSafeHwnd());
    }
    d->dialog->showNormal();
    d->dialog->ShowWrittenSize();
    return 0;
}

void CExportCmd::Finish() {
    CAnimationAPI::GetInstance()->UpdateKeyEditorPlay();
    if (CExportDialog* dialog = d->dialog.data()) {
        HIOUtilityAVI* writer = dialog->Writer();
        if (writer) {
            writer->SetGetViewImageCB(nullptr, nullptr);
            writer->SetOutPutFinishCB(nullptr, nullptr);
        }
        if (QWidget* main = assemblyops::MainWindowOf(*this)) main->setEnabled(true);
        // Ended while the frames are written (the dialog's export is still on the stack): the
        // output stops after its frame and the dialog goes once that has returned.
        if (writer && writer->IsRunning()) {
            writer->StopOutput();
            dialog->hide();
            dialog->deleteLater();
        } else {
            delete dialog;
        }
    }
    d->Release();
    CBaseCmdObj::Finish();
}
