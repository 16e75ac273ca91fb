#include "geometry/SoKAF_WireSet.h"

#include <Inventor/SoPath.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/details/SoLineDetail.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include <limits>

#include "CStringTable.h"
#include "Mox_CurveEntity.h"
#include "Mox_LineSet.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoKAF_State.h"
#include "geometry/KafMeshArrays.h"

namespace {

constexpr float kNoLengthLimit = std::numeric_limits<float>::infinity();

bool UsableColour(const MOX_RGBA32& c) {
    return c.r != -1.0f && c.g != -1.0f && c.b != -1.0f && c.r <= 1.0f && c.g <= 1.0f && c.b <= 1.0f;
}

SoDrawStyle* CurveStyle(const Mox_CurveEntity& curve) {
    auto* style = new SoDrawStyle;
    style->lineWidth = 1.0f;
    style->linePattern = curve.GetCurveDispType() == 1 ? 0x0F0F : 0xFFFF;
    return style;
}

}  // namespace

class SoKAF_WireSetP {
public:
    explicit SoKAF_WireSetP(SoKAF_WireSet* o) : owner(o) {}
    // One curve into the indexed form: 0, or -2 when it cannot be drawn.
    int addIndexed(const Mox_CurveEntity* curve);
    // One curve into the per-curve form, with its pick detail: 0, or -1.
    int addPerCurve(Mox_CurveEntity* curve);

    SoKAF_WireSet* owner;
};

int SoKAF_WireSetP::addIndexed(const Mox_CurveEntity* curve) {
    if (!curve) return -2;
    const MoxCurveTypeEnum type = curve->GetCurveType();
    if (type != MoxCurvePolyLine && type != MoxCurveEllipse && type != MoxCurveLine) return -2;
    auto* lines = static_cast<SoIndexedLineSet*>(owner->getAnyPart("lineSetPkg", TRUE, FALSE, FALSE));
    auto* vp = static_cast<SoVertexProperty*>(owner->getAnyPart("vertexProp", TRUE, FALSE, FALSE));
    std::vector<SbVec3f> points;
    KafMeshArrays::CurvePoints(curve, points, kNoLengthLimit);
    if (points.empty()) return -2;
    const SbBool notify = lines->enableNotify(FALSE);
    const int d = vp->vertex.getNum();
    int c = lines->coordIndex.getNum();
    vp->vertex.setValues(d, static_cast<int>(points.size()), points.data());
    for (int i = 0; i < static_cast<int>(points.size()); ++i) lines->coordIndex.set1Value(c++, d + i);
    // A run needs two points; a lone point fails the whole set.
    const bool whole = points.size() >= 2;
    if (whole) lines->coordIndex.set1Value(c, -1);
    lines->enableNotify(notify);
    return whole ? 0 : -2;
}

int SoKAF_WireSetP::addPerCurve(Mox_CurveEntity* curve) {
    if (!curve) return -1;
    SoKAF_EntityDetail* detail = KafMeshArrays::AppendCurveRun(
        KafMeshArrays::CurveLineSetPart(owner, "lineSet"), curve, kNoLengthLimit);
    if (!detail) return -1;
    owner->appendDetail(detail);
    return 0;
}

KAF_KIT_SOURCE(SoKAF_WireSet);

void SoKAF_WireSet::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_WireSet, SoKAF_EntityKit);
}

