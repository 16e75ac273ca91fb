#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Mox_Platform.h"
#include "Mox_Types.h"

class Mox_File;

// Head of a segment, 28 bytes in the file: a record of type 1, version 1 with a 16-byte payload.
struct MoxSegmentHead {
    std::uint32_t type = 1;
    std::uint32_t length = 16;
    std::uint32_t version = 1;
    std::uint32_t id = 0;           // object the segment belongs to; 0 for the block's own segments
    std::uint32_t kind = 0;         // segment kind (MoxSegmentKind)
    std::uint32_t recordCount = 0;  // records that follow the head
    std::uint32_t recordBytes = 0;  // their bytes, 12-byte heads included
};

constexpr std::size_t kMoxSegmentHeadSize = 28;
constexpr std::size_t kMoxRecordHeadSize = 12;

// Head of a record. In memory a record is one block of length + 12 bytes: this head, then
// the payload exactly as in the file. Build blocks with MoxNewRecord, never by hand.
struct MoxControl {
    std::uint32_t type;
    std::uint32_t length;  // payload bytes after the head
    std::uint32_t version;
};
static_assert(sizeof(MoxControl) == kMoxRecordHeadSize, "record head is 12 bytes");

// Segment kinds and the END kinds that close nested groups.
enum MoxSegmentKind : std::uint32_t {
    MoxSegProtoType = 1,
    MoxSegBody = 2,
    MoxSegMesh = 3,
    MoxSegPMI = 4,
    MoxSegView = 5,
    MoxSegNodeConnector = 6,
    MoxSegTitle = 7,
    MoxSegPreview = 8,
    MoxSegOption = 9,
    MoxSegBodySubLines = 10,
    MoxSegMetaData = 12,
    MoxSegLineSet = 13,
    MoxSegNode = 14,
    MoxSegLayerInfosSet = 15,
    MoxSegInformation = 16,
    MoxSegFeature = 17,
    MoxSegPipeFeature = 18,
    MoxSegBodySpacialPoints = 19,
    MoxSegUserData = 20,
    MoxSegLayer = 21,
    MoxSegPatternFeature = 28,
    MoxSegGroupFeature = 29,
    MoxSegAssemblyFeature = 30,
    MoxSegHoleThread = 31,
    MoxSegHole = 32,
    MoxSegHoleLimit = 33,
    MoxSegMagneticLine = 34,
    MoxSegInsAttributes = 35,
    MoxSegCompress = 36,
    MoxSegLineArrow = 37,
    MoxSegCircularArrow = 38,
    MoxSegRightAngleArrow = 39,
    MoxSegRender = 40,
    MoxSegTexture = 41,

    MoxSegEndProtoType = 1001,
    MoxSegEndBody = 1002,
    MoxSegEndView = 1003,
    MoxSegEndPMI = 1004,
    MoxSegEndFile = 1005,
    MoxSegEndNode = 1007,
    MoxSegEndFeature = 1008,
    MoxSegEndLayer = 1009,
    MoxSegEndLayerInfosSet = 1010,
    MoxSegEndHole = 1011,
    MoxSegEndHoleThread = 1012,
    MoxSegEndHoleLimit = 1013,
    MoxSegEndRender = 1014,
};

// Allocates one zero-filled record block (head and length payload bytes) with its head set;
// null when memory is short. Free it with MoxFreeRecord.
MODELCORE_API MoxControl* MoxNewRecord(std::uint32_t type, std::uint32_t length, std::uint32_t version);
MODELCORE_API void MoxFreeRecord(MoxControl* record);

inline unsigned char* MoxPayload(MoxControl* record) {
    return reinterpret_cast<unsigned char*>(record) + kMoxRecordHeadSize;
}
inline const unsigned char* MoxPayload(const MoxControl* record) {
    return reinterpret_cast<const unsigned char*>(record) + kMoxRecordHeadSize;
}

struct MoxRecordDeleter {
    void operator()(MoxControl* record) const { MoxFreeRecord(record); }
};
using MoxRecordPtr = std::unique_ptr<MoxControl, MoxRecordDeleter>;

