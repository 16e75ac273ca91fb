#include "geometry/SoKAF_EdgeLines.h"

#include <Inventor/C/glue/gl.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/bundles/SoMaterialBundle.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoCoordinateElement.h>
#include <Inventor/elements/SoDrawStyleElement.h>
#include <Inventor/elements/SoGLCacheContextElement.h>
#include <Inventor/elements/SoLazyElement.h>
#include <Inventor/elements/SoMaterialBindingElement.h>
#include <Inventor/elements/SoShapeStyleElement.h>
#include <Inventor/elements/SoTextureEnabledElement.h>
#include <Inventor/misc/SoNotification.h>
#include <Inventor/misc/SoState.h>

#include <algorithm>
#include <array>

#include "core/KafInstanceBatch.h"
#include "core/KafInstancedDraw.h"

SO_NODE_SOURCE(SoKAF_EdgeLines);

void SoKAF_EdgeLines::initClass() {
    if (getClassTypeId() == SoType::badType())
        SO_NODE_INIT_CLASS(SoKAF_EdgeLines, SoIndexedLineSet, "IndexedLineSet");
}

SoKAF_EdgeLines::SoKAF_EdgeLines() {
    SO_NODE_CONSTRUCTOR(SoKAF_EdgeLines);
}

SoKAF_EdgeLines::~SoKAF_EdgeLines() {
    releaseBuffers();
}

void SoKAF_EdgeLines::notify(SoNotList* list) {
    if (list->getLastField() == &coordIndex) {
        m_endsMade = false;
        releaseBuffers();
    }
    inherited::notify(list);
}

void SoKAF_EdgeLines::releaseBuffers() {
    for (const Buffers& b : m_buffers)
        if (!b.clientArrays && b.ids[0])
            SoGLCacheContextElement::scheduleDeleteCallback(b.context, DeleteBuffers, new Buffers(b));
    m_buffers.clear();
}

void SoKAF_EdgeLines::DeleteBuffers(void* closure, std::uint32_t context) {
    auto* b = static_cast<Buffers*>(closure);
    cc_glglue_glDeleteBuffers(cc_glglue_instance(int(context)), 2, b->ids);
    delete b;
}

bool SoKAF_EdgeLines::makeEnds(int coordinates) {
    if (m_endsMade && m_endsFor == coordinates) return !m_ends.empty();
    m_endsMade = true;
    m_endsFor = coordinates;
    m_ends.clear();
    const int count = coordIndex.getNum();
    const std::int32_t* index = coordIndex.getValues(0);
    // Each polyline (at least two points, up to a -1) as its segments.
    for (int i = 0; i < count;) {
        int run = 0;
        while (i + run < count && index[i + run] >= 0) ++run;
        for (int j = 1; j < run; ++j) {
            const std::int32_t a = index[i + j - 1], b = index[i + j];
            if (a >= coordinates || b >= coordinates) {
                m_ends.clear();
                return false;
            }
            m_ends.push_back({std::uint32_t(a), std::uint32_t(b)});
        }
        i += run;
        if (i < count && index[i] != -1) {
            m_ends.clear();
            return false;
        }
        ++i;
    }
    // In the order Coin's vertex arrays draw an indexed line set: by the lower, then the higher
    // index of each segment, equal ones as they came. Smoothed lines blend in drawing order.
    std::stable_sort(m_ends.begin(), m_ends.end(), [](const Segment& a, const Segment& b) {
        return std::minmax(a[0], a[1]) < std::minmax(b[0], b[1]);
    });
    return !m_ends.empty();
}

void SoKAF_EdgeLines::GLRender(SoGLRenderAction* action) {
    if (KafInstanceBatch::drawnAlready(this)) return;
    if (drawOwn(action)) return;
    KafInstanceBatch::declineInstancing(action->getState());
    inherited::GLRender(action);
}

