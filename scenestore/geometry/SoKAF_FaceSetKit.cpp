#include "geometry/SoKAF_FaceSetKit.h"

#include <Inventor/SbLine.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPath.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/details/SoFaceDetail.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoShapeStyleElement.h>
#include <Inventor/elements/SoViewVolumeElement.h>
#include <Inventor/elements/SoViewportRegionElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoSwitch.h>

#include <limits>

#include "Mox_Mesh_Face.h"
#include "coinext/SoBrepFaceSet.h"
#include "core/ScnStoreTools.h"
#include "core/SoCountInfoAction.h"
#include "core/SoFilledHighlightRenderAction.h"
#include "core/SoKAF_State.h"
#include "geometry/KafMeshArrays.h"
#include "geometry/SoKAF_MeshKit.h"

KAF_KIT_SOURCE(SoKAF_FaceSetKit);

namespace {

constexpr int kFilterComponents = 0x01;
constexpr int kFilterLines = 0x08;
constexpr int kFilterFaces = 0x10;
// While edges are picked, a face counts as this many pixels' depth behind where the ray meets it.
constexpr float kEdgeLeadPixels = 6.0f;

// Moves the faces picked next away from the eye along the pick ray by that many pixels' length
// (pixels of the view where the ray passes the object's origin); the move in world space. An edge
// drawn on a face's border lies at the face's own depth, or just behind it where the face curves
// away: pushed back so, the face no longer wins over the edge drawn on it, and still hides edges
// clearly behind it.
SbVec3f PushBackAlongRay(SoRayPickAction* action, SoNode* node, float pixels) {
    SoState* state = action->getState();
    action->setObjectSpace();
    const SbLine& ray = action->getLine();  // in object space
    const SbMatrix& toWorld = SoModelMatrixElement::get(state);
    SbVec3f at, direction;
    toWorld.multVecMatrix(ray.getClosestPoint(SbVec3f(0, 0, 0)), at);
    toWorld.multDirMatrix(ray.getDirection(), direction);
    const float stretch = direction.length();
    const float length = pixels * ScnStoreTools::PixelLength(SoViewVolumeElement::get(state),
                                                             SoViewportRegionElement::get(state), at);
    if (stretch <= 0.0f || length <= 0.0f) return SbVec3f(0, 0, 0);
    SoModelMatrixElement::translateBy(state, node, ray.getDirection() * (length / stretch));
    return direction * (length / stretch);
}

}  // namespace

void SoKAF_FaceSetKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_FaceSetKit, SoKAF_EntityKit);
}

SoKAF_FaceSetKit::SoKAF_FaceSetKit(SoKAF_State* state, SoKAF_NodeKit*, SoKAF_EntityKit*)
    : SoKAF_EntityKit(state, nullptr, nullptr) {
    KAF_KIT_CONSTRUCTOR(SoKAF_FaceSetKit);
    KAF_KIT_ADD_CATALOG_ENTRY(faceLOD, SoSwitch, TRUE, topSeparator, "", TRUE);
    KAF_KIT_ADD_FIELD(indexLOD, (0));
    KAF_KIT_ADD_FIELD(levelLOD, (1));
    KAF_KIT_ADD_FIELD(startIdxLOD, (0));
    KAF_KIT_ADD_FIELD(trianCount, (0));
    KAF_KIT_ADD_FIELD(hasColor, (FALSE));
    KAF_KIT_ADD_FIELD(isTransparency, (FALSE));
    SO_KIT_INIT_INSTANCE();
    SoKAF_EntityKit::initData();
}

SoKAF_FaceSetKit::~SoKAF_FaceSetKit() = default;

int SoKAF_FaceSetKit::serializeFromMOX_MeshFace(const std::vector<Mox_Mesh_Face*>& faces, bool flag) {
    return serializeFromMOX_MeshFace(faces, {}, flag);
}

int SoKAF_FaceSetKit::serializeFromMOX_MeshFace(const std::vector<Mox_Mesh_Face*>& faces,
                                                const std::vector<std::int32_t>& vertCount, bool) {
    if (faces.empty()) return -1;
    const int levels = std::max(0, levelLOD.getValue());
    std::vector<std::int32_t> starts(static_cast<std::size_t>(levels), 0), limits = vertCount;
    for (int l = 0; l < levels && l < startIdxLOD.getNum(); ++l) starts[std::size_t(l)] = startIdxLOD[l];
    if (limits.empty()) limits.assign(std::size_t(levels), std::numeric_limits<std::int32_t>::max());
    KafMeshArrays::FaceSetArrays arrays;
    KafMeshArrays::BuildFaceSet(faces, levels, starts, limits, arrays);
    return serializeFromArrays(arrays);
}

