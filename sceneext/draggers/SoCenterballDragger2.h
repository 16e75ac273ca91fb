#pragma once

#include <Inventor/draggers/SoDragger.h>
#include <Inventor/fields/SoSFRotation.h>
#include <Inventor/fields/SoSFVec3f.h>

#include "SceneExtExport.h"
#include "core/SoKAF_Macros.h"

class SoFieldSensor;
class SoSensor;

// A centre-ball dragger: a free spherical rotator, three axis rotators and three one-axis centre
// changers. The centre changers move `center` (the point the ball turns about) and leave the
// motion matrix's translation as it is. Drawn and picked in front of the scene.
class SCENEEXT_API SoCenterballDragger2 : public SoDragger {
    typedef SoDragger inherited;
    KAF_KIT_HEADER(SoCenterballDragger2);

    SO_KIT_CATALOG_ENTRY_HEADER(XAxis);
    SO_KIT_CATALOG_ENTRY_HEADER(XAxisSwitch);
    SO_KIT_CATALOG_ENTRY_HEADER(XCenterChanger);
    SO_KIT_CATALOG_ENTRY_HEADER(XRotator);
    SO_KIT_CATALOG_ENTRY_HEADER(YAxis);
    SO_KIT_CATALOG_ENTRY_HEADER(YAxisSwitch);
    SO_KIT_CATALOG_ENTRY_HEADER(YCenterChanger);
    SO_KIT_CATALOG_ENTRY_HEADER(YRotator);
    SO_KIT_CATALOG_ENTRY_HEADER(ZAxis);
    SO_KIT_CATALOG_ENTRY_HEADER(ZAxisSwitch);
    SO_KIT_CATALOG_ENTRY_HEADER(ZCenterChanger);
    SO_KIT_CATALOG_ENTRY_HEADER(ZRotator);
    SO_KIT_CATALOG_ENTRY_HEADER(antiSquish);
    SO_KIT_CATALOG_ENTRY_HEADER(lightModel);
    SO_KIT_CATALOG_ENTRY_HEADER(rotY90);
    SO_KIT_CATALOG_ENTRY_HEADER(rotZ90);
    SO_KIT_CATALOG_ENTRY_HEADER(rot2Z90);
    SO_KIT_CATALOG_ENTRY_HEADER(rotX90);
    SO_KIT_CATALOG_ENTRY_HEADER(rotator);
    SO_KIT_CATALOG_ENTRY_HEADER(surroundScale);
    SO_KIT_CATALOG_ENTRY_HEADER(translateToCenter);

public:
    // Registers the type; later calls do nothing.
    static void initClass();
    SoCenterballDragger2();

    SoSFRotation rotation;
    SoSFVec3f center;

    // The child dragger of the drag under way, or null.
    SoDragger* getActiveChild() const { return getActiveChildDragger(); }

    void GLRender(SoGLRenderAction* action) override;
    void rayPick(SoRayPickAction* action) override;

protected:
    ~SoCenterballDragger2() override;

    void saveStartParameters() override;
    SbBool setUpConnections(SbBool onoff, SbBool doitalways = FALSE) override;
    void setDefaultOnNonWritingFields() override;
    void getBoundingBox(SoGetBoundingBoxAction* action) override;
    void getMatrix(SoGetMatrixAction* action) override;

    // Turns the motion a centre changer gave the motion matrix into a new `center`.
    void transferCenterDraggerMotion(SoDragger* childdragger);
    // Shows the feedback of the active child dragger (none: the normal look).
    void setSwitches(SoDragger* activechild);

    static void fieldSensorCB(void* data, SoSensor* sensor);
    static void valueChangedCB(void* data, SoDragger* dragger);
    static void kidStartCB(void* data, SoDragger* child);
    static void kidFinishCB(void* data, SoDragger* child);

    SoFieldSensor* rotFieldSensor = nullptr;
    SoFieldSensor* centerFieldSensor = nullptr;

private:
    void addChildDragger(SoDragger* child);
    void removeChildDragger(const char* childname);
    bool isCenterChanger(const SoDragger* child) const;

    SbVec3f savedtransl{0.0f, 0.0f, 0.0f};
    SbVec3f savedcenter{0.0f, 0.0f, 0.0f};
};
