#pragma once

#include <Inventor/manips/SoTransformManip.h>

#include "SceneExtExport.h"
#include "core/SoKAF_Macros.h"

class SoSensor;

// A transform manipulator moved by an SoCenterballDragger2.
class SCENEEXT_API SoCenterballManip2 : public SoTransformManip {
    typedef SoTransformManip inherited;
    KAF_NODE_HEADER(SoCenterballManip2);

public:
    // Registers the type; later calls do nothing. The dragger's type comes first.
    static void initClass();
    SoCenterballManip2();

protected:
    ~SoCenterballManip2() override;

    void setDragger(SoDragger* newDragger);

    static void fieldSensorCB(void* data, SoSensor* sensor);
    static void valueChangedCB(void* data, SoDragger* dragger);
};
