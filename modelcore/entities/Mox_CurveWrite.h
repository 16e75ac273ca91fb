#pragma once

#include "Mox_CurveEntity.h"
#include "Mox_Record.h"

// Shared steps of the curve record writers (internal).
namespace MoxCurveWrite {

// The prefix every newest curve record starts with (payload offsets 0 to 35).
void Prefix(MoxRecordBuilder& r, const Mox_CurveEntity& curve);

// Appends the record to the open segment; on failure logs `errorLine` when LogOutput
// and PMIAndView are on, and returns -1.
MOX_STATUS Append(MoxSegmentHead* head, Mox_File* file, MoxRecordBuilder& r, const char* errorLine);

}  // namespace MoxCurveWrite
