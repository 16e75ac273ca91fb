// The host kit's placement on screen (pinning, re-placing pinned notes, moving a sub-kit to a
// point) and its drag editing: press, move and release on a highlighted PMI, and attaching
// notes to magnetic lines and detaching them.

#include <Inventor/SbPlane.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoViewVolumeElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoTransform.h>

#include <vector>

#include "Mox_Ellipse.h"
#include "Mox_Line.h"
#include "Mox_PMI.h"
#include "PmiAnnotationPlane.h"
#include "PmiMathTypes.h"
#include "coinext/SoFiltPinBoundingBoxAction.h"
#include "core/KafDragEvents.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_EntityDetail.h"
#include "core/SoKAF_State.h"
#include "doc/SoComputeInterfereAction.h"
#include "pmi/DimensionDragEdit.h"
#include "pmi/SoKAF_CompositeTextKit.h"
#include "pmi/SoKAF_DimensionKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "pmi/SoKAF_FdtKitP.h"
#include "pmi/SoKAF_ImageKit.h"
#include "pmi/SoKAF_LeaderKit.h"
#include "pmi/SoKAF_MagneticLineKit.h"
#include "pmi/SoKAF_SymbolKit.h"

namespace {

SoKAF_FdtKit::TickClock* g_tickClock = nullptr;

// A note follows the cursor only this long after the press, so that a click does not move it.
constexpr std::uint32_t kNoteDragDelayMs = 300;

const wchar_t* const kRootLink = L"PATH|0";

SoKAF_SymbolKit* asSymbol(SoNode* node) {
    return node && node->isOfType(SoKAF_SymbolKit::getClassTypeId()) ? static_cast<SoKAF_SymbolKit*>(node)
                                                                     : nullptr;
}

SoKAF_DimensionKit* asDimension(SoNode* node) {
    return node && node->isOfType(SoKAF_DimensionKit::getClassTypeId())
               ? static_cast<SoKAF_DimensionKit*>(node)
               : nullptr;
}

bool isIdentity(const MOX_MTX32& plane) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (plane.m[i * 4 + j] != (i == j ? 1.0f : 0.0f)) return false;
    return true;
}

SbVec3f toSb(const MOX_PNT32& p) {
    return SbVec3f(p.x, p.y, p.z);
}

SoKAF_MagneticLineKit* lineOnPath(SoPath* path) {
    SoType type = SoKAF_MagneticLineKit::getClassTypeId();
    return static_cast<SoKAF_MagneticLineKit*>(
        SoComputeInterfereAction::GetNodeFromFullPathByType(kafAsFull(path), type));
}

// The measured curves of the host: each with the matrix that places its part.
struct Measured {
    const Mox_CurveEntity* curve;
    SbMatrix matrix;
};

std::vector<Measured> measuredCurves(SoKAF_FdtKit* host) {
    std::vector<SoKAF_EntityDetail*> details;
    std::vector<SbMatrix> matrices;
    std::vector<SbVec3f> first, second;
    std::vector<Measured> curves;
    if (host->getConnectEntity(details, matrices, first, second) != 1) return curves;
    for (std::size_t i = 0; i < details.size() && i < matrices.size(); ++i)
        curves.push_back({details[i] ? details[i]->getGeoCurve() : nullptr, matrices[i]});
    return curves;
}

bool isCurve(const Measured& m, MoxCurveTypeEnum type) {
    return m.curve && m.curve->GetCurveType() == type;
}

}  // namespace

// --- pinning and placement ---

void SoKAF_FdtKit::SetFixedState(int fixed) {
    if (Mox_PMI* pmi = getAttchMoxPMI()) {
        if (pmi->GetLeaders().empty() && pmi->IsFix()) return;
        pmi->SetFix(fixed != 0);
    }
    textPrep = fixed ? TEXT2D_ParallelToScreen : TEXT2D;
    if (SoKAF_SymbolKit* symbol = asSymbol(getSub2DEntity())) symbol->SetFixedState(fixed);
}

tagFdtDispData SoKAF_FdtKit::GetDispData() {
    tagFdtDispData data;
    if (SoKAF_SymbolKit* symbol = asSymbol(getSub2DEntity())) {
        data.pinned = symbol->GetFixedState();
        data.x = symbol->GetFixedPnt()[0];
        data.y = symbol->GetFixedPnt()[1];
    }
    return data;
}

