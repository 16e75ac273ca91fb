#pragma once

// Writing entity segments into bytes and reading them back, through a plain file or
// through the segment buffer of a compressed block, for the feature and layer tests.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "Mox_File.h"
#include "Mox_Record.h"
#include "Mox_Utility.h"
#include "support/kaf_test_bytes.h"

namespace enttest {

using kaftest::Bytes;

// Runs `write` on a block writing a plain file (compressed false) or into the segment
// buffer of an LZ4 block, and returns the segment bytes it produced.
inline Bytes Written(const std::function<MOX_STATUS(Mox_File&)>& write, bool compressed = false,
                     MOX_STATUS* status = nullptr) {
    Mox_File f(nullptr);
    MOX_STATUS result = MOX_FAILURE;
    if (compressed) {
        f.SetCompressType(MoxCompressLZ4);
        result = write(f);
        Bytes out(f.GetSegBuffer(), f.GetSegBuffer() + f.GetSegBufferUsed());
        f.ClearSegBuffer();
        if (status) *status = result;
        return out;
    }
    const std::string path = kaftest::TempDir() + "/segments.bin";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    f.SetFileHandle(out);
    result = write(f);
    f.SetFileHandle(nullptr);
    std::fclose(out);
    if (status) *status = result;
    return kaftest::ReadFile(path);
}

// Number of segment heads in a run of segments.
inline std::uint32_t CountSegments(const Bytes& b) {
    std::uint32_t n = 0;
    for (std::size_t at = 0; at + 28 <= b.size(); ++n) at += 28 + kaftest::GetU32(b, at + 24);
    return n;
}

// A block open for reading `segments`: from a plain file, or unpacked from a compress
// segment (then END 1005 follows in the file).
class Reader {
public:
    explicit Reader(const Bytes& segments, bool compressed = false) : m_file(nullptr) {
        Bytes file = segments;
        if (compressed) {
            unsigned char* packed = nullptr;
            const int n = Mox_Utility::LZ4_CompressRecord(
                segments.data(), static_cast<std::uint32_t>(segments.size()), 9, packed);
            EXPECT_GT(n, 0);
            Bytes payload;
            kaftest::PutU32(payload, CountSegments(segments));
            kaftest::PutU32(payload, static_cast<std::uint32_t>(segments.size()));
            kaftest::PutU32(payload, static_cast<std::uint32_t>(n));
            payload.insert(payload.end(), packed, packed + n);
            kaftest::PutZeros(payload, 3);
            std::free(packed);
            file = kaftest::Segment(0, MoxSegCompress, {kaftest::Record(119, 1, payload)});
            kaftest::Append(file, kaftest::Head(0, MoxSegEndFile));
        }
        const std::string path = kaftest::TempDir() + "/read.bin";
        kaftest::WriteFile(path, file);
        m_handle = std::fopen(path.c_str(), "rb");
        m_file.SetFileHandle(m_handle);
        if (compressed) {
            m_file.SetCompressType(MoxCompressLZ4);
            MoxSegmentHead head;
            EXPECT_EQ(m_file.ReadSegmentHeadData(head), MOX_SUCCESS);
            EXPECT_EQ(m_file.ReadCompress(head), MOX_SUCCESS);
        }
    }
    ~Reader() {
        m_file.ClearSegBuffer();
        m_file.SetFileHandle(nullptr);
        if (m_handle) std::fclose(m_handle);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    Mox_File& File() { return m_file; }
    // The next head; kind 0 when none can be read.
    MoxSegmentHead Next() {
        MoxSegmentHead head;
        if (m_file.ReadSegmentHeadData(head) != MOX_SUCCESS) head.kind = 0;
        return head;
    }
    // True when every segment has been consumed (the compress block's END 1005 aside).
    bool AtEnd() {
        MoxSegmentHead head;
        if (m_file.ReadSegmentHeadData(head) != MOX_SUCCESS) return true;
        return head.kind == MoxSegEndFile;
    }

private:
    Mox_File m_file;
    std::FILE* m_handle = nullptr;
};

// Helpers for hand-made payloads.
using kaftest::PutF32;
using kaftest::PutF64;
inline void PutI32(Bytes& b, std::int32_t v) {
    kaftest::PutU32(b, static_cast<std::uint32_t>(v));
}
inline float GetF32(const Bytes& b, std::size_t at) {
    std::uint32_t u = kaftest::GetU32(b, at);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
inline double GetF64(const Bytes& b, std::size_t at) {
    std::uint64_t u =
        std::uint64_t(kaftest::GetU32(b, at)) | (std::uint64_t(kaftest::GetU32(b, at + 4)) << 32);
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

// One segment parsed out of a run of bytes: its head fields and its records.
struct ParsedRecord {
    std::uint32_t type, length, version;
    Bytes payload;
};
struct ParsedSegment {
    std::uint32_t id, kind;
    std::vector<ParsedRecord> records;
};
inline std::vector<ParsedSegment> Parse(const Bytes& b) {
    std::vector<ParsedSegment> out;
    std::size_t at = 0;
    while (at + 28 <= b.size()) {
        ParsedSegment s{kaftest::GetU32(b, at + 12), kaftest::GetU32(b, at + 16), {}};
        const std::uint32_t count = kaftest::GetU32(b, at + 20);
        at += 28;
        for (std::uint32_t i = 0; i < count && at + 12 <= b.size(); ++i) {
            ParsedRecord r{
                kaftest::GetU32(b, at), kaftest::GetU32(b, at + 4), kaftest::GetU32(b, at + 8), {}};
            at += 12;
            if (at + r.length > b.size()) break;
            r.payload.assign(b.begin() + at, b.begin() + at + r.length);
            at += r.length;
            s.records.push_back(r);
        }
        out.push_back(s);
    }
    return out;
}
inline std::vector<std::uint32_t> Kinds(const Bytes& b) {
    std::vector<std::uint32_t> kinds;
    for (const ParsedSegment& s : Parse(b)) kinds.push_back(s.kind);
    return kinds;
}

}  // namespace enttest
