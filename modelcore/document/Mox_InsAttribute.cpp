#include "Mox_InsAttribute.h"

#include "Mox_File.h"
#include "Mox_Platform.h"
#include "Mox_Record.h"

namespace {

constexpr std::uint32_t kRecordPath = 7;
constexpr std::uint32_t kRecordColor = 8;
constexpr std::uint32_t kRecordDisplayState = 9;
constexpr std::uint32_t kRecordMaterial = 10;
constexpr std::uint32_t kRecordPlacement = 116;

MOX_STATUS WriteRecord(Mox_File* file, MoxSegmentHead* head, const MoxRecordPtr& record,
                       const MoxPayloadWriter& out) {
    if (!record || !out.Ok()) return MOX_FAILURE;
    return file->WriteSegmentRecordData(*head, record.get()) == MOX_SUCCESS ? MOX_SUCCESS : MOX_FAILURE;
}

}  // namespace

MOX_STATUS Mox_InsAttribute::SetDisplayState(MoxDisplayStateEnum state) {
    m_displayState = state;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_InsAttribute::SetColor(const MOX_RGBA32& color) {
    m_color = color;
    m_hasColor = true;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_InsAttribute::SetMaterial(const MOX_MAT32& material) {
    m_material = material;
    m_hasMaterial = true;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_InsAttribute::GetPlacement(std::uint32_t& placementID, MOX_MTX32& placement) const {
    placementID = m_placementID;
    placement = m_placement;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_InsAttribute::SetPlacement(std::uint32_t placementID, const MOX_MTX32& placement) {
    m_placementID = placementID;
    m_placement = placement;
    m_hasPlacement = true;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_InsAttribute::WriteFile(MoxSegmentHead* head, Mox_File* file) {
    if (head == nullptr || file == nullptr) return MOX_FAILURE;
    // Only a hidden state is an override; a shown one is the default.
    if (m_displayState == MoxDisplayHide) {
        MoxRecordPtr record = MoxMakeRecord(kRecordDisplayState, 4, 1);
        if (!record) return MOX_FAILURE;
        MoxPayloadWriter out(record.get());
        out.U32(MoxDisplayHide);
        if (WriteRecord(file, head, record, out) != MOX_SUCCESS) return MOX_FAILURE;
    }
    if (m_hasColor) {
        MoxRecordPtr record = MoxMakeRecord(kRecordColor, 16, 1);
        if (!record) return MOX_FAILURE;
        MoxPayloadWriter out(record.get());
        out.Rgba(m_color);
        if (WriteRecord(file, head, record, out) != MOX_SUCCESS) return MOX_FAILURE;
    }
    if (m_hasMaterial) {
        MoxRecordPtr record = MoxMakeRecord(kRecordMaterial, 12, 1);
        if (!record) return MOX_FAILURE;
        MoxPayloadWriter out(record.get());
        out.Mat(m_material);
        if (WriteRecord(file, head, record, out) != MOX_SUCCESS) return MOX_FAILURE;
    }
    if (m_hasPlacement) {
        MoxRecordPtr record = MoxMakeRecord(kRecordPlacement, 68, 1);
        if (!record) return MOX_FAILURE;
        MoxPayloadWriter out(record.get());
        out.U32(m_placementID);
        out.Mtx(m_placement);
        if (WriteRecord(file, head, record, out) != MOX_SUCCESS) return MOX_FAILURE;
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_InsAttribute::WriteSegment(const std::wstring& path, Mox_InsAttribute* attribute,
                                          Mox_File* file) {
    if (attribute == nullptr || file == nullptr) return MOX_FAILURE;
    MoxSegmentHead head;
    head.id = 0;
    head.kind = MoxSegInsAttributes;
    if (file->WriteSegmentHeadData(head) != MOX_SUCCESS) return MOX_FAILURE;

    const std::uint64_t units = Mox_Platform::Utf16Length(path) + 1;
    if (units > (0xFFFFFFFFull - kMoxRecordHeadSize - 4) / 2) return MOX_FAILURE;
    MoxRecordPtr record = MoxMakeRecord(kRecordPath, static_cast<std::uint32_t>(4 + 2 * units), 1);
    if (!record) return MOX_FAILURE;
    MoxPayloadWriter out(record.get());
    out.CountedText(path, false);
    if (WriteRecord(file, &head, record, out) != MOX_SUCCESS) return MOX_FAILURE;

    if (attribute->WriteFile(&head, file) != MOX_SUCCESS) return MOX_FAILURE;
    return file->WriteSegmentFinishData(head) == MOX_SUCCESS ? MOX_SUCCESS : MOX_FAILURE;
}

MOX_STATUS Mox_InsAttribute::ReadSegment(Mox_File* file, MoxSegmentHead* head, const Sink& sink) {
    if (file == nullptr || head == nullptr) return MOX_FAILURE;
    MoxRecordList records;
    MOX_STATUS status = records.Read(file, *head);
    if (status != MOX_SUCCESS) return status;

    std::wstring path;
    for (std::size_t i = 0; i < records.Count() && status == MOX_SUCCESS; ++i) {
        const MoxControl* record = records[i];
        if (record == nullptr || record->version != 1) continue;
        MoxPayloadReader in(record);
        switch (record->type) {
            case kRecordPath: {
                std::wstring text;
                if (!in.CountedText(text, false)) {
                    status = MOX_ERR_RECORD_READ;
                    break;
                }
                path = std::move(text);
                break;
            }
            case kRecordColor: {
                MOX_RGBA32 color{};
                if (!in.Rgba(color))
                    status = MOX_ERR_RECORD_READ;
                else if (sink.color)
                    status = sink.color(path, color);
                break;
            }
            case kRecordDisplayState: {
                std::uint32_t state = 0;
                if (!in.U32(state))
                    status = MOX_ERR_RECORD_READ;
                else if (sink.displayState)
                    status = sink.displayState(path, static_cast<MoxDisplayStateEnum>(state));
                break;
            }
            case kRecordMaterial: {
                MOX_MAT32 material{};
                if (!in.Mat(material))
                    status = MOX_ERR_RECORD_READ;
                else if (sink.material)
                    status = sink.material(path, material);
                break;
            }
            case kRecordPlacement: {
                if (!sink.placement) break;
                std::uint32_t placementID = 0;
                MOX_MTX32 placement{};
                if (!in.U32(placementID) || !in.Mtx(placement))
                    status = MOX_ERR_RECORD_READ;
                else
                    status = sink.placement(path, placementID, placement);
                break;
            }
            default:
                break;
        }
    }
    MOX_STATUS released = records.Release();
    return status != MOX_SUCCESS ? status : released;
}
