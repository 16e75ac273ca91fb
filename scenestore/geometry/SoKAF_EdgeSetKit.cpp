#include "geometry/SoKAF_EdgeSetKit.h"

#include <Inventor/SoPath.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/details/SoLineDetail.h>
#include <Inventor/elements/SoLazyElement.h>
#include <Inventor/elements/SoLightModelElement.h>
#include <Inventor/elements/SoLinePatternElement.h>
#include <Inventor/elements/SoLineWidthElement.h>
#include <Inventor/elements/SoOverrideElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoShapeHints.h>

#include <limits>

#include "core/SoCountInfoAction.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoKAF_State.h"
#include "geometry/KafMeshArrays.h"
#include "geometry/SoKAF_MeshKit.h"

class SoKAF_EdgeSetKitP {
public:
    explicit SoKAF_EdgeSetKitP(SoKAF_EdgeSetKit* o) : owner(o) {}
    SoKAF_EdgeSetKit* owner;
    SoColorPacker packer;  // the black of the edges while they render
};

KAF_KIT_SOURCE(SoKAF_EdgeSetKit);

void SoKAF_EdgeSetKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_EdgeSetKit, SoKAF_EntityKit);
}

SoKAF_EdgeSetKit::SoKAF_EdgeSetKit(SoKAF_State* state, SoKAF_NodeKit* nodeKit, SoKAF_EntityKit* parent)
    : SoKAF_EntityKit(state, nodeKit, parent) {
    KAF_KIT_CONSTRUCTOR(SoKAF_EdgeSetKit);
    KAF_KIT_ADD_CATALOG_ENTRY(edgeSet, SoIndexedLineSet, TRUE, topSeparator, "", TRUE);
    KAF_KIT_ADD_FIELD(edgeCount, (0));
    SO_KIT_INIT_INSTANCE();
    m_p = new SoKAF_EdgeSetKitP(this);
}

SoKAF_EdgeSetKit::~SoKAF_EdgeSetKit() {
    delete m_p;
}

int SoKAF_EdgeSetKit::initData() {
    inherited::initData();
    edgeCount = 0;
    auto* hints = new SoShapeHints;
    hints->vertexOrdering = SoShapeHints::COUNTERCLOCKWISE;
    hints->shapeType = SoShapeHints::UNKNOWN_SHAPE_TYPE;
    setAnyPart("information.shapehints", hints);
    return 0;
}

int SoKAF_EdgeSetKit::serializeFromMOX_MeshEdge(const std::vector<Mox_Mesh_Edge*>& edges, bool flag) {
    return serializeFromMOX_MeshEdge(edges, std::numeric_limits<std::int32_t>::max(), flag);
}

int SoKAF_EdgeSetKit::serializeFromMOX_MeshEdge(const std::vector<Mox_Mesh_Edge*>& edges,
                                                std::int32_t vertexCount, bool) {
    initData();
    if (edges.empty()) return -1;
    auto* lines = static_cast<SoIndexedLineSet*>(getAnyPart("edgeSet", TRUE, FALSE, FALSE));
    edgeCount = static_cast<std::uint32_t>(edges.size());
    KafMeshArrays::EdgeSetArrays arrays;
    const int result = KafMeshArrays::BuildEdgeSet(edges, vertexCount, arrays);
    lines->coordIndex.setNum(0);  // no default entry; the storage fits the edges
    lines->coordIndex.setValues(0, static_cast<int>(arrays.coordIndex.size()), arrays.coordIndex.data());
    for (auto& detail : arrays.details) appendDetail(detail.release());
    setBaseColor(SbColor(0, 0, 0));
    auto* style = new SoDrawStyle;
    style->lineWidth = 1.2f;
    style->linePattern = 0xFFFF;
    style->style = SoDrawStyle::LINES;
    getKAF_Info(true)->setDrawStyle(style);
    return result < 0 ? -2 : 0;
}

void SoKAF_EdgeSetKit::GLRender(SoGLRenderAction* action) {
    SoKAF_State* kafState = getKAFState();
    const int mode = kafState ? kafState->getRenderMod() : SoKAF_State::RM_FILLED;
    if (mode != SoKAF_State::RM_FILLED_WITH_OUTLINE && mode != SoKAF_State::RM_WIREFRAME) return;
    SoState* state = action->getState();
    state->push();
    if (action->getWhatAppliedTo() == SoAction::NODE) {
        // The edges stay black and thin whatever the part's material; a highlight keeps its colour.
        static const SbColor black(0, 0, 0);
        static const float opaque = 0.0f;
        SoLightModelElement::set(state, SoLightModelElement::BASE_COLOR);
        SoLazyElement::setTransparency(state, this, 1, &opaque, &m_p->packer);
        SoLazyElement::setDiffuse(state, this, 1, &black, &m_p->packer);
        SoLineWidthElement::set(state, 1.2f);
        SoLinePatternElement::set(state, 0xFFFF);
        SoOverrideElement::setLightModelOverride(state, this, TRUE);
        SoOverrideElement::setDiffuseColorOverride(state, this, TRUE);
        SoOverrideElement::setLineWidthOverride(state, this, TRUE);
        SoOverrideElement::setLinePatternOverride(state, this, TRUE);
        SoOverrideElement::setTransparencyOverride(state, this, TRUE);
        SoOverrideElement::setShapeHintsOverride(state, this, FALSE);
    }
    if (getVisibleFlg()) inherited::GLRender(action);
    state->pop();
}

void SoKAF_EdgeSetKit::rayPick(SoRayPickAction* action) {
    SoState* state = action->getState();
    state->push();
    inherited::rayPick(action);
    SoPickedPoint* point = nullptr;
    const SoDetail* hit = nullptr;
    SoKAF_MeshKit* mesh = SoKAF_MeshKit::pickedMesh(action, this, getKAFState(), 0x08, point, hit);
    auto* lines = static_cast<SoIndexedLineSet*>(getAnyPart("edgeSet", FALSE, FALSE, FALSE));
    if (lines && hit && hit->isOfType(SoLineDetail::getClassTypeId())) {
        // A line without a detail of its own (never built so) keeps the plain line detail.
        const SoKAF_EntityDetail* detail =
            getEntDetail(static_cast<const SoLineDetail*>(hit)->getLineIndex());
        if (detail) {
            SoKAF_EntityDetail* copy = KafMeshArrays::CopyWithIndexedGeometry(
                *detail, lines->coordIndex.getValues(0), std::size_t(lines->coordIndex.getNum()),
                detail->getIndex(), detail->getCount(), mesh->getMeshVertex());
            point->setDetail(copy, this);
        }
    }
    state->pop();
}

void SoKAF_EdgeSetKit::kafSearch(SoKAF_SearchAction* action) {
    if (!action->hasTerminated() && action->getEntityType() == KAF_ENTITY_MESH_EDGE) kafSearchDetail(action);
}

void SoKAF_EdgeSetKit::kafCountInfo(SoCountInfoAction* action) {
    action->increaseEdge(edgeCount.getValue());
}
