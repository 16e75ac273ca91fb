#include "geometry/SoKAF_MeshFaceGroup.h"

#include <Inventor/C/glue/gl.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/bundles/SoMaterialBundle.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoCoordinateElement.h>
#include <Inventor/elements/SoDrawStyleElement.h>
#include <Inventor/elements/SoGLCacheContextElement.h>
#include <Inventor/elements/SoNormalBindingElement.h>
#include <Inventor/elements/SoNormalElement.h>
#include <Inventor/elements/SoShapeStyleElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/sensors/SoOneShotSensor.h>

#include <algorithm>
#include <cstring>

#include "core/SoFilledHighlightRenderAction.h"
#include "core/SoKAF_State.h"
#include "geometry/SoKAF_FaceSetKit.h"
#include "geometry/SoKAF_MeshKit.h"

SO_NODE_SOURCE(SoKAF_MeshFaceGroup);

void SoKAF_MeshFaceGroup::initClass() {
    if (getClassTypeId() == SoType::badType()) SO_NODE_INIT_CLASS(SoKAF_MeshFaceGroup, SoGroup, "Group");
}

SoKAF_MeshFaceGroup::SoKAF_MeshFaceGroup() {
    SO_NODE_CONSTRUCTOR(SoKAF_MeshFaceGroup);
}

SoKAF_MeshFaceGroup::~SoKAF_MeshFaceGroup() {
    m_soon.reset();
    for (const Buffers& b : m_buffers)
        if (b.ids[0])
            SoGLCacheContextElement::scheduleDeleteCallback(b.context, DeleteBuffers, new Buffers(b));
}

void SoKAF_MeshFaceGroup::setCorners(KafMeshArrays::CornerList corners, std::size_t vertices,
                                     std::size_t chunk, SoKAF_MeshKit* mesh) {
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

SoChildList* SoKAF_MeshFaceGroup::getChildren() const {
    return made()->inherited::getChildren();
}

SoNode* SoKAF_MeshFaceGroup::getChild(int index) const {
    return made()->inherited::getChild(index);
}

int SoKAF_MeshFaceGroup::findChild(const SoNode* node) const {
    return made()->inherited::findChild(node);
}

int SoKAF_MeshFaceGroup::getNumChildren() const {
    return made()->inherited::getNumChildren();
}

void SoKAF_MeshFaceGroup::doAction(SoAction* action) {
    made()->inherited::doAction(action);
}

void SoKAF_MeshFaceGroup::callback(SoCallbackAction* action) {
    made()->inherited::callback(action);
}

void SoKAF_MeshFaceGroup::getBoundingBox(SoGetBoundingBoxAction* action) {
    made()->inherited::getBoundingBox(action);
}

void SoKAF_MeshFaceGroup::pick(SoPickAction* action) {
    made()->inherited::pick(action);
}

void SoKAF_MeshFaceGroup::rayPick(SoRayPickAction* action) {
    made()->inherited::rayPick(action);
}

void SoKAF_MeshFaceGroup::search(SoSearchAction* action) {
    made()->inherited::search(action);
}

void SoKAF_MeshFaceGroup::write(SoWriteAction* action) {
    made()->inherited::write(action);
}

void SoKAF_MeshFaceGroup::getPrimitiveCount(SoGetPrimitiveCountAction* action) {
    made()->inherited::getPrimitiveCount(action);
}

void SoKAF_MeshFaceGroup::GLRender(SoGLRenderAction* action) {
    if (!drawAll(action)) made()->inherited::GLRender(action);
}

void SoKAF_MeshFaceGroup::DeleteBuffers(void* closure, std::uint32_t context) {
    auto* b = static_cast<Buffers*>(closure);
    cc_glglue_glDeleteBuffers(cc_glglue_instance(int(context)), 3, b->ids);
    delete b;
}

void SoKAF_MeshFaceGroup::MakeSoon(void* group, SoSensor*) {
    static_cast<SoKAF_MeshFaceGroup*>(group)->made();
}

SoKAF_MeshFaceGroup* SoKAF_MeshFaceGroup::made() const {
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

bool SoKAF_MeshFaceGroup::drawAll(SoGLRenderAction* action) {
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
    if (SoNormalBindingElement::get(state) != SoNormalBindingElement::PER_VERTEX_INDEXED || !coords->is3D() ||
        std::size_t(coords->getNum()) < m_needed || std::size_t(normals->getNum()) < m_needed)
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
        b->software = !cc_glglue_has_vertex_buffer_object(glue) ||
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