int SoKAF_FaceSetKit::serializeFromArrays(KafMeshArrays::FaceSetArrays& arrays) {
    const int levels = static_cast<int>(arrays.levels.size());
    SoSwitch* lod = static_cast<SoSwitch*>(getAnyPart("faceLOD", TRUE, FALSE, FALSE));
    lod->whichChild = 0;
    trianCount.setNum(levels);
    for (int l = 0; l < levels; ++l) {
        const KafMeshArrays::FaceLevel& level = arrays.levels[std::size_t(l)];
        auto* set = new SoBrepFaceSet;
        // Emptied first: growing the default entry would double the storage instead of fitting it.
        set->coordIndex.setNum(0);
        set->coordIndex.setValues(0, static_cast<int>(level.coordIndex.size()), level.coordIndex.data());
        lod->addChild(set);
        trianCount.set1Value(l, level.triangles);
    }
    for (auto& detail : arrays.details) appendDetail(detail.release());
    return 0;
}

int SoKAF_FaceSetKit::serializeFromSTLFace(const std::vector<int>& indices, bool) {
    const std::size_t t = indices.size() / 3;
    if (t == 0) return -1;
    SoSwitch* lod = static_cast<SoSwitch*>(getAnyPart("faceLOD", TRUE, FALSE, FALSE));
    lod->whichChild = SO_SWITCH_ALL;
    std::vector<std::int32_t> coords;
    coords.reserve(4 * t);
    for (std::size_t k = 0; k < 3 * t; k += 3)
        coords.insert(coords.end(), {indices[k], indices[k + 1], indices[k + 2], -1});
    auto* set = new SoBrepFaceSet;
    set->coordIndex.setNum(0);
    set->coordIndex.setValues(0, static_cast<int>(coords.size()), coords.data());
    lod->addChild(set);
    trianCount.set1Value(0, static_cast<std::uint32_t>(t));
    return 0;
}

SoBrepFaceSet* SoKAF_FaceSetKit::getLevelFaceSet(int level) {
    SoSwitch* lod = static_cast<SoSwitch*>(getAnyPart("faceLOD", FALSE, FALSE, FALSE));
    if (!lod || level < 0 || level >= lod->getNumChildren()) return nullptr;
    SoNode* child = lod->getChild(level);
    return child->isOfType(SoBrepFaceSet::getClassTypeId()) ? static_cast<SoBrepFaceSet*>(child) : nullptr;
}

int SoKAF_FaceSetKit::getTrianIndex(std::vector<std::vector<int>>& lists,
                                    std::vector<Mox_GeometryAttribute*>& attributes, int lod) {
    if (!getAnyPart("faceLOD", FALSE, FALSE, FALSE)) return 0;
    std::size_t appended = 0;
    if (getDetailLength() == 0) {
        // An STL chunk has no faces of its own: its triangles are one list without an attribute.
        SoBrepFaceSet* set = getLevelFaceSet(lod);
        if (!set || set->coordIndex.getNum() == 0) return 0;
        std::vector<int> list;
        list.reserve(std::size_t(set->coordIndex.getNum()));
        for (int k = 0; k < set->coordIndex.getNum(); ++k)
            if (set->coordIndex[k] >= 0) list.push_back(set->coordIndex[k]);
        appended = list.size();
        lists.push_back(std::move(list));
        attributes.push_back(nullptr);
        return static_cast<int>(appended / 3);
    }
    for (int i = 0; i < getDetailLength(); ++i) {
        SoKAF_EntityDetail* detail = getEntDetail(i);
        if (detail->getLODIdx() != lod) continue;
        SoBrepFaceSet* set = getLevelFaceSet(lod);
        std::vector<int> list;
        if (set) {
            const std::size_t total = static_cast<std::size_t>(set->coordIndex.getNum());
            const std::size_t end =
                std::min(total, 4u * std::size_t(detail->getIndex() + detail->getCount()));
            for (std::size_t k = 4u * std::size_t(detail->getIndex()); k < end; ++k)
                if (set->coordIndex[int(k)] >= 0) list.push_back(set->coordIndex[int(k)]);
        }
        appended += list.size();
        lists.push_back(std::move(list));
        attributes.push_back(detail->getGeoAttrib());
    }
    return static_cast<int>(appended / 3);
}

