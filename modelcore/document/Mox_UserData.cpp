#include "Mox_UserData.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "Mox_DocumentLog.h"
#include "Mox_File.h"
#include "Mox_KAFLog.h"
#include "Mox_Platform.h"
#include "Mox_Record.h"

namespace {

constexpr std::uint32_t kRecordUserData = 74;

// Field layout of record 74 by version: text and name units, offsets of ID, size and bytes.
struct UserDataLayout {
    std::size_t textUnits;
    std::size_t nameOffset;
    std::size_t idOffset;
};
constexpr UserDataLayout kLayoutV1{64, 128, 256};
constexpr UserDataLayout kLayoutV2{256, 512, 1024};
constexpr std::uint64_t kV2FixedBytes = 1032;  // before the bytes
constexpr std::uint64_t kV2TrailBytes = 3;     // zero bytes after them

}  // namespace

Mox_UserData::~Mox_UserData() {
    std::free(m_bytes);
}

MOX_STATUS Mox_UserData::SetUserData(const std::wstring& name, std::uint32_t id, const void* bytes,
                                     std::uint64_t size, const std::wstring& text) {
    m_name = name;
    m_size = size;
    m_text = text;
    m_id = id;
    std::free(m_bytes);
    m_bytes = nullptr;
    if (size == 0) return MOX_SUCCESS;
    if (bytes == nullptr || size > SIZE_MAX) return MOX_FAILURE;
    m_bytes = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(size)));
    if (m_bytes == nullptr) return MOX_FAILURE;
    std::memcpy(m_bytes, bytes, static_cast<std::size_t>(size));
    return MOX_SUCCESS;
}

MOX_STATUS Mox_UserData::GetUserData(std::wstring& name, std::uint32_t& id, void*& bytes, std::uint64_t& size,
                                     std::wstring& text) const {
    name = m_name;
    id = m_id;
    size = m_size;
    text = m_text;
    if (m_size == 0) return MOX_SUCCESS;
    if (m_size > SIZE_MAX) return MOX_FAILURE;
    void* copy = std::malloc(static_cast<std::size_t>(m_size));
    bytes = copy;
    if (copy == nullptr || m_bytes == nullptr) return MOX_FAILURE;
    std::memcpy(copy, m_bytes, static_cast<std::size_t>(m_size));
    return MOX_SUCCESS;
}

MOX_STATUS Mox_UserData::WriteUserData(Mox_File* file, MoxSegmentHead* head) {
    if (file == nullptr || head == nullptr) return MOX_FAILURE;
    const std::uint64_t length = kV2FixedBytes + m_size + kV2TrailBytes;
    if (length > 0xFFFFFFFFull - kMoxRecordHeadSize || (m_size != 0 && m_bytes == nullptr))
        return MOX_FAILURE;

    MoxRecordPtr record = MoxMakeRecord(kRecordUserData, static_cast<std::uint32_t>(length), 2);
    if (!record) return MOX_FAILURE;
    MoxPayloadWriter out(record.get());
    out.Utf16Field(m_text, kLayoutV2.textUnits);
    out.Utf16Field(m_name, kLayoutV2.textUnits);
    out.U32(m_id);
    out.U32(static_cast<std::uint32_t>(m_size));
    if (m_size != 0) out.Bytes(m_bytes, static_cast<std::size_t>(m_size));
    if (!out.Ok()) return MOX_FAILURE;

    if (file->WriteSegmentRecordData(*head, record.get()) != MOX_SUCCESS) {
        if (MoxLogOn(file)) MoxDocumentLog::Line(file, L"■ERROR：UserData记录写入失败！");
        return MOX_FAILURE;
    }
    return MOX_SUCCESS;
}

Mox_UserData* Mox_UserData::ReadRecord(Mox_ProtoType* protoType, const unsigned char* record,
                                       std::uint64_t recordBytes, MOX_STATUS& status) {
    status = MOX_SUCCESS;
    if (record == nullptr || recordBytes < kMoxRecordHeadSize) {
        status = MOX_ERR_RECORD_READ;
        return nullptr;
    }
    const std::uint32_t version = MoxBytes::GetU32(record + 8);
    if (version != 1 && version != 2) return nullptr;
    const UserDataLayout& layout = version == 1 ? kLayoutV1 : kLayoutV2;

    const std::uint64_t length = MoxBytes::GetU32(record + 4);
    if (length > recordBytes - kMoxRecordHeadSize) {
        status = MOX_ERR_RECORD_READ;
        return nullptr;
    }
    MoxPayloadReader in(record + kMoxRecordHeadSize, static_cast<std::size_t>(length));
    std::wstring text, name;
    std::uint32_t id = 0, size = 0;
    if (!in.Utf16FieldAt(0, layout.textUnits, text) ||
        !in.Utf16FieldAt(layout.nameOffset, layout.textUnits, name) || !in.U32At(layout.idOffset, id) ||
        !in.U32At(layout.idOffset + 4, size)) {
        status = MOX_ERR_RECORD_READ;
        return nullptr;
    }
    // The stored size comes from the file: the bytes must lie inside the record.
    const std::uint64_t dataOffset = layout.idOffset + 8;
    if (!in.Has(dataOffset, size)) {
        status = MOX_ERR_RECORD_READ;
        return nullptr;
    }

    Mox_UserData* userData = new (std::nothrow) Mox_UserData(protoType);
    if (userData == nullptr) {
        status = MOX_ERR_NO_MEMORY;
        return nullptr;
    }
    if (userData->SetUserData(name, id, record + kMoxRecordHeadSize + dataOffset, size, text) !=
        MOX_SUCCESS) {
        delete userData;
        status = MOX_ERR_NO_MEMORY;
        return nullptr;
    }
    return userData;
}
