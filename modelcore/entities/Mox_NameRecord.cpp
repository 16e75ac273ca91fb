#include "Mox_NameRecord.h"

#include <algorithm>

#include "Mox_File.h"
#include "Mox_RecordCodec.h"

namespace MoxNameRecord {

MOX_STATUS Write(MoxSegmentHead& head, Mox_File* file, const std::wstring& name) {
    if (!file) return MOX_FAILURE;
    const std::u16string units = Mox_Platform::WStringToUtf16(name);
    MoxRecord::Builder r(kType, 1, MoxRecord::Builder::CountedTextBytes(units));
    if (!r.Ok()) return MOX_FAILURE;
    r.CountedText(12, units);
    return file->WriteSegmentRecordData(head, r.Record()) < 0 ? MOX_FAILURE : MOX_SUCCESS;
}

bool Read(const MoxControl* record, std::wstring& name) {
    MoxRecord::View v(record);
    if (!v.Valid() || v.Type() != kType || v.Version() != 1) return false;
    if (!v.Has(12, 4)) return false;
    // Take the units that lie within both the stated count and the record.
    const std::uint64_t units = std::min<std::uint64_t>(v.U32(12), (v.Size() - 16) / 2);
    name = Mox_Platform::ReadUtf16Field(v.Bytes() + 16, static_cast<std::size_t>(units));
    return true;
}

}  // namespace MoxNameRecord
