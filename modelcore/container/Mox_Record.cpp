#include "Mox_Record.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "Mox_File.h"
#include "Mox_Platform.h"

MoxControl* MoxNewRecord(std::uint32_t type, std::uint32_t length, std::uint32_t version) {
    const std::uint64_t bytes = std::uint64_t(length) + kMoxRecordHeadSize;
    if (bytes > SIZE_MAX) return nullptr;
    void* block = std::calloc(1, static_cast<std::size_t>(bytes));
    if (!block) return nullptr;
    MoxControl* record = static_cast<MoxControl*>(block);
    record->type = type;
    record->length = length;
    record->version = version;
    return record;
}

void MoxFreeRecord(MoxControl* record) {
    std::free(record);
}

std::size_t MoxCountedTextBytes(const std::wstring& text) {
    return 4 + 2 * (Mox_Platform::Utf16Length(text) + 1) + 2;
}

// ---- writer ----

MoxPayloadWriter::MoxPayloadWriter(MoxControl* record)
    : m_bytes(record ? MoxPayload(record) : nullptr), m_size(record ? record->length : 0) {}

MoxPayloadWriter::MoxPayloadWriter(void* bytes, std::size_t size)
    : m_bytes(static_cast<unsigned char*>(bytes)), m_size(bytes ? size : 0) {}

unsigned char* MoxPayloadWriter::Take(std::size_t n) {
    if (!m_ok || n > m_size - m_pos) {
        m_ok = false;
        return nullptr;
    }
    unsigned char* p = m_bytes + m_pos;
    m_pos += n;
    return p;
}

bool MoxPayloadWriter::U16(std::uint16_t v) {
    unsigned char* p = Take(2);
    if (p) MoxBytes::PutU16(p, v);
    return p != nullptr;
}
bool MoxPayloadWriter::U32(std::uint32_t v) {
    unsigned char* p = Take(4);
    if (p) MoxBytes::PutU32(p, v);
    return p != nullptr;
}
bool MoxPayloadWriter::I32(std::int32_t v) {
    return U32(static_cast<std::uint32_t>(v));
}
bool MoxPayloadWriter::U64(std::uint64_t v) {
    unsigned char* p = Take(8);
    if (p) MoxBytes::PutU64(p, v);
    return p != nullptr;
}
bool MoxPayloadWriter::I64(std::int64_t v) {
    return U64(static_cast<std::uint64_t>(v));
}
bool MoxPayloadWriter::F32(float v) {
    unsigned char* p = Take(4);
    if (p) MoxBytes::PutF32(p, v);
    return p != nullptr;
}
bool MoxPayloadWriter::F64(double v) {
    unsigned char* p = Take(8);
    if (p) MoxBytes::PutF64(p, v);
    return p != nullptr;
}
bool MoxPayloadWriter::Pnt(const MOX_PNT32& v) {
    return F32(v.x) && F32(v.y) && F32(v.z);
}
bool MoxPayloadWriter::Dir(const MOX_DIR32& v) {
    return F32(v.x) && F32(v.y) && F32(v.z);
}
bool MoxPayloadWriter::Rgba(const MOX_RGBA32& v) {
    return F32(v.r) && F32(v.g) && F32(v.b) && F32(v.a);
}
bool MoxPayloadWriter::Mat(const MOX_MAT32& v) {
    return F32(v.v[0]) && F32(v.v[1]) && F32(v.v[2]);
}
bool MoxPayloadWriter::Mtx(const MOX_MTX32& v) {
    for (float f : v.m)
        if (!F32(f)) return false;
    return true;
}
bool MoxPayloadWriter::Box(const MOX_BOX32& v) {
    return Pnt(v.p1) && Pnt(v.p2);
}

bool MoxPayloadWriter::Bytes(const void* data, std::size_t n) {
    unsigned char* p = Take(n);
    if (p && n) std::memcpy(p, data, n);
    return p != nullptr;
}

bool MoxPayloadWriter::Zeros(std::size_t n) {
    unsigned char* p = Take(n);
    if (p && n) std::memset(p, 0, n);
    return p != nullptr;
}

bool MoxPayloadWriter::Utf16Field(const std::wstring& text, std::size_t units) {
    if (units > SIZE_MAX / 2) {
        m_ok = false;
        return false;
    }
    unsigned char* p = Take(2 * units);
    if (p) Mox_Platform::WriteUtf16Field(text, p, units);
    return p != nullptr;
}

