#include "CAssyTrackCmd.h"

#include <Inventor/SoPickedPoint.h>
#include <Inventor/nodes/SoEventCallback.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include <QGuiApplication>
#include <QPointer>

#include "AssemblyCmdHelpers.h"
#include "AssemblyOpsCmd.h"
#include "CAnimationAPI.h"
#include "CAssyTrackDialog.h"
#include "CGraphOperation.h"
#include "CStringTable.h"
#include "CTransformEdit.h"
#include "HBhvBehaviorManager.h"
#include "Mox_CurveEntity.h"
#include "Mox_GeometryAttribute.h"
#include "Mox_Instance.h"
#include "Mox_Platform.h"
#include "TrackPolyline.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_EntityDetail.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "geometry/SoKAF_CurveKit.h"
#include "geometry/SoKAF_EdgeSetKit.h"
#include "geometry/SoKAF_Marker.h"

using kolta::platform::Text;

using NS_AnimEngine::CAnimationAPI;
using NS_AnimEngine::CAnimEngineManager;
using NS_AnimEngine::HBhvBehaviorManager;
using NS_AnimEngine::HPoint;
using NS_AnimEngine::HQuat;

KOLTA_IMPLEMENT_DYNCREATE(CAssyTrackCmd, CBaseCmdObj)

using assemblyops::CtrlDown;
using assemblyops::IsInstanceKit;
using assemblyops::PlcPath;

namespace {

constexpr int kWholeParts = 1;
constexpr int kCurves = 8;

SbVec3f Vec(const MOX_PNT32& p) {
    return SbVec3f(p.x, p.y, p.z);
}

}  // namespace

std::vector<SbVec3f> CAssyTrackCmd::TrackPoints(const SoKAF_EntityDetail* detail, SoPath* path) {
    std::vector<SbVec3f> points;
    SoKAF_MainDoc* doc = CGraphOperation::m_pActiveMainDocKit;
    const Mox_GeometryAttribute* attribute = detail->getGeoAttrib();
    auto world = [&](MOX_PNT32 p) {
        SbVec3f v = Vec(p);
        CGraphOperation::PointLocalToWorld(doc, path, v);
        return v;
    };
    if (!attribute) {
        if (SoVertexProperty* vp = detail->getVertexProp())
            for (int i = 0; i < vp->vertex.getNum(); ++i) {
                SbVec3f v = vp->vertex[i];
                CGraphOperation::PointLocalToWorld(doc, path, v);
                points.push_back(v);
            }
        return points;
    }
    if (detail->getEntityType() != KAF_ENTITY_MESH_EDGE) return points;
    if (attribute->GetGeoAttrType() == MoxGeoAttrLine) {
        const auto* line = static_cast<const Mox_LineAttribute*>(attribute);
        points = {world(line->GetStartPoint()), world(line->GetEndPoint())};
    } else if (attribute->GetGeoAttrType() == MoxGeoAttrEllipse) {
        const auto* arc = static_cast<const Mox_EllipseAttribute*>(attribute);
        MOX_DIR32 x, y, z;
        arc->GetXYZDir(x, y, z);
        SbMatrix placement;
        CGraphOperation::GetInsMatrixBySoPath(doc, path, placement, true, true);
        SbVec3f normal;
        placement.multDirMatrix(SbVec3f(z.x, z.y, z.z), normal);
        assemblyops::ArcFitPoints(world(arc->GetStartPoint()), world(arc->GetEndPoint()),
                                  world(arc->GetCenterPoint()), normal, arc->GetMinorRadius(), points);
    }
    return points;
}

class CAssyTrackCmdP {
public:
    explicit CAssyTrackCmdP(CAssyTrackCmd& owner) : owner(owner), texts(owner) {}
    ~CAssyTrackCmdP() {
        delete dialog.data();
        delete editor;
        if (marker) marker->unref();
    }

    bool IsTop(SoNode* node) const { return node == doc || (doc && node == doc->getActiveComp()); }

    CAssyTrackCmd& owner;
    assemblyops::PostedTexts texts;
    SoKAF_MainDoc* doc = nullptr;
    Mox_DocumentManager* manager = nullptr;
    CAnimationAPI* recorder = nullptr;
    CAnimEngineManager* animations = nullptr;
    SoKAF_MainDoc* doc2 = nullptr;
    int savedPolicy = 2;
    int savedFilter = 513;
    bool filterSaved = false;
    CTransformEdit* editor = nullptr;
    QPointer<CAssyTrackDialog> dialog;
    std::vector<HPoint> track;
    bool reselecting = false;
    std::vector<int> segmentEnds;
    SoKAF_Marker* marker = nullptr;
};

