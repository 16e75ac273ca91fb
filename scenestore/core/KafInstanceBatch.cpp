#include "core/KafInstanceBatch.h"

#include <GL/gl.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/misc/SoState.h>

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