void SoKAF_FdtKit::SetDispData(tagFdtDispData& data) {
    SoKAF_SymbolKit* symbol = asSymbol(getSub2DEntity());
    if (!symbol) return;
    symbol->SetFixedState(data.pinned);
    symbol->SetFixedPnt(SbVec2f(data.x, data.y));
}

void SoKAF_FdtKit::regenerate(const SbVec2f& point) {
    SoKAF_SymbolKit* symbol = asSymbol(getSub2DEntity());
    if (!symbol) return;
    symbol->SetFixedPnt(point);
    symbol->SetEditPntFlag(1, -1);
}

void SoKAF_FdtKit::regenerate(const SbVec3f& point, const SbViewVolume& volume) {
    SoKAF_2dEntityKit* sub = getSub2DEntity();
    if (SoKAF_SymbolKit* symbol = asSymbol(sub))
        regenerateSymbolKit(symbol, point, volume);
    else if (SoKAF_DimensionKit* dimension = asDimension(sub))
        regenerateDimensionKit(dimension, point, volume);
}

void SoKAF_FdtKit::regenerateSymbolKit(SoKAF_SymbolKit* kit, const SbVec3f& point,
                                       const SbViewVolume& volume) {
    auto* trans = static_cast<SoTransform*>(getAnyPart("transMat", FALSE, FALSE, FALSE));
    if (!kit || !trans || !kit->getPart("leaders", FALSE) || kit->getCompositeTextNum() <= 0) return;
    SoKAF_CompositeTextKit* text = kit->getCompositeTextByIndex(0);
    if (!text) return;
    SbMatrix align;
    align.setRotate(volume.getAlignRotation(FALSE));
    const int leaders = kit->getLeaderNum();
    if (leaders == 0 && text->textPrep.getValue() == TEXT2D_ParallelToScreen) {
        for (int i = 0; i < 3; ++i) align[3][i] = point[i];
        trans->setMatrix(align);
        return;
    }
    if (Mox_PMI* pmi = getAttchMoxPMI())
        if (pmi->GetPMISource() == MoxPMIFromCAD || !isIdentity(pmi->GetDefPlane())) return;
    if (leaders == 0) {
        text->setAnchorPnt(point, TRUE);
        return;
    }
    const int flag = kit->GetEditPntFlag();
    std::vector<std::vector<SbVec3f>> pairs;
    int index = -1;
    if (flag == 1 || flag == 2) {
        const SbVec3f shift = point - m_dragStart;
        for (int i = 0; i < leaders; ++i) {
            SoKAF_LeaderKit* leader = kit->getLeaderByIndex(i);
            const std::vector<SbVec3f> points = leader ? leader->getPoints() : std::vector<SbVec3f>();
            if (points.size() == 2) pairs.push_back({points[0], flag == 1 ? point : points[1] + shift});
        }
        if (flag == 2) m_dragStart = point;
    } else if (flag == 0) {
        index = kit->GetSelectLeaderIndex();
        SoKAF_LeaderKit* leader = index >= 0 && index < leaders ? kit->getLeaderByIndex(index) : nullptr;
        const std::vector<SbVec3f> points = leader ? leader->getPoints() : std::vector<SbVec3f>();
        if (points.size() == 2) pairs.push_back({point, points[1]});
    } else {
        return;
    }
    const double direction[3] = {align[0][0], align[0][1], align[0][2]};
    kit->regenerate(pairs, direction, direction, index);
    if (flag != 0) trans->setMatrix(SbMatrix::identity());
}

