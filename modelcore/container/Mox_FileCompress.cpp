// Packing of a compressed block's segment buffer into one compress segment, and unpacking.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "Mox_File.h"
#include "Mox_Platform.h"
#include "Mox_Utility.h"

namespace {

constexpr std::uint32_t kCompressRecordType = 119;
constexpr std::uint32_t kCompressRecordVersion = 1;
constexpr std::uint32_t kCompressFixedBytes = 12;  // segment count, raw size, packed size
constexpr int kLz4Level = 9;
constexpr int kLzmaLevel = 5;
constexpr std::uint64_t kPrefaultRatio = 32;

struct FreeBytes {
    void operator()(unsigned char* p) const { std::free(p); }
};
using MallocBytes = std::unique_ptr<unsigned char, FreeBytes>;

// Maps the pages of a fresh buffer that is about to be written whole in one call: taking them
// one fault per page costs more than filling them. Only advice; without it they fault as usual.
void PrefaultForWrite(unsigned char* bytes, std::uint64_t size) {
#ifdef MADV_POPULATE_WRITE
    constexpr std::uint64_t kWorthIt = std::uint64_t(1) << 20;
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (size < kWorthIt || pageSize <= 0) return;
    const std::uintptr_t page = static_cast<std::uintptr_t>(pageSize);
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(bytes) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(bytes) + size) & ~(page - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)bytes;
    (void)size;
#endif
}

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
    if (m_compressType == MoxCompressLZ4 && !m_bufferMode) return ReadCompressLZ4FromFile(head);
    MoxRecordList records;
    MOX_STATUS status = records.Read(this, head);
    if (status != MOX_SUCCESS) return status;
    const MoxControl* packed = nullptr;
    for (std::size_t i = 0; i < records.Count() && !packed; ++i) {
        const MoxControl* r = records[i];
        if (r && r->type == kCompressRecordType && r->version == kCompressRecordVersion) packed = r;
    }
    // Unpacking replaces the segment buffer, and records read from it may lie in it: a compress
    // record found there is copied out and the records are released first.
    MoxRecordPtr copy;
    if (packed && InSegBuffer(packed)) {
        copy = MoxMakeRecord(packed->type, packed->length, packed->version);
        if (!copy) return MOX_FAILURE;
        std::memcpy(MoxPayload(copy.get()), MoxPayload(packed), packed->length);
        packed = copy.get();
        status = records.Release();
        if (status != MOX_SUCCESS) return status;
    }
    if (packed && DeCompressData(packed) != MOX_SUCCESS) return MOX_FAILURE;
    status = records.Release();
    if (status != MOX_SUCCESS) return status;
    if (packed) {
        m_readOffset = 0;
        m_bufSegmentsRead = 0;
        m_bufferMode = true;
    }
    return MOX_SUCCESS;
}

