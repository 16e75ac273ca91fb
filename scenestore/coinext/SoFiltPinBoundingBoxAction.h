#pragma once

#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoSubAction.h>

#include "SceneStoreExport.h"

// A bounding-box action that can leave elements pinned to the screen out of the box.
// While the filter is set, screen-pinned shapes and the kits that honour the filter add nothing.
// The filter reaches the traversal through a state element, so a bounding-box cache built with
// the filter on is never reused by a traversal with it off, and the other way round.
class SCENESTORE_API SoFiltPinBoundingBoxAction : public SoGetBoundingBoxAction {
    typedef SoGetBoundingBoxAction inherited;
    SO_ACTION_HEADER(SoFiltPinBoundingBoxAction);

public:
    static void initClass();

    explicit SoFiltPinBoundingBoxAction(const SbViewportRegion& region = SbViewportRegion());
    ~SoFiltPinBoundingBoxAction() override;

    void setFiltPin(int filter) { filtPin = filter != 0; }
    int isFiltPin() const { return filtPin ? 1 : 0; }

    // For nodes and kits during a traversal: whether the running bounding-box traversal leaves
    // pinned elements out. False for any other action, and for a plain SoGetBoundingBoxAction.
    static int isFiltPin(SoAction* action);

protected:
    void beginTraversal(SoNode* node) override;

private:
    bool filtPin = false;
};
