// Saving a document: every block to its own KAF path, or under a new target by save type.
// Each target is written to a temporary file beside it and renamed over it only when every
// block of the save has been written, so a failed save leaves the old files whole.

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_GlobalIDManager.h"
#include "Mox_Instance.h"
#include "Mox_KAFLog.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "Mox_SafeFile.h"
#include "Mox_Utility.h"

namespace fs = std::filesystem;

namespace {
// Temporary files of one save that keep their descriptors.
constexpr std::size_t kHeldTempFiles = 256;
}  // namespace

MOX_STATUS Mox_DocumentManager::WriteBlocks(const std::vector<Mox_File*>& blocks,
                                            MoxFileSaveTypeEnum saveType, bool toSaveAsPath) {
    m_saveList.clear();
    m_idManager->SetModifiedFlag(true);
    m_saveError = 0;
    // The system's reason of an output that failed, for the caller's message.
    const auto outputFailed = [this](int error) {
        m_saveError = error ? error : EIO;
        return MOX_ERR_OUTPUT_OPEN;
    };

    // One temporary file per distinct target, in the order the targets are first met.
    std::vector<Mox_SafeFile> temps;
    std::map<std::wstring, std::size_t> tempOf;
    std::vector<std::wstring> keptSaveAs;
    for (Mox_File* block : blocks) {
        if (!block) return MOX_FAILURE;
        keptSaveAs.push_back(block->GetKAFSaveAsPath());
        const std::wstring target = toSaveAsPath ? block->GetKAFSaveAsPath() : block->GetKAFPath();
        if (tempOf.count(target)) continue;
        std::string path = Mox_Platform::WStringToPath(target).native();
        // A linked target is replaced where the link points, and the link stays.
        std::error_code ec;
        if (!path.empty() && fs::is_symlink(path, ec)) {
            const fs::path real = fs::canonical(path, ec);
            if (!ec) path = real.string();
        }
        // The blocks write the temporary files by name. A descriptor keeps an unnamed file
        // alive, so a crash leaves nothing; beyond a number of targets the files get names and
        // their descriptors go, so that a save of many files holds no descriptor per file.
        Mox_SafeFile temp;
        if (target.empty()) return outputFailed(ENOENT);
        errno = 0;
        if (!temp.Open(path) || (temps.size() >= kHeldTempFiles && !temp.Close())) return outputFailed(errno);
        tempOf[target] = temps.size();
        temps.push_back(std::move(temp));
    }

    MOX_STATUS status = MOX_SUCCESS;
    m_writingTemp = true;
    for (Mox_File* block : blocks) {
        const std::wstring target = toSaveAsPath ? block->GetKAFSaveAsPath() : block->GetKAFPath();
        const bool append = AddToKAFSaveList(target) == MOX_ALREADY_PRESENT;
        const Mox_SafeFile& temp = temps[tempOf[target]];
        block->SetKAFSaveAsPath(Mox_Platform::PathToWString(temp.TempPath()));
        status = block->WriteCADFile(saveType, append);
        block->SetKAFSaveAsPath(target);
        if (block->GetWriteError()) m_saveError = block->GetWriteError();
        if (status != MOX_SUCCESS) break;
    }
    m_writingTemp = false;
    if (!toSaveAsPath) {
        // A save in place leaves the blocks' save-as paths as they were.
        for (std::size_t i = 0; i < blocks.size(); ++i) blocks[i]->SetKAFSaveAsPath(keptSaveAs[i]);
    }
    if (status != MOX_SUCCESS) return status;  // the temporary files go with temps

    // Every temporary file is checked before the first rename, so that a target that cannot
    // be replaced fails the save while all targets still hold their old content.
    for (Mox_SafeFile& temp : temps) {
        struct stat st;
        const bool replaceable =
            ::lstat(temp.Target().c_str(), &st) != 0 ? errno == ENOENT : S_ISREG(st.st_mode);
        if (!replaceable) return outputFailed(EEXIST);
        errno = 0;
        if (!temp.Sync()) return outputFailed(errno);
    }
    for (Mox_SafeFile& temp : temps) {
        errno = 0;
        if (!temp.Commit()) return outputFailed(errno);
    }
    m_saveList.clear();
    return MOX_SUCCESS;
}

