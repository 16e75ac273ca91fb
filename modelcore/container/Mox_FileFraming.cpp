// Segment and record framing of Mox_File: direct calls on the open file, calls on the
// in-memory segment buffer of a compressed block, and the ...Data calls that choose.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "Mox_File.h"
#include "Mox_Platform.h"

namespace {

constexpr std::uint32_t kBufferStep = 40960;

void PackHead(const MoxSegmentHead& h, unsigned char out[kMoxSegmentHeadSize]) {
    const std::uint32_t fields[7] = {h.type, h.length, h.version, h.id, h.kind, h.recordCount, h.recordBytes};
    for (int i = 0; i < 7; ++i) MoxBytes::PutU32(out + 4 * i, fields[i]);
}

void UnpackHead(const unsigned char in[kMoxSegmentHeadSize], MoxSegmentHead& h) {
    h.type = MoxBytes::GetU32(in);
    h.length = MoxBytes::GetU32(in + 4);
    h.version = MoxBytes::GetU32(in + 8);
    h.id = MoxBytes::GetU32(in + 12);
    h.kind = MoxBytes::GetU32(in + 16);
    h.recordCount = MoxBytes::GetU32(in + 20);
    h.recordBytes = MoxBytes::GetU32(in + 24);
}

void ResetHeadForWrite(MoxSegmentHead& head) {
    head.type = 1;
    head.length = 16;
    head.version = 1;
    head.recordCount = 0;
    head.recordBytes = 0;
}

void CountRecord(MoxSegmentHead& head, const MoxControl* record) {
    head.recordCount += 1;
    head.recordBytes += record->length + static_cast<std::uint32_t>(kMoxRecordHeadSize);
}

// A block for a record being read. Its payload is filled whole before anyone sees it, so it is
// not cleared first; freed with MoxFreeRecord like every record.
MoxControl* NewReadRecord(std::uint32_t type, std::uint32_t length, std::uint32_t version) {
    const std::uint64_t bytes = std::uint64_t(length) + kMoxRecordHeadSize;
    if (bytes > SIZE_MAX) return nullptr;
    MoxControl* record = static_cast<MoxControl*>(std::malloc(static_cast<std::size_t>(bytes)));
    if (!record) return nullptr;
    record->type = type;
    record->length = length;
    record->version = version;
    return record;
}

}  // namespace

void Mox_File::SetFileHandle(std::FILE* file) {
    m_file = file;
    m_fileSize = 0;
    m_filePos = 0;
    if (!file) return;
    const off_t pos = ftello(file);
    if (pos > 0) m_filePos = static_cast<std::uint64_t>(pos);
    RefreshFileSize();
}

void Mox_File::RefreshFileSize() {
    if (!m_file) return;
    struct stat st;
    const int fd = fileno(m_file);
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        m_fileSize = static_cast<std::uint64_t>(st.st_size);
        return;
    }
    // Streams without a descriptor (memory or cookie streams): measure by seeking.
    const off_t here = ftello(m_file);
    if (here >= 0 && fseeko(m_file, 0, SEEK_END) == 0) {
        const off_t end = ftello(m_file);
        if (fseeko(m_file, here, SEEK_SET) == 0 && end >= 0) {
            m_fileSize = static_cast<std::uint64_t>(end);
            return;
        }
    }
    m_fileSize = UINT64_MAX;  // not seekable: the size is unknown, reads find the end
}

bool Mox_File::ReadBytes(void* out, std::size_t n) {
    if (!m_file) return false;
    const std::size_t got = n ? std::fread(out, 1, n, m_file) : 0;
    m_filePos += got;
    return got == n;
}

std::uint64_t Mox_File::RemainingReadBytes(bool remeasure) {
    if (remeasure && !m_bufferMode) RefreshFileSize();
    if (m_bufferMode) return m_bufUsed > m_readOffset ? m_bufUsed - m_readOffset : 0;
    if (!m_file) return 0;
    return m_fileSize > m_filePos ? m_fileSize - m_filePos : 0;
}

// ---- direct calls ----

