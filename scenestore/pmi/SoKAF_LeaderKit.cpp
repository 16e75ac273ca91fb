#include "pmi/SoKAF_LeaderKit.h"

#include <Inventor/SbBox3f.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include <cmath>

#include "CTessCircle.h"
#include "Mox_Ellipse.h"
#include "Mox_Leader.h"
#include "Mox_Line.h"
#include "Mox_PolyLine.h"
#include "coinext/SoLine2DSet.h"
#include "core/KafProgramLog.h"
#include "core/SoKAF_InfoKit.h"
#include "pmi/LeaderKitPrivate.h"
#include "pmi/SoKAF_2dEntityKit.h"
#include "pmi/UserNoteXml.h"

namespace kafleader {

const wchar_t* const kZeroDirection = L"Err:Leader方向异常,矫正为默认方向";

ModelTerminator::ModelTerminator(const Mox_Leader* leader) {
    if (leader) leader->GetTerminator(type, along, across, tip, dir);
}

bool hasNaN(const MOX_PNT32& p) {
    return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z);
}

SoVertexProperty* verticesOf(SoNode* shape) {
    if (!shape || !shape->isOfType(SoVertexShape::getClassTypeId())) return nullptr;
    SoNode* vp = static_cast<SoVertexShape*>(shape)->vertexProperty.getValue();
    return (vp && vp->isOfType(SoVertexProperty::getClassTypeId())) ? static_cast<SoVertexProperty*>(vp)
                                                                    : nullptr;
}

bool curvePoints(const Mox_CurveEntity* curve, std::vector<MOX_PNT32>& out) {
    if (!curve) return false;
    switch (curve->GetCurveType()) {
        case MoxCurvePolyLine: {
            const auto& points = static_cast<const Mox_PolyLine*>(curve)->GetPoints();
            out.insert(out.end(), points.begin(), points.end());
            break;
        }
        case MoxCurveLine: {
            const auto* line = static_cast<const Mox_Line*>(curve);
            out.push_back(line->GetStartPoint());
            out.push_back(line->GetEndPoint());
            break;
        }
        case MoxCurveEllipse: {
            auto* arc = const_cast<Mox_Ellipse*>(static_cast<const Mox_Ellipse*>(curve));
            float from = 0, to = 0;
            arc->GetDomain(from, to);
            CTessCircle::GetCircleDiscretization(arc, from, to, 0.0, arc->GetNormal().z > 0 ? 1 : -1, out);
            break;
        }
        default:
            return false;
    }
    return !out.empty();
}

}  // namespace kafleader

using namespace kafleader;

// --- private record ---

void SoKAF_LeaderKitP::buildOutline(const SbVec3f& direction, float along, float across,
                                    const SbVec3f& location, int type, Outline& out) {
    SbVec3f wing = kit->arrowDir.getValue();
    const bool recompute = kit->bEndDirFlg.getValue();
    buildTerminatorOutline(direction, along, across, recompute, wing, location, type, out);
    if (recompute) kit->arrowDir.setValue(wing);
}

SoKAF_LeaderKitP::Terminator SoKAF_LeaderKitP::terminatorOf(std::size_t polyline) const {
    if (polyline < terminators.size()) return terminators[polyline];
    const SbVec2f size = kit->arrowSize.getValue();
    return Terminator{kit->arrowType.getValue(), size[0], size[1]};
}

bool SoKAF_LeaderKitP::ownerIs(const char* typeName) const {
    if (!owner) return false;
    const SoType type = SoType::fromName(typeName);
    return !type.isBad() && owner->isOfType(type);
}

void SoKAF_LeaderKitP::setOwnerSide(int side, bool stub) {
    if (SoField* dir = owner ? owner->getField("iDir") : nullptr)
        if (dir->isOfType(SoSFInt32::getClassTypeId())) static_cast<SoSFInt32*>(dir)->setValue(side);
    if (!stub) return;
    if (SoField* flag = owner->getField("bStub"))
        if (flag->isOfType(SoSFBool::getClassTypeId())) static_cast<SoSFBool*>(flag)->setValue(TRUE);
}

void SoKAF_LeaderKitP::setOwnerAnchor(const SbVec3f& anchor) {
    if (SoField* field = owner ? owner->getField("anchorpnt") : nullptr)
        if (field->isOfType(SoSFVec3f::getClassTypeId())) static_cast<SoSFVec3f*>(field)->setValue(anchor);
}

SoLineSet* SoKAF_LeaderKitP::lines(bool make) {
    return static_cast<SoLineSet*>(kit->getPart("geomsPolyline", make ? TRUE : FALSE));
}

SoFaceSet* SoKAF_LeaderKitP::faces() {
    return static_cast<SoFaceSet*>(kit->getPart("terminator", FALSE));
}