bool MoxPayloadWriter::CountedText(const std::wstring& text, bool withPad) {
    const std::u16string units = Mox_Platform::WStringToUtf16(text);
    const std::size_t n = units.size() + 1;
    if (!U32(static_cast<std::uint32_t>(n))) return false;
    unsigned char* p = Take(2 * n + (withPad ? 2 : 0));
    if (!p) return false;
    for (std::size_t i = 0; i < units.size(); ++i) MoxBytes::PutU16(p + 2 * i, units[i]);
    std::memset(p + 2 * units.size(), 0, 2 + (withPad ? 2 : 0));
    return true;
}

bool MoxPayloadWriter::Seek(std::size_t offset) {
    if (offset > m_size) {
        m_ok = false;
        return false;
    }
    m_pos = offset;
    return true;
}

bool MoxPayloadWriter::WordsAt(std::size_t offset, const void* src, std::size_t words) {
    unsigned char* p = words <= m_size / 4 ? At(offset, 4 * words) : At(offset, m_size + 1);
    if (!p) return false;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (words) std::memcpy(p, src, words * 4);
#else
    const unsigned char* s = static_cast<const unsigned char*>(src);
    for (std::size_t i = 0; i < words; ++i) {
        std::uint32_t w;
        std::memcpy(&w, s + 4 * i, 4);
        MoxBytes::PutU32(p + 4 * i, w);
    }
#endif
    return true;
}

bool MoxPayloadWriter::BytesAt(std::size_t offset, const void* data, std::size_t n) {
    unsigned char* p = At(offset, n);
    if (p && n) std::memcpy(p, data, n);
    return p != nullptr;
}

bool MoxPayloadWriter::Utf16FieldAt(std::size_t offset, const std::wstring& text, std::size_t units) {
    unsigned char* p = units <= m_size / 2 ? At(offset, 2 * units) : At(offset, m_size + 1);
    if (p) Mox_Platform::WriteUtf16Field(text, p, units);
    return p != nullptr;
}

bool MoxPayloadWriter::UnitsAt(std::size_t offset, const std::u16string& units) {
    unsigned char* p = units.size() <= m_size / 2 ? At(offset, 2 * units.size()) : At(offset, m_size + 1);
    for (std::size_t i = 0; p && i < units.size(); ++i) MoxBytes::PutU16(p + 2 * i, units[i]);
    return p != nullptr;
}

bool MoxPayloadWriter::CountedTextAt(std::size_t offset, const std::u16string& units) {
    // The count and the units fit together or nothing is written.
    unsigned char* p = units.size() < m_size / 2 ? At(offset, 4 + 2 * units.size()) : At(offset, m_size + 1);
    if (!p) return false;
    MoxBytes::PutU32(p, static_cast<std::uint32_t>(units.size() + 1));
    return UnitsAt(offset + 4, units);
}

// ---- reader ----

MoxPayloadReader::MoxPayloadReader(const MoxControl* record)
    : m_bytes(record ? MoxPayload(record) : nullptr),
      m_size(record ? record->length : 0),
      m_type(record ? record->type : 0),
      m_version(record ? record->version : 0) {}

MoxPayloadReader::MoxPayloadReader(const void* bytes, std::size_t size)
    : m_bytes(static_cast<const unsigned char*>(bytes)), m_size(bytes ? size : 0) {}

bool MoxPayloadReader::Has(std::uint64_t offset, std::uint64_t bytes) const {
    return offset <= m_size && bytes <= m_size - offset;
}

bool MoxPayloadReader::CountFits(std::uint64_t count, std::uint64_t itemBytes) const {
    if (itemBytes == 0) return true;
    return count <= Remaining() / itemBytes;
}

const unsigned char* MoxPayloadReader::Take(std::uint64_t n) {
    if (!m_ok || !Has(m_pos, n)) {
        m_ok = false;
        return nullptr;
    }
    const unsigned char* p = m_bytes + m_pos;
    m_pos += static_cast<std::size_t>(n);
    return p;
}

bool MoxPayloadReader::Seek(std::uint64_t offset) {
    if (offset > m_size) {
        m_ok = false;
        return false;
    }
    m_pos = static_cast<std::size_t>(offset);
    return true;
}

