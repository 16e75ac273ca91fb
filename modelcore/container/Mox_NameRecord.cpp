#include "Mox_NameRecord.h"

#include "Mox_File.h"
#include "Mox_Platform.h"
#include "Mox_Record.h"

namespace MoxNameRecord {

MOX_STATUS Write(MoxSegmentHead& head, Mox_File* file, const std::wstring& name) {
    if (!file) return MOX_FAILURE;
    const std::size_t bytes = MoxCountedTextBytes(name);
    if (bytes > 0xFFFFFFFFull - kMoxRecordHeadSize) return MOX_FAILURE;
    MoxRecordPtr record = MoxMakeRecord(kType, static_cast<std::uint32_t>(bytes), 1);
    if (!record) return MOX_FAILURE;
    MoxPayloadWriter out(record.get());
    out.CountedText(name, true);
    if (!out.Ok()) return MOX_FAILURE;
    return file->WriteSegmentRecordData(head, record.get()) == MOX_SUCCESS ? MOX_SUCCESS : MOX_FAILURE;
}

bool Read(const MoxControl* record, std::wstring& name) {
    if (!record || record->type != kType || record->version != 1) return false;
    MoxPayloadReader in(record);
    std::uint32_t count = 0;
    if (!in.U32(count)) return false;
    // The name runs from payload offset 4 to its first zero unit, bounded by the record alone.
    const std::size_t fit = in.Remaining() / 2;
    name = Mox_Platform::ReadUtf16Field(in.Bytes(2 * std::uint64_t(fit)), fit);
    return true;
}

}  // namespace MoxNameRecord
