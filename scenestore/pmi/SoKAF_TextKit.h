#pragma once

#include <Inventor/SbBox3f.h>
#include <Inventor/SbColor.h>
#include <Inventor/SbXfBox3f.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFVec2f.h>
#include <Inventor/fields/SoSFVec2s.h>

#include <string>
#include <vector>

#include "core/SoKAF_BaseKit.h"

class Mox_Text;
class SoShape;
class TiXmlElement;
class SoTransform;
class SoKAF_TextKitP;

// One text of a PMI: a model text as 3-D text in the PMI's plane, a block of model texts as one
// screen-aligned label (a line per text height), or a plain label filled by another kit.
class SCENESTORE_API SoKAF_TextKit : public SoKAF_BaseKit {
    typedef SoKAF_BaseKit inherited;
    KAF_KIT_HEADER(SoKAF_TextKit);
    SO_KIT_CATALOG_ENTRY_HEADER(drawStyle);
    SO_KIT_CATALOG_ENTRY_HEADER(txtOutFrame);
    SO_KIT_CATALOG_ENTRY_HEADER(trans);
    SO_KIT_CATALOG_ENTRY_HEADER(color);
    SO_KIT_CATALOG_ENTRY_HEADER(font);
    SO_KIT_CATALOG_ENTRY_HEADER(pickStyle);
    SO_KIT_CATALOG_ENTRY_HEADER(txtcomplex);
    SO_KIT_CATALOG_ENTRY_HEADER(label2d);
    SO_KIT_CATALOG_ENTRY_HEADER(label3d);
    SO_KIT_CATALOG_ENTRY_HEADER(label3dTri);
    SO_KIT_CATALOG_ENTRY_HEADER(label3dMesh);
    SO_KIT_CATALOG_ENTRY_HEADER(label3dOutLine);
    SO_KIT_CATALOG_ENTRY_HEADER(textGroup);

public:
    // How a PMI text faces the viewer.
    enum TextTypeEnum { TEXT3D = 0, TEXT2D = 1, TEXT2D_ParallelToScreen = 2 };
    // The role of a text in its PMI; the values of the model's text usages.
    enum TQX_Text_type {
        tqx_text_type_prefix = 0,
        tqx_text_type_symbol,
        tqx_text_type_value,
        tqx_text_type_valueaff,
        tqx_text_type_fakevalue,
        tqx_text_type_unit,
        tqx_text_type_tolerance,
        tqx_text_type_suffix,
        tqx_text_type_text_add,
        tqx_text_type_reference,
        tqx_text_type_upper_text,
        tqx_text_type_lower_text,
        tqx_text_type_undefined,
        tqx_text_type_roughness_text1,
        tqx_text_type_roughness_text2,
        tqx_text_type_roughness_text3,
        tqx_text_type_roughness_text4,
        tqx_text_type_roughness_text5,
        tqx_text_type_roughness_text6,
        tqx_text_type_roughness_mode,
        tqx_text_type_roughness_type,
        tqx_text_type_roughness_contact_area,
        tqx_text_type_text_add_left,
        tqx_text_type_text_add_right,
        tqx_text_type_text_add_top,
        tqx_text_type_text_add_bottom,
        tqx_text_type_usernote_username,
        tqx_text_type_usernote_department,
        tqx_text_type_usernote_role,
        tqx_text_type_usernote_createtime
    };

    SoSFVec2f localPnt;
    SoSFEnum textPrep;
    SoSFEnum textType;
    SoSFBool correctSize;
    SoSFVec2s offsetPixel;
    SoSFInt32 bPositive;
    SoSFBool bConvert;

    static void initClass();
    explicit SoKAF_TextKit(SoKAF_State* state = nullptr);

    int initData() override;
    // 3-D text of one model text; 0 for an empty text.
    int initData(Mox_Text* text);
    // The screen label of a block of model texts; 0 for an empty block.
    int initData(const std::vector<Mox_Text*>& texts);
    // writeBack false refreshes the kit from the text, true writes position, size and string back.
    void serializeFromMOX_TextKit(Mox_Text* text, bool writeBack);
    void serializeFromMOX_TextKit(std::vector<Mox_Text*>& texts, bool writeBack);
    void setWidthScale(Mox_Text* text, bool fit);
    void setTxtUsage(Mox_Text* text);
    void setText(const std::vector<std::wstring>& lines, TextTypeEnum prep);
    void setLocation(const SbVec3f& point);
    void setFontSize(int size);
    void setColor(const SbColor& color);
    void setVisible(bool visible);
    void setOffset(short x, short y);
    void SetFixedState(int fixed);
    SoTransform* getTransform();
    SoShape* getLabel();
    virtual SbBox3f getBoundingBox();
    SbXfBox3f getXfBoundingBox();
    Mox_Text* getAttachMoxTextObj() const;

    // The "Text" element of a user note for the model text, appended to texts; everything written
    // comes from the model text. False for a null text or element.
    bool WriteToXml(TiXmlElement* texts, Mox_Text* text);
    // "TextStyle", "Location" and "Rotation" of the model text into its element; 1.
    int SerializeTextStyle(Mox_Text* text, TiXmlElement* element, float unused);
    int SerializeTextLocation(Mox_Text* text, TiXmlElement* element);
    int SerializeTextInnerXYAxis(Mox_Text* text, TiXmlElement* element);

    void GLRender(SoGLRenderAction* action) override;
    void getBoundingBox(SoGetBoundingBoxAction* action) override;

protected:
    ~SoKAF_TextKit() override;

private:
    bool isScreenText() const;
    void setFontName(const std::vector<std::wstring>& lines);
    // Makes the label of the current drawing mode with the given lines.
    void makeLabel(const std::vector<std::wstring>& lines);
    SoKAF_TextKitP* m_p;
};
