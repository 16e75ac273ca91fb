#include <cstring>

#include "CodePageMode.h"
#include "TavrelPackage.h"

namespace kolta {
namespace package {

namespace {

// Header fields.
constexpr std::size_t kHeaderKind = 8;
constexpr std::size_t kHeaderName = 952;

// Main block: size, unused, then the counts of its three record arrays.
constexpr std::size_t kMainCountA = 8;
constexpr std::size_t kMainCountB = 12;
constexpr std::size_t kMainCountC = 16;
constexpr std::size_t kMainRecords = 20;
constexpr std::uint64_t kRecordSizeA = 160;
constexpr std::uint64_t kRecordSizeB = 64;
constexpr std::uint64_t kRecordSizeC = 12;

// Link block: size, version, entry count, link count, then the links and the entries.
constexpr std::size_t kLinkVersion = 4;
constexpr std::size_t kLinkEntryCount = 8;
constexpr std::size_t kLinkCount = 12;
constexpr std::size_t kLinkRecords = 16;
constexpr std::uint64_t kLinkRecordSize = 16;
constexpr std::int32_t kLinkBlockVersion = 3;

// Entry of the link block.
constexpr std::size_t kEntryType = 64;
constexpr std::size_t kEntryDataLength = 88;
constexpr std::size_t kEntryLocationLength = 92;
constexpr std::size_t kEntryFixedSize = 96;
constexpr std::int64_t kEntryLocationBase = 102;

// A little-endian view of one block; every read is checked against the block's end.
class BlockView {
public:
    BlockView(const std::uint8_t* bytes, std::uint64_t size) : m_bytes(bytes), m_size(size) {}
    std::uint64_t Size() const { return m_size; }
    bool Has(std::uint64_t offset, std::uint64_t length) const {
        return offset <= m_size && length <= m_size - offset;
    }
    bool I32(std::uint64_t offset, std::int32_t& value) const {
        if (!Has(offset, 4)) return false;
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | m_bytes[offset + std::size_t(i)];
        value = static_cast<std::int32_t>(v);
        return true;
    }
    // A text of at most length bytes, up to its first zero; false without a zero when one is
    // required.
    bool Text(std::uint64_t offset, std::uint64_t length, bool needZero, std::string& text) const {
        if (!Has(offset, length)) return false;
        const char* start = reinterpret_cast<const char*>(m_bytes + offset);
        const void* zero = std::memchr(start, 0, std::size_t(length));
        if (!zero && needZero) return false;
        text.assign(start, zero ? std::size_t(static_cast<const char*>(zero) - start) : std::size_t(length));
        return true;
    }
    const std::uint8_t* At(std::uint64_t offset) const { return m_bytes + offset; }
    BlockView Sub(std::uint64_t offset, std::uint64_t length) const {
        return BlockView(m_bytes + offset, length);
    }

private:
    const std::uint8_t* m_bytes;
    std::uint64_t m_size;
};

// A block that starts with its own total size (these four bytes included): at least minimum
// bytes and no more than what is left.
bool SizedBlock(const BlockView& stream, std::uint64_t at, std::uint64_t minimum, BlockView& block) {
    std::int32_t size = 0;
    if (!stream.I32(at, size) || size <= 0 || std::uint64_t(size) < minimum ||
        !stream.Has(at, std::uint64_t(size)))
        return false;
    block = stream.Sub(at, std::uint64_t(size));
    return true;
}

// (n - 1) div 4, truncated toward zero as the format counts its padding.
std::int64_t PaddedQuarters(std::int32_t n) {
    return (std::int64_t(n) - 1) / 4;
}

int EntryKind(std::int32_t type, int headerKind) {
    switch (type) {
        case 0:
            return headerKind;
        case 1:
        case 2:
        case 4:
            return type;
        case 5:
            return kKindView;
        default:
            return kKindNone;
    }
}

struct Entry {
    std::string name;
    int kind = kKindNone;
    std::string location;
    std::vector<std::uint8_t> data;
};

// The entry at offset in the link block; next gets the offset of the entry after it.
bool ReadEntry(const BlockView& block, std::uint64_t offset, int headerKind, Entry& entry,
               std::uint64_t& next) {
    std::int32_t type = 0, dataLength = 0, locationLength = 0;
    if (!block.Has(offset, kEntryFixedSize) || !block.Text(offset, kNameFieldSize, true, entry.name) ||
        !block.I32(offset + kEntryType, type) || !block.I32(offset + kEntryDataLength, dataLength) ||
        !block.I32(offset + kEntryLocationLength, locationLength) || dataLength < 0 || locationLength < 0)
        return false;
    if (!block.Has(offset + kEntryFixedSize, std::uint64_t(dataLength))) return false;
    const std::uint64_t location =
        offset + std::uint64_t(kEntryLocationBase + 4 * PaddedQuarters(dataLength));
    if (!block.Text(location, std::uint64_t(locationLength), false, entry.location)) return false;
    entry.data.assign(block.At(offset + kEntryFixedSize), block.At(offset + kEntryFixedSize) + dataLength);
    entry.name = CleanPackageName(entry.name);
    entry.kind = EntryKind(type, headerKind);
    next = location + std::uint64_t(4 + 4 * PaddedQuarters(locationLength));
    return true;
}

// "vmsr://a/b" of an end of kind k becomes "file://" + the package's folder + "a_b" + the
// kind's extension.
void RewriteLocation(std::string& location, int kind, const std::string& packageFolder) {
    static const char kVmsr[] = "vmsr://";
    const std::size_t at = location.find(kVmsr);
    if (at == std::string::npos) return;
    std::string rest = location.substr(at + sizeof(kVmsr) - 1);
    for (char& c : rest)
        if (c == '/') c = '_';
    location = "file://" + packageFolder + rest + PackageExtension(kind);
}

// The package's path up to and including its last separator, with "/" for every "\".
std::string PackageFolder(const std::string& packagePath) {
    const std::size_t slash = packagePath.find_last_of("/\\");
    std::string folder = slash == std::string::npos ? std::string() : packagePath.substr(0, slash + 1);
    for (char& c : folder)
        if (c == '\\') c = '/';
    return folder;
}

int ReadLinkBlock(const BlockView& block, const std::string& packagePath, PackageInfo& info) {
    std::int32_t version = 0, entryCount = 0, linkCount = 0;
    if (!block.I32(kLinkVersion, version) || version != kLinkBlockVersion ||
        !block.I32(kLinkEntryCount, entryCount) || !block.I32(kLinkCount, linkCount) || entryCount < 0 ||
        linkCount < 0 || !block.Has(kLinkRecords, std::uint64_t(linkCount) * kLinkRecordSize))
        return -1;
    std::vector<Entry> entries;
    std::uint64_t offset = kLinkRecords + std::uint64_t(linkCount) * kLinkRecordSize;
    // Each entry takes at least its fixed part, so the loop ends with the block.
    for (std::int32_t i = 0; i < entryCount; ++i) {
        Entry entry;
        if (!ReadEntry(block, offset, info.kind, entry, offset)) return -1;
        entries.push_back(std::move(entry));
    }
    const std::string folder = PackageFolder(packagePath);
    for (std::int32_t i = 0; i < linkCount; ++i) {
        const std::uint64_t at = kLinkRecords + std::uint64_t(i) * kLinkRecordSize;
        PackageLink link;
        std::int32_t first = 0, second = 0;
        block.I32(at, link.firstValue);
        block.I32(at + 4, link.secondValue);
        block.I32(at + 8, first);
        block.I32(at + 12, second);
        if (first < 0 || first >= entryCount || second < 0 || second >= entryCount) return -2;
        for (int end = 0; end < 2; ++end) {
            const Entry& entry = entries[std::size_t(end == 0 ? first : second)];
            PackageLinkEnd& out = link.ends[end];
            out.name = entry.name;
            out.kind = entry.kind;
            out.location = entry.location;
            out.data = entry.data;
            RewriteLocation(out.location, out.kind, folder);
        }
        info.links.push_back(std::move(link));
    }
    return 0;
}

}  // namespace

const char* PackageExtension(int kind) {
    switch (kind) {
        case kKindAssembly:
            return ".tasm";
        case kKindPart:
            return ".tprt";
        case kKindTprm:
            return ".tprm";
        case kKindTsht:
            return ".tsht";
        case kKindView:
            return ".tviw";
        default:
            return " ";
    }
}

std::string CleanPackageName(const std::string& name, int mode) {
    const int codePage = mode ? mode : kolta::shell::GetCodePageMode();
    const std::size_t length = name.size();
    std::size_t cut = std::string::npos;
    for (std::size_t i = 0; i < length;) {
        const unsigned char byte = static_cast<unsigned char>(name[i]);
        if (kolta::shell::MbcsByteType(byte, codePage) == 2) {
            i += 2;
            continue;
        }
        if (i > 0 && i + 2 < length && name[i] == '_' && name[i + 1] == '$' && name[i + 2] >= '0' &&
            name[i + 2] <= '9')
            cut = i;
        ++i;
    }
    return cut == std::string::npos ? name : name.substr(0, cut);
}

int ParsePackageInfo(const std::uint8_t* bytes, std::size_t size, const std::string& packagePath,
                     PackageInfo& info) {
    info = PackageInfo();
    if (!bytes || size < kInfoHeaderSize || size > kMaxInfoStreamSize) return -1;
    const BlockView stream(bytes, size);
    info.kind = bytes[kHeaderKind];
    std::string name;
    if (!stream.Text(kHeaderName, kNameFieldSize, true, name)) return -1;
    info.name = CleanPackageName(name);

    BlockView main(nullptr, 0);
    if (!SizedBlock(stream, kInfoHeaderSize, kMainRecords, main)) return -1;
    std::int32_t a = 0, b = 0, c = 0;
    main.I32(kMainCountA, a);
    main.I32(kMainCountB, b);
    main.I32(kMainCountC, c);
    // The three record arrays are only stepped over.
    if (a < 0 || b < 0 || c < 0 ||
        !main.Has(kMainRecords, std::uint64_t(a) * kRecordSizeA + std::uint64_t(b) * kRecordSizeB +
                                    std::uint64_t(c) * kRecordSizeC))
        return -1;
    if (info.kind != kKindAssembly && info.kind != kKindTsht) return 0;

    BlockView links(nullptr, 0);
    if (!SizedBlock(stream, kInfoHeaderSize + main.Size(), kLinkRecords, links)) return -1;
    const int result = ReadLinkBlock(links, packagePath, info);
    if (result != 0) info.links.clear();
    return result;
}

}  // namespace package
}  // namespace kolta
