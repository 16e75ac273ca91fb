#include "CFaceMeasureCmd.h"

#include <Inventor/SbPlane.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/events/SoEvent.h>
#include <Inventor/nodes/SoEventCallback.h>

#include "CMathGeolib.h"
#include "CMathVector.h"
#include "MarkupTools.h"
#include "Mox_GeometryAttribute.h"
#include "Mox_Line.h"
#include "Mox_PMI.h"
#include "PmiMeasureBuilder.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "doc/SoKAF_MainDoc.h"
#include "geometry/SoKAF_Marker.h"
#include "pmi/SoKAF_FdtKit.h"

namespace {

constexpr UINT kTipFace1 = 24800;
constexpr UINT kTipFace2 = 24801;
constexpr UINT kTipFace = 24797;
constexpr UINT kTipPoint = 24798;
constexpr UINT kTipTargetLine = 24750;
constexpr UINT kTipNotParallelFaces = 24793;
constexpr UINT kTipCoplanar = 24794;
constexpr UINT kTipSelectPlane = 24795;
constexpr UINT kTipPointInPlane = 24796;
constexpr UINT kTipLineInPlane = 24806;
constexpr UINT kTipLineNotParallel = 24807;
constexpr double kPlaneMarkSize = 5.0;

// The attribute kind of the picked face: 1 a plane, another kind, or 0 without one.
int FaceKind(const SoPickedPoint* pick) {
    std::unique_ptr<Mox_GeometryAttribute> face(PickFaceWorldCopy(pick));
    return face ? static_cast<int>(face->GetGeoAttrType()) : 0;
}

// The unit normal of the picked plane face.
bool FaceNormal(const SoPickedPoint* pick, double normal[3]) {
    std::unique_ptr<Mox_GeometryAttribute> face(PickFaceWorldCopy(pick));
    if (!face || face->GetGeoAttrType() != MoxGeoAttrPlane) return false;
    const MOX_DIR32 n = static_cast<const Mox_PlaneFaceAttribute*>(face.get())->GetNormal();
    const double raw[3] = {n.x, n.y, n.z};
    double length = 0.0;
    return CMathVector::zqvt04(3, raw, length, normal) == 0;
}

// The distance of b's foot on the normal line through a from a: how far b lies off a's plane.
double OffPlane(const double a[3], const double normal[3], const double b[3]) {
    double foot[3] = {a[0], a[1], a[2]}, t = 0.0, distance = 0.0, apart = 0.0;
    CMathGeolib::zhpl00(3, b, 3, a, normal, kMarkupLengthTol, kMarkupAngleTol, foot, t, distance);
    CMathGeolib::znpp00(3, a, foot, apart);
    return apart;
}

}  // namespace

struct CFaceMeasureCmd::Layout {
    double points[6][3] = {};
    bool snapped = false;
    double snap[3] = {};
};

CFaceMeasureCmd::CFaceMeasureCmd(Kind kind)
    : CMeasureCmdBase(kind == FACE_TO_FACE ? kFilterFaces : kFilterFaces | kFilterLines,
                      kind == FACE_TO_FACE ? kTipFace1 : kTipFace),
      m_kind(kind) {
    setDeselectOnFinish(true);
}

void CFaceMeasureCmd::Init() {
    CMeasureCmdBase::Init();
    SetFiltSamePathFlg(true);
    if (m_pFace) return;
    m_pFace = addMarker();
    m_pHover = addMarker();
}

UINT CFaceMeasureCmd::secondTip() const {
    switch (m_kind) {
        case FACE_TO_FACE:
            return kTipFace2;
        case LINE_TO_FACE:
            return kTipTargetLine;
        default:
            return kTipPoint;
    }
}

