// The document object: construction, destruction, its lists and tables, and the calls by
// which the file blocks reach the document layer.

#include "Mox_DocumentManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "Mox_AesHelper.h"
#include "Mox_File.h"
#include "Mox_GlobalIDManager.h"
#include "Mox_Instance.h"
#include "Mox_KAFLog.h"
#include "Mox_LogFileEx.h"
#include "Mox_Platform.h"
#include "Mox_Preview.h"
#include "Mox_ProtoType.h"
#include "Mox_Record.h"

// The two calls of the blocks that see the document's private state.
struct Mox_DocumentHooks {
    static MoxDocumentSaveTypeEnum DocumentSaveType(Mox_DocumentManager* doc) {
        // While a save writes temporary files, every block writes to its save-as path.
        return doc->m_writingTemp ? MoxDocSaveAs : doc->m_docSaveType;
    }
    static void NoteReadProtoType(Mox_DocumentManager* doc, Mox_File* file, Mox_ProtoType* proto) {
        if (!doc->m_loading) return;
        doc->m_readProtos[file].push_back(proto);
        doc->m_loadedProtos.push_back(proto);
    }
};

namespace {

MoxDocumentSaveTypeEnum HookDocumentSaveType(Mox_DocumentManager* doc) {
    return Mox_DocumentHooks::DocumentSaveType(doc);
}

const KAFLog* HookLogSwitches(Mox_DocumentManager* doc) {
    return &doc->GetKAFLogIni();
}

Mox_LogFileEx* HookLogFile(Mox_DocumentManager* doc) {
    return doc->GetKAFLogFile();
}

MOX_STATUS HookRegisterFile(Mox_DocumentManager* doc, Mox_File* file, std::uint32_t id,
                            std::uint32_t& chosen) {
    chosen = id;
    return doc->GetGlobalIDManger()->RegFileID(file, chosen);
}

MOX_STATUS HookWriteProtoType(Mox_ProtoType* proto, Mox_File* file, MoxFileSaveTypeEnum saveType) {
    return proto->WriteCADFile(file, saveType);
}

MOX_STATUS HookReadProtoType(Mox_DocumentManager* doc, Mox_File* file, MoxSegmentHead& head,
                             Mox_ProtoType*& proto) {
    proto = new (std::nothrow) Mox_ProtoType(L"", doc);
    if (!proto) return MOX_ERR_NO_MEMORY;
    proto->SetFile(file);
    const MOX_STATUS r = proto->ReadCADFile(file, &head);
    if (r != MOX_SUCCESS) {
        delete proto;
        proto = nullptr;
        return r;
    }
    if (doc) Mox_DocumentHooks::NoteReadProtoType(doc, file, proto);
    return MOX_SUCCESS;
}

MOX_STATUS HookDescribeProtoType(Mox_ProtoType* proto, MoxProtoTypeFacts& facts) {
    facts.name = proto->GetProtoName();
    facts.type = proto->GetType();
    facts.isCADFileTop = proto->IsCADFileTop();
    facts.childFilePaths.clear();
    for (std::uint64_t i = 0; i < proto->GetChildInsNum(); ++i) {
        if (Mox_Instance* child = proto->GetChildIns(i)) facts.childFilePaths.push_back(child->GetFilePath());
    }
    return MOX_SUCCESS;
}

MOX_STATUS HookBindProtoType(Mox_ProtoType* proto, const std::wstring& linkText) {
    Mox_DocumentManager* doc = proto->GetDocumentManager();
    if (!doc) return MOX_FAILURE;
    std::uint32_t id = 0;
    doc->GetGlobalIDManger()->RegProtoLinkString(linkText, id);
    proto->SetLinkString(linkText);
    return proto->RegisterID(0);
}

MOX_STATUS HookSetProtoTypeCADFilePath(Mox_ProtoType* proto, const std::wstring& path) {
    return proto->SetCADFilePath(path);
}

bool HookParentFileIsOld(Mox_DocumentManager* doc, const std::wstring& kafPath) {
    Mox_File* parent = doc->GetParentFileByChildFilePath(kafPath);
    return parent && parent->IsOldVersion();
}

void HookDeleteProtoType(Mox_ProtoType* proto) {
    delete proto;
}

void InstallFileHooks() {
    static std::once_flag once;
    std::call_once(once, [] {
        MoxFileHooks hooks;
        hooks.documentSaveType = HookDocumentSaveType;
        hooks.logSwitches = HookLogSwitches;
        hooks.logFile = HookLogFile;
        hooks.registerFile = HookRegisterFile;
        hooks.writeProtoType = HookWriteProtoType;
        hooks.readProtoType = HookReadProtoType;
        hooks.describeProtoType = HookDescribeProtoType;
        hooks.bindProtoType = HookBindProtoType;
        hooks.setProtoTypeCADFilePath = HookSetProtoTypeCADFilePath;
        hooks.parentFileIsOld = HookParentFileIsOld;
        hooks.deleteProtoType = HookDeleteProtoType;
        Mox_File::SetHooks(hooks);
    });
}

}  // namespace

