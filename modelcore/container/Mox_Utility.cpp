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
#include <iterator>
#include <vector>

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

// The reader's running bound: the raw bytes a stream may have given once the decoder has taken
// `packed` of its bytes. A few packed bytes of slack stand for the range coder's look-ahead.
std::uint64_t RawAllowedAfter(std::uint64_t packed) {
    constexpr std::uint64_t kSlack = 8;
    return kAlwaysPlausible + (packed > kSlack ? packed - kSlack : 0) * Mox_Utility::kLzmaMaxRatio;
}

// Watches the compressor between its steps (every 32 KiB of input or so): once the raw bytes
// read pass what the packed bytes written before the step allow, the stream would be refused
// on reading, and the compression stops.
struct RatioWatch {
    ICompressProgress vt;
    std::uint64_t lastPacked = 0;
    static SRes Progress(void* self, UInt64 raw, UInt64 packed) {
        auto* watch = static_cast<RatioWatch*>(self);
        if (raw != ~UInt64(0) && raw > RawAllowedAfter(watch->lastPacked)) return SZ_ERROR_PROGRESS;
        if (packed != ~UInt64(0)) watch->lastPacked = packed;
        return SZ_OK;
    }
    RatioWatch() { vt.Progress = &RatioWatch::Progress; }
};

