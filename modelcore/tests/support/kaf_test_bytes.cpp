#include "support/kaf_test_bytes.h"

#include <lzma.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Mox_Platform.h"
#include "Mox_Record.h"

namespace kaftest {

void PutUtf16Field(Bytes& b, const std::wstring& text, std::size_t units) {
    for (std::size_t i = 0; i < units; ++i)
        PutU16(b, i < text.size() && i + 1 < units ? static_cast<std::uint16_t>(text[i]) : 0);
}

void Append(Bytes& b, const Bytes& more) {
    b.insert(b.end(), more.begin(), more.end());
}

Bytes Head(std::uint32_t id, std::uint32_t kind, std::uint32_t count, std::uint32_t bytes, std::uint32_t type,
           std::uint32_t version) {
    Bytes b;
    PutU32(b, type);
    PutU32(b, 16);
    PutU32(b, version);
    PutU32(b, id);
    PutU32(b, kind);
    PutU32(b, count);
    PutU32(b, bytes);
    return b;
}

Bytes Record(std::uint32_t type, std::uint32_t version, const Bytes& payload) {
    Bytes b;
    PutU32(b, type);
    PutU32(b, static_cast<std::uint32_t>(payload.size()));
    PutU32(b, version);
    Append(b, payload);
    return b;
}

Bytes Segment(std::uint32_t id, std::uint32_t kind, const std::vector<Bytes>& records) {
    std::uint32_t total = 0;
    for (const Bytes& r : records) total += static_cast<std::uint32_t>(r.size());
    Bytes b = Head(id, kind, static_cast<std::uint32_t>(records.size()), total);
    for (const Bytes& r : records) Append(b, r);
    return b;
}

Bytes TitlePayloadV6(const Title& t) {
    Bytes p;
    PutUtf16Field(p, t.tag, 64);
    PutUtf16Field(p, t.toolkit, 64);
    PutUtf16Field(p, t.conversion, 64);
    PutUtf16Field(p, t.version, 64);
    PutUtf16Field(p, t.time, 64);
    PutUtf16Field(p, t.compressName, 64);
    PutUtf16Field(p, t.dataSource, 256);
    PutUtf16Field(p, t.cadName, 256);
    PutUtf16Field(p, t.cadPath, 512);
    PutUtf16Field(p, t.password, 512);
    PutU32(p, 0);
    PutU64(p, t.polygons);
    PutU64(p, t.protos);
    PutU32(p, static_cast<std::uint32_t>(t.level));
    PutZeros(p, 12);
    return p;
}

Bytes TitleSegment(const Title& t) {
    return Segment(0, 7, {Record(32, 6, TitlePayloadV6(t))});
}

Bytes OptionPayload(const std::vector<std::wstring>& entries) {
    Bytes p;
    PutU32(p, static_cast<std::uint32_t>(entries.size()));
    for (const auto& e : entries) PutUtf16Field(p, e, 64);
    return p;
}

Bytes PreviewPayload(std::uint32_t type, const Bytes& picture) {
    Bytes p;
    PutU32(p, type);
    PutU32(p, static_cast<std::uint32_t>(picture.size()));
    Append(p, picture);
    PutZeros(p, 3);
    return p;
}

// ---- stand-in document layer ----

namespace {

constexpr std::uint32_t kProtoRecord = 9000;
constexpr std::uint32_t kBodyRecord = 9001;

Bytes ProtoPayload(const TestProto& p) {
    Bytes b;
    const std::size_t bytes = MoxCountedTextBytes(p.name);
    b.resize(bytes);
    MoxPayloadWriter w(b.data(), b.size());
    w.CountedText(p.name);
    PutU32(b, static_cast<std::uint32_t>(p.type));
    PutU32(b, p.top ? 1 : 0);
    PutU32(b, static_cast<std::uint32_t>(p.children.size()));
    for (const auto& c : p.children) {
        Bytes t(MoxCountedTextBytes(c));
        MoxPayloadWriter cw(t.data(), t.size());
        cw.CountedText(c);
        Append(b, t);
    }
    return b;
}

Bytes BodyPayload(std::uint32_t i) {
    Bytes b;
    PutU32(b, 0xB0D0 + i);
    return b;
}

MOX_STATUS WriteRecord(Mox_File* file, MoxSegmentHead& head, std::uint32_t type, const Bytes& payload) {
    MoxRecordPtr rec = MoxMakeRecord(type, static_cast<std::uint32_t>(payload.size()), 1);
    if (!rec) return MOX_FAILURE;
    if (!payload.empty()) std::memcpy(MoxPayload(rec.get()), payload.data(), payload.size());
    return file->WriteSegmentRecordData(head, rec.get());
}

MOX_STATUS WriteProto(Mox_ProtoType* proto, Mox_File* file, MoxFileSaveTypeEnum) {
    const TestProto& p = *FromProto(proto);
    MoxSegmentHead head;
    head.id = p.id;
    head.kind = MoxSegProtoType;
    if (file->WriteSegmentHeadData(head) || WriteRecord(file, head, kProtoRecord, ProtoPayload(p)) ||
        file->WriteSegmentFinishData(head))
        return MOX_FAILURE;
    for (std::uint32_t i = 0; i < p.nestedBodies; ++i) {
        MoxSegmentHead body;
        body.id = i + 1;
        body.kind = MoxSegBody;
        if (file->WriteSegmentHeadData(body) || WriteRecord(file, body, kBodyRecord, BodyPayload(i)) ||
            file->WriteSegmentFinishData(body))
            return MOX_FAILURE;
        MoxSegmentHead end;
        end.id = i + 1;
        end.kind = MoxSegEndBody;
        if (file->WriteSegmentHeadData(end)) return MOX_FAILURE;
    }
    MoxSegmentHead end;
    end.id = p.id;
    end.kind = MoxSegEndProtoType;
    return file->WriteSegmentHeadData(end);
}

MOX_STATUS ReadProto(Mox_DocumentManager* doc, Mox_File* file, MoxSegmentHead& head, Mox_ProtoType*& out) {
    auto* p = new TestProto();
    p->id = head.id;
    MoxRecordList records;
    MOX_STATUS s = records.Read(file, head);
    for (std::size_t i = 0; s == MOX_SUCCESS && i < records.Count(); ++i) {
        if (records[i]->type != kProtoRecord) continue;
        MoxPayloadReader r(records[i]);
        std::uint32_t type = 0, top = 0, n = 0;
        if (!r.CountedText(p->name) || !r.U32(type) || !r.U32(top) || !r.U32(n)) s = MOX_FAILURE;
        p->type = static_cast<MoxProtoTypeEnum>(type);
        p->top = top != 0;
        for (std::uint32_t k = 0; s == MOX_SUCCESS && k < n; ++k) {
            std::wstring c;
            if (!r.CountedText(c)) s = MOX_FAILURE;
            p->children.push_back(c);
        }
    }
    if (s == MOX_SUCCESS) s = records.Release();
    p->nestedBodies = 0;
    while (s == MOX_SUCCESS) {
        MoxSegmentHead next;
        s = file->ReadSegmentHeadData(next);
        if (s != MOX_SUCCESS || next.kind == MoxSegEndProtoType) break;
        if (next.kind == MoxSegBody) ++p->nestedBodies;
        s = file->SkipSegmentData(next);
    }
    if (s != MOX_SUCCESS) {
        delete p;
        return s;
    }
    reinterpret_cast<TestDoc*>(doc)->made.push_back(p);
    out = AsProto(p);
    return MOX_SUCCESS;
}

MOX_STATUS Describe(Mox_ProtoType* proto, MoxProtoTypeFacts& facts) {
    const TestProto& p = *FromProto(proto);
    facts.name = p.name;
    facts.type = p.type;
    facts.isCADFileTop = p.top;
    facts.childFilePaths = p.children;
    return MOX_SUCCESS;
}

}  // namespace

TestDoc::~TestDoc() {
    for (TestProto* p : made) delete p;
}

Bytes ProtoSegments(const TestProto& p) {
    Bytes b = Segment(p.id, 1, {Record(kProtoRecord, 1, ProtoPayload(p))});
    for (std::uint32_t i = 0; i < p.nestedBodies; ++i) {
        Append(b, Segment(i + 1, 2, {Record(kBodyRecord, 1, BodyPayload(i))}));
        Append(b, Head(i + 1, 1002));
    }
    Append(b, Head(p.id, 1001));
    return b;
}

namespace {
std::tm g_fixedTime{};
bool FixedClock(std::tm& out) {
    out = g_fixedTime;
    return true;
}
}  // namespace

ClockScope::ClockScope(int year, int month, int day, int hour, int minute, int second) {
    Set(year, month, day, hour, minute, second);
    Mox_Platform::SetClock(FixedClock);
}

ClockScope::~ClockScope() {
    Mox_Platform::SetClock(nullptr);
}

void ClockScope::Set(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    g_fixedTime = t;
}

HookScope::HookScope() : m_saved(Mox_File::GetHooks()) {
    MoxFileHooks h;
    h.documentSaveType = [](Mox_DocumentManager* d) { return reinterpret_cast<TestDoc*>(d)->saveType; };
    h.logSwitches = [](Mox_DocumentManager* d) -> const KAFLog* {
        return &reinterpret_cast<TestDoc*>(d)->log.GetKAFLogIni();
    };
    h.logFile = [](Mox_DocumentManager* d) { return reinterpret_cast<TestDoc*>(d)->log.GetKAFLogFile(); };
    h.registerFile = [](Mox_DocumentManager*, Mox_File*, std::uint32_t id, std::uint32_t& chosen) {
        chosen = id ? id : 7;
        return MOX_STATUS(MOX_SUCCESS);
    };
    h.writeProtoType = WriteProto;
    h.readProtoType = ReadProto;
    h.describeProtoType = Describe;
    h.bindProtoType = [](Mox_ProtoType* p, const std::wstring& link) {
        FromProto(p)->linkText = link;
        return MOX_STATUS(MOX_SUCCESS);
    };
    h.setProtoTypeCADFilePath = [](Mox_ProtoType* p, const std::wstring& path) {
        FromProto(p)->cadFilePath = path;
        return MOX_STATUS(MOX_SUCCESS);
    };
    h.parentFileIsOld = [](Mox_DocumentManager* d, const std::wstring&) {
        return reinterpret_cast<TestDoc*>(d)->parentOld;
    };
    h.deleteProtoType = nullptr;  // test prototypes belong to their test
    Mox_File::SetHooks(h);
}

HookScope::~HookScope() {
    Mox_File::SetHooks(m_saved);
}

Bytes LzmaWithEndMarker(const Bytes& raw) {
    lzma_options_lzma opt;
    lzma_lzma_preset(&opt, 5);
    opt.dict_size = 1u << 24;
    opt.lc = 3;
    opt.lp = 0;
    opt.pb = 2;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
    Bytes out(raw.size() + raw.size() / 2 + 1024);
    size_t pos = 0;
    if (lzma_raw_buffer_encode(filters, nullptr, raw.data(), raw.size(), out.data(), &pos, out.size()) !=
        LZMA_OK)
        return {};
    out.resize(pos);
    return out;
}

}  // namespace kaftest
