#include "SoKAF_MeshKit.h"

#include <GL/gl.h>
#include <Inventor/C/glue/gl.h>
#include <Inventor/SbBox3f.h>
#include <Inventor/SbPlane.h>
#include <Inventor/SoPath.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/bundles/SoMaterialBundle.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoCoordinateElement.h>
#include <Inventor/elements/SoDepthBufferElement.h>
#include <Inventor/elements/SoDrawStyleElement.h>
#include <Inventor/elements/SoGLCacheContextElement.h>
#include <Inventor/elements/SoGLLazyElement.h>
#include <Inventor/elements/SoLazyElement.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoNormalBindingElement.h>
#include <Inventor/elements/SoNormalElement.h>
#include <Inventor/elements/SoOverrideElement.h>
#include <Inventor/elements/SoPickStyleElement.h>
#include <Inventor/elements/SoShapeHintsElement.h>
#include <Inventor/elements/SoShapeStyleElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoPickStyle.h>
#include <Inventor/nodes/SoPolygonOffset.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoSubNode.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <Inventor/sensors/SoOneShotSensor.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

#include "KafMeshArrays.h"
#include "KafPathAccess.h"
#include "KafProgramLog.h"
#include "Mox_MeshLOD.h"
#include "Mox_Mesh_Com.h"
#include "Mox_Mesh_Edge.h"
#include "Mox_Platform.h"
#include "Mox_UserData.h"
#include "SoBrepFaceSet.h"
#include "SoComputeVolumeAction.h"
#include "SoCountInfoAction.h"
#include "SoCreateClipLineAction.h"
#include "SoFilledHighlightRenderAction.h"
#include "SoKAF_EdgeSetKit.h"
#include "SoKAF_FaceSetKit.h"
#include "SoKAF_InfoKit.h"
#include "SoKAF_State.h"

class SoKAF_MeshKitP {
public:
    explicit SoKAF_MeshKitP(SoKAF_MeshKit* o) : owner(o) {}
    SoKAF_MeshKit* owner;
    Mox_Mesh_Com* mesh = nullptr;  // not owned
    float diagonal = 0.0f;         // of the last bounding box; sizes the capping quad
    SbPlane capPlane{SbVec3f(0.0f, 0.0f, 1.0f), 0.0f};
    std::int32_t levels = 1;
    SoColorPacker packer;  // the see-through transparency of the transparency mode
    // STL meshes: drawn flat, one normal per vertex (see KafMeshArrays::BuildFlatCorners); the
    // vertices past level 0 copy copies[i], the box is that of the used vertices of vertexProp
    // boxOf.
    bool flat = false;
    std::vector<std::int32_t> copies;
    SbBox3f box;
    SbUniqueId boxOf = 0;
};

KAF_KIT_SOURCE(SoKAF_MeshKit);

// The faceSet part of an STL mesh kit. It holds the corners of all triangles and makes its
// children, the face-set kits of 500 triangles, the first time anything asks for them (a pick, a
// search, a count, a section, the clash engine, a look at the children); until then, and
// whenever a plain render finds them all visible and opaque, it draws all triangles in one call
// from the vertex property's arrays. Coin itself would sort the triangles of every face set
// before drawing them from vertex arrays, and would draw the children one by one.
class SoKAF_MeshFaceGroup : public SoGroup {
    typedef SoGroup inherited;
    SO_NODE_HEADER(SoKAF_MeshFaceGroup);

public:
    static void initClass() {
        if (getClassTypeId() == SoType::badType()) SO_NODE_INIT_CLASS(SoKAF_MeshFaceGroup, SoGroup, "Group");
    }
    SoKAF_MeshFaceGroup() { SO_NODE_CONSTRUCTOR(SoKAF_MeshFaceGroup); }

    // The corners of all triangles (three each, every one below `vertices`), cut into children
    // of `chunk` corners for the mesh kit when they are first asked for.
    void setCorners(KafMeshArrays::CornerList corners, std::size_t vertices, std::size_t chunk,
                    SoKAF_MeshKit* mesh) {
        m_corners = std::move(corners);
        m_needed = vertices;
        m_chunk = std::max<std::size_t>(3, chunk - chunk % 3);
        m_mesh = mesh;
        m_made.store(false);
        // Made soon after the first picture, on this thread: a clash check's worker thread then
        // finds them there instead of making nodes beside the renders.
        m_soon.reset(new SoOneShotSensor(MakeSoon, this));
        m_soon->setPriority(kAfterRedraw);
        m_soon->schedule();
    }