// A plain LZMA encoder (the properties above, no end marker) for data so repetitive that the
// library's stream unpacks beyond what the reader takes as plausible. Its matches are at most
// kLongest bytes, so every stretch of its stream costs at least a bit per 200 or so raw bytes:
// it stays far within the reader's ratio, at a few times the library's packed size.
class LimitedLzmaEncoder {
public:
    LimitedLzmaEncoder(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {
        m_out.reserve(std::min<std::size_t>(size / 64 + 64, std::size_t(1) << 26));
        for (Prob* table : {m_isMatch[0], m_isRep0Long[0]}) std::fill(table, table + kStates * 16, kProbInit);
        for (Prob* table : {m_isRep, m_isRepG0}) std::fill(table, table + kStates, kProbInit);
        std::fill(m_posSlot[0], m_posSlot[0] + 4 * 64, kProbInit);
        std::fill(std::begin(m_posSpecial), std::end(m_posSpecial), kProbInit);
        std::fill(std::begin(m_align), std::end(m_align), kProbInit);
        m_literal.assign(0x300 * 8, kProbInit);
        m_head.assign(std::size_t(1) << kHashBits, kNone);
    }

    // False when the stream would not be within the reader's bound after all.
    bool Encode(std::vector<unsigned char>& out) {
        std::size_t pos = 0;
        while (pos < m_size) {
            const unsigned posState = pos & 3;
            std::size_t repLength = 0, length = 0, distance = 0;
            const std::size_t longest = std::min(kLongest, m_size - pos);
            if (pos > m_rep0) repLength = MatchLength(pos, pos - m_rep0 - 1, longest);
            if (longest >= 4) {
                const std::uint32_t hash = Hash(pos);
                const std::size_t candidate = m_head[hash];
                if (candidate != kNone && pos - candidate - 1 < kLzmaDictSize) {
                    length = MatchLength(pos, candidate, longest);
                    distance = pos - candidate - 1;
                }
            }
            std::size_t step = 1;
            if (repLength >= 2 && repLength + 1 >= length) {
                Bit(m_isMatch[m_state][posState], 1);
                Bit(m_isRep[m_state], 1);
                Bit(m_isRepG0[m_state], 0);
                Bit(m_isRep0Long[m_state][posState], 1);
                m_repLength.Encode(*this, static_cast<unsigned>(repLength - 2), posState);
                m_state = m_state < 7 ? 8 : 11;
                step = repLength;
            } else if (length >= 4) {
                Bit(m_isMatch[m_state][posState], 1);
                Bit(m_isRep[m_state], 0);
                m_matchLength.Encode(*this, static_cast<unsigned>(length - 2), posState);
                Distance(static_cast<std::uint32_t>(distance), std::min<std::size_t>(length - 2, 3));
                m_rep0 = distance;
                m_state = m_state < 7 ? 7 : 10;
                step = length;
            } else {
                Bit(m_isMatch[m_state][posState], 0);
                Literal(pos);
                m_state = m_state < 4 ? 0 : (m_state < 10 ? m_state - 3 : m_state - 6);
            }
            for (std::size_t k = 0; k < step; ++k)
                if (pos + k + 4 <= m_size) m_head[Hash(pos + k)] = static_cast<std::uint32_t>(pos + k);
            pos += step;
            if (pos > RawAllowedAfter(m_out.size())) return false;
        }
        for (int i = 0; i < 5; ++i) ShiftLow();
        out.swap(m_out);
        return true;
    }

private:
    using Prob = std::uint16_t;
    static constexpr Prob kProbInit = 1024;
    static constexpr unsigned kStates = 12;
    static constexpr std::size_t kLongest = 96;
    static constexpr unsigned kHashBits = 18;
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    struct LengthCoder {
        Prob choice = kProbInit, choice2 = kProbInit;
        Prob low[16][8], mid[16][8], high[256];
        LengthCoder() {
            std::fill(low[0], low[0] + 16 * 8, kProbInit);
            std::fill(mid[0], mid[0] + 16 * 8, kProbInit);
            std::fill(std::begin(high), std::end(high), kProbInit);
        }
        void Encode(LimitedLzmaEncoder& e, unsigned length, unsigned posState) {
            if (length < 8) {
                e.Bit(choice, 0);
                e.Tree(low[posState], 3, length);
            } else if (length < 16) {
                e.Bit(choice, 1);
                e.Bit(choice2, 0);
                e.Tree(mid[posState], 3, length - 8);
            } else {
                e.Bit(choice, 1);
                e.Bit(choice2, 1);
                e.Tree(high, 8, length - 16);
            }
        }
    };

    std::uint32_t Hash(std::size_t pos) const {
        std::uint32_t v;
        std::memcpy(&v, m_data + pos, 4);
        return (v * 2654435761u) >> (32 - kHashBits);
    }
    std::size_t MatchLength(std::size_t pos, std::size_t from, std::size_t longest) const {
        std::size_t n = 0;
        while (n < longest && m_data[pos + n] == m_data[from + n]) ++n;
        return n;
    }

    void ShiftLow() {
        if (static_cast<std::uint32_t>(m_low) < 0xFF000000u || (m_low >> 32) != 0) {
            unsigned char carry = static_cast<unsigned char>(m_low >> 32);
            unsigned char temp = m_cache;
            do {
                m_out.push_back(static_cast<unsigned char>(temp + carry));
                temp = 0xFF;
            } while (--m_cacheSize != 0);
            m_cache = static_cast<unsigned char>(m_low >> 24);
        }
        ++m_cacheSize;
        m_low = (m_low & 0x00FFFFFFu) << 8;
    }
    void Bit(Prob& prob, unsigned bit) {
        const std::uint32_t bound = (m_range >> 11) * prob;
        if (bit == 0) {
            m_range = bound;
            prob = static_cast<Prob>(prob + ((2048 - prob) >> 5));
        } else {
            m_low += bound;
            m_range -= bound;
            prob = static_cast<Prob>(prob - (prob >> 5));
        }
        while (m_range < (1u << 24)) {
            m_range <<= 8;
            ShiftLow();
        }
    }
    void DirectBits(std::uint32_t value, unsigned count) {
        while (count-- > 0) {
            m_range >>= 1;
            m_low += m_range & (0u - ((value >> count) & 1u));
            if (m_range < (1u << 24)) {
                m_range <<= 8;
                ShiftLow();
            }
        }
    }
    void Tree(Prob* probs, unsigned bits, std::uint32_t symbol) {
        std::uint32_t m = 1;
        while (bits-- > 0) {
            const unsigned bit = (symbol >> bits) & 1u;
            Bit(probs[m], bit);
            m = (m << 1) | bit;
        }
    }
    void ReverseTree(Prob* probs, unsigned bits, std::uint32_t symbol) {
        std::uint32_t m = 1;
        for (unsigned i = 0; i < bits; ++i) {
            const unsigned bit = symbol & 1u;
            Bit(probs[m], bit);
            m = (m << 1) | bit;
            symbol >>= 1;
        }
    }
    void Distance(std::uint32_t distance, std::size_t lengthState) {
        unsigned slot = distance;
        if (distance >= 4) {
            unsigned top = 31;
            while (!(distance >> top)) --top;
            slot = (top << 1) | ((distance >> (top - 1)) & 1u);
        }
        Tree(m_posSlot[lengthState], 6, slot);
        if (slot < 4) return;
        const unsigned footer = (slot >> 1) - 1;
        const std::uint32_t base = (2u | (slot & 1u)) << footer;
        const std::uint32_t reduced = distance - base;
        if (slot < 14) {
            ReverseTree(m_posSpecial + base - slot - 1, footer, reduced);
        } else {
            DirectBits(reduced >> 4, footer - 4);
            ReverseTree(m_align, 4, reduced & 15u);
        }
    }
    void Literal(std::size_t pos) {
        const unsigned previous = pos ? m_data[pos - 1] : 0;
        Prob* probs = m_literal.data() + 0x300 * (previous >> 5);
        std::uint32_t symbol = m_data[pos] | 0x100u;
        if (m_state < 7) {
            do {
                Bit(probs[symbol >> 8], (symbol >> 7) & 1u);
                symbol <<= 1;
            } while (symbol < 0x10000u);
            return;
        }
        std::uint32_t match = m_data[pos - m_rep0 - 1];
        std::uint32_t offs = 0x100;
        do {
            match <<= 1;
            Bit(probs[offs + (match & offs) + (symbol >> 8)], (symbol >> 7) & 1u);
            symbol <<= 1;
            offs &= ~(match ^ symbol);
        } while (symbol < 0x10000u);
    }

    const unsigned char* m_data;
    std::size_t m_size;
    std::vector<unsigned char> m_out;
    std::uint64_t m_low = 0;
    std::uint32_t m_range = 0xFFFFFFFFu;
    unsigned char m_cache = 0;
    std::uint64_t m_cacheSize = 1;
    unsigned m_state = 0;
    std::size_t m_rep0 = 0;
    Prob m_isMatch[kStates][16], m_isRep[kStates], m_isRepG0[kStates], m_isRep0Long[kStates][16];
    Prob m_posSlot[4][64], m_posSpecial[114], m_align[16];
    LengthCoder m_matchLength, m_repLength;
    std::vector<Prob> m_literal;
    std::vector<std::uint32_t> m_head;
};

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
    RatioWatch watch;
    SRes res = LzmaEncode(out, &packedSize, input, inputSize, &props, encodedProps, &propsSize, 0, &watch.vt,
                          &g_lzmaAlloc, &g_lzmaAlloc);
    // The stream must read back: where the library packs so tightly that the reader would take
    // it for a bomb, the block is packed again with shorter matches.
    if (res == SZ_ERROR_PROGRESS || (res == SZ_OK && inputSize > RawAllowedAfter(std::min<std::uint64_t>(
                                                                     packedSize, watch.lastPacked)))) {
        std::vector<unsigned char> limited;
        if (!LimitedLzmaEncoder(input, inputSize).Encode(limited) || limited.size() > capacity) {
            std::free(out);
            return -1;
        }
        std::memcpy(out, limited.data(), limited.size());
        packedSize = limited.size();
        res = SZ_OK;
    }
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
