#include "Mox_MetaData.h"

#include "Mox_DocumentLog.h"
#include "Mox_File.h"
#include "Mox_KAFLog.h"
#include "Mox_Node.h"
#include "Mox_NodePayload.h"
#include "Mox_Platform.h"
#include "Mox_Record.h"

namespace {

constexpr std::uint32_t kRecordMetaData = 57;

// A metadata node stores its entry in a segment of its own (kind 12).
Mox_Entity* ReadNodeMetaData(Mox_ProtoType* protoType, Mox_File* file, MoxSegmentHead* head,
                             MOX_STATUS& status) {
    Mox_MetaData* entry = new Mox_MetaData(protoType);
    status = entry->ReadMetaData(file, head);
    if (status != MOX_SUCCESS) {
        delete entry;
        return nullptr;
    }
    return entry;
}

MOX_STATUS WriteNodeMetaData(Mox_Entity* object, Mox_File* file) {
    MoxSegmentHead head;
    head.id = 0;
    head.kind = MoxSegMetaData;
    if (file->WriteSegmentHeadData(head) != MOX_SUCCESS) return MOX_FAILURE;
    if (static_cast<Mox_MetaData*>(object)->WriteMetaData(&head, file) != MOX_SUCCESS) return MOX_FAILURE;
    return file->WriteSegmentFinishData(head) == MOX_SUCCESS ? MOX_SUCCESS : MOX_FAILURE;
}

MoxNodePayloadHandler MetaDataHandler() {
    MoxNodePayloadHandler handler;
    handler.nodeType = MoxNodeTypeMetaData;
    handler.segmentKind = MoxSegMetaData;
    handler.read = ReadNodeMetaData;
    handler.write = WriteNodeMetaData;
    handler.attach = [](Mox_Entity* object, Mox_Node* node) {
        static_cast<Mox_MetaData*>(object)->SetNode(node);
    };
    handler.destroy = [](Mox_Entity* object) { delete static_cast<Mox_MetaData*>(object); };
    return handler;
}

const bool registered = MoxNodePayloads::Register(MetaDataHandler());

}  // namespace

Mox_MetaData::Mox_MetaData(Mox_ProtoType* protoType) : Mox_Entity(protoType) {}

Mox_MetaData::~Mox_MetaData() {
    // The node that carries this entry goes with it; detach first so that the node does not
    // delete the entry again.
    Mox_Node* node = m_node;
    m_node = nullptr;
    if (node != nullptr) {
        node->SetMetaData(nullptr);
        delete node;
    }
}

MOX_STATUS Mox_MetaData::SetTitle(const std::wstring& title) {
    m_title = title;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_MetaData::SetType(MoxMetaDataValueTypeEnum type) {
    m_valueType = type;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_MetaData::SetValue(const std::wstring& value) {
    m_value = value;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_MetaData::SetUnits(const std::wstring& units) {
    m_units = units;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_MetaData::SetNode(Mox_Node* node) {
    m_node = node;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_MetaData::WriteMetaData(MoxSegmentHead* head, Mox_File* file) {
    if (head == nullptr || file == nullptr) return MOX_FAILURE;
    const bool logOn = MoxLogOn(file, &KAFLog::MetaData);
    if (logOn)
        MoxDocumentLog::Line(
            file,
            Mox_LogFileEx::Format(L"【MetaData段】属性名：%ls 类型：%d 值：%ls 单位：%ls", m_title.c_str(),
                                  static_cast<int>(m_valueType), m_value.c_str(), m_units.c_str()));

    const std::uint64_t lt = Mox_Platform::Utf16Length(m_title) + 1;
    const std::uint64_t lv = Mox_Platform::Utf16Length(m_value) + 1;
    const std::uint64_t lu = Mox_Platform::Utf16Length(m_units) + 1;
    const std::uint64_t length = 18 + 2 * (lt + lv + lu);
    if (length > 0xFFFFFFFFull - kMoxRecordHeadSize) return MOX_FAILURE;

    MoxRecordPtr record = MoxMakeRecord(kRecordMetaData, static_cast<std::uint32_t>(length), 1);
    if (!record) return MOX_FAILURE;
    MoxPayloadWriter out(record.get());
    out.U32(static_cast<std::uint32_t>(lt));
    out.U32(static_cast<std::uint32_t>(m_valueType));
    out.U32(static_cast<std::uint32_t>(lv));
    out.U32(static_cast<std::uint32_t>(lu));
    out.Utf16Field(m_title, lt);
    out.Utf16Field(m_value, lv);
    out.Utf16Field(m_units, lu);
    if (!out.Ok()) return MOX_FAILURE;

    if (file->WriteSegmentRecordData(*head, record.get()) != MOX_SUCCESS) {
        if (logOn) MoxDocumentLog::Line(file, L"■ERROR：MetaData Base记录写入失败！");
        return MOX_FAILURE;
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_MetaData::ReadRecord(const unsigned char* record, std::uint64_t recordBytes) {
    if (record == nullptr || recordBytes < kMoxRecordHeadSize) return MOX_ERR_RECORD_READ;
    const std::uint64_t length = MoxBytes::GetU32(record + 4);
    if (length > recordBytes - kMoxRecordHeadSize) return MOX_ERR_RECORD_READ;
    MoxPayloadReader in(record + kMoxRecordHeadSize, static_cast<std::size_t>(length));

    std::uint32_t lt = 0, type = 0, lv = 0, lu = 0;
    if (!in.U32(lt) || !in.U32(type) || !in.U32(lv) || !in.U32(lu)) return MOX_ERR_RECORD_READ;
    // The three counts come from the file: they must fit in the payload before anything is read.
    const std::uint64_t textBytes = 2 * (std::uint64_t(lt) + lv + lu);
    if (!in.Has(in.Offset(), textBytes)) return MOX_ERR_RECORD_READ;

    std::wstring title, value, units;
    if (!in.Utf16Field(lt, title) || !in.Utf16Field(lv, value) || !in.Utf16Field(lu, units))
        return MOX_ERR_RECORD_READ;
    m_title = std::move(title);
    m_valueType = static_cast<MoxMetaDataValueTypeEnum>(type);
    m_value = std::move(value);
    m_units = std::move(units);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_MetaData::ReadMetaData(Mox_File* file, MoxSegmentHead* head) {
    if (file == nullptr || head == nullptr) return MOX_FAILURE;
    MoxRecordList records;
    MOX_STATUS status = records.Read(file, *head);
    if (status != MOX_SUCCESS) return status;
    for (std::size_t i = 0; i < records.Count(); ++i) {
        const MoxControl* record = records[i];
        if (record == nullptr || record->type != kRecordMetaData || record->version != 1) continue;
        status = ReadRecord(reinterpret_cast<const unsigned char*>(record),
                            std::uint64_t(record->length) + kMoxRecordHeadSize);
        if (status != MOX_SUCCESS) break;
    }
    records.Release();
    return status;
}