    bool isMade() const { return m_made.load(std::memory_order_acquire); }
    SoChildList* getChildren() const override { return made()->inherited::getChildren(); }
    SoNode* getChild(int index) const override { return made()->inherited::getChild(index); }
    int findChild(const SoNode* node) const override { return made()->inherited::findChild(node); }
    int getNumChildren() const override { return made()->inherited::getNumChildren(); }
    void doAction(SoAction* action) override { made()->inherited::doAction(action); }
    void callback(SoCallbackAction* action) override { made()->inherited::callback(action); }
    void getBoundingBox(SoGetBoundingBoxAction* action) override {
        made()->inherited::getBoundingBox(action);
    }
    void pick(SoPickAction* action) override { made()->inherited::pick(action); }
    void rayPick(SoRayPickAction* action) override { made()->inherited::rayPick(action); }
    void search(SoSearchAction* action) override { made()->inherited::search(action); }
    void write(SoWriteAction* action) override { made()->inherited::write(action); }
    void getPrimitiveCount(SoGetPrimitiveCountAction* action) override {
        made()->inherited::getPrimitiveCount(action);
    }
    void GLRender(SoGLRenderAction* action) override {
        if (!drawAll(action)) made()->inherited::GLRender(action);
    }

protected:
    ~SoKAF_MeshFaceGroup() override {
        m_soon.reset();
        for (const Buffers& b : m_buffers)
            if (b.ids[0])
                SoGLCacheContextElement::scheduleDeleteCallback(b.context, DeleteBuffers, new Buffers(b));
    }

private:
    struct Buffers {
        std::uint32_t context = 0;
        bool software = false;      // the renderer reads client memory: buffer objects only copy
        GLuint ids[3] = {0, 0, 0};  // vertices, normals, corners
        const SbVec3f* vertices = nullptr;
        const SbVec3f* normals = nullptr;
    };

    static void DeleteBuffers(void* closure, std::uint32_t context) {
        auto* b = static_cast<Buffers*>(closure);
        cc_glglue_glDeleteBuffers(cc_glglue_instance(int(context)), 3, b->ids);
        delete b;
    }

    // Later than a viewer's redraw sensor (10000) in the delay queue.
    static constexpr std::uint32_t kAfterRedraw = 50000;

    static void MakeSoon(void* group, SoSensor*) { static_cast<SoKAF_MeshFaceGroup*>(group)->made(); }

    // This group with its children made, quietly: for every observer they were always there.
    // One thread makes them; a render meanwhile draws without them.
    SoKAF_MeshFaceGroup* made() const {
        auto* self = const_cast<SoKAF_MeshFaceGroup*>(this);
        if (m_made.load(std::memory_order_acquire)) return self;
        const std::lock_guard<std::recursive_mutex> lock(self->m_making);
        if (m_made.load(std::memory_order_relaxed) || m_building) return self;
        self->m_building = true;
        const SbBool notify = self->enableNotify(FALSE);
        std::vector<int> chunk;
        for (std::size_t begin = 0; begin < m_corners.size(); begin += m_chunk) {
            const std::size_t end = std::min(m_corners.size(), begin + m_chunk);
            chunk.assign(m_corners.begin() + std::ptrdiff_t(begin), m_corners.begin() + std::ptrdiff_t(end));
            auto* kit = new SoKAF_FaceSetKit(m_mesh->getKAFState(), m_mesh->getNodeKit(), m_mesh);
            kit->ref();
            if (kit->serializeFromSTLFace(chunk, false) == 0) self->inherited::addChild(kit);
            kit->unref();
        }
        self->enableNotify(notify);
        self->m_building = false;
        self->m_made.store(true, std::memory_order_release);
        return self;
    }

