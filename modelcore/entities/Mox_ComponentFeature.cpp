#include "Mox_ComponentFeature.h"

#include "Mox_AssemblyFeature.h"
#include "Mox_FeatSegment.h"
#include "Mox_File.h"
#include "Mox_GroupFeature.h"
#include "Mox_PatternFeature.h"
#include "Mox_ProtoIDManager.h"
#include "Mox_ProtoType.h"
#include "Mox_Record.h"

namespace {

constexpr std::uint32_t kHeadRecord = 108;
constexpr std::uint32_t kHeadBytesV2 = 524;
constexpr std::uint32_t kHeadBytesV1 = 8;
constexpr std::size_t kNameUnits = 256;
constexpr std::uint32_t kInstancesRecord = 109;

// Groups and patterns nest; a file that nests deeper than any model does is corrupt, and
// refusing it keeps the recursion off the end of the stack.
constexpr int kMaxNesting = 256;

// True when the feature's type names its class, so that it has a writer of its own.
bool HasOwnWriter(const Mox_ComponentFeature* feature) {
    if (!feature) return false;
    switch (feature->GetType()) {
        case MoxComponentFeatGroup:
            return dynamic_cast<const Mox_GroupFeature*>(feature) != nullptr;
        case MoxComponentFeatPattern:
            return dynamic_cast<const Mox_PatternFeature*>(feature) != nullptr;
        case MoxComponentFeatAssembly:
            return dynamic_cast<const Mox_AssemblyFeature*>(feature) != nullptr;
        default:
            return false;
    }
}

}  // namespace

Mox_ComponentFeature::Mox_ComponentFeature(Mox_DocumentManager* doc, Mox_ProtoType* protoType)
    : m_doc(doc), m_protoType(protoType) {}

Mox_ComponentFeature::~Mox_ComponentFeature() {
    for (Mox_ComponentFeature* child : m_children) delete child;
    m_children.clear();
    if (m_id != 0 && m_protoType && m_protoType->GetProtoIDManager()) {
        // Only withdraw the ID when it is this feature's: a feature read with a taken ID
        // keeps 0, and the ID stays with its first owner.
        Mox_ComponentFeature* registered = nullptr;
        Mox_ProtoIDManager* ids = m_protoType->GetProtoIDManager();
        if (ids->GetComponentFeatByID(m_id, registered) == MOX_SUCCESS && registered == this)
            ids->DelComponentFeatID(m_id);
    }
}

