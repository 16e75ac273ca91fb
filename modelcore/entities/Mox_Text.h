#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Mox_PMITypes.h"
#include "Mox_Types.h"

class Mox_File;
class Mox_OutFrame;
struct MoxControl;
struct MoxSegmentHead;

// One line of text of an annotation, placed in the annotation's definition plane.
class MODELCORE_API Mox_Text {
public:
    // Units of the fixed font name, its terminating zero included.
    static constexpr std::size_t kFontUnits = 64;

    Mox_Text();
    ~Mox_Text();
    Mox_Text(const Mox_Text&) = delete;
    Mox_Text& operator=(const Mox_Text&) = delete;

    MOX_STATUS SetInnerLoc(const MOX_PNT32& location);
    MOX_PNT32 GetInnerLoc() const { return m_location; }
    MOX_STATUS SetInnerXYAxis(const MOX_DIR32& xAxis, const MOX_DIR32& yAxis);
    void GetInnerXYAxis(MOX_DIR32& xAxis, MOX_DIR32& yAxis) const;
    MOX_STATUS SetCharWidthHeight(float width, float height);
    void GetCharWidthHeight(float& width, float& height) const;
    MOX_STATUS SetCharSpacing(float spacing);
    float GetCharSpacing() const { return m_charSpacing; }
    MOX_STATUS SetText(const std::wstring& text);
    std::wstring GetText() const { return m_text; }
    void SetUsageType(MoxTextTypeEnum usage) { m_usage = usage; }
    MoxTextTypeEnum GetUsageType() const { return m_usage; }
    MOX_STATUS SetOuterBox(const MOX_BOX32& box);
    MOX_BOX32 GetOuterBox() const { return m_outerBox; }
    MOX_STATUS SetRotationAngle(double angle);
    double GetRotationAngle() const { return m_rotation; }
    MOX_STATUS SetFontStyle(MoxFontStyleTypeEnum style);
    MoxFontStyleTypeEnum GetFontStyle() const { return m_fontStyle; }
    MOX_STATUS SetFontType(MoxFontTypeEnum type);
    MoxFontTypeEnum GetFontType() const { return m_fontType; }
    MOX_STATUS SetAttributeType(MoxTextAttributeTypeEnum type);
    MoxTextAttributeTypeEnum GetAttributeType() const { return m_attributeType; }

    // Takes the zero-terminated name, at most 63 UTF-16 units of it, into both forms.
    MOX_STATUS SetFont(const wchar_t* font);
    // Cuts a name of 64 or more UTF-16 units to its first 63, then sets both forms.
    void SetFonts(const std::wstring& font);
    // Copies the name into a buffer of at least kFontUnits characters, zero-terminated.
    MOX_STATUS GetFont(wchar_t* buffer) const;
    std::wstring GetFonts() const { return m_fonts; }

    // Sets the frame's define type to 0 and appends it; the text owns it.
    MOX_STATUS AddOutFrame(Mox_OutFrame* frame);
    std::size_t GetOutFrameNum() const { return m_frames.size(); }
    Mox_OutFrame* GetOutFrameByIndex(std::size_t index) const;

    // Record 17 into the open segment, then each frame's record and curves.
    MOX_STATUS WriteText(MoxSegmentHead* head, Mox_File* file) const;
    // Fills the text from record 17 of versions 1 to 5.
    MOX_STATUS ReadRecord(const MoxControl* record);

private:
    MOX_PNT32 m_location{0, 0, 0};
    MOX_DIR32 m_xAxis{0, 0, 0};
    MOX_DIR32 m_yAxis{0, 0, 0};
    float m_charWidth = 0;
    float m_charHeight = 0;
    float m_charSpacing = 0;
    std::u16string m_fontName;  // the fixed form, at most 63 units
    std::wstring m_fonts;
    std::wstring m_text;
    MoxTextTypeEnum m_usage = MoxTextValue;
    MOX_BOX32 m_outerBox{{0, 0, 0}, {0, 0, 0}};
    std::vector<Mox_OutFrame*> m_frames;
    double m_rotation = 0;
    MoxFontStyleTypeEnum m_fontStyle = 0;
    MoxFontTypeEnum m_fontType = 0;
    MoxTextAttributeTypeEnum m_attributeType = 0;
};
