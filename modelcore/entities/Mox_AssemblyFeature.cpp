#include "Mox_AssemblyFeature.h"

#include "Mox_FeatSegment.h"
#include "Mox_File.h"
#include "Mox_Record.h"

namespace {
constexpr std::uint32_t kAssemblyRecord = 110;
constexpr std::size_t kPathUnits = 512;
constexpr std::uint32_t kPathBytes = 2 * kPathUnits;
}  // namespace

Mox_AssemblyFeature::Mox_AssemblyFeature(Mox_DocumentManager* doc, Mox_ProtoType* protoType)
    : Mox_ComponentFeature(doc, protoType) {}

Mox_AssemblyFeature::~Mox_AssemblyFeature() = default;

MOX_STATUS Mox_AssemblyFeature::AddNodeID(std::uint32_t nodeId) {
    m_nodeIds.push_back(nodeId);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_AssemblyFeature::SetPlcPath(const std::wstring& path) {
    m_plcPath = path;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_AssemblyFeature::WriteFile(Mox_File* file) const {
    if (!file) return MOX_FAILURE;
    MoxSegmentHead head;
    if (MoxFeatSegment::Begin(file, head, MoxSegAssemblyFeature, GetID()) != MOX_SUCCESS) return MOX_FAILURE;
    // The count is of the children held; an assembly feature writes none of them.
    if (WriteHeadRecord(file, head, GetChildFeatNum()) != MOX_SUCCESS) return MOX_FAILURE;
    const std::uint64_t bytes = kPathBytes + 4 + 4 * std::uint64_t(m_nodeIds.size());
    if (bytes > UINT32_MAX) return MOX_FAILURE;
    MoxRecordPtr record = MoxMakeRecord(kAssemblyRecord, static_cast<std::uint32_t>(bytes), 1);
    if (!record) return MOX_FAILURE;
    MoxPayloadWriter w(record.get());
    w.Utf16Field(m_plcPath, kPathUnits);
    w.U32(static_cast<std::uint32_t>(m_nodeIds.size()));
    for (std::uint32_t id : m_nodeIds) w.U32(id);
    if (!w.Ok() || MoxFeatSegment::Record(file, head, record) != MOX_SUCCESS) return MOX_FAILURE;
    return MoxFeatSegment::Finish(file, head);
}

MOX_STATUS Mox_AssemblyFeature::ReadFile(Mox_File* file, MoxSegmentHead* head) {
    if (!file || !head) return MOX_FAILURE;
    RegisterID(head->id);  // a taken ID leaves the feature with 0; reading goes on
    MoxRecordList records;
    MOX_STATUS status = records.Read(file, *head);
    if (status != MOX_SUCCESS) return status;
    bool corrupt = false;
    for (std::size_t i = 0; i < records.Count(); ++i) {
        const MoxControl* record = records[i];
        if (!record) continue;
        std::uint32_t unusedChildCount = 0;
        const int head108 = ReadHeadRecord(record, unusedChildCount);
        if (head108 < 0) corrupt = true;
        if (head108 != 0) continue;
        if (record->type != kAssemblyRecord || record->version != 1) continue;
        MoxPayloadReader r(record);
        std::wstring path;
        std::uint32_t n = 0;
        if (!r.Utf16Field(kPathUnits, path) || !r.U32(n) || !r.CountFits(n, 4)) {
            corrupt = true;
            continue;
        }
        m_plcPath = path;
        m_nodeIds.reserve(m_nodeIds.size() + n);
        for (std::uint32_t k = 0; k < n; ++k) {
            std::uint32_t id = 0;
            r.U32(id);
            m_nodeIds.push_back(id);
        }
    }
    status = records.Release();
    if (status != MOX_SUCCESS) return status;
    return corrupt ? MOX_ERR_RECORD_READ : MOX_SUCCESS;
}
