#include "core/KafInstanceBatch.h"

#include <GL/gl.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/misc/SoState.h>

#include <algorithm>

#include "core/KafInstancedDraw.h"

namespace {
thread_local KafInstanceBatch* t_active = nullptr;
}

KafInstanceBatch::KafInstanceBatch(SoNode* node, const SbMatrix& view, const SbMatrix& model,
                                   const std::vector<SbMatrix>& others)
    : m_node(node), m_view(view), m_model(model), m_others(others), m_outer(t_active) {
    t_active = this;
}

KafInstanceBatch::~KafInstanceBatch() {
    t_active = m_outer;
}

KafInstanceBatch* KafInstanceBatch::active() {
    return t_active;
}

bool KafInstanceBatch::placedAsPrototype(SoState* state) const {
    const SbMatrix& model = SoModelMatrixElement::get(state);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (model[i][j] != m_model[i][j]) return false;
    return true;
}

void KafInstanceBatch::place(SoState* state, SoNode* node, const SbMatrix& view, const SbMatrix& matrix) {
    state->push();
    // Nothing above the instances moved them: their model matrix is their transform's. Coin
    // loads its own product into GL here, which the two calls after replace by GL's.
    SoModelMatrixElement::set(state, node, matrix);
    glLoadMatrixf(view[0]);
    glMultMatrixf(matrix[0]);
}

void KafInstanceBatch::unplace(SoState* state) {
    state->pop();
}

KafInstanceBatch* KafInstanceBatch::firstTraversal(SoState* state) {
    KafInstanceBatch* batch = t_active;
    return batch && batch->m_first && !batch->m_drawn && batch->placedAsPrototype(state) ? batch : nullptr;
}

KafInstancedDraw* KafInstanceBatch::instancing(SoGLRenderAction* action) {
    KafInstanceBatch* batch = firstTraversal(action->getState());
    if (!batch) return nullptr;
    KafInstancedDraw* drawer = KafInstancedDraw::forState(action);
    if (!drawer) {
        batch->m_declined = true;
        return nullptr;
    }
    if (!batch->m_uploaded) {
        std::vector<const float*> transforms;
        transforms.reserve(batch->m_others.size());
        for (const SbMatrix& matrix : batch->m_others) transforms.push_back(matrix[0]);
        std::vector<float> matrices;
        KafInstancedDraw::instanceMatrices(batch->m_view[0], transforms, matrices);
        drawer->setInstances(matrices);
        batch->m_uploaded = true;
    }
    return drawer;
}

void KafInstanceBatch::declineInstancing(SoState* state) {
    if (KafInstanceBatch* batch = firstTraversal(state)) batch->m_declined = true;
}

bool KafInstanceBatch::drawnAlready(const SoNode* drawer) {
    const KafInstanceBatch* batch = t_active;
    return batch && !batch->m_first &&
           std::find(batch->m_drewAll.begin(), batch->m_drewAll.end(), drawer) != batch->m_drewAll.end();
}