Mox_DocumentManager::Mox_DocumentManager()
    : m_idManager(new Mox_GlobalIDManager()), m_kafLog(new Mox_KAFLog()), m_cipher(new Mox_AesHelper()) {
    InstallFileHooks();
}

Mox_DocumentManager::~Mox_DocumentManager() {
    for (Mox_File* file : m_files) {
        if (!file) continue;
        m_idManager->DelFileID(file->GetFileID());
        m_idManager->DelCADFileIDByPath(file->GetCADFilePath());
    }
    // Prototypes of a load that stopped early, placed by nothing and tops of no block.
    DropOrphans();
    // Releasing a block's last top prototype deletes the block and takes it off m_files.
    const std::vector<Mox_ProtoType*> tops = m_tops;
    m_tops.clear();
    m_defaultTop = nullptr;
    for (Mox_ProtoType* top : tops) {
        if (top) top->Release();
    }
    ReleaseUnheldBlockTops();
    // Blocks left without any top prototype belong to nobody else; each goes once, after the
    // last prototype of it.
    const std::set<Mox_File*> blocks(m_files.begin(), m_files.end());
    m_files.clear();
    for (Mox_File* file : blocks) {
        if (file && file->GetTopProtoTypeNum() == 0) Mox_File::LetGo(file);
    }
    m_loadList.clear();
    m_kafLog->GetKAFLogFile()->Close();
    delete m_kafLog;
    delete m_cipher;
    delete m_idManager;
}

// Top prototypes of blocks that nothing holds any more (a damaged file left them without a
// placing instance): releasing them deletes them and, with the last one, their block.
void Mox_DocumentManager::ReleaseUnheldBlockTops() {
    for (bool released = true; released;) {
        released = false;
        for (Mox_File* file : m_files) {
            for (std::uint32_t t = 0; !released && file && t < file->GetTopProtoTypeNum(); ++t) {
                Mox_ProtoType* top = file->GetTopProtoTypeByIndex(t);
                if (top && static_cast<std::int32_t>(top->GetRefCount()) <= 0) {
                    top->Release();
                    released = true;
                }
            }
            if (released) break;  // the release may have changed m_files
        }
    }
}

// ---- tables and lists ----

MOX_STATUS Mox_DocumentManager::SetUserDePassword(const std::wstring& kafPath, const std::wstring& password) {
    m_userPasswords[kafPath] = password;
    return MOX_SUCCESS;
}

std::wstring Mox_DocumentManager::SearchUserDePasswordByKAFPath(const std::wstring& kafPath) const {
    const auto it = m_userPasswords.find(kafPath);
    return it == m_userPasswords.end() ? std::wstring() : it->second;
}

MOX_STATUS Mox_DocumentManager::DePassword(const std::wstring& stored, std::wstring& plain) {
    return m_cipher->aesUncrypt(stored, plain);
}

MOX_STATUS Mox_DocumentManager::Password(const std::wstring& plain, std::wstring& cipherText) {
    return m_cipher->aesEncrypt(plain, cipherText);
}

// 0 when the file has no password or the one supplied for its path matches; 1002 when none
// was supplied, -1023 when it is wrong. The supplied password is also compared in its stored
// form, because the cipher keeps only the first 16 bytes of a long password; and, when its
// UTF-8 form does not match, in its GBK form, in which Windows writers in the Chinese code
// page encode it.
MOX_STATUS Mox_DocumentManager::CheckUserPassword(const std::wstring& kafPath, const std::wstring& stored) {
    if (stored.empty()) return MOX_SUCCESS;
    const auto user = m_userPasswords.find(kafPath);
    if (user == m_userPasswords.end()) return MOX_NEED_PASSWORD;
    std::wstring plain;
    if (DePassword(stored, plain) == MOX_SUCCESS && plain == user->second) return MOX_SUCCESS;
    auto lower = [](std::wstring t) {
        for (wchar_t& c : t) c = (c >= L'A' && c <= L'F') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
        return t;
    };
    std::wstring cipherText;
    if (Password(user->second, cipherText) == MOX_SUCCESS && !cipherText.empty() &&
        lower(cipherText) == lower(stored))
        return MOX_SUCCESS;
    std::string gbk;
    if (cipherText.empty() || !Mox_Platform::WStringToGbk(user->second, 16, gbk)) return MOX_ERR_PASSWORD;
    if (gbk == Mox_Platform::WStringToString(user->second)) return MOX_ERR_PASSWORD;  // ASCII: tried
    std::wstring gbkCipher;
    if (m_cipher->aesEncryptNarrow(gbk, gbkCipher) == MOX_SUCCESS && lower(gbkCipher) == lower(stored))
        return MOX_SUCCESS;
    return MOX_ERR_PASSWORD;
}

MOX_STATUS Mox_DocumentManager::SetDefaultTopProto(Mox_ProtoType* proto) {
    if (!proto) return MOX_FAILURE;
    const bool isTop = std::find(m_tops.begin(), m_tops.end(), proto) != m_tops.end();
    m_defaultTop = isTop ? proto : nullptr;
    if (!proto->GetFile()) return MOX_FAILURE;
    proto->GetFile()->SetTopFile(true);
    return isTop ? MOX_SUCCESS : MOX_FAILURE;
}

