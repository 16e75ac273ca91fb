#include "Mox_Layer.h"

#include <memory>

#include "Mox_FeatSegment.h"
#include "Mox_File.h"
#include "Mox_NodeConnector.h"
#include "Mox_Platform.h"
#include "Mox_Record.h"

namespace {
constexpr std::uint32_t kLayerRecord = 66;
constexpr std::uint32_t kDisplayed = 1u << 0;
}  // namespace

Mox_Layer::Mox_Layer(Mox_ProtoType* protoType) : Mox_Entity(protoType) {}

Mox_Layer::~Mox_Layer() {
    for (Mox_NodeConnector* connector : m_connectors) delete connector;
}

MOX_STATUS Mox_Layer::SetLayer(std::int32_t layer) {
    m_layer = layer;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Layer::SetLayerName(const std::wstring& name) {
    m_name = name;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Layer::SetDisplay(bool display) {
    m_display = display;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Layer::AddNodeConnector(Mox_NodeConnector* connector) {
    if (connector) m_connectors.push_back(connector);
    return MOX_SUCCESS;
}

Mox_NodeConnector* Mox_Layer::GetNodeConnectorByIndex(std::uint32_t index) const {
    return index < m_connectors.size() ? m_connectors[index] : nullptr;
}

MOX_STATUS Mox_Layer::WriteFile(Mox_File* file) const {
    if (!file) return MOX_FAILURE;
    MoxSegmentHead head;
    if (MoxFeatSegment::Begin(file, head, MoxSegLayer, 0) != MOX_SUCCESS) return MOX_FAILURE;
    const std::uint64_t bytes = 8 + MoxCountedTextBytes(m_name);
    if (bytes > UINT32_MAX) return MOX_FAILURE;
    MoxRecordPtr record = MoxMakeRecord(kLayerRecord, static_cast<std::uint32_t>(bytes), 1);
    if (!record) return MOX_FAILURE;
    MoxPayloadWriter w(record.get());
    w.I32(m_layer);
    w.U32(m_display ? kDisplayed : 0);
    w.CountedText(m_name);
    if (!w.Ok() || MoxFeatSegment::Record(file, head, record) != MOX_SUCCESS) return MOX_FAILURE;
    if (MoxFeatSegment::Finish(file, head) != MOX_SUCCESS) return MOX_FAILURE;
    // A member that cannot be written makes the save fail rather than lose the member.
    for (Mox_NodeConnector* connector : m_connectors)
        if (connector && connector->WriteFile(file) != MOX_SUCCESS) return MOX_FAILURE;
    return MoxFeatSegment::End(file, MoxSegEndLayer, 0);
}

MOX_STATUS Mox_Layer::ReadFile(Mox_File* file, MoxSegmentHead* head) {
    if (!file || !head) return MOX_FAILURE;
    MoxRecordList records;
    MOX_STATUS status = records.Read(file, *head);
    if (status != MOX_SUCCESS) return status;
    bool corrupt = false;
    for (std::size_t i = 0; i < records.Count(); ++i) {
        const MoxControl* record = records[i];
        if (!record || record->type != kLayerRecord || record->version != 1) continue;
        MoxPayloadReader r(record);
        std::int32_t layer = 0;
        std::uint32_t flags = 0;
        std::wstring name;
        if (!r.I32(layer) || !r.U32(flags) || !r.CountedText(name, false)) {
            corrupt = true;
            continue;
        }
        m_layer = layer;
        m_name = name;
        if ((flags & kDisplayed) == 0) m_display = false;
    }
    if (records.Release() != MOX_SUCCESS) return MOX_ERR_SEGMENT_HEAD;
    if (corrupt) return MOX_ERR_RECORD_READ;
    for (;;) {
        MoxSegmentHead next;
        if (file->ReadSegmentHeadData(next) != MOX_SUCCESS) return MOX_ERR_SEGMENT_HEAD;
        if (next.kind == MoxSegEndLayer) return MOX_SUCCESS;
        if (next.kind == MoxSegNodeConnector) {
            auto connector = std::make_unique<Mox_NodeConnector>(m_protoType);
            status = connector->ReadFile(file, &next);
            if (status != MOX_SUCCESS) return status;
            AddNodeConnector(connector.release());
            continue;
        }
        status = file->SkipSegmentData(next);
        if (status == MOX_ERR_NO_MEMORY) return status;
        if (status != MOX_SUCCESS) return MOX_ERR_SEGMENT_HEAD;
    }
}