int CFaceMeasureCmd::CheckingData(const SoPickedPoint* face, const SoPickedPoint* second) {
    double n[3], a[3], b[3];
    if (!face || !second || !FaceNormal(face, n)) return -1;
    ToDoubles(face->getPoint(), a);
    ToDoubles(second->getPoint(), b);
    UINT refusal = 0;
    if (m_kind == FACE_TO_FACE) {
        double n2[3];
        if (!FaceNormal(second, n2)) return -1;
        if (CMathVector::zkvt00(3, n, n2, kMarkupAngleTol) != 0) {
            refusal = kTipNotParallelFaces;
        } else if (OffPlane(a, n, b) < kMarkupLengthTol) {
            refusal = kTipCoplanar;
        }
    } else if (m_kind == LINE_TO_FACE) {
        std::unique_ptr<Mox_Line> line = PickLine(second);
        if (!line) return -1;
        const MOX_PNT32 s = line->GetStartPoint(), e = line->GetEndPoint();
        const double d[3] = {e.x - s.x, e.y - s.y, e.z - s.z};
        if (CMathVector::zkvt02(3, d, n, kMarkupAngleTol) != 0) {
            refusal = kTipLineNotParallel;
        } else if (OffPlane(a, n, b) < kMarkupLengthTol) {
            refusal = kTipLineInPlane;
        }
    } else if (OffPlane(a, n, b) < kMarkupLengthTol) {
        refusal = kTipPointInPlane;
    }
    if (refusal == 0) return 0;
    SendTips(refusal);
    return static_cast<int>(refusal);
}

long CFaceMeasureCmd::SelectioningCB(const SoPickedPoint* pick) {
    if (!EntityDetailOf(pick)) return 1;
    const int picks = GetNumPickedPoint();
    if (picks >= 2) return 1;
    if (picks == 0) {
        const int kind = FaceKind(pick);
        if (kind == 0) return 1;
        if (kind != MoxGeoAttrPlane) {
            SendTips(kTipSelectPlane);
            return 1;
        }
        if (m_kind == FACE_TO_FACE) SendTips(kTipFace1);
        if (m_kind == LINE_TO_FACE) SendTips(kTipFace);
        return 0;
    }
    long answer = 1;
    switch (m_kind) {
        case FACE_TO_FACE: {
            const int kind = FaceKind(pick);
            if (kind == 0) return 1;
            if (kind != MoxGeoAttrPlane) {
                SendTips(kTipSelectPlane);
                return 1;
            }
            if (CheckingData(GetPickedPoint(0), pick) != 0) return 1;
            SendTips(kTipFace2);
            answer = 0;
            break;
        }
        case LINE_TO_FACE:
            if (PickLine(pick) && CheckingData(GetPickedPoint(0), pick) == 0) answer = 0;
            SendTips(kTipTargetLine);
            break;
        case POINT_TO_FACE:
            SendTips(kTipPoint);
            if (CheckingData(GetPickedPoint(0), pick) == 0) answer = 0;
            break;
    }
    if (answer == 0) setFilter(kFilterNone);
    return answer;
}

void CFaceMeasureCmd::clearMarkers() {
    for (SoKAF_Marker* marker : {m_pFace, m_pHover})
        if (marker) marker->clearMarker(true);
}

bool CFaceMeasureCmd::textPosition(const SbVec2s& position, SbVec3f& out) const {
    const SoPickedPoint* face = GetPickedPoint(0);
    const SoPickedPoint* second = GetPickedPoint(1);
    if (camera() && face && second) {
        SbVec3f other = face->getPoint();
        if (m_kind == POINT_TO_FACE) {
            double p[3], foot[3];
            ToDoubles(second->getPoint(), p);
            if (FootOnPickedFace(face, p, foot) != 0) return projectPointer(position, nullptr, out);
            other = ToVec(foot);
        }
        const SbPlane plane = CameraPlaneThroughMidpoint(camera(), other, second->getPoint());
        return projectPointer(position, &plane, out);
    }
    return projectPointer(position, nullptr, out);
}

