#include "CMeasureCmdBase.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/SoSceneManager.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/events/SoEvent.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoEventCallback.h>

#include "MarkupTools.h"
#include "MessageIds.h"
#include "Mox_Line.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
#include "PmiMeasureBuilder.h"
#include "View3DInventorViewer.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_EntityDetail.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "geometry/SoKAF_Marker.h"
#include "pmi/SoKAF_FdtKit.h"

namespace {

// Without a view two picks are one point within this model distance (Coin's squared measure).
constexpr float kSamePointTolerance = 0.1f;
// The pick radius of Coin's ray picks, which the viewer's event action uses unless it sets one.
constexpr float kDefaultPickRadius = 5.0f;
// A refusal's tip stays while the pointer is within this many pixels of the refused pick.
constexpr float kRefusalPixels = 8.0f;

}  // namespace

CMeasureCmdBase::CMeasureCmdBase(int filter, UINT firstTip)
    : m_nFilter(filter), m_nFirstTip(firstTip), m_pRecord(new MeasureCmdRecord) {
    m_pRecord->owner = this;
}

CMeasureCmdBase::~CMeasureCmdBase() {
    for (SoKAF_Marker* marker : m_markers) marker->unref();
    delete m_pRecord;
}

void CMeasureCmdBase::Init() {
    CBaseCmdObj::Init();
    if (SoKAF_State* state = GetKAFState()) {
        m_nSavedFilter = state->getSelectionFilterType();
        state->setSelectionFilterType(m_nFilter);
    }
    m_pRecord->targetProto = MeasureTargetPrototype(m_pMainDocKit);
    ReadMeasureColours(*this, *m_pRecord);
}

int CMeasureCmdBase::Run() {
    CBaseCmdObj::Run();
    if (!m_pRecord->tempNode) m_pRecord->tempNode = CreateMeasureTempNode(m_pMainDocKit);
    SendTips(m_nFirstTip);
    return 0;
}

void CMeasureCmdBase::Finish() {
    if (m_bDeselect && m_pMainDocKit) m_pMainDocKit->deselectAll(TRUE);
    setFilter(m_nSavedFilter);
    RemoveMeasureTempNode(m_pMainDocKit, m_pRecord->tempNode);
    SendTips(kTipReady);
    if (m_pMainDocKit)
        for (SoKAF_Marker* marker : m_markers) m_pMainDocKit->removeMarker(marker);
    CBaseCmdObj::Finish();
}

SoKAF_Marker* CMeasureCmdBase::addMarker() {
    if (!m_pMainDocKit) return nullptr;
    auto* marker = new SoKAF_Marker(GetKAFState());
    marker->ref();
    m_pMainDocKit->addMarkerNode(marker);
    m_markers.push_back(marker);
    return marker;
}

void CMeasureCmdBase::UpdateDataCmd(const UpdateDataType& type, const SoKAF_Value& value) {
    const int kind = static_cast<int>(type);
    if (kind == MEASURE_HOVER || kind == MEASURE_HOVER_SECOND) {
        void* pointer = nullptr;
        value.getValue(&pointer);
        std::unique_ptr<SoPickedPoint> hovered(static_cast<SoPickedPoint*>(pointer));
        if (kind == MEASURE_HOVER) {
            hoverFirst(hovered.get());
        } else {
            hoverSecond(hovered.get());
        }
        return;
    }
    SbVec3f text;
    if (kind == MEASURE_PREVIEW || kind == MEASURE_COMMIT) {
        if (value.getValue(text) != 0) return;
        if (kind == MEASURE_PREVIEW) {
            previewAt(text);
        } else {
            commitAt(text);
        }
        return;
    }
    if (kind == MEASURE_RESET) {
        resetPicks();
    } else {
        otherUpdate(kind);
    }
}

void CMeasureCmdBase::previewAt(const SbVec3f&) {}
void CMeasureCmdBase::commitAt(const SbVec3f&) {}
void CMeasureCmdBase::hoverFirst(SoPickedPoint*) {}
void CMeasureCmdBase::hoverSecond(SoPickedPoint*) {}

