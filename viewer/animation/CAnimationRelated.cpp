#include "CAnimationRelated.h"

#include <Inventor/SbLinear.h>
#include <Inventor/SoPath.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QDockWidget>
#include <QSlider>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "AnimationPlayApi.h"
#include "AnimationPlayFun.h"
#include "CAnimEngineManager.h"
#include "CAnimationAPI.h"
#include "CGraphOperation.h"
#include "CImageNoteEditor.h"
#include "CKoltaDoc.h"
#include "CKoltaDocData.h"
#include "CKoltaView.h"
#include "CKoltaViewAnimation.h"
#include "CViewContext.h"
#include "CZoomDialog.h"
#include "HBhvBehaviorManager.h"
#include "HIOManager.h"
#include "IViewFrame.h"
#include "KoltaViewerIds.h"
#include "View3DInventorViewer.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_FdtKit.h"

using namespace NS_AnimEngine;
using std::placeholders::_1;
using std::placeholders::_2;
using std::placeholders::_3;
using std::placeholders::_4;
using std::placeholders::_5;

namespace {

const char kZoomPrefix[] = "ZOOM";
// The name the recorder gives position animations.
const char kPositionAnimation[] = "位置";

IViewFrame* FrameOf(CKoltaView* view) {
    return view ? view->GetFrame() : nullptr;
}

HBhvBehaviorManager* CurrentAnimation(CKoltaView* view) {
    CKoltaDoc* document = view ? view->GetDocument() : nullptr;
    return document ? document->GetCurrentAnimation() : nullptr;
}

bool KeyEditorVisible(CKoltaView* view) {
    IViewFrame* frame = FrameOf(view);
    QDockWidget* pane = frame ? frame->GetPane(IDW_KEY_EDITOR_PANE) : nullptr;
    return pane && pane->isVisible();
}

void ToMatrix(const SbMatrix& m, float out[4][4]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out[i][j] = m[i][j];
}

}  // namespace

CAnimationRelated::CAnimationRelated(CKoltaView* view) : m_pView(view) {}

CAnimationRelated::~CAnimationRelated() {
    CAnimationAPI* recorder = CAnimationAPI::GetInstance();
    recorder->SetUpdateKeyEditorCB(nullptr, nullptr);
    recorder->SetUpdateKeyEditorPlayCB(nullptr, nullptr);
    if (CAnimEngineManager* manager = recorder->GetAEManager()) {
        manager->StartListAniqQuery();
        HBhvBehaviorManager* animation = nullptr;
        while (manager->GetNextListAniq(animation)) {
            if (!animation) continue;
            if (animation->m_bPlaying) animation->Stop(false);
            animation->SetAnimationPlayFun(nullptr);
        }
    }
    m_pPlayFun.reset();
    RemoveTrajectory();
    ClearNodeCache();
}

void CAnimationRelated::SetUpCallbacks() {
    if (m_pPlayFun) return;
    m_pPlayFun = std::make_unique<AnimationPlayFun>();
    m_pPlayFun->SetCBTran(std::bind(&CAnimationRelated::GetPlacementMatrix, this, _1, _2),
                          std::bind(&CAnimationRelated::SetPlacementMatrix, this, _1, _2),
                          std::bind(&CAnimationRelated::GetCamera, this, _1, _2, _3),
                          std::bind(&CAnimationRelated::SetCamera, this, _1, _2, _3),
                          std::bind(&CAnimationRelated::GetCameraTarget, this, _1, _2),
                          std::bind(&CAnimationRelated::PlayVisible, this, _1, _2, _3, _4),
                          std::bind(&CAnimationRelated::PlayColor, this, _1, _2, _3),
                          std::bind(&CAnimationRelated::PlayImage, this, _1, _2, _3, _4, _5),
                          std::bind(&CAnimationRelated::UpdateView, this, _1),
                          std::bind(&CAnimationRelated::PlayBegin, this),
                          std::bind(&CAnimationRelated::PlayEnd, this),
                          std::bind(&CAnimationRelated::PlayClipPlane, this, _1, _2, _3, _4, _5));
}

