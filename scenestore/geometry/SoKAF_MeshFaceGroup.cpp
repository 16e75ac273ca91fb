#include "geometry/SoKAF_MeshFaceGroup.h"

#include <Inventor/C/glue/gl.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/bundles/SoMaterialBundle.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoCoordinateElement.h>
#include <Inventor/elements/SoDrawStyleElement.h>
#include <Inventor/elements/SoGLCacheContextElement.h>
#include <Inventor/elements/SoNormalBindingElement.h>
#include <Inventor/elements/SoNormalElement.h>
#include <Inventor/elements/SoShapeStyleElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/sensors/SoAlarmSensor.h>
#include <Inventor/sensors/SoOneShotSensor.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "core/KafInstanceBatch.h"
#include "core/KafInstancedDraw.h"
#include "core/SoFilledHighlightRenderAction.h"
#include "core/SoKAF_State.h"
#include "geometry/MeshTools.h"
#include "geometry/SoKAF_FaceSetKit.h"
#include "geometry/SoKAF_MeshKit.h"

SO_NODE_SOURCE(SoKAF_MeshFaceGroup);

namespace {
// The groups whose maker still has to read a model's faces.
std::mutex& PendingMutex() {
    static std::mutex mutex;
    return mutex;
}
std::unordered_set<SoKAF_MeshFaceGroup*>& Pending() {
    static std::unordered_set<SoKAF_MeshFaceGroup*> groups;
    return groups;
}
}  // namespace

void SoKAF_MeshFaceGroup::initClass() {
    if (getClassTypeId() == SoType::badType()) SO_NODE_INIT_CLASS(SoKAF_MeshFaceGroup, SoGroup, "Group");
}

SoKAF_MeshFaceGroup::SoKAF_MeshFaceGroup() {
    SO_NODE_CONSTRUCTOR(SoKAF_MeshFaceGroup);
}

SoKAF_MeshFaceGroup::~SoKAF_MeshFaceGroup() {
    setPending(false);
    m_drawn.reset();
    m_soon.reset();
    releaseBuffers();
    for (Run& run : m_runs)
        if (run.material) run.material->unref();
}

void SoKAF_MeshFaceGroup::setCorners(KafMeshArrays::CornerList corners, std::size_t vertices,
                                     std::size_t chunk, SoKAF_MeshKit* mesh) {
    std::vector<Run> runs(1);
    runs[0].corners = std::move(corners);
    m_chunk = std::max<std::size_t>(3, chunk - chunk % 3);
    setRuns(std::move(runs), vertices, {}, mesh);
}

void SoKAF_MeshFaceGroup::setRuns(std::vector<Run> runs, std::size_t vertices, Maker make,
                                  SoKAF_MeshKit* mesh) {
    for (Run& run : m_runs)
        if (run.material) run.material->unref();
    m_runs = std::move(runs);
    for (Run& run : m_runs)
        if (run.material) run.material->ref();
    m_make = std::move(make);
    setPending(bool(m_make));
    releaseBuffers();  // of earlier runs: the next draw uploads the new ones
    m_boxes.clear();
    m_boxesOf = 0;
    schedule(vertices, mesh);
}

void SoKAF_MeshFaceGroup::schedule(std::size_t vertices, SoKAF_MeshKit* mesh) {
    m_needed = vertices;
    m_mesh = mesh;
    m_made.store(false);
    // Made soon after the first picture (timed from the end of the render that first draws the
    // group), on this thread: a clash check's worker thread then finds them there instead of
    // making nodes beside the renders. Made before, they would hold the first picture back.
    m_drawn.reset(new SoOneShotSensor(AfterFirstPicture, this));
    m_drawn->setPriority(kAfterRedraw);
    m_soon.reset(new SoAlarmSensor(MakeSoon, this));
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
    int n = 0;
    const int* indices = nullptr;
    const SoAction::PathCode code = action->getPathCode(n, indices);
    if (!isMade() && (code == SoAction::NO_PATH || code == SoAction::BELOW_PATH) &&
        SoCoordinateElement::getInstance(action->getState())->is3D())
        runBoxes(action);
    else
        made()->inherited::getBoundingBox(action);
}

