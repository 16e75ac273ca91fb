#include "geometry/SoKAF_EdgeKit.h"

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoLazyElement.h>
#include <Inventor/elements/SoLightModelElement.h>
#include <Inventor/elements/SoLinePatternElement.h>
#include <Inventor/elements/SoLineWidthElement.h>
#include <Inventor/elements/SoOverrideElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoPolygonOffset.h>

#include "Mox_GeometryAttribute.h"
#include "Mox_Mesh_Edge.h"
#include "core/SoKAF_State.h"

KAF_KIT_SOURCE(SoKAF_EdgeKit);

namespace {

const Mox_Mesh_Edge::Polyline* Level0(const Mox_Mesh_Edge* edge) {
    if (!edge) return nullptr;
    const auto levels = edge->GetAllEdgeLODInfo();
    const auto it = levels.find(0);
    return it == levels.end() ? nullptr : it->second;
}

bool IsAnalytic(const Mox_Mesh_Edge* edge) {
    const Mox_GeometryAttribute* attr = edge ? edge->GetGeoAttr() : nullptr;
    return attr && (attr->GetGeoAttrType() == MoxGeoAttrLine || attr->GetGeoAttrType() == MoxGeoAttrEllipse);
}

}  // namespace

void SoKAF_EdgeKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_EdgeKit, SoKAF_EntityKit);
}

SoKAF_EdgeKit::SoKAF_EdgeKit(SoKAF_State* state) : SoKAF_EntityKit(state, nullptr, nullptr) {
    KAF_KIT_CONSTRUCTOR(SoKAF_EdgeKit);
    KAF_KIT_ADD_CATALOG_ENTRY(polygonOffset, SoPolygonOffset, TRUE, this, "", TRUE);
    KAF_KIT_ADD_FIELD(meshEdge, (nullptr));
    KAF_KIT_ADD_FIELD(meshEdgeList, (nullptr));
    KAF_KIT_ADD_FIELD(indexLOD, (0));
    KAF_KIT_ADD_FIELD(edgeCount, (0));
    SO_KIT_INIT_INSTANCE();
    meshEdgeList.setNum(0);
    m_packer = new SoColorPacker;
}

SoKAF_EdgeKit::~SoKAF_EdgeKit() {
    delete m_packer;
}

int SoKAF_EdgeKit::initData() {
    inherited::initData();
    edgeCount = 0;
    return 0;
}

int SoKAF_EdgeKit::serializeFromMOX_MeshEdge(const std::vector<Mox_Mesh_Edge*>& edges, SoVertexProperty*,
                                             bool) {
    initData();
    if (edges.empty()) return -1;
    std::vector<Mox_Mesh_Edge*> analytic, other;
    for (Mox_Mesh_Edge* edge : edges) (IsAnalytic(edge) ? analytic : other).push_back(edge);
    edgeCount = edgeCount.getValue() + std::uint32_t(analytic.size());
    for (Mox_Mesh_Edge* edge : analytic) {
        auto* lines = new SoIndexedLineSet;
        lines->coordIndex.setNum(0);
        if (const Mox_Mesh_Edge::Polyline* line = Level0(edge))
            for (std::uint32_t i : *line)
                lines->coordIndex.set1Value(lines->coordIndex.getNum(), std::int32_t(i));
        lines->setUserData(edge->GetGeoAttr());
        meshEdgeList.set1Value(meshEdgeList.getNum(), lines);
    }
    auto* rest = new SoIndexedLineSet;
    rest->ref();
    rest->coordIndex.setNum(0);
    edgeCount = edgeCount.getValue() + std::uint32_t(other.size());
    for (Mox_Mesh_Edge* edge : other)
        if (const Mox_Mesh_Edge::Polyline* line = Level0(edge)) {
            for (std::uint32_t i : *line)
                rest->coordIndex.set1Value(rest->coordIndex.getNum(), std::int32_t(i));
            rest->coordIndex.set1Value(rest->coordIndex.getNum(), -1);
        }
    if (rest->coordIndex.getNum() > 0) meshEdgeList.set1Value(meshEdgeList.getNum(), rest);
    rest->unref();
    return meshEdgeList.getNum() > 0 ? 0 : -3;
}

void SoKAF_EdgeKit::GLRender(SoGLRenderAction* action) {
    SoState* state = action->getState();
    SoKAF_State* kafState = getKAFState();
    if (kafState && kafState->getRenderMod() != SoKAF_State::RM_WIREFRAME &&
        kafState->getMouseAction() != 0) {
        SoCacheElement::invalidate(state);
        return;
    }
    state->push();
    if (action->getWhatAppliedTo() == SoAction::NODE) {
        static const SbColor black(0, 0, 0);
        SoLightModelElement::set(state, SoLightModelElement::BASE_COLOR);
        SoLazyElement::setDiffuse(state, this, 1, &black, m_packer);
        SoLineWidthElement::set(state, 1.0f);
        SoLinePatternElement::set(state, 0xFFFF);
        SoOverrideElement::setLightModelOverride(state, this, TRUE);
        SoOverrideElement::setDiffuseColorOverride(state, this, TRUE);
        SoOverrideElement::setLineWidthOverride(state, this, TRUE);
        SoOverrideElement::setLinePatternOverride(state, this, TRUE);
    }
    if (getVisibleFlg()) inherited::GLRender(action);
    state->pop();
}

void SoKAF_EdgeKit::rayPick(SoRayPickAction* action) {
    SoKAF_State* kafState = getKAFState();
    const int mode = kafState ? kafState->getRenderMod() : SoKAF_State::RM_FILLED;
    if (mode == SoKAF_State::RM_FILLED_WITH_OUTLINE || mode == SoKAF_State::RM_WIREFRAME)
        inherited::rayPick(action);
}

void SoKAF_EdgeKit::kafSearch(SoKAF_SearchAction* action) {
    if (!action->hasTerminated() && action->getFind() == SoKAF_SearchAction::FIND_ENTITY)
        SoBaseKit::doAction(action);
}