// The compress segment of an LZ4 block, read from the file without a block for its record: the
// packed bytes go to the end of the buffer they unpack into and LZ4 unpacks them over
// themselves, so no block of the packed size is allocated, filled and freed on the way. The
// reads, checks and statuses are those of reading the records and DeCompressData.
MOX_STATUS Mox_File::ReadCompressLZ4FromFile(MoxSegmentHead& head) {
    const std::uint64_t least = std::uint64_t(head.recordCount) * kMoxRecordHeadSize;
    if (least > RemainingReadBytes() && least > RemainingReadBytes(true)) return MOX_ERR_RECORD_READ;
    MallocBytes inPlace;  // unpacked bytes to come, the packed bytes at its end
    MallocBytes packed;   // the packed bytes alone, for data that does not shrink
    std::uint64_t inPlaceSize = 0;
    std::uint32_t segmentCount = 0, rawSize = 0, packedSize = 0;
    bool found = false, whole = false;
    unsigned char rest[4096];
    for (std::uint32_t i = 0; i < head.recordCount; ++i) {
        unsigned char rh[kMoxRecordHeadSize];
        if (!ReadBytes(rh, sizeof rh)) return MOX_ERR_RECORD_READ;
        const std::uint32_t length = MoxBytes::GetU32(rh + 4);
        if (length > RemainingReadBytes()) {
            RefreshFileSize();
            if (length > RemainingReadBytes()) return MOX_ERR_RECORD_READ;
        }
        std::uint64_t left = length;
        if (!found && MoxBytes::GetU32(rh) == kCompressRecordType &&
            MoxBytes::GetU32(rh + 8) == kCompressRecordVersion) {
            found = true;
            unsigned char fixed[kCompressFixedBytes];
            if (left >= sizeof fixed) {
                if (!ReadBytes(fixed, sizeof fixed)) return MOX_ERR_RECORD_READ;
                left -= sizeof fixed;
                segmentCount = MoxBytes::GetU32(fixed);
                rawSize = MoxBytes::GetU32(fixed + 4);
                packedSize = MoxBytes::GetU32(fixed + 8);
                whole = packedSize <= left;
            }
            if (whole) {
                unsigned char* to = nullptr;
                inPlaceSize = Mox_Utility::LZ4_InPlaceBufferSize(packedSize, rawSize);
                if (inPlaceSize && !AcceptUnpackedSize(packedSize, rawSize)) return MOX_FAILURE;
                if (inPlaceSize) {
                    inPlace.reset(
                        static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(inPlaceSize))));
                    // A raw size far beyond what LZ4 gives on real data is not trusted that far:
                    // its pages are taken only as the stream writes them.
                    if (inPlace && rawSize <= std::uint64_t(packedSize) * kPrefaultRatio)
                        PrefaultForWrite(inPlace.get(), inPlaceSize);
                    to = inPlace ? inPlace.get() + (inPlaceSize - packedSize) : nullptr;
                } else {
                    packed.reset(static_cast<unsigned char*>(std::malloc(packedSize ? packedSize : 1)));
                    to = packed.get();
                }
                if (!to) return MOX_ERR_RECORD_ALLOC;
                if (!ReadBytes(to, packedSize)) return MOX_ERR_RECORD_READ;
                left -= packedSize;
            }
        }
        while (left > 0) {  // bytes of the record that are not used still have to be there
            const std::size_t n = left < sizeof rest ? static_cast<std::size_t>(left) : sizeof rest;
            if (!ReadBytes(rest, n)) return MOX_ERR_RECORD_READ;
            left -= n;
        }
    }
    if (!found) return MOX_SUCCESS;
    if (!whole) return MOX_FAILURE;
    if (inPlace) {
        const int got = Mox_Utility::LZ4_DeCompressInPlace(inPlace.get(), inPlaceSize, packedSize, rawSize);
        if (got < 0 || static_cast<std::uint32_t>(got) != rawSize) return MOX_FAILURE;
        SetSegBuffer(inPlace.release(), rawSize);
        m_bufSegments = segmentCount;
    } else if (UnpackSegments(segmentCount, rawSize, packed.get(), packedSize) != MOX_SUCCESS) {
        return MOX_FAILURE;
    }
    m_readOffset = 0;
    m_bufSegmentsRead = 0;
    m_bufferMode = true;
    return MOX_SUCCESS;
}

bool Mox_File::AcceptUnpackedSize(std::uint32_t packedSize, std::uint32_t rawSize) {
    if (!Mox_Utility::PlausibleRawSize(m_compressType, packedSize, rawSize)) return false;
    if (!m_unpackBudget) return rawSize <= Mox_Utility::UnpackBudget();
    if (rawSize > *m_unpackBudget) return false;
    *m_unpackBudget -= rawSize;
    return true;
}

MOX_STATUS Mox_File::DeCompressData(const MoxControl* record) {
    MoxPayloadReader r(record);
    std::uint32_t segmentCount = 0, rawSize = 0, packedSize = 0;
    if (!r.U32(segmentCount) || !r.U32(rawSize) || !r.U32(packedSize)) return MOX_FAILURE;
    const unsigned char* packed = r.Bytes(packedSize);
    if (!packed) return MOX_FAILURE;
    return UnpackSegments(segmentCount, rawSize, packed, packedSize);
}

MOX_STATUS Mox_File::UnpackSegments(std::uint32_t segmentCount, std::uint32_t rawSize,
                                    const unsigned char* packed, std::uint32_t packedSize) {
    if (!AcceptUnpackedSize(packedSize, rawSize)) return MOX_FAILURE;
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
