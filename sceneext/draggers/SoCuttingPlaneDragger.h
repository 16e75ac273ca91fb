#pragma once

#include <Inventor/draggers/SoDragger.h>
#include <Inventor/fields/SoSFVec3f.h>

#include "SceneExtExport.h"
#include "core/SoKAF_Macros.h"

class SbLineProjector;
class SbPlaneProjector;
class SoFieldSensor;
class SoSensor;

// A plane dragger that only translates in its local x-y plane (Shift keeps the motion on local x or
// y). Its scale-tab coordinates are kept up to date, but no tabs are drawn. Not registered by
// initSceneExtClass: call initClass before the first one is made.
class SCENEEXT_API SoCuttingPlaneDragger : public SoDragger {
    typedef SoDragger inherited;
    KAF_KIT_HEADER(SoCuttingPlaneDragger);

    SO_KIT_CATALOG_ENTRY_HEADER(planeSwitch);
    SO_KIT_CATALOG_ENTRY_HEADER(translator);
    SO_KIT_CATALOG_ENTRY_HEADER(scaleTabs);
    SO_KIT_CATALOG_ENTRY_HEADER(scaleTabMaterial);
    SO_KIT_CATALOG_ENTRY_HEADER(scaleTabHints);
    SO_KIT_CATALOG_ENTRY_HEADER(scaleTabMaterialBinding);
    SO_KIT_CATALOG_ENTRY_HEADER(scaleTabNormalBinding);
    SO_KIT_CATALOG_ENTRY_HEADER(scaleTabNormal);
    SO_KIT_CATALOG_ENTRY_HEADER(edgeScaleCoords);
    SO_KIT_CATALOG_ENTRY_HEADER(edgeScaleTab0);
    SO_KIT_CATALOG_ENTRY_HEADER(edgeScaleTab1);
    SO_KIT_CATALOG_ENTRY_HEADER(edgeScaleTab2);
    SO_KIT_CATALOG_ENTRY_HEADER(edgeScaleTab3);
    SO_KIT_CATALOG_ENTRY_HEADER(cornerScaleCoords);
    SO_KIT_CATALOG_ENTRY_HEADER(cornerScaleTab0);
    SO_KIT_CATALOG_ENTRY_HEADER(cornerScaleTab1);
    SO_KIT_CATALOG_ENTRY_HEADER(cornerScaleTab2);
    SO_KIT_CATALOG_ENTRY_HEADER(cornerScaleTab3);

public:
    // Registers the type; later calls do nothing.
    static void initClass();
    SoCuttingPlaneDragger();

    SoSFVec3f translation;
    SoSFVec3f scaleFactor;

    // Asks for the tab coordinates to be adjusted at the next rendering.
    void adjustScaleTabSize();

    void GLRender(SoGLRenderAction* action) override;

protected:
    ~SoCuttingPlaneDragger() override;

    SbBool setUpConnections(SbBool onoff, SbBool doitalways = FALSE) override;
    void setDefaultOnNonWritingFields() override;

    void reallyAdjustScaleTabSize(SoGLRenderAction* action);
    void dragStart();
    void drag();
    void dragFinish();

    static void startCB(void* data, SoDragger* dragger);
    static void motionCB(void* data, SoDragger* dragger);
    static void finishCB(void* data, SoDragger* dragger);
    static void fieldSensorCB(void* data, SoSensor* sensor);
    static void valueChangedCB(void* data, SoDragger* dragger);
    static void metaKeyChangeCB(void* data, SoDragger* dragger);

    SoFieldSensor* translFieldSensor = nullptr;
    SoFieldSensor* scaleFieldSensor = nullptr;

private:
    enum Constraint { kConstraintOff = 0, kConstraintWait = 1, kConstraintX = 2, kConstraintY = 3 };

    SbPlaneProjector* planeProj = nullptr;
    SbLineProjector* lineProj = nullptr;
    float prevsizex = 0.0f;
    float prevsizey = 0.0f;
    int constraintState = kConstraintOff;
    int whatkind = 0;
    int adjustTabs = 1;
    SbVec3f worldRestartPt{0.0f, 0.0f, 0.0f};
};
