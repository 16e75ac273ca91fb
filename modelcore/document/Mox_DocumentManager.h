#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Mox_DocumentTypes.h"
#include "Mox_Types.h"

class Mox_AesHelper;
class Mox_Entity;
class Mox_File;
class Mox_GlobalIDManager;
class Mox_Instance;
class Mox_KAFLog;
class Mox_LogFileEx;
class Mox_ProtoType;
struct KAFLog;

// The model document: every KAF file block read from one model file and from the KAF
// files its assemblies refer to, with the top prototypes of the assembly. Owns its
// blocks' bookkeeping, the global ID manager, the model log and the password cipher; holds
// the top prototypes by reference count.
class MODELCORE_API Mox_DocumentManager {
public:
    Mox_DocumentManager();
    ~Mox_DocumentManager();
    Mox_DocumentManager(const Mox_DocumentManager&) = delete;
    Mox_DocumentManager& operator=(const Mox_DocumentManager&) = delete;

    // The most prototypes a chain of placements may hold, from a top down to its deepest
    // part: loading refuses a deeper assembly, and the editing operations refuse to make one,
    // with MOX_ERR_ASSEMBLY_TOO_DEEP. No real assembly comes near it; the scene library walks
    // an assembly on the call stack, one nest of calls per level.
    static constexpr std::uint32_t kMaxAssemblyDepth = 256;
    // The prototypes on the longest chain of placements from proto down: 1 for a part or an
    // assembly placing nothing, 0 for null. A prototype placed inside itself is not followed
    // again.
    static std::uint32_t AssemblyDepth(const Mox_ProtoType* proto);
    // The placement paths below proto, as many as a tree of the whole assembly has items below
    // its top: each instance counts once for every path to the prototype that holds it. Counted
    // once per prototype, in time linear in the instances; a count past the range stays at its
    // largest value. A prototype placed inside itself is not followed again.
    static std::uint64_t PlacementPaths(const Mox_ProtoType* proto);

    // ---- loading ----
    MOX_STATUS LoadDocument(const std::wstring& kafPath);
    MOX_STATUS LoadDocumentOfSingleCADFile(const std::wstring& kafPath);
    MOX_STATUS LoadCADSubFile(const std::wstring& kafPath, std::vector<Mox_ProtoType*>& tops);
    MOX_STATUS LoadSingleCADFile(const std::wstring& kafPath, std::vector<Mox_ProtoType*>& tops);
    MOX_STATUS ComputeTopProtos(const std::set<Mox_File*>& files, std::vector<Mox_ProtoType*>& tops);
    MOX_STATUS SearchChildInsProtoType(Mox_ProtoType* proto, std::set<std::uint32_t>& ids);

    MOX_STATUS SetUserDePassword(const std::wstring& kafPath, const std::wstring& password);
    std::wstring SearchUserDePasswordByKAFPath(const std::wstring& kafPath) const;
    MOX_STATUS DePassword(const std::wstring& stored, std::wstring& plain);

    MOX_STATUS SetDefaultTopProto(Mox_ProtoType* proto);
    Mox_ProtoType* GetDefaultTopProtoType() const { return m_defaultTop; }
    std::uint32_t GetTopProtoTypeNum() const { return static_cast<std::uint32_t>(m_tops.size()); }
    // Null for an index that is not below the count.
    Mox_ProtoType* GetTopProtoTypeByIndex(std::uint32_t index) const;
    MOX_STATUS AddTopProtoType(Mox_ProtoType* proto);

    std::uint32_t GetFileNum() const { return static_cast<std::uint32_t>(m_files.size()); }
    Mox_File* GetFileByIndex(std::uint32_t index) const;
    void AddFile(Mox_File* file);
    MOX_STATUS RemoveFile(Mox_File* file);

