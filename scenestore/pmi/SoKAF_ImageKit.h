#pragma once

#include <Inventor/SbString.h>
#include <Inventor/SbVec2f.h>
#include <Inventor/SbVec2s.h>
#include <Inventor/SbVec3f.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFVec2f.h>
#include <Inventor/nodes/SoImage.h>

#include "pmi/SoKAF_AnnotationKit.h"

class SoTransform;
class SoKAF_ImageKitP;

// The picture of a picture PMI (a seal or another image) as a screen-aligned image, normally
// pinned to a point of the screen with a size that follows the viewport's height.
class SCENESTORE_API SoKAF_ImageKit : public SoKAF_AnnotationKit {
    typedef SoKAF_AnnotationKit inherited;
    KAF_KIT_HEADER(SoKAF_ImageKit);
    SO_KIT_CATALOG_ENTRY_HEADER(baseKit);
    SO_KIT_CATALOG_ENTRY_HEADER(trans);
    SO_KIT_CATALOG_ENTRY_HEADER(image);

public:
    enum HorAlignment { LEFT = SoImage::LEFT, CENTER = SoImage::CENTER, RIGHT = SoImage::RIGHT };
    enum VertAlignment { BOTTOM = SoImage::BOTTOM, HALF = SoImage::HALF, TOP = SoImage::TOP };
    enum CopyPolicy { COPY = 0, NO_COPY = 1 };

    SoSFVec2f localPnt;  // pinned position, a normalised screen point
    SoSFBool bPinFlg;

    static void initClass();
    explicit SoKAF_ImageKit(SoKAF_State* state = nullptr);

    int initData() override;
    // The first picture of the PMI: its bytes (kept in the model) or its file; 0.
    int initData(Mox_PMI* pmi) override;
    // Location, display size and scale into the model picture of a kit that keeps its bytes; 1.
    int writeToMoxPicture();

    void setSize(const SbVec2s& size, float scale);
    void setLocal(const SbVec2f& point);
    SbVec2f getLocal() const;
    int getSaveStyle() const;
    float getScale() const;
    float getAspectRatio() const;
    // A file that cannot be read shows a placeholder and is logged; false then.
    bool setImage(const SbString& filename);
    void setImage(const SbVec2s& size, int components, const unsigned char* bytes, CopyPolicy policy);
    void setPosition(const SbVec3f& point);
    void setAlignment(HorAlignment horizontal, VertAlignment vertical);
    int getImageWidth();
    int getImageHeight();
    SbString getImageFilename();
    // True while the picture shows the placeholder of an unreadable file.
    bool showsPlaceholder() const;
    SoTransform* GetTransform();
    void setBaseKit(SoBaseKit* kit);
    SoBaseKit* getBaseKit();

    void GLRender(SoGLRenderAction* action) override;
    void getBoundingBox(SoGetBoundingBoxAction* action) override;

protected:
    ~SoKAF_ImageKit() override;

private:
    SoImage* imagePart();
    SoKAF_ImageKitP* m_p;
};
