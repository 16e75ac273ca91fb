#include "pmi/SoKAF_MagneticLineKit.h"

#include <Inventor/SbMatrix.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPath.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/caches/SoBoundingBoxCache.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoClipPlaneElement.h>
#include <Inventor/elements/SoGLCacheContextElement.h>
#include <Inventor/elements/SoLazyElement.h>
#include <Inventor/elements/SoViewVolumeElement.h>
#include <Inventor/nodes/SoDepthBuffer.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <Inventor/system/gl.h>

#include <cmath>
#include <list>

#include "Mox_FeatMagneticLine.h"
#include "Mox_Node.h"
#include "Mox_NodeConnector.h"
#include "Mox_PMI.h"
#include "coinext/SoFace2DSet.h"
#include "coinext/SoFiltPinBoundingBoxAction.h"
#include "coinext/SoLine2DSet.h"
#include "core/KafDragEvents.h"
#include "core/KafEditNotice.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoKAF_State.h"
#include "doc/SoComputeInterfereAction.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/MagneticNoteHostSeam.h"
#include "pmi/SoKAF_CompositeTextKit.h"
#include "pmi/SoKAF_EnvelopeKit.h"
#include "pmi/SoKAF_SymbolKit.h"

namespace {

constexpr float kGrab = 0.01f;
constexpr float kTiny = 1e-6f;
constexpr float kMinPixels = 5.0f;

SoVertexProperty* newVertexProperty() {
    auto* vp = new SoVertexProperty;
    vp->normal.setValue(SbVec3f(0, 0, -1));
    vp->normalBinding = SoVertexProperty::OVERALL;
    return vp;
}

}  // namespace

class SoKAF_MagneticLineKitP {
public:
    explicit SoKAF_MagneticLineKitP(SoKAF_MagneticLineKit* o) : owner(o) {}
    const SbVec3f quad[5] = {{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0}, {-5, -5, 0}};
    const SbVec3f triangle[4] = {{15, -5, 0}, {25, 0, 0}, {15, 5, 0}, {15, -5, 0}};
    SoKAF_MagneticLineKit* owner;
    SoKAF_MagneticLineKit* dragged = nullptr;  // the line this kit's event handling drags
    int frameSelection = 1;
    // The dragged line's ends and note count at the press.
    SbVec2f pressStart{0, 0}, pressEnd{0, 0};
    std::size_t pressNotes = 0;
};

KAF_KIT_SOURCE(SoKAF_MagneticLineKit);

void SoKAF_MagneticLineKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_MagneticLineKit, SoKAF_EntityKit);
}