SoKAF_WireSet::SoKAF_WireSet(SoKAF_State* state, SoKAF_NodeKit* nodeKit, SoKAF_EntityKit* parent)
    : SoKAF_EntityKit(state, nodeKit, parent) {
    KAF_KIT_CONSTRUCTOR(SoKAF_WireSet);
    KAF_KIT_ADD_CATALOG_ENTRY(vertexProp, SoVertexProperty, TRUE, topSeparator, lineSetPkg, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(lineSetPkg, SoIndexedLineSet, TRUE, topSeparator, lineSet, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(lineSet, SoLineSet, TRUE, topSeparator, "", TRUE);
    KAF_KIT_ADD_FIELD(lineSets, (nullptr));
    KAF_KIT_ADD_FIELD(wireType, (WIRE_TYPE_DRAWING));
    KAF_KIT_DEFINE_ENUM_VALUE(WireType, WIRE_TYPE_UNKNOWN);
    KAF_KIT_DEFINE_ENUM_VALUE(WireType, WIRE_TYPE_PIPE);
    KAF_KIT_DEFINE_ENUM_VALUE(WireType, WIRE_TYPE_OTHERLINE);
    KAF_KIT_DEFINE_ENUM_VALUE(WireType, WIRE_TYPE_DRAWING);
    SO_KIT_SET_SF_ENUM_TYPE(wireType, WireType);
    SO_KIT_INIT_INSTANCE();
    lineSets.setNum(0);
    m_p = new SoKAF_WireSetP(this);
}

SoKAF_WireSet::~SoKAF_WireSet() {
    delete m_p;
}

int SoKAF_WireSet::initData() {
    inherited::initData();
    set("information.lightModel", "model BASE_COLOR");
    SoKAF_State* state = getKAFState();
    auto* hints = new SoShapeHints;
    hints->vertexOrdering = SoShapeHints::COUNTERCLOCKWISE;
    hints->shapeType = state && state->getUseTsl() ? SoShapeHints::UNKNOWN_SHAPE_TYPE : SoShapeHints::SOLID;
    setAnyPart("information.shapehints", hints);
    return 0;
}

int SoKAF_WireSet::serializeFromMOX_SubLine(Mox_LineSet* lineSet, bool) {
    initData();
    if (!lineSet) return -1;
    setID(lineSet->GetID());
    setKAFName(kolta::platform::Text(L"线", L"Lines"));
    const int type = static_cast<int>(lineSet->GetType());
    if (type == 0 || type == 2) {
        wireType = type;
    } else if (type == 1) {
        wireType = WIRE_TYPE_PIPE;
        getKAF_Info(true)->setKAFName(kolta::platform::Text(L"线缆", L"Cable"));
    }
    const std::vector<Mox_CurveEntity*>& curves = lineSet->GetAllLines();
    if (curves.empty()) return -2;
    auto* lines = static_cast<SoIndexedLineSet*>(getAnyPart("lineSetPkg", TRUE, FALSE, FALSE));
    lines->coordIndex.setNum(0);
    for (const Mox_CurveEntity* curve : curves) {
        const int result = m_p->addIndexed(curve);
        if (result != 0) {
            setAnyPart("lineSetPkg", nullptr);
            return result;
        }
    }
    lines->touch();
    SoDrawStyle* style = CurveStyle(*curves.back());
    if (!lineSet->GetDispStat()) style->style = SoDrawStyle::INVISIBLE;
    getKAF_Info(true)->setDrawStyle(style);
    const MOX_RGBA32 c = curves.front()->GetColor();
    if (UsableColour(c)) getKAF_Info(true)->setBaseColor(SbColor(c.r, c.g, c.b));
    return 0;
}

int SoKAF_WireSet::serializeFromMOX_SubLine(std::vector<Mox_LineSet*>& lineSets, bool) {
    initData();
    if (lineSets.empty()) return -1;
    setKAFName(kolta::platform::Text(L"线集", L"Line set"));
    bool added = false;
    for (Mox_LineSet* set : lineSets) {
        if (!set) continue;
        for (Mox_CurveEntity* curve : set->GetAllLines()) added = m_p->addPerCurve(curve) == 0 || added;
    }
    return added ? 0 : -1;
}

int SoKAF_WireSet::serializeFromMOX_Curves(const std::vector<Mox_CurveEntity*>& curves, bool) {
    if (curves.empty()) return -1;
    bool added = false;
    const Mox_CurveEntity* last = nullptr;
    for (Mox_CurveEntity* curve : curves) {
        if (!curve) continue;
        last = curve;
        added = m_p->addPerCurve(curve) == 0 || added;
    }
    if (!added) return -1;
    getKAF_Info(true)->setDrawStyle(CurveStyle(*last));
    const MOX_RGBA32 c = last->GetColor();
    if (UsableColour(c)) getKAF_Info(true)->setBaseColor(SbColor(c.r, c.g, c.b));
    return 0;
}

SoVertexProperty* SoKAF_WireSet::getVertexProp() {
    return static_cast<SoVertexProperty*>(getAnyPart("vertexProp", FALSE, FALSE, FALSE));
}

void SoKAF_WireSet::rayPick(SoRayPickAction* action) {
    SoState* state = action->getState();
    state->push();
    inherited::rayPick(action);  // only while pickable
    SoKAF_State* kafState = getKAFState();
    const int filter = kafState ? kafState->getSelectionFilterType() : 0;
    SoPickedPoint* point = (filter & 0x08) ? action->getPickedPoint() : nullptr;
    const SoPath* path = point ? point->getPath() : nullptr;
    auto* lines = static_cast<SoLineSet*>(getAnyPart("lineSet", FALSE, FALSE, FALSE));
    // Only a hit on the per-curve form has a detail of its own; a hit on the indexed form, or a
    // line index beyond the details, is left as Coin reported it.
    if (path && lines && path->containsNode(this) && kafFullTail(path) == lines) {
        const SoDetail* hit = point->getDetail(lines);
        const int index = hit && hit->isOfType(SoLineDetail::getClassTypeId())
                              ? static_cast<const SoLineDetail*>(hit)->getLineIndex()
                              : -1;
        if (index >= 0 && index < getDetailLength()) {
            const auto* vp = static_cast<const SoVertexProperty*>(lines->vertexProperty.getValue());
            point->setDetail(KafMeshArrays::CopyWithVertexRun(*getEntDetail(index), vp), this);
        }
    }
    state->pop();
}