void CAnimationRelated::AttachCurrentAnimation() {
    CKoltaDoc* document = m_pView ? m_pView->GetDocument() : nullptr;
    CAnimEngineManager* manager = document ? document->GetDocData()->GetAnimationManager() : nullptr;
    if (!manager) return;
    HBhvBehaviorManager* animation = manager->GetCurrentAE();
    if (!animation) {
        animation = manager->AddAniq(0, 10, 0, nullptr, nullptr, nullptr);
        document->ApplyAnimationOptions();
    }
    if (!animation) return;
    animation->SetAnimationPlayFun(m_pPlayFun.get());
    if (const auto* config = document->GetConfig()) {
        if (config->fplayspeed() > 0)
            animation->m_iTicksPerSecond = static_cast<int>(config->fplayspeed() * 10);
        animation->m_bPlayScene = config->bplayscene();
    }
    if (IViewFrame* frame = FrameOf(m_pView))
        if (QSlider* slider = frame->GetTimeSlider()) slider->setValue(0);
    if (!ActiveScene()) return;
    ClearNodeCache();
    for (HBhvAnimation* leaf : animation->GetLeafAnimations()) {
        const HBhvTargetObject& target = leaf->GetTarget();
        if (target.GetType() != "PLCID") continue;
        LookUp(AnimationPlayApi::plcPathConvert(target.GetPath(), true));
    }
}

void CAnimationRelated::ClearNodeCache() {
    for (auto& entry : m_cache) entry.second->unref();
    m_cache.clear();
}

SoKAF_MainDoc* CAnimationRelated::ActiveScene() {
    m_pMainDoc = CGraphOperation::GetActiveMainDocKit();
    return m_pMainDoc;
}

SoPath* CAnimationRelated::LookUp(const std::string& path) {
    const auto found = m_cache.find(path);
    if (found != m_cache.end()) return found->second;
    SoKAF_MainDoc* scene = ActiveScene();
    SoKAF_ComponentKit* top = scene ? scene->getTopPrototype() : nullptr;
    if (!top || path.empty()) return nullptr;
    std::string shortPath;
    CGraphOperation::PlcPathConvert(path, shortPath);
    auto* resolved = new SoPath(8);
    resolved->ref();
    if (ScnStoreTools::StrPathToSoPath(top, shortPath, *resolved) < 0 || resolved->getLength() == 0) {
        resolved->unref();
        return nullptr;
    }
    m_cache[path] = resolved;
    return resolved;
}

int CAnimationRelated::ZoomBoxKey(const std::string& name) {
    if (name.compare(0, 4, kZoomPrefix) != 0) return -1;
    return std::atoi(name.c_str() + 4);
}

float CAnimationRelated::CameraFactor(const float v[3], const float s[3]) {
    if (static_cast<int>(v[1]) >= 1 && static_cast<int>(v[2]) >= 1 && s[1] != 0 && s[2] != 0)
        return v[0] / std::max(v[1] / s[1], v[2] / s[2]);
    return v[0];
}

// ---- placements ----

void CAnimationRelated::GetPlacementMatrix(const std::string& path, float matrix[4][4]) {
    SbMatrix placement = SbMatrix::identity();
    if (SoPath* resolved = LookUp(path))
        CGraphOperation::GetInsMatrixBySoPath(m_pMainDoc, resolved, placement, false, m_nInsMatrixFlag != 0);
    SbVec3f translation, scale;
    SbRotation rotation, orientation;
    placement.getTransform(translation, rotation, scale, orientation);
    SbMatrix uniform;
    uniform.setScale(scale[0]);
    if (scale[0] != 0) placement.multRight(uniform.inverse());
    ToMatrix(placement, matrix);
}

void CAnimationRelated::SetPlacementMatrix(const std::string& path, const float matrix[4][4]) {
    if (!ActiveScene()) return;
    // Playback moves parts without changing the user's model.
    CGraphOperation::QuietChanges playing;
    if (SoPath* resolved = LookUp(path))
        CGraphOperation::SetInsMatrixBySoPath(m_pMainDoc, resolved,
                                              SbMatrix(reinterpret_cast<const SbMat&>(matrix[0][0])),
                                              m_nInsMatrixFlag != 0, false);
    HBhvBehaviorManager* animation = CurrentAnimation(m_pView);
    const HOutputHandler* avi = HIOManager::GetCurrentHIOManager()->GetOutputHandler("avi");
    if (animation && animation->m_bShowTrackLine && (animation->m_bPlaying || (avi && avi->IsRunning())))
        RebuildTrajectory();
    else
        RemoveTrajectory();
}

void CAnimationRelated::RemoveTrajectory() {
    if (!m_pTrajectory) return;
    if (m_pMainDoc)
        for (int i = 0; i < m_pMainDoc->getNumTempChildren(); ++i)
            if (m_pMainDoc->getTmpChildByIndex(i) == m_pTrajectory) {
                m_pMainDoc->removeTempChild(i);
                break;
            }
    m_pTrajectory->unref();
    m_pTrajectory = nullptr;
}