MOX_STATUS Mox_DocumentManager::SaveDocument() {
    m_docSaveType = MoxDocSaveInPlace;
    m_savePath = m_loadPath;
    if (m_tops.empty()) return MOX_ERR_NOTHING_TO_SAVE;
    InitKAFLog(1, 2, m_savePath, m_tops.front());
    return WriteBlocks(m_files, MoxFileSavePerBlock, false);
}

MOX_STATUS Mox_DocumentManager::SaveDocumentAs(const std::wstring& targetPath, MoxFileSaveTypeEnum saveType) {
    // A save that fails leaves the document's paths as they were.
    const MoxFileSaveTypeEnum keptSaveType = m_fileSaveType;
    m_fileSaveType = saveType;
    if (m_tops.empty()) return MOX_ERR_NOTHING_TO_SAVE;
    const std::wstring keptSavePath = m_savePath;
    const MoxDocumentSaveTypeEnum keptDocSaveType = m_docSaveType;
    std::vector<std::wstring> keptSaveAs;
    for (Mox_File* file : m_files) keptSaveAs.push_back(file ? file->GetKAFSaveAsPath() : std::wstring());
    m_savePath = targetPath;
    m_docSaveType = MoxDocSaveAs;
    InitKAFLog(1, 2, targetPath, m_tops.front());
    SetAllKAFFilePath(targetPath, saveType);
    // Old targets are replaced by the rename at the end, never deleted before the write.
    const MOX_STATUS status = WriteBlocks(m_files, saveType, true);
    if (status != MOX_SUCCESS) {
        m_savePath = keptSavePath;
        m_fileSaveType = keptSaveType;
        m_docSaveType = keptDocSaveType;
        for (std::size_t i = 0; i < m_files.size(); ++i)
            if (m_files[i]) m_files[i]->SetKAFSaveAsPath(keptSaveAs[i]);
    }
    return status;
}

MOX_STATUS Mox_DocumentManager::SaveSingleFileAs(const std::wstring& targetPath, Mox_File* file,
                                                 MoxFileSaveTypeEnum saveType) {
    m_docSaveType = MoxDocSaveAs;
    if (!file) return MOX_FAILURE;
    std::set<Mox_File*> seen;
    std::vector<Mox_File*> blocks{file};
    CollectAssemblyFiles(file, seen, blocks);
    SetGivenFilePath(targetPath, saveType, blocks);
    return WriteBlocks(blocks, saveType, true);
}