    bool drawAll(SoGLRenderAction* action) {
        int n = 0;
        const int* indices = nullptr;
        const SoAction::PathCode code = action->getPathCode(n, indices);
        if (m_corners.empty() || (code != SoAction::NO_PATH && code != SoAction::BELOW_PATH)) return false;
        SoKAF_State* kafState = m_mesh->getKAFState();
        if (kafState && kafState->getRenderMod() == SoKAF_State::RM_WIREFRAME) return false;
        SoState* state = action->getState();
        if (action->isOfType(SoFilledHighlightRenderAction::getClassTypeId())) {
            auto* viewer = static_cast<SoFilledHighlightRenderAction*>(action);
            if (viewer->isRenderingVariableEntPaths() || viewer->isHeightlighting()) return false;
        }
        if (SoShapeStyleElement::get(state)->getFlags() &
            (SoShapeStyleElement::TRANSP_MATERIAL | SoShapeStyleElement::TRANSP_TEXTURE))
            return false;
        // Children made by now may have been hidden or given a see-through look of their own.
        for (int i = 0; m_made.load(std::memory_order_acquire) && i < inherited::getNumChildren(); ++i) {
            SoNode* child = inherited::getChild(i);
            if (!child->isOfType(SoKAF_FaceSetKit::getClassTypeId())) return false;
            auto* kit = static_cast<SoKAF_FaceSetKit*>(child);
            if (!kit->getVisibleFlg() || kit->isTransparency.getValue() || kit->getMaterial()) return false;
        }
        const SoCoordinateElement* coords = SoCoordinateElement::getInstance(state);
        const SoNormalElement* normals = SoNormalElement::getInstance(state);
        if (SoNormalBindingElement::get(state) != SoNormalBindingElement::PER_VERTEX_INDEXED ||
            !coords->is3D() || std::size_t(coords->getNum()) < m_needed ||
            std::size_t(normals->getNum()) < m_needed)
            return false;
        const std::uint32_t context = action->getCacheContext();
        const cc_glglue* glue = cc_glglue_instance(int(context));

        // What a shape does before it draws.
        if (SoDrawStyleElement::get(state) == SoDrawStyleElement::INVISIBLE) return true;
        if (action->handleTransparency(FALSE)) return true;
        if (state->isCacheOpen()) SoCacheElement::invalidate(state);
        SoGLCacheContextElement::shouldAutoCache(state, SoGLCacheContextElement::DONT_AUTO_CACHE);
        SoMaterialBundle material(action);
        material.sendFirst();

        Buffers* b = nullptr;
        for (Buffers& each : m_buffers)
            if (each.context == context) b = &each;
        if (!b) {
            m_buffers.emplace_back();
            b = &m_buffers.back();
            b->context = context;
            const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
            b->software =
                !cc_glglue_has_vertex_buffer_object(glue) ||
                (renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                              std::strstr(renderer, "swrast")));
            if (!b->software) cc_glglue_glGenBuffers(glue, 3, b->ids);
        }
        const SbVec3f* v = coords->getArrayPtr3();
        const SbVec3f* nv = normals->getArrayPtr();
        const void* vertexData = v;
        const void* normalData = nv;
        const void* cornerData = m_corners.data();
        if (!b->software) {
            const intptr_t bytes = intptr_t(m_needed * sizeof(SbVec3f));
            if (b->vertices != v || b->normals != nv) {
                cc_glglue_glBindBuffer(glue, GL_ARRAY_BUFFER, b->ids[0]);
                cc_glglue_glBufferData(glue, GL_ARRAY_BUFFER, bytes, v, GL_STATIC_DRAW);
                cc_glglue_glBindBuffer(glue, GL_ARRAY_BUFFER, b->ids[1]);
                cc_glglue_glBufferData(glue, GL_ARRAY_BUFFER, bytes, nv, GL_STATIC_DRAW);
                cc_glglue_glBindBuffer(glue, GL_ELEMENT_ARRAY_BUFFER, b->ids[2]);
                cc_glglue_glBufferData(glue, GL_ELEMENT_ARRAY_BUFFER,
                                       intptr_t(m_corners.size() * sizeof(std::int32_t)), m_corners.data(),
                                       GL_STATIC_DRAW);
                b->vertices = v;
                b->normals = nv;
            }
            vertexData = normalData = cornerData = nullptr;
        }
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        if (!b->software) cc_glglue_glBindBuffer(glue, GL_ARRAY_BUFFER, b->ids[0]);
        glVertexPointer(3, GL_FLOAT, 0, vertexData);
        if (!b->software) cc_glglue_glBindBuffer(glue, GL_ARRAY_BUFFER, b->ids[1]);
        glNormalPointer(GL_FLOAT, 0, normalData);
        if (!b->software) cc_glglue_glBindBuffer(glue, GL_ELEMENT_ARRAY_BUFFER, b->ids[2]);
        glDrawElements(GL_TRIANGLES, GLsizei(m_corners.size()), GL_UNSIGNED_INT, cornerData);
        if (!b->software) {
            cc_glglue_glBindBuffer(glue, GL_ELEMENT_ARRAY_BUFFER, 0);
            cc_glglue_glBindBuffer(glue, GL_ARRAY_BUFFER, 0);
        }
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        return true;
    }

    KafMeshArrays::CornerList m_corners;  // read as GL_UNSIGNED_INT: none is negative
    std::size_t m_needed = 0;
    std::size_t m_chunk = 3;
    SoKAF_MeshKit* m_mesh = nullptr;  // the kit whose part this is
    std::atomic<bool> m_made{true};   // no children left to make
    bool m_building = false;
    std::recursive_mutex m_making;
    std::unique_ptr<SoOneShotSensor> m_soon;
    std::vector<Buffers> m_buffers;
};