void CMeasureCmdBase::resetPicks() {
    releasePicks();
    showTemp(false);
}
void CMeasureCmdBase::otherUpdate(int) {}

void CMeasureCmdBase::setFilter(int filter) {
    if (SoKAF_State* state = GetKAFState()) state->setSelectionFilterType(filter);
}

SoCamera* CMeasureCmdBase::camera() const {
    return m_pIVOViewer ? m_pIVOViewer->getCamera() : nullptr;
}

MOX_MTX32 CMeasureCmdBase::cameraMatrix() const {
    return CameraRotationMatrix(camera());
}

void CMeasureCmdBase::cameraMatrix(double out[16]) const {
    const MOX_MTX32 m = cameraMatrix();
    for (int i = 0; i < 16; ++i) out[i] = m.m[i];
}

SoKAF_FdtKit* CMeasureCmdBase::tempKit() const {
    return MeasurePmiKit(m_pRecord->tempNode);
}

void CMeasureCmdBase::showTemp(bool visible) {
    if (m_pRecord->tempNode) m_pRecord->tempNode->setVisible(visible, true);
}

void CMeasureCmdBase::clearTempMarks() {
    if (SoKAF_FdtKit* kit = tempKit()) kit->clearMarker();
}

std::unique_ptr<Mox_PMI> CMeasureCmdBase::buildPmi(MoxPMITypeEnum type, PmiConstructFn construct,
                                                   const double points[][3], const SbVec3f& text,
                                                   double* viewMatrix) const {
    return BuildMeasurePMI(*m_pRecord, GetKAFState(), type, construct, points, text, viewMatrix);
}

bool CMeasureCmdBase::preview(std::unique_ptr<Mox_PMI> pmi) {
    return pmi && ShowMeasurePreview(m_pRecord->tempNode, pmi.get());
}

SoKAF_NodeKit* CMeasureCmdBase::commit(std::unique_ptr<Mox_PMI> built, Mox_PMI*& pmi) {
    pmi = nullptr;
    if (!built) return nullptr;
    showTemp(false);
    SoKAF_NodeKit* node = CommitMeasurePMI(m_pMainDocKit, *m_pRecord, std::move(built), pmi);
    if (pmi && pmi->GetNode()) PostNotify(static_cast<UINT>(CMDN_PMI_CREATED), pmi->GetNode()->GetID());
    return node;
}

bool CMeasureCmdBase::textPosition(const SbVec2s& position, SbVec3f& out) const {
    return projectPointer(position, nullptr, out);
}

void CMeasureCmdBase::postPreview(SoEventCallback* cb) {
    SbVec3f text;
    if (textPosition(cb->getEvent()->getPosition(), text) && !IsScheduled())
        PostUpdateData(UpdateDataType(MEASURE_PREVIEW), SoKAF_Value(text, ""));
}

bool CMeasureCmdBase::clickedText(SoEventCallback* cb, SbVec3f& out) const {
    if (const SoPickedPoint* under = cb->getPickedPoint()) {
        out = under->getPoint();
        return true;
    }
    return textPosition(cb->getEvent()->getPosition(), out);
}

void CMeasureCmdBase::releasePicks() {
    clearTempMarks();
    ClearPickedPoint();
    setFilter(ownFilter());
}

bool CMeasureCmdBase::projectPointer(const SbVec2s& position, const SbPlane* plane, SbVec3f& out) const {
    return ProjectPointer(m_pIVOViewer, position, plane, out);
}

void CMeasureCmdBase::postPick(int type, const SoPickedPoint* pick) {
    if (!pick || IsScheduled()) return;
    SoPickedPoint* copy = pick->copy();
    if (!PostUpdateData(UpdateDataType(type), SoKAF_Value(static_cast<void*>(copy), ""))) delete copy;
}

bool CMeasureCmdBase::snapToFeature(const SoPickedPoint* pick, double snap[3], bool useFilter) const {
    std::unique_ptr<Mox_CurveEntity> curve(CheckPickCurve(pick, useFilter));
    if (!IsLineOrArc(curve.get())) return false;
    std::unique_ptr<SoPickedPoint> line = LinePickCopy(pick);
    return line && SnapToFeaturePoint(line.get(), snap, snapReach());
}

