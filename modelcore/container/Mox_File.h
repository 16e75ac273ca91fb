#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Mox_Object.h"
#include "Mox_Record.h"
#include "Mox_Types.h"

class Mox_ProtoType;
class Mox_DocumentManager;
class Mox_LogFileEx;
class Mox_Preview;
struct KAFLog;

// What the block reader needs to know of a prototype it has just read.
struct MoxProtoTypeFacts {
    std::wstring name;
    MoxProtoTypeEnum type = MoxProtoPart;
    bool isCADFileTop = false;
    std::vector<std::wstring> childFilePaths;  // Mox_Instance::GetFilePath of every child instance
};

// The calls from the block into the document layer (prototypes, ID managers, document
// manager). The document layer installs them once with Mox_File::SetHooks; a hook left null
// makes the step that needs it fail (or, for the log, stay silent).
struct MoxFileHooks {
    // Mox_DocumentManager's MoxDocumentSaveTypeEnum.
    MoxDocumentSaveTypeEnum (*documentSaveType)(Mox_DocumentManager* doc) = nullptr;
    // Mox_DocumentManager::GetKAFLogIni / GetKAFLogFile.
    const KAFLog* (*logSwitches)(Mox_DocumentManager* doc) = nullptr;
    Mox_LogFileEx* (*logFile)(Mox_DocumentManager* doc) = nullptr;
    // RegFileID of the global ID manager; the manager may choose the ID when 0 is given.
    MOX_STATUS(*registerFile)
    (Mox_DocumentManager* doc, Mox_File* file, std::uint32_t id, std::uint32_t& chosenId) = nullptr;
    // Mox_ProtoType::WriteCADFile (0 and 1001 are success).
    MOX_STATUS(*writeProtoType)
    (Mox_ProtoType* proto, Mox_File* file, MoxFileSaveTypeEnum saveType) = nullptr;
    // A new Mox_ProtoType (empty name, the document manager), SetFile(file), ReadCADFile for the
    // segment whose head was just read. On failure the hook deletes it and returns the code.
    MOX_STATUS(*readProtoType)
    (Mox_DocumentManager* doc, Mox_File* file, MoxSegmentHead& head, Mox_ProtoType*& proto) = nullptr;
    MOX_STATUS (*describeProtoType)(Mox_ProtoType* proto, MoxProtoTypeFacts& facts) = nullptr;
    // RegProtoLinkString + SetLinkString with the link text, then RegisterID(0).
    MOX_STATUS (*bindProtoType)(Mox_ProtoType* proto, const std::wstring& linkText) = nullptr;
    // Mox_ProtoType::SetCADFilePath (files older than 2.2).
    MOX_STATUS (*setProtoTypeCADFilePath)(Mox_ProtoType* proto, const std::wstring& path) = nullptr;
    // True when GetParentFileByChildFilePath(kafPath) gives a block and that block is old.
    bool (*parentFileIsOld)(Mox_DocumentManager* doc, const std::wstring& kafPath) = nullptr;
    void (*deleteProtoType)(Mox_ProtoType* proto) = nullptr;
};

// One KAF file block: title, preview, options, the top prototypes' segments, the optional
// compress segment and END 1005. Also the framing through which every model class writes
// and reads its segments.
class MODELCORE_API Mox_File : public Mox_Object {
public:
    explicit Mox_File(Mox_DocumentManager* doc);
    ~Mox_File();
    Mox_File(const Mox_File&) = delete;
    Mox_File& operator=(const Mox_File&) = delete;

    static void SetHooks(const MoxFileHooks& hooks);
    static const MoxFileHooks& GetHooks();

    // ---- framing: direct calls on the open file ----
    MOX_STATUS WriteSegmentHead(MoxSegmentHead& head);
    MOX_STATUS WriteSegmentRecord(MoxSegmentHead& head, const MoxControl* record);
    MOX_STATUS WriteSegmentFinish(MoxSegmentHead& head);
    MOX_STATUS ReadSegmentHead(MoxSegmentHead& head);
    MOX_STATUS ReadSegmentAllRecord(MoxSegmentHead& head, MoxControl** records);
    MOX_STATUS ReadSegmentFinish(MoxSegmentHead& head, MoxControl** records);

    // ---- framing: calls on the segment buffer ----
    MOX_STATUS ApplySegmentHeadBuffer(MoxSegmentHead& head);
    MOX_STATUS ApplySegmentRecordBuffer(MoxSegmentHead& head, const MoxControl* record);
    MOX_STATUS ApplySegmentFinishBuffer(MoxSegmentHead& head);
    MOX_STATUS ReadSegmentHeadBuffer(MoxSegmentHead& head);
    MOX_STATUS ReadSegmentAllRecordBuffer(MoxSegmentHead& head, MoxControl** records);
    MOX_STATUS ReadSegmentFinishBuffer(MoxSegmentHead& head, MoxControl** records);

