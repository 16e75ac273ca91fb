#pragma once

// Hand-made KAF bytes for the document tests: segments, records and the prototype base
// record in each of its stored versions, laid out from the format tables, not from the
// library's writer.

#include <cstdint>
#include <string>
#include <vector>

#include "KoltaTestBytes.h"

namespace docmgr {

using Bytes = std::vector<std::uint8_t>;

struct Rec {
    std::uint32_t type = 0;
    std::uint32_t version = 1;
    Bytes payload;
};

// Little-endian payload builder.
class Payload {
public:
    explicit Payload(std::size_t size = 0) : m_bytes(size, 0) {}
    Payload& U32At(std::size_t at, std::uint32_t v);
    Payload& F32At(std::size_t at, float v);
    Payload& F64At(std::size_t at, double v);
    // UTF-16LE text at a fixed field (the caller keeps it shorter than the field).
    Payload& TextAt(std::size_t at, const std::wstring& text);
    Payload& U32(std::uint32_t v);
    Payload& F32(float v);
    Payload& Units(const std::wstring& text);  // UTF-16LE units, no terminator
    const Bytes& bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
};

// u32 unit count (length + 1), the units and their zero (records 7, 41).
Rec CountedTextRecord(std::uint32_t type, const std::wstring& text);
Rec ColorRecord(float r, float g, float b, float a);  // record 8
Rec DisplayRecord(std::uint32_t state);               // record 9
Rec MaterialRecord(float a, float b, float c);        // record 10
Rec MetaDataRecord(const std::wstring& title, std::uint32_t type, const std::wstring& value,
                   const std::wstring& units);  // record 57
Rec UserDataRecord(std::uint32_t version, const std::wstring& name, std::uint32_t id, const Bytes& data,
                   const std::wstring& text);  // record 74, versions 1 and 2

// Title record 32 version 6; a compression name ("LZ4", "7Z") marks a compressed block.
Rec TitleRecord(const std::wstring& version, const std::wstring& cadName, const std::wstring& cadPath,
                const std::wstring& password = L"", const std::wstring& compressName = L"");

struct Child {
    std::uint32_t protoID = 0;
    std::uint32_t protoType = 2;
    std::uint32_t placementID = 0;
    std::int32_t number = 0;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::wstring insName;
    std::wstring protoName;
    std::wstring link;        // versions 7 to 11
    std::wstring storedPath;  // versions 3 to 6
    std::wstring guid;
    std::wstring password;
};

struct Proto {
    std::wstring name;
    std::wstring cadPath;
    std::uint32_t lod = 1;
    std::uint32_t type = 2;
    std::uint32_t flags = 0x1000 | 0x1000000;  // CAD-file top, shown
    std::uint32_t rootNode = 0;
    double scale = 1.0;
    float color[4] = {0, 0, 0, 0};
    std::vector<Child> children;
};

// Base record 5 of versions 1 to 11.
Rec BaseRecord(std::uint32_t version, const Proto& proto);

// A file: a sequence of segments.
class KafFile {
public:
    KafFile& Segment(std::uint32_t id, std::uint32_t kind, const std::vector<Rec>& records);
    // A head with no records (END segments).
    KafFile& End(std::uint32_t id, std::uint32_t kind);
    KafFile& Title(const std::wstring& version, const std::wstring& cadName, const std::wstring& cadPath,
                   const std::wstring& password = L"");
    // Prototype segment (base record and extra records), nothing nested, END 1001.
    KafFile& ProtoType(std::uint32_t id, std::uint32_t baseVersion, const Proto& proto,
                       const std::vector<Rec>& extra = {});
    KafFile& EndBlock() { return End(0, 1005); }
    const Bytes& bytes() const { return m_bytes; }
    bool Save(const std::string& path) const;

private:
    Bytes m_bytes;
};

Bytes ReadAll(const std::string& path);
bool WriteAll(const std::string& path, const Bytes& bytes);

// A KAF file of one LZ4-compressed block whose `depth` prototypes each place the next once with
// the link "P<k>|Local": the assemblies P1 to P<depth - 1> down to the part P<depth>, P1 the top.
// A 1,000-deep chain is a file of a few hundred kilobytes.
Bytes ChainOfPrototypes(std::uint32_t depth);

// A fresh folder under the system's temporary folder, removed with the object.
using TempDir = koltatest::TempFolder;

// The segments of a file as read back for checks: head fields and records.
struct ParsedSegment {
    std::uint32_t id = 0;
    std::uint32_t kind = 0;
    std::vector<Rec> records;
};
// False when the bytes do not frame as segments and records.
bool ParseSegments(const Bytes& bytes, std::vector<ParsedSegment>& out);

std::uint32_t GetU32(const Bytes& b, std::size_t at);
std::wstring GetText(const Bytes& b, std::size_t at, std::size_t units);

}  // namespace docmgr