    MOX_STATUS AddToKAFLoadList(const std::wstring& kafPath, Mox_File* file);
    Mox_File* InqTopFileFromKAFLoadList(const std::wstring& kafPath) const;
    MOX_STATUS DelKAFFileFromLoadList(const std::wstring& kafPath);
    MOX_STATUS ClearKAFLoadList();

    MOX_STATUS AddProtoRef(std::uint32_t protoID);
    MOX_STATUS ClearProtoRef();
    Mox_File* GetParentFileByChildFilePath(const std::wstring& childPath) const;

    Mox_ProtoType* GetProtoTypeByID(std::uint32_t id) const;
    Mox_Instance* GetInstanceByID(std::uint32_t id) const;
    Mox_GlobalIDManager* GetGlobalIDManger() const { return m_idManager; }
    std::wstring GetFileLoadPath() const { return m_loadPath; }
    void SetPMIViewReadFlag(bool read) { m_readPMIView = read; }
    bool GetPMIViewReadFlag() const { return m_readPMIView; }
    KAFLog& GetKAFLogIni();
    Mox_LogFileEx* GetKAFLogFile() const;

    MOX_STATUS ConvertTitleToCADFileTitle(Mox_File* target, Mox_File* source);
    MOX_STATUS ConvertOptionToCADFileOption(Mox_File* target, Mox_File* source);
    MOX_STATUS ConvertPreViewToCADFilePreView(Mox_File* target, Mox_File* source);

    // ---- saving ----
    MOX_STATUS SaveDocument();
    MOX_STATUS SaveDocumentAs(const std::wstring& targetPath, MoxFileSaveTypeEnum saveType);
    MOX_STATUS SaveSingleFileAs(const std::wstring& targetPath, Mox_File* file, MoxFileSaveTypeEnum saveType);
    MOX_STATUS SetFileSaveType(MoxFileSaveTypeEnum saveType);
    MoxFileSaveTypeEnum GetFileSaveType() const { return m_fileSaveType; }
    MoxDocumentSaveTypeEnum GetDocumentSaveType() const { return m_docSaveType; }
    std::wstring GetFileSavePath() const { return m_savePath; }
    // Why the last save could not write its output (the system's errno: ENOSPC, EACCES,
    // EROFS, ...); 0 after a save that wrote everything or failed for another reason.
    int GetLastSaveError() const { return m_saveError; }
    MOX_STATUS SetAllFilesCompressType(MoxCompressTypeEnum type);
    MOX_STATUS SetPassword(const std::wstring& password);
    MOX_STATUS Password(const std::wstring& plain, std::wstring& cipherText);
    MOX_STATUS CheckUserPassword(const std::wstring& kafPath, const std::wstring& stored);
    MOX_STATUS SetAllKAFFilePath(const std::wstring& targetPath, MoxFileSaveTypeEnum saveType);
    MOX_STATUS SetGivenFilePath(const std::wstring& targetPath, MoxFileSaveTypeEnum saveType,
                                const std::vector<Mox_File*>& files);
    MOX_STATUS DeleteKAFFile();
    MOX_STATUS DeleteGivenKAFFile(const std::vector<Mox_File*>& files);
    MOX_STATUS AddToKAFSaveList(const std::wstring& targetPath);
    MOX_STATUS ClearKAFSaveList();
    MoxFileSaveTypeEnum ComputeFileSaveType(Mox_ProtoType* proto);
    MOX_STATUS SearchFilesOfAssembly(Mox_File* file, std::set<Mox_File*>& files);
    void InitKAFLog(int printType, int printLevel, const std::wstring& targetPath, Mox_ProtoType* proto);

