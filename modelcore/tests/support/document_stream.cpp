#include "support/document_stream.h"

#include "Mox_DocumentManager.h"

namespace docfx {

BlockStream::BlockStream(Mox_DocumentManager* document, MoxCompressTypeEnum compress)
    : m_document(document), m_compress(compress), m_path(kaftest::TempDir() + "/segments.kaf") {}

BlockStream::~BlockStream() {
    m_block.reset();
    CloseFile();
}

void BlockStream::CloseFile() {
    if (m_block) m_block->SetFileHandle(nullptr);
    if (m_file != nullptr) std::fclose(m_file);
    m_file = nullptr;
}

Mox_File* BlockStream::Writer() {
    m_block.reset();
    CloseFile();
    m_file = std::fopen(m_path.c_str(), "w+b");
    m_block = std::make_unique<Mox_File>(m_document);
    m_block->SetCompressType(m_compress);
    m_block->SetFileHandle(m_file);
    return m_block.get();
}

MOX_STATUS BlockStream::FinishWriting() {
    MOX_STATUS status = MOX_SUCCESS;
    if (m_compress != MoxCompressNone) status = m_block->WriteCompress();
    CloseFile();
    m_block.reset();
    return status;
}

Mox_File* BlockStream::Reader() {
    m_block.reset();
    CloseFile();
    m_file = std::fopen(m_path.c_str(), "rb");
    m_block = std::make_unique<Mox_File>(m_document);
    m_block->SetCompressType(m_compress);
    m_block->SetFileHandle(m_file);
    if (m_compress != MoxCompressNone) {
        MoxSegmentHead head;
        if (m_block->ReadSegmentHead(head) != MOX_SUCCESS || head.kind != MoxSegCompress) return nullptr;
        if (m_block->ReadCompress(head) != MOX_SUCCESS) return nullptr;
    }
    return m_block.get();
}

Mox_File* BlockStream::ReaderOf(const kaftest::Bytes& bytes) {
    m_block.reset();
    CloseFile();
    kaftest::WriteFile(m_path, bytes);
    m_compress = MoxCompressNone;
    return Reader();
}

kaftest::Bytes BlockStream::Written() const {
    return kaftest::ReadFile(m_path);
}

}  // namespace docfx