void SoKAF_FaceSetKit::GLRender(SoGLRenderAction* action) {
    SoKAF_State* kafState = getKAFState();
    if (kafState && kafState->getRenderMod() == SoKAF_State::RM_WIREFRAME) return;
    SoState* state = action->getState();
    state->push();
    SoFilledHighlightRenderAction* viewer = action->isOfType(SoFilledHighlightRenderAction::getClassTypeId())
                                                ? static_cast<SoFilledHighlightRenderAction*>(action)
                                                : nullptr;
    if (viewer && SoShapeStyleElement::getTransparencyType(state) == SoGLRenderAction::BLEND &&
        !(kafState && kafState->getRenderMod() == SoKAF_State::RM_TRANSPARENCY) &&
        !viewer->isRenderingVariableEntPaths() && !viewer->isHeightlighting()) {
        const unsigned int flags = SoShapeStyleElement::get(state)->getFlags();
        const bool transparent =
            (flags & (SoShapeStyleElement::TRANSP_MATERIAL | SoShapeStyleElement::TRANSP_TEXTURE)) ||
            isTransparency.getValue();
        if (transparent) {
            // Drawn later, in the action's pass over the transparent and on-top kits.
            const int added = viewer->addVariableEntPath(action->getCurPath());
            state->pop();
            if (added == 0) SoCacheElement::invalidate(state);
            return;
        }
        viewer->removeVariableEntPath(action->getCurPath());
    }
    if (getVisibleFlg()) inherited::GLRender(action);
    state->pop();
    if (viewer && viewer->isRenderingVariableEntPaths()) SoCacheElement::invalidate(state);
}

void SoKAF_FaceSetKit::rayPick(SoRayPickAction* action) {
    SoState* state = action->getState();
    state->push();
    SoKAF_State* kafState = getKAFState();
    const int filter = kafState ? kafState->getSelectionFilterType() : 0;
    // A command that picks edges (not whole parts) takes the edge under the pointer over the face
    // beside it: always when it takes no faces, else where the edges are drawn. The nearest pick
    // only: its depth decides, and a face that wins keeps the point it was hit at.
    const int mode = kafState ? kafState->getRenderMod() : SoKAF_State::RM_FILLED;
    const bool edgesDrawn = mode == SoKAF_State::RM_FILLED_WITH_OUTLINE || mode == SoKAF_State::RM_WIREFRAME;
    const bool edgesLead = (edgesDrawn || !(filter & kFilterFaces)) && (filter & kFilterLines) &&
                           !(filter & kFilterComponents) && !action->isPickAll();
    const SoPickedPoint* held = edgesLead ? action->getPickedPoint() : nullptr;
    const SbVec3f heldAt = held ? held->getPoint() : SbVec3f(0, 0, 0);
    const SbVec3f moved = edgesLead ? PushBackAlongRay(action, this, kEdgeLeadPixels) : SbVec3f(0, 0, 0);
    inherited::rayPick(action);
    if (edgesLead) {
        SoPickedPoint* won = action->getPickedPoint();
        // A new nearest point (a nearer one is a new object, or at least at a new place) is the
        // picked point's own, made here: moved back onto the face.
        if (won && (won != held || won->getPoint() != heldAt)) const_cast<SbVec3f&>(won->getPoint()) -= moved;
    }
    SoPickedPoint* point = nullptr;
    const SoDetail* hit = nullptr;
    SoKAF_MeshKit* mesh = SoKAF_MeshKit::pickedMesh(action, this, getKAFState(), 0x10, point, hit);
    if (hit && hit->isOfType(SoFaceDetail::getClassTypeId())) {
        const int face = static_cast<const SoFaceDetail*>(hit)->getFaceIndex();
        std::vector<SoKAF_EntityDetail*> details;
        for (int i = 0; i < getDetailLength(); ++i) details.push_back(getEntDetail(i));
        const SoKAF_EntityDetail* detail =
            face >= 0 ? KafMeshArrays::FindFaceDetail(details, indexLOD.getValue(), unsigned(face)) : nullptr;
        SoBrepFaceSet* set = detail ? getLevelFaceSet(detail->getLODIdx()) : nullptr;
        if (set) {
            SoKAF_EntityDetail* copy = KafMeshArrays::CopyWithIndexedGeometry(
                *detail, set->coordIndex.getValues(0), std::size_t(set->coordIndex.getNum()),
                4u * detail->getIndex(), 4u * detail->getCount(), mesh->getMeshVertex());
            point->setDetail(copy, this);
        }
    }
    state->pop();
}

void SoKAF_FaceSetKit::kafSearch(SoKAF_SearchAction* action) {
    if (!action->hasTerminated() && action->getEntityType() == KAF_ENTITY_MESH_FACE) kafSearchDetail(action);
}

void SoKAF_FaceSetKit::kafCountInfo(SoCountInfoAction* action) {
    for (int l = 0; l < levelLOD.getValue() && l < trianCount.getNum(); ++l)
        action->increaseTrian(std::uint32_t(l), trianCount[l]);
}
