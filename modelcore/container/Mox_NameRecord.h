#pragma once

#include <string>

#include "Mox_Types.h"

class Mox_File;
struct MoxControl;
struct MoxSegmentHead;

// The name record 117 that body, line-set, view, PMI and node segments carry right after
// their base record: u32 n (units + 1), the UTF-16 units with their zero, two zero bytes.
namespace MoxNameRecord {

constexpr std::uint32_t kType = 117;

// -1 when the record cannot be built or written.
MODELCORE_API MOX_STATUS Write(MoxSegmentHead& head, Mox_File* file, const std::wstring& name);
// True for a record 117 of version 1 with room for its count, with the name up to its first
// zero unit (bounded by the record; the count is not trusted).
MODELCORE_API bool Read(const MoxControl* record, std::wstring& name);

}  // namespace MoxNameRecord