void SoKAF_MeshFaceGroup::runBoxes(SoGetBoundingBoxAction* action) {
    const SoCoordinateElement* coords = SoCoordinateElement::getInstance(action->getState());
    if (m_boxes.size() != m_runs.size() || m_boxesOf != coords->getNodeId()) {
        // Of the corners that name a coordinate, as the face sets' own boxes would be.
        const SbVec3f* points = coords->getArrayPtr3();
        const std::size_t count = std::size_t(std::max(0, coords->getNum()));
        m_boxes.assign(m_runs.size(), SbBox3f());
        m_centres.assign(m_runs.size(), SbVec3f(0.0f, 0.0f, 0.0f));
        for (std::size_t r = 0; r < m_runs.size(); ++r) {
            const KafMeshArrays::CornerList& corners = m_runs[r].corners;
            std::mutex boxLock;
            double sum[3] = {0.0, 0.0, 0.0};
            std::size_t named = 0;
            MeshTools::ParallelFor(corners.size(), 1 << 18, [&](std::size_t begin, std::size_t end) {
                SbBox3f part;
                double partSum[3] = {0.0, 0.0, 0.0};
                std::size_t partNamed = 0;
                for (std::size_t k = begin; k < end; ++k) {
                    if (std::size_t(corners[k]) >= count) continue;
                    const SbVec3f& p = points[corners[k]];
                    part.extendBy(p);
                    for (int c = 0; c < 3; ++c) partSum[c] += double(p[c]);
                    ++partNamed;
                }
                const std::lock_guard<std::mutex> lock(boxLock);
                if (!part.isEmpty()) m_boxes[r].extendBy(part);
                for (int c = 0; c < 3; ++c) sum[c] += partSum[c];
                named += partNamed;
            });
            // A face set's centre is the mean of the corners it names.
            if (named > 0)
                m_centres[r].setValue(float(sum[0] / double(named)), float(sum[1] / double(named)),
                                      float(sum[2] / double(named)));
        }
        m_boxesOf = coords->getNodeId();
    }
    // Each face-set kit a box and a centre of its own; the group takes the centres' mean.
    SbVec3f centres(0.0f, 0.0f, 0.0f);
    int centred = 0;
    for (std::size_t r = 0; r < m_boxes.size(); ++r) {
        if (m_boxes[r].isEmpty()) continue;
        action->extendBy(m_boxes[r]);
        action->setCenter(m_centres[r], TRUE);
        centres += action->getCenter();
        ++centred;
        action->resetCenter();
    }
    if (centred > 0) action->setCenter(centres / float(centred), FALSE);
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
    if (KafInstanceBatch::drawnAlready(this)) return;
    if (!isMade() && m_drawn && !m_drawn->isScheduled() && !m_soon->isScheduled()) m_drawn->schedule();
    if (drawAll(action)) return;
    KafInstanceBatch::declineInstancing(action->getState());
    made()->inherited::GLRender(action);
}

void SoKAF_MeshFaceGroup::releaseBuffers() {
    for (const Buffers& b : m_buffers)
        if (!b.ids.empty())
            SoGLCacheContextElement::scheduleDeleteCallback(b.context, DeleteBuffers, new Buffers(b));
    m_buffers.clear();
}

void SoKAF_MeshFaceGroup::DeleteBuffers(void* closure, std::uint32_t context) {
    auto* b = static_cast<Buffers*>(closure);
    cc_glglue_glDeleteBuffers(cc_glglue_instance(int(context)), GLsizei(b->ids.size()), b->ids.data());
    delete b;
}

void SoKAF_MeshFaceGroup::AfterFirstPicture(void* group, SoSensor*) {
    auto* self = static_cast<SoKAF_MeshFaceGroup*>(group);
    if (self->isMade()) return;
    self->m_soon->setTimeFromNow(SbTime(kMakeAfterSeconds));
    self->m_soon->schedule();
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
    if (m_make)
        m_make(*self);
    else
        self->makeChunks();
    self->enableNotify(notify);
    self->m_building = false;
    self->m_made.store(true, std::memory_order_release);
    self->setPending(false);
    return self;
}

void SoKAF_MeshFaceGroup::setPending(bool pending) {
    const std::lock_guard<std::mutex> lock(PendingMutex());
    if (pending)
        Pending().insert(this);
    else
        Pending().erase(this);
}