    // ---- framing used by every model class: buffer when compressed, else the file ----
    MOX_STATUS WriteSegmentHeadData(MoxSegmentHead& head);
    MOX_STATUS WriteSegmentRecordData(MoxSegmentHead& head, const MoxControl* record);
    MOX_STATUS WriteSegmentFinishData(MoxSegmentHead& head);
    MOX_STATUS ReadSegmentHeadData(MoxSegmentHead& head);
    MOX_STATUS ReadSegmentAllRecordData(MoxSegmentHead& head, MoxControl** records);
    MOX_STATUS ReadSegmentFinishData(MoxSegmentHead& head, MoxControl** records);

    // Reads and releases the records of a segment that the caller does not handle.
    MOX_STATUS SkipSegmentData(MoxSegmentHead& head);
    // Records read from the segment buffer may point into it: true for such a pointer.
    bool InSegBuffer(const void* p) const;
    // Frees a record block that was read, unless it lies in the segment buffer.
    void ReleaseRecord(MoxControl* record) const;
    // Bytes left to read from where the next head or record comes from (buffer or file);
    // `remeasure` measures the file again first.
    std::uint64_t RemainingReadBytes(bool remeasure = false);

    // ---- framing bookkeeping ----
    bool IsCompressFile() const { return m_compressType != MoxCompressNone; }
    MoxCompressTypeEnum GetCompressType() const { return m_compressType; }
    MOX_STATUS SetCompressType(MoxCompressTypeEnum type);
    unsigned char* GetSegBuffer() const { return m_segBuffer; }
    // Takes ownership of a malloc'ed block of `size` bytes as the segment buffer to read from.
    MOX_STATUS SetSegBuffer(unsigned char* bytes, std::uint32_t size = 0);
    MOX_STATUS ClearSegBuffer();
    std::uint32_t GetSegBufferUsed() const { return m_bufUsed; }
    std::uint32_t GetCompressSegmentNum() const { return m_bufSegments; }
    MOX_STATUS AddCompressSegmentNum();
    MOX_STATUS ClearCompressSegmentNum();
    bool IsBufferMode() const { return m_bufferMode; }

    // The open file (not owned by the caller while the block reads or writes it).
    std::FILE* GetFileHandle() const { return m_file; }
    void SetFileHandle(std::FILE* file);
    // The system's error (errno) of the last WriteCADFile that could not open, write or close
    // its file; 0 when its output held.
    int GetWriteError() const { return m_writeError; }