    // ---- assembly editing by placement path ("PATH|0|..." with decimal IDs) ----
    Mox_Instance* GetInstanceByPath(const std::wstring& path) const;
    Mox_Entity* GetEntiyByPath(const std::wstring& path, MoxEntityTypeEnum type,
                               std::uint32_t entityID) const;
    MOX_STATUS CheckLoop(Mox_Instance* instance, const std::wstring& targetPath) const;
    MOX_STATUS CheckProtoExist(const std::wstring& name, MoxProtoTypeEnum type) const;
    MOX_STATUS AddAssemble(const std::wstring& targetPath, Mox_ProtoType* proto, std::wstring& newPath);
    MOX_STATUS AddNewProto(const std::wstring& targetPath, const std::wstring& name, MoxProtoTypeEnum type,
                           std::wstring& newPath);
    MOX_STATUS CopyAssemble(const std::wstring& sourcePath, const std::wstring& targetPath,
                            std::wstring& newPath);
    std::wstring DragAssemble(const std::wstring& sourcePath, const std::wstring& targetPath);
    MOX_STATUS DelInstanceByPlcPath(const std::wstring& path);
    MOX_STATUS DeleteInsAttrInfo(const std::wstring& path);

private:
    friend struct Mox_DocumentHooks;

    MOX_STATUS ReadBlocksOf(const std::wstring& kafPath, bool oldFormat, bool queueChildren,
                            std::set<Mox_File*>& roots, bool enterRoots);
    void DiscardBlock(Mox_File* file);
    bool CutAssemblyCycles();
    void DropOrphans();
    void ReleaseUnheldBlockTops();
    std::uint32_t DeepestLoadedChain() const;
    // The longest chain through a prototype whose own chain holds placedDepth prototypes,
    // once placed in target: the longest chain from a top down to target, then it. Chains
    // elsewhere are already within the limit, and placing adds none that does not pass there.
    std::uint32_t DepthAfterPlacing(const Mox_ProtoType* target, std::uint32_t placedDepth) const;
    MOX_STATUS FinishLoad(std::set<Mox_File*>& roots, std::vector<Mox_ProtoType*>& tops);
    MOX_STATUS SearchBelow(Mox_ProtoType* proto, std::set<std::uint32_t>& ids,
                           std::set<Mox_ProtoType*>& seen);
    void CollectAssemblyFiles(Mox_File* file, std::set<Mox_File*>& seen, std::vector<Mox_File*>& order);
    MOX_STATUS WriteBlocks(const std::vector<Mox_File*>& blocks, MoxFileSaveTypeEnum saveType,
                           bool toSaveAsPath);
    void SetSaveAsPaths(const std::wstring& targetPath, MoxFileSaveTypeEnum saveType,
                        const std::vector<Mox_File*>& files);
    Mox_ProtoType* TargetPrototype(const std::wstring& path) const;
    Mox_ProtoType* ParentPrototype(const std::wstring& path, Mox_Instance* instance) const;

    Mox_ProtoType* m_defaultTop = nullptr;
    std::vector<Mox_ProtoType*> m_tops;
    std::vector<Mox_File*> m_files;
    MoxFileSaveTypeEnum m_fileSaveType = MoxFileSaveOneFile;
    int m_saveError = 0;
    bool m_readPMIView = true;
    Mox_GlobalIDManager* m_idManager = nullptr;
    std::wstring m_loadPath;
    std::wstring m_savePath;
    std::set<std::wstring> m_saveList;
    std::map<std::wstring, Mox_File*> m_loadList;
    std::map<std::uint32_t, std::int32_t> m_protoRefs;
    MoxDocumentSaveTypeEnum m_docSaveType = MoxDocSaveNone;
    std::map<std::wstring, Mox_File*> m_childPaths;
    std::map<std::wstring, std::wstring> m_userPasswords;
    std::deque<std::wstring> m_loadQueue;
    Mox_KAFLog* m_kafLog = nullptr;  // switches and model log
    Mox_AesHelper* m_cipher = nullptr;

    bool m_writingTemp = false;                                     // a save is writing its temporary files
    bool m_loading = false;                                         // a load is reading blocks
    std::map<Mox_File*, std::vector<Mox_ProtoType*>> m_readProtos;  // per block, during a load
    std::vector<Mox_ProtoType*> m_loadedProtos;                     // read since the last finished load
};