void SoKAF_MeshFaceGroup::makeAllFromModels() {
    std::vector<SoKAF_MeshFaceGroup*> groups;
    {
        const std::lock_guard<std::mutex> lock(PendingMutex());
        groups.assign(Pending().begin(), Pending().end());
    }
    for (SoKAF_MeshFaceGroup* group : groups) group->made();
}

void SoKAF_MeshFaceGroup::makeChunks() {
    if (m_runs.empty()) return;
    const KafMeshArrays::CornerList& corners = m_runs[0].corners;
    std::vector<int> chunk;
    for (std::size_t begin = 0; begin < corners.size(); begin += m_chunk) {
        const std::size_t end = std::min(corners.size(), begin + m_chunk);
        chunk.assign(corners.begin() + std::ptrdiff_t(begin), corners.begin() + std::ptrdiff_t(end));
        auto* kit = new SoKAF_FaceSetKit(m_mesh->getKAFState(), m_mesh->getNodeKit(), m_mesh);
        kit->ref();
        if (kit->serializeFromSTLFace(chunk, false) == 0) addMadeChild(kit);
        kit->unref();
    }
}

bool SoKAF_MeshFaceGroup::childrenAsRuns() const {
    // Model meshes have a kit per run; STL chunks all share the one run.
    const int count = inherited::getNumChildren();
    if (m_make && std::size_t(count) != m_runs.size()) return false;
    for (int i = 0; i < count; ++i) {
        SoNode* child = inherited::getChild(i);
        if (!child->isOfType(SoKAF_FaceSetKit::getClassTypeId())) return false;
        auto* kit = static_cast<SoKAF_FaceSetKit*>(child);
        const Run& run = m_runs[m_make ? std::size_t(i) : 0];
        if (!kit->getVisibleFlg() || kit->isTransparency.getValue() || kit->getMaterial() != run.material)
            return false;
    }
    return true;
}

namespace {

bool SeeThrough(const SoMaterial* material) {
    return material && !material->transparency.isIgnored() && material->transparency.getNum() > 0 &&
           material->transparency[0] > 0.0f;
}

}  // namespace

bool SoKAF_MeshFaceGroup::drawAll(SoGLRenderAction* action) {
    int n = 0;
    const int* indices = nullptr;
    const SoAction::PathCode code = action->getPathCode(n, indices);
    if (m_runs.empty() || (code != SoAction::NO_PATH && code != SoAction::BELOW_PATH)) return false;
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
    // See-through runs are drawn by their kits, in the action's pass over the transparent ones.
    for (const Run& run : m_runs)
        if (SeeThrough(run.material)) return false;
    // Children made by now may have been hidden or given a look of their own.
    if (m_made.load(std::memory_order_acquire) && !childrenAsRuns()) return false;
    const SoCoordinateElement* coords = SoCoordinateElement::getInstance(state);
    const SoNormalElement* normals = SoNormalElement::getInstance(state);
    if (SoNormalBindingElement::get(state) != SoNormalBindingElement::PER_VERTEX_INDEXED || !coords->is3D() ||
        std::size_t(coords->getNum()) < m_needed || std::size_t(normals->getNum()) < m_needed)
        return false;

    // What a shape does before it draws.
    if (SoDrawStyleElement::get(state) == SoDrawStyleElement::INVISIBLE) return true;
    if (action->handleTransparency(FALSE)) return true;
    if (state->isCacheOpen()) SoCacheElement::invalidate(state);
    SoGLCacheContextElement::shouldAutoCache(state, SoGLCacheContextElement::DONT_AUTO_CACHE);
    drawRuns(action);
    return true;
}

