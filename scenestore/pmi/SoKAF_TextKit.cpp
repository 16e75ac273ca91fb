#include "pmi/SoKAF_TextKit.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoComplexity.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoFont.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoPickStyle.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoText3.h>
#include <Inventor/nodes/SoTransform.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "CMathVector.h"
#include "Mox_OutFrame.h"
#include "Mox_Platform.h"
#include "Mox_Text.h"
#include "coinext/SoBrepFaceSet.h"
#include "coinext/SoClip2DElement.h"
#include "coinext/SoOffsetText2.h"
#include "core/KafProgramLog.h"
#include "core/KafVecConvert.h"
#include "geometry/SoKAF_CurveKit.h"
#include "pmi/TextBlockLayout.h"
#include "pmi/UserNoteXml.h"

class SoKAF_TextKitP {
public:
    explicit SoKAF_TextKitP(SoKAF_TextKit* o) : owner(o) {}
    SoKAF_TextKit* owner;
    Mox_Text* attached = nullptr;  // not owned
};

namespace {

constexpr int kDefaultFontSize = 12;

using kafvec::toVec;

bool finite(const MOX_PNT32& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Counter-clockwise angle of the text's X axis in its plane; 0 for a null axis.
float textAngle(const Mox_Text* text) {
    MOX_DIR32 x{}, y{};
    text->GetInnerXYAxis(x, y);
    const double from[2] = {1.0, 0.0};
    const double to[2] = {x.x, x.y};
    double angle = 0.0;
    if (CMathVector::zqvt12(from, to, angle) != 0) angle = 0.0;
    return static_cast<float>(angle);
}

std::string utf8(const std::wstring& text) {
    return Mox_Platform::WStringToString(text);
}

void setStrings(SoMFString& field, const std::vector<std::wstring>& lines) {
    field.setNum(static_cast<int>(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) field.set1Value(static_cast<int>(i), utf8(lines[i]).c_str());
}

}  // namespace

KAF_KIT_SOURCE(SoKAF_TextKit);

void SoKAF_TextKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_TextKit, SoKAF_BaseKit);
}

