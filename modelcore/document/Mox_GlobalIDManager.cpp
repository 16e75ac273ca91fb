#include "Mox_GlobalIDManager.h"

#include "Mox_File.h"
#include "Mox_Platform.h"
#include "Mox_ProtoIDManager.h"
#include "Mox_ProtoType.h"

namespace {

std::u16string Key(const std::wstring& text) {
    return Mox_Platform::WStringToUtf16(text);
}

// Counter registries (CAD paths, link texts): a known text keeps its ID (1001), a new one
// gets the counter plus one.
MOX_STATUS RegisterText(std::map<std::u16string, std::uint32_t>& registry, std::uint32_t& counter,
                        const std::wstring& text, std::uint32_t& id) {
    std::u16string key = Key(text);
    auto it = registry.find(key);
    if (it != registry.end()) {
        id = it->second;
        return MOX_ALREADY_PRESENT;
    }
    ++counter;
    id = counter;
    registry.emplace(std::move(key), id);
    return MOX_SUCCESS;
}

template <typename T>
MOX_STATUS FindIn(const std::map<std::uint32_t, T*>& registry, std::uint32_t id, T*& object) {
    auto it = registry.find(id);
    if (it == registry.end()) {
        object = nullptr;
        return MOX_ERR_NO_OBJECT;
    }
    object = it->second;
    return MOX_SUCCESS;
}

}  // namespace

// ---- files and CAD paths ----

MOX_STATUS Mox_GlobalIDManager::RegFileID(Mox_File* file, std::uint32_t& id) {
    if (id != 0) return MOX_FAILURE;
    if (file == nullptr || file->GetCADFilePath().empty()) return MOX_FAILURE;
    std::uint32_t fileID = 0;
    if (GetCADFileIDByPath(file->GetCADFilePath(), fileID) != MOX_SUCCESS) {
        id = 0;
        return MOX_FAILURE;
    }
    id = fileID;
    m_files.emplace(fileID, file);  // an earlier file of the same CAD path stays
    return MOX_SUCCESS;
}

MOX_STATUS Mox_GlobalIDManager::GetFileByID(std::uint32_t id, Mox_File*& file) {
    return FindIn(m_files, id, file);
}

