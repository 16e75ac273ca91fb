#include "Mox_Utility.h"

#include <lz4.h>
#include <lz4hc.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "Mox_Platform.h"

extern "C" {
#include "LzmaDec.h"
#include "LzmaEnc.h"
}

namespace {

void* LzmaAlloc(void*, size_t size) {
    return std::malloc(size);
}
void LzmaFree(void*, void* address) {
    std::free(address);
}
ISzAlloc g_lzmaAlloc = {LzmaAlloc, LzmaFree};

// lc 3, lp 0, pb 2, dictionary 16 MiB: the properties every KAF reader assumes.
const unsigned char kLzmaProps[LZMA_PROPS_SIZE] = {0x5D, 0x00, 0x00, 0x00, 0x01};
constexpr std::uint32_t kLzmaDictSize = 1u << 24;

// One LZ4 input byte yields at most 255 output bytes, so a raw size beyond this cannot
// come from the packed data and is refused before anything is allocated.
constexpr std::uint64_t kLz4MaxRatio = 255;

// LZMA can shrink data far more than LZ4: a raw size up to this many times the packed bytes is
// taken at its word and unpacked into one allocation, a larger one has to be proved by the
// stream as the output grows.
constexpr std::uint64_t kLzmaTrustedRatio = 128;
// Any raw size up to this is plausible, however few bytes a block packs it into.
constexpr std::uint64_t kAlwaysPlausible = 1u << 20;
// Packed bytes a whole stream may leave unread after its last symbol.
constexpr std::uint32_t kLzmaUnusedTail = 16;
constexpr std::uint64_t kLeastBudget = std::uint64_t(1) << 30;

std::atomic<std::uint64_t> g_unpackBudget{0};

}  // namespace

int Mox_Utility::LZ4_CompressRecord(const unsigned char* input, std::uint32_t inputSize, int level,
                                    unsigned char*& output) {
    if (level == 4 || level > 16) return 0;
    if (inputSize > static_cast<std::uint32_t>(LZ4_MAX_INPUT_SIZE) || (!input && inputSize)) return -1;
    const int bound = LZ4_compressBound(static_cast<int>(inputSize));
    if (bound <= 0) return -1;
    unsigned char* out = static_cast<unsigned char*>(std::calloc(1, static_cast<std::size_t>(bound)));
    if (!out) return -1;
    const char* src = reinterpret_cast<const char*>(input);
    char* dst = reinterpret_cast<char*>(out);
    const int packed = level <= 3 ? LZ4_compress_default(src, dst, static_cast<int>(inputSize), bound)
                                  : LZ4_compress_HC(src, dst, static_cast<int>(inputSize), bound, level);
    if (packed <= 0) {
        std::free(out);
        return packed;
    }
    output = out;
    return packed;
}

int Mox_Utility::LZ4_DeCompressRecord(const unsigned char* packed, std::uint32_t packedSize,
                                      std::uint32_t rawSize, unsigned char*& output) {
    if (!packed || packedSize > static_cast<std::uint32_t>(INT_MAX)) return -1;
    if (!PlausibleRawSize(MoxCompressLZ4, packedSize, rawSize)) return -1;
    const int bound = LZ4_compressBound(static_cast<int>(rawSize));
    if (bound <= 0) return -1;
    // Not cleared up front: the unpacked bytes overwrite it, and only the rest is zeroed after.
    unsigned char* out = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(bound)));
    if (!out) return -1;
    const int got = LZ4_decompress_safe(reinterpret_cast<const char*>(packed), reinterpret_cast<char*>(out),
                                        static_cast<int>(packedSize), bound);
    if (got <= 0) {
        std::free(out);
        return got;
    }
    std::memset(out + got, 0, static_cast<std::size_t>(bound - got));
    output = out;
    return got;
}

std::uint64_t Mox_Utility::LZ4_InPlaceBufferSize(std::uint32_t packedSize, std::uint32_t rawSize) {
    if (packedSize == 0 || packedSize >= rawSize || !PlausibleRawSize(MoxCompressLZ4, packedSize, rawSize))
        return 0;
    // The margin LZ4 needs so that the output never overtakes the input still to be read.
    return std::uint64_t(rawSize) + (packedSize >> 8) + 32;
}

int Mox_Utility::LZ4_DeCompressInPlace(unsigned char* buffer, std::uint64_t bufferSize,
                                       std::uint32_t packedSize, std::uint32_t rawSize) {
    const std::uint64_t needed = LZ4_InPlaceBufferSize(packedSize, rawSize);
    if (!buffer || needed == 0 || bufferSize < needed) return -1;
    const unsigned char* packed = buffer + (bufferSize - packedSize);
    return LZ4_decompress_safe(reinterpret_cast<const char*>(packed), reinterpret_cast<char*>(buffer),
                               static_cast<int>(packedSize), static_cast<int>(rawSize));
}

