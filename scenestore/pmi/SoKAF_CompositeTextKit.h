#pragma once

#include <Inventor/SbColor.h>
#include <Inventor/SbXfBox3f.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFBox2s.h>
#include <Inventor/fields/SoSFBox3f.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFVec3f.h>

#include "core/SoKAF_BaseKit.h"

class Mox_ComText;
class SoKAF_EntityKit;
class SoKAF_EnvelopeKit;
class SoKAF_TextKit;
class SoKAF_CompositeTextKitP;
class TiXmlElement;

// One composite text of a PMI: a text kit per model text (3-D) or one text kit holding every
// line (screen texts), laid out in pixels beside its anchor and framed by an envelope kit.
class SCENESTORE_API SoKAF_CompositeTextKit : public SoKAF_BaseKit {
    typedef SoKAF_BaseKit inherited;
    KAF_KIT_HEADER(SoKAF_CompositeTextKit);
    SO_KIT_CATALOG_ENTRY_HEADER(envelope);
    SO_KIT_CATALOG_ENTRY_HEADER(textList);

public:
    // How the owning PMI content lays out its texts.
    enum OwnerLayout {
        OwnerOther = 0,
        OwnerRadialDimension = 1,  // radius and diameter dimensions
        OwnerSymbol = 2,           // symbols other than notes
        OwnerNote = 3              // notes (a symbol kit of the note type)
    };

    SoSFEnum textPrep;
    SoSFBox3f outerBox;
    SoSFBool correctSize;
    SoSFBool envelopeFlg;
    SoSFBox2s boundingbox2d;
    SoSFInt32 bPositive;
    SoSFBool bStub;
    SoSFVec3f anchorpnt;
    SoSFBool bConvert;
    SoSFInt32 m_envelopeType;

    static void initClass();
    explicit SoKAF_CompositeTextKit(SoKAF_State* state = nullptr, SoKAF_EntityKit* owner = nullptr);

    // The owner tells how its texts lie and, for radial dimensions and notes, their direction.
    void setOwnerLayout(OwnerLayout layout, int direction = 0);
    OwnerLayout getOwnerLayout() const;
    SoKAF_EntityKit* getOwner() const;

    int initData() override;
    int initData(Mox_ComText* comText);
    int createEnvelope(Mox_ComText* comText, short& offX, short& offY);
    short SetMargin(const int& lines, const short& height);
    void setHeightAndWidth();
    void setOffset(short x, short y);
    void setOffset(int side);
    void setEnvelopeOtherAttribute(const SbColor& fill, const SbColor& frame);
    void setAnchorPnt(const SbVec3f& point, bool unused = false);
    SbVec3f getAnchorPnt() const;
    int getTextDirection() const;
    void setTextDirection(int side);
    void setEnvelopeType(int type);
    bool haveEnvelope() const;
    int getTextNum();
    SoKAF_TextKit* getTextByIndex(int index);
    SoKAF_EnvelopeKit* getEnvelope();
    SbXfBox3f getXfBoundingBox();
    void SetFixedState(int fixed);
    void setSource(Mox_ComText* comText, bool fit);
    Mox_ComText* getAttachMoxComTextObj() const;
    // write false refreshes the kit from the model and never changes the model; true writes
    // positions, sizes, strings and turned axes back. envelope also brings the frame in step.
    void serializeFromMOX_ComTextKit(Mox_ComText* comText, bool write, bool envelope);
    // The "CompositeText" element of a user note for the model composite text, appended to
    // compositeTexts: its texts written by the first text kit, its outer box and, when the kit has
    // its envelope part, the model envelope. False, writing nothing, for a composite text without
    // texts.
    bool WriteToXml(TiXmlElement* compositeTexts, Mox_ComText* comText);
    // Width and margined height of the last layout, in pixels.
    short getKeptWidth() const;
    short getKeptHeight() const;

protected:
    ~SoKAF_CompositeTextKit() override;

private:
    // The screen box of the texts in the state's viewport; false without texts or state.
    bool measure(short& W, short& H);
    float firstFontSize();
    SoKAF_CompositeTextKitP* m_p;
};