void SoKAF_FdtKit::regenerateDimensionKit(SoKAF_DimensionKit* kit, const SbVec3f& point,
                                          const SbViewVolume& volume) {
    if (!kit || isPMI.getValue()) return;
    SbVec3f p = point;
    const int type = kit->typeEnum.getValue();
    if (type == SoKAF_DimensionKit::DistanceDimension || type == SoKAF_DimensionKit::LengthDimension ||
        (type >= SoKAF_DimensionKit::PNT2PNTDimension && type <= SoKAF_DimensionKit::WheelBaseDimension)) {
        KafDimensionDrag::EditDistanceDim(kit, p);
        return;
    }
    const bool radial =
        type == SoKAF_DimensionKit::RadiusDimension || type == SoKAF_DimensionKit::DiameterDimension;
    const bool arc = type == SoKAF_DimensionKit::ArcLenDimension;
    if (!radial && !arc && type != SoKAF_DimensionKit::AngularDimension) return;
    Glb3dPntToPMIDefPlnPnt(volume, p);
    const std::vector<Measured> curves = measuredCurves(this);
    // A measured point of a curve, placed by its part's matrix and moved into the plane.
    auto inPlane = [&](const Measured& m, const MOX_PNT32& at) {
        SbVec3f world;
        m.matrix.multVecMatrix(toSb(at), world);
        Glb3dPntToPMIDefPlnPnt(volume, world);
        return world;
    };
    if (type == SoKAF_DimensionKit::AngularDimension) {
        if (curves.size() != 2 || !isCurve(curves[0], MoxCurveLine) || !isCurve(curves[1], MoxCurveLine))
            return;
        SbVec3f lines[2][2];
        for (int i = 0; i < 2; ++i) {
            const auto* line = static_cast<const Mox_Line*>(curves[std::size_t(i)].curve);
            lines[i][0] = inPlane(curves[std::size_t(i)], line->GetStartPoint());
            lines[i][1] = inPlane(curves[std::size_t(i)], line->GetEndPoint());
        }
        KafDimensionDrag::EditAngleDim(kit, lines[0], lines[1], p);
        return;
    }
    if (curves.size() != 1 || !isCurve(curves[0], MoxCurveEllipse)) return;
    const auto* ellipse = static_cast<const Mox_Ellipse*>(curves[0].curve);
    const SbVec3f centre = inPlane(curves[0], ellipse->GetCenterPoint());
    if (radial) {
        float major = 0, minor = 0;
        ellipse->GetRadius(major, minor);
        KafDimensionDrag::EditRdsOrDiaDim(kit, centre, major, p, type);
        return;
    }
    MOX_PNT32 start{0, 0, 0}, end{0, 0, 0};
    ellipse->GetCoordinatePnt(start, end);
    KafDimensionDrag::EditArcLengthDim(kit, centre, inPlane(curves[0], start), inPlane(curves[0], end), p);
}

void SoKAF_FdtKit::Glb3dPntToPMIDefPlnPnt(const SbViewVolume& volume, SbVec3f& point) {
    const SbMatrix plane = getPMIDefPlnMtx();
    SbVec3f origin;
    plane.multVecMatrix(SbVec3f(0, 0, 0), origin);
    double o[3] = {origin[0], origin[1], origin[2]};
    double x[3] = {plane[0][0], plane[0][1], plane[0][2]};
    double y[3] = {plane[1][0], plane[1][1], plane[1][2]};
    SbMatrix align;
    align.setRotate(volume.getAlignRotation(FALSE));
    _mox_locate locate;
    for (int i = 0; i < 3; ++i) locate.point[i] = point[i];
    // Row-major; its inverse's third column is the view's z axis, along which the point moves.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) locate.matrix[r * 4 + c] = align[r][c];
    CnvViewLocate(&locate, o, x, y, kPmiTolerance, &locate);
    const SbVec3f onPlane(float(locate.point[0]), float(locate.point[1]), float(locate.point[2]));
    plane.inverse().multVecMatrix(onPlane, point);
}

SbVec3f SoKAF_FdtKit::proj2dToGlobalPnt(SbVec2f normalised) {
    const float depth = -m_eventVolume.getPlane(0.0f).getDistance(SbVec3f(0, 0, 0));
    return m_eventVolume.getPlanePoint(depth, normalised);
}

SbVec3f SoKAF_FdtKit::getDragStartPnt() const {
    return m_dragStart;
}