SoKAF_TextKit::SoKAF_TextKit(SoKAF_State* state) : SoKAF_BaseKit(state) {
    KAF_KIT_CONSTRUCTOR(SoKAF_TextKit);
    KAF_KIT_ADD_CATALOG_ENTRY(drawStyle, SoDrawStyle, TRUE, topSeparator, txtOutFrame, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(txtOutFrame, SoKAF_CurveKit, TRUE, topSeparator, trans, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(trans, SoTransform, TRUE, topSeparator, color, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(color, SoBaseColor, TRUE, topSeparator, font, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(font, SoFont, TRUE, topSeparator, pickStyle, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(pickStyle, SoPickStyle, TRUE, topSeparator, txtcomplex, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(txtcomplex, SoComplexity, TRUE, topSeparator, label2d, TRUE);
    KAF_KIT_ADD_CATALOG_ABSTRACT_ENTRY(label2d, SoText2, SoOffsetText2, TRUE, topSeparator, label3d, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(label3d, SoText3, TRUE, topSeparator, label3dTri, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(label3dTri, SoBrepFaceSet, TRUE, topSeparator, label3dMesh, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(label3dMesh, SoSeparator, TRUE, topSeparator, label3dOutLine, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(label3dOutLine, SoIndexedLineSet, TRUE, topSeparator, textGroup, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(textGroup, SoGroup, TRUE, topSeparator, "", TRUE);

    KAF_KIT_ADD_FIELD(localPnt, (0.0f, 0.0f));
    KAF_KIT_ADD_FIELD(textPrep, (TEXT3D));
    KAF_KIT_ADD_FIELD(textType, (tqx_text_type_value));
    KAF_KIT_ADD_FIELD(correctSize, (FALSE));
    KAF_KIT_ADD_FIELD(offsetPixel, (0, 0));
    KAF_KIT_ADD_FIELD(bPositive, (0));
    KAF_KIT_ADD_FIELD(bConvert, (TRUE));

    KAF_KIT_DEFINE_ENUM_VALUE(TextTypeEnum, TEXT3D);
    KAF_KIT_DEFINE_ENUM_VALUE(TextTypeEnum, TEXT2D);
    KAF_KIT_DEFINE_ENUM_VALUE(TextTypeEnum, TEXT2D_ParallelToScreen);
    SO_KIT_SET_SF_ENUM_TYPE(textPrep, TextTypeEnum);
#define KAF_TEXT_TYPE(_value_) KAF_KIT_DEFINE_ENUM_VALUE(TQX_Text_type, _value_)
    KAF_TEXT_TYPE(tqx_text_type_prefix);
    KAF_TEXT_TYPE(tqx_text_type_symbol);
    KAF_TEXT_TYPE(tqx_text_type_value);
    KAF_TEXT_TYPE(tqx_text_type_valueaff);
    KAF_TEXT_TYPE(tqx_text_type_fakevalue);
    KAF_TEXT_TYPE(tqx_text_type_unit);
    KAF_TEXT_TYPE(tqx_text_type_tolerance);
    KAF_TEXT_TYPE(tqx_text_type_suffix);
    KAF_TEXT_TYPE(tqx_text_type_text_add);
    KAF_TEXT_TYPE(tqx_text_type_reference);
    KAF_TEXT_TYPE(tqx_text_type_upper_text);
    KAF_TEXT_TYPE(tqx_text_type_lower_text);
    KAF_TEXT_TYPE(tqx_text_type_undefined);
    KAF_TEXT_TYPE(tqx_text_type_roughness_text1);
    KAF_TEXT_TYPE(tqx_text_type_roughness_text2);
    KAF_TEXT_TYPE(tqx_text_type_roughness_text3);
    KAF_TEXT_TYPE(tqx_text_type_roughness_text4);
    KAF_TEXT_TYPE(tqx_text_type_roughness_text5);
    KAF_TEXT_TYPE(tqx_text_type_roughness_text6);
    KAF_TEXT_TYPE(tqx_text_type_roughness_mode);
    KAF_TEXT_TYPE(tqx_text_type_roughness_type);
    KAF_TEXT_TYPE(tqx_text_type_roughness_contact_area);
    KAF_TEXT_TYPE(tqx_text_type_text_add_left);
    KAF_TEXT_TYPE(tqx_text_type_text_add_right);
    KAF_TEXT_TYPE(tqx_text_type_text_add_top);
    KAF_TEXT_TYPE(tqx_text_type_text_add_bottom);
    KAF_TEXT_TYPE(tqx_text_type_usernote_username);
    KAF_TEXT_TYPE(tqx_text_type_usernote_department);
    KAF_TEXT_TYPE(tqx_text_type_usernote_role);
    KAF_TEXT_TYPE(tqx_text_type_usernote_createtime);
#undef KAF_TEXT_TYPE
    SO_KIT_SET_SF_ENUM_TYPE(textType, TQX_Text_type);

    SO_KIT_INIT_INSTANCE();
    m_p = new SoKAF_TextKitP(this);
    initData();
}

SoKAF_TextKit::~SoKAF_TextKit() {
    delete m_p;
}

bool SoKAF_TextKit::isScreenText() const {
    return textPrep.getValue() != TEXT3D;
}

void SoKAF_TextKit::setFontName(const std::vector<std::wstring>& lines) {
    auto* f = SO_GET_ANY_PART(this, "font", SoFont);
    f->name = kaftext::fontNameFor(lines).c_str();
}

int SoKAF_TextKit::initData() {
    // The parts are read from their fields: a kit just made has none of those it clears.
    static const SbName fontName("font");
    if (trans.getValue()) setPart("trans", nullptr);
    auto* f = static_cast<SoFont*>(ownPart(font, fontName, true));
    f->name = kaftext::fontNameFor(std::wstring()).c_str();
    f->size = kDefaultFontSize;
    const std::pair<const SoSFNode*, const char*> cleared[] = {
        {&color, "color"},           {&label2d, "label2d"},         {&label3d, "label3d"},
        {&label3dTri, "label3dTri"}, {&label3dMesh, "label3dMesh"}, {&txtOutFrame, "txtOutFrame"}};
    for (const auto& [field, part] : cleared)
        if (field->getValue()) setPart(part, nullptr);
    if (auto* complexity = static_cast<SoComplexity*>(txtcomplex.getValue())) complexity->value = 0.1f;
    if (auto* pick = static_cast<SoPickStyle*>(pickStyle.getValue())) pick->style = SoPickStyle::BOUNDING_BOX;
    return inherited::initData();
}

int SoKAF_TextKit::initData(Mox_Text* text) {
    initData();
    if (text) {
        std::vector<Mox_CurveEntity*> curves;
        for (std::size_t i = 0; i < text->GetOutFrameNum(); ++i) {
            const Mox_OutFrame* frame = text->GetOutFrameByIndex(i);
            if (!frame) continue;
            for (Mox_CurveEntity* curve : frame->GetFrameData())
                if (curve) curves.push_back(curve);
        }
        if (!curves.empty()) {
            auto* outline = new SoKAF_CurveKit(getKAFState());
            outline->ref();
            if (outline->serializeFromMOX_Curve(curves, false) == 0) setPart("txtOutFrame", outline);
            outline->unref();
        }
    }
    if (!text || text->GetText().empty()) return 0;
    // The role comes with the text, so tolerance texts are found as such from the first build.
    textType = kaftext::textTypeOfUsage(static_cast<int>(text->GetUsageType()), textType.getValue());
    auto* label = new SoText3;
    label->string.setValue(utf8(text->GetText()).c_str());
    auto* t = SO_GET_ANY_PART(this, "trans", SoTransform);
    const MOX_PNT32 location = text->GetInnerLoc();
    if (!finite(location)) kafLogErr(L"Err:PMI文字位置信息错误");
    t->translation = finite(location) ? toVec(location) : SbVec3f(0, 0, 0);
    t->rotation = SbRotation(SbVec3f(0, 0, 1), textAngle(text));
    float width = 0, height = 0;
    text->GetCharWidthHeight(width, height);
    setFontName({text->GetText()});
    SO_GET_ANY_PART(this, "font", SoFont)->size = kaftext::boundedTextHeight(height);
    setPart("label3d", label);
    return 1;
}

int SoKAF_TextKit::initData(const std::vector<Mox_Text*>& texts) {
    initData();
    if (texts.empty() || !texts.front()) return 0;
    Mox_Text* first = texts.front();
    float width = 0, height = 0;
    first->GetCharWidthHeight(width, height);
    auto* f = SO_GET_ANY_PART(this, "font", SoFont);
    f->size = static_cast<float>(kaftext::blockFontSize(height, correctSize.getValue()));

    int type = textType.getValue();
    const kaftext::BlockLines block = kaftext::gatherLines(texts, type);
    textType = type;
    setFontName(block.lines);

    auto* label = SO_GET_ANY_PART(this, "label2d", SoText2);
    const float spacing = first->GetCharSpacing();
    label->spacing = spacing == 0.0f ? 1.0f : spacing;
    label->justification = SoText2::LEFT;
    setStrings(label->string, block.lines);

    auto* t = SO_GET_ANY_PART(this, "trans", SoTransform);
    if (textPrep.getValue() == TEXT2D) {
        t->translation = toVec(first->GetInnerLoc());
        t->rotation = SbRotation(SbVec3f(0, 0, 1), textAngle(first));
    } else if (textPrep.getValue() == TEXT2D_ParallelToScreen && !correctSize.getValue()) {
        const MOX_PNT32 location = first->GetInnerLoc();
        localPnt = SbVec2f(location.x, location.y);
    }
    return 1;
}

void SoKAF_TextKit::makeLabel(const std::vector<std::wstring>& lines) {
    setPart("label2d", nullptr);
    setPart("label3d", nullptr);
    setFontName(lines);
    if (isScreenText()) {
        auto* label = new SoOffsetText2;
        setStrings(label->string, lines);
        setPart("label2d", label);
    } else {
        auto* label = new SoText3;
        setStrings(label->string, lines);
        setPart("label3d", label);
    }
}

void SoKAF_TextKit::serializeFromMOX_TextKit(Mox_Text* text, bool writeBack) {
    if (!text) return;
    if (writeBack) m_p->attached = text;
    auto* t = static_cast<SoTransform*>(getPart("trans", FALSE));
    auto* f = static_cast<SoFont*>(getPart("font", FALSE));
    if (!t || !f) return;
    textType = kaftext::textTypeOfUsage(static_cast<int>(text->GetUsageType()), textType.getValue());
    const float size = f->size.getValue();
    float width = 0, height = 0;
    text->GetCharWidthHeight(width, height);
    const MOX_PNT32 location = text->GetInnerLoc();

    if (writeBack) {
        const SbVec3f at = t->translation.getValue();
        // Not-a-number coordinates compare unequal, so they are written over.
        if (!(at[0] == location.x && at[1] == location.y && at[2] == location.z))
            text->SetInnerLoc(MOX_PNT32{at[0], at[1], at[2]});
        if (size != height) text->SetCharWidthHeight(width, size);
        auto* label = static_cast<SoNode*>(getPart(isScreenText() ? "label2d" : "label3d", FALSE));
        const SoMFString* strings = nullptr;
        if (label && label->isOfType(SoText2::getClassTypeId()))
            strings = &static_cast<SoText2*>(label)->string;
        if (label && label->isOfType(SoText3::getClassTypeId()))
            strings = &static_cast<SoText3*>(label)->string;
        if (strings)
            for (int i = 0; i < strings->getNum(); ++i)
                text->SetText(Mox_Platform::StringToWString((*strings)[i].getString()));
        return;
    }
    t->translation = finite(location) ? toVec(location) : SbVec3f(0, 0, 0);
    t->rotation = SbRotation(SbVec3f(0, 0, 1), textAngle(text));
    f->size = kaftext::boundedTextHeight(height);
    makeLabel({text->GetText()});
}

void SoKAF_TextKit::serializeFromMOX_TextKit(std::vector<Mox_Text*>& texts, bool writeBack) {
    if (texts.empty() || !texts.front()) return;
    auto* t = static_cast<SoTransform*>(getPart("trans", FALSE));
    auto* f = static_cast<SoFont*>(getPart("font", FALSE));
    if (!t || !f) return;
    auto* label = static_cast<SoText2*>(getPart("label2d", FALSE));
    if (writeBack) {
        const float size = f->size.getValue();
        SbVec3f position = t->translation.getValue();
        for (Mox_Text* text : texts) {
            if (!text || static_cast<int>(text->GetUsageType()) == tqx_text_type_suffix) continue;
            float width = 0, height = 0;
            text->GetCharWidthHeight(width, height);
            text->SetCharWidthHeight(width, size);
            text->SetInnerLoc(MOX_PNT32{position[0], position[1], position[2]});
            position[1] -= size;
            // The block carries one role; the tolerance texts in it keep theirs.
            const int usage = static_cast<int>(text->GetUsageType());
            if (usage != tqx_text_type_upper_text && usage != tqx_text_type_lower_text) setTxtUsage(text);
        }
        return;
    }
    if (!label) return;
    Mox_Text* first = texts.front();
    float width = 0, height = 0;
    first->GetCharWidthHeight(width, height);
    f->size = static_cast<float>(kaftext::blockFontSize(height, correctSize.getValue()));
    int type = textType.getValue();
    const kaftext::BlockLines block = kaftext::gatherLines(texts, type);
    textType = type;
    label->string.setNum(0);
    setStrings(label->string, block.lines);
    setFontName(block.lines);
    MOX_PNT32 highest = first->GetInnerLoc();
    const float z = highest.z;
    for (const Mox_Text* text : block.taken) {
        const MOX_PNT32 location = text->GetInnerLoc();
        highest.x = std::max(highest.x, location.x);
        highest.y = std::max(highest.y, location.y);
    }
    t->translation = SbVec3f(highest.x, highest.y, z);
}

void SoKAF_TextKit::setWidthScale(Mox_Text* text, bool fit) {
    if (!text) return;
    bConvert = fit;
    if (!fit) return;
    float width = 0, height = 0;
    text->GetCharWidthHeight(width, height);
    // No usable width (not set, or not a number): scaled to it the text would vanish.
    if (!(width > 0) || !std::isfinite(width)) return;
    const SbBox3f box = getBoundingBox();
    float extent = 0;
    if (!box.isEmpty()) {
        float dx = 0, dy = 0, dz = 0;
        box.getSize(dx, dy, dz);
        extent = std::max({dx, dy, dz});
    }
    auto* t = static_cast<SoTransform*>(getPart("trans", FALSE));
    if (t && width < extent) t->scaleFactor = SbVec3f(width / extent, 1, 1);
}

void SoKAF_TextKit::setTxtUsage(Mox_Text* text) {
    if (!text || static_cast<int>(text->GetUsageType()) == tqx_text_type_usernote_username) return;
    const int type = textType.getValue();
    if (type >= 0 && type <= tqx_text_type_usernote_createtime)
        text->SetUsageType(static_cast<MoxTextTypeEnum>(type));
}

void SoKAF_TextKit::setText(const std::vector<std::wstring>& lines, TextTypeEnum prep) {
    setPart("label2d", nullptr);
    setPart("label3d", nullptr);
    if (lines.empty()) return;
    textPrep = prep;
    makeLabel(lines);
}

void SoKAF_TextKit::setLocation(const SbVec3f& point) {
    auto* t = SO_GET_ANY_PART(this, "trans", SoTransform);
    t->translation = point;
    t->rotation = SbRotation(SbVec3f(0, 0, 1), 0.0f);
}

void SoKAF_TextKit::setFontSize(int size) {
    SO_GET_ANY_PART(this, "font", SoFont)->size = static_cast<float>(size);
}

void SoKAF_TextKit::setColor(const SbColor& color) {
    SO_GET_ANY_PART(this, "color", SoBaseColor)->rgb = color;
}

void SoKAF_TextKit::setVisible(bool visible) {
    if (visible) {
        setPart("drawStyle", nullptr);
        return;
    }
    SO_GET_ANY_PART(this, "drawStyle", SoDrawStyle)->style = SoDrawStyle::INVISIBLE;
}

void SoKAF_TextKit::setOffset(short x, short y) {
    auto* label = static_cast<SoNode*>(getPart("label2d", FALSE));
    if (label && label->isOfType(SoOffsetText2::getClassTypeId()))
        static_cast<SoOffsetText2*>(label)->pixelOffset = SbVec2s(x, y);
}

void SoKAF_TextKit::SetFixedState(int fixed) {
    textPrep = fixed ? TEXT2D_ParallelToScreen : TEXT2D;
}

SoTransform* SoKAF_TextKit::getTransform() {
    return SO_GET_ANY_PART(this, "trans", SoTransform);
}

SoShape* SoKAF_TextKit::getLabel() {
    return static_cast<SoShape*>(getPart(isScreenText() ? "label2d" : "label3d", FALSE));
}

SbBox3f SoKAF_TextKit::getBoundingBox() {
    SoGetBoundingBoxAction action{SbViewportRegion()};
    action.apply(this);
    return action.getBoundingBox();
}

SbXfBox3f SoKAF_TextKit::getXfBoundingBox() {
    SoGetBoundingBoxAction action{SbViewportRegion()};
    action.apply(this);
    return action.getXfBoundingBox();
}

Mox_Text* SoKAF_TextKit::getAttachMoxTextObj() const {
    return m_p->attached;
}

void SoKAF_TextKit::GLRender(SoGLRenderAction* action) {
    SoState* state = action->getState();
    state->push();
    if (isScreenText()) SoClip2DElement::setClip2D(state, 1);
    inherited::GLRender(action);
    state->pop();
}

void SoKAF_TextKit::getBoundingBox(SoGetBoundingBoxAction* action) {
    SoState* state = action->getState();
    state->push();
    inherited::getBoundingBox(action);
    state->pop();
}

// --- user-note XML ---

bool SoKAF_TextKit::WriteToXml(TiXmlElement* texts, Mox_Text* text) {
    if (!texts || !text) return false;
    TiXmlElement* e = kafnotexml::AddTextElement(texts, *text);
    SerializeTextStyle(text, e, 0.0f);
    SerializeTextLocation(text, e);
    SerializeTextInnerXYAxis(text, e);
    return true;
}

int SoKAF_TextKit::SerializeTextStyle(Mox_Text* text, TiXmlElement* element, float) {
    if (text && element) kafnotexml::AddTextStyle(element, *text);
    return 1;
}

int SoKAF_TextKit::SerializeTextLocation(Mox_Text* text, TiXmlElement* element) {
    if (text && element) kafnotexml::AddTextLocation(element, *text);
    return 1;
}

int SoKAF_TextKit::SerializeTextInnerXYAxis(Mox_Text* text, TiXmlElement* element) {
    if (text && element) kafnotexml::AddTextAxes(element, *text);
    return 1;
}