    // ---- block fields ----
    const std::wstring& GetTitle() const { return m_title; }
    MOX_STATUS SetTitle(const std::wstring& v) {
        m_title = v;
        return MOX_SUCCESS;
    }
    const std::wstring& GetCADFileName() const { return m_cadFileName; }
    const std::wstring& GetCADFilePath() const { return m_cadFilePath; }
    MOX_STATUS SetCADFilePath(const std::wstring& path);
    static std::wstring ComputeCADFileName(const std::wstring& path);
    // The file name this block is saved under when each CAD file gets a file of its own; the
    // links of its parents name it too.
    std::wstring GetCADFileSaveName() const;
    // The key a link text carries for a prototype type: "*ASM", "*PRT" (types 2 and 3), "*SHT",
    // empty for any other type.
    static const wchar_t* ProtoTypeKey(std::uint32_t type);
    const std::wstring& GetDataSource() const { return m_dataSource; }
    MOX_STATUS SetDataSource(const std::wstring& v) {
        m_dataSource = v;
        return MOX_SUCCESS;
    }
    const std::wstring& GetConvTookit() const { return m_convToolkit; }
    MOX_STATUS SetConvTookit(const std::wstring& v) {
        m_convToolkit = v;
        return MOX_SUCCESS;
    }
    const std::wstring& GetKAFConversion() const { return m_kafConversion; }
    MOX_STATUS SetKAFConversion(const std::wstring& v) {
        m_kafConversion = v;
        return MOX_SUCCESS;
    }
    const std::wstring& GetKAFVersion() const { return m_kafVersion; }
    MOX_STATUS SetKAFVersion(const std::wstring& v) {
        m_kafVersion = v;
        return MOX_SUCCESS;
    }
    const std::wstring& GetKAFTime() const { return m_kafTime; }
    MOX_STATUS SetKAFTime(const std::wstring& v) {
        m_kafTime = v;
        return MOX_SUCCESS;
    }
    // The current local time (Mox_Platform's clock) as 2024年3月7日9时5分30秒.
    MOX_STATUS SetKAFTime();
    const std::wstring& GetCompressName() const { return m_compressName; }
    std::uint64_t GetPolygonNum() const { return m_polygonNum; }
    MOX_STATUS SetPolygonNum(std::uint64_t v) {
        m_polygonNum = v;
        return MOX_SUCCESS;
    }
    std::uint64_t GetProtoTypeNum() const { return m_protoTypeNum; }
    MOX_STATUS SetProtoTypeNum(std::uint64_t v) {
        m_protoTypeNum = v;
        return MOX_SUCCESS;
    }
    // Hexadecimal cipher text of the document password; empty when not protected.
    const std::wstring& GetPassword() const { return m_password; }
    MOX_STATUS SetPassword(const std::wstring& v) {
        m_password = v;
        return MOX_SUCCESS;
    }
    const std::wstring& GetKAFPath() const { return m_kafPath; }
    MOX_STATUS SetKAFPath(const std::wstring& v) {
        m_kafPath = v;
        return MOX_SUCCESS;
    }
    const std::wstring& GetKAFSaveAsPath() const { return m_saveAsPath; }
    MOX_STATUS SetKAFSaveAsPath(const std::wstring& v) {
        m_saveAsPath = v;
        return MOX_SUCCESS;
    }
    const std::wstring& GetKAFSaveTmpPath() const { return m_saveTmpPath; }
    Mox_Preview* GetFilePreview() const { return m_preview; }
    // The block owns the preview it is given (and deletes the one it had).
    MOX_STATUS SetFilePreview(Mox_Preview* preview);
    std::uint32_t GetFileID() const { return m_fileId; }
    Mox_DocumentManager* GetDocumentManager() const { return m_doc; }
    bool IsTopFile() const { return m_topFile; }
    MOX_STATUS SetTopFile(bool v) {
        m_topFile = v;
        return MOX_SUCCESS;
    }
    bool IsOldVersion() const { return m_oldVersion; }
    MOX_STATUS SetOldVersion(bool v) {
        m_oldVersion = v;
        return MOX_SUCCESS;
    }
    MOX_STATUS GetLineSetConvertFlag(bool& flag, float& tolerance) const;
    MOX_STATUS SetLineSetConvertFlag(bool flag, float tolerance);

    // ---- top prototypes and keys ----
    std::uint32_t GetTopProtoTypeNum() const { return static_cast<std::uint32_t>(m_topProtos.size()); }
    Mox_ProtoType* GetTopProtoTypeByIndex(std::uint32_t index) const;
    MOX_STATUS AddTopProtoType(Mox_ProtoType* proto);
    // Deletes the prototype; the block itself may go with it (see LetGo).
    MOX_STATUS DelTopProtoTypeFromFile(Mox_ProtoType* proto);
    // Takes the prototype off the block's top prototypes without deleting it; -1 when it is not
    // one of them.
    MOX_STATUS TakeTopProtoType(Mox_ProtoType* proto);

    // ---- lifetime ----
    // The prototypes whose block this is count themselves in and out here. A block that its
    // document lets go of is freed at once when none is left, else with the last of them, so
    // that no prototype ever holds a freed block.
    static void AddMember(Mox_File* file);
    static void DropMember(Mox_File* file);
    static void LetGo(Mox_File* file);
    std::uint32_t GetMemberNum() const { return m_members; }
    MOX_STATUS RegProtoTypeKey(const std::wstring& key, Mox_ProtoType* proto);
    Mox_ProtoType* GetProtoTypeByKey(const std::wstring& key) const;
    MOX_STATUS RegisterID(std::uint32_t id);

    // ---- options ----
    const std::map<std::wstring, std::wstring>& GetOptions() const { return m_options; }
    // A key already present keeps its first value; 1001 then.
    MOX_STATUS AddOption(const std::wstring& key, const std::wstring& value);
    MoxPMIModeEnum GetOptionOfPmiMode() const;
    MOX_STATUS SetOptionOfPmiMode(MoxPMIModeEnum mode);

    // ---- reading and writing the block ----
    MOX_STATUS PreOpenFile(const std::wstring& kafPath);
    MOX_STATUS OpenCADFile(const std::wstring& kafPath, std::FILE*& handle,
                           std::vector<std::wstring>& childPaths);
    MOX_STATUS OpenFile(const std::wstring& kafPath, std::FILE*& handle, std::uint32_t& protoCounter,
                        std::vector<std::wstring>& childPaths);
    MOX_STATUS WriteCADFile(MoxFileSaveTypeEnum saveType, bool append);

