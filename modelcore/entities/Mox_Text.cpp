#include "Mox_Text.h"

#include "Mox_EntityLog.h"
#include "Mox_File.h"
#include "Mox_KAFLog.h"
#include "Mox_OutFrame.h"
#include "Mox_PMICurves.h"
#include "Mox_Platform.h"
#include "Mox_Record.h"

namespace {

constexpr std::uint32_t kTextRecord = 17;

// Fields every version of record 17 keeps in place; the text's count stands just before it.
namespace TextField {
constexpr std::size_t kLocation = 0, kXAxis = 12, kYAxis = 24;
}  // namespace TextField

// Offsets of the fields of record 17 by version, counted from the payload; 0 where a version
// lacks the field (no optional field lies at 0).
struct TextLayout {
    std::size_t rotation, charSize, usage, box, font, style, text;
};

const TextLayout* LayoutOf(std::uint32_t version) {
    static const TextLayout layouts[] = {
        {0, 36, 0, 0, 48, 0, 180},    {0, 36, 48, 0, 52, 0, 184},     {0, 36, 48, 52, 76, 0, 208},
        {36, 44, 56, 60, 84, 0, 216}, {36, 44, 56, 60, 84, 212, 228},
    };
    if (version < 1 || version > 5) return nullptr;
    return &layouts[version - 1];
}

}  // namespace

Mox_Text::Mox_Text() = default;

Mox_Text::~Mox_Text() {
    for (Mox_OutFrame* frame : m_frames) delete frame;
}

MOX_STATUS Mox_Text::SetInnerLoc(const MOX_PNT32& location) {
    m_location = location;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Text::SetInnerXYAxis(const MOX_DIR32& xAxis, const MOX_DIR32& yAxis) {
    m_xAxis = xAxis;
    m_yAxis = yAxis;
    return MOX_SUCCESS;
}

void Mox_Text::GetInnerXYAxis(MOX_DIR32& xAxis, MOX_DIR32& yAxis) const {
    xAxis = m_xAxis;
    yAxis = m_yAxis;
}

MOX_STATUS Mox_Text::SetCharWidthHeight(float width, float height) {
    m_charWidth = width;
    m_charHeight = height;
    return MOX_SUCCESS;
}

void Mox_Text::GetCharWidthHeight(float& width, float& height) const {
    width = m_charWidth;
    height = m_charHeight;
}

MOX_STATUS Mox_Text::SetCharSpacing(float spacing) {
    m_charSpacing = spacing;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Text::SetText(const std::wstring& text) {
    m_text = text;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Text::SetOuterBox(const MOX_BOX32& box) {
    m_outerBox = box;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Text::SetRotationAngle(double angle) {
    m_rotation = angle;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Text::SetFontStyle(MoxFontStyleTypeEnum style) {
    m_fontStyle = style;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Text::SetFontType(MoxFontTypeEnum type) {
    m_fontType = type;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Text::SetAttributeType(MoxTextAttributeTypeEnum type) {
    m_attributeType = type;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Text::SetFont(const wchar_t* font) {
    if (!font) return MOX_FAILURE;
    SetFonts(std::wstring(font));
    return MOX_SUCCESS;
}

void Mox_Text::SetFonts(const std::wstring& font) {
    m_fontName = Mox_Platform::CutUtf16(font, kFontUnits - 1);
    m_fonts = Mox_Platform::Utf16ToWString(m_fontName);
}

MOX_STATUS Mox_Text::GetFont(wchar_t* buffer) const {
    if (!buffer) return MOX_FAILURE;
    // A UTF-16 name of at most 63 units is at most 63 characters.
    const std::wstring name = Mox_Platform::Utf16ToWString(m_fontName);
    name.copy(buffer, name.size());
    buffer[name.size()] = L'\0';
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Text::AddOutFrame(Mox_OutFrame* frame) {
    if (!frame) return MOX_FAILURE;
    frame->SetDefineType(MoxOutFrameOfText);
    m_frames.push_back(frame);
    return MOX_SUCCESS;
}

Mox_OutFrame* Mox_Text::GetOutFrameByIndex(std::size_t index) const {
    return index < m_frames.size() ? m_frames[index] : nullptr;
}

MOX_STATUS Mox_Text::WriteText(MoxSegmentHead* head, Mox_File* file) const {
    if (!head || !file) return MOX_FAILURE;
    const std::u16string text = Mox_Platform::WStringToUtf16(m_text);
    const std::size_t units = text.size() + 1;
    const TextLayout& at = *LayoutOf(5);
    MoxRecordBuilder rec(kTextRecord, 5, at.text + 6 + 2 * units);
    if (!rec.Ok()) return MOX_FAILURE;
    rec.PntAt(TextField::kLocation, m_location);
    rec.DirAt(TextField::kXAxis, m_xAxis);
    rec.DirAt(TextField::kYAxis, m_yAxis);
    rec.F64At(at.rotation, m_rotation);
    rec.F32At(at.charSize, m_charWidth);
    rec.F32At(at.charSize + 4, m_charHeight);
    rec.F32At(at.charSize + 8, m_charSpacing);
    rec.U32At(at.usage, m_usage);
    rec.BoxAt(at.box, m_outerBox);
    rec.UnitsAt(at.font, m_fontName);
    rec.U32At(at.style, m_fontStyle);
    rec.U32At(at.style + 4, m_fontType);
    rec.U32At(at.style + 8, m_attributeType);
    rec.U32At(at.text - 4, static_cast<std::uint32_t>(units));
    rec.UnitsAt(at.text, text);
    if (file->WriteSegmentRecordData(*head, rec.Record()) != MOX_SUCCESS) {
        if (MoxLogOn(file, &KAFLog::PMIAndView)) MoxEntityLog::Line(file, "■ERROR：Text记录写入失败！");
        return MOX_FAILURE;
    }
    for (const Mox_OutFrame* frame : m_frames) {
        if (!frame) continue;
        frame->WriteFrame(head, file);
        MoxPMICurves::WriteCurves(head, file, frame->GetFrameData());
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Text::ReadRecord(const MoxControl* record) {
    MoxPayloadReader rec(record);
    if (!rec.Valid() || rec.Type() != kTextRecord) return MOX_FAILURE;
    const TextLayout* layout = LayoutOf(rec.Version());
    if (!layout) return MOX_FAILURE;
    if (!rec.Has(0, layout->text)) return MOX_ERR_RECORD_READ;
    m_location = rec.PntAt(TextField::kLocation);
    m_xAxis = rec.DirAt(TextField::kXAxis);
    m_yAxis = rec.DirAt(TextField::kYAxis);
    if (layout->rotation) m_rotation = rec.F64At(layout->rotation);
    m_charWidth = rec.F32At(layout->charSize);
    m_charHeight = rec.F32At(layout->charSize + 4);
    m_charSpacing = rec.F32At(layout->charSize + 8);
    if (layout->usage) m_usage = static_cast<MoxTextTypeEnum>(rec.U32At(layout->usage));
    if (layout->box) m_outerBox = rec.BoxAt(layout->box);
    SetFonts(Mox_Platform::ReadUtf16Field(rec.Payload() + layout->font, kFontUnits));
    if (layout->style) {
        m_fontStyle = rec.U32At(layout->style);
        m_fontType = rec.U32At(layout->style + 4);
        m_attributeType = rec.U32At(layout->style + 8);
    }
    // The stored count is not trusted: the text ends at its zero unit or at the record's end.
    m_text = rec.TextAt(layout->text);
    return MOX_SUCCESS;
}
