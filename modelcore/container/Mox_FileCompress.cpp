// Packing of a compressed block's segment buffer into one compress segment, and unpacking.
#include <cstdlib>

#include "Mox_File.h"
#include "Mox_Platform.h"
#include "Mox_Utility.h"

namespace {

constexpr std::uint32_t kCompressRecordType = 119;
constexpr std::uint32_t kCompressRecordVersion = 1;
constexpr std::uint32_t kCompressFixedBytes = 12;  // segment count, raw size, packed size
constexpr int kLz4Level = 9;
constexpr int kLzmaLevel = 5;

}  // namespace

MOX_STATUS Mox_File::WriteCompress() {
    MoxSegmentHead head;
    head.id = 0;
    head.kind = MoxSegCompress;
    if (WriteSegmentHead(head) != MOX_SUCCESS) return MOX_FAILURE;
    if (CompressData(head) != MOX_SUCCESS) return MOX_FAILURE;
    if (WriteSegmentFinish(head) != MOX_SUCCESS) return MOX_FAILURE;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_File::CompressData(MoxSegmentHead& head) {
    if (!m_segBuffer) return MOX_FAILURE;
    unsigned char* packed = nullptr;
    int packedSize = -1;
    if (m_compressType == MoxCompressLZ4) {
        packedSize = Mox_Utility::LZ4_CompressRecord(m_segBuffer, m_bufUsed, kLz4Level, packed);
    } else if (m_compressType == MoxCompressLZMA) {
        packedSize = Mox_Utility::Zip7_CompressRecord(m_segBuffer, m_bufUsed, kLzmaLevel, packed);
    }
    if (packedSize <= 0 || !packed) {
        std::free(packed);
        return MOX_FAILURE;
    }
    const std::uint64_t length = std::uint64_t(packedSize) + kCompressFixedBytes + 3;
    MoxRecordPtr record =
        length <= UINT32_MAX
            ? MoxMakeRecord(kCompressRecordType, static_cast<std::uint32_t>(length), kCompressRecordVersion)
            : nullptr;
    if (!record) {
        std::free(packed);
        return MOX_FAILURE;
    }
    MoxPayloadWriter w(record.get());
    w.U32(m_bufSegments);
    w.U32(m_bufUsed);
    w.U32(static_cast<std::uint32_t>(packedSize));
    w.Bytes(packed, static_cast<std::size_t>(packedSize));
    w.Zeros(3);
    std::free(packed);
    ClearSegBuffer();
    m_bufSegments = 0;
    if (!w.Ok()) return MOX_FAILURE;
    return WriteSegmentRecord(head, record.get()) == MOX_SUCCESS ? MOX_SUCCESS : MOX_FAILURE;
}

MOX_STATUS Mox_File::ReadCompress(MoxSegmentHead& head) {
    MoxRecordList records;
    MOX_STATUS status = records.Read(this, head);
    if (status != MOX_SUCCESS) return status;
    bool unpacked = false;
    for (std::size_t i = 0; i < records.Count() && !unpacked; ++i) {
        const MoxControl* r = records[i];
        if (!r || r->type != kCompressRecordType || r->version != kCompressRecordVersion) continue;
        if (DeCompressData(r) != MOX_SUCCESS) return MOX_FAILURE;
        unpacked = true;
    }
    status = records.Release();
    if (status != MOX_SUCCESS) return status;
    if (unpacked) {
        m_readOffset = 0;
        m_bufSegmentsRead = 0;
        m_bufferMode = true;
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_File::DeCompressData(const MoxControl* record) {
    MoxPayloadReader r(record);
    std::uint32_t segmentCount = 0, rawSize = 0, packedSize = 0;
    if (!r.U32(segmentCount) || !r.U32(rawSize) || !r.U32(packedSize)) return MOX_FAILURE;
    const unsigned char* packed = r.Bytes(packedSize);
    if (!packed) return MOX_FAILURE;
    unsigned char* raw = nullptr;
    int got = -1;
    if (m_compressType == MoxCompressLZ4) {
        got = Mox_Utility::LZ4_DeCompressRecord(packed, packedSize, rawSize, raw);
    } else if (m_compressType == MoxCompressLZMA) {
        got = Mox_Utility::Zip7_DeCompressRecord(packed, packedSize, rawSize, raw);
    }
    if (got < 0 || static_cast<std::uint32_t>(got) != rawSize || !raw) {
        std::free(raw);
        return MOX_FAILURE;
    }
    SetSegBuffer(raw, rawSize);
    m_bufSegments = segmentCount;
    m_bufSegmentsRead = 0;
    return MOX_SUCCESS;
}