MOX_STATUS Mox_ComponentFeature::SetName(const std::wstring& name) {
    m_name = name;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_ComponentFeature::SetNumber(std::int32_t number) {
    m_number = number;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_ComponentFeature::SetType(MoxComponentFeatureEnum type) {
    m_type = type;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ComponentFeature::RegisterID(std::uint32_t id) {
    if (!m_protoType || !m_protoType->GetProtoIDManager()) return MOX_FAILURE;
    std::uint32_t chosen = id;
    if (m_protoType->GetProtoIDManager()->RegComponentFeatID(this, chosen) != MOX_SUCCESS) return MOX_FAILURE;
    m_id = chosen;
    return MOX_SUCCESS;
}

Mox_ComponentFeature* Mox_ComponentFeature::GetChildComponentFeatByIndex(std::uint32_t index) const {
    return index < m_children.size() ? m_children[index] : nullptr;
}

MOX_STATUS Mox_ComponentFeature::AddChildComponentFeat(Mox_ComponentFeature* child) {
    if (!child) return MOX_FAILURE;
    m_children.push_back(child);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ComponentFeature::WriteHeadRecord(Mox_File* file, MoxSegmentHead& head,
                                                 std::uint32_t childCount) const {
    MoxRecordPtr record = MoxMakeRecord(kHeadRecord, kHeadBytesV2, 2);
    if (!record) return MOX_FAILURE;
    MoxPayloadWriter w(record.get());
    w.Utf16Field(m_name, kNameUnits);
    w.I32(m_number);
    w.I32(m_type);
    w.U32(childCount);
    if (!w.Ok()) return MOX_FAILURE;
    return MoxFeatSegment::Record(file, head, record);
}

int Mox_ComponentFeature::ReadHeadRecord(const MoxControl* record, std::uint32_t& childCount) {
    if (!record || record->type != kHeadRecord || (record->version != 1 && record->version != 2)) return 0;
    if (record->length < (record->version == 1 ? kHeadBytesV1 : kHeadBytesV2)) return -1;
    MoxPayloadReader r(record);
    std::int32_t type = 0;
    if (record->version == 1) {
        r.I32(m_number);
        r.I32(type);
        childCount = 0;
    } else {
        r.Utf16Field(kNameUnits, m_name);
        r.I32(m_number);
        r.I32(type);
        r.U32(childCount);
    }
    m_type = static_cast<MoxComponentFeatureEnum>(type);
    return 1;
}

std::uint32_t Mox_ComponentFeature::WrittenChildNum() const {
    std::uint32_t count = 0;
    for (const Mox_ComponentFeature* child : m_children)
        if (HasOwnWriter(child)) ++count;
    return count;
}

MOX_STATUS Mox_ComponentFeature::WriteChildren(Mox_File* file) const {
    for (const Mox_ComponentFeature* child : m_children) {
        if (!HasOwnWriter(child)) continue;
        MOX_STATUS status = MoxWriteComponentFeature(child, file);
        if (status != MOX_SUCCESS) return status;
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ComponentFeature::ReadChildren(Mox_File* file, std::uint32_t count, int depth) {
    for (std::uint32_t i = 0; i < count; ++i) {
        MoxSegmentHead head;
        MOX_STATUS status = file->ReadSegmentHeadData(head);
        if (status != MOX_SUCCESS) return status;
        Mox_ComponentFeature* child = nullptr;
        switch (head.kind) {
            case MoxSegPatternFeature: {
                auto* pattern = new Mox_PatternFeature(m_doc, m_protoType);
                child = pattern;
                status = pattern->ReadAt(file, &head, depth + 1);
                break;
            }
            case MoxSegGroupFeature: {
                auto* group = new Mox_GroupFeature(m_doc, m_protoType);
                child = group;
                status = group->ReadAt(file, &head, depth + 1);
                break;
            }
            case MoxSegAssemblyFeature: {
                // Written after its parent like any other child; reading it back keeps it.
                auto* assembly = new Mox_AssemblyFeature(m_doc, m_protoType);
                child = assembly;
                status = assembly->ReadFile(file, &head);
                break;
            }
            default:
                status = file->SkipSegmentData(head);
                if (status != MOX_SUCCESS) return status;
                continue;
        }
        if (status != MOX_SUCCESS) {
            delete child;
            return status;
        }
        m_children.push_back(child);
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ComponentFeature::WriteInstanceFeature(Mox_File* file, std::uint32_t kind,
                                                      const std::vector<std::uint32_t>& instances) const {
    if (!file) return MOX_FAILURE;
    MoxSegmentHead head;
    if (MoxFeatSegment::Begin(file, head, kind, m_id) != MOX_SUCCESS) return MOX_FAILURE;
    if (WriteHeadRecord(file, head, WrittenChildNum()) != MOX_SUCCESS) return MOX_FAILURE;
    const std::uint64_t bytes = 4 + 4 * std::uint64_t(instances.size());
    if (bytes > UINT32_MAX) return MOX_FAILURE;
    MoxRecordPtr record = MoxMakeRecord(kInstancesRecord, static_cast<std::uint32_t>(bytes), 1);
    if (!record) return MOX_FAILURE;
    MoxPayloadWriter w(record.get());
    w.U32(static_cast<std::uint32_t>(instances.size()));
    for (std::uint32_t id : instances) w.U32(id);
    if (!w.Ok() || MoxFeatSegment::Record(file, head, record) != MOX_SUCCESS) return MOX_FAILURE;
    if (MoxFeatSegment::Finish(file, head) != MOX_SUCCESS) return MOX_FAILURE;
    return WriteChildren(file);
}

MOX_STATUS Mox_ComponentFeature::ReadInstanceFeature(Mox_File* file, MoxSegmentHead* head,
                                                     std::vector<std::uint32_t>& instances, int depth) {
    if (!file || !head) return MOX_FAILURE;
    if (depth > kMaxNesting) return MOX_FAILURE;
    RegisterID(head->id);  // a taken ID leaves the feature with 0; reading goes on
    MoxRecordList records;
    MOX_STATUS status = records.Read(file, *head);
    if (status != MOX_SUCCESS) return status;
    std::uint32_t childCount = 0;
    bool corrupt = false;
    for (std::size_t i = 0; i < records.Count(); ++i) {
        const MoxControl* record = records[i];
        if (!record) continue;
        const int head108 = ReadHeadRecord(record, childCount);
        if (head108 < 0) corrupt = true;
        if (head108 != 0) continue;
        if (record->type == kInstancesRecord && record->version == 1) {
            MoxPayloadReader r(record);
            std::uint32_t n = 0;
            if (!r.U32(n) || !r.CountFits(n, 4)) {
                corrupt = true;
                continue;
            }
            instances.reserve(instances.size() + n);
            for (std::uint32_t k = 0; k < n; ++k) {
                std::uint32_t id = 0;
                r.U32(id);
                instances.push_back(id);
            }
        }
    }
    status = records.Release();
    if (status != MOX_SUCCESS) return status;
    if (corrupt) return MOX_ERR_RECORD_READ;
    if (!m_doc || !m_protoType) return MOX_FAILURE;
    return ReadChildren(file, childCount, depth);
}

MOX_STATUS MoxWriteComponentFeature(const Mox_ComponentFeature* feature, Mox_File* file) {
    if (!HasOwnWriter(feature)) return MOX_SUCCESS;
    switch (feature->GetType()) {
        case MoxComponentFeatGroup:
            return static_cast<const Mox_GroupFeature*>(feature)->WriteFile(file);
        case MoxComponentFeatPattern:
            return static_cast<const Mox_PatternFeature*>(feature)->WriteFile(file);
        case MoxComponentFeatAssembly:
            return static_cast<const Mox_AssemblyFeature*>(feature)->WriteFile(file);
        default:
            return MOX_SUCCESS;
    }
}

MOX_STATUS MoxReadComponentFeature(Mox_DocumentManager* doc, Mox_ProtoType* protoType, Mox_File* file,
                                   MoxSegmentHead* head, Mox_ComponentFeature*& feature) {
    feature = nullptr;
    if (!file || !head) return MOX_FAILURE;
    Mox_ComponentFeature* made = nullptr;
    MOX_STATUS status = MOX_FAILURE;
    switch (head->kind) {
        case MoxSegPatternFeature: {
            auto* pattern = new Mox_PatternFeature(doc, protoType);
            made = pattern;
            status = pattern->ReadFile(file, head);
            break;
        }
        case MoxSegGroupFeature: {
            auto* group = new Mox_GroupFeature(doc, protoType);
            made = group;
            status = group->ReadFile(file, head);
            break;
        }
        case MoxSegAssemblyFeature: {
            auto* assembly = new Mox_AssemblyFeature(doc, protoType);
            made = assembly;
            status = assembly->ReadFile(file, head);
            break;
        }
        default:
            return MOX_FAILURE;
    }
    if (status != MOX_SUCCESS) {
        delete made;
        return status;
    }
    feature = made;
    return MOX_SUCCESS;
}
