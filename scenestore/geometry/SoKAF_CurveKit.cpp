#include "geometry/SoKAF_CurveKit.h"

#include <Inventor/SoPath.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/details/SoLineDetail.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoDepthBufferElement.h>
#include <Inventor/elements/SoOverrideElement.h>
#include <Inventor/elements/SoPickStyleElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoDepthBuffer.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include "Mox_Line.h"
#include "Mox_PolyLine.h"
#include "core/KafNodeKitHooks.h"
#include "core/KafProgramLog.h"
#include "core/SoFilledHighlightRenderAction.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoKAF_State.h"
#include "geometry/KafMeshArrays.h"

namespace {
constexpr float kMaxLineLength = 1000000.0f;
}

class SoKAF_CurveKitP {
public:
    explicit SoKAF_CurveKitP(SoKAF_CurveKit* o) : owner(o) {}
    ~SoKAF_CurveKitP() {
        for (Mox_CurveEntity* curve : curves) delete curve;
    }
    // Takes the curve (kept also when it cannot be drawn); 0 when drawn.
    int appendCurve(Mox_CurveEntity* curve);

    SoKAF_CurveKit* owner;
    std::vector<Mox_CurveEntity*> curves;  // owned
};

int SoKAF_CurveKitP::appendCurve(Mox_CurveEntity* curve) {
    if (!curve) return -1;
    curves.push_back(curve);
    SoKAF_EntityDetail* detail = KafMeshArrays::AppendCurveRun(
        KafMeshArrays::CurveLineSetPart(owner, "geomsCurve"), curve, kMaxLineLength);
    if (!detail) {
        if (curve->GetCurveType() == MoxCurveLine) kafLogErr(L"Err:Mox_Line 直线过长");
        return -1;
    }
    owner->appendDetail(detail);
    return 0;
}

KAF_KIT_SOURCE(SoKAF_CurveKit);

void SoKAF_CurveKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_CurveKit, SoKAF_EntityKit);
}

SoKAF_CurveKit::SoKAF_CurveKit(SoKAF_State* state, SoKAF_NodeKit* nodeKit, SoKAF_EntityKit* parent)
    : SoKAF_EntityKit(state, nodeKit, parent) {
    construct();
}