void CAnimationRelated::RebuildTrajectory() {
    HBhvBehaviorManager* animation = CurrentAnimation(m_pView);
    if (!animation || !m_pMainDoc) return;
    if (!m_pTrajectory) {
        m_pTrajectory = new SoSeparator;
        m_pTrajectory->ref();
        m_pMainDoc->addTmpChild(m_pTrajectory);
    }
    m_pTrajectory->removeAllChildren();
    const int tick = static_cast<int>(animation->GetCurrentTick());
    for (HBhvAnimation* leaf : animation->GetLeafAnimations()) {
        if (leaf->GetName() != kPositionAnimation || leaf->GetFirstTick() > tick ||
            leaf->GetLastTick() < tick)
            continue;
        const HBhvInterpolator* pivots = leaf->GetInterpolator("Pivot");
        const HBhvInterpolator* positions = leaf->GetInterpolator("Pos");
        const HBhvInterpolator* rotations = leaf->GetInterpolator("QuatRot");
        const HBhvTimeline& timeline = leaf->GetTimeline();
        SbMatrix parent = SbMatrix::identity();
        const bool instance = leaf->GetTarget().GetType() == "PLCID";
        if (instance) {
            const std::string display = AnimationPlayApi::plcPathConvert(leaf->GetTarget().GetPath(), true);
            const std::size_t bar = display.rfind('|');
            if (bar != std::string::npos)
                CGraphOperation::GetInsMatrixByPlcPath(m_pMainDoc, display.substr(0, bar), parent, true,
                                                       true);
        }
        auto* coordinates = new SoCoordinate3;
        int count = 0;
        for (int key : timeline.Ticks()) {
            HKeyframe pivot, position, rotation;
            if (pivots) pivots->Evaluate(timeline, float(key), pivot);
            if (positions) positions->Evaluate(timeline, float(key), position);
            if (!rotations || !rotations->Evaluate(timeline, float(key), rotation)) rotation.v[3] = 1;
            const HPoint p = HBhvUtility::UniTanslationToMtxTanslation(
                HPoint(pivot.v[0], pivot.v[1], pivot.v[2]),
                HQuat(rotation.v[0], rotation.v[1], rotation.v[2], rotation.v[3]),
                HPoint(position.v[0], position.v[1], position.v[2]));
            SbVec3f point(p.x, p.y, p.z);
            if (instance) parent.multVecMatrix(point, point);
            coordinates->point.set1Value(count++, point);
        }
        if (count < 2) {
            coordinates->unref();
            continue;
        }
        auto* line = new SoSeparator;
        auto* light = new SoLightModel;
        light->model = SoLightModel::BASE_COLOR;
        auto* colour = new SoBaseColor;
        colour->rgb = SbColor(1, 0, 0);
        auto* style = new SoDrawStyle;
        style->lineWidth = 2;
        auto* set = new SoLineSet;
        set->numVertices = count;
        line->addChild(light);
        line->addChild(colour);
        line->addChild(style);
        line->addChild(coordinates);
        line->addChild(set);
        m_pTrajectory->addChild(line);
    }
}

// ---- cameras ----

SoCamera* CAnimationRelated::CameraOf(const std::string& name, float& aspect) {
    aspect = 1;
    View3DInventorViewer* viewer = nullptr;
    const int key = ZoomBoxKey(name);
    if (key >= 0) {
        CKoltaViewAnimation* parts = CKoltaViewAnimation::Of(m_pView);
        CZoomDialog* box = parts ? parts->FindZoomBox(key) : nullptr;
        viewer = box ? box->GetZoomViewer() : nullptr;
    } else {
        viewer = m_pView ? m_pView->GetViewer() : nullptr;
    }
    if (!viewer) return nullptr;
    const SbVec2s size = viewer->getViewportRegion().getWindowSize();
    if (size[1] > 0) aspect = float(size[0]) / float(size[1]);
    return viewer->getCamera();
}

void CAnimationRelated::GetCamera(const std::string& name, float scale[3], float matrix[4][4]) {
    float aspect = 1;
    SoCamera* camera = CameraOf(name, aspect);
    ToMatrix(SbMatrix::identity(), matrix);
    scale[0] = scale[1] = scale[2] = 0;
    if (!camera) return;
    if (ZoomBoxKey(name) >= 0) {
        CGraphOperation::GetCameraMatrix(camera, matrix);
    } else {
        const std::array<float, 16> m = m_pView->GetCameraMatrix();
        std::memcpy(&matrix[0][0], m.data(), sizeof(float) * 16);
    }
    const SbVec3f s = CGraphOperation::GetCameraScaleFactor(camera, aspect);
    for (int i = 0; i < 3; ++i) scale[i] = s[i];
}

