#include "SoCenterballDragger2.h"

#include <Inventor/draggers/SoRotateCylindricalDragger.h>
#include <Inventor/draggers/SoRotateSphericalDragger.h>
#include <Inventor/draggers/SoTranslate1Dragger.h>
#include <Inventor/nodes/SoAntiSquish.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoMatrixTransform.h>
#include <Inventor/nodes/SoRotation.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSurroundScale.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/sensors/SoFieldSensor.h>

#include <cstring>

#include "DraggerGeometry.h"
#include "DraggerInFront.h"

namespace {

constexpr float kQuarterTurn = 1.5707964f;
const char kAxisLetters[] = {'X', 'Y', 'Z'};

SbString Named(const char* format, char letter) {
    SbString text;
    text.sprintf(format, letter);
    return text;
}

}  // namespace

KAF_KIT_SOURCE(SoCenterballDragger2);

void SoCenterballDragger2::initClass() {
    if (getClassTypeId() != SoType::badType()) return;
    KAF_KIT_INIT_CLASS(SoCenterballDragger2, SoDragger);
}

SoCenterballDragger2::SoCenterballDragger2() {
    KAF_KIT_CONSTRUCTOR(SoCenterballDragger2);

    SO_KIT_ADD_CATALOG_ENTRY(XAxis, SoSeparator, TRUE, XAxisSwitch, "", TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(XAxisSwitch, SoSwitch, TRUE, geomSeparator, YAxisSwitch, FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(XCenterChanger, SoTranslate1Dragger, TRUE, topSeparator, "", TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(XRotator, SoRotateCylindricalDragger, TRUE, topSeparator, "", TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(YAxis, SoSeparator, TRUE, YAxisSwitch, "", TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(YAxisSwitch, SoSwitch, TRUE, geomSeparator, ZAxisSwitch, FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(YCenterChanger, SoTranslate1Dragger, TRUE, topSeparator, "", TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(YRotator, SoRotateCylindricalDragger, TRUE, topSeparator, "", TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(ZAxis, SoSeparator, TRUE, ZAxisSwitch, "", TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(ZAxisSwitch, SoSwitch, TRUE, geomSeparator, "", FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(ZCenterChanger, SoTranslate1Dragger, TRUE, topSeparator, "", TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(ZRotator, SoRotateCylindricalDragger, TRUE, topSeparator, "", TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(antiSquish, SoAntiSquish, FALSE, topSeparator, lightModel, TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(lightModel, SoLightModel, TRUE, topSeparator, geomSeparator, TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(rotY90, SoRotation, TRUE, topSeparator, ZCenterChanger, FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(rotZ90, SoRotation, TRUE, topSeparator, XRotator, FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(rot2Z90, SoRotation, TRUE, topSeparator, YRotator, FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(rotX90, SoRotation, TRUE, topSeparator, ZRotator, FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(rotator, SoRotateSphericalDragger, TRUE, topSeparator, YRotator, TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(surroundScale, SoSurroundScale, TRUE, topSeparator, antiSquish, TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(translateToCenter, SoMatrixTransform, TRUE, topSeparator, surroundScale, TRUE);

    if (SO_KIT_IS_FIRST_INSTANCE()) {
        readDefaultParts(draggers::kCenterballDragger2Name, draggers::kCenterballDragger2Geometry,
                         int(std::strlen(draggers::kCenterballDragger2Geometry)));
    }

    SO_KIT_ADD_FIELD(rotation, (SbRotation(SbVec3f(0.0f, 0.0f, 1.0f), 0.0f)));
    SO_KIT_ADD_FIELD(center, (0.0f, 0.0f, 0.0f));
    SO_KIT_INIT_INSTANCE();

    SO_GET_ANY_PART(this, "XCenterChanger", SoTranslate1Dragger);
    SO_GET_ANY_PART(this, "YCenterChanger", SoTranslate1Dragger);
    SO_GET_ANY_PART(this, "ZCenterChanger", SoTranslate1Dragger);
    SO_GET_ANY_PART(this, "XRotator", SoRotateCylindricalDragger);
    SO_GET_ANY_PART(this, "YRotator", SoRotateCylindricalDragger);
    SO_GET_ANY_PART(this, "ZRotator", SoRotateCylindricalDragger);
    SO_GET_ANY_PART(this, "rotator", SoRotateSphericalDragger);

    setPartAsDefault("XAxis", "centerballXAxis");
    setPartAsDefault("YAxis", "centerballYAxis");
    setPartAsDefault("ZAxis", "centerballZAxis");

    const SbRotation quarterAboutZ(SbVec3f(0.0f, 0.0f, 1.0f), kQuarterTurn);
    SO_GET_ANY_PART(this, "rotZ90", SoRotation)->rotation = quarterAboutZ;
    SO_GET_ANY_PART(this, "rot2Z90", SoRotation)->rotation = quarterAboutZ;
    SO_GET_ANY_PART(this, "rotX90", SoRotation)->rotation = quarterAboutZ;
    SO_GET_ANY_PART(this, "rotY90", SoRotation)->rotation =
        SbRotation(SbVec3f(0.0f, 1.0f, 0.0f), -kQuarterTurn);
    rotZ90.setDefault(TRUE);
    rot2Z90.setDefault(TRUE);
    rotX90.setDefault(TRUE);
    rotY90.setDefault(TRUE);

    auto* squish = SO_GET_ANY_PART(this, "antiSquish", SoAntiSquish);
    squish->sizing = SoAntiSquish::LONGEST_DIAGONAL;
    squish->recalcAlways = FALSE;
    SO_GET_ANY_PART(this, "translateToCenter", SoMatrixTransform)->matrix = SbMatrix::identity();

    addValueChangedCallback(&SoCenterballDragger2::valueChangedCB);
    rotFieldSensor = new SoFieldSensor(&SoCenterballDragger2::fieldSensorCB, this);
    centerFieldSensor = new SoFieldSensor(&SoCenterballDragger2::fieldSensorCB, this);
    setUpConnections(TRUE, TRUE);
}

SoCenterballDragger2::~SoCenterballDragger2() {
    delete rotFieldSensor;
    delete centerFieldSensor;
}

void SoCenterballDragger2::GLRender(SoGLRenderAction* action) {
    draggers::RenderInFront(action, [&] { inherited::GLRender(action); });
}

void SoCenterballDragger2::rayPick(SoRayPickAction* action) {
    draggers::PickOnTop(action, [&] { inherited::rayPick(action); });
}

void SoCenterballDragger2::saveStartParameters() {
    inherited::saveStartParameters();
    const SbMatrix& m = getMotionMatrix();
    savedtransl.setValue(m[3][0], m[3][1], m[3][2]);
}

SbBool SoCenterballDragger2::setUpConnections(SbBool onoff, SbBool doitalways) {
    if (!doitalways && connectionsSetUp == onoff) return onoff;
    if (onoff) {
        inherited::setUpConnections(onoff, doitalways);

        auto* child = static_cast<SoDragger*>(getAnyPart("rotator", FALSE));
        child->setPartAsDefault("rotator", "centerballRotator");
        child->setPartAsDefault("rotatorActive", "centerballRotatorActive");
        child->setPartAsDefault("feedback", new SoSeparator);
        child->setPartAsDefault("feedbackActive", new SoSeparator);
        addChildDragger(child);

        for (char letter : kAxisLetters) {
            child = static_cast<SoDragger*>(getAnyPart(Named("%cRotator", letter).getString(), FALSE));
            child->setPartAsDefault("rotator", Named("centerballStripe%c", letter).getString());
            child->setPartAsDefault("rotatorActive", Named("centerballStripeActive%c", letter).getString());
            child->setPartAsDefault("feedback", new SoSeparator);
            child->setPartAsDefault("feedbackActive", new SoSeparator);
            addChildDragger(child);
        }
        for (char letter : kAxisLetters) {
            child = static_cast<SoDragger*>(getAnyPart(Named("%cCenterChanger", letter).getString(), FALSE));
            const SbString look = Named("centerballCenterChanger%c", letter);
            child->setPartAsDefault("translator", look.getString());
            child->setPartAsDefault("translatorActive", "centerballCenterChangerActive");
            child->setPartAsDefault("feedback", look.getString());
            child->setPartAsDefault("feedbackActive", "centerballCenterFeedbackActive");
            addChildDragger(child);
        }

        fieldSensorCB(this, nullptr);
        if (rotFieldSensor->getAttachedField() != &rotation) rotFieldSensor->attach(&rotation);
        if (centerFieldSensor->getAttachedField() != &center) centerFieldSensor->attach(&center);
    } else {
        if (rotFieldSensor->getAttachedField()) rotFieldSensor->detach();
        if (centerFieldSensor->getAttachedField()) centerFieldSensor->detach();
        for (const char* name : {"rotator", "XRotator", "YRotator", "ZRotator", "XCenterChanger",
                                 "YCenterChanger", "ZCenterChanger"})
            removeChildDragger(name);
        inherited::setUpConnections(onoff, doitalways);
    }
    const SbBool previous = connectionsSetUp;
    connectionsSetUp = onoff;
    return previous;
}

void SoCenterballDragger2::setDefaultOnNonWritingFields() {
    rotator.setDefault(TRUE);
    XCenterChanger.setDefault(TRUE);
    YCenterChanger.setDefault(TRUE);
    ZCenterChanger.setDefault(TRUE);
    XRotator.setDefault(TRUE);
    YRotator.setDefault(TRUE);
    ZRotator.setDefault(TRUE);
    antiSquish.setDefault(TRUE);
    surroundScale.setDefault(TRUE);
    translateToCenter.setDefault(TRUE);
    inherited::setDefaultOnNonWritingFields();
}

void SoCenterballDragger2::fieldSensorCB(void* data, SoSensor*) {
    auto* self = static_cast<SoCenterballDragger2*>(data);
    self->savedcenter = self->center.getValue();
    SbMatrix toCenter;
    toCenter.setTranslate(self->savedcenter);
    SO_GET_ANY_PART(self, "translateToCenter", SoMatrixTransform)->matrix = toCenter;
    SbMatrix matrix = self->getMotionMatrix();
    self->workFieldsIntoTransform(matrix);
    self->setMotionMatrix(matrix);
}

bool SoCenterballDragger2::isCenterChanger(const SoDragger* child) const {
    const SoNode* node = child;
    return child && (node == XCenterChanger.getValue() || node == YCenterChanger.getValue() ||
                     node == ZCenterChanger.getValue());
}

void SoCenterballDragger2::valueChangedCB(void*, SoDragger* dragger) {
    auto* self = static_cast<SoCenterballDragger2*>(dragger);
    SoDragger* child = self->getActiveChildDragger();
    // A centre changer moves the centre only; a rotator turns about the current centre. Only a
    // motion matrix set from outside a drag carries a translation that belongs to the centre.
    if (self->isCenterChanger(child)) self->transferCenterDraggerMotion(child);
    SbMatrix matrix = self->getMotionMatrix();
    if (self->savedcenter != SbVec3f(0.0f, 0.0f, 0.0f)) {
        SbMatrix shift;
        shift.setTranslate(self->savedcenter);
        matrix.multLeft(shift);
        shift.setTranslate(-self->savedcenter);
        matrix.multRight(shift);
    }
    SbVec3f t, s;
    SbRotation r, so;
    matrix.getTransform(t, r, s, so);
    if (!child) {
        SbMatrix unturn;
        unturn.setRotate(r.inverse());
        matrix.multLeft(unturn);
        const SbVec3f moved(matrix[3][0], matrix[3][1], matrix[3][2]);
        if (moved != SbVec3f(0.0f, 0.0f, 0.0f)) {
            self->centerFieldSensor->detach();
            self->center.setValue(self->savedcenter + moved);
            self->centerFieldSensor->attach(&self->center);
        }
    }
    self->rotFieldSensor->detach();
    if (self->rotation.getValue() != r) self->rotation = r;
    self->rotFieldSensor->attach(&self->rotation);
}

void SoCenterballDragger2::transferCenterDraggerMotion(SoDragger* childdragger) {
    if (!isCenterChanger(childdragger)) return;
    SbMatrix matrix = getMotionMatrix();
    SbVec3f moved = SbVec3f(matrix[3][0], matrix[3][1], matrix[3][2]) - savedtransl;
    SbMatrix unturn;
    unturn.setRotate(rotation.getValue().inverse());
    unturn.multVecMatrix(moved, moved);

    centerFieldSensor->detach();
    center = moved + savedcenter;
    centerFieldSensor->attach(&center);

    matrix[3][0] = savedtransl[0];
    matrix[3][1] = savedtransl[1];
    matrix[3][2] = savedtransl[2];
    const SbBool wasEnabled = enableValueChangedCallbacks(FALSE);
    setMotionMatrix(matrix);
    enableValueChangedCallbacks(wasEnabled);

    SbMatrix toCenter;
    toCenter.setTranslate(center.getValue());
    SO_GET_ANY_PART(this, "translateToCenter", SoMatrixTransform)->matrix = toCenter;
}

void SoCenterballDragger2::setSwitches(SoDragger* activechild) {
    const SoNode* active = activechild;
    if (!activechild || active == rotator.getValue()) {
        const int look = activechild ? 1 : 0;
        for (const char* name : {"XCenterChanger.translatorSwitch", "YCenterChanger.translatorSwitch",
                                 "ZCenterChanger.translatorSwitch", "XRotator.rotatorSwitch",
                                 "YRotator.rotatorSwitch", "ZRotator.rotatorSwitch"})
            setSwitchValue(SO_GET_ANY_PART(this, name, SoSwitch), look);
    }
    int shown[3] = {SO_SWITCH_NONE, SO_SWITCH_NONE, SO_SWITCH_NONE};
    if (active && active == XRotator.getValue())
        shown[0] = 0;
    else if (active && active == YRotator.getValue())
        shown[1] = 0;
    else if (active && active == ZRotator.getValue())
        shown[2] = 0;
    else if (active)
        shown[0] = shown[1] = shown[2] = 0;
    setSwitchValue(SO_GET_ANY_PART(this, "XAxisSwitch", SoSwitch), shown[0]);
    setSwitchValue(SO_GET_ANY_PART(this, "YAxisSwitch", SoSwitch), shown[1]);
    setSwitchValue(SO_GET_ANY_PART(this, "ZAxisSwitch", SoSwitch), shown[2]);
}

void SoCenterballDragger2::kidStartCB(void* data, SoDragger* child) {
    auto* self = static_cast<SoCenterballDragger2*>(data);
    self->setSwitches(child);
    if (auto* scale = static_cast<SoSurroundScale*>(self->getPart("surroundScale", FALSE)))
        scale->invalidate();
}

void SoCenterballDragger2::kidFinishCB(void* data, SoDragger*) {
    auto* self = static_cast<SoCenterballDragger2*>(data);
    self->setSwitches(nullptr);
    if (auto* scale = static_cast<SoSurroundScale*>(self->getPart("surroundScale", FALSE)))
        scale->invalidate();
}

void SoCenterballDragger2::addChildDragger(SoDragger* child) {
    child->addStartCallback(&SoCenterballDragger2::kidStartCB, this);
    child->addFinishCallback(&SoCenterballDragger2::kidFinishCB, this);
    registerChildDragger(child);
}

void SoCenterballDragger2::removeChildDragger(const char* childname) {
    auto* child = static_cast<SoDragger*>(getAnyPart(childname, FALSE));
    if (!child) return;
    child->removeStartCallback(&SoCenterballDragger2::kidStartCB, this);
    child->removeFinishCallback(&SoCenterballDragger2::kidFinishCB, this);
    unregisterChildDragger(child);
}

void SoCenterballDragger2::getBoundingBox(SoGetBoundingBoxAction* action) {
    auto* scale = static_cast<SoSurroundScale*>(getPart("surroundScale", FALSE));
    if (!scale) {
        inherited::getBoundingBox(action);
        return;
    }
    const SbBool translating = scale->isDoingTranslations();
    scale->setDoingTranslations(FALSE);
    inherited::getBoundingBox(action);
    scale->setDoingTranslations(translating);
}

void SoCenterballDragger2::getMatrix(SoGetMatrixAction* action) {
    auto* scale = static_cast<SoSurroundScale*>(getPart("surroundScale", FALSE));
    if (!scale) {
        inherited::getMatrix(action);
        return;
    }
    const SbBool translating = scale->isDoingTranslations();
    scale->setDoingTranslations(FALSE);
    inherited::getMatrix(action);
    scale->setDoingTranslations(translating);
}