SnapReach CMeasureCmdBase::snapReach() const {
    SnapReach reach;
    SoCamera* view = camera();
    if (!view || !m_pIVOViewer) return reach;
    const SbViewportRegion& region = m_pIVOViewer->getViewportRegion();
    reach.view = true;
    reach.volume = view->getViewVolume(region.getViewportAspectRatio());
    reach.viewport = region.getViewportSizePixels();
    return reach;
}

bool CMeasureCmdBase::samePoint(const SbVec3f& a, const SbVec3f& b) const {
    SnapReach reach = snapReach();
    if (!reach.view) return a.equals(b, kSamePointTolerance);
    const SoSceneManager* scene = m_pIVOViewer->getSceneManager();
    const SoHandleEventAction* events = scene ? scene->getHandleEventAction() : nullptr;
    // A radius of 0 leaves the ray pick its own.
    reach.pixels = events && events->getPickRadius() > 0 ? events->getPickRadius() : kDefaultPickRadius;
    double p[3], q[3];
    ToDoubles(a, p);
    ToDoubles(b, q);
    return reach.Reaches(p, q);
}

void CMeasureCmdBase::refusePick(const SoPickedPoint* pick, UINT tip) {
    m_nRefusedTip = pick ? tip : 0;
    if (pick) m_refusedAt = pick->getPoint();
    SendTips(tip);
}

UINT CMeasureCmdBase::refusedTip(const SbVec2s& position) {
    const SnapReach reach = snapReach();
    if (!m_nRefusedTip || !reach.view) return m_nRefusedTip;
    SbVec3f screen;
    reach.volume.projectToScreen(m_refusedAt, screen);
    const float dx = screen[0] * reach.viewport[0] - position[0],
                dy = screen[1] * reach.viewport[1] - position[1];
    if (dx * dx + dy * dy > kRefusalPixels * kRefusalPixels) m_nRefusedTip = 0;
    return m_nRefusedTip;
}

void CMeasureCmdBase::previewLineLength(const SoPickedPoint* hovered, MoxPMITypeEnum type) {
    std::unique_ptr<Mox_Line> line = PickLine(hovered);
    if (!line) return;
    double p[3], q[3], mid[3], layout[4][3];
    ToDoubles(line->GetStartPoint(), p);
    ToDoubles(line->GetEndPoint(), q);
    MarkLogic(p, q, cameraMatrix(), mid, layout);
    if (!preview(buildPmi(type, &PMICreateCntToCnt, layout, ToVec(mid)))) return;
    clearTempMarks();
    markPick(hovered, tempKit());
}

void CMeasureCmdBase::markPick(const SoPickedPoint* pick, SoKAF_FdtKit* kit) const {
    if (const SoKAF_EntityDetail* detail = EntityDetailOf(pick))
        ScnStoreTools::AppendMarkForDetail(detail, pick->getObjectToWorld(), GetKAFState(), kit);
}

std::unique_ptr<Mox_Line> CMeasureCmdBase::PickLine(const SoPickedPoint* pick) {
    std::unique_ptr<Mox_CurveEntity> curve(PickCurveWorldCopy(pick));
    if (!curve || curve->GetCurveType() != MoxCurveLine) return nullptr;
    return std::unique_ptr<Mox_Line>(static_cast<Mox_Line*>(curve.release()));
}

std::unique_ptr<SoPickedPoint> CMeasureCmdBase::LinePickCopy(const SoPickedPoint* pick) {
    if (!pick) return nullptr;
    std::unique_ptr<SoPickedPoint> copy(pick->copy());
    if (!CurePickPnt(copy.get(), kFilterLines)) return nullptr;
    return copy;
}

const SoKAF_EntityDetail* CMeasureCmdBase::EntityDetailOf(const SoPickedPoint* pick) {
    const SoDetail* detail = pick ? pick->getDetail() : nullptr;
    return detail && detail->isOfType(SoKAF_EntityDetail::getClassTypeId())
               ? static_cast<const SoKAF_EntityDetail*>(detail)
               : nullptr;
}
