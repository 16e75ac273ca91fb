#include "geometry/SoKAF_MeshKit.h"

#include <Inventor/SbBox3f.h>
#include <Inventor/SoPath.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/elements/SoDepthBufferElement.h>
#include <Inventor/elements/SoDrawStyleElement.h>
#include <Inventor/elements/SoLazyElement.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoOverrideElement.h>
#include <Inventor/elements/SoPickStyleElement.h>
#include <Inventor/lists/SoPickedPointList.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoPickStyle.h>
#include <Inventor/nodes/SoPolygonOffset.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include <algorithm>

#include "Mox_MeshLOD.h"
#include "Mox_Mesh_Com.h"
#include "Mox_Mesh_Edge.h"
#include "Mox_Platform.h"
#include "Mox_UserData.h"
#include "coinext/SoBrepFaceSet.h"
#include "core/KafInstanceBatch.h"
#include "core/KafProgramLog.h"
#include "core/SoComputeVolumeAction.h"
#include "core/SoCountInfoAction.h"
#include "core/SoCreateClipLineAction.h"
#include "core/SoKAF_EntityDetail.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoKAF_State.h"
#include "geometry/KafMeshArrays.h"
#include "geometry/SoKAF_EdgeSetKit.h"
#include "geometry/SoKAF_FaceSetKit.h"
#include "geometry/SoKAF_MeshFaceGroup.h"
#include "geometry/SoKAF_MeshKitP.h"

KAF_KIT_SOURCE(SoKAF_MeshKit);

namespace {

// The material of a colour group's key (its fourth part a transparency); null for opaque white.
SoMaterial* ColourKeyMaterial(std::uint32_t key) {
    if (key == KafMeshArrays::kOpaqueWhiteKey) return nullptr;
    SbColor4f c;
    c.setPackedValue(key);
    return kafMeshColourMaterial(c[0], c[1], c[2], c[3]);
}

}  // namespace

SoMaterial* kafMeshColourMaterial(float r, float g, float b, float transparency) {
    auto* material = new SoMaterial;
    material->ambientColor.setValue(0.1f, 0.1f, 0.1f);
    material->diffuseColor.setValue(r, g, b);
    material->specularColor.setValue(0.7f, 0.7f, 0.7f);
    material->emissiveColor.setValue(0.1f, 0.1f, 0.1f);
    material->shininess = 0.1f;
    if (transparency > 0.0f)
        material->transparency = transparency;
    else
        material->transparency.setIgnored(TRUE);
    return material;
}

void SoKAF_MeshKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_MeshKit, SoKAF_EntityKit);
    SoKAF_MeshFaceGroup::initClass();
}

