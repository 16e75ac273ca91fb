// The prototype segment (kind 1): writing every record and nested segment of a prototype,
// and reading back every stored version of its base record.

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <memory>
#include <new>

#include "Mox_Body.h"
#include "Mox_ComponentFeature.h"
#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_GlobalIDManager.h"
#include "Mox_InsAttribute.h"
#include "Mox_Instance.h"
#include "Mox_KAFLog.h"
#include "Mox_LogFileEx.h"
#include "Mox_MetaData.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
#include "Mox_PlacementPath.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "Mox_Record.h"
#include "Mox_Render.h"
#include "Mox_UserData.h"
#include "Mox_Utility.h"
#include "Mox_View.h"

namespace {

// Base record 5 as written (version 11); payload offsets (record positions minus the head).
constexpr std::uint32_t kBaseVersion = 11;
constexpr std::uint32_t kBaseFixedPayload = 1596;
constexpr std::uint32_t kEntryBytesG = 3280;

constexpr std::uint32_t kFlagNodeMode = 0x1;
constexpr std::uint32_t kFlagCatalog = 0x10;
constexpr std::uint32_t kFlagPipe = 0x100;
constexpr std::uint32_t kFlagCADFileTop = 0x1000;
constexpr std::uint32_t kFlagUseNumber = 0x10000;
constexpr std::uint32_t kFlagHasColor = 0x100000;
constexpr std::uint32_t kFlagDisplay = 0x1000000;

constexpr std::int64_t kNone = -1;

// Where the fields of one base-record version lie (payload offsets; kNone when absent).
struct BaseLayout {
    std::uint32_t nameUnits;
    std::int64_t cadPath, lod, type, flags, scale, color, count, entries;
    char entryLayout;
};

const BaseLayout* BaseLayoutOf(std::uint32_t version) {
    static const BaseLayout layouts[] = {
        {64, kNone, 128, kNone, kNone, kNone, kNone, 132, 136, 'A'},  // 1
        {64, kNone, 128, kNone, kNone, kNone, kNone, 148, 152, 'A'},  // 2
        {64, kNone, 128, kNone, kNone, kNone, kNone, 148, 152, 'B'},  // 3
        {64, kNone, 128, 132, kNone, kNone, kNone, 148, 152, 'B'},    // 4
        {256, kNone, 512, 516, 524, kNone, kNone, 540, 544, 'C'},     // 5
        {256, kNone, 512, 516, 524, 532, kNone, 548, 552, 'C'},       // 6
        {256, 512, 1536, 1540, 1548, 1556, kNone, 1572, 1576, 'D'},   // 7
        {256, 512, 1536, 1540, 1548, 1556, kNone, 1572, 1576, 'E'},   // 8
        {256, 512, 1536, 1540, 1548, 1556, 1564, 1588, 1592, 'E'},    // 9
        {256, 512, 1536, 1540, 1548, 1556, 1564, 1588, 1592, 'F'},    // 10
        {256, 512, 1536, 1540, 1548, 1556, 1564, 1588, 1592, 'G'},    // 11
    };
    return version >= 1 && version <= 11 ? &layouts[version - 1] : nullptr;
}

// Where the fields of one child entry lie (offsets inside the entry; kNone when absent).
struct EntryLayout {
    std::uint32_t size;
    std::int64_t protoType, placement, number, matrix, name;
    std::uint32_t nameUnits;
    std::int64_t protoName, link, storedPath, guid, password;
};

const EntryLayout& EntryLayoutOf(char layout) {
    static const EntryLayout a{200, kNone, 4, kNone, 8, 72, 64, kNone, kNone, kNone, kNone, kNone};
    static const EntryLayout b{1224, kNone, 4, kNone, 8, 72, 64, kNone, kNone, 200, kNone, kNone};
    static const EntryLayout c{1608, kNone, 4, kNone, 8, 72, 256, kNone, kNone, 584, kNone, kNone};
    static const EntryLayout d{2124, 4, 8, kNone, 12, 76, 256, 588, 1100, kNone, kNone, kNone};
    static const EntryLayout e{2128, 4, 8, 12, 16, 80, 256, 592, 1104, kNone, kNone, kNone};
    static const EntryLayout f{2256, 4, 8, 12, 16, 80, 256, 592, 1104, kNone, 2128, kNone};
    static const EntryLayout g{3280, 4, 8, 12, 16, 80, 256, 592, 1104, kNone, 2128, 2256};
    switch (layout) {
        case 'A':
            return a;
        case 'B':
            return b;
        case 'C':
            return c;
        case 'D':
            return d;
        case 'E':
            return e;
        case 'F':
            return f;
        default:
            return g;
    }
}

// Only a regular file can be a referenced KAF file: a name that a file can carry may also
// name a pipe or a terminal (/dev/tty), whose opening or reading would never end.
bool PathExists(const std::wstring& path) {
    if (path.empty()) return false;
    struct stat st;
    return ::stat(Mox_Platform::WStringToPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Existence answers of one base record: a big assembly names the same few files for
// thousands of children.
class ExistsCache {
public:
    bool operator()(const std::wstring& path) {
        const auto it = m_known.find(path);
        if (it != m_known.end()) return it->second;
        const bool exists = PathExists(path);
        m_known.emplace(path, exists);
        return exists;
    }

private:
    std::map<std::wstring, bool> m_known;
};

// The file of a stored path's name beside the reading file. Empty when the stored text has
// no usable name: a bare folder would otherwise pass the existence check.
std::wstring BesideReadingFile(const std::wstring& stored, const std::wstring& readingPath) {
    const std::size_t sep = Mox_Platform::LastPathSeparator(stored);
    if (sep == std::wstring::npos) return std::wstring();
    const std::wstring name = stored.substr(sep + 1);
    if (name.empty() || name == L"." || name == L"..") return std::wstring();
    return Mox_Platform::PathFolder(readingPath) + name;
}

// Target of a link text: beside the reading file, else the stored path, else nothing.
std::wstring ResolveLinkTarget(const std::wstring& link, const std::wstring& readingPath,
                               ExistsCache& exists) {
    std::wstring beside = BesideReadingFile(link, readingPath);
    if (exists(beside)) return beside;
    const std::size_t bar = link.find(L'|');
    std::wstring stored = bar == std::wstring::npos ? link : link.substr(bar + 1);
    if (exists(stored)) return stored;
    return std::wstring();
}

std::uint32_t Utf16Units(const std::wstring& text) {
    return static_cast<std::uint32_t>(Mox_Platform::Utf16Length(text));
}

// Writer log of one prototype: on while LogOutput and one of the entity switches are on.
class ProtoLog {
public:
    explicit ProtoLog(Mox_DocumentManager* doc) {
        if (!doc) return;
        const KAFLog& s = doc->GetKAFLogIni();
        m_log = doc->GetKAFLogFile();
        m_on = s.On(&KAFLog::Prototype) || s.On(&KAFLog::Body) || s.On(&KAFLog::PMIAndView) ||
               s.On(&KAFLog::Mesh) || s.On(&KAFLog::MetaData);
        m_metaOn = s.On(&KAFLog::Prototype) && s.On(&KAFLog::MetaData);
    }
    void Line(const std::wstring& text) const {
        if (m_on && m_log) m_log->Log(text, 0);
    }
    void MetaLine(const std::wstring& text) const {
        if (m_metaOn && m_log) m_log->Log(text, 0);
    }

private:
    Mox_LogFileEx* m_log = nullptr;
    bool m_on = false;
    bool m_metaOn = false;
};

MoxRecordPtr CountedTextRecord(std::uint32_t type, const std::wstring& text) {
    const std::uint32_t units = Utf16Units(text) + 1;
    MoxRecordPtr record = MoxMakeRecord(type, 4 + 2 * units, 1);
    if (!record) return record;
    MoxPayloadWriter w(record.get());
    w.CountedText(text, false);
    if (!w.Ok()) record.reset();
    return record;
}

// Passes over a group whose class this reader does not build: its own segment, the
// segments nested in it and its END segment.
MOX_STATUS SkipGroup(Mox_File* file, MoxSegmentHead& head, std::uint32_t endKind) {
    MOX_STATUS r = file->SkipSegmentData(head);
    while (r == MOX_SUCCESS) {
        MoxSegmentHead next;
        r = file->ReadSegmentHeadData(next);
        if (r != MOX_SUCCESS || next.kind == endKind) break;
        r = file->SkipSegmentData(next);
    }
    return r;
}

MOX_STATUS WriteRecord(Mox_File* file, MoxSegmentHead& head, const MoxRecordPtr& record) {
    if (!record) return MOX_FAILURE;
    return file->WriteSegmentRecordData(head, record.get()) == MOX_SUCCESS ? MOX_SUCCESS : MOX_FAILURE;
}

}  // namespace

// The helpers of the prototype segment that reach into the prototype's state.
struct Mox_ProtoTypeIO {
    static std::uint32_t Flags(const Mox_ProtoType& p);
    static std::wstring ChildLinkText(const Mox_ProtoType& parent, Mox_ProtoType* child,
                                      MoxFileSaveTypeEnum saveType);
    static MoxRecordPtr BuildBaseRecord(Mox_ProtoType& p, MoxFileSaveTypeEnum saveType, const ProtoLog& log,
                                        MOX_STATUS& status);
    static MOX_STATUS WriteChildAttributes(Mox_ProtoType& p, Mox_File* file, MoxSegmentHead& head,
                                           const ProtoLog& log);
    static MOX_STATUS WriteNested(Mox_ProtoType& p, Mox_File* file);
    // The prototype's own segment and what nests in it, up to its END 1001; 1001 when it is
    // not marked changed.
    static MOX_STATUS WriteOwnSegments(Mox_ProtoType& p, Mox_File* file, MoxFileSaveTypeEnum saveType);

    static MOX_STATUS ReadRootNode(Mox_ProtoType& p, Mox_File* file, MoxSegmentHead& head);
    static MOX_STATUS SkipNodeTree(Mox_ProtoType& p, Mox_File* file, MoxSegmentHead& head);
    static MOX_STATUS Interpret(Mox_ProtoType& p, Mox_File* file, const MoxRecordList& records);
    static MOX_STATUS ReadBaseRecord(Mox_ProtoType& p, Mox_File* file, const MoxControl* record);
    static void ReadChildEntry(Mox_ProtoType& p, Mox_File* file, std::uint32_t version,
                               const EntryLayout& layout, const MoxPayloadReader& in, std::uint64_t at,
                               ExistsCache& exists);
    static void AppendChild(Mox_ProtoType& p, Mox_Instance* instance);
    // Bodies and views that hang on the prototype itself (files before 2.2), wrapped into
    // nodes when the prototype's segment ends.
    struct LooseEntities {
        std::vector<std::unique_ptr<Mox_Body>> bodies;
        std::vector<std::unique_ptr<Mox_View>> views;
    };
    static MOX_STATUS ReadNested(Mox_ProtoType& p, Mox_File* file, MoxSegmentHead& sub, LooseEntities& loose);
    static void WrapLooseEntities(Mox_ProtoType& p, LooseEntities& loose);
    static MOX_STATUS FinishRead(Mox_ProtoType& p, Mox_File* file, MoxRecordList& records);
    static void ReleaseRoot(Mox_ProtoType& p);
};

// ---------------------------------------------------------------------------------------
// Writing

std::uint32_t Mox_ProtoTypeIO::Flags(const Mox_ProtoType& p) {
    std::uint32_t flags = 0;
    if (p.m_nodeMode) flags |= kFlagNodeMode;
    if (p.m_catalog) flags |= kFlagCatalog;
    if (p.m_pipe) flags |= kFlagPipe;
    if (p.m_cadFileTop) flags |= kFlagCADFileTop;
    if (p.m_useNumber) flags |= kFlagUseNumber;
    if (p.m_hasColor) flags |= kFlagHasColor;
    if (p.m_display) flags |= kFlagDisplay;
    return flags;
}

std::wstring Mox_ProtoTypeIO::ChildLinkText(const Mox_ProtoType& parent, Mox_ProtoType* child,
                                            MoxFileSaveTypeEnum saveType) {
    std::wstring link = child->GetProtoName() + L"|";
    const Mox_File* block = child->GetFile();
    // A child in the parent's own block is written with it, into the same file, whatever the
    // save does with other blocks: naming the block's old path would tie the copy to its source.
    const bool local = block && block == parent.m_file;
    switch (saveType) {
        case MoxFileSavePerBlock:
            if (local)
                link += L"Local";
            else if (block)
                link += block->GetKAFPath();
            break;
        case MoxFileSavePerCADFile:
            // Any other child gets the name the save gives its block beside this one.
            if (local)
                link += L"Local";
            else if (block)
                link += Mox_Platform::PathFolder(parent.m_file->GetKAFPath()) + block->GetCADFileSaveName();
            break;
        case MoxFileSaveOneFile:
            link += L"Local";
            break;
        default:
            break;
    }
    return link;
}

MoxRecordPtr Mox_ProtoTypeIO::BuildBaseRecord(Mox_ProtoType& p, MoxFileSaveTypeEnum saveType,
                                              const ProtoLog& log, MOX_STATUS& status) {
    status = MOX_FAILURE;
    const std::uint64_t n = p.m_children.size();
    const std::uint64_t payload = kBaseFixedPayload + kEntryBytesG * n;
    if (payload > 0xFFFFFFF0u) return nullptr;
    MoxRecordPtr record = MoxMakeRecord(5, static_cast<std::uint32_t>(payload), kBaseVersion);
    if (!record) return nullptr;

    MoxPayloadWriter w(record.get());
    w.Utf16Field(p.m_name, 256);
    w.Utf16Field(p.m_cadFilePath, 512);
    w.U32(p.m_lodCount);
    w.U32(static_cast<std::uint32_t>(p.m_type));
    w.U32(0);
    w.U32(Flags(p));
    w.U32(p.m_topNode ? p.m_topNode->GetID() : 0);
    w.F64(p.m_unitScale);
    if (p.m_hasColor)
        w.Rgba(p.m_color);
    else
        w.Zeros(16);
    w.Zeros(8);
    w.U32(static_cast<std::uint32_t>(n));
    log.Line(Mox_LogFileEx::Format(L"输出ProtoType Base 长度：%d 文件类型：%d 子实例数：%d 自定义属性数： %d",
                                   static_cast<int>(payload), static_cast<int>(p.m_type), static_cast<int>(n),
                                   static_cast<int>(p.m_metaData.size())));
    if (n > 0 && !p.m_file) return nullptr;

    for (Mox_Instance* child : p.m_children) {
        const std::size_t entry = w.Offset();
        Mox_ProtoType* proto = child ? child->GetProtoType() : nullptr;
        if (proto) {
            std::uint32_t placementID = 0;
            MOX_MTX32 matrix{};
            child->GetPlacement(placementID, matrix);
            w.U32(proto->GetID());
            w.U32(static_cast<std::uint32_t>(proto->GetType()));
            w.U32(placementID);
            w.I32(child->GetNumber());
            w.Mtx(matrix);
            if (proto->GetFile()) {
                w.Utf16Field(child->GetInsName(), 256);
                w.Utf16Field(proto->GetProtoName(), 256);
                w.Utf16Field(ChildLinkText(p, proto, saveType), 512);
                w.Utf16Field(child->GetGUID(), 64);
                w.Utf16Field(proto->GetFile()->GetPassword(), 512);
                log.Line(Mox_LogFileEx::Format(L"-子实例 名称：%ls", child->GetInsName().c_str()));
            }
        }
        // Unbound children stay an all-zero entry, which readers pass over.
        w.Seek(entry + kEntryBytesG);
    }
    if (!w.Ok()) return nullptr;
    status = MOX_SUCCESS;
    return record;
}

MOX_STATUS Mox_ProtoTypeIO::WriteChildAttributes(Mox_ProtoType& p, Mox_File* file, MoxSegmentHead& head,
                                                 const ProtoLog& log) {
    for (Mox_Instance* child : p.m_children) {
        if (!child) continue;
        const bool hidden = child->GetDisplayState() == MoxDisplayHide;
        // Metadata alone also opens the child's records, or the reader would never see it.
        if (!child->HasColor() && !hidden && !child->HasMaterial() && child->GetMetaDataNum() == 0) continue;
        const std::wstring path =
            Mox_PlacementPath::AppendDecimal(Mox_PlacementPath::DecimalTop(), child->GetPlcID());
        if (WriteRecord(file, head, CountedTextRecord(7, path)) != MOX_SUCCESS) {
            log.Line(L"■ERROR：ProtoType段-实例属性记录写入失败！");
            return MOX_FAILURE;
        }
        if (child->HasColor()) {
            MoxRecordPtr record = MoxMakeRecord(8, 16, 1);
            if (record) MoxPayloadWriter(record.get()).Rgba(child->GetColor());
            if (WriteRecord(file, head, record) != MOX_SUCCESS) {
                log.Line(L"■ERROR：ProtoType段-实例颜色记录写入失败！");
                return MOX_FAILURE;
            }
        }
        if (hidden) {
            MoxRecordPtr record = MoxMakeRecord(9, 4, 1);
            if (record) MoxPayloadWriter(record.get()).U32(1);
            if (WriteRecord(file, head, record) != MOX_SUCCESS) {
                log.Line(L"■ERROR：ProtoType段-显隐状态记录写入失败！");
                return MOX_FAILURE;
            }
        }
        if (child->HasMaterial()) {
            MoxRecordPtr record = MoxMakeRecord(10, 12, 1);
            if (record) MoxPayloadWriter(record.get()).Mat(child->GetMaterial());
            if (WriteRecord(file, head, record) != MOX_SUCCESS) {
                log.Line(L"■ERROR：ProtoType段-材质记录写入失败！");
                return MOX_FAILURE;
            }
        }
        for (std::uint32_t i = 0; i < child->GetMetaDataNum(); ++i) {
            Mox_MetaData* meta = child->GetMetaDataByIndex(i);
            if (meta && meta->WriteMetaData(&head, file) != MOX_SUCCESS) return MOX_FAILURE;
        }
    }
    return MOX_SUCCESS;
}

// Steps after the prototype's own segment: node tree, metadata, user data, component
// features, overrides and renders. A nested failure fails the prototype.
MOX_STATUS Mox_ProtoTypeIO::WriteNested(Mox_ProtoType& p, Mox_File* file) {
    if (p.m_topNode && p.m_topNode->WriteFile(file) != MOX_SUCCESS) return MOX_FAILURE;
    if (!p.m_metaData.empty() && p.WriteMetaData(file) != MOX_SUCCESS) return MOX_FAILURE;
    if (p.m_userData.Count() != 0 && p.WriteUserData(file) != MOX_SUCCESS) return MOX_FAILURE;
    for (Mox_ComponentFeature* feature : p.m_componentFeatures) {
        if (feature && MoxWriteComponentFeature(feature, file) != MOX_SUCCESS) return MOX_FAILURE;
    }
    for (const std::wstring& path : p.GetAllInsAttrPlcPath()) {
        if (p.WriteInsAttribute(path, p.GetInsAttrByPlcPath(path), file) != MOX_SUCCESS) return MOX_FAILURE;
    }
    for (Mox_Render* render : p.m_renders) {
        if (!render || render->WriteFile(file) != MOX_SUCCESS) return MOX_FAILURE;
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoTypeIO::WriteOwnSegments(Mox_ProtoType& p, Mox_File* file, MoxFileSaveTypeEnum saveType) {
    if (!file) return MOX_FAILURE;
    if (!p.m_changed) return MOX_ALREADY_PRESENT;
    const ProtoLog log(p.m_document);
    log.Line(Mox_LogFileEx::Format(L"【ProtoType段】输出 名称：%ls", p.m_name.c_str()));

    MoxSegmentHead head;
    head.id = p.m_id;
    head.kind = MoxSegProtoType;
    if (file->WriteSegmentHeadData(head) != MOX_SUCCESS) {
        log.Line(L"■ERROR：ProtoType段-头记录写入失败！");
        return MOX_FAILURE;
    }
    MOX_STATUS status = MOX_FAILURE;
    MoxRecordPtr base = BuildBaseRecord(p, saveType, log, status);
    if (status != MOX_SUCCESS) return MOX_FAILURE;
    if (file->WriteSegmentRecordData(head, base.get()) != MOX_SUCCESS) {
        log.Line(L"■ERROR：ProtoType段Base记录写入失败！");
        return MOX_FAILURE;
    }
    base.reset();
    if (!p.m_key.empty() && WriteRecord(file, head, CountedTextRecord(41, p.m_key)) != MOX_SUCCESS) {
        log.Line(L"■ERROR：ProtoType段-Key记录写入失败！");
        return MOX_FAILURE;
    }
    if (WriteChildAttributes(p, file, head, log) != MOX_SUCCESS) return MOX_FAILURE;
    if (file->WriteSegmentFinishData(head) != MOX_SUCCESS) {
        log.Line(L"■ERROR：ProtoType段Finish时失败！");
        return MOX_FAILURE;
    }
    if (WriteNested(p, file) != MOX_SUCCESS) return MOX_FAILURE;

    log.Line(Mox_LogFileEx::Format(L"输出ProtoType-END 名称：%ls", p.m_name.c_str()));
    MoxSegmentHead end;
    end.id = p.m_id;
    end.kind = MoxSegEndProtoType;
    if (file->WriteSegmentHeadData(end) != MOX_SUCCESS) {
        log.Line(L"■ERROR：ProtoType-END段写入失败！");
        return MOX_FAILURE;
    }

    // Cleared before the children are written: a prototype that a corrupt assembly places
    // inside itself then answers 1001 instead of being written without end.
    p.m_changed = false;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::WriteCADFile(Mox_File* file, MoxFileSaveTypeEnum saveType) {
    const MOX_STATUS own = Mox_ProtoTypeIO::WriteOwnSegments(*this, file, saveType);
    if (own != MOX_SUCCESS) return own;
    // The children of the same CAD file follow their parent, each with its own such children
    // before the next sibling; a stack of its own keeps a deep assembly off the call stack.
    struct Frame {
        Mox_ProtoType* proto;
        std::size_t next;
    };
    std::vector<Frame> stack{{this, 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next >= frame.proto->m_children.size()) {
            stack.pop_back();
            continue;
        }
        Mox_Instance* child = frame.proto->m_children[frame.next++];
        Mox_ProtoType* proto = child ? child->GetProtoType() : nullptr;
        if (!proto || proto->GetCADFilePath() != frame.proto->m_cadFilePath) continue;
        const MOX_STATUS status = Mox_ProtoTypeIO::WriteOwnSegments(*proto, file, saveType);
        if (status == MOX_ALREADY_PRESENT) continue;  // written already in this save
        if (status != MOX_SUCCESS) return MOX_FAILURE;
        stack.push_back({proto, 0});
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::WriteMetaData(Mox_File* file) {
    if (!file) return MOX_FAILURE;
    const ProtoLog log(m_document);
    log.MetaLine(L"【MetaData段】输出 MetaData");
    if (m_metaData.empty()) return MOX_SUCCESS;
    MoxSegmentHead head;
    head.kind = MoxSegMetaData;
    if (file->WriteSegmentHeadData(head) != MOX_SUCCESS) {
        log.MetaLine(L"■ERROR：MetaData段-头记录写入失败！");
        return MOX_FAILURE;
    }
    for (Mox_MetaData* meta : m_metaData) {
        if (meta && meta->WriteMetaData(&head, file) != MOX_SUCCESS) return MOX_FAILURE;
    }
    if (file->WriteSegmentFinishData(head) != MOX_SUCCESS) {
        log.MetaLine(L"■ERROR：MetaData段Finish时失败！");
        return MOX_FAILURE;
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::WriteUserData(Mox_File* file) {
    if (!file) return MOX_FAILURE;
    const ProtoLog log(m_document);
    log.MetaLine(L"【UserData段】输出 UserData");
    MoxSegmentHead head;
    head.kind = MoxSegUserData;
    if (file->WriteSegmentHeadData(head) != MOX_SUCCESS) {
        log.MetaLine(L"■ERROR：UserData段-头记录写入失败！");
        return MOX_FAILURE;
    }
    for (const auto& group : m_userData.All()) {
        for (const auto& entry : group.second) {
            if (entry.second && entry.second->WriteUserData(file, &head) != MOX_SUCCESS) return MOX_FAILURE;
        }
    }
    if (file->WriteSegmentFinishData(head) != MOX_SUCCESS) {
        log.MetaLine(L"■ERROR：UserData段Finish时失败！");
        return MOX_FAILURE;
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::WriteInsAttribute(const std::wstring& path, Mox_InsAttribute* attribute,
                                            Mox_File* file) {
    if (!file || !attribute) return MOX_FAILURE;
    MoxSegmentHead head;
    head.kind = MoxSegInsAttributes;
    if (file->WriteSegmentHeadData(head) != MOX_SUCCESS) return MOX_FAILURE;
    if (WriteRecord(file, head, CountedTextRecord(7, path)) != MOX_SUCCESS) return MOX_FAILURE;
    if (attribute->WriteFile(&head, file) != MOX_SUCCESS) return MOX_FAILURE;
    return file->WriteSegmentFinishData(head) == MOX_SUCCESS ? MOX_SUCCESS : MOX_FAILURE;
}

// ---------------------------------------------------------------------------------------
// Reading

void Mox_ProtoTypeIO::ReleaseRoot(Mox_ProtoType& p) {
    if (!p.m_topNode) return;
    Mox_Node* root = p.m_topNode;
    p.m_topNode = nullptr;
    root->Release();
}

// A node segment whose ID is taken: its subtree is read into a scratch prototype and
// dropped, so that reading resumes at the prototype's next segment.
MOX_STATUS Mox_ProtoTypeIO::SkipNodeTree(Mox_ProtoType& p, Mox_File* file, MoxSegmentHead& head) {
    Mox_ProtoType scratch(L"", p.m_document);
    scratch.SetFile(file);
    Mox_Node* node = new (std::nothrow) Mox_Node(p.m_document, &scratch);
    if (!node) return MOX_ERR_NO_MEMORY;
    node->RegisterID(head.id);
    node->AddRef();
    scratch.SetTopNode(node);
    return node->ReadFile(file, &head);
}

MOX_STATUS Mox_ProtoTypeIO::ReadRootNode(Mox_ProtoType& p, Mox_File* file, MoxSegmentHead& head) {
    p.m_nodeMode = true;
    ReleaseRoot(p);  // a second node segment replaces the first
    Mox_Node* node = new (std::nothrow) Mox_Node(p.m_document, &p);
    if (!node) return MOX_ERR_NO_MEMORY;
    const MOX_STATUS reg = node->RegisterID(head.id);
    if (reg == MOX_ALREADY_PRESENT) {
        node->Release();
        return SkipNodeTree(p, file, head);
    }
    if (reg != MOX_SUCCESS) {
        node->Release();
        return MOX_FAILURE;
    }
    node->AddRef();
    p.m_topNode = node;
    const MOX_STATUS r = node->ReadFile(file, &head);
    if (r != MOX_SUCCESS) {
        ReleaseRoot(p);
        return r;
    }
    const bool readPMIView = !p.m_document || p.m_document->GetPMIViewReadFlag();
    if (!readPMIView && node->GetNodeType() == MoxNodeTypePMI) ReleaseRoot(p);
    return MOX_SUCCESS;
}

void Mox_ProtoTypeIO::AppendChild(Mox_ProtoType& p, Mox_Instance* instance) {
    const std::uint32_t placementID = instance->GetPlcID();
    // Placement IDs name children in paths; a repeated one in a damaged file is dropped.
    if (p.m_placementIndex.count(placementID)) {
        delete instance;
        return;
    }
    p.m_placementIndex[placementID] = static_cast<std::uint32_t>(p.m_children.size());
    p.m_children.push_back(instance);
}

void Mox_ProtoTypeIO::ReadChildEntry(Mox_ProtoType& p, Mox_File* file, std::uint32_t version,
                                     const EntryLayout& layout, const MoxPayloadReader& in, std::uint64_t at,
                                     ExistsCache& exists) {
    std::uint32_t protoID = 0, placementID = 0, protoType = 0;
    MOX_MTX32 matrix{};
    std::wstring insName;
    in.U32At(at, protoID);
    in.U32At(at + layout.placement, placementID);
    if (layout.protoType != kNone) in.U32At(at + layout.protoType, protoType);
    for (int i = 0; i < 16; ++i) in.F32At(at + layout.matrix + 4 * i, matrix.m[i]);
    in.Utf16FieldAt(at + layout.name, layout.nameUnits, insName);

    const std::wstring reading = file->GetKAFPath();
    std::wstring target, link;
    if (version <= 2) {
        target = reading;
        link = std::to_wstring(protoID) + L"|" + target;
    } else if (version <= 6) {
        std::wstring stored;
        in.Utf16FieldAt(at + layout.storedPath, 512, stored);
        target = stored.empty() || stored == L"Local" ? reading : BesideReadingFile(stored, reading);
        link = target == reading ? std::to_wstring(protoID) + L"|" + target : target;
    } else {
        std::wstring stored, protoName;
        in.Utf16FieldAt(at + layout.link, 512, stored);
        if (stored.empty()) return;
        in.Utf16FieldAt(at + layout.protoName, 256, protoName);
        target = stored.find(L"|Local") != std::wstring::npos ? reading
                                                              : ResolveLinkTarget(stored, reading, exists);
        link = protoName + Mox_File::ProtoTypeKey(protoType) + L"|" + target;
    }
    if (version != 5 && !exists(target)) return;

    Mox_Instance* instance = new (std::nothrow) Mox_Instance(p.m_document);
    if (!instance) return;
    instance->SetFilePath(target);
    instance->SetProtoLink(link);
    instance->RegisterID(0);
    instance->SetInsName(insName);
    instance->SetPlacement(placementID, matrix);
    if (version >= 8) {
        std::int32_t number = 0;
        in.I32At(at + layout.number, number);
        instance->SetNumber(number);
    }
    if (version >= 10) {
        std::wstring guid;
        in.Utf16FieldAt(at + layout.guid, 64, guid);
        instance->SetGUID(guid);
    }
    if (version >= 11 && p.m_document) {
        std::wstring stored, plain;
        in.Utf16FieldAt(at + layout.password, 512, stored);
        if (!stored.empty()) {
            p.m_document->DePassword(stored, plain);
            p.m_document->SetUserDePassword(target, plain);
        }
    }
    AppendChild(p, instance);
}

MOX_STATUS Mox_ProtoTypeIO::ReadBaseRecord(Mox_ProtoType& p, Mox_File* file, const MoxControl* record) {
    const BaseLayout* layout = BaseLayoutOf(record->version);
    if (!layout) return MOX_SUCCESS;
    const MoxPayloadReader in(record);
    const std::uint32_t version = record->version;

    in.Utf16FieldAt(0, layout->nameUnits, p.m_name);  // as stored, no character replacement
    if (layout->cadPath != kNone && in.Utf16FieldAt(layout->cadPath, 512, p.m_cadFilePath))
        p.m_cadFileName = Mox_File::ComputeCADFileName(p.m_cadFilePath);
    in.U32At(layout->lod, p.m_lodCount);

    std::uint32_t count = 0;
    if (!in.U32At(layout->count, count)) return MOX_ERR_RECORD_READ;
    const EntryLayout& entry = EntryLayoutOf(layout->entryLayout);
    if (!in.Has(layout->entries, std::uint64_t(count) * entry.size)) return MOX_ERR_RECORD_READ;

    std::uint32_t type = count > 0 ? 1 : 3;
    if (layout->type != kNone) in.U32At(layout->type, type);
    p.m_type = static_cast<MoxProtoTypeEnum>(type);

    std::uint32_t flags = 0;
    if (layout->flags != kNone) in.U32At(layout->flags, flags);
    if (version <= 6 || (flags & kFlagCADFileTop)) p.m_cadFileTop = true;
    if (version >= 5) {
        if (flags & kFlagCatalog) p.m_catalog = true;
        if (flags & kFlagPipe) p.m_pipe = true;
    }
    if (version >= 7 && (flags & kFlagNodeMode)) p.m_nodeMode = true;
    if (version >= 8 && (flags & kFlagUseNumber)) p.m_useNumber = true;
    if (version >= 9) {
        MOX_RGBA32 color{};
        if ((flags & kFlagHasColor) && in.F32At(layout->color, color.r) &&
            in.F32At(layout->color + 4, color.g) && in.F32At(layout->color + 8, color.b) &&
            in.F32At(layout->color + 12, color.a)) {
            p.m_color = color;
            p.m_hasColor = true;
        }
        if (!(flags & kFlagDisplay)) p.m_display = false;
    }
    if (layout->scale != kNone) in.F64At(layout->scale, p.m_unitScale);

    ExistsCache exists;
    for (std::uint64_t i = 0; i < count; ++i) {
        ReadChildEntry(p, file, version, entry, in, layout->entries + i * entry.size, exists);
    }
    return MOX_SUCCESS;
}

// The records of the prototype segment, in stored order. Records 7 to 10 and 57 act on the
// child named by the last record 7.
MOX_STATUS Mox_ProtoTypeIO::Interpret(Mox_ProtoType& p, Mox_File* file, const MoxRecordList& records) {
    Mox_Instance* current = nullptr;
    for (std::size_t i = 0; i < records.Count(); ++i) {
        const MoxControl* record = records[i];
        if (!record) continue;
        MoxPayloadReader in(record);
        if (record->type == 5) {
            const MOX_STATUS r = ReadBaseRecord(p, file, record);
            if (r != MOX_SUCCESS) return r;
            continue;
        }
        if (record->version != 1) continue;
        switch (record->type) {
            case 41: {
                std::wstring key;
                in.CountedText(key, false);
                p.m_key = key;
                const MOX_STATUS r = file->RegProtoTypeKey(key, &p);
                if (r != MOX_SUCCESS) return r;
                break;
            }
            case 7: {
                std::wstring path;
                in.CountedText(path, false);
                current = nullptr;
                const std::size_t first = path.find(L'|');
                const std::size_t second = first == std::wstring::npos ? first : path.find(L'|', first + 1);
                if (second != std::wstring::npos) {
                    const std::int64_t id = Mox_PlacementPath::DecimalPieceValue(path.substr(second + 1));
                    if (id >= INT32_MIN && id <= INT32_MAX)
                        current =
                            p.GetChildByPlcID(static_cast<std::uint32_t>(static_cast<std::int32_t>(id)));
                }
                break;
            }
            case 8: {
                MOX_RGBA32 c{};
                if (current && in.Rgba(c)) current->SetColor(c.r, c.g, c.b, c.a);
                break;
            }
            case 9: {
                std::uint32_t state = 0;
                if (current && in.U32(state) && state == 1) current->SetDisplayState(MoxDisplayHide);
                break;
            }
            case 10: {
                MOX_MAT32 m{};
                if (current && in.Mat(m)) current->SetMaterial(m);
                break;
            }
            case 57: {
                if (!current) break;
                std::unique_ptr<Mox_MetaData> meta(new (std::nothrow) Mox_MetaData(&p));
                if (!meta) return MOX_ERR_NO_MEMORY;
                const auto* bytes = reinterpret_cast<const unsigned char*>(record);
                if (meta->ReadRecord(bytes, kMoxRecordHeadSize + std::uint64_t(record->length)) ==
                    MOX_SUCCESS)
                    current->AddMetaData(meta.release());
                break;
            }
            default:
                break;
        }
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoTypeIO::ReadNested(Mox_ProtoType& p, Mox_File* file, MoxSegmentHead& sub,
                                       LooseEntities& loose) {
    const bool readPMIView = !p.m_document || p.m_document->GetPMIViewReadFlag();
    switch (sub.kind) {
        case MoxSegNode:
            return ReadRootNode(p, file, sub);
        case MoxSegMetaData:
            return p.ReadMetaDatas(file, &sub);
        case MoxSegUserData:
            return p.ReadUserDatas(file, &sub);
        case MoxSegInsAttributes:
            return p.ReadInsAttribute(file, &sub);
        case MoxSegBody: {
            std::unique_ptr<Mox_Body> body(new (std::nothrow) Mox_Body(&p));
            if (!body) return MOX_ERR_NO_MEMORY;
            const MOX_STATUS r = body->ReadFile(file, &sub);
            if (r != MOX_SUCCESS) return r;
            loose.bodies.push_back(std::move(body));
            return MOX_SUCCESS;
        }
        case MoxSegPMI: {
            // Skipped as a whole group, so that its nested segments are not taken for the
            // prototype's own.
            if (!readPMIView) return SkipGroup(file, sub, MoxSegEndPMI);
            std::unique_ptr<Mox_PMI> pmi(new (std::nothrow) Mox_PMI(&p));
            if (!pmi) return MOX_ERR_NO_MEMORY;
            const MOX_STATUS r = pmi->ReadFile(file, &sub);
            if (r != MOX_SUCCESS) return r;
            if (p.ConvertPMI(pmi.get()) == MOX_SUCCESS) pmi.release();
            return MOX_SUCCESS;
        }
        case MoxSegView: {
            if (!readPMIView) return SkipGroup(file, sub, MoxSegEndView);
            std::unique_ptr<Mox_View> view(new (std::nothrow) Mox_View(&p));
            if (!view) return MOX_ERR_NO_MEMORY;
            const MOX_STATUS r = view->ReadFile(file, &sub);
            if (r != MOX_SUCCESS) return r;
            loose.views.push_back(std::move(view));
            return MOX_SUCCESS;
        }
        case MoxSegPatternFeature:
        case MoxSegGroupFeature:
        case MoxSegAssemblyFeature: {
            Mox_ComponentFeature* feature = nullptr;
            const MOX_STATUS r = MoxReadComponentFeature(p.m_document, &p, file, &sub, feature);
            if (r != MOX_SUCCESS) return r;
            p.AddComponentFeature(feature);
            return MOX_SUCCESS;
        }
        case MoxSegRender: {
            std::unique_ptr<Mox_Render> render(new (std::nothrow) Mox_Render(&p));
            if (!render) return MOX_ERR_NO_MEMORY;
            const MOX_STATUS r = render->ReadFile(file, &sub);
            if (r != MOX_SUCCESS) return r;
            if (p.AddRender(render.get()) == MOX_SUCCESS) render.release();
            return MOX_SUCCESS;
        }
        default:
            return file->SkipSegmentData(sub);
    }
}

void Mox_ProtoTypeIO::WrapLooseEntities(Mox_ProtoType& p, LooseEntities& loose) {
    // An entity that no node takes is deleted with its holder.
    for (auto& body : loose.bodies) {
        if (p.ConvertBody(body.get()) == MOX_SUCCESS) body.release();
    }
    for (auto& view : loose.views) {
        if (p.ConvertView(view.get()) == MOX_SUCCESS) view.release();
    }
    loose.bodies.clear();
    loose.views.clear();
}

MOX_STATUS Mox_ProtoTypeIO::FinishRead(Mox_ProtoType& p, Mox_File* file, MoxRecordList& records) {
    if (file->IsOldVersion() && p.m_topNode) p.m_topNode->RegisterID(0);
    const MOX_STATUS interpreted = Interpret(p, file, records);
    const MOX_STATUS released = records.Release();
    if (interpreted != MOX_SUCCESS) return interpreted;
    if (released != MOX_SUCCESS) return released;

    Mox_GlobalIDManager* ids = p.m_document ? p.m_document->GetGlobalIDManger() : nullptr;
    std::uint32_t highest = 0;
    for (Mox_Instance* child : p.m_children) {
        if (ids) {
            std::uint32_t protoID = 0;
            ids->RegProtoLinkString(child->GetProtoLink(), protoID);
            child->SetProtoID(protoID);
            p.m_document->AddProtoRef(protoID);
        }
        highest = std::max(highest, child->GetPlcID());
    }
    p.m_maxPlacementID = highest;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::ReadCADFile(Mox_File* file, MoxSegmentHead* head) {
    if (!file || !head) return MOX_FAILURE;
    if (file->IsOldVersion()) {
        // Files before 2.2 hang their entities on the prototype; they go under a new root.
        Mox_Node* root = new (std::nothrow) Mox_Node(m_document, this);
        if (!root) return MOX_ERR_NO_MEMORY;
        root->SetNodeType(MoxNodeTypeGroup);
        root->AddRef();
        Mox_ProtoTypeIO::ReleaseRoot(*this);
        m_topNode = root;
        m_nodeMode = true;
    }
    MoxRecordList records;
    const MOX_STATUS read = records.Read(file, *head);
    if (read != MOX_SUCCESS) return read;

    Mox_ProtoTypeIO::LooseEntities loose;
    for (;;) {
        MoxSegmentHead sub;
        const MOX_STATUS r = file->ReadSegmentHeadData(sub);
        if (r != MOX_SUCCESS) return r;
        if (sub.kind == MoxSegEndProtoType) {
            Mox_ProtoTypeIO::WrapLooseEntities(*this, loose);
            return Mox_ProtoTypeIO::FinishRead(*this, file, records);
        }
        const MOX_STATUS status = Mox_ProtoTypeIO::ReadNested(*this, file, sub, loose);
        if (status != MOX_SUCCESS) return status;
    }
}

MOX_STATUS Mox_ProtoType::ReadMetaDatas(Mox_File* file, MoxSegmentHead* head) {
    if (!file || !head) return MOX_FAILURE;
    MoxRecordList records;
    const MOX_STATUS read = records.Read(file, *head);
    if (read != MOX_SUCCESS) return read;
    for (std::size_t i = 0; i < records.Count(); ++i) {
        const MoxControl* record = records[i];
        if (!record || record->type != 57 || record->version != 1) continue;
        std::unique_ptr<Mox_MetaData> meta(new (std::nothrow) Mox_MetaData(this));
        if (!meta) return MOX_ERR_NO_MEMORY;
        const auto* bytes = reinterpret_cast<const unsigned char*>(record);
        if (meta->ReadRecord(bytes, kMoxRecordHeadSize + std::uint64_t(record->length)) == MOX_SUCCESS)
            AddMetaData(meta.release());
    }
    records.Release();
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::ReadUserDatas(Mox_File* file, MoxSegmentHead* head) {
    if (!file || !head) return MOX_FAILURE;
    MoxRecordList records;
    const MOX_STATUS read = records.Read(file, *head);
    if (read != MOX_SUCCESS) return read;
    for (std::size_t i = 0; i < records.Count(); ++i) {
        const MoxControl* record = records[i];
        if (!record || record->type != 74) continue;
        MOX_STATUS status = MOX_SUCCESS;
        const auto* bytes = reinterpret_cast<const unsigned char*>(record);
        Mox_UserData* data =
            Mox_UserData::ReadRecord(this, bytes, kMoxRecordHeadSize + std::uint64_t(record->length), status);
        if (!data) {
            if (status == MOX_ERR_NO_MEMORY) return status;
            continue;  // another version, or a record too short for its size
        }
        if (AddUserData(data) != MOX_SUCCESS) {
            delete data;
            return MOX_FAILURE;
        }
    }
    records.Release();
    return MOX_SUCCESS;
}

MOX_STATUS Mox_ProtoType::ReadInsAttribute(Mox_File* file, MoxSegmentHead* head) {
    if (!file || !head) return MOX_FAILURE;
    MoxRecordList records;
    const MOX_STATUS read = records.Read(file, *head);
    if (read != MOX_SUCCESS) return read;
    std::wstring path;
    for (std::size_t i = 0; i < records.Count(); ++i) {
        const MoxControl* record = records[i];
        if (!record || record->version != 1) continue;
        MoxPayloadReader in(record);
        MOX_STATUS status = MOX_SUCCESS;
        switch (record->type) {
            case 7:
                path.clear();
                in.CountedText(path, false);
                break;
            case 8: {
                MOX_RGBA32 c{};
                if (in.Rgba(c)) status = AddInsColor(path, c);
                break;
            }
            case 9: {
                std::uint32_t state = 0;
                if (in.U32(state)) status = AddInsDisplayState(path, static_cast<MoxDisplayStateEnum>(state));
                break;
            }
            case 10: {
                MOX_MAT32 m{};
                if (in.Mat(m)) status = AddInsMaterial(path, m);
                break;
            }
            default:
                break;  // a placement record 116: prototypes keep no placement overrides
        }
        if (status != MOX_SUCCESS) return status;
    }
    return records.Release();
}