MOX_STATUS Mox_DocumentManager::SetFileSaveType(MoxFileSaveTypeEnum saveType) {
    m_fileSaveType = saveType;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_DocumentManager::SetAllFilesCompressType(MoxCompressTypeEnum type) {
    for (Mox_File* file : m_files) {
        if (file) file->SetCompressType(type);
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_DocumentManager::SetPassword(const std::wstring& password) {
    std::wstring cipherText;
    const MOX_STATUS r = Password(password, cipherText);
    if (r != MOX_SUCCESS) return r;
    for (Mox_File* file : m_files) {
        if (file) file->SetPassword(cipherText);
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_DocumentManager::SetAllKAFFilePath(const std::wstring& targetPath,
                                                  MoxFileSaveTypeEnum saveType) {
    SetSaveAsPaths(targetPath, saveType, m_files);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_DocumentManager::SetGivenFilePath(const std::wstring& targetPath, MoxFileSaveTypeEnum saveType,
                                                 const std::vector<Mox_File*>& files) {
    SetSaveAsPaths(targetPath, saveType, files);
    return MOX_SUCCESS;
}

// Names taken from the blocks (CAD file names come from the files read) are reduced to safe
// base names, so every block lands inside the chosen folder.
void Mox_DocumentManager::SetSaveAsPaths(const std::wstring& targetPath, MoxFileSaveTypeEnum saveType,
                                         const std::vector<Mox_File*>& files) {
    const std::wstring folder = Mox_Platform::PathFolder(targetPath);
    for (Mox_File* file : files) {
        if (!file) continue;
        switch (saveType) {
            case MoxFileSaveOneFile:
                file->SetKAFSaveAsPath(targetPath);
                break;
            case MoxFileSavePerCADFile:
                file->SetKAFSaveAsPath(file->IsTopFile() ? targetPath : folder + file->GetCADFileSaveName());
                break;
            case MoxFileSavePerBlock:
                file->SetKAFSaveAsPath(
                    file->IsTopFile()
                        ? targetPath
                        : folder + Mox_Utility::SafeBaseName(Mox_Platform::PathName(file->GetKAFPath())));
                break;
            default:
                break;
        }
    }
}

MOX_STATUS Mox_DocumentManager::DeleteKAFFile() {
    return DeleteGivenKAFFile(m_files);
}

MOX_STATUS Mox_DocumentManager::DeleteGivenKAFFile(const std::vector<Mox_File*>& files) {
    for (Mox_File* file : files) {
        if (!file || file->GetKAFSaveAsPath().empty()) continue;
        std::error_code ec;
        std::filesystem::remove(Mox_Platform::WStringToPath(file->GetKAFSaveAsPath()), ec);
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_DocumentManager::AddToKAFSaveList(const std::wstring& targetPath) {
    return m_saveList.insert(targetPath).second ? MOX_SUCCESS : MOX_ALREADY_PRESENT;
}

MOX_STATUS Mox_DocumentManager::ClearKAFSaveList() {
    m_saveList.clear();
    return MOX_SUCCESS;
}

MoxFileSaveTypeEnum Mox_DocumentManager::ComputeFileSaveType(Mox_ProtoType* proto) {
    m_fileSaveType = MoxFileSaveOneFile;
    if (!proto) return m_fileSaveType;
    const std::wstring own = proto->GetFile() ? proto->GetFile()->GetKAFPath() : std::wstring();
    for (std::uint64_t i = 0; i < proto->GetChildInsNum(); ++i) {
        Mox_Instance* child = proto->GetChildIns(i);
        if (child && child->GetFilePath() != own) {
            m_fileSaveType = MoxFileSavePerCADFile;
            break;
        }
    }
    return m_fileSaveType;
}

MOX_STATUS Mox_DocumentManager::SearchFilesOfAssembly(Mox_File* file, std::set<Mox_File*>& files) {
    if (!file) return MOX_FAILURE;
    const bool listed = files.count(file) != 0;
    std::vector<Mox_File*> order;
    CollectAssemblyFiles(file, files, order);
    if (!listed) files.erase(file);
    return MOX_SUCCESS;
}

// Depth first over the blocks that the top prototypes' children live in; each block once,
// so blocks that refer to each other in a ring end the walk. A stack of its own: a chain of
// blocks may be as deep as the assembly.
void Mox_DocumentManager::CollectAssemblyFiles(Mox_File* file, std::set<Mox_File*>& seen,
                                               std::vector<Mox_File*>& order) {
    struct Frame {
        Mox_File* file;
        std::uint32_t top;
        std::uint64_t child;
    };
    seen.insert(file);
    std::vector<Frame> stack{{file, 0, 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.top >= frame.file->GetTopProtoTypeNum()) {
            stack.pop_back();
            continue;
        }
        Mox_ProtoType* top = frame.file->GetTopProtoTypeByIndex(frame.top);
        if (!top || frame.child >= top->GetChildInsNum()) {
            ++frame.top;
            frame.child = 0;
            continue;
        }
        Mox_Instance* child = top->GetChildIns(frame.child++);
        Mox_ProtoType* placed = child ? child->GetProtoType() : nullptr;
        Mox_File* block = placed ? placed->GetFile() : nullptr;
        if (!block || block == frame.file || seen.count(block)) continue;
        order.push_back(block);
        seen.insert(block);
        stack.push_back({block, 0, 0});
    }
}

void Mox_DocumentManager::InitKAFLog(int printType, int printLevel, const std::wstring& targetPath,
                                     Mox_ProtoType* proto) {
    const Mox_File* block = !m_files.empty() && proto ? proto->GetFile() : nullptr;
    m_kafLog->InitKAFLog(printType, printLevel, targetPath, block);
}