void CFaceMeasureCmd::Location2EventCB(SoEventCallback* cb) {
    cb->setHandled();
    clearMarkers();
    const SoPickedPoint* pick = cb->getPickedPoint();
    const int picks = GetNumPickedPoint();
    if (picks == 0) {
        if (pick) {
            std::unique_ptr<SoPickedPoint> face(pick->copy());
            if (CurePickPnt(face.get(), kFilterFaces) && m_pFace)
                m_pFace->appendPlane(face->getPoint(), face->getNormal(), kPlaneMarkSize);
        }
        SendTips(m_kind == FACE_TO_FACE ? kTipFace1 : kTipFace);
        return;
    }
    if (picks == 1) {
        const SoPickedPoint* first = GetPickedPoint(0);
        if (m_pFace) m_pFace->appendPlane(first->getPoint(), first->getNormal(), kPlaneMarkSize);
        if (m_kind == FACE_TO_FACE) {
            if (pick) {
                std::unique_ptr<SoPickedPoint> face(pick->copy());
                if (CurePickPnt(face.get(), kFilterFaces) && m_pHover)
                    m_pHover->appendPlane(face->getPoint(), face->getNormal(), kPlaneMarkSize);
            }
            SendTips(kTipFace2);
            return;
        }
        if (pick && !GetFilterNode(kafAsFull(pick->getPath()))) return;
        std::unique_ptr<SoPickedPoint> line = pick ? LinePickCopy(pick) : nullptr;
        if (m_kind == LINE_TO_FACE) {
            if (line && PickLine(line.get()))
                ScnStoreTools::AppendMarkForDetail(EntityDetailOf(line.get()), line->getObjectToWorld(),
                                                   GetKAFState(), m_pHover);
            SendTips(kTipTargetLine);
            return;
        }
        if (line && m_pHover) {
            double snap[3];
            const bool snapped = snapToFeature(line.get(), snap, true);
            m_pHover->appendPoint(snapped ? ToVec(snap) : pick->getPoint());
            m_pHover->setColor(snapped);
        }
        SendTips(kTipPoint);
        return;
    }
    SendTips(kTipReady);
    postPreview(cb);
}

void CFaceMeasureCmd::Mouse_LButtonDown(SoEventCallback* cb) {
    cb->setHandled();
    const int picks = GetNumPickedPoint();
    if (picks < 2) {
        SendTips(picks == 0 ? (m_kind == FACE_TO_FACE ? kTipFace1 : kTipFace) : secondTip());
        return;
    }
    SbVec3f text;
    if (!clickedText(cb, text)) return;
    PostUpdateData(UpdateDataType(MEASURE_COMMIT), SoKAF_Value(text, ""));
}

void CFaceMeasureCmd::Mouse_RButtonDown(SoEventCallback*) {
    PostUpdateData(UpdateDataType(MEASURE_RESET), SoKAF_Value(SbVec3f(0, 0, 0), ""));
}

bool CFaceMeasureCmd::layout(const SbVec3f& text, Layout& out) const {
    std::vector<const SoPickedPoint*> picks = {GetPickedPoint(0), GetPickedPoint(1)};
    switch (m_kind) {
        case FACE_TO_FACE:
            return FaceFaceGeometry(text, picks, out.points) == 0;
        case LINE_TO_FACE:
            return LineFaceGeometry(text, picks, out.points) == 0;
        default: {
            std::unique_ptr<SoPickedPoint> line = LinePickCopy(picks[1]);
            out.snapped = line && snapToFeature(line.get(), out.snap, true);
            return PointFaceGeometry(text, picks, out.snapped ? out.snap : nullptr, out.points) == 0;
        }
    }
}

std::unique_ptr<Mox_PMI> CFaceMeasureCmd::build(const Layout& layout, const SbVec3f& text) const {
    double view[16];
    cameraMatrix(view);
    switch (m_kind) {
        case FACE_TO_FACE:
            return buildPmi(MoxPMIMeasureFaceFace, &PMICreatePLNTOPLN, layout.points, text, view);
        case LINE_TO_FACE:
            return buildPmi(MoxPMIMeasureLineFace, &PMICreatePLNTOPLN, layout.points, text, view);
        default:
            return buildPmi(MoxPMIMeasurePointFace, &PMICreatePntToFace, layout.points, text, view);
    }
}

