#include "Mox_LayerFilter.h"

#include "Mox_File.h"
#include "Mox_Platform.h"
#include "Mox_Record.h"

namespace {
constexpr std::uint32_t kFilterRecord = 67;
}  // namespace

Mox_LayerFilter::Mox_LayerFilter() = default;
Mox_LayerFilter::Mox_LayerFilter(const Mox_LayerFilter& other)
    : Mox_Entity(), m_name(other.m_name), m_description(other.m_description), m_states(other.m_states) {}

Mox_LayerFilter& Mox_LayerFilter::operator=(const Mox_LayerFilter& other) {
    m_name = other.m_name;
    m_description = other.m_description;
    m_states = other.m_states;
    return *this;
}

Mox_LayerFilter::~Mox_LayerFilter() = default;

MOX_STATUS Mox_LayerFilter::SetLayerFilterName(const std::wstring& name) {
    m_name = name;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_LayerFilter::SetDescription(const std::wstring& description) {
    m_description = description;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_LayerFilter::AddMapLayerState(std::int32_t layer, bool shown) {
    m_states.emplace(layer, shown);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_LayerFilter::WriteLayerFilter(MoxSegmentHead* head, Mox_File* file) const {
    if (!head || !file) return MOX_FAILURE;
    const std::u16string name = Mox_Platform::WStringToUtf16(m_name);
    const std::u16string description = Mox_Platform::WStringToUtf16(m_description);
    const std::uint64_t p = name.size() + 1;
    const std::uint64_t q = description.size() + 1;
    const std::uint64_t m = m_states.size();
    const std::uint64_t bytes = 2 * p + 2 * q + 8 * m + 15;
    if (bytes > UINT32_MAX) return MOX_FAILURE;
    MoxRecordPtr record = MoxMakeRecord(kFilterRecord, static_cast<std::uint32_t>(bytes), 1);
    if (!record) return MOX_ERR_NO_MEMORY;
    MoxPayloadWriter w(record.get());
    w.U32(static_cast<std::uint32_t>(p));
    w.U32(static_cast<std::uint32_t>(q));
    w.U32(static_cast<std::uint32_t>(m));
    w.Utf16Field(m_name, p);
    w.Utf16Field(m_description, q);
    for (const auto& entry : m_states) {
        w.I32(entry.first);
        const unsigned char state[4] = {static_cast<unsigned char>(entry.second ? 1 : 0), 0, 0, 0};
        w.Bytes(state, 4);
    }
    w.Zeros(3);
    if (!w.Ok()) return MOX_FAILURE;
    return file->WriteSegmentRecordData(*head, record.get()) == MOX_SUCCESS ? MOX_SUCCESS : MOX_FAILURE;
}

MOX_STATUS Mox_LayerFilter::ReadLayerFilter(const MoxControl* record) {
    if (!record || record->type != kFilterRecord || record->version != 1) return MOX_FAILURE;
    MoxPayloadReader r(record);
    std::uint32_t p = 0, q = 0, m = 0;
    if (!r.U32(p) || !r.U32(q) || !r.U32(m)) return MOX_ERR_RECORD_READ;
    // Every count is checked against what the payload holds before anything is read.
    if (!r.Has(12, 2 * std::uint64_t(p) + 2 * std::uint64_t(q) + 8 * std::uint64_t(m)))
        return MOX_ERR_RECORD_READ;
    r.Utf16Field(p, m_name);
    r.Utf16Field(q, m_description);
    for (std::uint32_t i = 0; i < m; ++i) {
        std::int32_t layer = 0;
        const unsigned char* state = nullptr;
        r.I32(layer);
        state = r.Bytes(4);
        AddMapLayerState(layer, state && state[0] != 0);
    }
    return MOX_SUCCESS;
}
