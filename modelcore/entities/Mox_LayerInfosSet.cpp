#include "Mox_LayerInfosSet.h"

#include <memory>
#include <new>

#include "Mox_FeatSegment.h"
#include "Mox_File.h"
#include "Mox_Layer.h"
#include "Mox_LayerFilter.h"
#include "Mox_Node.h"
#include "Mox_NodePayload.h"
#include "Mox_Record.h"

namespace {

constexpr std::uint32_t kInfoRecord = 65;
constexpr std::uint32_t kInfoBytes = 16;
constexpr std::uint32_t kFilterRecord = 67;

// A layer-info set is the payload of a node of type 9, stored as segment kind 15.
const bool kLayerInfosRegistered = MoxNodePayloads::Register([] {
    auto handler =
        MoxNodePayloads::StoredHandler<Mox_LayerInfosSet>(MoxNodeTypeLayerInfosSet, MoxSegLayerInfosSet);
    handler.attach = &MoxNodePayloads::AttachAs<Mox_LayerInfosSet>;
    return handler;
}());

}  // namespace

Mox_LayerInfosSet::Mox_LayerInfosSet() = default;
Mox_LayerInfosSet::Mox_LayerInfosSet(Mox_ProtoType* protoType) : Mox_Entity(protoType) {}

Mox_LayerInfosSet::~Mox_LayerInfosSet() {
    for (Mox_Layer* layer : m_layers) delete layer;
    for (Mox_LayerFilter* filter : m_filters) delete filter;
    // The carrying node goes with the set; detach first so that it does not delete the
    // set again.
    Mox_Node* node = m_node;
    m_node = nullptr;
    if (node && node->GetLayerInfosSet() == this) {
        node->SetLayerInfosSet(nullptr);
        delete node;
    }
}

MOX_STATUS Mox_LayerInfosSet::SetNode(Mox_Node* node) {
    m_node = node;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_LayerInfosSet::SetDefaultLayer(std::int32_t layer) {
    m_defaultLayer = layer;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_LayerInfosSet::SetDefaultFilter(std::int32_t index) {
    m_defaultFilter = index;
    return MOX_SUCCESS;
}

Mox_LayerFilter* Mox_LayerInfosSet::GetDefaultFilter() const {
    if (m_defaultFilter < 0 || static_cast<std::size_t>(m_defaultFilter) >= m_filters.size()) return nullptr;
    return m_filters[static_cast<std::size_t>(m_defaultFilter)];
}

MOX_STATUS Mox_LayerInfosSet::AddLayer(Mox_Layer* layer) {
    if (layer) m_layers.push_back(layer);
    return MOX_SUCCESS;
}

Mox_Layer* Mox_LayerInfosSet::GetLayerByIndex(std::uint32_t index) const {
    return index < m_layers.size() ? m_layers[index] : nullptr;
}

MOX_STATUS Mox_LayerInfosSet::AddLayerFilter(Mox_LayerFilter* filter) {
    if (!filter) return MOX_FAILURE;
    m_filters.push_back(filter);
    return MOX_SUCCESS;
}

Mox_LayerFilter* Mox_LayerInfosSet::GetLayerFilterByIndex(std::uint32_t index) const {
    return index < m_filters.size() ? m_filters[index] : nullptr;
}

MOX_STATUS Mox_LayerInfosSet::WriteFile(Mox_File* file) const {
    if (!file) return MOX_FAILURE;
    MoxSegmentHead head;
    if (MoxFeatSegment::Begin(file, head, MoxSegLayerInfosSet, 0) != MOX_SUCCESS) return MOX_FAILURE;
    MoxRecordPtr record = MoxMakeRecord(kInfoRecord, kInfoBytes, 1);
    if (!record) return MOX_FAILURE;
    MoxPayloadWriter w(record.get());
    w.I32(m_defaultLayer);
    w.I32(m_defaultFilter);
    w.U32(static_cast<std::uint32_t>(m_layers.size()));
    w.U32(static_cast<std::uint32_t>(m_filters.size()));
    if (!w.Ok() || MoxFeatSegment::Record(file, head, record) != MOX_SUCCESS) return MOX_FAILURE;
    // A filter or layer that cannot be written makes the save fail rather than lose it.
    for (const Mox_LayerFilter* filter : m_filters)
        if (filter && filter->WriteLayerFilter(&head, file) != MOX_SUCCESS) return MOX_FAILURE;
    if (MoxFeatSegment::Finish(file, head) != MOX_SUCCESS) return MOX_FAILURE;
    for (const Mox_Layer* layer : m_layers)
        if (layer && layer->WriteFile(file) != MOX_SUCCESS) return MOX_FAILURE;
    return MoxFeatSegment::End(file, MoxSegEndLayerInfosSet, static_cast<std::uint32_t>(m_defaultLayer));
}

MOX_STATUS Mox_LayerInfosSet::ReadFile(Mox_File* file, MoxSegmentHead* head) {
    if (!file || !head) return MOX_FAILURE;
    MoxRecordList records;
    MOX_STATUS status = records.Read(file, *head);
    if (status != MOX_SUCCESS) return status;
    bool corrupt = false;
    for (std::size_t i = 0; i < records.Count(); ++i) {
        const MoxControl* record = records[i];
        if (!record || record->version != 1) continue;
        if (record->type == kInfoRecord) {
            MoxPayloadReader r(record);
            std::int32_t defaultLayer = -1;
            std::int32_t defaultFilter = -1;
            if (!r.I32(defaultLayer) || !r.I32(defaultFilter)) {
                corrupt = true;
                continue;
            }
            m_defaultLayer = defaultLayer;
            // The default filter is read back too, so that a save keeps the user's choice.
            m_defaultFilter = defaultFilter;
        } else if (record->type == kFilterRecord) {
            auto filter = std::make_unique<Mox_LayerFilter>();
            if (filter->ReadLayerFilter(record) != MOX_SUCCESS) {
                corrupt = true;
                continue;
            }
            m_filters.push_back(filter.release());
        }
    }
    status = records.Release();
    if (status != MOX_SUCCESS) return status;
    if (corrupt) return MOX_ERR_RECORD_READ;
    for (;;) {
        MoxSegmentHead next;
        if (file->ReadSegmentHeadData(next) != MOX_SUCCESS) return MOX_ERR_SEGMENT_HEAD;
        if (next.kind == MoxSegEndLayerInfosSet) return MOX_SUCCESS;
        if (next.kind == MoxSegLayer) {
            auto layer = std::make_unique<Mox_Layer>(m_protoType);
            status = layer->ReadFile(file, &next);
            if (status != MOX_SUCCESS) return status;
            AddLayer(layer.release());
            continue;
        }
        status = file->SkipSegmentData(next);
        if (status == MOX_ERR_NO_MEMORY) return status;
        if (status != MOX_SUCCESS) return MOX_ERR_SEGMENT_HEAD;
    }
}