void SoKAF_CurveKit::construct() {
    KAF_KIT_CONSTRUCTOR(SoKAF_CurveKit);
    KAF_KIT_ADD_CATALOG_ENTRY(depthBuf, SoDepthBuffer, TRUE, topSeparator, geomsCurve, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(geomsCurve, SoLineSet, TRUE, topSeparator, "", TRUE);
    KAF_KIT_ADD_FIELD(wireType, (WIRE_TYPE_UNKNOWN));
    KAF_KIT_DEFINE_ENUM_VALUE(WireType, WIRE_TYPE_UNKNOWN);
    KAF_KIT_DEFINE_ENUM_VALUE(WireType, WIRE_TYPE_PIPE);
    KAF_KIT_DEFINE_ENUM_VALUE(WireType, WIRE_TYPE_OTHERLINE);
    KAF_KIT_DEFINE_ENUM_VALUE(WireType, WIRE_TYPE_DRAWING);
    SO_KIT_SET_SF_ENUM_TYPE(wireType, WireType);
    SO_KIT_INIT_INSTANCE();
    m_p = new SoKAF_CurveKitP(this);
    SoKAF_CurveKit::initData();
}

SoKAF_CurveKit::~SoKAF_CurveKit() {
    delete m_p;
}

int SoKAF_CurveKit::clearData() {
    if (getAnyPart("geomsCurve", FALSE, FALSE, FALSE)) setAnyPart("geomsCurve", nullptr);
    return 0;
}

int SoKAF_CurveKit::initData() {
    inherited::initData();
    clearData();
    set("information.hints", "vertexOrdering  COUNTERCLOCKWISE");
    return 0;
}

void SoKAF_CurveKit::applyStyle(const Mox_CurveEntity& curve) {
    if (!curve.GetCurveDispStat()) setVisible(false);
    auto* style = new SoDrawStyle;
    style->lineWidth = 1.0f;
    style->linePattern = curve.GetCurveDispType() == 1 ? 0x0F0F : 0xFFFF;
    getKAF_Info(true)->setDrawStyle(style);
    const MOX_RGBA32 c = curve.GetColor();
    if (c.r != -1.0f && c.g != -1.0f && c.b != -1.0f) getKAF_Info(true)->setBaseColor(SbColor(c.r, c.g, c.b));
}

int SoKAF_CurveKit::serializeFromMOX_Curve(const Mox_CurveEntity* curve, bool) {
    initData();
    if (!curve) return -1;
    Mox_CurveEntity* copy = KafMeshArrays::CopyCurve(curve);
    if (!copy) return -1;
    applyStyle(*copy);
    return m_p->appendCurve(copy);
}

int SoKAF_CurveKit::serializeFromMOX_Curve(std::vector<Mox_CurveEntity*>& curves, bool readBack) {
    if (readBack) {
        for (std::size_t i = 0; i < m_p->curves.size() && i < 2; ++i)
            if (m_p->curves[i]) curves.push_back(m_p->curves[i]);
        return -1;
    }
    if (curves.empty()) return -1;
    bool added = false;
    const Mox_CurveEntity* styleFrom = nullptr;
    for (const Mox_CurveEntity* curve : curves) {
        Mox_CurveEntity* copy = KafMeshArrays::CopyCurve(curve);
        if (!copy) continue;
        if (m_p->appendCurve(copy) == 0) {
            added = true;
            styleFrom = copy;
        }
    }
    if (!added) return -1;
    // The style of the last curve drawn (the last entry's when it could be drawn).
    const MOX_RGBA32 c = styleFrom->GetColor();
    if (c.r > 1.0f || c.g > 1.0f || c.b > 1.0f) kafLogErr(L"Err:Curve颜色值格式不正确");
    applyStyle(*styleFrom);
    return 0;
}

int SoKAF_CurveKit::appendPoints(const SoMFVec3f& points) {
    if (points.getNum() == 0) return -1;
    auto* line = new Mox_PolyLine;
    std::vector<MOX_PNT32> pts;
    for (int i = 0; i < points.getNum(); ++i) pts.push_back({points[i][0], points[i][1], points[i][2]});
    line->SetPoints(std::move(pts));
    return m_p->appendCurve(line);
}

void SoKAF_CurveKit::setLineStyle(float width, unsigned short pattern) {
    SoKAF_InfoKit* info = getKAF_Info(false);
    SoDrawStyle* style = info ? info->getDrawStyle() : nullptr;
    if (!style) {
        style = new SoDrawStyle;
        getKAF_Info(true)->setDrawStyle(style);
    }
    style->lineWidth = width;
    style->linePattern = pattern;
}

const SoVertexProperty* SoKAF_CurveKit::getVertexProp() {
    const SoLineSet* lines = getGeomsCurve();
    return lines ? static_cast<const SoVertexProperty*>(lines->vertexProperty.getValue()) : nullptr;
}

const SoLineSet* SoKAF_CurveKit::getGeomsCurve() {
    return static_cast<SoLineSet*>(getAnyPart("geomsCurve", FALSE, FALSE, FALSE));
}

void SoKAF_CurveKit::GLRender(SoGLRenderAction* action) {
    // Drawing curves (wire type 10) show only while their root component is active; without a
    // node kit there is no component to ask, and they draw.
    SoState* state = action->getState();
    if (wireType.getValue() == WIRE_TYPE_DRAWING) {
        SoKAF_NodeKit* node = getNodeKit();
        const KafNodeKitHooks& nodeHooks = kafNodeKitHooks();
        const int active = node && nodeHooks.rootActive ? nodeHooks.rootActive(node) : -1;
        // A cache above would not see the component's flag change.
        if (active >= 0) SoCacheElement::invalidate(state);
        if (active == 0) return;
    }
    state->push();
    const bool viewer = action->isOfType(SoFilledHighlightRenderAction::getClassTypeId());
    if (!(viewer && static_cast<SoFilledHighlightRenderAction*>(action)->isHeightlighting() > 2)) {
        if (action->getWhatAppliedTo() == SoAction::NODE) {
            SoOverrideElement::setLightModelOverride(state, this, FALSE);
            SoOverrideElement::setDiffuseColorOverride(state, this, FALSE);
            SoOverrideElement::setLineWidthOverride(state, this, FALSE);
            SoOverrideElement::setLinePatternOverride(state, this, FALSE);
            SoOverrideElement::setTransparencyOverride(state, this, FALSE);
            SoOverrideElement::setShapeHintsOverride(state, this, FALSE);
            if (wireType.getValue() == 2)
                SoDepthBufferElement::set(state, TRUE, TRUE, SoDepthBufferElement::ALWAYS,
                                          SbVec2f(0.0f, 0.0f));
        }
        if (getVisibleFlg()) inherited::GLRender(action);
    }
    state->pop();
}

void SoKAF_CurveKit::rayPick(SoRayPickAction* action) {
    SoState* state = action->getState();
    state->push();
    SoKAF_State* kafState = getKAFState();
    const int filter = kafState ? kafState->getSelectionFilterType() : 0;
    if (wireType.getValue() != WIRE_TYPE_UNKNOWN && (filter & 0x08)) {
        if (wireType.getValue() == 2) {
            SoPickStyleElement::set(state, SoPickStyleElement::Style(3));
            SoOverrideElement::setPickStyleOverride(state, this, TRUE);
        }
        inherited::rayPick(action);
        const SoPickedPoint* point = action->getPickedPoint();
        const SoPath* path = point ? point->getPath() : nullptr;
        const SoDetail* hit = path && path->containsNode(this) ? point->getDetail(nullptr) : nullptr;
        if (hit && hit->isOfType(SoLineDetail::getClassTypeId())) {
            const SoKAF_EntityDetail* detail =
                getEntDetail(static_cast<const SoLineDetail*>(hit)->getLineIndex());
            if (detail) {
                SoKAF_EntityDetail* copy = KafMeshArrays::CopyWithVertexRun(*detail, getVertexProp());
                const_cast<SoPickedPoint*>(point)->setDetail(copy, this);
            }
        }
    }
    state->pop();
}

void SoKAF_CurveKit::kafSearch(SoKAF_SearchAction* action) {
    if (action->hasTerminated()) return;
    if (action->getEntityType() == KAF_ENTITY_LINESET_CURVE || action->getEntityType() == KAF_ENTITY_CURVE)
        kafSearchDetail(action);
}
