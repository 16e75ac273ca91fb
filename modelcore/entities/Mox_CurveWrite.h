#pragma once

#include "Mox_CurveEntity.h"
#include "Mox_RecordCodec.h"

// Shared steps of the curve record writers (internal).
namespace MoxCurveWrite {

// The prefix every newest curve record starts with (offsets 12 to 47).
void Prefix(MoxRecord::Builder& r, const Mox_CurveEntity& curve);

// Appends the record to the open segment; on failure logs `errorLine` when LogOutput
// and PMIAndView are on, and returns -1.
MOX_STATUS Append(MoxSegmentHead* head, Mox_File* file, MoxRecord::Builder& r, const char* errorLine);

}  // namespace MoxCurveWrite