void CFaceMeasureCmd::addMarks(SoKAF_FdtKit* kit, const Layout& layout) const {
    const SoPickedPoint* face = GetPickedPoint(0);
    const SoPickedPoint* second = GetPickedPoint(1);
    if (!kit || !face || !second) return;
    switch (m_kind) {
        case FACE_TO_FACE:
            ScnStoreTools::AppendMarkForPlane(face->getPoint(), face->getNormal(), kPlaneMarkSize,
                                              GetKAFState(), kit);
            ScnStoreTools::AppendMarkForPlane(second->getPoint(), second->getNormal(), kPlaneMarkSize,
                                              GetKAFState(), kit);
            break;
        case LINE_TO_FACE:
            markPick(second, kit);
            ScnStoreTools::AppendMarkForPlane(face->getPoint(), face->getNormal(), kPlaneMarkSize,
                                              GetKAFState(), kit);
            break;
        case POINT_TO_FACE: {
            // The assistant mark: the measured point and the face's plane.
            auto* marker = new SoKAF_Marker(GetKAFState());
            marker->ref();
            marker->appendPoint(layout.snapped ? ToVec(layout.snap) : second->getPoint());
            marker->setColor(layout.snapped);
            marker->appendPlane(face->getPoint(), face->getNormal(), kPlaneMarkSize);
            kit->appendMarker(marker);
            marker->unref();
            break;
        }
    }
    const double aid[4][3] = {{layout.points[0][0], layout.points[0][1], layout.points[0][2]},
                              {layout.points[1][0], layout.points[1][1], layout.points[1][2]},
                              {layout.points[4][0], layout.points[4][1], layout.points[4][2]},
                              {layout.points[3][0], layout.points[3][1], layout.points[3][2]}};
    ScnStoreTools::AppendAidedMarkForXX2Face(aid, GetKAFState(), kit, m_kind != POINT_TO_FACE);
}

void CFaceMeasureCmd::UpdateDataCmd(const UpdateDataType& type, const SoKAF_Value& value) {
    clearMarkers();
    CMeasureCmdBase::UpdateDataCmd(type, value);
}

void CFaceMeasureCmd::previewAt(const SbVec3f& text) {
    Layout shape;
    if (m_kind != POINT_TO_FACE) showTemp(true);
    if (!layout(text, shape)) return;
    showTemp(true);
    std::unique_ptr<Mox_PMI> pmi = build(shape, text);
    if (!pmi) {
        // A face pair the builder cannot lay out starts over; a point keeps its picks.
        if (m_kind == POINT_TO_FACE) return;
        if (m_kind == FACE_TO_FACE) clearTempMarks();
        ClearPickedPoint();
        setFilter(ownFilter());
        return;
    }
    if (!preview(std::move(pmi))) return;
    if (tempKit()->getNumMarker() == 0) addMarks(tempKit(), shape);
}

void CFaceMeasureCmd::commitAt(const SbVec3f& text) {
    Mox_ProtoType* target = record().targetProto;
    const SoPickedPoint* face = GetPickedPoint(0);
    const SoPickedPoint* second = GetPickedPoint(1);
    if (!target || !face || !second) return;
    Layout shape;
    const bool laid = layout(text, shape);
    showTemp(false);
    if (m_kind == LINE_TO_FACE) clearTempMarks();
    if (!laid) return;
    Mox_PMI* pmi = nullptr;
    SoKAF_NodeKit* node = commit(build(shape, text), pmi);
    if (!pmi) return;
    addMarks(MeasurePmiKit(node), shape);
    AddPickConnector(target, face, node, pmi);
    if (shape.snapped) {
        double normal[3];
        ToDoubles(second->getNormal(), normal);
        AddPickConnectorAt(target, node, second->getPath(), shape.snap, normal, second->getDetail(), pmi);
    } else {
        AddPickConnector(target, second, node, pmi);
    }
    if (m_kind == POINT_TO_FACE) SendTips(kTipFace);
    ClearPickedPoint();
    if (m_kind != LINE_TO_FACE) clearTempMarks();
    setFilter(ownFilter());
}

void CFaceMeasureCmd::resetPicks() {
    SendTips(m_kind == FACE_TO_FACE ? kTipFace1 : kTipFace);
    showTemp(false);
    releasePicks();
}
