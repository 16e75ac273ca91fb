#pragma once

#include <Inventor/SbMatrix.h>

#include <cstddef>
#include <vector>

#include "SceneStoreExport.h"

class SoNode;
class SoState;

// The further instances of a batch, for the one shape kit below their shared prototype that
// draws everything the prototype draws: that kit, once it has drawn the first instance, draws
// itself again for each further instance, right after it, under the instance's GL model-view
// (the viewing matrix times the instance's transform, multiplied by GL as the instance's
// separator and transform would have done), so that the GL calls come in the order of an
// instance-by-instance traversal. Made by the component kits; set while it lives.
class SCENESTORE_API KafInstanceBatch {
public:
    // node: the prototype kit; view: the viewing matrix as the camera loaded it; model: Coin's
    // model matrix at the prototype for the first instance; others: the further instances'
    // transforms.
    KafInstanceBatch(SoNode* node, const SbMatrix& view, const SbMatrix& model,
                     const std::vector<SbMatrix>& others);
    ~KafInstanceBatch();
    KafInstanceBatch(const KafInstanceBatch&) = delete;
    KafInstanceBatch& operator=(const KafInstanceBatch&) = delete;

    // The batch on this thread, or null.
    static KafInstanceBatch* active();

    // Places one further instance for a traversal of what it shares: pushes the state, gives
    // Coin the instance's model matrix (which culling and boxes read) and GL the model-view the
    // instance's separator and transform would have made (the viewing matrix, as the camera
    // loaded it, multiplied by the transform); unplace pops it all.
    static void place(SoState* state, SoNode* node, const SbMatrix& view, const SbMatrix& matrix);
    static void unplace(SoState* state);

    // Draws the further instances through draw, once, when nothing inside the prototype moved the
    // kit at state; false (nothing drawn) otherwise or when drawn already.
    template <class Draw>
    bool drawOthers(SoState* state, Draw draw) {
        if (m_drawn || !placedAsPrototype(state)) return false;
        m_drawn = true;
        for (const SbMatrix& matrix : m_others) {
            place(state, m_node, m_view, matrix);
            draw();
            unplace(state);
        }
        return true;
    }
    bool drawn() const { return m_drawn; }

private:
    bool placedAsPrototype(SoState* state) const;

    SoNode* m_node;
    SbMatrix m_view, m_model;
    const std::vector<SbMatrix>& m_others;
    bool m_drawn = false;
    KafInstanceBatch* m_outer;
};
