#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

private:
    unsigned char* Take(std::size_t n);

    unsigned char* m_bytes;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_ok = true;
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

private:
    const unsigned char* Take(std::uint64_t n);

    const unsigned char* m_bytes;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_ok = true;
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