bool MoxPayloadReader::Skip(std::uint64_t bytes) {
    return Take(bytes) != nullptr;
}

bool MoxPayloadReader::U16(std::uint16_t& v) {
    const unsigned char* p = Take(2);
    if (p) v = MoxBytes::GetU16(p);
    return p != nullptr;
}
bool MoxPayloadReader::U32(std::uint32_t& v) {
    const unsigned char* p = Take(4);
    if (p) v = MoxBytes::GetU32(p);
    return p != nullptr;
}
bool MoxPayloadReader::I32(std::int32_t& v) {
    const unsigned char* p = Take(4);
    if (p) v = MoxBytes::GetI32(p);
    return p != nullptr;
}
bool MoxPayloadReader::U64(std::uint64_t& v) {
    const unsigned char* p = Take(8);
    if (p) v = MoxBytes::GetU64(p);
    return p != nullptr;
}
bool MoxPayloadReader::I64(std::int64_t& v) {
    const unsigned char* p = Take(8);
    if (p) v = MoxBytes::GetI64(p);
    return p != nullptr;
}
bool MoxPayloadReader::F32(float& v) {
    const unsigned char* p = Take(4);
    if (p) v = MoxBytes::GetF32(p);
    return p != nullptr;
}
bool MoxPayloadReader::F64(double& v) {
    const unsigned char* p = Take(8);
    if (p) v = MoxBytes::GetF64(p);
    return p != nullptr;
}
bool MoxPayloadReader::Bool32(bool& v) {
    std::uint32_t u;
    if (!U32(u)) return false;
    v = u != 0;
    return true;
}

namespace {
// Reads n floats at once so that a short payload leaves the output untouched.
bool ReadFloats(MoxPayloadReader& r, float* out, std::size_t n) {
    const unsigned char* p = r.Bytes(4 * n);
    if (!p) return false;
    for (std::size_t i = 0; i < n; ++i) out[i] = MoxBytes::GetF32(p + 4 * i);
    return true;
}
}  // namespace

bool MoxPayloadReader::Pnt(MOX_PNT32& v) {
    float f[3];
    if (!ReadFloats(*this, f, 3)) return false;
    v = {f[0], f[1], f[2]};
    return true;
}
bool MoxPayloadReader::Dir(MOX_DIR32& v) {
    float f[3];
    if (!ReadFloats(*this, f, 3)) return false;
    v = {f[0], f[1], f[2]};
    return true;
}
bool MoxPayloadReader::Rgba(MOX_RGBA32& v) {
    float f[4];
    if (!ReadFloats(*this, f, 4)) return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
}
bool MoxPayloadReader::Mat(MOX_MAT32& v) {
    float f[3];
    if (!ReadFloats(*this, f, 3)) return false;
    std::memcpy(v.v, f, sizeof f);
    return true;
}
bool MoxPayloadReader::Mtx(MOX_MTX32& v) {
    float f[16];
    if (!ReadFloats(*this, f, 16)) return false;
    std::memcpy(v.m, f, sizeof f);
    return true;
}
bool MoxPayloadReader::Box(MOX_BOX32& v) {
    float f[6];
    if (!ReadFloats(*this, f, 6)) return false;
    v = {{f[0], f[1], f[2]}, {f[3], f[4], f[5]}};
    return true;
}

const unsigned char* MoxPayloadReader::Bytes(std::uint64_t n) {
    return Take(n);
}

bool MoxPayloadReader::Bytes(void* out, std::uint64_t n) {
    const unsigned char* p = Take(n);
    if (p && n) std::memcpy(out, p, static_cast<std::size_t>(n));
    return p != nullptr;
}

bool MoxPayloadReader::Utf16Field(std::size_t units, std::wstring& text) {
    const unsigned char* p = Take(2 * std::uint64_t(units));
    if (p) text = Mox_Platform::ReadUtf16Field(p, units);
    return p != nullptr;
}

bool MoxPayloadReader::CountedText(std::wstring& text, bool withPad) {
    const std::size_t start = m_pos;
    std::uint32_t n = 0;
    if (!U32(n)) return false;
    const unsigned char* p = Take(2 * std::uint64_t(n));
    if (!p) {
        m_pos = start;
        return false;
    }
    text = Mox_Platform::ReadUtf16Field(p, n);
    if (withPad && Remaining() >= 2) m_pos += 2;
    return true;
}

