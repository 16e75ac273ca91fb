// The KAF file block: fields, title and option records, block reader and writer.
#include "Mox_File.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "Mox_FileCheck.h"
#include "Mox_KAFLog.h"
#include "Mox_LogFileEx.h"
#include "Mox_Platform.h"
#include "Mox_Preview.h"
#include "Mox_Utility.h"

namespace {

MoxFileHooks g_hooks;

constexpr std::uint32_t kTitleRecordType = 32;
constexpr std::uint32_t kTitleRecordVersion = 6;
constexpr std::uint32_t kTitlePayloadBytes = 3876;
constexpr std::uint32_t kOptionRecordType = 35;
constexpr std::uint32_t kOptionRecordVersion = 1;
constexpr std::size_t kOptionEntryUnits = 64;

// Fields of the title record, in the order of the per-version offset table.
enum TitleField {
    kTag,
    kCadName,
    kDataSource,
    kToolkit,
    kConversion,
    kVersion,
    kTime,
    kCompressName,
    kCadPath,
    kPassword,
    kPolygonNum,
    kProtoNum,
    kTitleFieldCount
};
constexpr int kNone = -1;

// Payload offsets of each field by record version (1 to 6); kNone where a version lacks it.
const int kTitleOffsets[7][kTitleFieldCount] = {
    {},
    {0, 1152, 1280, 1408, 1536, 1664, 1920, 2048, kNone, kNone, 2180, 2188},
    {0, kNone, kNone, 128, 256, 384, 640, 768, kNone, kNone, kNone, 900},
    {0, 128, 256, 384, 512, 640, 768, 896, 1024, kNone, 2052, 2060},
    {0, 1280, 768, 128, 256, 384, 512, 640, 1792, kNone, 2820, 2828},
    {0, 1280, 768, 128, 256, 384, 512, 640, 1792, kNone, 2820, 2828},
    {0, 1280, 768, 128, 256, 384, 512, 640, 1792, 2816, 3844, 3852},
};

// A text field runs to the next field of its version (or to the payload end).
std::size_t TextUnits(int version, int field, std::uint32_t payloadLength) {
    const int offset = kTitleOffsets[version][field];
    std::uint32_t end = payloadLength;
    for (int f = 0; f < kTitleFieldCount; ++f) {
        const int o = kTitleOffsets[version][f];
        if (o > offset && static_cast<std::uint32_t>(o) < end) end = static_cast<std::uint32_t>(o);
    }
    return static_cast<std::uint32_t>(offset) < end ? (end - offset) / 2 : 0;
}

int CompressLevel(MoxCompressTypeEnum type) {
    return type == MoxCompressLZ4 ? 9 : type == MoxCompressLZMA ? 5 : 0;
}

const wchar_t* CompressName(MoxCompressTypeEnum type) {
    return type == MoxCompressLZ4 ? L"LZ4" : type == MoxCompressLZMA ? L"7Z" : L"";
}

bool ValidBlockHead(const MoxSegmentHead& head) {
    return head.type == 1 && head.version == 1;
}

// Reads take only a regular file, without waiting on a named pipe; writes never replace
// anything else.
std::FILE* OpenNarrow(const std::wstring& path, const char* mode) {
    const std::string narrow = Mox_Platform::WStringToPath(path).native();
    if (narrow.empty()) return nullptr;
    std::string error;
    if (std::strcmp(mode, "rb") == 0) {
        std::FILE* file = Mox_FileCheck::OpenRegularStream(narrow, error);
        if (!file && !error.empty()) std::fprintf(stderr, "Kolta: %s\n", error.c_str());
        return file;
    }
    if (!Mox_FileCheck::CanWriteFile(narrow, error)) {
        std::fprintf(stderr, "Kolta: %s\n", error.c_str());
        return nullptr;
    }
    return std::fopen(narrow.c_str(), mode);
}

}  // namespace

Mox_File::Mox_File(Mox_DocumentManager* doc) : m_doc(doc) {}

Mox_File::~Mox_File() {
    delete m_preview;
    std::free(m_segBuffer);
}

