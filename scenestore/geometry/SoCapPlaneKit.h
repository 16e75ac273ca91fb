#pragma once

#include <Inventor/SbPlane.h>

#include "core/SoKAF_BaseKit.h"

class SoCoordinate3;
class SoNormal;

// One flat grey square in a plane: the cap face that closes a model where a section plane cuts
// it. The square faces against the plane's normal.
class SCENESTORE_API SoCapPlaneKit : public SoKAF_BaseKit {
    typedef SoKAF_BaseKit inherited;
    KAF_KIT_HEADER(SoCapPlaneKit);
    SO_KIT_CATALOG_ENTRY_HEADER(transMat);
    SO_KIT_CATALOG_ENTRY_HEADER(normals);
    SO_KIT_CATALOG_ENTRY_HEADER(normalBinding);
    SO_KIT_CATALOG_ENTRY_HEADER(material);
    SO_KIT_CATALOG_ENTRY_HEADER(coords);
    SO_KIT_CATALOG_ENTRY_HEADER(faceset);

public:
    static void initClass();
    explicit SoCapPlaneKit(const SbPlane& plane = SbPlane(SbVec3f(0.0f, 0.0f, 1.0f), 0.0f),
                           float size = 1000.0f);

    // Stores the plane and the size only; the square already built stays as it is.
    void SetPlane(const SbPlane& plane, float size);
    const SbPlane& getPlane() const { return plane; }
    float getSize() const { return size; }

    void GLRender(SoGLRenderAction* action) override;

protected:
    ~SoCapPlaneKit() override;
    void setDefaultOnNonWritingFields() override;

private:
    void InitData();
    // The four corners about the plane's point nearest the origin and the face normal.
    void ComputerPlane(const SbPlane& plane, float size, SoCoordinate3* coordinates, SoNormal* normal);

    SbPlane plane;
    float size;
};