void SoKAF_FdtKit::getBoundingBox(SoGetBoundingBoxAction* action) {
    SoState* state = action->getState();
    state->push();
    bool pinned = false;
    SoKAF_SymbolKit* symbol = asSymbol(getSub2DEntity());
    if (symbol && symbol->textPrep.getValue() == SoKAF_SymbolKit::TEXT2D_ParallelToScreen) {
        // A pinned note keeps its place on screen: it is put back under its point every pass.
        pinned = true;
        symbol->SetEditPntFlag(1, -1);
        const SbBool notify = enableNotify(FALSE);
        const SbMatrix& model = SoModelMatrixElement::get(state);
        SbVec3f origin;
        model.multVecMatrix(SbVec3f(0, 0, 0), origin);
        const SbViewVolume& volume = SoViewVolumeElement::get(state);
        const float depth = -volume.getPlane(0.0f).getDistance(origin);
        const SbVec2f fixed = symbol->GetFixedPnt();
        if (fixed[0] != -1.0f && fixed[1] != -1.0f) {
            SbVec3f at = volume.getPlanePoint(depth, fixed);
            model.inverse().multVecMatrix(at, at);
            regenerateSymbolKit(symbol, at, volume);
        }
        enableNotify(notify);
    }
    const bool filter = SoFiltPinBoundingBoxAction::isFiltPin(action) != 0;
    if (!filter && (getVisibleFlg() || getEnablePickFlg())) SoBaseKit::getBoundingBox(action);
    if (filter || pinned) SoCacheElement::invalidate(state);
    state->pop();
}

// --- drag editing ---

void SoKAF_FdtKit::setTickClock(TickClock* clock) {
    g_tickClock = clock;
}

std::uint32_t SoKAF_FdtKit::getTickCount() {
    return g_tickClock ? g_tickClock() : kafSystemTickCount();
}

// Another kit being dragged is held until the release; the kit itself is not, so that a release
// that never comes does not keep it alive.
void SoKAF_FdtKit::setDraggedKit(SoKAF_FdtKit* kit) {
    if (kit && kit != this) kit->ref();
    if (m_p->dragged && m_p->dragged != this) m_p->dragged->unref();
    m_p->dragged = kit;
}

void SoKAF_FdtKit::handleEvent(SoHandleEventAction* action) {
    SoBaseKit::handleEvent(action);
    m_eventVolume = SoViewVolumeElement::get(action->getState());
    kafRouteDragEvent(*this, action);
}

void SoKAF_FdtKit::BeforDrag(SoHandleEventAction* action) {
    SoKAF_State* state = getKAFState();
    if (state && !state->getDragging()) return;
    const SoPickedPoint* picked = action->getPickedPoint();
    SoPath* path = picked ? picked->getPath() : nullptr;
    if (!path || kafFullLength(path) == 0) return;
    SoKAF_FdtKit* target = nullptr;
    for (int i = kafFullLength(path) - 1; i >= 0 && !target; --i) {
        SoNode* node = path->getNode(i);
        if (node && node->isOfType(getClassTypeId())) target = static_cast<SoKAF_FdtKit*>(node);
    }
    if (!target || !target->m_highLight) return;
    // Pictures are not dragged here; they keep their highlight and nothing else changes.
    SoKAF_2dEntityKit* sub = target->getSub2DEntity();
    if (sub && sub->isOfType(SoKAF_ImageKit::getClassTypeId())) return;
    setDraggedKit(target);
    target->m_highLight = 0;
    target->m_pressTime = getTickCount();
    target->m_mouseDown = 1;
    if (SoKAF_SymbolKit* symbol = asSymbol(sub)) {
        target->m_dragStart = picked->getPoint();
        symbol->ChkSymbolKitMovPnt(picked->getPoint(), target->getPMIDefPlnMtx(), m_eventVolume);
        SoType lineType = SoKAF_MagneticLineKit::getClassTypeId();
        target->magneticPathList.truncate(0);
        if (SoNode* root = action->getPickRoot())
            SoComputeInterfereAction::SearchPathsByType(root, lineType, target->magneticPathList);
    }
    m_p->pressAt = action->getEvent()->getNormalizedPosition(action->getViewportRegion());
    m_p->lastAt = m_p->pressAt;
    m_p->moved = false;
    if (state) {
        m_p->frameSelection = state->getFrameSelectionStatus();
        state->setFrameSelectionStatus(false);
    }
}