int Mox_Utility::Zip7_CompressRecord(const unsigned char* input, std::uint32_t inputSize, int level,
                                     unsigned char*& output) {
    if (!input && inputSize) return -1;
    // Room for data that does not shrink: the LZMA SDK's own bound for incompressible input.
    const std::uint64_t capacity = std::uint64_t(inputSize) + inputSize / 3 + 128;
    if (capacity > static_cast<std::uint64_t>(INT_MAX)) return -1;
    unsigned char* out = static_cast<unsigned char*>(std::calloc(1, static_cast<std::size_t>(capacity)));
    if (!out) return -1;

    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.level = level;
    props.dictSize = kLzmaDictSize;
    props.reduceSize = inputSize;  // no larger dictionary than the data needs
    props.lc = 3;
    props.lp = 0;
    props.pb = 2;
    props.fb = 32;
    props.numThreads = 2;

    SizeT packedSize = static_cast<SizeT>(capacity);
    Byte encodedProps[LZMA_PROPS_SIZE];
    SizeT propsSize = LZMA_PROPS_SIZE;
    const SRes res = LzmaEncode(out, &packedSize, input, inputSize, &props, encodedProps, &propsSize, 0,
                                nullptr, &g_lzmaAlloc, &g_lzmaAlloc);
    if (res != SZ_OK) {
        std::free(out);
        return -1;
    }
    if (packedSize > 0) {
        output = out;
    } else {
        std::free(out);
    }
    return static_cast<int>(packedSize);
}

bool Mox_Utility::PlausibleRawSize(MoxCompressTypeEnum type, std::uint32_t packedSize,
                                   std::uint32_t rawSize) {
    if (type == MoxCompressLZ4)
        return rawSize <= static_cast<std::uint32_t>(LZ4_MAX_INPUT_SIZE) &&
               std::uint64_t(rawSize) <= std::uint64_t(packedSize) * kLz4MaxRatio + 64;
    if (type == MoxCompressLZMA)
        return rawSize <= static_cast<std::uint32_t>(INT_MAX) &&
               (rawSize <= kAlwaysPlausible ||
                std::uint64_t(rawSize) <= std::uint64_t(packedSize) * kLzmaMaxRatio);
    return false;
}

std::uint64_t Mox_Utility::UnpackBudget() {
    if (const std::uint64_t set = g_unpackBudget.load()) return set;
    std::uint64_t available = 0;
    Mox_Platform::AvailableMemory(available);
    struct sysinfo info;
    if (sysinfo(&info) == 0) available += static_cast<std::uint64_t>(info.freeswap) * info.mem_unit;
    return std::max(available, kLeastBudget);
}

void Mox_Utility::SetUnpackBudget(std::uint64_t bytes) {
    g_unpackBudget = bytes;
}

