#include "Mox_NodeConnector.h"

#include "Mox_DocumentLog.h"
#include "Mox_File.h"
#include "Mox_KAFLog.h"
#include "Mox_Platform.h"
#include "Mox_Record.h"

namespace {

constexpr std::uint32_t kRecordBase = 28;
constexpr std::uint32_t kRecordLinkProto = 29;
constexpr std::uint32_t kRecordLinkNode = 30;
constexpr std::uint32_t kRecordLinkEntities = 31;
constexpr std::uint64_t kSubEntityBytes = 32;
constexpr std::uint64_t kSubEntityBytesV1 = 8;

// Fails with a log line when the connector writer logs.
MOX_STATUS Fail(Mox_File* file, bool logOn, const wchar_t* line) {
    if (logOn) MoxDocumentLog::Line(file, line);
    return MOX_FAILURE;
}

}  // namespace

Mox_NodeConnector::Mox_NodeConnector(Mox_ProtoType* protoType) : m_protoType(protoType) {}

MOX_STATUS Mox_NodeConnector::SetLinkProto(const std::wstring& link) {
    m_linkProto = link;
    m_linksProto = true;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_NodeConnector::SetLinkNode(std::uint32_t nodeID) {
    m_linkNode = nodeID;
    m_linksNode = true;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_NodeConnector::SetEntityType(MoxEntityTypeEnum ownerType, MoxEntityTypeEnum targetType) {
    m_ownerType = ownerType;
    m_targetType = targetType;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_NodeConnector::GetEntityType(MoxEntityTypeEnum& ownerType,
                                            MoxEntityTypeEnum& targetType) const {
    ownerType = m_ownerType;
    targetType = m_targetType;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_NodeConnector::AddSubEntity(SubEntity entity) {
    m_subEntities.push_back(entity);
    m_linksEntities = true;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_NodeConnector::WriteFile(Mox_File* file) {
    if (file == nullptr) return MOX_FAILURE;
    const bool logOn = MoxLogOn(file, &KAFLog::PMIAndView);
    if (logOn)
        MoxDocumentLog::Line(file, Mox_LogFileEx::Format(L"【NodeConnector段】输出 ProtoLink:%ls NodeID:%d",
                                                         m_linkProto.c_str(), static_cast<int>(m_linkNode)));

    MoxSegmentHead head;
    head.id = 0;
    head.kind = MoxSegNodeConnector;
    if (file->WriteSegmentHeadData(head) != MOX_SUCCESS)
        return Fail(file, logOn, L"■ERROR：NodeConnector段-头记录写入失败！");

    {
        MoxRecordPtr record = MoxMakeRecord(kRecordBase, 20, 2);
        if (!record) return MOX_FAILURE;
        MoxPayloadWriter out(record.get());
        out.U32(static_cast<std::uint32_t>(m_ownerType));
        out.U32(static_cast<std::uint32_t>(m_targetType));
        out.Zeros(12);
        if (!out.Ok() || file->WriteSegmentRecordData(head, record.get()) != MOX_SUCCESS)
            return Fail(file, logOn, L"■ERROR：NodeConnector Base记录写入失败！");
    }
    if (m_linksProto) {
        const std::uint64_t units = Mox_Platform::Utf16Length(m_linkProto) + 1;
        if (units > (0xFFFFFFFFull - kMoxRecordHeadSize - 6) / 2) return MOX_FAILURE;
        MoxRecordPtr record = MoxMakeRecord(kRecordLinkProto, static_cast<std::uint32_t>(2 * units + 6), 1);
        if (!record) return MOX_FAILURE;
        MoxPayloadWriter out(record.get());
        out.CountedText(m_linkProto, true);
        if (!out.Ok() || file->WriteSegmentRecordData(head, record.get()) != MOX_SUCCESS)
            return Fail(file, logOn, L"■ERROR：LinkProto记录写入失败！");
    }
    if (m_linksNode) {
        MoxRecordPtr record = MoxMakeRecord(kRecordLinkNode, 4, 1);
        if (!record) return MOX_FAILURE;
        MoxPayloadWriter out(record.get());
        out.U32(m_linkNode);
        if (!out.Ok() || file->WriteSegmentRecordData(head, record.get()) != MOX_SUCCESS)
            return Fail(file, logOn, L"■ERROR：LinkNode记录写入失败！");
    }
    if (m_linksEntities && !m_subEntities.empty()) {
        const std::uint64_t length = 4 + kSubEntityBytes * m_subEntities.size();
        if (length > 0xFFFFFFFFull - kMoxRecordHeadSize) return MOX_FAILURE;
        MoxRecordPtr record = MoxMakeRecord(kRecordLinkEntities, static_cast<std::uint32_t>(length), 2);
        if (!record) return MOX_FAILURE;
        MoxPayloadWriter out(record.get());
        out.U32(static_cast<std::uint32_t>(m_subEntities.size()));
        for (const SubEntity& entity : m_subEntities) {
            out.U32(entity.entityID);
            out.U32(entity.entityType);
            out.Pnt(entity.point);
            out.Dir(entity.normal);
        }
        if (!out.Ok() || file->WriteSegmentRecordData(head, record.get()) != MOX_SUCCESS)
            return Fail(file, logOn, L"■ERROR：LinkEntity记录写入失败！");
    }
    if (file->WriteSegmentFinishData(head) != MOX_SUCCESS)
        return Fail(file, logOn, L"■ERROR：NodeConnector段Finish时失败！");
    return MOX_SUCCESS;
}

MOX_STATUS Mox_NodeConnector::ReadFile(Mox_File* file, MoxSegmentHead* head) {
    if (file == nullptr || head == nullptr) return MOX_FAILURE;
    MoxRecordList records;
    MOX_STATUS status = records.Read(file, *head);
    if (status != MOX_SUCCESS) return status;

    for (std::size_t i = 0; i < records.Count() && status == MOX_SUCCESS; ++i) {
        const MoxControl* record = records[i];
        if (record == nullptr) continue;
        MoxPayloadReader in(record);
        if (record->type == kRecordBase && (record->version == 1 || record->version == 2)) {
            std::uint32_t owner = 0, target = 0;
            if (!in.U32(owner) || !in.U32(target)) {
                status = MOX_ERR_RECORD_READ;
                break;
            }
            m_ownerType = static_cast<MoxEntityTypeEnum>(owner);
            m_targetType = static_cast<MoxEntityTypeEnum>(target);
        } else if (record->type == kRecordLinkProto && record->version == 1) {
            std::wstring link;
            if (!in.CountedText(link, false)) {
                status = MOX_ERR_RECORD_READ;
                break;
            }
            m_linkProto = std::move(link);
            m_linksProto = true;
        } else if (record->type == kRecordLinkNode && record->version == 1) {
            std::uint32_t nodeID = 0;
            if (!in.U32(nodeID)) {
                status = MOX_ERR_RECORD_READ;
                break;
            }
            m_linkNode = nodeID;
            m_linksNode = true;
        } else if (record->type == kRecordLinkEntities && (record->version == 1 || record->version == 2)) {
            const std::uint64_t itemBytes = record->version == 2 ? kSubEntityBytes : kSubEntityBytesV1;
            std::uint32_t count = 0;
            // The stored count must fit in the record before any entry is read.
            if (!in.U32(count) || !in.CountFits(count, itemBytes)) {
                status = MOX_ERR_RECORD_READ;
                break;
            }
            m_subEntities.reserve(m_subEntities.size() + count);
            for (std::uint32_t k = 0; k < count; ++k) {
                SubEntity entity;
                in.U32(entity.entityID);
                in.U32(entity.entityType);
                if (itemBytes == kSubEntityBytes) {
                    in.Pnt(entity.point);
                    in.Dir(entity.normal);
                }
                m_subEntities.push_back(entity);
                m_linksEntities = true;
            }
        }
    }
    records.Release();
    return status;
}