SoKAF_MeshKit::SoKAF_MeshKit(SoKAF_State* state, SoKAF_NodeKit* nodeKit, SoKAF_EntityKit* parent)
    : SoKAF_EntityKit(state, nodeKit, parent) {
    KAF_KIT_CONSTRUCTOR(SoKAF_MeshKit);
    KAF_KIT_ADD_CATALOG_ENTRY(polygonOffset, SoPolygonOffset, TRUE, topSeparator, vertexProp, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(vertexProp, SoVertexProperty, TRUE, topSeparator, extendLine, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(extendLine, SoIndexedLineSet, TRUE, topSeparator, faceSet, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(faceSet, SoGroup, TRUE, topSeparator, edgeSet, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(edgeSet, SoKAF_EdgeSetKit, TRUE, topSeparator, "", TRUE);
    KAF_KIT_ADD_FIELD(typeEnum, (NormalType));
    KAF_KIT_ADD_FIELD(indexLOD, (0));
    KAF_KIT_ADD_FIELD(startIdxLOD, (0));
    KAF_KIT_ADD_FIELD(vertContLOD, (0));
    KAF_KIT_ADD_FIELD(faceCount, (0));
    KAF_KIT_ADD_FIELD(trianCount, (0));
    KAF_KIT_ADD_FIELD(meshIsClosed, (TRUE));
    KAF_KIT_ADD_FIELD(meshIsAlwaysTop, (FALSE));
    KAF_KIT_ADD_FIELD(hasColor, (FALSE));
    KAF_KIT_DEFINE_ENUM_VALUE(MeshKitTypeEnum, NormalType);
    KAF_KIT_DEFINE_ENUM_VALUE(MeshKitTypeEnum, JointType);
    SO_KIT_SET_SF_ENUM_TYPE(typeEnum, MeshKitTypeEnum);
    SO_KIT_INIT_INSTANCE();
    trianCount.setValues(0, 2, std::vector<std::uint32_t>{0, 0}.data());
    m_p = new SoKAF_MeshKitP(this);
}

SoKAF_MeshKit::~SoKAF_MeshKit() {
    delete m_p;
}

int SoKAF_MeshKit::initData() {
    inherited::initData();
    m_p->flat = false;
    m_p->copies.clear();
    m_p->colourKeys.clear();
    m_p->boxOf = 0;
    setPolygonOffset();
    return 0;
}

void SoKAF_MeshKit::setPolygonOffset() {
    // What set("polygonOffset", "factor 1.0 units 1.0 styles FILLED") gives, without reading text.
    static const SbName name("polygonOffset");
    auto* offset = static_cast<SoPolygonOffset*>(ownPart(polygonOffset, name, true));
    polygonOffset.setDefault(FALSE);
    offset->factor = 1.0f;
    offset->units = 1.0f;
    offset->styles = SoPolygonOffset::FILLED;
}

SoKAF_MeshKit* SoKAF_MeshKit::findAbove(const SoPath* path, const SoNode* node) {
    for (int i = path ? path->findNode(node) : -1; i >= 0; --i)
        if (path->getNode(i)->isOfType(getClassTypeId()))
            return static_cast<SoKAF_MeshKit*>(path->getNode(i));
    return nullptr;
}

SoKAF_MeshKit* SoKAF_MeshKit::pickedMesh(SoRayPickAction* action, const SoNode* kit, SoKAF_State* state,
                                         int filterBit, SoPickedPoint*& point, const SoDetail*& hit) {
    const int filter = state ? state->getSelectionFilterType() : 0;
    point = nullptr;
    if ((filter & filterBit) && !action->isPickAll()) {
        point = action->getPickedPoint();
    } else if (filter & filterBit) {
        // Of all the points, the nearest of the kit without an entity detail of the kit yet: one
        // just picked (the list is sorted by depth, not by when a point was added).
        const SoPickedPointList& all = action->getPickedPointList();
        for (int i = 0; i < all.getLength() && !point; ++i) {
            const SoDetail* own = all[i]->getPath()->findNode(kit) >= 0 ? all[i]->getDetail(kit) : nullptr;
            if (all[i]->getPath()->findNode(kit) >= 0 &&
                !(own && own->isOfType(SoKAF_EntityDetail::getClassTypeId())))
                point = all[i];
        }
    }
    SoKAF_MeshKit* mesh = point ? findAbove(point->getPath(), kit) : nullptr;
    hit = mesh ? point->getDetail(nullptr) : nullptr;  // the shape's own detail
    return hit ? mesh : nullptr;
}

int SoKAF_MeshKit::getLevelCount() const {
    return m_p->levels;
}

int SoKAF_MeshKit::fillLevel(int level, const MeshLODInfo& info) {
    auto* vp = static_cast<SoVertexProperty*>(getAnyPart("vertexProp", TRUE, FALSE, FALSE));
    std::int32_t start = 0, count = 0;
    const int status = KafMeshArrays::FillLevel(vp, info, start, count);
    if (status != KafMeshArrays::FILL_OK && count == 0) return status;
    startIdxLOD.set1Value(level, start);
    vertContLOD.set1Value(level, count);
    return status;
}

int SoKAF_MeshKit::serializeFromMOX_MeshCom(Mox_Mesh_Com* mesh, bool flag) {
    initData();
    if (!mesh) return -1;
    attachMoxObj(mesh);
    m_p->mesh = mesh;
    setID(mesh->GetID());
    SoKAF_State* state = getKAFState();
    indexLOD = state ? state->getCurLODIndex() : 0;
    meshIsClosed = mesh->IsClosed();

    if (mesh->IsDisplayOnTop()) {
        setPickStyle(SoPickStyle::Style(3));
        meshIsAlwaysTop = TRUE;
        setAnyPart("polygonOffset", nullptr);
    } else {
        setPolygonOffset();
        meshIsAlwaysTop = FALSE;
    }

    if (const Mox_Mesh_Com::UserDataByID* joints = mesh->GetUserDataByName(L"joints")) {
        typeEnum = JointType;
        const auto entry = joints->find(1);
        if (entry != joints->end() && entry->second && entry->second->GetBytes())
            getKAF_Info(true)->addAttribute(
                "joints", Mox_Platform::ReadUtf16Field(entry->second->GetBytes(),
                                                       std::size_t(entry->second->GetSize() / 2)));
    }
    const bool joint = typeEnum.getValue() == JointType;

    auto* hints = new SoShapeHints;
    hints->vertexOrdering = SoShapeHints::COUNTERCLOCKWISE;
    bool vbo = false, lists = false, cull = false, hide = false, tsl = false, autoNorm = false;
    if (state) state->getHighPerformanceFlg(vbo, lists, cull, hide, tsl, autoNorm);
    const bool solid = tsl ? (mesh->IsClosed() && !joint) : !joint;
    hints->shapeType = solid ? SoShapeHints::SOLID : SoShapeHints::UNKNOWN_SHAPE_TYPE;
    setAnyPart("information.shapehints", hints);

    if (mesh->HasColor()) {
        hasColor = TRUE;
        const MOX_RGBA32 c = mesh->GetColor();
        if (joint)
            setBaseColor(SbColor(c.r, c.g, c.b));
        else
            setMaterial(kafMeshColourMaterial(c.r, c.g, c.b, c.a));
    }

    const MeshLODInfo* level0 = mesh->GetMeshLODInfo(0);
    if (!level0) return -1;
    if (int status = fillLevel(0, *level0)) return status;
    if (state && state->getUseLOD())
        if (const MeshLODInfo* level1 = mesh->GetMeshLODInfo(1)) {
            const int status = fillLevel(1, *level1);
            ++m_p->levels;
            if (status) return status;
        }

    if (mesh->GetMeshFaceNum() == 0) {
        kafLogErr(L"Err:Mesh面数量为0");
        return -2;
    }
    kafLogMsg(1, L"Msg:Mesh面数量(%d)", static_cast<int>(mesh->GetMeshFaceNum()));
    faceCount = static_cast<std::uint32_t>(mesh->GetMeshFaceNum());
    buildColourGroups(mesh);
    buildEdges(mesh, flag);
    kafLogMsg(1, L"Msg:Mesh(%d)处理完毕 返回值 %d", static_cast<int>(mesh->GetID()), 0);
    return 0;
}

void SoKAF_MeshKit::buildColourGroups(Mox_Mesh_Com* mesh) {
    // The level-0 triangles of each colour now, for the first pictures; the face-set kits when
    // something asks for them, from the model's faces as they are then.
    std::vector<std::int32_t> starts, counts;
    for (int l = 0; l < vertContLOD.getNum(); ++l) counts.push_back(vertContLOD[l]);
    for (int l = 0; l < startIdxLOD.getNum() && l < m_p->levels; ++l) starts.push_back(startIdxLOD[l]);
    std::vector<SoKAF_MeshFaceGroup::Run> runs;
    for (const auto& colourGroup : KafMeshArrays::GroupFacesByColour(*mesh)) {
        SoKAF_MeshFaceGroup::Run run;
        KafMeshArrays::LevelZeroCorners(colourGroup.second, m_p->levels, starts, counts, run.corners);
        run.material = ColourKeyMaterial(colourGroup.first);
        runs.push_back(std::move(run));
        m_p->colourKeys.push_back(colourGroup.first);
    }
    if (runs.empty()) return;
    auto* group = new SoKAF_MeshFaceGroup;
    // The corners run up to level 0's start plus its count: the draw needs that many vertices.
    const std::size_t needed = std::size_t(std::max(0, starts.empty() ? 0 : starts[0])) +
                               std::size_t(counts.empty() ? 0 : counts[0]);
    group->setRuns(
        std::move(runs), needed, [this](SoKAF_MeshFaceGroup& into) { makeColourGroups(into); }, this);
    setAnyPart("faceSet", group);
}

void SoKAF_MeshKit::makeColourGroups(SoKAF_MeshFaceGroup& group) {
    std::vector<std::int32_t> starts(std::size_t(std::max(0, m_p->levels)), 0), counts;
    for (int l = 0; l < vertContLOD.getNum(); ++l) counts.push_back(vertContLOD[l]);
    for (int l = 0; l < startIdxLOD.getNum() && l < m_p->levels; ++l) starts[std::size_t(l)] = startIdxLOD[l];
    const std::vector<SoKAF_MeshFaceGroup::Run>& runs = group.getRuns();
    std::size_t r = 0;
    if (!m_p->mesh) return;
    for (const auto& colourGroup : KafMeshArrays::GroupFacesByColour(*m_p->mesh)) {
        auto* kit = new SoKAF_FaceSetKit(getKAFState(), getNodeKit(), this);
        kit->ref();
        kit->levelLOD = m_p->levels;
        kit->startIdxLOD = startIdxLOD;
        // The faults were logged when the runs were built.
        KafMeshArrays::FaceSetArrays arrays;
        KafMeshArrays::BuildFaceSet(colourGroup.second, m_p->levels, starts, counts, arrays, false);
        kit->serializeFromArrays(arrays);
        // A run's material where the colours are still those of the runs.
        const bool asRun =
            r < runs.size() && r < m_p->colourKeys.size() && m_p->colourKeys[r] == colourGroup.first;
        SoMaterial* material = asRun ? runs[r].material : ColourKeyMaterial(colourGroup.first);
        ++r;
        kit->setMaterial(material);
        if (material && material->transparency[0] > 0.0f) kit->isTransparency = TRUE;
        group.addMadeChild(kit);
        kit->unref();
    }
}

void SoKAF_MeshKit::buildEdges(Mox_Mesh_Com* mesh, bool flag) {
    const std::vector<Mox_Mesh_Edge*> edges = KafMeshArrays::MeshEdges(*mesh);
    if (edges.empty()) return;
    if (typeEnum.getValue() == NormalType) {
        auto* kit = new SoKAF_EdgeSetKit(getKAFState(), getNodeKit(), this);
        kit->ref();
        if (kit->serializeFromMOX_MeshEdge(edges, vertContLOD[0], flag) == 0) setAnyPart("edgeSet", kit);
        kit->unref();
        return;
    }
    // Joints: every edge one polyline, drawn thick.
    std::vector<std::int32_t> coords;
    const std::uint32_t limit = std::uint32_t(vertContLOD[0]);
    for (Mox_Mesh_Edge* edge : edges) {
        if (!edge) continue;
        const auto levels = edge->GetAllEdgeLODInfo();
        const auto level0 = levels.find(0);
        if (level0 == levels.end() || !level0->second) continue;
        bool inside = true;
        for (std::uint32_t i : *level0->second) inside = inside && i < limit;
        if (!inside) continue;
        for (std::uint32_t i : *level0->second) coords.push_back(std::int32_t(i));
        coords.push_back(-1);
    }
    if (coords.empty()) return;
    auto* lines = new SoIndexedLineSet;
    lines->coordIndex.setValues(0, int(coords.size()), coords.data());
    setAnyPart("extendLine", lines);
    auto* style = new SoDrawStyle;
    style->lineWidth = 1.98f;
    getKAF_Info(true)->setDrawStyle(style);
}

void SoKAF_MeshKit::setMeshColor(const SbColor4f& color) {
    if (typeEnum.getValue() == JointType) {
        getKAF_Info(true)->setBaseColor(SbColor(color[0], color[1], color[2]));
        return;
    }
    SoKAF_State* state = getKAFState();
    if (!state) return;
    SoMaterial* shared = state->getMaterial(color.getPackedValue());
    SoKAF_InfoKit* info = getKAF_Info(true);
    if (info->getMaterial() != shared) info->setMaterial(shared);
}

void SoKAF_MeshKit::setMeshIsAlwaysShowFront(int onTop) {
    meshIsAlwaysTop = onTop != 0;
}

bool SoKAF_MeshKit::setVisible(bool visible) {
    if (m_p->mesh) m_p->mesh->SetDisplay(visible);
    return inherited::setVisible(visible);
}

SoVertexProperty* SoKAF_MeshKit::getMeshVertex() {
    return static_cast<SoVertexProperty*>(getAnyPart("vertexProp", FALSE, FALSE, FALSE));
}

int SoKAF_MeshKit::getNumFace() const {
    return m_p->mesh ? int(m_p->mesh->GetMeshFaceNum()) : 0;
}

void SoKAF_MeshKit::GLRender(SoGLRenderAction* action) {
    int n = 0;
    const int* indices = nullptr;
    const SoAction::PathCode code = action->getPathCode(n, indices);
    const SoGLRenderAction::TransparencyType transparency = action->getTransparencyType();
    SoState* state = action->getState();
    state->push();
    SoKAF_State* kafState = getKAFState();
    const int mode = kafState ? kafState->getRenderMod() : SoKAF_State::RM_FILLED;
    if (m_p->flat) SoLazyElement::setShadeModel(state, TRUE);
    if (mode == SoKAF_State::RM_MESH) {
        SoDrawStyleElement::set(state, this, SoDrawStyleElement::LINES);
        SoOverrideElement::setDrawStyleOverride(state, this, TRUE);
    } else if (mode == SoKAF_State::RM_TRANSPARENCY) {
        static const float seeThrough = 0.3f;
        SoLazyElement::setTransparency(state, this, 1, &seeThrough, &m_p->packer);
        SoOverrideElement::setTransparencyOverride(state, this, TRUE);
    }
    if (meshIsAlwaysTop.getValue() && (code == SoAction::NO_PATH || code == SoAction::BELOW_PATH))
        SoDepthBufferElement::set(state, TRUE, TRUE, SoDepthBufferElement::ALWAYS, SbVec2f(0.0f, 0.0f));
    if (getVisibleFlg()) {
        KafInstanceBatch* batch = KafInstanceBatch::active();
        if (!batch || !drawBatch(action, *batch)) inherited::GLRender(action);
    }
    state->pop();
    if (action->getTransparencyType() != transparency) action->setTransparencyType(transparency);
    if (getVisibleFlg() && mode != SoKAF_State::RM_MESH) capCut(action);
}

bool SoKAF_MeshKit::drawBatch(SoGLRenderAction* action, KafInstanceBatch& batch) {
    // As the kit's own traversal goes: its separator, the parts that set state, then the faces
    // and edges; those again for each further instance, right after the one before, in the same
    // state. Only a plain render below or off any path.
    SoSeparator* top = topSeparatorPart();
    const SoAction::PathCode code = action->getCurPathCode();
    // The separator neither caches nor culls (it has no box to cull by).
    // A joint's thick lines sit among the parts drawn once: those draw instance by instance.
    if (!top || (code != SoAction::NO_PATH && code != SoAction::BELOW_PATH) ||
        top->renderCaching.getValue() != SoSeparator::OFF ||
        (top->renderCulling.getValue() != SoSeparator::OFF &&
         top->boundingBoxCaching.getValue() != SoSeparator::OFF) ||
        extendLine.getValue())
        return false;
    SoState* state = action->getState();
    SoChildList* children = top->getChildren();
    const int count = children->getLength();
    int drawing = 0;
    while (drawing < count && (*children)[drawing] != faceSet.getValue() &&
           (*children)[drawing] != edgeSet.getValue())
        ++drawing;
    action->pushCurPath(0, top);
    state->push();
    if (drawing > 0) children->traverse(action, 0, drawing - 1);
    // The faces and edges draw every instance at once where they can; anything else there
    // draws the first instance alone, and the others after it.
    for (int i = drawing; i < count; ++i) {
        SoNode* child = (*children)[i];
        if (!child->isOfType(SoKAF_MeshFaceGroup::getClassTypeId()) &&
            !child->isOfType(SoKAF_EdgeSetKit::getClassTypeId()))
            KafInstanceBatch::declineInstancing(state);
    }
    if (drawing < count) children->traverse(action, drawing, count - 1);
    if (drawing < count) batch.drawOthers(state, [&] { children->traverse(action, drawing, count - 1); });
    state->pop();
    action->popCurPath();
    return true;
}

void SoKAF_MeshKit::getBoundingBox(SoGetBoundingBoxAction* action) {
    // An STL mesh knows its box: its face sets would each go through their indices.
    int n = 0;
    const int* indices = nullptr;
    const SoAction::PathCode code = action->getPathCode(n, indices);
    SoVertexProperty* vp = m_p->boxOf ? getMeshVertex() : nullptr;
    if (vp && vp->getNodeId() == m_p->boxOf && (code == SoAction::NO_PATH || code == SoAction::BELOW_PATH)) {
        if (!getVisibleFlg() && !getEnablePickFlg()) return;
        action->extendBy(m_p->box);
        action->setCenter(m_p->box.getCenter(), TRUE);
    } else {
        inherited::getBoundingBox(action);
    }
    const SbBox3f& box = action->getBoundingBox();
    if (!box.isEmpty()) {
        const float diagonal = (box.getMax() - box.getMin()).length();
        if (diagonal != 0.0f) m_p->diagonal = diagonal;
    }
}

void SoKAF_MeshKit::rayPick(SoRayPickAction* action) {
    SoState* state = action->getState();
    state->push();
    if (meshIsAlwaysTop.getValue()) SoPickStyleElement::set(state, SoPickStyleElement::Style(3));
    inherited::rayPick(action);
    state->pop();
}

void SoKAF_MeshKit::kafSearch(SoKAF_SearchAction* action) {
    if (action->hasTerminated()) return;
    const type_global type = action->getEntityType();
    if (type == KAF_ENTITY_MESH) {
        if (action->getEntityID() == getID()) {
            action->setNode(this);
            action->addPath(action->getCurPath()->copy());
            action->setFound();
        }
    } else if ((type == KAF_ENTITY_MESH_FACE || type == KAF_ENTITY_MESH_EDGE) &&
               action->getFind() == SoKAF_SearchAction::FIND_ENTITY) {
        SoBaseKit::doAction(action);
    }
}

void SoKAF_MeshKit::kafCountInfo(SoCountInfoAction* action) {
    action->increaseFace(faceCount.getValue());
    SoBaseKit::doAction(action);
}

// --- volume and sections ---

void SoKAF_MeshKit::collectLevel0(std::vector<std::vector<int>>& lists,
                                  std::vector<Mox_GeometryAttribute*>& attributes) {
    auto* group = static_cast<SoGroup*>(getAnyPart("faceSet", FALSE, FALSE, FALSE));
    for (int i = 0; group && i < group->getNumChildren(); ++i)
        if (group->getChild(i)->isOfType(SoKAF_FaceSetKit::getClassTypeId()))
            static_cast<SoKAF_FaceSetKit*>(group->getChild(i))->getTrianIndex(lists, attributes, 0);
    // Copies drawn for flat facets stand for their level-0 vertex.
    if (m_p->copies.empty() || vertContLOD.getNum() == 0) return;
    const std::size_t level0 = std::size_t(std::max(0, vertContLOD[0]));
    for (std::vector<int>& list : lists)
        for (int& k : list)
            if (k >= 0 && std::size_t(k) >= level0 && std::size_t(k) - level0 < m_p->copies.size())
                k = m_p->copies[std::size_t(k) - level0];
}

void SoKAF_MeshKit::kafGetVolume(SoComputeVolumeAction* action) {
    SoVertexProperty* vp = getMeshVertex();
    if (!meshIsClosed.getValue() || !vp || vertContLOD.getNum() == 0) return;
    const int count = std::min(vertContLOD[0], vp->vertex.getNum());
    if (count <= 0) return;
    std::vector<_vtx> vertices(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        vertices[std::size_t(i)] = {vp->vertex[i][0], vp->vertex[i][1], vp->vertex[i][2]};
    std::vector<std::vector<int>> lists;
    std::vector<Mox_GeometryAttribute*> attributes;
    collectLevel0(lists, attributes);
    std::vector<_fac> facets;
    for (const std::vector<int>& list : lists)
        for (std::size_t k = 0; k + 3 <= list.size(); k += 3)
            facets.push_back({list[k], list[k + 1], list[k + 2]});
    double area = 0.0, volume = 0.0;
    MeshTools::Compacity(vertices, facets, area, volume);
    action->addMeshVolume(volume > 0.0 ? volume : 0.0);
}

void SoKAF_MeshKit::kafGenClipLine(SoCreateClipLineAction* action) {
    SoVertexProperty* vp = getMeshVertex();
    if (!vp || vertContLOD.getNum() == 0) return;
    SoState* state = action->getState();
    state->push();
    const SbMatrix matrix = SoModelMatrixElement::get(state);
    std::vector<std::vector<int>> lists;
    std::vector<Mox_GeometryAttribute*> attributes;
    collectLevel0(lists, attributes);
    const int count = std::min(vertContLOD[0], vp->vertex.getNum());
    action->genClipline(vp->vertex.getValues(0), count, lists, attributes, matrix);
    state->pop();
}