    MOX_STATUS WriteTitle();
    MOX_STATUS ReadTitle(MoxSegmentHead& head);
    MOX_STATUS WriteOption();
    MOX_STATUS ReadOption(MoxSegmentHead& head);

    // ---- compression ----
    MOX_STATUS WriteCompress();
    MOX_STATUS CompressData(MoxSegmentHead& head);
    MOX_STATUS ReadCompress(MoxSegmentHead& head);
    MOX_STATUS DeCompressData(const MoxControl* record);
    // The unpacked bytes that the blocks read from one KAF file may still take, shared by those
    // blocks (Mox_Utility::UnpackBudget at the start of the file); null gives each block the
    // whole budget. A block that would pass it fails to unpack before anything is allocated.
    void SetUnpackBudget(std::uint64_t* bytesLeft) { m_unpackBudget = bytesLeft; }

    // The document's log switches and model log (null when the document has none).
    const KAFLog* LogSwitches() const;
    Mox_LogFileEx* LogFile() const;

private:
    int m_writeError = 0;
    MOX_STATUS GrowSegBuffer(std::uint64_t needed, bool forHead);
    MOX_STATUS ReadCompressLZ4FromFile(MoxSegmentHead& head);
    // The declared sizes of a compressed block checked before anything is allocated for it: a
    // raw size its packed bytes cannot give, or one beyond the unpack budget (which it then
    // takes), makes it damaged.
    bool AcceptUnpackedSize(std::uint32_t packedSize, std::uint32_t rawSize);
    MOX_STATUS UnpackSegments(std::uint32_t segmentCount, std::uint32_t rawSize, const unsigned char* packed,
                              std::uint32_t packedSize);
    MOX_STATUS ReadBlockLoop(bool oldFormat, bool continuing, std::uint32_t& protoCounter,
                             std::vector<std::wstring>& childPaths);
    MOX_STATUS ReadProtoTypeSegment(MoxSegmentHead& head, Mox_ProtoType*& proto);
    void ReadPreviewSegment(MoxSegmentHead& head);
    MOX_STATUS AdoptProtoType(Mox_ProtoType* proto, const std::wstring& linkText,
                              std::vector<std::wstring>& childPaths, const std::wstring* cadFilePath);
    void ResetCompressState();
    void RefreshFileSize();
    void LogLine(const std::wstring& text) const;
    bool ReadBytes(void* out, std::size_t n);

    std::map<std::wstring, Mox_ProtoType*> m_protoKeys;

    // framing state
    std::FILE* m_file = nullptr;
    std::int64_t m_countPos = 0;
    std::uint64_t m_fileSize = 0;  // size of the file being read, when known
    std::uint64_t m_filePos = 0;   // read position in that file

    std::uint32_t m_fileId = 0;
    std::vector<Mox_ProtoType*> m_topProtos;
    std::uint32_t m_members = 0;
    bool m_letGo = false;
    Mox_DocumentManager* m_doc;

    std::wstring m_title = L"KAFFILE";
    std::wstring m_cadFileName;
    std::wstring m_dataSource;
    std::wstring m_convToolkit;
    std::wstring m_kafConversion;
    std::wstring m_kafVersion = L"2.354";
    std::wstring m_cadFilePath;
    std::wstring m_kafTime;
    std::wstring m_compressName;
    std::uint64_t m_polygonNum = 0;
    std::uint64_t m_protoTypeNum = 0;
    Mox_Preview* m_preview = nullptr;
    std::map<std::wstring, std::wstring> m_options;
    bool m_lineSetConvert = false;
    float m_lineSetTolerance = 0.001f;
    std::wstring m_kafPath;
    std::wstring m_saveTmpPath;
    std::wstring m_saveAsPath;
    bool m_topFile = false;
    bool m_oldVersion = false;

    // compression state
    MoxCompressTypeEnum m_compressType = MoxCompressNone;
    unsigned char* m_segBuffer = nullptr;
    std::uint32_t m_bufSegments = 0;
    std::uint32_t m_bufSegmentsRead = 0;
    std::uint32_t m_readOffset = 0;  // read position as an offset into the segment buffer
    bool m_bufferMode = false;
    std::uint64_t* m_unpackBudget = nullptr;
    std::uint32_t m_bufCapacity = 0;
    std::uint32_t m_bufUsed = 0;

    std::wstring m_password;
};

// Newest format version this reader knows and writes.
constexpr const wchar_t* kMoxKAFVersion = L"2.354";
