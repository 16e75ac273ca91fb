#pragma once

// Shared by the view, PMI, render and picture tests: a document with one prototype, a
// temporary file through which a block writes segments and reads them back (plain or
// compressed), and a parser of written bytes into segments and records.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_Node.h"
#include "Mox_ProtoType.h"
#include "Mox_Record.h"
#include "support/kaf_test_bytes.h"

namespace enttest {

using Bytes = std::vector<unsigned char>;

inline std::uint32_t U32(const Bytes& b, std::size_t at) {
    return std::uint32_t(b.at(at)) | (std::uint32_t(b.at(at + 1)) << 8) |
           (std::uint32_t(b.at(at + 2)) << 16) | (std::uint32_t(b.at(at + 3)) << 24);
}
inline float F32(const Bytes& b, std::size_t at) {
    std::uint32_t u = U32(b, at);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
using kaftest::PutF32;
using kaftest::PutFloats;

// A document with one part prototype whose entities register in its ID manager.
struct Model {
    Mox_DocumentManager doc;
    Mox_ProtoType* proto;
    Model() : proto(new Mox_ProtoType(L"Part*PRT|model.kaf", &doc)) {}
    ~Model() { delete proto; }

    // Gives the prototype a group root node, held by one reference as a prototype holds it.
    Mox_Node* AddRoot() {
        Mox_Node* root = new Mox_Node(&doc, proto);
        EXPECT_EQ(root->RegisterID(0), MOX_SUCCESS);
        root->SetNodeType(MoxNodeTypeGroup);
        root->AddRef();
        proto->SetTopNode(root);
        return root;
    }
};

// One segment as written: head fields and its record blocks (head included).
struct Segment {
    std::uint32_t id = 0, kind = 0, recordCount = 0, recordBytes = 0;
    std::vector<Bytes> records;
    std::uint32_t RecordType(std::size_t i) const { return U32(records.at(i), 0); }
};

inline std::vector<Segment> ParseSegments(const Bytes& bytes) {
    std::vector<Segment> segments;
    std::size_t at = 0;
    while (at + 28 <= bytes.size()) {
        Segment s;
        s.id = U32(bytes, at + 12);
        s.kind = U32(bytes, at + 16);
        s.recordCount = U32(bytes, at + 20);
        s.recordBytes = U32(bytes, at + 24);
        at += 28;
        for (std::uint32_t i = 0; i < s.recordCount && at + 12 <= bytes.size(); ++i) {
            const std::size_t size = 12 + std::size_t(U32(bytes, at + 4));
            s.records.emplace_back(bytes.begin() + at, bytes.begin() + std::min(bytes.size(), at + size));
            at += size;
        }
        segments.push_back(std::move(s));
    }
    return segments;
}

inline std::vector<std::uint32_t> Kinds(const std::vector<Segment>& segments) {
    std::vector<std::uint32_t> kinds;
    for (const Segment& s : segments) kinds.push_back(s.kind);
    return kinds;
}

inline std::vector<std::uint32_t> RecordTypes(const Segment& segment) {
    std::vector<std::uint32_t> types;
    for (std::size_t i = 0; i < segment.records.size(); ++i) types.push_back(segment.RecordType(i));
    return types;
}

// A temporary KAF file: segments are written through Writer(), then read back through
// Reader(). A compressed block is packed into its compress segment when reading starts.
class SegmentFile {
public:
    explicit SegmentFile(Mox_DocumentManager* doc, MoxCompressTypeEnum compress = MoxCompressNone)
        : m_doc(doc), m_compress(compress), m_fp(std::tmpfile()) {
        m_writer.reset(new Mox_File(doc));
        m_writer->SetCompressType(compress);
        m_writer->SetFileHandle(m_fp);
    }
    // A file that holds the given bytes, ready to be read.
    SegmentFile(Mox_DocumentManager* doc, const Bytes& bytes) : SegmentFile(doc) {
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), m_fp);
    }
    ~SegmentFile() {
        if (m_writer) m_writer->SetFileHandle(nullptr);
        if (m_reader) m_reader->SetFileHandle(nullptr);
        if (m_fp) std::fclose(m_fp);
    }
    SegmentFile(const SegmentFile&) = delete;
    SegmentFile& operator=(const SegmentFile&) = delete;

    Mox_File* Writer() { return m_writer.get(); }

    // The bytes of the file so far (for a plain block, the segments as written).
    Bytes Written() {
        std::fflush(m_fp);
        const long end = (std::fseek(m_fp, 0, SEEK_END), std::ftell(m_fp));
        Bytes bytes(static_cast<std::size_t>(end));
        std::rewind(m_fp);
        if (end > 0) {
            EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), m_fp), bytes.size());
        }
        std::fseek(m_fp, 0, SEEK_END);
        return bytes;
    }

    Mox_File* Reader() {
        if (m_compress != MoxCompressNone) {
            EXPECT_EQ(m_writer->WriteCompress(), MOX_SUCCESS);
        }
        std::fflush(m_fp);
        std::rewind(m_fp);
        m_writer->SetFileHandle(nullptr);
        m_reader.reset(new Mox_File(m_doc));
        m_reader->SetCompressType(m_compress);
        m_reader->SetFileHandle(m_fp);
        if (m_compress != MoxCompressNone) {
            MoxSegmentHead head;
            EXPECT_EQ(m_reader->ReadSegmentHead(head), MOX_SUCCESS);
            EXPECT_EQ(head.kind, std::uint32_t(MoxSegCompress));
            EXPECT_EQ(m_reader->ReadCompress(head), MOX_SUCCESS);
        }
        return m_reader.get();
    }

    // The next head of the reader; kind 0 when none can be read.
    MoxSegmentHead NextHead() {
        MoxSegmentHead head;
        if (m_reader->ReadSegmentHeadData(head) != MOX_SUCCESS) head.kind = 0;
        return head;
    }

private:
    Mox_DocumentManager* m_doc;
    MoxCompressTypeEnum m_compress;
    std::FILE* m_fp;
    std::unique_ptr<Mox_File> m_writer;
    std::unique_ptr<Mox_File> m_reader;
};

// Builds a record whose own head is at offset 0, from the payload given.
inline Bytes Record(std::uint32_t type, std::uint32_t version, const Bytes& payload) {
    return kaftest::Record(type, version, payload);
}

// Writes one record block through a segment of `kind` and gives back its bytes.
template <typename WriteFn>
Bytes WrittenSegment(Mox_DocumentManager* doc, std::uint32_t kind, WriteFn write) {
    SegmentFile file(doc);
    MoxSegmentHead head;
    head.kind = kind;
    EXPECT_EQ(file.Writer()->WriteSegmentHeadData(head), MOX_SUCCESS);
    write(&head, file.Writer());
    EXPECT_EQ(file.Writer()->WriteSegmentFinishData(head), MOX_SUCCESS);
    return file.Written();
}

// Records of a hand-made segment, read back as blocks that a record reader takes.
class RecordBlocks {
public:
    explicit RecordBlocks(const std::vector<Bytes>& records) {
        for (const Bytes& r : records) {
            MoxControl* block = MoxNewRecord(U32(r, 0), U32(r, 4), U32(r, 8));
            if (r.size() > 12) std::memcpy(MoxPayload(block), r.data() + 12, r.size() - 12);
            m_blocks.emplace_back(block);
        }
    }
    const MoxControl* operator[](std::size_t i) const { return m_blocks.at(i).get(); }

private:
    std::vector<MoxRecordPtr> m_blocks;
};

}  // namespace enttest
