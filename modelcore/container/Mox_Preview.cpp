#include "Mox_Preview.h"

#include <cstdlib>
#include <cstring>

#include "Mox_File.h"
#include "Mox_KAFLog.h"
#include "Mox_LogFileEx.h"

namespace {
constexpr std::uint32_t kPreviewRecordType = 34;
constexpr std::uint32_t kPreviewRecordVersion = 1;
}  // namespace

Mox_Preview::~Mox_Preview() {
    std::free(m_bytes);
}

MOX_STATUS Mox_Preview::SetStream(unsigned char* bytes) {
    if (m_bytes != bytes) std::free(m_bytes);
    m_bytes = bytes;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Preview::WriteFile(Mox_File* file) {
    if (!file) return MOX_FAILURE;
    Mox_LogFileEx* log = file->LogFile();
    const bool logging = log && MoxLogOn(file);
    auto fail = [&](const wchar_t* text) {
        if (logging) log->Log(text, 0);
        return MOX_FAILURE;
    };
    if (logging) log->Log(Mox_LogFileEx::Format(L"【Preview段】图片类型：%d", static_cast<int>(m_type)), 0);

    MoxSegmentHead head;
    head.id = 0;
    head.kind = MoxSegPreview;
    if (file->WriteSegmentHead(head) != MOX_SUCCESS) return fail(L"■ERROR：Preview段-头记录写入失败！");
    const std::uint32_t size = m_bytes ? m_size : 0;
    const std::uint64_t length = std::uint64_t(size) + 11;
    MoxRecordPtr record =
        length <= UINT32_MAX
            ? MoxMakeRecord(kPreviewRecordType, static_cast<std::uint32_t>(length), kPreviewRecordVersion)
            : nullptr;
    if (!record) return fail(L"■ERROR：Preview段Base记录写入失败！");
    MoxPayloadWriter w(record.get());
    w.U32(static_cast<std::uint32_t>(m_type));
    w.U32(size);
    w.Bytes(m_bytes, size);
    w.Zeros(3);
    if (!w.Ok() || file->WriteSegmentRecord(head, record.get()) != MOX_SUCCESS)
        return fail(L"■ERROR：Preview段Base记录写入失败！");
    if (file->WriteSegmentFinish(head) != MOX_SUCCESS) return fail(L"■ERROR：Preview段Finish时失败！");
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Preview::ReadFile(Mox_File* file, MoxSegmentHead& head) {
    if (!file) return MOX_FAILURE;
    MoxRecordList records;
    MOX_STATUS status = records.Read(file, head);
    for (std::size_t i = 0; status == MOX_SUCCESS && i < records.Count(); ++i) {
        const MoxControl* rec = records[i];
        if (!rec || rec->type != kPreviewRecordType || rec->version != kPreviewRecordVersion) continue;
        MoxPayloadReader r(rec);
        std::uint32_t type = 0, size = 0;
        if (!r.U32(type) || !r.U32(size)) continue;
        // A byte size beyond the payload is not taken.
        const unsigned char* bytes = r.Bytes(size);
        if (!bytes) continue;
        unsigned char* copy = static_cast<unsigned char*>(std::malloc(size ? size : 1));
        if (!copy) {
            status = MOX_ERR_NO_MEMORY;
            break;
        }
        std::memcpy(copy, bytes, size);
        m_type = static_cast<MoxPreviewTypeEnum>(type);
        m_size = size;
        SetStream(copy);
    }
    const MOX_STATUS released = records.Release();
    return status != MOX_SUCCESS ? status : released;
}
