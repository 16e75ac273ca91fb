#pragma once

#include <Inventor/elements/SoInt32Element.h>
#include <Inventor/elements/SoSubElement.h>

#include "SceneStoreExport.h"

class SoState;

// The two-dimensional clip flag of the render state. While it is on, screen-space text
// (SoOffsetText2) is clipped as a whole at its anchor point: it is left out when a clip plane
// that is switched on in GL cuts the anchor away, and otherwise drawn uncut. Off, the text draws
// as Coin's SoText2 does. The screen-space sets always clip this way.
class SCENESTORE_API SoClip2DElement : public SoInt32Element {
    typedef SoInt32Element inherited;
    SO_ELEMENT_HEADER(SoClip2DElement);

public:
    static void initClass();
    void init(SoState* state) override;

    static void setClip2D(SoState* state, int on);
    static int isClip2D(SoState* state);

protected:
    ~SoClip2DElement() override;
};
