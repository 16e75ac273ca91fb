#include "Mox_Information.h"

#include "Mox_File.h"
#include "Mox_Record.h"

namespace {
constexpr std::uint32_t kRecordLayer = 68;
}

MOX_STATUS Mox_Information::WriteFile(Mox_File* file) {
    if (file == nullptr) return MOX_FAILURE;
    MoxSegmentHead head;
    head.id = 0;
    head.kind = MoxSegInformation;
    if (file->WriteSegmentHeadData(head) != MOX_SUCCESS) return MOX_FAILURE;
    MoxRecordPtr record = MoxMakeRecord(kRecordLayer, 4, 1);
    if (!record) return MOX_FAILURE;
    MoxPayloadWriter out(record.get());
    out.I32(m_layer);
    if (!out.Ok() || file->WriteSegmentRecordData(head, record.get()) != MOX_SUCCESS) return MOX_FAILURE;
    return file->WriteSegmentFinishData(head) == MOX_SUCCESS ? MOX_SUCCESS : MOX_FAILURE;
}

MOX_STATUS Mox_Information::ReadFile(Mox_File* file, MoxSegmentHead* head) {
    if (file == nullptr || head == nullptr) return MOX_FAILURE;
    MoxRecordList records;
    MOX_STATUS status = records.Read(file, *head);
    if (status != MOX_SUCCESS) return status;
    for (std::size_t i = 0; i < records.Count(); ++i) {
        const MoxControl* record = records[i];
        if (record == nullptr || record->type != kRecordLayer || record->version != 1) continue;
        MoxPayloadReader in(record);
        std::int32_t layer = 0;
        if (!in.I32(layer)) {
            records.Release();
            return MOX_ERR_RECORD_READ;
        }
        m_layer = layer;
    }
    return records.Release();
}
