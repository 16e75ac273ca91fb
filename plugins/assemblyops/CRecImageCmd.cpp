#include "CRecImageCmd.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/events/SoEvent.h>
#include <Inventor/nodes/SoEventCallback.h>

#include <QFileDialog>
#include <QString>
#include <algorithm>

#include "AnimResources.h"
#include "AssemblyOpsCmd.h"
#include "CAnimEngineManager.h"
#include "CAnimationAPI.h"
#include "CGraphOperation.h"
#include "CStringTable.h"
#include "HBhvBehaviorManager.h"
#include "View3DInventorViewer.h"
#include "doc/SoKAF_MainDoc.h"

using kolta::platform::Text;

using NS_AnimEngine::CAnimationAPI;

KOLTA_IMPLEMENT_DYNCREATE(CRecImageCmd, CBaseCmdObj)

class CRecImageCmdP {
public:
    explicit CRecImageCmdP(CRecImageCmd* owner) : owner(owner) {}
    void Choose();
    void Place();
    // Client pixels of an event (y down).
    bool ClientPoint(SoEventCallback* cb, int& x, int& y) const;

    CRecImageCmd* owner;
    std::wstring chosen;
    AnimResource resource;
    CAnimationAPI* api = nullptr;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool armed = false;
    bool waiting = false;  // a picture is chosen
};

void CRecImageCmdP::Choose() {
    SoKAF_MainDoc* doc = owner->GetMainDocKit();
    if (!doc) return;
    const QString file = QFileDialog::getOpenFileName(
        assemblyops::MainWindowOf(*owner), Text("打开图片文件", "Open Picture File"), QString(),
        Text("图片文件 (*.jpg);;PNG (*.png)", "JPEG pictures (*.jpg);;PNG (*.png)"), nullptr,
        QFileDialog::DontResolveSymlinks);
    if (file.isEmpty() || !PlanAnimResource(doc, file.toStdWString(), resource)) {
        owner->SendMessage(assemblyops::kFinishCmd);
        return;
    }
    chosen = file.toStdWString();
    // The same key as the recording: a picture already in the folder under this name is animated.
    NS_AnimEngine::HBhvBehaviorManager* manager = api ? api->GetCurBehaviorManager() : nullptr;
    if (manager && manager->FindAnimation("IMAGE:" + resource.FolderAndName(), "Pos")) {
        const QString name = QString::fromStdString(resource.name);
        const QString text = Text("图片 %1 的动画已存在，不能重复插入同一图片！",
                                  "The picture %1 has an animation already: it cannot be inserted twice!")
                                 .arg(name);
        assemblyops::ShowMessage(text.toStdWString().c_str());
        owner->SendMessage(assemblyops::kFinishCmd);
        return;
    }
    waiting = true;
}

void CRecImageCmdP::Place() {
    SoKAF_MainDoc* doc = owner->GetMainDocKit();
    View3DInventorViewer* viewer = owner->GetIVOViewer();
    if (!doc || !viewer) return;
    if (!PlaceAnimResource(resource)) {
        assemblyops::ShowMessage(Text(L"复制图片失败!", L"The picture could not be copied!"));
        return;
    }
    const int left = std::min(x1, x2), right = std::max(x1, x2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    const int width = right - left, height = bottom - top;
    if (width < 1 || height < 1) return;
    const SbViewportRegion& region = viewer->getViewportRegion();
    const SbVec2s window = region.getWindowSize();
    const int w = window[0], h = window[1];
    const int cx = left + width / 2, cy = top + height / 2;
    const SbVec2s origin = region.getViewportOriginPixels(), extent = region.getViewportSizePixels();
    const SbVec2f location(float(cx - origin[0]) / float(std::max<short>(extent[0], 1)),
                           float(h - cy - origin[1]) / float(std::max<short>(extent[1], 1)));
    const std::wstring name = L"IMAGE:" + QString::fromStdString(resource.name).toStdWString();
    CGraphOperation::CreateImageNode(doc, location,
                                     QString::fromStdString(resource.destination.string()).toStdWString(),
                                     name, width, height, double(h) / double(height), false);
    const float position[2] = {float(w / 2 - cx), float(h / 2 - cy)};
    const float size[3] = {float(h) / float(height), float(w) / float(h), float(width) / float(height)};
    if (api)
        api->RecImageVisible("IMAGE:" + resource.FolderAndName(), resource.name, position, size, true,
                             nullptr);
    armed = false;
    waiting = false;
    owner->SendMessage(assemblyops::kFinishCmd);
}

bool CRecImageCmdP::ClientPoint(SoEventCallback* cb, int& x, int& y) const {
    View3DInventorViewer* viewer = owner->GetIVOViewer();
    if (!cb || !cb->getEvent() || !viewer) return false;
    const SbVec2s at = cb->getEvent()->getPosition();
    x = at[0];
    y = viewer->getViewportRegion().getWindowSize()[1] - at[1];
    return true;
}

CRecImageCmd::CRecImageCmd() : d(std::make_unique<CRecImageCmdP>(this)) {
    assemblyops::MapFinishCmd(*this);
}

CRecImageCmd::~CRecImageCmd() = default;

void CRecImageCmd::Init() {
    CBaseCmdObj::Init();
    if (NS_AnimEngine::CAnimEngineManager* manager = assemblyops::AnimationManagerOf(*this)) {
        d->api = CAnimationAPI::GetInstance(nullptr, nullptr);
        d->api->SetAEManager(manager);
    }
}

int CRecImageCmd::Run() {
    CBaseCmdObj::Run();
    d->Choose();
    return 0;
}

void CRecImageCmd::Press(int x, int y) {
    if (!d->waiting) return;
    d->x1 = d->x2 = x;
    d->y1 = d->y2 = y;
    d->armed = true;
}

void CRecImageCmd::MoveTo(int x, int y) {
    if (!d->armed) return;
    d->x2 = x;
    d->y2 = y;
}

void CRecImageCmd::Release(int x, int y) {
    if (!d->armed) return;
    MoveTo(x, y);
    d->Place();
}

void CRecImageCmd::Mouse_LButtonDown(SoEventCallback* cb) {
    int x = 0, y = 0;
    if (d->ClientPoint(cb, x, y)) Press(x, y);
}

void CRecImageCmd::Location2EventCB(SoEventCallback* cb) {
    int x = 0, y = 0;
    if (d->ClientPoint(cb, x, y)) MoveTo(x, y);
}

void CRecImageCmd::Mouse_LButtonUp(SoEventCallback* cb) {
    int x = 0, y = 0;
    if (d->ClientPoint(cb, x, y)) Release(x, y);
}