CAssyTrackCmd::CAssyTrackCmd() : d(std::make_unique<CAssyTrackCmdP>(*this)) {
    assemblyops::MapFinishCmd(*this);
}

CAssyTrackCmd::~CAssyTrackCmd() = default;

const std::vector<HPoint>& CAssyTrackCmd::Track() const {
    return d->track;
}

const std::vector<int>& CAssyTrackCmd::SegmentEnds() const {
    return d->segmentEnds;
}

CTransformEdit* CAssyTrackCmd::GetEditor() const {
    return d->editor;
}

CAssyTrackDialog* CAssyTrackCmd::GetDialog() const {
    return d->dialog.data();
}

void CAssyTrackCmd::PostText(const wchar_t* text) {
    d->texts.Post(text);
}

void CAssyTrackCmd::Init() {
    CBaseCmdObj::Init();
    d->animations = assemblyops::AnimationManagerOf(*this);
    if (SoKAF_MainDoc* doc = GetMainDocKit()) {
        d->marker = new SoKAF_Marker(GetKAFState());
        d->marker->ref();
        doc->addMarkerNode(d->marker);
    }
    SetFiltSamePathFlg(true);
}

int CAssyTrackCmd::Run() {
    CBaseCmdObj::Run();
    d->doc = d->doc2 = GetMainDocKit();
    d->recorder = CAnimationAPI::GetInstance(nullptr, nullptr);
    d->recorder->SetAEManager(d->animations);
    if (!d->doc) return 0;
    if (SoKAF_State* state = d->doc->getKAFState()) {
        d->savedFilter = state->getSelectionFilterType();
        d->filterSaved = true;
        state->setSelectionFilterType(kWholeParts);
    }
    if (assemblyops::EndIfSinglePart(
            *this, d->doc, Text(L"单个模型不允许移动", L"A single part opened on its own cannot be moved.")))
        return 0;
    if (!d->editor) {
        SoKAF_MainDoc* active = CGraphOperation::m_pActiveMainDocKit;
        d->manager = active ? active->getMoxDocManager() : nullptr;
        d->editor = new CTransformEdit(GetIVOViewer(), d->manager);
        if (d->editor->m_mode == CTransformEdit::ModeNone) d->editor->m_mode = CTransformEdit::ModeTranslate;
    }
    if (!d->dialog) {
        d->dialog = new CAssyTrackDialog(d->editor, this, assemblyops::MainWindowOf(*this));
        d->dialog->show();
        assemblyops::PlaceInMainCorner(d->dialog);
    }
    if (d->doc->getNumSelected() > 0) {
        d->editor->LoadSelection();
        d->dialog->ShowNames();
    }
    d->savedPolicy = d->doc->setSelectPolicy(SoSelection::TOGGLE);
    return 0;
}

void CAssyTrackCmd::Finish() {
    if (d->doc && d->marker) d->doc->removeMarker(d->marker);
    if (d->editor) d->editor->m_mode = CTransformEdit::ModeNone;
    if (d->doc && d->filterSaved)
        if (SoKAF_State* state = d->doc->getKAFState()) state->setSelectionFilterType(d->savedFilter);
    delete d->dialog.data();
    delete d->editor;
    d->editor = nullptr;
    if (d->doc) d->doc->setSelectPolicy(static_cast<SoSelection::Policy>(d->savedPolicy));
    CBaseCmdObj::Finish();
}

void CAssyTrackCmd::Location2EventCB(SoEventCallback* cb) {
    const SoPickedPoint* pick = cb ? cb->getPickedPoint() : nullptr;
    SoKAF_State* state = GetKAFState();
    if (!pick || !state || state->getSelectionFilterType() != kCurves) return;
    SoNode* filterNode = GetFilterNode(kafAsFull(pick->getPath()));
    if (CurePickPnt(pick, kCurves)) {
        if (Mox_CurveEntity* curve = CheckPickCurve(pick, true)) {
            if (curve->GetCurveType() == MoxCurveLine)
                AppendConnectData(pick, filterNode ? pick->getDetail(filterNode) : nullptr, state);
            delete curve;
        }
    }
    cb->setHandled();
}