void SoKAF_FdtKit::Dragging(SoHandleEventAction* action) {
    SoKAF_FdtKit* target = m_p->dragged;
    if (!target) return;
    const SbVec2f at = action->getEvent()->getNormalizedPosition(action->getViewportRegion());
    SbVec3f point;
    if (asSymbol(target->getSub2DEntity())) {
        if (std::uint32_t(getTickCount() - target->m_pressTime) < kNoteDragDelayMs) return;
        if (target->m_mouseDown != 2) {
            target->m_mouseDown = 2;
            target->DelMagneticLineRelation();
        }
        const SoPickedPoint* picked = action->getPickedPoint();
        point = picked ? picked->getPoint() : proj2dToGlobalPnt(at);
    } else {
        point = proj2dToGlobalPnt(at);
    }
    target->regenerate(point, m_eventVolume);
    m_p->lastAt = at;
    m_p->moved = true;
}

void SoKAF_FdtKit::AfterDrag(SoHandleEventAction* action) {
    SoKAF_FdtKit* target = m_p->dragged;
    if (!target) return;
    target->ref();
    if (target->m_mouseDown == 2) target->DealMegneticInPort(action->getViewportRegion(), m_eventVolume);
    // A click, or a drag that came back to where it began, leaves the model PMI as it was.
    if (m_p->moved && m_p->lastAt != m_p->pressAt)
        target->serializeFromMOX_Fdt(target->getAttchMoxPMI(), true);
    target->m_mouseDown = 0;
    target->clearMagneticPathList();
    setDraggedKit(nullptr);
    if (SoKAF_State* state = getKAFState()) state->setFrameSelectionStatus(m_p->frameSelection);
    target->unref();
}

// --- magnetic lines ---

void SoKAF_FdtKit::DelMagneticLineRelation() {
    bool changed = false;
    for (int i = 0; i < magneticPathList.getLength(); ++i) {
        SoKAF_MagneticLineKit* line = lineOnPath(magneticPathList[i]);
        if (line && line->IsPMIRelatedMagneticLine(line, this)) {
            changed = line->DelPMIRelation(this, kRootLink);
            break;
        }
    }
    if (magneticPathList.getLength() > 0) {
        Mox_PMI* pmi = getAttchMoxPMI();
        const bool fixed = pmi && pmi->IsFix();
        SetFixedState(0);
        changed = changed || fixed != (pmi && pmi->IsFix());
    }
    // A note that was neither held nor pinned in the model has nothing new for it.
    if (changed) serializeFromMOX_Fdt(getAttchMoxPMI(), true);
}

void SoKAF_FdtKit::DealMegneticInPort(const SbViewportRegion& region, const SbViewVolume& volume) {
    for (int i = 0; i < magneticPathList.getLength(); ++i) {
        SoKAF_MagneticLineKit* line = lineOnPath(magneticPathList[i]);
        SbVec2f crossing;
        if (!line || !line->getEffective() || !line->IsMagneticLineInter(this, region, volume, crossing))
            continue;
        line->AddPMIRelation(this, kRootLink);
        line->UpdatePmiRatio(region.getWindowSize(), this, crossing);
        line->MovePmiConnectMegnetic();
        const SoKAF_MagneticLineKit::FdtMap notes = line->GetFdtMap();
        for (const auto& entry : notes) {
            SoKAF_FdtKit* host = entry.second ? entry.second->fdtKit : nullptr;
            if (Mox_PMI* pmi = host ? host->getAttchMoxPMI() : nullptr) host->serializeFromMOX_Fdt(pmi, true);
        }
        return;
    }
}

void SoKAF_FdtKit::callDoAction(SoAction* action, SoNode* node) {
    if (!action || !node || !node->isOfType(getClassTypeId()) ||
        !action->isOfType(SoComputeInterfereAction::getClassTypeId()))
        return;
    auto* interfere = static_cast<SoComputeInterfereAction*>(action);
    auto* kit = static_cast<SoKAF_FdtKit*>(node);
    kit->DealMegneticInPort(interfere->getViewportRegion(), interfere->getViewVolume());
    kit->clearMagneticPathList();
}

void SoKAF_FdtKit::clearMagneticPathList() {
    magneticPathList.truncate(0);
}
