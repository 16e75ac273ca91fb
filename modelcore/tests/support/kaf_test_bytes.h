#pragma once

// Hand-built KAF bytes and a stand-in document layer for the container tests.

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "KoltaTestBytes.h"
#include "Mox_File.h"
#include "Mox_KAFLog.h"

namespace kaftest {

using koltatest::Bytes;
using koltatest::GetU32;
using koltatest::PutF32;
using koltatest::PutF64;
using koltatest::PutFloats;
using koltatest::PutU16;
using koltatest::PutU32;
using koltatest::PutU64;
using koltatest::PutZeros;
using koltatest::ReadFile;
using koltatest::WriteFile;
// A fixed field of `units` UTF-16LE units, BMP text only.
void PutUtf16Field(Bytes& b, const std::wstring& text, std::size_t units);
void Append(Bytes& b, const Bytes& more);

Bytes Head(std::uint32_t id, std::uint32_t kind, std::uint32_t count = 0, std::uint32_t bytes = 0,
           std::uint32_t type = 1, std::uint32_t version = 1);
Bytes Record(std::uint32_t type, std::uint32_t version, const Bytes& payload);
// A head with the counts of its records, followed by them.
Bytes Segment(std::uint32_t id, std::uint32_t kind, const std::vector<Bytes>& records);

struct Title {
    std::wstring tag = L"KAFFILE";
    std::wstring toolkit, conversion;
    std::wstring version = L"2.354";
    std::wstring time, compressName, dataSource, cadName, cadPath, password;
    std::uint64_t polygons = 0, protos = 0;
    std::int32_t level = 0;
};
// Title record payload, version 6 layout (3876 bytes).
Bytes TitlePayloadV6(const Title& t);
Bytes TitleSegment(const Title& t);
Bytes OptionPayload(const std::vector<std::wstring>& entries);
Bytes PreviewPayload(std::uint32_t type, const Bytes& picture);

// A fresh folder for one test, removed when the program ends.
inline std::string TempDir() {
    return koltatest::FolderForProgram();
}

// ---- stand-in document layer ----

// A prototype as the stand-in layer stores it: segment 1 with one record 9000
// (counted name, u32 type, u32 top flag, u32 child count, counted child paths), then the
// nested segments, then END 1001.
struct TestProto {
    TestProto() = default;
    TestProto(std::uint32_t id_, std::wstring name_, MoxProtoTypeEnum type_, bool top_,
              std::vector<std::wstring> children_, std::uint32_t nestedBodies_)
        : id(id_),
          name(std::move(name_)),
          type(type_),
          top(top_),
          children(std::move(children_)),
          nestedBodies(nestedBodies_) {}

    std::uint32_t id = 0;
    std::wstring name;
    MoxProtoTypeEnum type = MoxProtoPart;
    bool top = true;
    std::vector<std::wstring> children;
    std::uint32_t nestedBodies = 1;  // body segments (kind 2) with one record each, END 1002 each
    std::wstring linkText;           // set by the block reader
    std::wstring cadFilePath;        // set by the old-format reader
};

struct TestDoc {
    MoxDocumentSaveTypeEnum saveType = MoxDocSaveInPlace;
    Mox_KAFLog log;
    bool parentOld = false;
    std::vector<TestProto*> made;  // prototypes read, owned
    ~TestDoc();
};

inline Mox_DocumentManager* AsDoc(TestDoc* d) {
    return reinterpret_cast<Mox_DocumentManager*>(d);
}
inline Mox_ProtoType* AsProto(TestProto* p) {
    return reinterpret_cast<Mox_ProtoType*>(p);
}
inline TestProto* FromProto(Mox_ProtoType* p) {
    return reinterpret_cast<TestProto*>(p);
}

// Installs the stand-in hooks for its lifetime and restores the previous ones after.
class HookScope {
public:
    HookScope();
    ~HookScope();

private:
    MoxFileHooks m_saved;
};

// Fixes Mox_Platform's clock for its lifetime (local time given field by field).
class ClockScope {
public:
    ClockScope(int year, int month, int day, int hour, int minute, int second);
    ~ClockScope();
    void Set(int year, int month, int day, int hour, int minute, int second);
};

// The bytes the stand-in writer produces for a prototype, for hand comparison.
Bytes ProtoSegments(const TestProto& p);

// A raw LZMA stream of raw with an end marker, made by liblzma with the properties KAF readers
// assume: an encoder of its own, not the library's.
Bytes LzmaWithEndMarker(const Bytes& raw);

}  // namespace kaftest
