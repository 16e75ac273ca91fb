#pragma once

#include <cstdint>

#include "Mox_File.h"
#include "Mox_Record.h"
#include "Mox_Types.h"

// Segment writing steps shared by the feature, hole, layer and component-feature classes.
// Every step reduces a framing failure to -1, as their writers report it.
namespace MoxFeatSegment {

inline MOX_STATUS Begin(Mox_File* file, MoxSegmentHead& head, std::uint32_t kind, std::uint32_t id) {
    head = MoxSegmentHead();
    head.kind = kind;
    head.id = id;
    return file->WriteSegmentHeadData(head) == MOX_SUCCESS ? MOX_SUCCESS : MOX_FAILURE;
}

// A null record (its allocation failed) is a failure too.
inline MOX_STATUS Record(Mox_File* file, MoxSegmentHead& head, const MoxRecordPtr& record) {
    if (!record) return MOX_FAILURE;
    return file->WriteSegmentRecordData(head, record.get()) == MOX_SUCCESS ? MOX_SUCCESS : MOX_FAILURE;
}

inline MOX_STATUS Finish(Mox_File* file, MoxSegmentHead& head) {
    return file->WriteSegmentFinishData(head) == MOX_SUCCESS ? MOX_SUCCESS : MOX_FAILURE;
}

// A head-only END segment; never finished.
inline MOX_STATUS End(Mox_File* file, std::uint32_t kind, std::uint32_t id) {
    MoxSegmentHead head;
    return Begin(file, head, kind, id);
}

// A segment with exactly one record.
inline MOX_STATUS Single(Mox_File* file, std::uint32_t kind, std::uint32_t id, const MoxRecordPtr& record) {
    MoxSegmentHead head;
    if (Begin(file, head, kind, id) != MOX_SUCCESS) return MOX_FAILURE;
    if (Record(file, head, record) != MOX_SUCCESS) return MOX_FAILURE;
    return Finish(file, head);
}

}  // namespace MoxFeatSegment
