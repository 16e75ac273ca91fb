#include "geometry/SoCapPlaneKit.h"

#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoNormal.h>
#include <Inventor/nodes/SoNormalBinding.h>
#include <Inventor/nodes/SoTransform.h>

KAF_KIT_SOURCE(SoCapPlaneKit);

void SoCapPlaneKit::initClass() {
    KAF_KIT_INIT_CLASS(SoCapPlaneKit, SoKAF_BaseKit);
}

SoCapPlaneKit::SoCapPlaneKit(const SbPlane& plane, float size)
    : SoKAF_BaseKit(nullptr), plane(plane), size(size) {
    KAF_KIT_CONSTRUCTOR(SoCapPlaneKit);
    KAF_KIT_ADD_CATALOG_ENTRY(transMat, SoTransform, TRUE, this, normals, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(normals, SoNormal, TRUE, this, normalBinding, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(normalBinding, SoNormalBinding, TRUE, this, material, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(material, SoMaterial, TRUE, this, coords, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(coords, SoCoordinate3, TRUE, this, faceset, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(faceset, SoFaceSet, TRUE, this, "", TRUE);
    SO_KIT_INIT_INSTANCE();
    InitData();
}

SoCapPlaneKit::~SoCapPlaneKit() = default;

void SoCapPlaneKit::setDefaultOnNonWritingFields() {}

void SoCapPlaneKit::InitData() {
    auto* normal = new SoNormal;
    setAnyPart("normals", normal);
    auto* binding = new SoNormalBinding;
    binding->value = SoNormalBinding::PER_FACE;
    setAnyPart("normalBinding", binding);
    auto* grey = new SoMaterial;
    grey->diffuseColor.setValue(0.4f, 0.4f, 0.4f);
    setAnyPart("material", grey);
    auto* corners = new SoCoordinate3;
    setAnyPart("coords", corners);
    ComputerPlane(plane, size, corners, normal);
    auto* face = new SoFaceSet;
    face->numVertices.setValue(4);
    setAnyPart("faceset", face);
}

void SoCapPlaneKit::SetPlane(const SbPlane& newPlane, float newSize) {
    plane = newPlane;
    size = newSize;
}

void SoCapPlaneKit::ComputerPlane(const SbPlane& cut, float half, SoCoordinate3* coordinates,
                                  SoNormal* normal) {
    const SbVec3f facing = -cut.getNormal();
    const SbVec3f centre = facing * -cut.getDistanceFromOrigin();
    SbVec3f axis(1.0f, 0.0f, 0.0f);
    const float along = facing.dot(axis);
    if (along == 1.0f || along == -1.0f) axis.setValue(0.0f, 1.0f, 0.0f);
    // Neither is normalised: the square shrinks with the sine of the normal's angle to the axis.
    const SbVec3f v = axis.cross(facing);
    const SbVec3f w = facing.cross(v);
    const SbVec3f corners[4] = {centre - half * w - half * v, centre + half * w - half * v,
                                centre + half * w + half * v, centre - half * w + half * v};
    coordinates->point.setValues(0, 4, corners);
    coordinates->point.setNum(4);
    normal->vector.setValue(facing);
}

void SoCapPlaneKit::GLRender(SoGLRenderAction* action) {
    SoBaseKit::GLRender(action);
}