MOX_STATUS Mox_File::WriteSegmentHead(MoxSegmentHead& head) {
    ResetHeadForWrite(head);
    if (!m_file) return MOX_ERR_SEGMENT_WRITE;
    unsigned char bytes[kMoxSegmentHeadSize];
    PackHead(head, bytes);
    if (std::fwrite(bytes, 1, sizeof bytes, m_file) != sizeof bytes) return MOX_ERR_SEGMENT_WRITE;
    const off_t pos = ftello(m_file);
    if (pos < 0) return MOX_ERR_SEGMENT_WRITE;
    m_countPos = static_cast<std::int64_t>(pos) - 8;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_File::WriteSegmentRecord(MoxSegmentHead& head, const MoxControl* record) {
    if (!record) return MOX_ERR_SEGMENT_WRITE;
    // The record counts even when it cannot be written; the caller reports the failure.
    CountRecord(head, record);
    if (!m_file) return MOX_ERR_SEGMENT_WRITE;
    const std::size_t bytes = std::size_t(record->length) + kMoxRecordHeadSize;
    if (std::fwrite(record, 1, bytes, m_file) != bytes) return MOX_ERR_SEGMENT_WRITE;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_File::WriteSegmentFinish(MoxSegmentHead& head) {
    if (!m_file) return MOX_ERR_SEGMENT_FINISH;
    const off_t here = ftello(m_file);
    if (here < 0) return MOX_ERR_SEGMENT_FINISH;
    if (fseeko(m_file, static_cast<off_t>(m_countPos), SEEK_SET) != 0) return MOX_ERR_SEGMENT_FINISH;
    unsigned char counts[8];
    MoxBytes::PutU32(counts, head.recordCount);
    MoxBytes::PutU32(counts + 4, head.recordBytes);
    const bool written = std::fwrite(counts, 1, sizeof counts, m_file) == sizeof counts;
    if (fseeko(m_file, here, SEEK_SET) != 0 || !written) return MOX_ERR_SEGMENT_FINISH;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_File::ReadSegmentHead(MoxSegmentHead& head) {
    if (m_file) {
        const off_t pos = ftello(m_file);
        if (pos >= 0) m_filePos = static_cast<std::uint64_t>(pos);
    }
    unsigned char bytes[kMoxSegmentHeadSize];
    if (!ReadBytes(bytes, sizeof bytes)) return MOX_ERR_SEGMENT_HEAD;
    UnpackHead(bytes, head);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_File::ReadSegmentAllRecord(MoxSegmentHead& head, MoxControl** records) {
    if (head.recordCount != 0 && !records) return MOX_ERR_NO_RECORD_ARRAY;
    for (std::uint32_t i = 0; i < head.recordCount; ++i) {
        unsigned char rh[kMoxRecordHeadSize];
        if (!ReadBytes(rh, sizeof rh)) return MOX_ERR_RECORD_READ;
        const std::uint32_t length = MoxBytes::GetU32(rh + 4);
        // A length beyond the end of the file can never be read whole: refuse it before
        // allocating anything.
        if (length > RemainingReadBytes()) {
            RefreshFileSize();  // the file may have grown since it was measured
            if (length > RemainingReadBytes()) return MOX_ERR_RECORD_READ;
        }
        MoxControl* record = NewReadRecord(MoxBytes::GetU32(rh), length, MoxBytes::GetU32(rh + 8));
        if (!record) return MOX_ERR_RECORD_ALLOC;
        if (length > 0 && !ReadBytes(MoxPayload(record), length)) {
            MoxFreeRecord(record);
            return MOX_ERR_RECORD_READ;
        }
        records[i] = record;
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_File::ReadSegmentFinish(MoxSegmentHead& head, MoxControl** records) {
    if (head.recordCount != 0 && !records) return MOX_ERR_NO_RECORD_ARRAY;
    for (std::uint32_t i = 0; records && i < head.recordCount; ++i) {
        ReleaseRecord(records[i]);
        records[i] = nullptr;
    }
    return MOX_SUCCESS;
}

bool Mox_File::InSegBuffer(const void* p) const {
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(m_segBuffer);
    return m_segBuffer && at >= begin && at - begin < m_bufCapacity;
}

void Mox_File::ReleaseRecord(MoxControl* record) const {
    if (!InSegBuffer(record)) MoxFreeRecord(record);
}

// ---- segment buffer ----

MOX_STATUS Mox_File::GrowSegBuffer(std::uint64_t needed, bool forHead) {
    std::uint64_t capacity = m_bufCapacity;
    if (!m_segBuffer) {
        capacity = kBufferStep;
        // A first record that does not fit grows the fresh block like any other record.
        if (!forHead && needed > capacity) capacity += needed + kBufferStep;
    } else if (std::uint64_t(m_bufUsed) + needed > m_bufCapacity) {
        capacity = std::uint64_t(m_bufCapacity) + (forHead ? 0 : needed) + kBufferStep;
    } else {
        return MOX_SUCCESS;
    }
    if (capacity > UINT32_MAX) return MOX_ERR_NO_MEMORY;
    void* grown = m_segBuffer ? std::realloc(m_segBuffer, capacity) : std::calloc(1, capacity);
    if (!grown) return MOX_ERR_NO_MEMORY;
    m_segBuffer = static_cast<unsigned char*>(grown);
    m_bufCapacity = static_cast<std::uint32_t>(capacity);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_File::ApplySegmentHeadBuffer(MoxSegmentHead& head) {
    ResetHeadForWrite(head);
    if (GrowSegBuffer(kMoxSegmentHeadSize, true) != MOX_SUCCESS) return MOX_ERR_NO_MEMORY;
    PackHead(head, m_segBuffer + m_bufUsed);
    m_bufUsed += kMoxSegmentHeadSize;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_File::ApplySegmentRecordBuffer(MoxSegmentHead& head, const MoxControl* record) {
    if (!record) return MOX_FAILURE;
    const std::uint64_t bytes = std::uint64_t(record->length) + kMoxRecordHeadSize;
    // A record that is not appended is not counted either: the finish patches the head at a
    // position computed from the counts, which must match the bytes in the buffer.
    if (GrowSegBuffer(bytes, false) != MOX_SUCCESS) return MOX_ERR_NO_MEMORY;
    std::memcpy(m_segBuffer + m_bufUsed, record, static_cast<std::size_t>(bytes));
    m_bufUsed += static_cast<std::uint32_t>(bytes);
    CountRecord(head, record);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_File::ApplySegmentFinishBuffer(MoxSegmentHead& head) {
    const std::uint64_t back = std::uint64_t(head.recordBytes) + 8;
    if (!m_segBuffer || back > m_bufUsed || m_bufUsed - back < 20) return MOX_FAILURE;
    unsigned char* counts = m_segBuffer + (m_bufUsed - back);
    MoxBytes::PutU32(counts, head.recordCount);
    MoxBytes::PutU32(counts + 4, head.recordBytes);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_File::ReadSegmentHeadBuffer(MoxSegmentHead& head) {
    if (!m_segBuffer || std::uint64_t(m_readOffset) + kMoxSegmentHeadSize > m_bufUsed) {
        m_bufferMode = false;
        return MOX_ERR_SEGMENT_HEAD;
    }
    UnpackHead(m_segBuffer + m_readOffset, head);
    m_readOffset += kMoxSegmentHeadSize;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_File::ReadSegmentAllRecordBuffer(MoxSegmentHead& head, MoxControl** records) {
    if (head.recordCount != 0 && !records) return MOX_ERR_NO_RECORD_ARRAY;
    for (std::uint32_t i = 0; i < head.recordCount; ++i) {
        const std::uint64_t left = RemainingReadBytes();
        unsigned char* at = m_segBuffer ? m_segBuffer + m_readOffset : nullptr;
        if (!at || left < kMoxRecordHeadSize || MoxBytes::GetU32(at + 4) > left - kMoxRecordHeadSize) {
            m_bufferMode = false;
            return MOX_ERR_RECORD_READ;
        }
        const std::uint32_t length = MoxBytes::GetU32(at + 4);
        MoxControl* record = nullptr;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        // The unpacked buffer outlives the records read from it, so a record that lies aligned
        // is used in place; ReleaseRecord leaves it there.
        if (reinterpret_cast<std::uintptr_t>(at) % alignof(MoxControl) == 0)
            record = reinterpret_cast<MoxControl*>(at);
#endif
        if (!record) {
            record = NewReadRecord(MoxBytes::GetU32(at), length, MoxBytes::GetU32(at + 8));
            if (!record) return MOX_ERR_RECORD_ALLOC;
            std::memcpy(MoxPayload(record), at + kMoxRecordHeadSize, length);
        }
        m_readOffset += static_cast<std::uint32_t>(kMoxRecordHeadSize) + length;
        records[i] = record;
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_File::ReadSegmentFinishBuffer(MoxSegmentHead& head, MoxControl** records) {
    return ReadSegmentFinish(head, records);
}

// ---- ...Data calls ----

MOX_STATUS Mox_File::WriteSegmentHeadData(MoxSegmentHead& head) {
    if (IsCompressFile()) {
        if (ApplySegmentHeadBuffer(head) != MOX_SUCCESS) return MOX_FAILURE;
        AddCompressSegmentNum();
        return MOX_SUCCESS;
    }
    return WriteSegmentHead(head) == MOX_SUCCESS ? MOX_SUCCESS : MOX_FAILURE;
}

MOX_STATUS Mox_File::WriteSegmentRecordData(MoxSegmentHead& head, const MoxControl* record) {
    const MOX_STATUS s =
        IsCompressFile() ? ApplySegmentRecordBuffer(head, record) : WriteSegmentRecord(head, record);
    return s == MOX_SUCCESS ? MOX_SUCCESS : MOX_FAILURE;
}

MOX_STATUS Mox_File::WriteSegmentFinishData(MoxSegmentHead& head) {
    const MOX_STATUS s = IsCompressFile() ? ApplySegmentFinishBuffer(head) : WriteSegmentFinish(head);
    return s == MOX_SUCCESS ? MOX_SUCCESS : MOX_FAILURE;
}

MOX_STATUS Mox_File::ReadSegmentHeadData(MoxSegmentHead& head) {
    if (m_bufSegmentsRead >= m_bufSegments) m_bufferMode = false;
    if (m_bufferMode) {
        const MOX_STATUS s = ReadSegmentHeadBuffer(head);
        if (s == MOX_SUCCESS) ++m_bufSegmentsRead;
        return s;
    }
    return ReadSegmentHead(head);
}

MOX_STATUS Mox_File::ReadSegmentAllRecordData(MoxSegmentHead& head, MoxControl** records) {
    return m_bufferMode ? ReadSegmentAllRecordBuffer(head, records) : ReadSegmentAllRecord(head, records);
}

MOX_STATUS Mox_File::ReadSegmentFinishData(MoxSegmentHead& head, MoxControl** records) {
    return m_bufferMode ? ReadSegmentFinishBuffer(head, records) : ReadSegmentFinish(head, records);
}

MOX_STATUS Mox_File::SkipSegmentData(MoxSegmentHead& head) {
    MoxRecordList records;
    const MOX_STATUS s = records.Read(this, head);
    const MOX_STATUS r = records.Release();
    return s != MOX_SUCCESS ? s : r;
}

// ---- bookkeeping ----

MOX_STATUS Mox_File::SetCompressType(MoxCompressTypeEnum type) {
    m_compressType = type;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_File::SetSegBuffer(unsigned char* bytes, std::uint32_t size) {
    if (m_segBuffer != bytes) std::free(m_segBuffer);
    m_segBuffer = bytes;
    m_bufCapacity = bytes ? size : 0;
    m_bufUsed = bytes ? size : 0;
    m_readOffset = 0;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_File::ClearSegBuffer() {
    std::free(m_segBuffer);
    m_segBuffer = nullptr;
    m_bufCapacity = 0;
    m_bufUsed = 0;
    m_readOffset = 0;
    m_bufferMode = false;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_File::AddCompressSegmentNum() {
    ++m_bufSegments;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_File::ClearCompressSegmentNum() {
    m_bufSegments = 0;
    m_bufSegmentsRead = 0;
    return MOX_SUCCESS;
}

void Mox_File::ResetCompressState() {
    ClearSegBuffer();
    ClearCompressSegmentNum();
}