void CAssyTrackCmd::AppendConnectData(const SoPickedPoint* pick, const SoDetail* detail, SoKAF_State* state) {
    if (!d->marker) return;
    if (!pick || !detail || !detail->isOfType(SoKAF_EntityDetail::getClassTypeId())) {
        d->marker->clearMarker(true);
        return;
    }
    const auto* entity = static_cast<const SoKAF_EntityDetail*>(detail);
    if (d->marker->containsEntID(entity->getEntityID())) return;
    d->marker->clearMarker(false);
    ScnStoreTools::AppendMarkForDetail(entity, pick->getObjectToWorld(), state, d->marker);
}

KAF_FULL_PATH_ACCESS void CAssyTrackCmd::TakeInstancePath(const SoPath* constPath) {
    CTransformEdit* editor = d->editor;
    // The selection's own path: it is cut back in place, as the selection keeps it.
    SoFullPath* path = const_cast<SoFullPath*>(kafAsFull(constPath));
    path->ref();
    struct Unref {
        SoFullPath* p;
        ~Unref() { p->unref(); }
    } keep{path};
    if (d->IsTop(path->getTail())) {
        PostText(Text(L"不能录制顶级模型的动画！", L"The top assembly cannot be animated!"));
        d->doc->deselect(path);
        return;
    }
    assemblyops::CutToInstance(path, d->recorder && d->recorder->m_bTopLevel);
    if (assemblyops::IsHiddenInstance(path)) return;
    const bool adding = CtrlDown() || d->reselecting;
    d->reselecting = false;
    if (adding) {
        const std::string plc = PlcPath(path);
        for (SoFullPath* held : std::vector<SoFullPath*>(editor->m_paths)) {
            if (held == path || PlcPath(held) != plc) continue;
            d->doc->deselect(path);
            d->doc->deselect(held);
            return;
        }
    } else if (d->doc->getNumSelected() > 1) {
        d->doc->deselectAll(1);
        d->doc->select(path);
        return;
    }
    editor->LoadSelection();
    d->dialog->ShowNames();
}

void CAssyTrackCmd::SelectionPathCB(const SoPath* path) {
    if (!path || !d->editor || d->editor->m_mode == CTransformEdit::ModeNone || !d->doc || !d->dialog) return;
    if (d->dialog->m_state == CAssyTrackDialog::ChoosingInstances)
        TakeInstancePath(path);
    else
        d->doc->deselect(const_cast<SoPath*>(path));
}

void CAssyTrackCmd::DeselectionPathCB(const SoPath* path) {
    if (!path || !d->editor || !d->dialog) return;
    SoNode* tail = kafFullTail(path);
    if (!tail || !tail->isOfType(SoKAF_ComponentKit::getClassTypeId()) ||
        d->dialog->m_state != CAssyTrackDialog::ChoosingInstances)
        return;
    if (!CtrlDown()) d->dialog->m_instancesChosen = false;
    d->editor->LoadSelection();
    d->dialog->ShowNames();
}

KAF_FULL_PATH_ACCESS long CAssyTrackCmd::SelectioningCB(const SoPickedPoint* pick) {
    SoPath* path = pick ? pick->getPath() : nullptr;
    if (!path || !d->editor || d->editor->m_mode == CTransformEdit::ModeNone || !d->dialog) return 1;
    SoNode* tail = kafFullTail(path);
    if (!tail || !(tail->isOfType(SoKAF_EdgeSetKit::getClassTypeId()) ||
                   tail->isOfType(SoKAF_CurveKit::getClassTypeId())))
        return 1;
    if (d->dialog->m_state == CAssyTrackDialog::ChoosingTrack) {
        if (!CtrlDown()) ClearPickedPoint();
        d->dialog->SetTrackChosen(true);
        return 0;
    }
    if (d->dialog->m_state == CAssyTrackDialog::ChoosingInstances) {
        TakeInstancePath(path);
        return 0;
    }
    if (d->doc) d->doc->deselect(path);
    return 0;
}

