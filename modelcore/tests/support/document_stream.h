#pragma once

// Segments written through a Mox_File into a temporary file (plain or as one compressed
// block) and read back, for the document-class tests.

#include <cstdio>
#include <memory>
#include <string>

#include "Mox_File.h"
#include "support/kaf_test_bytes.h"

class Mox_DocumentManager;

namespace docfx {

class BlockStream {
public:
    BlockStream(Mox_DocumentManager* document, MoxCompressTypeEnum compress);
    ~BlockStream();
    BlockStream(const BlockStream&) = delete;
    BlockStream& operator=(const BlockStream&) = delete;

    // A block to write segments into (through the segment buffer when compressed).
    Mox_File* Writer();
    // Packs a compressed block into its compress segment and closes the file.
    MOX_STATUS FinishWriting();
    // A block that reads the written segments back from their start (unpacked first).
    Mox_File* Reader();
    // A block that reads hand-made bytes, uncompressed.
    Mox_File* ReaderOf(const kaftest::Bytes& bytes);
    // The bytes written (the compress segment for a compressed block).
    kaftest::Bytes Written() const;

private:
    void CloseFile();

    Mox_DocumentManager* m_document;
    MoxCompressTypeEnum m_compress;
    std::string m_path;
    std::FILE* m_file = nullptr;
    std::unique_ptr<Mox_File> m_block;
};

}  // namespace docfx