inline MoxRecordPtr MoxMakeRecord(std::uint32_t type, std::uint32_t length, std::uint32_t version) {
    return MoxRecordPtr(MoxNewRecord(type, length, version));
}

// Bytes of a UTF-16 text stored as a counted text: u32 n = units + 1, the units with their zero,
// then two zero bytes.
MODELCORE_API std::size_t MoxCountedTextBytes(const std::wstring& text);

// Sequential writer of a record payload, little-endian. A put that would pass the payload end
// writes nothing and makes Ok() false, so a layout mistake never overruns the block.
class MODELCORE_API MoxPayloadWriter {
public:
    explicit MoxPayloadWriter(MoxControl* record);
    MoxPayloadWriter(void* bytes, std::size_t size);

    bool U16(std::uint16_t v);
    bool U32(std::uint32_t v);
    bool I32(std::int32_t v);
    bool U64(std::uint64_t v);
    bool I64(std::int64_t v);
    bool F32(float v);
    bool F64(double v);
    bool Bool32(bool v) { return U32(v ? 1u : 0u); }
    bool Pnt(const MOX_PNT32& v);
    bool Dir(const MOX_DIR32& v);
    bool Rgba(const MOX_RGBA32& v);
    bool Mat(const MOX_MAT32& v);
    bool Mtx(const MOX_MTX32& v);
    bool Box(const MOX_BOX32& v);
    bool Bytes(const void* data, std::size_t n);
    bool Zeros(std::size_t n);
    // Fixed field of `units` UTF-16 units, zero-terminated inside the field, rest zero.
    bool Utf16Field(const std::wstring& text, std::size_t units);
    // Counted text: u32 n = units + 1, units, zero unit, and (withPad) two zero bytes.
    bool CountedText(const std::wstring& text, bool withPad = true);

    bool Seek(std::size_t offset);
    std::size_t Offset() const { return m_pos; }
    std::size_t Size() const { return m_size; }
    bool Ok() const { return m_ok; }

    // Puts at a fixed payload offset without moving the cursor; checked like the others.
    bool U32At(std::size_t offset, std::uint32_t v) {
        unsigned char* p = At(offset, 4);
        if (p) MoxBytes::PutU32(p, v);
        return p != nullptr;
    }
    bool F32At(std::size_t offset, float v) {
        unsigned char* p = At(offset, 4);
        if (p) MoxBytes::PutF32(p, v);
        return p != nullptr;
    }
    bool F64At(std::size_t offset, double v) {
        unsigned char* p = At(offset, 8);
        if (p) MoxBytes::PutF64(p, v);
        return p != nullptr;
    }
    bool FloatsAt(std::size_t offset, const float* v, std::size_t n) {
        unsigned char* p = n <= m_size / 4 ? At(offset, 4 * n) : At(offset, m_size + 1);
        for (std::size_t i = 0; p && i < n; ++i) MoxBytes::PutF32(p + 4 * i, v[i]);
        return p != nullptr;
    }
    bool PntAt(std::size_t offset, const MOX_PNT32& v) { return FloatsAt(offset, &v.x, 3); }
    bool DirAt(std::size_t offset, const MOX_DIR32& v) { return FloatsAt(offset, &v.x, 3); }
    bool RgbaAt(std::size_t offset, const MOX_RGBA32& v) { return FloatsAt(offset, &v.r, 4); }
    bool MatAt(std::size_t offset, const MOX_MAT32& v) { return FloatsAt(offset, v.v, 3); }
    bool BoxAt(std::size_t offset, const MOX_BOX32& v) {
        return PntAt(offset, v.p1) && PntAt(offset + 12, v.p2);
    }
    // Copies `words` 32-bit values (floats or u32) from memory laid out as plain arrays.
    bool WordsAt(std::size_t offset, const void* src, std::size_t words);
    bool BytesAt(std::size_t offset, const void* data, std::size_t n);
    // Fixed field of `units` UTF-16 units at offset, cut so that its zero unit fits, rest zero.
    bool Utf16FieldAt(std::size_t offset, const std::wstring& text, std::size_t units);
    // UTF-16 units as they stand, no count, no zero unit.
    bool UnitsAt(std::size_t offset, const std::u16string& units);
    // Counted UTF-16 text: u32 units + 1, then the units; the zero unit and the two zero bytes
    // after it are the zeros the record was made with.
    bool CountedTextAt(std::size_t offset, const std::u16string& units);
    static std::size_t CountedTextBytes(const std::u16string& units) {
        return 4 + 2 * (units.size() + 1) + 2;
    }

private:
    unsigned char* Take(std::size_t n);
    unsigned char* At(std::size_t offset, std::size_t n) {
        if (!m_ok || n > m_size || offset > m_size - n) {
            m_ok = false;
            return nullptr;
        }
        return m_bytes + offset;
    }