SO_NODE_SOURCE(SoKAF_MeshFaceGroup);

namespace {

const char* const kPolygonOffset = "factor 1.0 units 1.0 styles FILLED";

// Triangles of an STL face-set kit; the last kit takes the rest.
constexpr std::size_t kSTLChunkIndices = 1500;
// How far beyond the capping plane the cap lies, along its normal.
constexpr float kCapOffset = 0.0006f;

SoMaterial* ColourMaterial(float r, float g, float b, float transparency) {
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

}  // namespace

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
    m_p->boxOf = 0;
    set("polygonOffset", kPolygonOffset);
    return 0;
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
    point = (filter & filterBit) ? action->getPickedPoint() : nullptr;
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
        set("polygonOffset", kPolygonOffset);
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
            setMaterial(ColourMaterial(c.r, c.g, c.b, c.a));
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
    std::vector<std::int32_t> counts;
    for (int l = 0; l < vertContLOD.getNum(); ++l) counts.push_back(vertContLOD[l]);
    SoGroup* group = new SoGroup;
    group->ref();
    for (const auto& colourGroup : KafMeshArrays::GroupFacesByColour(*mesh)) {
        auto* kit = new SoKAF_FaceSetKit(getKAFState(), getNodeKit(), this);
        kit->ref();
        kit->levelLOD = m_p->levels;
        kit->startIdxLOD = startIdxLOD;
        if (kit->serializeFromMOX_MeshFace(colourGroup.second, counts, false) == 0) {
            if (colourGroup.first == KafMeshArrays::kOpaqueWhiteKey) {
                kit->setMaterial(nullptr);
            } else {
                SbColor4f c;
                c.setPackedValue(colourGroup.first);
                const float fourth = c[3];  // the key's fourth part is a transparency here
                kit->setMaterial(ColourMaterial(c[0], c[1], c[2], fourth));
                if (fourth > 0.0f) kit->isTransparency = TRUE;
            }
            group->addChild(kit);
        }
        kit->unref();
    }
    if (group->getNumChildren() > 0) setAnyPart("faceSet", group);
    group->unref();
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
    if (getVisibleFlg()) inherited::GLRender(action);
    state->pop();
    if (action->getTransparencyType() != transparency) action->setTransparencyType(transparency);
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

// --- STL meshes, volume, sections, capping ---

int SoKAF_MeshKit::serializeFromSTL_Mesh(const _stlMesh& mesh) {
    initData();
    SoKAF_State* state = getKAFState();
    bool vbo = false, lists = false, cull = false, hide = false, tsl = false, autoNorm = false;
    if (state) state->getHighPerformanceFlg(vbo, lists, cull, hide, tsl, autoNorm);
    auto* hints = new SoShapeHints;
    hints->vertexOrdering = SoShapeHints::COUNTERCLOCKWISE;
    hints->shapeType = tsl ? SoShapeHints::UNKNOWN_SHAPE_TYPE : SoShapeHints::SOLID;
    setAnyPart("information.shapehints", hints);
    setMaterial(ColourMaterial(219.0f / 255.0f, 214.0f / 255.0f, 145.0f / 255.0f, 0.0f));

    // Whole triangles whose corners are vertices of the mesh; the others would be drawn and cut
    // from outside the vertex list.
    const std::size_t count = mesh.vertices.size();
    auto inside = [count](const std::int32_t* t) {
        return t[0] >= 0 && t[1] >= 0 && t[2] >= 0 && std::size_t(t[0]) < count &&
               std::size_t(t[1]) < count && std::size_t(t[2]) < count;
    };
    const std::int32_t* triangles = mesh.indices.data();
    std::size_t triangleCount = mesh.indices.size() / 3;
    std::vector<std::int32_t> kept;
    for (std::size_t t = 0; t < triangleCount; ++t)
        if (!inside(triangles + 3 * t)) {
            kept.assign(triangles, triangles + 3 * t);
            for (std::size_t k = t + 1; k < triangleCount; ++k)
                if (inside(triangles + 3 * k))
                    kept.insert(kept.end(), triangles + 3 * k, triangles + 3 * k + 3);
            triangles = kept.data();
            triangleCount = kept.size() / 3;
            break;
        }

    // Flat facets, as STL files are meant: every vertex carries the normal of the triangle that
    // takes its colour from it, so that the triangles can be drawn from vertex arrays.
    KafMeshArrays::FlatCorners flat;
    KafMeshArrays::BuildFlatCorners(triangles, triangleCount, count, flat);
    std::vector<std::int32_t>().swap(kept);
    const std::size_t total = count + flat.copies.size();
    auto* vp = new SoVertexProperty;
    vp->ref();
    vp->vertex.setNum(static_cast<int>(total));
    vp->normal.setNum(static_cast<int>(total));
    SbVec3f* out = vp->vertex.startEditing();
    SbVec3f* normals = vp->normal.startEditing();
    auto source = [&](std::size_t v) -> const _vtx& {
        return mesh.vertices[v < count ? v : std::size_t(flat.copies[v - count])];
    };
    SbBox3f box;
    std::mutex boxLock;
    MeshTools::ParallelFor(total, 65536, [&](std::size_t begin, std::size_t end) {
        SbBox3f part;
        for (std::size_t v = begin; v < end; ++v) {
            const _vtx& p = source(v);
            out[v] = KafMeshArrays::SinglePoint(p.x, p.y, p.z);
            const std::int32_t t = flat.owner[v];
            if (t < 0) {
                normals[v] = SbVec3f(0.0f, 0.0f, 1.0f);  // a vertex no triangle uses
                continue;
            }
            part.extendBy(out[v]);
            const std::int32_t* c = &flat.corners[3 * std::size_t(t)];
            const _vtx n = MeshTools::GetNormal(source(std::size_t(c[0])), source(std::size_t(c[1])),
                                                source(std::size_t(c[2])));
            normals[v] = (n.x == 0.0 && n.y == 0.0 && n.z == 0.0)
                             ? SbVec3f(0.0f, 0.0f, 1.0f)
                             : SbVec3f(float(n.x), float(n.y), float(n.z));
        }
        const std::lock_guard<std::mutex> lock(boxLock);
        if (!part.isEmpty()) box.extendBy(part);
    });
    vp->normal.finishEditing();
    vp->vertex.finishEditing();
    vp->normalBinding = SoVertexProperty::PER_VERTEX_INDEXED;

    int result = -1;
    if (triangleCount > 0) {
        auto* group = new SoKAF_MeshFaceGroup;
        group->setCorners(std::move(flat.corners), total, kSTLChunkIndices, this);
        setAnyPart("faceSet", group);
        faceCount = 1;
        setAnyPart("vertexProp", vp);
        // Level 0 is the welded vertex list, so that volume and sections reach it.
        startIdxLOD.set1Value(0, 0);
        vertContLOD.set1Value(0, static_cast<std::int32_t>(count));
        m_p->flat = true;
        m_p->copies = std::move(flat.copies);
        m_p->box = box;
        m_p->boxOf = vp->getNodeId();
        result = 0;
    }
    vp->unref();
    return result;
}

KAF_FULL_PATH_ACCESS void SoKAF_MeshKit::makeFaceSetsBelow(SoNode* root) {
    if (!root) return;
    SoSearchAction search;
    search.setType(SoKAF_MeshKit::getClassTypeId());
    search.setInterest(SoSearchAction::ALL);
    search.setSearchingAll(TRUE);
    const SbBool children = SoBaseKit::isSearchingChildren();
    SoBaseKit::setSearchingChildren(TRUE);
    search.apply(root);
    SoBaseKit::setSearchingChildren(children);
    const SoPathList& paths = search.getPaths();
    for (int i = 0; i < paths.getLength(); ++i) {
        SoNode* tail = kafAsFull(paths[i])->getTail();
        if (!tail->isOfType(SoKAF_MeshKit::getClassTypeId())) continue;
        auto* kit = static_cast<SoKAF_MeshKit*>(tail);
        if (auto* group = dynamic_cast<SoGroup*>(kit->getAnyPart("faceSet", FALSE, FALSE, FALSE)))
            (void)group->getNumChildren();
    }
}

bool SoKAF_MeshKit::hasFaceSets() const {
    auto* self = const_cast<SoKAF_MeshKit*>(this);
    SoNode* part = self->getAnyPart("faceSet", FALSE, FALSE, FALSE);
    if (!part) return false;
    if (part->isOfType(SoKAF_MeshFaceGroup::getClassTypeId()))
        return static_cast<SoKAF_MeshFaceGroup*>(part)->isMade();
    return true;
}

int SoKAF_MeshKit::serializeFromSTL_File(const char* path) {
    _stlMesh mesh;
    const int status = MeshTools::ReadSTL(path, mesh.vertices, mesh.indices);
    if (status != MeshTools::STL_OK) return status;
    return serializeFromSTL_Mesh(mesh);
}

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

void SoKAF_MeshKit::setCappingPlane(const SbPlane& plane) {
    m_p->capPlane = plane;
}

void SoKAF_MeshKit::cappingCap(SoGLRenderAction* action, SoNode* node) {
    if (!action || !node) return;
    SoState* state = action->getState();
    SoCacheElement::invalidate(state);  // stencil and colour masks are GL state Coin does not track
    float half = 10.0f * m_p->diagonal;
    if (half == 0.0f)
        if (SoVertexProperty* vp = getMeshVertex()) {
            SbBox3f box;
            for (int i = 0; i < vp->vertex.getNum(); ++i) box.extendBy(vp->vertex[i]);
            if (!box.isEmpty()) half = 10.0f * (box.getMax() - box.getMin()).length();
        }

    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, 1);
    glStencilOp(GL_INVERT, GL_INVERT, GL_INVERT);
    glStencilMask(1);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    state->push();
    SoDepthBufferElement::set(state, FALSE, FALSE, SoDepthBufferElement::LESS, SbVec2f(0.0f, 1.0f));
    // Every layer counts, the back faces as well.
    SoShapeHintsElement::set(state, this, SoShapeHintsElement::COUNTERCLOCKWISE,
                             SoShapeHintsElement::UNKNOWN_SHAPE_TYPE, SoShapeHintsElement::FACE_TYPE_AS_IS);
    SoOverrideElement::setShapeHintsOverride(state, this, TRUE);
    glEnable(GL_CLIP_PLANE0);
    action->pushCurPath(0, node);
    action->traverse(node);
    action->popCurPath();
    state->pop();  // depth test and writes back as they were

    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_CLIP_PLANE0);
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    // The cap in the part's own material.
    state->push();
    if (SoMaterial* material = getMaterial()) material->GLRender(action);
    SoGLLazyElement::getInstance(state)->send(state, SoLazyElement::ALL_MASK);
    SbVec3f corners[4];
    KafMeshArrays::CapQuad(m_p->capPlane, kCapOffset, half, corners);
    const SbVec3f n = -m_p->capPlane.getNormal();
    glBegin(GL_QUADS);
    glNormal3f(n[0], n[1], n[2]);
    for (const SbVec3f& c : corners) glVertex3f(c[0], c[1], c[2]);
    glEnd();
    state->pop();
    glEnable(GL_CLIP_PLANE0);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilFunc(GL_EQUAL, 0, 0xFFFF);
    glDisable(GL_STENCIL_TEST);
}
