#include "Mox_ComText.h"

#include <unordered_set>

#include "Mox_EntityLog.h"
#include "Mox_Envelope.h"
#include "Mox_File.h"
#include "Mox_KAFLog.h"
#include "Mox_Record.h"
#include "Mox_Text.h"

namespace {
constexpr std::uint32_t kComTextRecord = 16;
// Payload offsets of the text-group record; version 1 has no frame type.
namespace ComTextField {
constexpr std::size_t kTextCount = 0, kOuterBox = 4, kFrameType = 28, kSizeV1 = 28, kSizeV2 = 32;
}  // namespace ComTextField
}  // namespace

Mox_ComText::Mox_ComText() = default;

Mox_ComText::~Mox_ComText() {
    for (Mox_Text* text : m_texts) delete text;
    delete m_envelope;
}

MOX_STATUS Mox_ComText::SetTexts(const std::vector<Mox_Text*>& texts) {
    // One look-up per old text in a set of the new list: long lists stay linear.
    const std::unordered_set<const Mox_Text*> kept(texts.begin(), texts.end());
    for (Mox_Text* old : m_texts)
        if (!kept.count(old)) delete old;
    m_texts = texts;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ComText::AddText(Mox_Text* text) {
    if (!text) return MOX_FAILURE;
    m_texts.push_back(text);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ComText::SetOuterBox(const MOX_BOX32& box) {
    m_outerBox = box;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ComText::SetFrameType(MoxFrameTypeEnum type) {
    m_frameType = type;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ComText::SetEnvelope(Mox_Envelope* envelope) {
    if (m_envelope != envelope) delete m_envelope;
    m_envelope = envelope;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ComText::WriteComText(MoxSegmentHead* head, Mox_File* file) const {
    if (!head || !file) return MOX_FAILURE;
    MoxRecordBuilder rec(kComTextRecord, 4, ComTextField::kSizeV2);
    if (!rec.Ok()) return MOX_FAILURE;
    rec.U32At(ComTextField::kTextCount, static_cast<std::uint32_t>(m_texts.size()));
    rec.BoxAt(ComTextField::kOuterBox, m_outerBox);
    rec.U32At(ComTextField::kFrameType, m_frameType);
    if (file->WriteSegmentRecordData(*head, rec.Record()) != MOX_SUCCESS) {
        if (MoxLogOn(file, &KAFLog::PMIAndView)) MoxEntityLog::Line(file, " ■ERROR：ComText记录写入失败！");
        return MOX_FAILURE;
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ComText::ReadRecord(const MoxControl* record) {
    MoxPayloadReader rec(record);
    if (!rec.Valid() || rec.Type() != kComTextRecord) return MOX_FAILURE;
    if (rec.Version() < 1 || rec.Version() > 4) return MOX_FAILURE;
    if (!rec.Has(0, rec.Version() == 1 ? ComTextField::kSizeV1 : ComTextField::kSizeV2))
        return MOX_ERR_RECORD_READ;
    m_outerBox = rec.BoxAt(ComTextField::kOuterBox);
    if (rec.Version() >= 2) m_frameType = rec.U32At(ComTextField::kFrameType);
    return MOX_SUCCESS;
}