MOX_STATUS Mox_GlobalIDManager::DelFileID(std::uint32_t id) {
    m_files.erase(id);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_GlobalIDManager::RegCADFilePath(std::wstring path, std::uint32_t& id) {
    return RegisterText(m_cadPaths, m_cadPathCounter, path, id);
}

MOX_STATUS Mox_GlobalIDManager::DelCADFilePath(std::wstring path) {
    return m_cadPaths.erase(Key(path)) ? MOX_SUCCESS : MOX_ERR_NO_OBJECT;
}

MOX_STATUS Mox_GlobalIDManager::GetCADFileIDByPath(std::wstring path, std::uint32_t& id) {
    auto it = m_cadPaths.find(Key(path));
    if (it == m_cadPaths.end()) {
        id = 0;
        return MOX_ERR_NO_OBJECT;
    }
    id = it->second;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_GlobalIDManager::DelCADFileIDByPath(std::wstring path) {
    m_cadPaths.erase(Key(path));
    if (m_cadPaths.empty()) m_cadPathCounter = 0;
    return MOX_SUCCESS;
}

// ---- instances ----

MOX_STATUS Mox_GlobalIDManager::RegInstanceID(Mox_Instance* instance, std::uint32_t& id) {
    if (instance == nullptr) return MOX_FAILURE;
    if (id != 0 && id != kMoxNewID)
        return m_instances.emplace(id, instance).second ? MOX_SUCCESS : MOX_FAILURE;
    std::uint32_t next = m_instances.empty() ? 1u : m_instances.rbegin()->first + 1u;
    if (next == 0 || next == kMoxNewID) return MOX_FAILURE;
    id = next;
    m_instances.emplace(id, instance);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_GlobalIDManager::GetInstanceByID(std::uint32_t id, Mox_Instance*& instance) {
    return FindIn(m_instances, id, instance);
}

MOX_STATUS Mox_GlobalIDManager::DelInstanceID(std::uint32_t id) {
    m_instances.erase(id);
    return MOX_SUCCESS;
}

// ---- link texts and prototypes ----

MOX_STATUS Mox_GlobalIDManager::RegProtoLinkString(const std::wstring& link, std::uint32_t& id) {
    return RegisterText(m_linkTexts, m_linkTextCounter, link, id);
}

MOX_STATUS Mox_GlobalIDManager::GetProtoIDByLinkString(const std::wstring& link, std::uint32_t& id) {
    auto it = m_linkTexts.find(Key(link));
    if (it == m_linkTexts.end()) {
        id = kMoxNewID;
        return MOX_ERR_NO_OBJECT;
    }
    id = it->second;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_GlobalIDManager::DelProtoLinkString(const std::wstring& link) {
    m_linkTexts.erase(Key(link));
    if (m_linkTexts.empty()) m_linkTextCounter = 0;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_GlobalIDManager::RegProtoTypeID(Mox_ProtoType* proto, std::uint32_t& id) {
    if (id != 0 && id != kMoxNewID) {
        // An explicit ID reserves its own link text, so that the counter never hands it out.
        std::wstring text = std::to_wstring(static_cast<std::int32_t>(id)) + L"|New";
        m_linkTexts.emplace(Key(text), id);
        std::uint32_t before = m_linkTextCounter;
        ++m_linkTextCounter;
        if (before < id) m_linkTextCounter = id;
        return m_protoTypes.emplace(id, proto).second ? MOX_SUCCESS : MOX_FAILURE;
    }
    if (proto == nullptr || proto->GetLinkString().empty()) return MOX_FAILURE;
    std::uint32_t linkID = kMoxNewID;
    if (GetProtoIDByLinkString(proto->GetLinkString(), linkID) != MOX_SUCCESS) {
        id = kMoxNewID;
        return MOX_FAILURE;
    }
    id = linkID;
    m_protoTypes.emplace(linkID, proto);  // an earlier prototype of the same link stays
    return MOX_SUCCESS;
}

MOX_STATUS Mox_GlobalIDManager::GetProtoTypeByID(std::uint32_t id, Mox_ProtoType*& proto) {
    return FindIn(m_protoTypes, id, proto);
}

MOX_STATUS Mox_GlobalIDManager::DelProtoTypeID(std::uint32_t id) {
    return m_protoTypes.erase(id) != 0 ? MOX_SUCCESS : MOX_ERR_NO_OBJECT;
}

MOX_STATUS Mox_GlobalIDManager::SetModifiedFlag(bool modified) {
    for (auto& entry : m_protoTypes)
        if (entry.second != nullptr) entry.second->SetDataStatus(modified);
    return MOX_SUCCESS;
}

// ---- entities of a prototype ----

namespace {

// The prototype's ID manager, null when the prototype is not registered.
Mox_ProtoIDManager* ManagerOf(const std::map<std::uint32_t, Mox_ProtoType*>& protos, std::uint32_t protoID) {
    auto it = protos.find(protoID);
    if (it == protos.end() || it->second == nullptr) return nullptr;
    return it->second->GetProtoIDManager();
}

template <typename T>
MOX_STATUS ForwardReg(Mox_ProtoIDManager* manager, T* object, std::uint32_t& id,
                      MOX_STATUS (Mox_ProtoIDManager::*reg)(T*, std::uint32_t&), std::uint32_t failedID) {
    if (object == nullptr) return MOX_FAILURE;
    if (manager == nullptr) {
        id = failedID;
        return MOX_ERR_NO_OBJECT;
    }
    if ((manager->*reg)(object, id) != MOX_SUCCESS) {
        id = failedID;
        return MOX_FAILURE;
    }
    return MOX_SUCCESS;
}

template <typename T>
MOX_STATUS ForwardGet(Mox_ProtoIDManager* manager, std::uint32_t id, T*& object,
                      MOX_STATUS (Mox_ProtoIDManager::*get)(std::uint32_t, T*&)) {
    object = nullptr;
    if (manager == nullptr) return MOX_ERR_NO_OBJECT;
    if ((manager->*get)(id, object) != MOX_SUCCESS) {
        object = nullptr;
        return MOX_ERR_NO_OBJECT;
    }
    return MOX_SUCCESS;
}

MOX_STATUS ForwardDel(Mox_ProtoIDManager* manager, std::uint32_t protoID, std::uint32_t id,
                      MOX_STATUS (Mox_ProtoIDManager::*del)(std::uint32_t)) {
    if (protoID == 0 || id == 0 || manager == nullptr) return MOX_ERR_NO_OBJECT;
    return (manager->*del)(id) == MOX_SUCCESS ? MOX_SUCCESS : MOX_ERR_NO_OBJECT;
}

}  // namespace

#define MOX_FORWARD_KIND(Kind, Type, failedID)                                                              \
    MOX_STATUS Mox_GlobalIDManager::Reg##Kind##ID(std::uint32_t protoID, Type* object, std::uint32_t& id) { \
        if (object == nullptr) return MOX_FAILURE;                                                          \
        return ForwardReg(ManagerOf(m_protoTypes, protoID), object, id, &Mox_ProtoIDManager::Reg##Kind##ID, \
                          failedID);                                                                        \
    }                                                                                                       \
    MOX_STATUS Mox_GlobalIDManager::Get##Kind##ByID(std::uint32_t protoID, std::uint32_t id,                \
                                                    Type*& object) {                                        \
        return ForwardGet(ManagerOf(m_protoTypes, protoID), id, object,                                     \
                          &Mox_ProtoIDManager::Get##Kind##ByID);                                            \
    }                                                                                                       \
    MOX_STATUS Mox_GlobalIDManager::Del##Kind##ID(std::uint32_t protoID, std::uint32_t id) {                \
        return ForwardDel(ManagerOf(m_protoTypes, protoID), protoID, id,                                    \
                          &Mox_ProtoIDManager::Del##Kind##ByID);                                            \
    }

MOX_FORWARD_KIND(Render, Mox_Render, kMoxNewID)
MOX_FORWARD_KIND(MeshEdge, Mox_Mesh_Edge, kMoxNewID)
MOX_FORWARD_KIND(MeshFace, Mox_Mesh_Face, kMoxNewID)
MOX_FORWARD_KIND(MeshCom, Mox_Mesh_Com, kMoxNewID)
MOX_FORWARD_KIND(Body, Mox_Body, kMoxNewID)
MOX_FORWARD_KIND(LineSet, Mox_LineSet, 0u)
MOX_FORWARD_KIND(NodeConnector, Mox_NodeConnector, 0u)
MOX_FORWARD_KIND(View, Mox_View, 0u)
MOX_FORWARD_KIND(PMI, Mox_PMI, 0u)

#undef MOX_FORWARD_KIND
