#pragma once

// Helpers of the entity tests: segments written into memory, bytes read back through a
// Mox_File on a temporary file, and small record builders.

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "Mox_File.h"
#include "Mox_Platform.h"
#include "Mox_Record.h"
#include "support/kaf_test_bytes.h"

namespace enttest {

using kaftest::Bytes;

// The bytes a writer produces: the block's buffered mode collects every segment in memory.
inline Bytes Capture(const std::function<void(Mox_File&)>& write) {
    Mox_File f(nullptr);
    f.SetCompressType(MoxCompressLZ4);
    write(f);
    return Bytes(f.GetSegBuffer(), f.GetSegBuffer() + f.GetSegBufferUsed());
}

// Runs `read` on a Mox_File that reads `bytes` from a temporary file.
inline void ReadBack(const Bytes& bytes, const std::function<void(Mox_File&)>& read,
                     Mox_File* with = nullptr) {
    const std::string path = kaftest::TempDir() + "/segments.bin";
    kaftest::WriteFile(path, bytes);
    std::FILE* in = std::fopen(path.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    Mox_File own(nullptr);
    Mox_File& f = with ? *with : own;
    f.SetFileHandle(in);
    read(f);
    f.SetFileHandle(nullptr);
    std::fclose(in);
}

// A record block built from a payload, for the readers that take one record.
inline MoxRecordPtr MakeRecord(std::uint32_t type, std::uint32_t version, const Bytes& payload) {
    MoxRecordPtr r = MoxMakeRecord(type, static_cast<std::uint32_t>(payload.size()), version);
    if (!payload.empty()) std::memcpy(MoxPayload(r.get()), payload.data(), payload.size());
    return r;
}

using kaftest::PutF32;
using kaftest::PutFloats;
inline float GetF32(const Bytes& b, std::size_t at) {
    return MoxBytes::GetF32(b.data() + at);
}
inline std::uint32_t GetU32(const Bytes& b, std::size_t at) {
    return MoxBytes::GetU32(b.data() + at);
}

// A whole segment head (28 bytes) followed by the records given; counts filled in.
inline Bytes Seg(std::uint32_t id, std::uint32_t kind, const std::vector<Bytes>& records) {
    return kaftest::Segment(id, kind, records);
}

inline bool SamePnt(const MOX_PNT32& a, const MOX_PNT32& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool SameDir(const MOX_DIR32& a, const MOX_DIR32& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool SameRgba(const MOX_RGBA32& a, const MOX_RGBA32& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace enttest