bool MoxPayloadReader::WordsAt(std::uint64_t offset, void* dst, std::size_t words) const {
    const unsigned char* p = At(offset, 4 * std::uint64_t(words));
    if (!p) return false;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (words) std::memcpy(dst, p, words * 4);
#else
    unsigned char* d = static_cast<unsigned char*>(dst);
    for (std::size_t i = 0; i < words; ++i) {
        const std::uint32_t w = MoxBytes::GetU32(p + 4 * i);
        std::memcpy(d + 4 * i, &w, 4);
    }
#endif
    return true;
}

std::wstring MoxPayloadReader::TextAt(std::uint64_t offset) const {
    if (!Has(offset, 0)) {
        m_ok = false;
        return std::wstring();
    }
    return Mox_Platform::ReadUtf16Field(m_bytes + offset, static_cast<std::size_t>((m_size - offset) / 2));
}

bool MoxPayloadReader::CountedTextAt(std::uint64_t offset, std::wstring& text) const {
    std::uint32_t units = 0;
    if (!U32At(offset, units) || !Has(offset + 4, 2 * std::uint64_t(units))) return false;
    text = Mox_Platform::ReadUtf16Field(m_bytes + offset + 4, units);
    return true;
}

bool MoxPayloadReader::U32At(std::uint64_t offset, std::uint32_t& v) const {
    if (!Has(offset, 4)) return false;
    v = MoxBytes::GetU32(m_bytes + offset);
    return true;
}
bool MoxPayloadReader::I32At(std::uint64_t offset, std::int32_t& v) const {
    if (!Has(offset, 4)) return false;
    v = MoxBytes::GetI32(m_bytes + offset);
    return true;
}
bool MoxPayloadReader::U64At(std::uint64_t offset, std::uint64_t& v) const {
    if (!Has(offset, 8)) return false;
    v = MoxBytes::GetU64(m_bytes + offset);
    return true;
}
bool MoxPayloadReader::F32At(std::uint64_t offset, float& v) const {
    if (!Has(offset, 4)) return false;
    v = MoxBytes::GetF32(m_bytes + offset);
    return true;
}
bool MoxPayloadReader::F64At(std::uint64_t offset, double& v) const {
    if (!Has(offset, 8)) return false;
    v = MoxBytes::GetF64(m_bytes + offset);
    return true;
}
bool MoxPayloadReader::Utf16FieldAt(std::uint64_t offset, std::size_t units, std::wstring& text) const {
    if (!Has(offset, 2 * std::uint64_t(units))) return false;
    text = Mox_Platform::ReadUtf16Field(m_bytes + offset, units);
    return true;
}

// ---- record list ----

MoxRecordList::~MoxRecordList() {
    for (MoxControl* r : m_records) Free(r);
}

void MoxRecordList::Free(MoxControl* record) const {
    if (m_file) {
        m_file->ReleaseRecord(record);
    } else {
        MoxFreeRecord(record);
    }
}

void MoxRecordList::Drop(std::size_t i) {
    if (i >= m_records.size()) return;
    Free(m_records[i]);
    m_records[i] = nullptr;
}

MOX_STATUS MoxRecordList::Read(Mox_File* file, MoxSegmentHead& head) {
    Release();
    if (!file) return MOX_FAILURE;
    m_file = file;
    m_head = head;
    // Every record takes at least its 12-byte head: a count that cannot fit in what is
    // left to read means the file ends inside the segment, found before anything is allocated.
    const std::uint64_t least = std::uint64_t(head.recordCount) * kMoxRecordHeadSize;
    if (least > file->RemainingReadBytes() && least > file->RemainingReadBytes(true))
        return MOX_ERR_RECORD_READ;
    try {
        m_records.assign(head.recordCount, nullptr);
    } catch (const std::bad_alloc&) {
        return MOX_ERR_NO_MEMORY;
    }
    return file->ReadSegmentAllRecordData(head, Data());
}

MOX_STATUS MoxRecordList::Release() {
    MOX_STATUS status = MOX_SUCCESS;
    if (m_file && !m_records.empty()) status = m_file->ReadSegmentFinishData(m_head, Data());
    for (MoxControl* r : m_records) Free(r);
    m_records.clear();
    m_records.shrink_to_fit();
    return status;
}