void SoKAF_MeshFaceGroup::drawRuns(SoGLRenderAction* action) {
    SoState* state = action->getState();
    const std::uint32_t context = action->getCacheContext();
    const cc_glglue* glue = cc_glglue_instance(int(context));
    Buffers* b = nullptr;
    for (Buffers& each : m_buffers)
        if (each.context == context) b = &each;
    if (!b) {
        m_buffers.emplace_back();
        b = &m_buffers.back();
        b->context = context;
        b->clientArrays = kafDrawFromClientMemory(glue, m_needed);
        if (!b->clientArrays) {
            b->ids.assign(2 + m_runs.size(), 0);
            cc_glglue_glGenBuffers(glue, GLsizei(b->ids.size()), b->ids.data());
        }
    }
    const SbVec3f* v = SoCoordinateElement::getInstance(state)->getArrayPtr3();
    const SbVec3f* nv = SoNormalElement::getInstance(state)->getArrayPtr();
    if (!b->clientArrays && (b->vertices != v || b->normals != nv)) {
        const intptr_t bytes = intptr_t(m_needed * sizeof(SbVec3f));
        cc_glglue_glBindBuffer(glue, GL_ARRAY_BUFFER, b->ids[0]);
        cc_glglue_glBufferData(glue, GL_ARRAY_BUFFER, bytes, v, GL_STATIC_DRAW);
        cc_glglue_glBindBuffer(glue, GL_ARRAY_BUFFER, b->ids[1]);
        cc_glglue_glBufferData(glue, GL_ARRAY_BUFFER, bytes, nv, GL_STATIC_DRAW);
        for (std::size_t r = 0; r < m_runs.size(); ++r) {
            cc_glglue_glBindBuffer(glue, GL_ELEMENT_ARRAY_BUFFER, b->ids[2 + r]);
            cc_glglue_glBufferData(glue, GL_ELEMENT_ARRAY_BUFFER,
                                   intptr_t(m_runs[r].corners.size() * sizeof(std::int32_t)),
                                   m_runs[r].corners.data(), GL_STATIC_DRAW);
        }
        b->vertices = v;
        b->normals = nv;
    }
    // In a batch's first instance: every instance at once where the state lets it.
    KafInstanceBatch* batch = KafInstanceBatch::firstTraversal(state);
    bool allInstanced = batch != nullptr;
    // Smoothed lines and points change no filled triangle, but a software renderer draws every
    // triangle more slowly while they are on.
    const bool unsmooth =
        action->isSmoothing() && SoDrawStyleElement::get(state) == SoDrawStyleElement::FILLED;
    if (unsmooth) {
        glDisable(GL_LINE_SMOOTH);
        glDisable(GL_POINT_SMOOTH);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    if (!b->clientArrays) cc_glglue_glBindBuffer(glue, GL_ARRAY_BUFFER, b->ids[0]);
    glVertexPointer(3, GL_FLOAT, 0, b->clientArrays ? static_cast<const void*>(v) : nullptr);
    if (!b->clientArrays) cc_glglue_glBindBuffer(glue, GL_ARRAY_BUFFER, b->ids[1]);
    glNormalPointer(GL_FLOAT, 0, b->clientArrays ? static_cast<const void*>(nv) : nullptr);
    for (std::size_t r = 0; r < m_runs.size(); ++r) {
        const Run& run = m_runs[r];
        if (run.corners.empty()) continue;
        state->push();
        if (run.material) run.material->GLRender(action);
        {
            SoMaterialBundle material(action);
            material.sendFirst();
        }
        if (!b->clientArrays) cc_glglue_glBindBuffer(glue, GL_ELEMENT_ARRAY_BUFFER, b->ids[2 + r]);
        const void* corners = b->clientArrays ? static_cast<const void*>(run.corners.data()) : nullptr;
        KafInstancedDraw* instanced = batch ? KafInstanceBatch::instancing(action) : nullptr;
        if (!instanced || !instanced->drawElements(GL_TRIANGLES, GLsizei(run.corners.size()), corners)) {
            if (instanced) KafInstanceBatch::declineInstancing(state);
            glDrawElements(GL_TRIANGLES, GLsizei(run.corners.size()), GL_UNSIGNED_INT, corners);
            allInstanced = false;
        }
        state->pop();
    }
    if (allInstanced) batch->drewAll(this);
    if (!b->clientArrays) {
        cc_glglue_glBindBuffer(glue, GL_ELEMENT_ARRAY_BUFFER, 0);
        cc_glglue_glBindBuffer(glue, GL_ARRAY_BUFFER, 0);
    }
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (unsmooth) {
        glEnable(GL_LINE_SMOOTH);
        glEnable(GL_POINT_SMOOTH);
    }
}
