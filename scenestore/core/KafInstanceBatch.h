#pragma once

#include <Inventor/SbMatrix.h>

#include <cstddef>
#include <vector>

#include "SceneStoreExport.h"

class KafInstancedDraw;
class SoGLRenderAction;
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
    // kit at state; false (nothing drawn) otherwise or when drawn already. Drawers that drew every
    // instance in the first one's traversal (drewAll) draw nothing in these.
    template <class Draw>
    bool drawOthers(SoState* state, Draw draw) {
        if (m_drawn || !placedAsPrototype(state)) return false;
        m_drawn = true;
        m_first = false;
        if (!m_declined) return true;
        for (const SbMatrix& matrix : m_others) {
            place(state, m_node, m_view, matrix);
            draw();
            unplace(state);
        }
        return true;
    }
    bool drawn() const { return m_drawn; }

    // For a drawer below the kit in the first instance's traversal: the instanced drawer of the
    // context, with every instance's matrices uploaded, when the state in force lets it draw them
    // all at once (then the drawer does and calls drewAll); else null, and the batch draws the
    // further instances one by one. Call it where the drawer would draw, its state sent.
    static KafInstancedDraw* instancing(SoGLRenderAction* action);
    // The batch whose first instance's traversal reaches a drawer at state, or null.
    static KafInstanceBatch* firstTraversal(SoState* state);
    // In the first instance's traversal, a drawer that draws the first instance alone: the others
    // are traversed after it.
    static void declineInstancing(SoState* state);
    void drewAll(const SoNode* drawer) { m_drewAll.push_back(drawer); }
    // In the further instances' traversals: whether the drawer has drawn them already.
    static bool drawnAlready(const SoNode* drawer);

private:
    bool placedAsPrototype(SoState* state) const;

    SoNode* m_node;
    SbMatrix m_view, m_model;
    const std::vector<SbMatrix>& m_others;
    bool m_drawn = false;
    bool m_first = true;      // the first instance's traversal
    bool m_declined = false;  // some drawer of it drew only the first instance
    bool m_uploaded = false;
    std::vector<const SoNode*> m_drewAll;
    KafInstanceBatch* m_outer;
};