bool SoKAF_EdgeLines::drawOwn(SoGLRenderAction* action) {
    if (coordIndex.getNum() < 2) return true;  // nothing, as the line set
    SoState* state = action->getState();
    // One colour, no normals (the light model of the base colour), no textures, lines.
    const auto unused = [](const SoMFInt32& field) {
        return field.getNum() == 0 || (field.getNum() == 1 && field[0] == -1);
    };
    if (vertexProperty.getValue() || !unused(materialIndex) || !unused(normalIndex) ||
        !unused(textureCoordIndex) ||
        SoMaterialBindingElement::get(state) != SoMaterialBindingElement::OVERALL ||
        SoLazyElement::getLightModel(state) != SoLazyElement::BASE_COLOR ||
        SoTextureEnabledElement::get(state) || SoDrawStyleElement::get(state) == SoDrawStyleElement::POINTS)
        return false;
    const SoCoordinateElement* coords = SoCoordinateElement::getInstance(state);
    if (!coords->is3D() || !makeEnds(coords->getNum())) return false;
    KafInstanceBatch* batch = KafInstanceBatch::firstTraversal(state);
    if (!shouldGLRender(action)) {
        // Culled where the batch's first instance is, the instances are drawn all the same: what
        // lies outside the view draws nothing. Anything else draws them one by one.
        constexpr unsigned kNotCulling =
            SoShapeStyleElement::INVISIBLE | SoShapeStyleElement::BBOXCMPLX | SoShapeStyleElement::ABORTCB |
            SoShapeStyleElement::TRANSP_TEXTURE | SoShapeStyleElement::TRANSP_MATERIAL |
            SoShapeStyleElement::TRANSP_SORTED_TRIANGLES | SoShapeStyleElement::SHADOWMAP;
        if (!batch || (SoShapeStyleElement::get(state)->getFlags() & kNotCulling) ||
            SoDrawStyleElement::get(state) == SoDrawStyleElement::INVISIBLE ||
            action->isRenderingDelayedPaths()) {
            KafInstanceBatch::declineInstancing(state);
            return true;
        }
    }
    if (state->isCacheOpen()) SoCacheElement::invalidate(state);
    SoGLCacheContextElement::shouldAutoCache(state, SoGLCacheContextElement::DONT_AUTO_CACHE);
    SoMaterialBundle material(action);
    material.sendFirst();

    const std::uint32_t context = action->getCacheContext();
    const cc_glglue* glue = cc_glglue_instance(int(context));
    Buffers* b = nullptr;
    for (Buffers& each : m_buffers)
        if (each.context == context) b = &each;
    const SbVec3f* points = coords->getArrayPtr3();
    const std::size_t vertices = std::size_t(coords->getNum());
    if (!b) {
        m_buffers.emplace_back();
        b = &m_buffers.back();
        b->context = context;
        b->clientArrays = kafDrawFromClientMemory(glue, vertices);
        if (!b->clientArrays) {
            cc_glglue_glGenBuffers(glue, 2, b->ids);
            cc_glglue_glBindBuffer(glue, GL_ELEMENT_ARRAY_BUFFER, b->ids[1]);
            cc_glglue_glBufferData(glue, GL_ELEMENT_ARRAY_BUFFER, intptr_t(m_ends.size() * sizeof(Segment)),
                                   m_ends.data(), GL_STATIC_DRAW);
            cc_glglue_glBindBuffer(glue, GL_ELEMENT_ARRAY_BUFFER, 0);
        }
    }
    if (!b->clientArrays) {
        cc_glglue_glBindBuffer(glue, GL_ARRAY_BUFFER, b->ids[0]);
        if (b->coordinatesOf != coords->getNodeId()) {
            cc_glglue_glBufferData(glue, GL_ARRAY_BUFFER, intptr_t(vertices * sizeof(SbVec3f)), points,
                                   GL_STATIC_DRAW);
            b->coordinatesOf = coords->getNodeId();
        }
        cc_glglue_glBindBuffer(glue, GL_ELEMENT_ARRAY_BUFFER, b->ids[1]);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, b->clientArrays ? static_cast<const void*>(points) : nullptr);
    const void* ends = b->clientArrays ? static_cast<const void*>(m_ends.data()) : nullptr;
    const GLsizei count = GLsizei(2 * m_ends.size());
    KafInstancedDraw* instanced = batch ? KafInstanceBatch::instancing(action) : nullptr;
    if (instanced && instanced->drawElements(GL_LINES, count, ends)) {
        batch->drewAll(this);
    } else {
        if (instanced) KafInstanceBatch::declineInstancing(state);
        glDrawElements(GL_LINES, count, GL_UNSIGNED_INT, ends);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    if (!b->clientArrays) {
        cc_glglue_glBindBuffer(glue, GL_ELEMENT_ARRAY_BUFFER, 0);
        cc_glglue_glBindBuffer(glue, GL_ARRAY_BUFFER, 0);
    }
    return true;
}
