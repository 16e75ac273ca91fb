#pragma once

#include <Inventor/elements/SoInt32Element.h>
#include <Inventor/elements/SoSubElement.h>

#include "SceneStoreExport.h"

class SoAction;
class SoRayPickAction;

// The clip-pick switch of a ray pick. While it is set, the pick reaches geometry that the active
// clip planes cut away. It is switched inside a node's rayPick, around the children it picks:
//
//   SoClipPickElement::setClipPick(action, 1);
//   ... pick the children ...
//   SoClipPickElement::setClipPick(action, 0);
//
// Setting it pushes the traversal state and hides the clip planes from the shapes below;
// clearing it pops that state again, so the planes apply to whatever follows. Nested pairs are
// counted. Outside a traversal both calls do nothing.
class SCENESTORE_API SoClipPickElement : public SoInt32Element {
    typedef SoInt32Element inherited;
    SO_ELEMENT_HEADER(SoClipPickElement);

public:
    static void initClass();
    void init(SoState* state) override;
    void push(SoState* state) override;

    static void setClipPick(SoRayPickAction* action, int on);
    static int isClipPick(SoAction* action);

protected:
    ~SoClipPickElement() override;

private:
    int nested = 0;  // further set calls inside the one that pushed
};