Mox_ProtoType* Mox_DocumentManager::GetTopProtoTypeByIndex(std::uint32_t index) const {
    return index < m_tops.size() ? m_tops[index] : nullptr;
}

MOX_STATUS Mox_DocumentManager::AddTopProtoType(Mox_ProtoType* proto) {
    if (proto) m_tops.push_back(proto);
    return MOX_SUCCESS;
}

Mox_File* Mox_DocumentManager::GetFileByIndex(std::uint32_t index) const {
    return index < m_files.size() ? m_files[index] : nullptr;
}

void Mox_DocumentManager::AddFile(Mox_File* file) {
    if (file) m_files.push_back(file);
}

MOX_STATUS Mox_DocumentManager::RemoveFile(Mox_File* file) {
    const auto it = std::find(m_files.begin(), m_files.end(), file);
    if (file && it != m_files.end()) m_files.erase(it);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_DocumentManager::AddToKAFLoadList(const std::wstring& kafPath, Mox_File* file) {
    return m_loadList.emplace(kafPath, file).second ? MOX_SUCCESS : MOX_ALREADY_PRESENT;
}

Mox_File* Mox_DocumentManager::InqTopFileFromKAFLoadList(const std::wstring& kafPath) const {
    const auto it = m_loadList.find(kafPath);
    return it == m_loadList.end() ? nullptr : it->second;
}

MOX_STATUS Mox_DocumentManager::DelKAFFileFromLoadList(const std::wstring& kafPath) {
    m_loadList.erase(kafPath);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_DocumentManager::ClearKAFLoadList() {
    m_loadList.clear();
    return MOX_SUCCESS;
}

MOX_STATUS Mox_DocumentManager::AddProtoRef(std::uint32_t protoID) {
    ++m_protoRefs[protoID];
    return MOX_SUCCESS;
}

MOX_STATUS Mox_DocumentManager::ClearProtoRef() {
    m_protoRefs.clear();
    return MOX_SUCCESS;
}

Mox_File* Mox_DocumentManager::GetParentFileByChildFilePath(const std::wstring& childPath) const {
    const auto it = m_childPaths.find(childPath);
    return it == m_childPaths.end() ? nullptr : it->second;
}

Mox_ProtoType* Mox_DocumentManager::GetProtoTypeByID(std::uint32_t id) const {
    Mox_ProtoType* proto = nullptr;
    m_idManager->GetProtoTypeByID(id, proto);
    return proto;
}

Mox_Instance* Mox_DocumentManager::GetInstanceByID(std::uint32_t id) const {
    Mox_Instance* instance = nullptr;
    m_idManager->GetInstanceByID(id, instance);
    return instance;
}

KAFLog& Mox_DocumentManager::GetKAFLogIni() {
    return m_kafLog->GetKAFLogIni();
}

Mox_LogFileEx* Mox_DocumentManager::GetKAFLogFile() const {
    return m_kafLog->GetKAFLogFile();
}

// ---- titles of blocks that share one KAF file ----

MOX_STATUS Mox_DocumentManager::ConvertTitleToCADFileTitle(Mox_File* target, Mox_File* source) {
    if (!target || !source) return MOX_SUCCESS;
    target->SetTitle(source->GetTitle());
    target->SetDataSource(source->GetDataSource());
    target->SetConvTookit(source->GetConvTookit());
    target->SetKAFConversion(source->GetKAFConversion());
    target->SetKAFVersion(source->GetKAFVersion());
    target->SetKAFTime(source->GetKAFTime());
    target->SetPolygonNum(source->GetPolygonNum());
    target->SetProtoTypeNum(source->GetProtoTypeNum());
    return MOX_SUCCESS;
}

MOX_STATUS Mox_DocumentManager::ConvertOptionToCADFileOption(Mox_File*, Mox_File*) {
    return MOX_SUCCESS;
}

MOX_STATUS Mox_DocumentManager::ConvertPreViewToCADFilePreView(Mox_File* target, Mox_File* source) {
    if (!target || !source || !source->GetFilePreview()) return MOX_ERR_NO_OBJECT;
    const Mox_Preview* from = source->GetFilePreview();
    // Each preview frees its own bytes, so the target gets a copy.
    unsigned char* bytes = nullptr;
    if (from->GetStreamSize() > 0) {
        bytes = static_cast<unsigned char*>(std::malloc(from->GetStreamSize()));
        if (!bytes) return MOX_ERR_NO_MEMORY;
        if (from->GetStream()) std::memcpy(bytes, from->GetStream(), from->GetStreamSize());
    }
    Mox_Preview* preview = new (std::nothrow) Mox_Preview();
    if (!preview) {
        std::free(bytes);
        return MOX_ERR_NO_MEMORY;
    }
    preview->SetType(from->GetType());
    preview->SetStreamSize(from->GetStreamSize());
    preview->SetStream(bytes);
    target->SetFilePreview(preview);
    return MOX_SUCCESS;
}