void CAnimationRelated::SetCamera(const std::string& name, const float scale[3], const float matrix[4][4]) {
    float aspect = 1;
    SoCamera* camera = CameraOf(name, aspect);
    if (!camera) return;
    CGraphOperation::SetCameraMatrix(camera, matrix);
    const SbVec3f now = CGraphOperation::GetCameraScaleFactor(camera, aspect);
    const float s[3] = {now[0], now[1], now[2]};
    CGraphOperation::SetCameraScaleFactor(ActiveScene(), camera, CameraFactor(scale, s));
    const int key = ZoomBoxKey(name);
    if (CKoltaViewAnimation* parts = key >= 0 ? CKoltaViewAnimation::Of(m_pView) : nullptr)
        if (CZoomDialog* box = parts->FindZoomBox(key)) box->GetZoomViewer()->render();
}

void CAnimationRelated::GetCameraTarget(const std::string& name, float point[3]) {
    point[0] = point[1] = point[2] = 0;
    float aspect = 1;
    SoCamera* camera = CameraOf(name, aspect);
    if (!camera) return;
    const SbVec3f target = CGraphOperation::GetCameraTargetPnt(camera, ActiveScene());
    for (int i = 0; i < 3; ++i) point[i] = target[i];
}

// ---- display ----

void CAnimationRelated::PlayVisible(const std::string& path, const std::string& data, bool visible,
                                    float transparency) {
    const int key = ZoomBoxKey(path);
    if (key >= 0) {
        if (!m_pView) return;
        m_pView->GetContext()->SetZoomBoxMode(false);
        CKoltaViewAnimation* parts = CKoltaViewAnimation::Of(m_pView);
        if (!parts) return;
        const bool open = parts->FindZoomBox(key) != nullptr;
        if (visible && !open) parts->UpdateZoomBox(key, true, false);
        if (!visible && open) parts->UpdateZoomBox(key, false, false);
        return;
    }
    SoPath* resolved = LookUp(path);
    if (!resolved) return;
    CGraphOperation::QuietChanges playing;
    CGraphOperation::SetVisibilityBySoPath(m_pMainDoc, resolved, data, visible ? 1 : 0);
    CGraphOperation::SetTransparencyBySoPath(m_pMainDoc, resolved, data, visible ? transparency : 0.0f);
}

void CAnimationRelated::PlayColor(const std::string& path, const std::string& data, const float colour[3]) {
    CGraphOperation::QuietChanges playing;
    if (SoPath* resolved = LookUp(path))
        CGraphOperation::SetColorBySoPath(m_pMainDoc, resolved, data,
                                          SbVec3f(colour[0], colour[1], colour[2]));
}

void CAnimationRelated::PlayImage(const std::string& /*path*/, const std::string& image,
                                  const float position[2], const float size[3], bool show) {
    if (CImageNoteEditor* editor = ImageNoteEditorOf(m_pView)) editor->DetachImageKit(nullptr);
    SoKAF_MainDoc* scene = ActiveScene();
    SoKAF_NodeKit* root = scene ? CGraphOperation::GetRootNodeKit(scene, "") : nullptr;
    if (!root) return;
    const QString wanted = QStringLiteral("IMAGE:") + QString::fromStdString(image);
    SoKAF_NodeKit* found = nullptr;
    for (int i = 0; i < root->getNumChildNodeKit() && !found; ++i) {
        SoKAF_NodeKit* child = root->getChildNodeKit(i);
        SoKAF_EntityKit* entity = child ? child->getNodeEnt() : nullptr;
        if (!entity || !entity->isOfType(SoKAF_FdtKit::getClassTypeId())) continue;
        if (static_cast<SoKAF_FdtKit*>(entity)->getAttchMoxPMI()) continue;
        std::wstring name;
        entity->getKAFName(name);
        if (QString::fromStdWString(name).compare(wanted, Qt::CaseInsensitive) == 0) found = child;
    }
    HBhvBehaviorManager* animation = CurrentAnimation(m_pView);
    if (!animation || !animation->m_bPlayPic || !show) {
        if (found) root->removeChildNodeKit(found, false);
        return;
    }
    // The picture file stays inside the model's resource folder.
    if (found || !m_pView || size[0] == 0 || !HBhvUtility::IsSafeResourcePath(image)) return;
    const SbVec2s window = m_pView->GetViewer()->getViewportRegion().getWindowSize();
    const SbViewportRegion& region = m_pView->GetViewer()->getViewportRegion();
    const int w = window[0], h = window[1];
    if (w <= 0 || h <= 0) return;
    const int x = static_cast<int>(w / 2 - position[0]);
    const int y = static_cast<int>(h - (h / 2 - position[1]));
    const SbVec2s origin = region.getViewportOriginPixels();
    const SbVec2s extent = region.getViewportSizePixels();
    const SbVec2f location(float(x - origin[0]) / float(std::max<short>(extent[0], 1)),
                           float(y - origin[1]) / float(std::max<short>(extent[1], 1)));
    float a = float(h) / size[0];
    const float ratio = size[1] != 0 ? (float(w) / float(h)) / size[1] : 1.0f;
    if (ratio <= 1) a *= ratio;
    const std::filesystem::path folder =
        HBhvUtility::GetResourceFolder(m_pView->GetDocument()->GetPathName());
    const std::wstring file =
        QString::fromStdString(
            (folder / QString::fromStdString(image).replace('\\', '/').toStdString()).string())
            .toStdWString();
    CGraphOperation::CreateImageNode(scene, location, file, wanted.toStdWString(),
                                     static_cast<int>(a * size[2]), static_cast<int>(a), size[0], false);
}