SoKAF_MagneticLineKit::SoKAF_MagneticLineKit(SoKAF_State* state, SoKAF_EntityKit* featureKit)
    : SoKAF_EntityKit(state, nullptr, nullptr), m_featureKit(featureKit) {
    KAF_KIT_CONSTRUCTOR(SoKAF_MagneticLineKit);
    KAF_KIT_ADD_CATALOG_ENTRY(depthBuf, SoDepthBuffer, TRUE, topSeparator, magneticLine, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(magneticLine, SoLine2DSet, TRUE, topSeparator, firstQuad, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(firstQuad, SoFace2DSet, TRUE, topSeparator, firstTriangle, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(firstTriangle, SoFace2DSet, TRUE, topSeparator, secondQuad, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(secondQuad, SoFace2DSet, TRUE, topSeparator, secondTriangle, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(secondTriangle, SoFace2DSet, TRUE, topSeparator, "", TRUE);
    SO_KIT_INIT_INSTANCE();
    m_p = new SoKAF_MagneticLineKitP(this);
    SoKAF_MagneticLineKit::initData();
}

SoKAF_MagneticLineKit::~SoKAF_MagneticLineKit() {
    ClearPathsList();
    for (auto& entry : m_fdtMap) delete entry.second;
    m_fdtMap.clear();
    CleanAdsorbMap();
    delete m_p;
}

int SoKAF_MagneticLineKit::initData() {
    inherited::initData();
    set("information.drawStyle", "lineWidth 1.0 linePattern 0x0F0F");
    auto* depth = new SoDepthBuffer;
    depth->test = TRUE;
    depth->write = TRUE;
    depth->function = SoDepthBuffer::ALWAYS;
    depth->range.setValue(0.0f, 0.0f);
    setPart("depthBuf", depth);
    return 0;
}

Mox_Feat_MagneticLine* SoKAF_MagneticLineKit::modelLine() const {
    return static_cast<Mox_Feat_MagneticLine*>(getMoxObjCache());
}

SoKAF_NodeKit* SoKAF_MagneticLineKit::GetNodeKitByMagLineKit() const {
    return m_featureKit ? m_featureKit->getNodeKit() : nullptr;
}

Mox_Node* SoKAF_MagneticLineKit::featureNode() const {
    SoKAF_NodeKit* nodeKit = GetNodeKitByMagLineKit();
    return nodeKit ? nodeKit->getAttchMoxNode() : nullptr;
}

int SoKAF_MagneticLineKit::serializeFromMoxMagneticLine(Mox_Feat_MagneticLine* line) {
    if (!line) return -1;
    const MOX_PNT32 s = line->GetStartPoint();
    const MOX_PNT32 e = line->GetEndPoint();
    setMagneticLineScreenCoords(SbVec2f(s.x, s.y), SbVec2f(e.x, e.y));
    m_arrangement = line->GetArrangementType();
    if (Mox_Feat_MagneticLine* attached = modelLine())
        attached->SetArrangementType(static_cast<MoxMagneticArrangementEnum>(m_arrangement));
    ResetRatio();
    MovePmiConnectMegnetic();
    m_effective = line->IsEffective();
    if (Mox_Feat_MagneticLine* attached = modelLine()) attached->SetEffective(m_effective);
    MovePmiConnectMegnetic();
    const MOX_RGBA32 c = line->GetColor();
    auto usable = [](float v) { return v != -1.0f && v <= 1.0f; };
    if (usable(c.r) && usable(c.g) && usable(c.b)) {
        if (SoKAF_InfoKit* info = getKAF_Info(true)) info->setBaseColor(SbColor(c.r, c.g, c.b));
    }
    attachMoxObj(line);
    return 0;
}

void SoKAF_MagneticLineKit::storeEnds(const SbVec2f& start, const SbVec2f& end) {
    m_start = start;
    m_end = end;
    if (Mox_Feat_MagneticLine* line = modelLine()) {
        line->SetStartPoint(MOX_PNT32{start[0], start[1], 0});
        line->SetEndPoint(MOX_PNT32{end[0], end[1], 0});
    }
}

int SoKAF_MagneticLineKit::setMagneticLineScreenCoords(const SbVec2f& start, const SbVec2f& end) {
    storeEnds(start, end);
    auto* lineSet = static_cast<SoLine2DSet*>(getAnyPart("magneticLine", TRUE, FALSE, FALSE));
    lineSet->setRenderOnTopFlag(true);
    getKAF_Info(true);
    setPickStyle(SoPickStyle::SHAPE_ON_TOP);  // style 3
    lineSet->setLocationFlag(false);
    SoVertexProperty* vp = newVertexProperty();
    vp->vertex.setNum(2);
    vp->vertex.set1Value(0, SbVec3f(start[0], start[1], 0));
    vp->vertex.set1Value(1, SbVec3f(end[0], end[1], 0));
    lineSet->vertexProperty = vp;
    lineSet->numVertices.setValue(2);
    for (const char* name : {"firstQuad", "firstTriangle", "secondQuad", "secondTriangle"}) {
        auto* face = static_cast<SoFace2DSet*>(getAnyPart(name, TRUE, FALSE, FALSE));
        face->setRenderOnTopFlag(true);
        face->setLocationFlag(false);
        face->setCoordType(1);
    }
    placeMarkers();
    return 0;
}

int SoKAF_MagneticLineKit::updateMagneticLineScreenCoords(const SbVec2f& start, const SbVec2f& end) {
    storeEnds(start, end);
    auto* lineSet = static_cast<SoLine2DSet*>(getAnyPart("magneticLine", FALSE, FALSE, FALSE));
    auto* vp = lineSet ? dynamic_cast<SoVertexProperty*>(lineSet->vertexProperty.getValue()) : nullptr;
    if (vp && vp->vertex.getNum() >= 2) {
        vp->vertex.set1Value(0, SbVec3f(start[0], start[1], 0));
        vp->vertex.set1Value(1, SbVec3f(end[0], end[1], 0));
    }
    placeMarkers();
    return 0;
}

// Each end carries a square around it and a triangle pointing away from the other end.
void SoKAF_MagneticLineKit::placeMarkers() {
    struct Marker {
        const char* name;
        bool atStart;
        bool quad;
    };
    static const Marker markers[] = {{"firstQuad", true, true},
                                     {"firstTriangle", true, false},
                                     {"secondQuad", false, true},
                                     {"secondTriangle", false, false}};
    for (const Marker& m : markers) {
        auto* face = static_cast<SoFace2DSet*>(getAnyPart(m.name, FALSE, FALSE, FALSE));
        if (!face) continue;
        face->loadIndentity();
        const SbVec2f& at = m.atStart ? m_start : m_end;
        const SbVec2f& other = m.atStart ? m_end : m_start;
        face->setTranslateVec(0, at);
        face->setRotation(SbVec2f(1, 0), 0, other, at);
        SoVertexProperty* vp = newVertexProperty();
        const int count = m.quad ? 5 : 4;
        vp->vertex.setValues(0, count, m.quad ? m_p->quad : m_p->triangle);
        face->vertexProperty = vp;
        face->numVertices.setValue(count);
    }
}

void SoKAF_MagneticLineKit::setEffective(bool effective) {
    m_effective = effective;
    if (Mox_Feat_MagneticLine* line = modelLine()) line->SetEffective(effective);
    MovePmiConnectMegnetic();
}

void SoKAF_MagneticLineKit::setArrangementType(ArrangementEnum type) {
    m_arrangement = type;
    if (Mox_Feat_MagneticLine* line = modelLine())
        line->SetArrangementType(static_cast<MoxMagneticArrangementEnum>(type));
    ResetRatio();
    MovePmiConnectMegnetic();
}

bool SoKAF_MagneticLineKit::setVisible(bool visible) {
    const bool previous = inherited::setVisible(visible);
    if (Mox_Node* node = featureNode()) node->SetDispStat(visible);
    return previous;
}

void SoKAF_MagneticLineKit::GLRender(SoGLRenderAction* action) {
    SoState* state = action->getState();
    state->push();
    SoLazyElement::setLightModel(state, SoLazyElement::BASE_COLOR);
    const int planes = SoClipPlaneElement::getInstance(state)->getNum();
    for (int i = 0; i < planes; ++i) glDisable(GL_CLIP_PLANE0 + i);
    inherited::GLRender(action);
    for (int i = 0; i < planes; ++i) glEnable(GL_CLIP_PLANE0 + i);
    state->pop();
    SoGLCacheContextElement::shouldAutoCache(state, SoGLCacheContextElement::DONT_AUTO_CACHE);
}

void SoKAF_MagneticLineKit::getBoundingBox(SoGetBoundingBoxAction* action) {
    if (!SoFiltPinBoundingBoxAction::isFiltPin(action)) {
        inherited::getBoundingBox(action);
        SoBoundingBoxCache::setHasLinesOrPoints(action->getState());
    }
    SoCacheElement::invalidate(action->getState());
}

void SoKAF_MagneticLineKit::rayPick(SoRayPickAction* action) {
    SoState* state = action->getState();
    state->push();
    inherited::rayPick(action);
    state->pop();
}

// --- editing ---

void SoKAF_MagneticLineKit::handleEvent(SoHandleEventAction* action) {
    inherited::handleEvent(action);
    kafRouteDragEvent(*this, action);
}

int SoKAF_MagneticLineKit::getEditPosFlg(const SbVec2f& p) const {
    const float length = (m_end - m_start).length();
    if (length < kTiny) return -1;
    if (SoComputeInterfereAction::GetVerticalDim(m_start, m_end, p) > kGrab) return -1;
    const float toStart = (p - m_start).length();
    const float toEnd = (p - m_end).length();
    if (toStart < kGrab) return 0;
    if (toEnd < kGrab) return 1;
    if (toEnd < length && toStart < length) return 2;
    return toEnd > length ? 3 : 4;
}

int SoKAF_MagneticLineKit::MegneticLineMouseEdit(SoHandleEventAction* action, const SbVec2f& p) {
    if (p[0] < kTiny || p[1] < kTiny || p[0] > 1.0f || p[1] > 1.0f) return -1;
    SbVec2f s = m_start, e = m_end;
    const SbVec2f d = p - m_prePnt;
    SbVec2f u = e - s;
    u.normalize();
    const float step = d.dot(u) > 0 ? d.length() : -d.length();
    switch (m_editFlag) {
        case 0:
            s = p;
            break;
        case 1:
            e = p;
            break;
        case 2:
            s += d;
            e += d;
            m_prePnt = p;
            break;
        case 3:
            s += u * step;
            m_prePnt = p;
            break;
        case 4:
            e += u * step;
            m_prePnt = p;
            break;
        default:
            return -1;
    }
    if (s.equals(e, kTiny)) return -1;
    updateMagneticLineScreenCoords(s, e);
    if (m_effective && action) DealPMIInPort(action);
    return 0;
}

void SoKAF_MagneticLineKit::BeforDrag(SoHandleEventAction* action) {
    SoKAF_State* state = getKAFState();
    if ((state && !state->getDragging()) || m_p->dragged) return;
    const SoPickedPoint* picked = action->getPickedPoint();
    SoPath* path = picked ? picked->getPath() : nullptr;
    if (!path) return;
    SoKAF_MagneticLineKit* line = nullptr;
    for (int i = kafFullLength(path) - 1; i >= 0; --i) {
        SoNode* node = path->getNode(i);
        if (node->isOfType(getClassTypeId())) {
            line = static_cast<SoKAF_MagneticLineKit*>(node);
            break;
        }
    }
    if (!line || !line->m_highlight) return;
    m_p->dragged = line;
    line->m_highlight = 0;
    const SbVec2f at = action->getEvent()->getNormalizedPosition(action->getViewportRegion());
    line->m_editFlag = line->getEditPosFlg(at);
    line->m_prePnt = at;
    line->m_mouseDown = 1;
    SoNode* root = action->getPickRoot();
    SoType envelopeType = SoKAF_EnvelopeKit::getClassTypeId();
    SoType lineType = getClassTypeId();
    line->ClearPathsList();
    if (root) {
        SoComputeInterfereAction::SearchPathsByType(root, envelopeType, line->m_envelopePaths);
        line->FilterRootPathsList();
        SoComputeInterfereAction::SearchPathsByType(root, lineType, line->m_linePaths);
    }
    line->ClearAdsorbedPMI();
    m_p->pressStart = line->m_start;
    m_p->pressEnd = line->m_end;
    m_p->pressNotes = line->m_fdtMap.size();
    if (SoKAF_State* lineState = line->getKAFState()) {
        m_p->frameSelection = lineState->getFrameSelectionStatus() ? 1 : 0;
        lineState->setFrameSelectionStatus(false);
    }
}

void SoKAF_MagneticLineKit::Dragging(SoHandleEventAction* action) {
    SoKAF_MagneticLineKit* line = m_p->dragged;
    if (!line) return;
    const SbVec2f at = action->getEvent()->getNormalizedPosition(action->getViewportRegion());
    if (line->MegneticLineMouseEdit(action, at) >= 0) line->m_mouseDown = 2;
}

void SoKAF_MagneticLineKit::AfterDrag(SoHandleEventAction* action) {
    SoKAF_MagneticLineKit* line = m_p->dragged;
    if (!line) return;
    if (SoKAF_State* lineState = line->getKAFState())
        lineState->setFrameSelectionStatus(m_p->frameSelection != 0);
    if (line->m_mouseDown == 2) {
        const SbVec2s size = action->getViewportRegion().getWindowSize();
        const SbVec2f scale(size[0], size[1]);
        SbVec2f pixels = line->m_end - line->m_start;
        pixels = SbVec2f(pixels[0] * scale[0], pixels[1] * scale[1]);
        const float length = pixels.length();
        if (length < kMinPixels && scale[0] > 0 && scale[1] > 0) {
            SbVec2f dir = length > 0 ? pixels / length : SbVec2f(1, 0);
            const SbVec2f move = dir * kMinPixels;
            line->m_editFlag = 0;
            line->MegneticLineMouseEdit(action,
                                        line->m_end + SbVec2f(move[0] / scale[0], move[1] / scale[1]));
        }
        // A drag that ends where it began, and attached nothing, moved no note.
        const bool moved = line->m_start != m_p->pressStart || line->m_end != m_p->pressEnd ||
                           line->m_fdtMap.size() != m_p->pressNotes;
        for (const auto& entry : moved ? line->GetFdtMap() : FdtMap()) {
            SoKAF_FdtKit* host = entry.second ? entry.second->fdtKit : nullptr;
            Mox_PMI* pmi = kafNoteHostPmi(host);
            if (pmi && kafNoteHostHooks().serializeFromPmi)
                kafNoteHostHooks().serializeFromPmi(host, pmi, true);
        }
        if (moved) kafNoticeEdit();
    }
    line->m_mouseDown = 0;
    line->ClearPathsList();
    line->CleanAdsorbMap();
    m_p->dragged = nullptr;
}
