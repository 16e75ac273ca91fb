#pragma once

#include <cstdint>
#include <vector>

#include "Mox_PMITypes.h"
#include "Mox_Types.h"

class Mox_Envelope;
class Mox_File;
class Mox_Text;
struct MoxControl;
struct MoxSegmentHead;

// A block of text lines of an annotation with its outer box and optional envelope.
class MODELCORE_API Mox_ComText {
public:
    Mox_ComText();
    ~Mox_ComText();
    Mox_ComText(const Mox_ComText&) = delete;
    Mox_ComText& operator=(const Mox_ComText&) = delete;

    // Replaces the list; texts of the old list that are not in the new one are deleted.
    MOX_STATUS SetTexts(const std::vector<Mox_Text*>& texts);
    // Appends a text, owned from then on; null is refused.
    MOX_STATUS AddText(Mox_Text* text);
    std::vector<Mox_Text*> GetTexts() const { return m_texts; }
    std::size_t GetNumTexts() const { return m_texts.size(); }

    MOX_STATUS SetOuterBox(const MOX_BOX32& box);
    MOX_BOX32 GetOuterBox() const { return m_outerBox; }
    MOX_STATUS SetFrameType(MoxFrameTypeEnum type);
    MoxFrameTypeEnum GetFrameType() const { return m_frameType; }

    // Owned from then on; a different envelope held before is deleted. Null allowed.
    MOX_STATUS SetEnvelope(Mox_Envelope* envelope);
    Mox_Envelope* GetEnvelope() const { return m_envelope; }

    // Record 16 into the open segment (texts and envelope are written after it by the PMI).
    MOX_STATUS WriteComText(MoxSegmentHead* head, Mox_File* file) const;
    // Fills the block from record 16 of versions 1 to 4.
    MOX_STATUS ReadRecord(const MoxControl* record);

private:
    std::vector<Mox_Text*> m_texts;
    MOX_BOX32 m_outerBox{{0, 0, 0}, {0, 0, 0}};
    MoxFrameTypeEnum m_frameType = 0;
    Mox_Envelope* m_envelope = nullptr;
};