KAF_FULL_PATH_ACCESS bool CAssyTrackCmd::BuildTrack() {
    d->track.clear();
    d->segmentEnds.clear();
    for (int i = 0; i < GetNumPickedPoint(); ++i) {
        const SoPickedPoint* pick = GetPickedPoint(i);
        SoPath* path = pick ? pick->getPath() : nullptr;
        const SoDetail* detail = path ? pick->getDetail(kafFullTail(path)) : nullptr;
        if (!detail || !detail->isOfType(SoKAF_EntityDetail::getClassTypeId())) continue;
        const std::vector<SbVec3f> points = TrackPoints(static_cast<const SoKAF_EntityDetail*>(detail), path);
        if (points.empty()) continue;
        std::vector<SbVec3f> values;
        if (!assemblyops::FitKnotValues(points, values)) {
            PostText(
                Text(L"轨迹线拟合失败，已跳过该曲线", L"The curve could not be fitted and was skipped."));
            continue;
        }
        if (assemblyops::JoinTrackCurve(d->track, d->segmentEnds, values) ==
            assemblyops::TrackJoin::NotTouching) {
            PostText(Text(L"必须选择连续的参照线", L"Pick curves that join the track."));
            if (d->doc) d->doc->deselect(path);
            break;
        }
    }
    return !d->track.empty();
}

KAF_FULL_PATH_ACCESS void CAssyTrackCmd::Rec(bool reverse, HBhvBehaviorManager* manager) {
    CTransformEdit* editor = d->editor;
    if (!manager || manager->m_bPlaying || !editor) return;
    BuildTrack();
    std::vector<HPoint> track = d->track;
    std::vector<int> ends = d->segmentEnds;
    if (reverse) assemblyops::ReverseTrack(track, ends);
    std::vector<std::string> paths, names;
    std::vector<HPoint> starts, pivots;
    std::vector<HQuat> turns, parents;
    for (int i = 0; i < editor->m_count; ++i) {
        SoFullPath* path = editor->m_paths[static_cast<std::size_t>(i)];
        SbVec3f pivot(0, 0, 0);
        editor->GetPivot(pivot, editor->WorldStart(i));
        std::string target;
        CAnimationAPI::ConvertPlcPathToAEPlcPath(PlcPath(path), target, 16);
        std::wstring name;
        SoNode* tail = kafFullTail(path);
        if (tail && tail->isOfType(SoKAF_ComponentKit::getClassTypeId()))
            static_cast<SoKAF_ComponentKit*>(tail)->getKAFName(name);
        // Positions are recorded in units of the instance's own scale.
        const std::size_t k = static_cast<std::size_t>(i);
        const float unit = editor->m_localStartS[k][0] != 0 ? editor->m_localStartS[k][0] : 1.0f;
        const SbVec3f start = editor->m_localStartT[k] / unit;
        SbRotation parent = SbRotation::identity();
        for (int a = path->getLength() - 2; a >= 0; --a) {
            if (!IsInstanceKit(path->getNode(a))) continue;
            SoPath* up = path->copy(0, a + 1);
            up->ref();
            SbMatrix world;
            CGraphOperation::GetInsMatrixBySoPath(editor->m_pPlacementDoc, up, world, true, true);
            up->unref();
            SbVec3f t, s;
            SbRotation so;
            world.getTransform(t, parent, s, so);
            break;
        }
        paths.push_back(target);
        names.push_back(Mox_Platform::WStringToString(name));
        starts.emplace_back(start[0], start[1], start[2]);
        turns.push_back(assemblyops::ToQuat(editor->m_localStartR[k]));
        pivots.emplace_back(pivot[0], pivot[1], pivot[2]);
        parents.push_back(assemblyops::ToQuat(parent));
    }
    d->recorder->RecInsPosRotFollowPath(paths, names, starts, turns, pivots, track, ends, parents, manager);
}

KAF_FULL_PATH_ACCESS void CAssyTrackCmd::Preview(bool reverse, HBhvBehaviorManager* manager) {
    if (!manager || !d->editor || !d->dialog) return;
    std::vector<SoPath*> copies;
    for (SoFullPath* held : d->editor->m_paths) {
        SoPath* copy = held->copy();
        copy->ref();
        copies.push_back(copy);
    }
    if (d->dialog->m_state != CAssyTrackDialog::ChoosingInstances)
        d->dialog->SetState(CAssyTrackDialog::ChoosingInstances);
    manager->Rewind();
    manager->DeleteAllAnimations();
    Rec(reverse, manager);
    manager->Continue();
    for (SoPath* copy : copies) {
        // Held instances that are still selected stay so; the others are added again.
        bool selected = false;
        for (int i = 0; d->doc && i < d->doc->getNumSelected(); ++i)
            selected = selected || PlcPath(d->doc->getPath(i)) == PlcPath(copy);
        if (!selected && d->doc) {
            d->reselecting = true;
            d->doc->select(copy);
            d->reselecting = false;
        }
        copy->unref();
    }
}
