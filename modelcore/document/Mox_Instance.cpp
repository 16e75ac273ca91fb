#include "Mox_Instance.h"

#include <algorithm>
#include <atomic>

#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_GlobalIDManager.h"
#include "Mox_MetaData.h"
#include "Mox_ProtoType.h"

namespace {

Mox_GlobalIDManager* IDManagerOf(Mox_DocumentManager* document) {
    return document != nullptr ? document->GetGlobalIDManger() : nullptr;
}

}  // namespace

Mox_Instance::Mox_Instance(Mox_DocumentManager* document) : m_document(document) {
    for (int i = 0; i < 16; ++i) m_placement.m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

Mox_Instance::~Mox_Instance() {
    Mox_GlobalIDManager* ids = IDManagerOf(m_document);
    if (m_protoID != 0) {
        if (Mox_ProtoType* proto = GetProtoType()) proto->Release();
        m_protoID = 0;
    }
    if (ids != nullptr) {
        // Withdraw the ID only while it is this instance's; an unregistered instance must not
        // take another one's entry with it.
        Mox_Instance* registered = nullptr;
        if (ids->GetInstanceByID(m_id, registered) == MOX_SUCCESS && registered == this)
            ids->DelInstanceID(m_id);
    }
    for (Mox_MetaData* entry : m_metaData) delete entry;
}

MOX_STATUS Mox_Instance::RegisterID(std::uint32_t id) {
    Mox_GlobalIDManager* ids = IDManagerOf(m_document);
    if (ids == nullptr) return MOX_FAILURE;
    std::uint32_t wanted = id;
    if (ids->RegInstanceID(this, wanted) != MOX_SUCCESS) return MOX_FAILURE;
    m_id = wanted;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Instance::GetPlacement(std::uint32_t& placementID, MOX_MTX32& placement) const {
    placementID = m_placementID;
    placement = m_placement;
    return MOX_SUCCESS;
}

namespace {
std::atomic<std::uint64_t> g_placementIDChanges{0};
}

std::uint64_t Mox_Instance::PlacementIDChanges() {
    return g_placementIDChanges.load(std::memory_order_relaxed);
}

void Mox_Instance::SetPlcID(std::uint32_t placementID) {
    if (placementID != m_placementID) g_placementIDChanges.fetch_add(1, std::memory_order_relaxed);
    m_placementID = placementID;
}

void Mox_Instance::SetPlacement(std::uint32_t placementID, const MOX_MTX32& placement) {
    SetPlcID(placementID);
    m_placement = placement;
}

void Mox_Instance::SetColor(float r, float g, float b, float a) {
    m_color = MOX_RGBA32{r, g, b, a};
    m_hasColor = true;
}

void Mox_Instance::SetMaterial(const MOX_MAT32& material) {
    m_material = material;
    m_hasMaterial = true;
}

std::wstring Mox_Instance::GetInsName() const {
    if (!m_name.empty()) return m_name;
    if (Mox_ProtoType* proto = GetProtoType()) return proto->GetProtoName();
    return std::wstring();
}

MOX_STATUS Mox_Instance::SetFilePath(const std::wstring& path) {
    m_filePath = path;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Instance::SetGUID(const std::wstring& guid) {
    m_guid = guid;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Instance::SetNumber(std::int32_t number) {
    m_number = number;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Instance::SetProtoLink(const std::wstring& link) {
    m_protoLink = link;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Instance::RegProtoLink(const std::wstring& link) {
    Mox_GlobalIDManager* ids = IDManagerOf(m_document);
    if (ids == nullptr) return MOX_FAILURE;
    return ids->RegProtoLinkString(link, m_protoID);
}

Mox_ProtoType* Mox_Instance::GetProtoType() const {
    if (m_protoID == 0) return nullptr;
    Mox_GlobalIDManager* ids = IDManagerOf(m_document);
    if (ids == nullptr) return nullptr;
    Mox_ProtoType* proto = nullptr;
    ids->GetProtoTypeByID(m_protoID, proto);
    return proto;
}

std::uint32_t Mox_Instance::GetLODCount() const {
    Mox_ProtoType* proto = GetProtoType();
    return proto != nullptr ? proto->GetLODCount() : 0;
}

Mox_MetaData* Mox_Instance::GetMetaDataByIndex(std::uint32_t index) const {
    return index < m_metaData.size() ? m_metaData[index] : nullptr;
}

MOX_STATUS Mox_Instance::AddMetaData(Mox_MetaData* metaData) {
    if (metaData != nullptr) m_metaData.push_back(metaData);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Instance::DelMetaDataByTitle(const std::wstring& title) {
    auto it = std::find_if(m_metaData.begin(), m_metaData.end(),
                           [&](const Mox_MetaData* entry) { return entry->GetTitle() == title; });
    if (it == m_metaData.end()) return MOX_FAILURE;
    delete *it;
    m_metaData.erase(it);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Instance::WriteFile(Mox_File* file, MoxFileSaveTypeEnum saveType) {
    if (file == nullptr) return MOX_FAILURE;
    Mox_ProtoType* proto = GetProtoType();
    if (proto == nullptr) return MOX_FAILURE;
    // 1001 (written already in this save) is no failure.
    const MOX_STATUS status = proto->WriteCADFile(file, saveType);
    return status < 0 ? MOX_FAILURE : MOX_SUCCESS;
}

MOX_STATUS Mox_Instance::ReadFile(Mox_File* file) {
    if (file == nullptr) return MOX_FAILURE;
    MOX_STATUS status = RegProtoLink(m_protoLink);
    if (status == MOX_ALREADY_PRESENT) return MOX_SUCCESS;
    if (status != MOX_SUCCESS) return status;

    Mox_ProtoType* proto = new Mox_ProtoType(m_protoLink, m_document);
    proto->RegisterID(0);
    proto->SetFile(file);
    MoxSegmentHead head;
    status = file->ReadSegmentHeadData(head);
    if (status == MOX_SUCCESS) status = proto->ReadCADFile(file, &head);
    if (status != MOX_SUCCESS) {
        delete proto;
        return status;
    }
    return MOX_SUCCESS;
}
