#include "Mox_NameRecord.h"

#include <algorithm>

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
    std::uint32_t units = 0;
    if (!in.U32(units)) return false;
    // Take the units that lie within both the stated count and the record.
    const std::uint64_t fit = std::min<std::uint64_t>(units, in.Remaining() / 2);
    const unsigned char* text = in.Bytes(2 * fit);
    name = Mox_Platform::ReadUtf16Field(text, static_cast<std::size_t>(fit));
    return true;
}

}  // namespace MoxNameRecord