void Mox_File::SetHooks(const MoxFileHooks& hooks) {
    g_hooks = hooks;
}
const MoxFileHooks& Mox_File::GetHooks() {
    return g_hooks;
}

const KAFLog* Mox_File::LogSwitches() const {
    return g_hooks.logSwitches && m_doc ? g_hooks.logSwitches(m_doc) : nullptr;
}

Mox_LogFileEx* Mox_File::LogFile() const {
    return g_hooks.logFile && m_doc ? g_hooks.logFile(m_doc) : nullptr;
}

void Mox_File::LogLine(const std::wstring& text) const {
    Mox_LogFileEx* log = LogFile();
    if (log && MoxLogOn(this)) log->Log(text, 0);
}

bool MoxLogOn(const Mox_File* file, std::uint8_t KAFLog::*family) {
    const KAFLog* switches = file ? file->LogSwitches() : nullptr;
    return switches != nullptr && switches->On(family);
}

// ---- fields ----

const wchar_t* Mox_File::ProtoTypeKey(std::uint32_t type) {
    switch (type) {
        case MoxProtoAssembly:
            return L"*ASM";
        case MoxProtoPart:
        case MoxProtoPart3:
            return L"*PRT";
        case MoxProtoSheet:
            return L"*SHT";
        default:
            return L"";
    }
}

std::wstring Mox_File::ComputeCADFileName(const std::wstring& path) {
    return Mox_Platform::PathName(path);
}

std::wstring Mox_File::GetCADFileSaveName() const {
    return Mox_Utility::SafeBaseName(m_cadFileName) + L".kaf";
}

