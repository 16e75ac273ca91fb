#pragma once

#include <Inventor/SbColor.h>
#include <Inventor/SbVec2f.h>
#include <Inventor/SbVec3f.h>
#include <Inventor/fields/SoSFInt32.h>

#include <vector>

#include "core/SoKAF_EntityKit.h"

class Mox_Envelope;
class TiXmlElement;
class SoKAF_EnvelopeKitP;

// The frame around a screen text: a filled shape and its outline drawn in pixels at the screen
// position of a 3-D start point, so that it keeps its size on screen however the view zooms.
class SCENESTORE_API SoKAF_EnvelopeKit : public SoKAF_EntityKit {
    typedef SoKAF_EntityKit inherited;
    KAF_KIT_HEADER(SoKAF_EnvelopeKit);
    SO_KIT_CATALOG_ENTRY_HEADER(fillColor);
    SO_KIT_CATALOG_ENTRY_HEADER(fillMaterial);
    SO_KIT_CATALOG_ENTRY_HEADER(envelope);
    SO_KIT_CATALOG_ENTRY_HEADER(frameColor);
    SO_KIT_CATALOG_ENTRY_HEADER(frame);

public:
    SoSFInt32 bPositive;

    static void initClass();
    explicit SoKAF_EnvelopeKit(SoKAF_State* state = nullptr);

    int initData() override;
    // Outline and fill of a shape type (fill only below the arch).
    int setEnvelopeWidthAndHeight(const int& w, const int& h, const int& type);
    // A rectangle; the shape type is kept.
    int setEnvelopeWidthAndHeight(const int& w, const int& h);
    int setEnvelopeFill(const int& w, const int& h);
    int setEnvelopeFrame(const int& w, const int& h);
    // 0 or 1; -1 for anything else. Redraws rectangles, circles and ellipses for the new side.
    int setEnvelopeOrientation(const int& orientation);
    int setEnvelopeFillFlag(const int& hidden);
    int setEnvelopeTranslate(const SbVec2f& direction, const int& pixels);
    void resetEnvelopeTranslate();
    int setEnvelopeStartPos(const SbVec3f& point);
    void getEnvelopeData(SbVec3f& start, int& w, int& h) const;
    void setFillColor(const SbColor& color);
    void setFrameColor(const SbColor& color);
    void setTransparency(const float& transparency);
    void setDirection(const int& side);
    int getDirection() const;
    void setVisbile(bool visible);
    int getShapeType() const;
    int getOrientation() const;
    // The "Envelope" element of a user note for the model envelope, appended to the composite
    // text's element; nothing for a null envelope. True.
    bool WriteToXML(TiXmlElement* compositeText, Mox_Envelope* envelope);
    void serializeFromMOX_EnvelopeKit(Mox_Envelope* envelope, const SbVec3f& anchor, bool write, float* size,
                                      short* margins, int side, int type);

    void GLRender(SoGLRenderAction* action) override;

protected:
    ~SoKAF_EnvelopeKit() override;

private:
    // Stores the size and draws the points into the outline, the fill or both.
    int drawShape(const int& w, const int& h, const std::vector<SbVec2f>& points, bool outline, bool fill);
    int setRectEnvelope(const int& w, const int& h);
    int setCircleEnvelope(const int& w, const int& h);
    int setEllipseEnvelope(const int& w, const int& h);
    SoKAF_EnvelopeKitP* m_p;
};
