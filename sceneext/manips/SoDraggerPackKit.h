#pragma once

#include <Inventor/SbLinear.h>
#include <Inventor/nodekits/SoBaseKit.h>

#include "SceneExtExport.h"
#include "core/SoKAF_Macros.h"

class SoDragger;

// Holds a dragger under a matrix whose scale is recomputed at every rendering, so that a unit of the
// dragger is drawn 15 % of the smaller window side long; the matrix's translation and rotation stay
// as set with setTrans.
class SCENEEXT_API SoDraggerPackKit : public SoBaseKit {
    typedef SoBaseKit inherited;
    KAF_KIT_HEADER(SoDraggerPackKit);

    SO_KIT_CATALOG_ENTRY_HEADER(topSeparator);
    SO_KIT_CATALOG_ENTRY_HEADER(trans);
    SO_KIT_CATALOG_ENTRY_HEADER(dragger);

public:
    // Registers the type; later calls do nothing.
    static void initClass();
    SoDraggerPackKit();

    void setDragger(SoDragger* dragger);
    // The dragger part, created when absent (test its type before use).
    SoDragger* getDragger();
    // Sets the placement matrix when it differs from the current one.
    void setTrans(const SbMatrix& matrix);
    const SbMatrix& getTrans();
    // The x scale of the placement matrix: dragger lengths times this are world lengths.
    float getScale();

    void GLRender(SoGLRenderAction* action) override;

protected:
    ~SoDraggerPackKit() override;
};