MOX_STATUS Mox_File::SetCADFilePath(const std::wstring& path) {
    const std::wstring name = ComputeCADFileName(path);
    m_cadFileName = Mox_Utility::ReplaceImproperCode(name);
    m_cadFilePath = path.substr(0, path.size() - name.size()) + m_cadFileName;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_File::SetKAFTime() {
    std::tm t{};
    if (!Mox_Platform::LocalTime(t)) return MOX_FAILURE;
    m_kafTime = std::to_wstring(t.tm_year + 1900) + L"年" + std::to_wstring(t.tm_mon + 1) + L"月" +
                std::to_wstring(t.tm_mday) + L"日" + std::to_wstring(t.tm_hour) + L"时" +
                std::to_wstring(t.tm_min) + L"分" + std::to_wstring(t.tm_sec) + L"秒";
    return MOX_SUCCESS;
}

MOX_STATUS Mox_File::SetFilePreview(Mox_Preview* preview) {
    if (preview != m_preview) delete m_preview;
    m_preview = preview;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_File::GetLineSetConvertFlag(bool& flag, float& tolerance) const {
    flag = m_lineSetConvert;
    tolerance = m_lineSetTolerance;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_File::SetLineSetConvertFlag(bool flag, float tolerance) {
    m_lineSetConvert = flag;
    m_lineSetTolerance = tolerance;
    return MOX_SUCCESS;
}

Mox_ProtoType* Mox_File::GetTopProtoTypeByIndex(std::uint32_t index) const {
    return index < m_topProtos.size() ? m_topProtos[index] : nullptr;
}

MOX_STATUS Mox_File::AddTopProtoType(Mox_ProtoType* proto) {
    if (proto) m_topProtos.push_back(proto);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_File::DelTopProtoTypeFromFile(Mox_ProtoType* proto) {
    auto it = std::find(m_topProtos.begin(), m_topProtos.end(), proto);
    if (!proto || it == m_topProtos.end()) return MOX_ERR_NO_MEMORY;
    m_topProtos.erase(it);
    // This block may be freed with the prototype: nothing of it is touched after.
    if (g_hooks.deleteProtoType) g_hooks.deleteProtoType(proto);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_File::TakeTopProtoType(Mox_ProtoType* proto) {
    auto it = std::find(m_topProtos.begin(), m_topProtos.end(), proto);
    if (!proto || it == m_topProtos.end()) return MOX_FAILURE;
    m_topProtos.erase(it);
    return MOX_SUCCESS;
}

void Mox_File::AddMember(Mox_File* file) {
    if (file) ++file->m_members;
}

void Mox_File::DropMember(Mox_File* file) {
    if (!file || file->m_members == 0) return;
    if (--file->m_members == 0 && file->m_letGo) delete file;
}

void Mox_File::LetGo(Mox_File* file) {
    if (!file) return;
    file->m_letGo = true;
    if (file->m_members == 0) delete file;
}

MOX_STATUS Mox_File::RegProtoTypeKey(const std::wstring& key, Mox_ProtoType* proto) {
    if (key.empty() || !proto) return MOX_FAILURE;
    m_protoKeys.emplace(key, proto);
    return MOX_SUCCESS;
}

Mox_ProtoType* Mox_File::GetProtoTypeByKey(const std::wstring& key) const {
    auto it = m_protoKeys.find(key);
    return it == m_protoKeys.end() ? nullptr : it->second;
}

MOX_STATUS Mox_File::RegisterID(std::uint32_t id) {
    if (!g_hooks.registerFile || !m_doc) return MOX_FAILURE;
    std::uint32_t chosen = id;
    const MOX_STATUS s = g_hooks.registerFile(m_doc, this, id, chosen);
    if (s != MOX_SUCCESS) return MOX_FAILURE;
    m_fileId = chosen;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_File::AddOption(const std::wstring& key, const std::wstring& value) {
    return m_options.emplace(key, value).second ? MOX_SUCCESS : MOX_ALREADY_PRESENT;
}

MoxPMIModeEnum Mox_File::GetOptionOfPmiMode() const {
    auto it = m_options.find(L"KAF_PMI_MODE");
    if (it == m_options.end()) return MoxPMIModeNotSet;
    if (it->second == L"PARA") return MoxPMIModePara;
    if (it->second == L"POLY") return MoxPMIModePoly;
    return MoxPMIModeNotSet;
}

MOX_STATUS Mox_File::SetOptionOfPmiMode(MoxPMIModeEnum mode) {
    if (mode == MoxPMIModePara) AddOption(L"KAF_PMI_MODE", L"PARA");
    if (mode == MoxPMIModePoly) AddOption(L"KAF_PMI_MODE", L"POLY");
    return MOX_SUCCESS;
}

// ---- title ----

MOX_STATUS Mox_File::WriteTitle() {
    m_kafVersion = kMoxKAFVersion;
    m_compressName = CompressName(m_compressType);
    LogLine(Mox_LogFileEx::Format(L"【Title段】版本：%ls", m_kafVersion.c_str()));

    MoxSegmentHead head;
    head.id = 0;
    head.kind = MoxSegTitle;
    if (WriteSegmentHead(head) != MOX_SUCCESS) {
        LogLine(L"■ERROR：Title段-头记录写入失败！");
        return MOX_FAILURE;
    }
    MoxRecordPtr record = MoxMakeRecord(kTitleRecordType, kTitlePayloadBytes, kTitleRecordVersion);
    bool ok = record != nullptr;
    if (ok) {
        MoxPayloadWriter w(record.get());
        ok = w.Utf16Field(m_title, 64) && w.Utf16Field(m_convToolkit, 64) &&
             w.Utf16Field(m_kafConversion, 64) && w.Utf16Field(m_kafVersion, 64) &&
             w.Utf16Field(m_kafTime, 64) && w.Utf16Field(m_compressName, 64) &&
             w.Utf16Field(m_dataSource, 256) && w.Utf16Field(m_cadFileName, 256) &&
             w.Utf16Field(m_cadFilePath, 512) && w.Utf16Field(m_password, 512) && w.U32(0) &&
             w.U64(m_polygonNum) && w.U64(m_protoTypeNum) && w.I32(CompressLevel(m_compressType)) &&
             w.Zeros(12) && w.Offset() == kTitlePayloadBytes;
    }
    if (!ok || WriteSegmentRecord(head, record.get()) != MOX_SUCCESS) {
        LogLine(L"■ERROR：Title Base记录写入失败！");
        return MOX_FAILURE;
    }
    if (WriteSegmentFinish(head) != MOX_SUCCESS) {
        LogLine(L"■ERROR：Title段Finish时失败！");
        return MOX_FAILURE;
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_File::ReadTitle(MoxSegmentHead& head) {
    MoxRecordList records;
    MOX_STATUS status = records.Read(this, head);
    if (status != MOX_SUCCESS) return status;
    for (std::size_t i = 0; i < records.Count(); ++i) {
        const MoxControl* rec = records[i];
        if (!rec || rec->type != kTitleRecordType) continue;
        if (rec->version < 1 || rec->version > 6) return MOX_ERR_NEWER_VERSION;
        const int v = static_cast<int>(rec->version);
        MoxPayloadReader r(rec);
        std::wstring* texts[kTitleFieldCount] = {
            &m_title,   &m_cadFileName,  &m_dataSource,  &m_convToolkit, &m_kafConversion, &m_kafVersion,
            &m_kafTime, &m_compressName, &m_cadFilePath, &m_password,    nullptr,          nullptr};
        for (int f = 0; f < kPolygonNum; ++f) {
            const int offset = kTitleOffsets[v][f];
            const std::size_t units = offset == kNone ? 0 : TextUnits(v, f, rec->length);
            if (units == 0) continue;  // absent in this version or beyond the payload
            r.Utf16FieldAt(static_cast<std::uint64_t>(offset), units, *texts[f]);
        }
        if (kTitleOffsets[v][kPolygonNum] != kNone) r.U64At(kTitleOffsets[v][kPolygonNum], m_polygonNum);
        if (kTitleOffsets[v][kProtoNum] != kNone) r.U64At(kTitleOffsets[v][kProtoNum], m_protoTypeNum);
        if (v >= 5) {
            if (m_compressName == L"LZ4")
                m_compressType = MoxCompressLZ4;
            else if (m_compressName == L"7Z")
                m_compressType = MoxCompressLZMA;
            else if (m_compressName.empty())
                m_compressType = MoxCompressNone;
        }
        // A file name never carries a folder: names that a writer could not have stored are
        // cleaned like any other CAD file name.
        m_cadFileName = Mox_Utility::ReplaceImproperCode(m_cadFileName);
    }
    status = records.Release();
    if (status != MOX_SUCCESS) return status;
    if (m_title != L"KAFFILE" || m_kafVersion.empty()) return MOX_ERR_NOT_KAF;
    if (Mox_Utility::VersionValue(m_kafVersion) > Mox_Utility::VersionValue(kMoxKAFVersion))
        return MOX_ERR_NEWER_VERSION;
    return MOX_SUCCESS;
}

// ---- options ----

MOX_STATUS Mox_File::WriteOption() {
    if (m_options.empty()) {
        LogLine(Mox_LogFileEx::Format(L"【Option段】Option：%ls", L"未设置配置项"));
        return MOX_SUCCESS;
    }
    MoxSegmentHead head;
    head.id = 0;
    head.kind = MoxSegOption;
    if (WriteSegmentHeadData(head) != MOX_SUCCESS) {
        LogLine(L"■ERROR：Option段-段头写入失败！");
        return MOX_FAILURE;
    }
    const std::uint64_t length = std::uint64_t(m_options.size()) * kOptionEntryUnits * 2 + 4;
    MoxRecordPtr record =
        length <= UINT32_MAX
            ? MoxMakeRecord(kOptionRecordType, static_cast<std::uint32_t>(length), kOptionRecordVersion)
            : nullptr;
    bool ok = record != nullptr;
    if (ok) {
        MoxPayloadWriter w(record.get());
        ok = w.U32(static_cast<std::uint32_t>(m_options.size()));
        for (const auto& [key, value] : m_options) {
            const std::wstring entry = key + L"=" + value;
            LogLine(Mox_LogFileEx::Format(L"【Option段】Option：%ls", entry.c_str()));
            ok = ok && w.Utf16Field(entry, kOptionEntryUnits);
        }
    }
    if (!ok || WriteSegmentRecordData(head, record.get()) != MOX_SUCCESS) {
        LogLine(L"■ERROR：Option段Base记录写入失败！");
        return MOX_FAILURE;
    }
    if (WriteSegmentFinishData(head) != MOX_SUCCESS) {
        LogLine(L"■ERROR：Option段Finish时失败！");
        return MOX_FAILURE;
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_File::ReadOption(MoxSegmentHead& head) {
    MoxRecordList records;
    MOX_STATUS status = records.Read(this, head);
    if (status != MOX_SUCCESS) return status;
    for (std::size_t i = 0; i < records.Count(); ++i) {
        const MoxControl* rec = records[i];
        if (!rec || rec->type != kOptionRecordType || rec->version != kOptionRecordVersion) continue;
        MoxPayloadReader r(rec);
        std::uint32_t n = 0;
        if (!r.U32(n)) continue;
        for (std::uint32_t k = 0; k < n; ++k) {
            std::wstring entry;
            if (!r.Utf16Field(kOptionEntryUnits, entry)) break;  // count beyond the payload
            const std::size_t eq = entry.find(L'=');
            if (eq == std::wstring::npos) {
                m_options.emplace(entry, entry);
            } else {
                m_options.emplace(entry.substr(0, eq), entry.substr(eq + 1));
            }
        }
    }
    return records.Release();
}

// ---- writing a block ----

MOX_STATUS Mox_File::WriteCADFile(MoxFileSaveTypeEnum saveType, bool append) {
    const MoxDocumentSaveTypeEnum docSave =
        g_hooks.documentSaveType && m_doc ? g_hooks.documentSaveType(m_doc) : MoxDocSaveNone;
    const std::wstring* target = docSave == MoxDocSaveInPlace ? &m_kafPath
                                 : docSave == MoxDocSaveAs    ? &m_saveAsPath
                                                              : nullptr;
    if (!target) return MOX_FAILURE;

    ResetCompressState();
    m_writeError = 0;
    std::FILE* f = nullptr;
    if (append) {
        f = OpenNarrow(*target, "r+b");
        if (f && fseeko(f, 0, SEEK_END) != 0) {
            std::fclose(f);
            f = nullptr;
        }
    }
    if (!f) f = OpenNarrow(*target, "wb");
    if (!f) {
        m_writeError = errno ? errno : EIO;
        return MOX_ERR_OUTPUT_OPEN;
    }
    SetFileHandle(f);
    SetKAFTime();

    MOX_STATUS status = WriteTitle();
    if (status == MOX_SUCCESS && m_preview) status = m_preview->WriteFile(this);
    if (status == MOX_SUCCESS) status = WriteOption();
    for (std::size_t i = 0; status == MOX_SUCCESS && i < m_topProtos.size(); ++i) {
        Mox_ProtoType* proto = m_topProtos[i];
        if (!proto || !g_hooks.writeProtoType) {
            status = MOX_FAILURE;
            break;
        }
        const MOX_STATUS s = g_hooks.writeProtoType(proto, this, saveType);
        if (s != MOX_SUCCESS && s != MOX_ALREADY_PRESENT) status = MOX_FAILURE;
    }
    if (status == MOX_SUCCESS && IsCompressFile() && m_segBuffer && m_bufUsed > 0) status = WriteCompress();
    if (status == MOX_SUCCESS) {
        MoxSegmentHead end;
        end.id = 0;
        end.kind = MoxSegEndFile;
        status = WriteSegmentHead(end);
    }
    ResetCompressState();
    // A failed write or close means the data never reached the file: the system's reason
    // (a full disk, a file size limit) is kept for the caller's message.
    const int writeError = std::ferror(f) ? (errno ? errno : EIO) : 0;
    errno = 0;
    const bool closed = std::fclose(f) == 0;
    const int closeError = closed ? 0 : (errno ? errno : EIO);
    SetFileHandle(nullptr);
    m_writeError = writeError ? writeError : closeError;
    if (m_writeError) return MOX_ERR_OUTPUT_OPEN;
    if (status != MOX_SUCCESS) return MOX_FAILURE;
    return MOX_SUCCESS;
}

// ---- reading a block ----

void Mox_File::ReadPreviewSegment(MoxSegmentHead& head) {
    Mox_Preview* preview = new Mox_Preview();
    if (preview->ReadFile(this, head) == MOX_SUCCESS) {
        SetFilePreview(preview);
    } else {
        delete preview;  // a preview that cannot be read is dropped
    }
}

MOX_STATUS Mox_File::ReadProtoTypeSegment(MoxSegmentHead& head, Mox_ProtoType*& proto) {
    proto = nullptr;
    if (!g_hooks.readProtoType) return MOX_FAILURE;
    const MOX_STATUS s = g_hooks.readProtoType(m_doc, this, head, proto);
    if (s != MOX_SUCCESS) {
        proto = nullptr;
        return s;
    }
    return proto ? MOX_SUCCESS : MOX_FAILURE;
}

MOX_STATUS Mox_File::AdoptProtoType(Mox_ProtoType* proto, const std::wstring& linkText,
                                    std::vector<std::wstring>& childPaths, const std::wstring* cadFilePath) {
    if (g_hooks.bindProtoType) g_hooks.bindProtoType(proto, linkText);
    if (cadFilePath) {
        if (g_hooks.setProtoTypeCADFilePath) g_hooks.setProtoTypeCADFilePath(proto, *cadFilePath);
        SetCADFilePath(*cadFilePath);
    }
    MoxProtoTypeFacts facts;
    if (g_hooks.describeProtoType) g_hooks.describeProtoType(proto, facts);
    childPaths.insert(childPaths.end(), facts.childFilePaths.begin(), facts.childFilePaths.end());
    if (facts.isCADFileTop) m_topProtos.push_back(proto);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_File::OpenCADFile(const std::wstring& kafPath, std::FILE*& handle,
                                 std::vector<std::wstring>& childPaths) {
    m_kafPath = kafPath;
    m_saveTmpPath = kafPath;
    const bool given = handle != nullptr;
    std::FILE* f = given ? handle : OpenNarrow(kafPath, "rb");
    if (!f) return MOX_FAILURE;
    SetFileHandle(f);

    MOX_STATUS status = MOX_SUCCESS;
    for (;;) {
        MoxSegmentHead head;
        if (ReadSegmentHeadData(head) != MOX_SUCCESS || !ValidBlockHead(head)) {
            status = MOX_ERR_NOT_KAF;
            break;
        }
        if (head.kind == MoxSegTitle) {
            status = ReadTitle(head);
        } else if (head.kind == MoxSegPreview) {
            ReadPreviewSegment(head);
        } else if (head.kind == MoxSegOption) {
            status = ReadOption(head);
        } else if (head.kind == MoxSegCompress) {
            status = ReadCompress(head);
        } else if (head.kind == MoxSegProtoType) {
            Mox_ProtoType* proto = nullptr;
            status = ReadProtoTypeSegment(head, proto);
            if (status != MOX_SUCCESS) {
                // The reader stops at once; a handle we opened ourselves is not handed out.
                ResetCompressState();
                if (!given) std::fclose(f);
                SetFileHandle(nullptr);
                return status;
            }
            MoxProtoTypeFacts facts;
            if (g_hooks.describeProtoType) g_hooks.describeProtoType(proto, facts);
            const std::wstring link = facts.name + ProtoTypeKey(facts.type) + L"|" + m_kafPath;
            AdoptProtoType(proto, link, childPaths, nullptr);
        } else if (head.kind == MoxSegEndFile) {
            status = MOX_SUCCESS;
            break;
        } else {
            status = SkipSegmentData(head);
            if (status == MOX_ERR_NO_MEMORY) {
                ResetCompressState();
                if (!given) std::fclose(f);
                SetFileHandle(nullptr);
                return status;
            }
        }
        if (status != MOX_SUCCESS) break;
    }
    ResetCompressState();

    // Another block follows when at least 4 more bytes can be read.
    unsigned char probe[4];
    if (ReadBytes(probe, sizeof probe) && fseeko(f, -4, SEEK_CUR) == 0) {
        handle = f;
    } else {
        std::fclose(f);
        handle = nullptr;
    }
    SetFileHandle(nullptr);
    return status;
}

MOX_STATUS Mox_File::PreOpenFile(const std::wstring& kafPath) {
    m_kafPath = kafPath;
    std::FILE* f = OpenNarrow(kafPath, "rb");
    if (!f) return MOX_FAILURE;
    SetFileHandle(f);
    MOX_STATUS status = MOX_SUCCESS;
    for (;;) {
        MoxSegmentHead head;
        if (ReadSegmentHeadData(head) != MOX_SUCCESS || !ValidBlockHead(head)) {
            status = MOX_ERR_NOT_KAF;
            break;
        }
        if (head.kind == MoxSegTitle) {
            status = ReadTitle(head);
            break;
        }
        status = SkipSegmentData(head);
        if (status != MOX_SUCCESS) break;
    }
    ResetCompressState();
    std::fclose(f);
    SetFileHandle(nullptr);
    return status;
}

MOX_STATUS Mox_File::OpenFile(const std::wstring& kafPath, std::FILE*& handle, std::uint32_t& protoCounter,
                              std::vector<std::wstring>& childPaths) {
    m_kafPath = kafPath;
    m_saveTmpPath = kafPath;
    const bool continuing = handle != nullptr;
    std::FILE* f = continuing ? handle : OpenNarrow(kafPath, "rb");
    if (!f) return MOX_FAILURE;
    SetFileHandle(f);

    MOX_STATUS status = MOX_SUCCESS;
    bool done = false;
    while (!done) {
        MoxSegmentHead head;
        if (ReadSegmentHead(head) != MOX_SUCCESS || !ValidBlockHead(head)) {
            status = MOX_ERR_NOT_KAF;
            break;
        }
        switch (head.kind) {
            case MoxSegTitle:
                status = ReadTitle(head);
                break;
            case MoxSegOption:
                status = ReadOption(head);
                break;
            case MoxSegPreview:
                ReadPreviewSegment(head);
                break;
            case MoxSegEndFile:
                done = true;
                break;
            case MoxSegProtoType: {
                Mox_ProtoType* proto = nullptr;
                status = ReadProtoTypeSegment(head, proto);
                if (status != MOX_SUCCESS) {
                    if (!continuing) std::fclose(f);
                    SetFileHandle(nullptr);
                    return status;
                }
                // Peek at the next head: it decides how the link text is made.
                MoxSegmentHead next;
                const bool peeked = ReadSegmentHead(next) == MOX_SUCCESS && ValidBlockHead(next) &&
                                    fseeko(f, -static_cast<off_t>(kMoxSegmentHeadSize), SEEK_CUR) == 0;
                if (!peeked) {
                    status = MOX_ERR_NOT_KAF;
                    done = true;
                    break;
                }
                m_filePos -= kMoxSegmentHeadSize;
                MoxProtoTypeFacts facts;
                if (g_hooks.describeProtoType) g_hooks.describeProtoType(proto, facts);
                std::wstring link;
                if (next.kind != MoxSegEndFile || protoCounter > 1) link = std::to_wstring(head.id) + L"|";
                const bool parentOld = g_hooks.parentFileIsOld && g_hooks.parentFileIsOld(m_doc, kafPath);
                if (!parentOld && !continuing) link += facts.name + L"*PRT|";
                link += kafPath;
                std::wstring cadPath = Mox_Platform::PathFolder(kafPath) + facts.name;
                if (facts.type == MoxProtoAssembly) cadPath += L".asm";
                if (facts.type == MoxProtoPart || facts.type == MoxProtoPart3) cadPath += L".prt";
                AdoptProtoType(proto, link, childPaths, &cadPath);
                if (next.kind == MoxSegProtoType) {
                    ++protoCounter;  // the next prototype is read as a block of its own
                    done = true;
                }
                break;
            }
            default:
                status = SkipSegmentData(head);
                break;
        }
        if (status != MOX_SUCCESS) break;
    }

    unsigned char probe[4];
    if (ReadBytes(probe, sizeof probe) && fseeko(f, -4, SEEK_CUR) == 0) {
        handle = f;
    } else {
        std::fclose(f);
        handle = nullptr;
    }
    SetFileHandle(nullptr);
    return status;
}
