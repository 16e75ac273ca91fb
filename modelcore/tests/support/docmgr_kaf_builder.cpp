#include "support/docmgr_kaf_builder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "Mox_Utility.h"

namespace docmgr {

namespace {

void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
    if (b.size() < at + 4) b.resize(at + 4, 0);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// UTF-16 units of a text (the tests use BMP characters only, astral ones as pairs).
std::vector<std::uint16_t> Units16(const std::wstring& text) {
    std::vector<std::uint16_t> units;
    for (wchar_t c : text) {
        std::uint32_t cp = static_cast<std::uint32_t>(c);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back(static_cast<std::uint16_t>(0xD800 | (cp >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00 | (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<std::uint16_t>(cp));
        }
    }
    return units;
}

// Record positions of the base record versions (head included), from the format tables.
struct Layout {
    std::size_t nameUnits, cad, lod, type, flags, scale, color, count, entries;
    char entry;
};
constexpr std::size_t kNo = 0;

Layout LayoutOf(std::uint32_t v) {
    switch (v) {
        case 1:
            return {64, kNo, 140, kNo, kNo, kNo, kNo, 144, 148, 'A'};
        case 2:
            return {64, kNo, 140, kNo, kNo, kNo, kNo, 160, 164, 'A'};
        case 3:
            return {64, kNo, 140, kNo, kNo, kNo, kNo, 160, 164, 'B'};
        case 4:
            return {64, kNo, 140, 144, kNo, kNo, kNo, 160, 164, 'B'};
        case 5:
            return {256, kNo, 524, 528, 536, kNo, kNo, 552, 556, 'C'};
        case 6:
            return {256, kNo, 524, 528, 536, 544, kNo, 560, 564, 'C'};
        case 7:
            return {256, 524, 1548, 1552, 1560, 1568, kNo, 1584, 1588, 'D'};
        case 8:
            return {256, 524, 1548, 1552, 1560, 1568, kNo, 1584, 1588, 'E'};
        case 9:
            return {256, 524, 1548, 1552, 1560, 1568, 1576, 1600, 1604, 'E'};
        case 10:
            return {256, 524, 1548, 1552, 1560, 1568, 1576, 1600, 1604, 'F'};
        default:
            return {256, 524, 1548, 1552, 1560, 1568, 1576, 1600, 1604, 'G'};
    }
}

std::size_t EntrySize(char layout) {
    switch (layout) {
        case 'A':
            return 200;
        case 'B':
            return 1224;
        case 'C':
            return 1608;
        case 'D':
            return 2124;
        case 'E':
            return 2128;
        case 'F':
            return 2256;
        default:
            return 3280;
    }
}

void PutEntry(Payload& p, std::size_t at, char layout, const Child& c) {
    auto matrix = [&](std::size_t m) {
        for (int i = 0; i < 16; ++i) p.F32At(at + m + 4 * i, c.matrix[i]);
    };
    p.U32At(at, c.protoID);
    switch (layout) {
        case 'A':
        case 'B':
            p.U32At(at + 4, c.placementID);
            matrix(8);
            p.TextAt(at + 72, c.insName);
            if (layout == 'B') p.TextAt(at + 200, c.storedPath);
            break;
        case 'C':
            p.U32At(at + 4, c.placementID);
            matrix(8);
            p.TextAt(at + 72, c.insName);
            p.TextAt(at + 584, c.storedPath);
            break;
        case 'D':
            p.U32At(at + 4, c.protoType);
            p.U32At(at + 8, c.placementID);
            matrix(12);
            p.TextAt(at + 76, c.insName);
            p.TextAt(at + 588, c.protoName);
            p.TextAt(at + 1100, c.link);
            break;
        default:
            p.U32At(at + 4, c.protoType);
            p.U32At(at + 8, c.placementID);
            p.U32At(at + 12, static_cast<std::uint32_t>(c.number));
            matrix(16);
            p.TextAt(at + 80, c.insName);
            p.TextAt(at + 592, c.protoName);
            p.TextAt(at + 1104, c.link);
            if (layout == 'F' || layout == 'G') p.TextAt(at + 2128, c.guid);
            if (layout == 'G') p.TextAt(at + 2256, c.password);
            break;
    }
}

}  // namespace

Payload& Payload::U32At(std::size_t at, std::uint32_t v) {
    PutU32(m_bytes, at, v);
    return *this;
}
Payload& Payload::F32At(std::size_t at, float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    return U32At(at, u);
}
Payload& Payload::F64At(std::size_t at, double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    U32At(at, static_cast<std::uint32_t>(u));
    return U32At(at + 4, static_cast<std::uint32_t>(u >> 32));
}
Payload& Payload::TextAt(std::size_t at, const std::wstring& text) {
    std::size_t i = at;
    for (std::uint16_t u : Units16(text)) {
        if (m_bytes.size() < i + 2) m_bytes.resize(i + 2, 0);
        m_bytes[i] = static_cast<std::uint8_t>(u);
        m_bytes[i + 1] = static_cast<std::uint8_t>(u >> 8);
        i += 2;
    }
    return *this;
}
Payload& Payload::U32(std::uint32_t v) {
    return U32At(m_bytes.size(), v);
}
Payload& Payload::F32(float v) {
    return F32At(m_bytes.size(), v);
}
Payload& Payload::Units(const std::wstring& text) {
    return TextAt(m_bytes.size(), text);
}

Rec CountedTextRecord(std::uint32_t type, const std::wstring& text) {
    Payload p;
    p.U32(static_cast<std::uint32_t>(Units16(text).size() + 1)).Units(text);
    Bytes b = p.bytes();
    b.push_back(0);
    b.push_back(0);
    return {type, 1, b};
}

Rec ColorRecord(float r, float g, float b, float a) {
    Payload p;
    p.F32(r).F32(g).F32(b).F32(a);
    return {8, 1, p.bytes()};
}

Rec DisplayRecord(std::uint32_t state) {
    Payload p;
    p.U32(state);
    return {9, 1, p.bytes()};
}

Rec MaterialRecord(float a, float b, float c) {
    Payload p;
    p.F32(a).F32(b).F32(c);
    return {10, 1, p.bytes()};
}

Rec MetaDataRecord(const std::wstring& title, std::uint32_t type, const std::wstring& value,
                   const std::wstring& units) {
    const std::uint32_t lt = static_cast<std::uint32_t>(Units16(title).size() + 1);
    const std::uint32_t lv = static_cast<std::uint32_t>(Units16(value).size() + 1);
    const std::uint32_t lu = static_cast<std::uint32_t>(Units16(units).size() + 1);
    Payload p(18 + 2 * (lt + lv + lu));
    p.U32At(0, lt).U32At(4, type).U32At(8, lv).U32At(12, lu);
    p.TextAt(16, title).TextAt(16 + 2 * lt, value).TextAt(16 + 2 * (lt + lv), units);
    return {57, 1, p.bytes()};
}

Rec UserDataRecord(std::uint32_t version, const std::wstring& name, std::uint32_t id, const Bytes& data,
                   const std::wstring& text) {
    const std::size_t field = version == 1 ? 128 : 512;
    Payload p(2 * field + 8 + data.size() + (version == 1 ? 0 : 3));
    p.TextAt(0, text)
        .TextAt(field, name)
        .U32At(2 * field, id)
        .U32At(2 * field + 4, static_cast<std::uint32_t>(data.size()));
    Bytes b = p.bytes();
    std::copy(data.begin(), data.end(), b.begin() + 2 * field + 8);
    return {74, version, b};
}

Rec TitleRecord(const std::wstring& version, const std::wstring& cadName, const std::wstring& cadPath,
                const std::wstring& password, const std::wstring& compressName) {
    Payload p(3876);
    p.TextAt(0, L"KAFFILE").TextAt(384, version).TextAt(640, compressName).TextAt(1280, cadName);
    p.TextAt(1792, cadPath);
    p.TextAt(2816, password);
    return {32, 6, p.bytes()};
}

Rec BaseRecord(std::uint32_t version, const Proto& proto) {
    const Layout l = LayoutOf(version);
    const std::size_t entry = EntrySize(l.entry);
    // Record positions minus the 12-byte head give payload offsets.
    Payload p(l.entries - 12 + entry * proto.children.size() + 4);
    p.TextAt(0, proto.name);
    if (l.cad) p.TextAt(l.cad - 12, proto.cadPath);
    p.U32At(l.lod - 12, proto.lod);
    if (l.type) p.U32At(l.type - 12, proto.type);
    if (l.flags) p.U32At(l.flags - 12, proto.flags);
    if (version >= 7) p.U32At(1564 - 12, proto.rootNode);
    if (l.scale) p.F64At(l.scale - 12, proto.scale);
    if (l.color)
        for (int i = 0; i < 4; ++i) p.F32At(l.color - 12 + 4 * i, proto.color[i]);
    p.U32At(l.count - 12, static_cast<std::uint32_t>(proto.children.size()));
    for (std::size_t i = 0; i < proto.children.size(); ++i)
        PutEntry(p, l.entries - 12 + i * entry, l.entry, proto.children[i]);
    return {5, version, p.bytes()};
}

KafFile& KafFile::Segment(std::uint32_t id, std::uint32_t kind, const std::vector<Rec>& records) {
    std::uint32_t bytes = 0;
    for (const Rec& r : records) bytes += static_cast<std::uint32_t>(12 + r.payload.size());
    const std::size_t at = m_bytes.size();
    const std::uint32_t head[7] = {1, 16, 1, id, kind, static_cast<std::uint32_t>(records.size()), bytes};
    for (int i = 0; i < 7; ++i) PutU32(m_bytes, at + 4 * i, head[i]);
    for (const Rec& r : records) {
        const std::size_t h = m_bytes.size();
        PutU32(m_bytes, h, r.type);
        PutU32(m_bytes, h + 4, static_cast<std::uint32_t>(r.payload.size()));
        PutU32(m_bytes, h + 8, r.version);
        m_bytes.insert(m_bytes.end(), r.payload.begin(), r.payload.end());
    }
    return *this;
}

KafFile& KafFile::End(std::uint32_t id, std::uint32_t kind) {
    return Segment(id, kind, {});
}

KafFile& KafFile::Title(const std::wstring& version, const std::wstring& cadName, const std::wstring& cadPath,
                        const std::wstring& password) {
    return Segment(0, 7, {TitleRecord(version, cadName, cadPath, password)});
}

KafFile& KafFile::ProtoType(std::uint32_t id, std::uint32_t baseVersion, const Proto& proto,
                            const std::vector<Rec>& extra) {
    std::vector<Rec> records{BaseRecord(baseVersion, proto)};
    records.insert(records.end(), extra.begin(), extra.end());
    Segment(id, 1, records);
    return End(id, 1001);
}

bool KafFile::Save(const std::string& path) const {
    return WriteAll(path, m_bytes);
}

Bytes ReadAll(const std::string& path) {
    Bytes out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    std::uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

bool WriteAll(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::uint32_t GetU32(const Bytes& b, std::size_t at) {
    if (at + 4 > b.size()) return 0;
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
           (std::uint32_t(b[at + 3]) << 24);
}

std::wstring GetText(const Bytes& b, std::size_t at, std::size_t units) {
    std::wstring out;
    for (std::size_t i = 0; i < units && at + 2 * i + 1 < b.size(); ++i) {
        const std::uint16_t u = static_cast<std::uint16_t>(b[at + 2 * i] | (b[at + 2 * i + 1] << 8));
        if (u == 0) break;
        out.push_back(static_cast<wchar_t>(u));
    }
    return out;
}

bool ParseSegments(const Bytes& bytes, std::vector<ParsedSegment>& out) {
    out.clear();
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (at + 28 > bytes.size()) return false;
        ParsedSegment s;
        s.id = GetU32(bytes, at + 12);
        s.kind = GetU32(bytes, at + 16);
        const std::uint32_t count = GetU32(bytes, at + 20);
        at += 28;
        for (std::uint32_t i = 0; i < count; ++i) {
            if (at + 12 > bytes.size()) return false;
            Rec r;
            r.type = GetU32(bytes, at);
            const std::uint32_t length = GetU32(bytes, at + 4);
            r.version = GetU32(bytes, at + 8);
            if (at + 12 + length > bytes.size()) return false;
            r.payload.assign(bytes.begin() + at + 12, bytes.begin() + at + 12 + length);
            at += 12 + length;
            s.records.push_back(std::move(r));
        }
        out.push_back(std::move(s));
    }
    return true;
}

Bytes ChainOfPrototypes(std::uint32_t depth) {
    const std::wstring cadPath = L"D:\\cad\\Chain.asm";
    KafFile packed;
    for (std::uint32_t k = 1; k <= depth; ++k) {
        Proto p;
        p.name = L"P" + std::to_wstring(k);
        p.cadPath = cadPath;
        p.type = k < depth ? 1 : 2;
        p.flags = k == 1 ? 0x1000 | 0x1000000 : 0x1000000;  // only the first is the CAD file's top
        if (k < depth) {
            Child c;
            c.protoType = k + 1 < depth ? 1 : 2;
            c.placementID = 1;
            c.protoName = L"P" + std::to_wstring(k + 1);
            c.insName = c.protoName;
            c.link = c.protoName + L"|Local";
            c.matrix[3] = 1.0f;  // each level one unit further along x
            p.children.push_back(c);
        }
        packed.ProtoType(k, 11, p);
    }
    const Bytes& raw = packed.bytes();
    unsigned char* lz4 = nullptr;
    const int size =
        Mox_Utility::LZ4_CompressRecord(raw.data(), static_cast<std::uint32_t>(raw.size()), 9, lz4);
    if (size <= 0) return {};
    Payload compress;
    compress.U32(2 * depth).U32(static_cast<std::uint32_t>(raw.size())).U32(static_cast<std::uint32_t>(size));
    Bytes payload = compress.bytes();
    payload.insert(payload.end(), lz4, lz4 + size);
    payload.insert(payload.end(), 3, 0);
    std::free(lz4);
    KafFile f;
    f.Segment(0, 7, {TitleRecord(L"2.354", L"Chain.asm", cadPath, L"", L"LZ4")});
    f.Segment(0, 36, {Rec{119, 1, payload}});
    f.EndBlock();
    return f.bytes();
}

}  // namespace docmgr