std::vector<std::vector<SbVec3f>> SoKAF_LeaderKitP::polylines() {
    std::vector<std::vector<SbVec3f>> out;
    SoLineSet* set = lines(false);
    SoVertexProperty* vp = set ? verticesOf(set) : nullptr;
    if (!vp) return out;
    const int total = vp->vertex.getNum();
    const SbVec3f* v = vp->vertex.getValues(0);
    int at = 0;
    for (int k = 0; k < set->numVertices.getNum() && at < total; ++k) {
        const int count = set->numVertices[k];
        if (count < 0) break;
        const int end = std::min(total, at + count);
        out.emplace_back(v + at, v + end);
        at = end;
    }
    return out;
}

// --- the kit ---

KAF_KIT_SOURCE(SoKAF_LeaderKit);

void SoKAF_LeaderKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_LeaderKit, SoKAF_BaseKit);
}

SoKAF_LeaderKit::SoKAF_LeaderKit(SoKAF_State* state, SoKAF_2dEntityKit* owner) : SoKAF_BaseKit(state) {
    KAF_KIT_CONSTRUCTOR(SoKAF_LeaderKit);
    // Each entry names its right sibling before that one is added, as Coin's own kits do.
    KAF_KIT_ADD_CATALOG_ENTRY(information, SoKAF_InfoKit, TRUE, topSeparator, geomsPolyline, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(geomsPolyline, SoLineSet, TRUE, topSeparator, geomsPolylineList, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(geomsPolylineList, SoGroup, TRUE, topSeparator, terminator, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(terminator, SoFaceSet, TRUE, topSeparator, stubline, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(stubline, SoLine2DSet, TRUE, topSeparator, "", TRUE);

    const SbVec3f unset = SbBox3f().getMin();
    KAF_KIT_ADD_FIELD(clipBox, (SbBox3f()));
    KAF_KIT_ADD_FIELD(emLineType, (TypeUnknown));
    KAF_KIT_ADD_FIELD(stubWidth, (15.0f));
    KAF_KIT_ADD_FIELD(bFixedFlg, (FALSE));
    KAF_KIT_ADD_FIELD(arrowSize, (3.36f, 1.12f));
    KAF_KIT_ADD_FIELD(arrowType, (TermFilledArrow));
    KAF_KIT_ADD_FIELD(anchorpnt, (unset));
    KAF_KIT_ADD_FIELD(bEndDirFlg, (FALSE));
    KAF_KIT_ADD_FIELD(arrowDir, (unset));
    KAF_KIT_DEFINE_ENUM_VALUE(LeaderTypeEnum, TypeUnknown);
    KAF_KIT_DEFINE_ENUM_VALUE(LeaderTypeEnum, TypeLinear);
    KAF_KIT_DEFINE_ENUM_VALUE(LeaderTypeEnum, TypeAngular);
    SO_KIT_SET_SF_ENUM_TYPE(emLineType, LeaderTypeEnum);
    SO_KIT_INIT_INSTANCE();
    m_p = new SoKAF_LeaderKitP(this, owner);
    initData();
}

SoKAF_LeaderKit::~SoKAF_LeaderKit() {
    delete m_p;
}

int SoKAF_LeaderKit::initData() {
    setPart("geomsPolyline", new SoLineSet);
    auto* style = new SoDrawStyle;
    style->lineWidth = 1.7f;
    style->linePattern = 0xFFFF;
    static const SbName infoName("information");
    static_cast<SoKAF_InfoKit*>(ownPart(information, infoName, true))->setDrawStyle(style);
    return inherited::initData();
}

SoKAF_2dEntityKit* SoKAF_LeaderKit::getOwner() const {
    return m_p->owner;
}

Mox_Leader* SoKAF_LeaderKit::getAttachedLeader() const {
    return m_p->attached;
}

namespace {

// A new face set holding the outline; null when the outline has no points.
SoFaceSet* newTerminatorFaces(const Outline& outline) {
    auto* faces = new SoFaceSet;
    faces->numVertices.setNum(0);
    SoVertexProperty* vp = newPlaneVertices();
    faces->vertexProperty = vp;
    int at = 0, entry = 0;
    writeOutline(faces, vp, outline, at, entry, true);
    return faces;
}

// The in-plane direction of a polyline from its first point to the first later point apart in
// x and y; false when every point lies over the first.
bool planeDirection(const std::vector<MOX_PNT32>& points, SbVec3f& out) {
    if (points.size() < 2) return false;
    const SbVec3f p0 = toVec(points[0]);
    const SbVec3f flat0(p0[0], p0[1], 0);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const SbVec3f p = toVec(points[i]);
        if (SbVec3f(p[0], p[1], 0).equals(flat0, 0.0001f)) continue;
        const SbVec3f d = p - p0;
        const float length = std::sqrt(d[0] * d[0] + d[1] * d[1]);
        out.setValue(d[0] / length, d[1] / length, 0);
        return true;
    }
    return false;
}

void setLine(SoLineSet* set, const std::vector<MOX_PNT32>& points, bool hasLine) {
    set->numVertices.setNum(hasLine ? 1 : 0);
    if (hasLine) set->numVertices.set1Value(0, static_cast<int32_t>(points.size()));
    SoVertexProperty* vp = newPlaneVertices();
    vp->vertex.setNum(static_cast<int>(points.size()));
    SbVec3f* v = vp->vertex.startEditing();
    for (std::size_t i = 0; i < points.size(); ++i) v[i] = toVec(points[i]);
    vp->vertex.finishEditing();
    set->vertexProperty = vp;
}

}  // namespace

int SoKAF_LeaderKit::initData(Mox_Leader* leader, Mox_PMI*) {
    if (!leader) return 1;
    ModelTerminator term(leader);
    if (term.zeroDirection()) {
        kafLogErr(L"%ls", kZeroDirection);
        term.dir = MOX_DIR32{1, 0, 0};
    }
    int type = static_cast<int>(term.type);
    if (std::isnan(term.dir.x) || std::isnan(term.dir.y) || term.along == 0 || term.across == 0 ||
        std::fabs(term.dir.z) > 1)
        type = 0;

    const std::vector<Mox_CurveEntity*> curves = leader->GetAllCurve();
    const Mox_CurveEntity* first = curves.empty() ? nullptr : curves.front();
    SbVec3f direction = toVec(term.dir);
    if (term.dir.x == 0 && term.dir.y == 0 && std::fabs(term.dir.z) == 1 && first &&
        first->GetCurveType() == MoxCurvePolyLine)
        planeDirection(static_cast<const Mox_PolyLine*>(first)->GetPoints(), direction);

    Outline outline;
    m_p->buildOutline(direction, term.along, term.across, toVec(term.tip), type, outline);
    SoFaceSet* faces = newTerminatorFaces(outline);
    faces->ref();
    m_p->terminators.assign(1, SoKAF_LeaderKitP::Terminator{type, term.along, term.across});

    std::vector<MOX_PNT32> points;
    const bool hasLine = curvePoints(first, points);
    if (hasLine && first->GetCurveType() == MoxCurvePolyLine && points.size() >= 2) {
        const SbVec3f last = toVec(points.back());
        anchorpnt.setValue(last);
        m_p->setOwnerAnchor(last);
        double a[3] = {points.back().x, points.back().y, points.back().z};
        const MOX_PNT32& q = points[points.size() - 2];
        double b[3] = {q.x, q.y, q.z};
        double axis[3] = {1, 0, 0};
        const int side = CTessCircle::SetBasLinDir(a, b, axis);
        if (m_p->ownerIs("KAF_AnnotationKit")) {
            m_p->setOwnerSide(side, leader->IsStubDelta());
            if (leader->IsStubDelta()) CreateStubLine(last, side == 1 ? -15.0f : 15.0f);
        }
    }
    setLine(m_p->lines(true), points, hasLine);
    if (faces->vertexProperty.getValue() && verticesOf(faces)->vertex.getNum() > 2)
        setPart("terminator", faces);
    faces->unref();
    return 1;
}

void SoKAF_LeaderKit::createLeader(const std::vector<std::vector<SbVec3f>>& polylines) {
    SoLineSet* set = m_p->lines(true);
    set->numVertices.setNum(static_cast<int>(polylines.size()));
    SoVertexProperty* vp = newPlaneVertices();
    vp->vertex.setNum(2);
    int at = 0;
    for (std::size_t k = 0; k < polylines.size(); ++k) {
        set->numVertices.set1Value(static_cast<int>(k), static_cast<int32_t>(polylines[k].size()));
        for (const SbVec3f& p : polylines[k]) vp->vertex.set1Value(at++, p);
    }
    set->vertexProperty = vp;
    if (vp->vertex.getNum() >= 2) setPart("geomsPolyline", set);
    m_p->terminators.clear();
    m_p->sources.clear();
    if (polylines.empty() || polylines[0].size() < 2) return;
    SbVec3f direction = polylines[0][1] - polylines[0][0];
    if (!(direction.length() > 0)) return;
    direction.normalize();
    const SoKAF_LeaderKitP::Terminator term = m_p->terminatorOf(0);
    Outline outline;
    m_p->buildOutline(direction, term.along, term.across, polylines[0][0], term.type, outline);
    SoFaceSet* faces = newTerminatorFaces(outline);
    faces->ref();
    if (verticesOf(faces)->vertex.getNum() > 2) setPart("terminator", faces);
    faces->unref();
}

std::vector<SbVec3f> SoKAF_LeaderKit::getPoints() {
    std::vector<SbVec3f> out;
    SoVertexProperty* vp = verticesOf(m_p->lines(true));
    if (!vp) return out;
    const SbVec3f* v = vp->vertex.getValues(0);
    out.assign(v, v + vp->vertex.getNum());
    return out;
}

void SoKAF_LeaderKit::setAnchor(const SbVec3f& anchor) {
    anchorpnt.setValue(anchor);
}

void SoKAF_LeaderKit::setTerminatorType(const LeaderTerminatorTypeEnum& type) {
    arrowType.setValue(type);
}

void SoKAF_LeaderKit::setTerminatorHeightAndWidth(float first, float second) {
    arrowSize.setValue(first, second);
}

bool SoKAF_LeaderKit::getDrawnTerminatorSize(float& along, float& across) const {
    for (const SoKAF_LeaderKitP::Terminator& t : m_p->terminators)
        if (t.type != 0 && t.along > 0) {
            along = t.along;
            across = t.across;
            return true;
        }
    return false;
}

void SoKAF_LeaderKit::setFixFlg(bool fixed) {
    bFixedFlg.setValue(fixed);
}

bool SoKAF_LeaderKit::getFixFlg() const {
    return bFixedFlg.getValue();
}

int SoKAF_LeaderKit::CreateStubLine(const SbVec3f& anchor, float length) {
    auto* stub = static_cast<SoLine2DSet*>(getPart("stubline", TRUE));
    stub->numVertices.setNum(1);
    stub->setStartPosition(anchor);
    auto* vp = new SoVertexProperty;
    vp->normal.setValue(SbVec3f(0, 0, -1));
    vp->normalBinding = SoVertexProperty::OVERALL;
    vp->vertex.setNum(2);
    stub->vertexProperty = vp;
    stub->numVertices.set1Value(0, 2);
    stub->setCoordType(1);
    vp->vertex.set1Value(0, SbVec3f(0, 0, 0));
    vp->vertex.set1Value(1, SbVec3f(length, 0, 0));
    stub->setRenderOnTopFlag(false);
    stub->setLocationFlag(true);
    return 0;
}

void SoKAF_LeaderKit::setStub(const SbVec3f& anchor, float length, int side) {
    auto* stub = static_cast<SoLine2DSet*>(getPart("stubline", FALSE));
    if (!stub) return;
    if (side == 1) length = -length;
    stub->setStartPosition(anchor);
    SoVertexProperty* vp = verticesOf(stub);
    if (!vp) return;
    stub->setCoordType(1);
    vp->vertex.set1Value(0, SbVec3f(0, 0, 0));
    vp->vertex.set1Value(1, SbVec3f(length, 0, 0));
}

int SoKAF_LeaderKit::CreateStubLine3D(const SbVec3f& start, const SbVec3f& direction, float length,
                                      std::vector<MOX_PNT32>& points) {
    if (!points.empty()) points.pop_back();
    points.push_back(toPnt(start + direction * length));
    return 0;
}

bool pointDiffers(const MOX_PNT32& a, const SbVec3f& b) {
    return !(a.x == b[0]) || !(a.y == b[1]) || !(a.z == b[2]);
}

// --- user-note XML ---

bool SoKAF_LeaderKit::WriteToXml(TiXmlElement* parent) {
    Mox_Leader* leader = m_p->attached;
    if (!parent || !leader) return false;
    TiXmlElement* e = kafnotexml::AddLeader(parent, *leader, false);
    SerializeLeaderTerminator(leader, e);
    SerializeLeaderPlayline(leader, e);
    return true;
}

int SoKAF_LeaderKit::SerializeLeaderTerminator(Mox_Leader* leader, TiXmlElement* element) {
    if (leader && element) kafnotexml::AddTerminator(element, *leader);
    return 1;
}

int SoKAF_LeaderKit::SerializeLeaderPlayline(Mox_Leader* leader, TiXmlElement* element) {
    const std::vector<Mox_CurveEntity*> curves =
        leader ? leader->GetAllCurve() : std::vector<Mox_CurveEntity*>();
    if (!curves.empty() && curves.front() && curves.front()->GetCurveType() == MoxCurvePolyLine)
        SerializePlayLine(static_cast<Mox_PolyLine*>(curves.front()), element);
    return 1;
}

int SoKAF_LeaderKit::SerializePlayLine(Mox_PolyLine* line, TiXmlElement* element) {
    if (line && element) kafnotexml::AddPolyline(element, line);
    return 1;
}
