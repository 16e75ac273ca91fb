#include "geometry/SoKAF_EdgeSetKit.h"

#include <Inventor/SbLine.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPath.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/details/SoLineDetail.h>
#include <Inventor/elements/SoLazyElement.h>
#include <Inventor/elements/SoLightModelElement.h>
#include <Inventor/elements/SoLinePatternElement.h>
#include <Inventor/elements/SoLineWidthElement.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoOverrideElement.h>
#include <Inventor/elements/SoViewVolumeElement.h>
#include <Inventor/elements/SoViewportRegionElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "core/SoCountInfoAction.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoKAF_State.h"
#include "geometry/KafMeshArrays.h"
#include "geometry/SoKAF_EdgeLines.h"
#include "geometry/SoKAF_FaceSetKit.h"
#include "geometry/SoKAF_MeshKit.h"

namespace {

constexpr int kFilterComponents = 0x01;
constexpr int kFilterLines = 0x08;
constexpr int kFilterFaces = 0x10;
// How far (pixels) an edge may lie behind its own face's hit and still win: the face's lead, and
// twice the pick radius for each unit of the face's slope where it turns away from the eye.
constexpr float kLeadPixels = 6.0f;
constexpr float kMostLeadPixels = 100.0f;

// Whether the point is a face of the mesh under the same instance path as the action's.
bool FaceOfThisMesh(const SoPickedPoint* point, SoRayPickAction* action, const SoNode* mesh) {
    const SoPath* held = point->getPath();
    const SoPath* here = action->getCurPath();
    const int at = held->findNode(mesh);
    if (at < 0 || at >= kafFullLength(here) || here->findNode(mesh) != at) return false;
    for (int i = 0; i < at; ++i)
        if (held->getNode(i) != here->getNode(i) || held->getIndex(i) != here->getIndex(i)) return false;
    for (int i = at; i < kafFullLength(held); ++i)
        if (held->getNode(i)->isOfType(SoKAF_FaceSetKit::getClassTypeId())) return true;
    return false;
}

// The distance along the pick ray (object space) of the nearest line of the set the ray passes
// within its radius; false when none does.
bool NearestLine(SoRayPickAction* action, const SoIndexedLineSet* lines, const SoVertexProperty* vp,
                 float& along) {
    const int n = lines->coordIndex.getNum(), vertices = vp->vertex.getNum();
    const std::int32_t* index = lines->coordIndex.getValues(0);
    const SbLine& ray = action->getLine();
    bool found = false;
    for (int k = 0; k + 1 < n; ++k) {
        const std::int32_t a = index[k], b = index[k + 1];
        if (a < 0 || b < 0 || a >= vertices || b >= vertices) continue;
        SbVec3f hit;
        if (!action->intersect(vp->vertex[a], vp->vertex[b], hit) || !action->isBetweenPlanes(hit)) continue;
        const float t = (hit - ray.getPosition()).dot(ray.getDirection());
        if (!found || t < along) along = t;
        found = true;
    }
    return found;
}

}  // namespace

class SoKAF_EdgeSetKitP {
public:
    explicit SoKAF_EdgeSetKitP(SoKAF_EdgeSetKit* o) : owner(o) {}
    SoKAF_EdgeSetKit* owner;
    SoColorPacker packer;  // the black of the edges while they render
};

KAF_KIT_SOURCE(SoKAF_EdgeSetKit);

void SoKAF_EdgeSetKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_EdgeSetKit, SoKAF_EntityKit);
    SoKAF_EdgeLines::initClass();
}

SoKAF_EdgeSetKit::SoKAF_EdgeSetKit(SoKAF_State* state, SoKAF_NodeKit* nodeKit, SoKAF_EntityKit* parent)
    : SoKAF_EntityKit(state, nodeKit, parent) {
    KAF_KIT_CONSTRUCTOR(SoKAF_EdgeSetKit);
    KAF_KIT_ADD_CATALOG_ENTRY(edgeSet, SoKAF_EdgeLines, TRUE, topSeparator, "", TRUE);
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
    SoKAF_State* kafState = getKAFState();
    const int filter = kafState ? kafState->getSelectionFilterType() : 0;
    const int mode = kafState ? kafState->getRenderMod() : SoKAF_State::RM_FILLED;
    const bool drawn = mode == SoKAF_State::RM_FILLED_WITH_OUTLINE || mode == SoKAF_State::RM_WIREFRAME;
    // Pickable edges take a pick from a face: always for a command that takes no faces, else
    // where they are drawn.
    const bool edgesWanted = (drawn || !(filter & kFilterFaces)) && getEnablePickFlg() &&
                             (filter & kFilterLines) && !(filter & kFilterComponents) && !action->isPickAll();
    const SoPickedPoint* held = edgesWanted ? action->getPickedPoint() : nullptr;
    const SbVec3f heldAt = held ? held->getPoint() : SbVec3f(0, 0, 0);
    inherited::rayPick(action);
    SoPickedPoint* now = action->getPickedPoint();
    SoKAF_MeshKit* owner = held ? SoKAF_MeshKit::findAbove(action->getCurPath(), this) : nullptr;
    if (owner && now == held && now->getPoint() == heldAt && FaceOfThisMesh(held, action, owner))
        takeOverSteepFace(action, owner);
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

void SoKAF_EdgeSetKit::takeOverSteepFace(SoRayPickAction* action, SoKAF_MeshKit* mesh) {
    // Where the mesh's own face turns away from the eye (a silhouette), the ray meets it well in
    // front of the edge drawn on its border: the edge is taken when it lies no deeper behind the
    // face than the face's slope across the pick radius explains.
    auto* lines = static_cast<SoIndexedLineSet*>(getAnyPart("edgeSet", FALSE, FALSE, FALSE));
    SoVertexProperty* vp = mesh->getMeshVertex();
    const SoPickedPoint* face = action->getPickedPoint();
    if (!lines || !vp || !face) return;
    SoState* state = action->getState();
    action->setObjectSpace();
    float edge = 0.0f;
    if (!NearestLine(action, lines, vp, edge)) return;
    const SbMatrix& toWorld = SoModelMatrixElement::get(state);
    const SbLine& ray = action->getLine();
    SbVec3f at, direction;
    toWorld.inverse().multVecMatrix(face->getPoint(), at);
    toWorld.multDirMatrix(ray.getDirection(), direction);
    const float stretch = direction.length();
    if (stretch <= 0.0f) return;
    direction /= stretch;
    const float depth = (at - ray.getPosition()).dot(ray.getDirection());
    SbVec3f normal = face->getNormal();
    if (normal.normalize() == 0.0f) return;
    const float cosine = std::fabs(normal.dot(direction));
    const float slope = cosine > 1e-3f ? std::sqrt(std::max(0.0f, 1.0f - cosine * cosine)) / cosine : 1e3f;
    const float pixels = std::min(kMostLeadPixels, kLeadPixels + 2.0f * action->getRadius() * slope);
    const float lead = pixels *
                       ScnStoreTools::PixelLength(SoViewVolumeElement::get(state),
                                                  SoViewportRegionElement::get(state), face->getPoint()) /
                       stretch;
    if (edge - depth > lead) return;
    action->reset();
    inherited::rayPick(action);
}

void SoKAF_EdgeSetKit::kafSearch(SoKAF_SearchAction* action) {
    if (!action->hasTerminated() && action->getEntityType() == KAF_ENTITY_MESH_EDGE) kafSearchDetail(action);
}

void SoKAF_EdgeSetKit::kafCountInfo(SoCountInfoAction* action) {
    action->increaseEdge(edgeCount.getValue());
}
