#include "Mox_Render.h"

#include <algorithm>
#include <memory>
#include <new>

#include "Mox_File.h"
#include "Mox_Platform.h"
#include "Mox_ProtoIDManager.h"
#include "Mox_ProtoType.h"
#include "Mox_Record.h"
#include "Mox_Texture.h"

namespace {
constexpr std::uint32_t kRenderRecord = 126;
}

Mox_Render::Mox_Render(Mox_ProtoType* protoType) : m_protoType(protoType) {}

Mox_Render::~Mox_Render() {
    delete m_texture;
    Mox_ProtoIDManager* ids = m_protoType ? m_protoType->GetProtoIDManager() : nullptr;
    Mox_Render* registered = nullptr;
    // Withdraw the ID only when it is this render's: a refused registration leaves another's.
    if (ids && m_id != 0 && ids->GetRenderByID(m_id, registered) == MOX_SUCCESS && registered == this)
        ids->DelRenderByID(m_id);
}

MOX_STATUS Mox_Render::RegisterID(std::uint32_t id) {
    Mox_ProtoIDManager* ids = m_protoType ? m_protoType->GetProtoIDManager() : nullptr;
    if (!ids) return MOX_FAILURE;
    std::uint32_t granted = id;
    if (ids->RegRenderID(this, granted) != MOX_SUCCESS) return MOX_FAILURE;
    m_id = granted;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Render::SetTextureName(const std::wstring& name) {
    m_textureName = name;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Render::SetTexture(Mox_Texture* texture) {
    m_texture = texture;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Render::WriteFile(Mox_File* file) const {
    if (!file) return MOX_FAILURE;
    MoxSegmentHead head;
    head.kind = MoxSegRender;
    head.id = m_id;
    if (file->WriteSegmentHeadData(head) != MOX_SUCCESS) return MOX_FAILURE;
    MoxRecordBuilder rec(kRenderRecord, 1, 2 * kNameUnits);
    if (!rec.Ok()) return MOX_FAILURE;
    // A longer name is cut on a character boundary so that its zero unit fits.
    rec.Utf16FieldAt(0, m_textureName, kNameUnits);
    if (file->WriteSegmentRecordData(head, rec.Record()) != MOX_SUCCESS) return MOX_FAILURE;
    if (file->WriteSegmentFinishData(head) != MOX_SUCCESS) return MOX_FAILURE;
    if (m_texture) m_texture->WriteFile(file);
    MoxSegmentHead end;
    end.kind = MoxSegEndRender;
    end.id = 0;
    if (file->WriteSegmentHeadData(end) != MOX_SUCCESS) return MOX_FAILURE;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Render::ReadFile(Mox_File* file, MoxSegmentHead* head) {
    if (!file || !head) return MOX_FAILURE;
    RegisterID(head->id);  // an ID already taken leaves the render with ID 0
    {
        MoxRecordList records;
        MOX_STATUS status = records.Read(file, *head);
        if (status != MOX_SUCCESS) return status;
        for (std::size_t i = 0; i < records.Count(); ++i) {
            MoxPayloadReader rec(records[i]);
            if (!rec.Valid() || rec.Type() != kRenderRecord || rec.Version() != 1) continue;
            m_textureName = Mox_Platform::ReadUtf16Field(
                rec.Payload(), static_cast<std::size_t>(std::min<std::uint64_t>(kNameUnits, rec.Size() / 2)));
        }
        status = records.Release();
        if (status != MOX_SUCCESS) return status;
    }
    for (;;) {
        MoxSegmentHead next;
        MOX_STATUS status = file->ReadSegmentHeadData(next);
        if (status != MOX_SUCCESS) return status;
        if (next.kind == MoxSegEndRender) return MOX_SUCCESS;
        if (next.kind == MoxSegTexture) {
            std::unique_ptr<Mox_Texture> texture(new (std::nothrow) Mox_Texture());
            if (!texture) return MOX_ERR_NO_MEMORY;
            status = texture->ReadFile(file, &next);
            if (status != MOX_SUCCESS) return status;
            // A second texture segment replaces one this reader made itself.
            delete m_texture;
            m_texture = texture.release();
            continue;
        }
        status = file->SkipSegmentData(next);
        if (status != MOX_SUCCESS) return status;
    }
}