int Mox_Utility::Zip7_DeCompressRecord(const unsigned char* packed, std::uint32_t packedSize,
                                       std::uint32_t rawSize, unsigned char*& output) {
    if (!packed || !PlausibleRawSize(MoxCompressLZMA, packedSize, rawSize)) return -1;
    CLzmaDec dec;
    LzmaDec_Construct(&dec);
    if (LzmaDec_AllocateProbs(&dec, kLzmaProps, LZMA_PROPS_SIZE, &g_lzmaAlloc) != SZ_OK) return -1;
    LzmaDec_Init(&dec);

    // A plausible raw size gets its whole buffer at once; beyond that the output grows with what
    // the stream really yields, up to rawSize, so a forged raw size costs no more memory than
    // the data behind it.
    std::size_t capacity = std::min<std::uint64_t>(
        rawSize, std::max<std::uint64_t>(65536, std::uint64_t(packedSize) * kLzmaTrustedRatio));
    unsigned char* out = static_cast<unsigned char*>(std::malloc(capacity ? capacity : 1));
    SizeT inPos = 0;
    SRes res = out ? SZ_OK : SZ_ERROR_MEM;
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    dec.dic = out;
    dec.dicBufSize = capacity;
    while (res == SZ_OK) {
        // The ratio holds for the packed bytes the stream has used so far, not for the size the
        // record declares: zeros padded behind a short stream buy no output.
        const std::size_t allowed = static_cast<std::size_t>(
            std::min<std::uint64_t>(rawSize, kAlwaysPlausible + std::uint64_t(inPos) * kLzmaMaxRatio));
        if (dec.dicPos >= allowed && dec.dicPos < rawSize) {
            res = SZ_ERROR_DATA;
            break;
        }
        if (dec.dicPos == capacity && capacity < rawSize) {
            // Twice what the stream may give by now at most: memory follows the proved output.
            const std::size_t grown = static_cast<std::size_t>(
                std::min<std::uint64_t>({rawSize, std::uint64_t(capacity) * 2, std::uint64_t(allowed) * 2}));
            unsigned char* bigger = static_cast<unsigned char*>(std::realloc(out, grown));
            if (!bigger) {
                res = SZ_ERROR_MEM;
                break;
            }
            out = bigger;
            capacity = grown;
            dec.dic = out;
            dec.dicBufSize = capacity;
        }
        const std::size_t limit = std::min(capacity, allowed);
        SizeT inLen = packedSize - inPos;
        // The last stretch must end the stream: data beyond rawSize is a wrong raw size.
        const ELzmaFinishMode finish = limit == rawSize ? LZMA_FINISH_END : LZMA_FINISH_ANY;
        const SizeT before = dec.dicPos;
        res = LzmaDec_DecodeToDic(&dec, limit, packed + inPos, &inLen, finish, &status);
        inPos += inLen;
        if (res != SZ_OK || dec.dicPos == rawSize || status == LZMA_STATUS_FINISHED_WITH_MARK ||
            status == LZMA_STATUS_NEEDS_MORE_INPUT)
            break;
        if (inLen == 0 && dec.dicPos == before) {  // no step forward: the stream is stuck
            res = SZ_ERROR_DATA;
            break;
        }
    }
    const std::size_t produced = dec.dicPos;
    dec.dic = nullptr;
    LzmaDec_FreeProbs(&dec, &g_lzmaAlloc);
    // Input that ends before the output is complete is a broken stream; a stream that ends with
    // or without its end marker is whole. A whole stream uses its packed bytes up to the last
    // few the range coder may leave unread: one that ends far before them is damaged.
    const bool ended =
        status == LZMA_STATUS_FINISHED_WITH_MARK || status == LZMA_STATUS_MAYBE_FINISHED_WITHOUT_MARK;
    if (res != SZ_OK || (produced == rawSize && !ended) ||
        (status == LZMA_STATUS_NEEDS_MORE_INPUT && produced < rawSize) ||
        packedSize - inPos > kLzmaUnusedTail) {
        std::free(out);
        return -1;
    }
    output = out;
    return static_cast<int>(produced);
}

MOX_STATUS Mox_Utility::TransMatrixToUV(const double matrix[4][4], MOX_DIR32& u, MOX_DIR32& v) {
    u = {static_cast<float>(matrix[1][0]), static_cast<float>(matrix[1][1]),
         static_cast<float>(matrix[1][2])};
    v = {static_cast<float>(-matrix[2][0]), static_cast<float>(-matrix[2][1]),
         static_cast<float>(-matrix[2][2])};
    return MOX_SUCCESS;
}

std::wstring Mox_Utility::ReplaceImproperCode(const std::wstring& text) {
    std::wstring out = text;
    for (wchar_t& c : out) {
        switch (c) {
            case L'<':
            case L'>':
            case L':':
            case L'*':
            case L'?':
            case L'"':
            case L'/':
            case L'\\':
            case L'|':
                c = L'_';
                break;
            default:
                break;
        }
    }
    return out;
}

double Mox_Utility::VersionValue(const std::wstring& version) {
    const std::string narrow = Mox_Platform::WStringToString(version);
    const char* begin = narrow.data();
    const char* end = begin + narrow.size();
    while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
    if (begin < end && *begin == '+') ++begin;
    double value = 0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::fixed);
    return result.ec == std::errc() ? value : 0.0;
}

bool Mox_Utility::IsOldVersion(const std::wstring& version) {
    return static_cast<float>(VersionValue(version)) < 2.2f;
}

std::wstring Mox_Utility::SafeBaseName(const std::wstring& name, const std::wstring& whenNothing) {
    std::wstring out;
    out.reserve(name.size());
    for (wchar_t c : name) {
        const bool control = c < 0x20 || c == 0x7F;
        out.push_back(control || c == L'/' || c == L'\\' ? L'_' : c);
    }
    if (out.empty() || out == L"." || out == L"..") return whenNothing;
    return out;
}

std::vector<std::wstring> Mox_Utility::SplitText(const std::wstring& text, const std::wstring& separator) {
    std::vector<std::wstring> pieces;
    std::size_t start = 0;
    if (!separator.empty())
        for (std::size_t at; (at = text.find(separator, start)) != std::wstring::npos;
             start = at + separator.size())
            pieces.push_back(text.substr(start, at - start));
    if (start < text.size()) pieces.push_back(text.substr(start));
    return pieces;
}