    unsigned char* m_bytes;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

// One zero-filled record block of its own with a writer over its payload: build a record
// field by field at fixed payload offsets (or in order), then hand Record() to the file.
class MODELCORE_API MoxRecordBuilder : public MoxPayloadWriter {
public:
    MoxRecordBuilder(std::uint32_t type, std::uint32_t version, std::size_t payloadBytes)
        : MoxRecordBuilder(Make(type, version, payloadBytes)) {}
    // False when the block could not be made or a put went past the payload.
    bool Ok() const { return m_record != nullptr && MoxPayloadWriter::Ok(); }
    MoxControl* Record() { return m_record.get(); }

private:
    explicit MoxRecordBuilder(MoxRecordPtr record)
        : MoxPayloadWriter(record.get()), m_record(std::move(record)) {}
    static MoxRecordPtr Make(std::uint32_t type, std::uint32_t version, std::size_t payloadBytes) {
        if (payloadBytes > 0xFFFFFFFFull - kMoxRecordHeadSize) return nullptr;
        return MoxMakeRecord(type, static_cast<std::uint32_t>(payloadBytes), version);
    }

    MoxRecordPtr m_record;
};

// Bounds-checked reader of a record payload. Every read checks the bytes against what is
// left of the payload first; a failed read leaves its output unchanged and makes Ok() false.
class MODELCORE_API MoxPayloadReader {
public:
    explicit MoxPayloadReader(const MoxControl* record);
    MoxPayloadReader(const void* bytes, std::size_t size);

    std::size_t Size() const { return m_size; }
    std::size_t Offset() const { return m_pos; }
    std::size_t Remaining() const { return m_size - m_pos; }
    bool Ok() const { return m_ok; }
    // True when [offset, offset + bytes) lies inside the payload (64-bit arithmetic).
    bool Has(std::uint64_t offset, std::uint64_t bytes) const;
    bool Seek(std::uint64_t offset);
    bool Skip(std::uint64_t bytes);

    bool U16(std::uint16_t& v);
    bool U32(std::uint32_t& v);
    bool I32(std::int32_t& v);
    bool U64(std::uint64_t& v);
    bool I64(std::int64_t& v);
    bool F32(float& v);
    bool F64(double& v);
    bool Bool32(bool& v);
    bool Pnt(MOX_PNT32& v);
    bool Dir(MOX_DIR32& v);
    bool Rgba(MOX_RGBA32& v);
    bool Mat(MOX_MAT32& v);
    bool Mtx(MOX_MTX32& v);
    bool Box(MOX_BOX32& v);
    // Pointer to the next n bytes, advancing past them; null when fewer are left.
    const unsigned char* Bytes(std::uint64_t n);
    bool Bytes(void* out, std::uint64_t n);
    // Fixed field of `units` UTF-16 units; the text ends at its first zero unit.
    bool Utf16Field(std::size_t units, std::wstring& text);
    // Counted text (u32 n, then n units); the text ends at its first zero unit. withPad also
    // consumes the two zero bytes after it (when present).
    bool CountedText(std::wstring& text, bool withPad = true);

    // Reads at a fixed payload offset without moving the cursor.
    bool U32At(std::uint64_t offset, std::uint32_t& v) const;
    bool I32At(std::uint64_t offset, std::int32_t& v) const;
    bool U64At(std::uint64_t offset, std::uint64_t& v) const;
    bool F32At(std::uint64_t offset, float& v) const;
    bool F64At(std::uint64_t offset, double& v) const;
    bool Utf16FieldAt(std::uint64_t offset, std::size_t units, std::wstring& text) const;