void CAnimationRelated::UpdateView(void* behaviorManager) {
    View3DInventorViewer* viewer = m_pView ? m_pView->GetViewer() : nullptr;
    if (!viewer) return;
    if (viewer->isAnimating()) viewer->stopAnimating();
    auto* manager = static_cast<HBhvBehaviorManager*>(behaviorManager);
    if (manager && manager == CurrentAnimation(m_pView) && manager->HasAnimations()) {
        const int percent = static_cast<int>(manager->GetCurrentTickByPercentage());
        IViewFrame* frame = FrameOf(m_pView);
        QSlider* slider = frame ? frame->GetTimeSlider() : nullptr;
        if (slider && (manager->m_bPlaying || slider->value() != percent)) slider->setValue(percent);
        if (KeyEditorVisible(m_pView)) CAnimationAPI::GetInstance()->UpdateKeyEditorPlay();
    }
    if (manager && manager->m_bPlaying) m_pView->GetContext()->SetZoomBoxMode(false);
    viewer->scheduleRedraw();
}

void CAnimationRelated::PlayBegin() {
    SoKAF_MainDoc* scene = ActiveScene();
    if (!scene || !m_pView || !m_pView->GetDocument()) return;
    scene->enableChangeNotify(0);
    if (SoKAF_State* state = scene->getKAFState()) state->setAnimationMovingFlg(true);
    HBhvBehaviorManager* recorded = CAnimationAPI::GetInstance()->GetCurBehaviorManager();
    if (recorded && recorded->m_bPlayClipPlane) {
        CGraphOperation::DeleteClipNodeFromSceneGraph(scene);
        CGraphOperation::ClearClipLineFromSceneGraph(scene);
    }
    scene->deselectAll(TRUE);
    RemoveTrajectory();
    CAnimationAPI::GetInstance()->UpdateKeyEditorPlay();
}

void CAnimationRelated::PlayEnd() {
    if (SoKAF_MainDoc* scene = ActiveScene()) {
        scene->enableChangeNotify(1);
        if (SoKAF_State* state = scene->getKAFState()) state->setAnimationMovingFlg(false);
    }
    RemoveTrajectory();
    CAnimationAPI::GetInstance()->UpdateKeyEditorPlay();
}

void CAnimationRelated::PlayClipPlane(const std::string& id, const std::string& /*data*/,
                                      const float normal[3], const float point[3], bool visible) {
    CKoltaDoc* document = m_pView ? m_pView->GetDocument() : nullptr;
    SoKAF_MainDoc* scene = ActiveScene();
    if (!document || !scene || !CurrentAnimation(m_pView)) return;
    SoKAF_ComponentKit* top = scene->getTopPrototype();
    SoKAF_NodeKit* root = top ? top->getRootNode() : nullptr;
    char* end = nullptr;
    const unsigned long number = std::strtoul(id.c_str(), &end, 10);
    if (!root || id.empty() || (end && *end)) return;
    SoKAF_NodeKit* kit = root->getChildNodeKitByID(static_cast<unsigned int>(number));
    SoKAF_EntityKit* entity = kit ? kit->getNodeEnt() : nullptr;
    if (!entity || !entity->isOfType(SoKAF_ModelDisplay::getClassTypeId())) return;
    static_cast<SoKAF_ModelDisplay*>(entity)->updateClipPlane(SbVec3f(point[0], point[1], point[2]),
                                                              SbVec3f(normal[0], normal[1], normal[2]));
    kit->setVisible(visible, true);
    if (IViewFrame* frame = FrameOf(m_pView))
        frame->CheckCollaborationItem(static_cast<int>(number), visible ? 1 : 0);
}