    // A count of items of itemBytes each that must fit in what is left (64-bit check).
    bool CountFits(std::uint64_t count, std::uint64_t itemBytes) const;

    // The record's head; type and version 0 for a reader over plain bytes or no record.
    bool Valid() const { return m_bytes != nullptr; }
    std::uint32_t Type() const { return m_type; }
    std::uint32_t Version() const { return m_version; }
    // The payload's first byte.
    const unsigned char* Payload() const { return m_bytes; }

    // Values at fixed payload offsets, without moving the cursor. A field that does not lie
    // inside the payload reads as zero and makes Ok() false.
    std::uint32_t U32At(std::uint64_t offset) const {
        const unsigned char* p = At(offset, 4);
        return p ? MoxBytes::GetU32(p) : 0;
    }
    float F32At(std::uint64_t offset) const {
        const unsigned char* p = At(offset, 4);
        return p ? MoxBytes::GetF32(p) : 0.0f;
    }
    double F64At(std::uint64_t offset) const {
        const unsigned char* p = At(offset, 8);
        return p ? MoxBytes::GetF64(p) : 0.0;
    }
    MOX_PNT32 PntAt(std::uint64_t offset) const {
        return {F32At(offset), F32At(offset + 4), F32At(offset + 8)};
    }
    MOX_DIR32 DirAt(std::uint64_t offset) const {
        return {F32At(offset), F32At(offset + 4), F32At(offset + 8)};
    }
    MOX_RGBA32 RgbaAt(std::uint64_t offset) const {
        return {F32At(offset), F32At(offset + 4), F32At(offset + 8), F32At(offset + 12)};
    }
    MOX_MAT32 MatAt(std::uint64_t offset) const {
        return {{F32At(offset), F32At(offset + 4), F32At(offset + 8)}};
    }
    MOX_BOX32 BoxAt(std::uint64_t offset) const { return {PntAt(offset), PntAt(offset + 12)}; }
    // Copies `words` 32-bit values into plain memory; false (nothing copied) when they do not fit.
    bool WordsAt(std::uint64_t offset, void* dst, std::size_t words) const;
    // UTF-16 text from offset up to its first zero unit or the end of the payload.
    std::wstring TextAt(std::uint64_t offset) const;
    // Counted text at offset: u32 n, then n units bounded by the payload.
    bool CountedTextAt(std::uint64_t offset, std::wstring& text) const;

private:
    const unsigned char* Take(std::uint64_t n);
    const unsigned char* At(std::uint64_t offset, std::uint64_t n) const {
        if (!Has(offset, n)) {
            m_ok = false;
            return nullptr;
        }
        return m_bytes + offset;
    }

    const unsigned char* m_bytes;
    std::size_t m_size;
    std::size_t m_pos = 0;
    mutable bool m_ok = true;
    std::uint32_t m_type = 0;
    std::uint32_t m_version = 0;
};

// The records of one segment being read. Read() sizes the record array from the head after
// checking the count against what is left to read, and reads every record; Release() hands
// them back through ReadSegmentFinishData. The destructor frees whatever is left.
class MODELCORE_API MoxRecordList {
public:
    MoxRecordList() = default;
    ~MoxRecordList();
    MoxRecordList(const MoxRecordList&) = delete;
    MoxRecordList& operator=(const MoxRecordList&) = delete;

    // -1009 when the count cannot fit in what is left to read, -1006 when the array cannot be made;
    // otherwise the result of ReadSegmentAllRecordData.
    MOX_STATUS Read(Mox_File* file, MoxSegmentHead& head);
    // ReadSegmentFinishData and frees the array.
    MOX_STATUS Release();

    std::size_t Count() const { return m_records.size(); }
    // Null for an entry that was not read.
    MoxControl* operator[](std::size_t i) const { return m_records[i]; }
    MoxControl** Data() { return m_records.empty() ? nullptr : m_records.data(); }
    // Releases entry i before the others, once it has been taken.
    void Drop(std::size_t i);

private:
    // Records may lie in the file's segment buffer: only the file knows which to free.
    void Free(MoxControl* record) const;

    Mox_File* m_file = nullptr;
    MoxSegmentHead m_head;
    std::vector<MoxControl*> m_records;
};
