#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Mox_Types.h"

// Static helpers of the file block and the model classes. The compression calls return
// plain sizes, not MOX_STATUS; their output buffers come from malloc and are freed with free().
class MODELCORE_API Mox_Utility {
public:
    // Levels up to 3 use the fast compressor, 5 to 16 the high-compression one; level 4 and
    // levels above 16 give 0 and no output. -1 when memory is short.
    static int LZ4_CompressRecord(const unsigned char* input, std::uint32_t inputSize, int level,
                                  unsigned char*& output);
    // The unpacked size, 0 or negative on failure.
    static int LZ4_DeCompressRecord(const unsigned char* packed, std::uint32_t packedSize,
                                    std::uint32_t rawSize, unsigned char*& output);
    // Bytes of a buffer in which LZ4 data that ends the buffer can be unpacked over itself from
    // the front; 0 when the sizes cannot be right or the data does not shrink.
    static std::uint64_t LZ4_InPlaceBufferSize(std::uint32_t packedSize, std::uint32_t rawSize);
    // Unpacks the last packedSize bytes of such a buffer to its front; the unpacked size, 0 or
    // negative on failure.
    static int LZ4_DeCompressInPlace(unsigned char* buffer, std::uint64_t bufferSize,
                                     std::uint32_t packedSize, std::uint32_t rawSize);
    // Raw LZMA without header or properties. -1 on a compressor error; otherwise the packed size,
    // the output set whenever it is above 0.
    static int Zip7_CompressRecord(const unsigned char* input, std::uint32_t inputSize, int level,
                                   unsigned char*& output);
    // Unpacks a raw LZMA stream (with or without end marker) of at most rawSize bytes with the
    // properties 5D 00 00 00 01; -1 on error, else the unpacked size. The output may not pass
    // kLzmaMaxRatio times the packed bytes used so far (beyond 1 MiB), and a stream that leaves
    // more than a few of its packed bytes unused is damaged.
    static int Zip7_DeCompressRecord(const unsigned char* packed, std::uint32_t packedSize,
                                     std::uint32_t rawSize, unsigned char*& output);

    // True when rawSize is a size that packedSize bytes of the compression can unpack to: LZ4 at
    // most 255-fold; LZMA at most kLzmaMaxRatio-fold, or up to 1 MiB whatever the packed size.
    // A block that declares more is damaged: nothing is allocated for it.
    // LZMA's cheapest symbol, a 273-byte repeat with every probability at its floor, still costs
    // about 0.31 bits, so no stream yields more than about 7,100 bytes a packed byte: every
    // stream the compressor writes, however repetitive its data, is within this bound.
    static constexpr std::uint64_t kLzmaMaxRatio = 8192;
    static bool PlausibleRawSize(MoxCompressTypeEnum type, std::uint32_t packedSize, std::uint32_t rawSize);
    // The unpacked bytes that the compressed blocks of one KAF file may declare together: the
    // memory available and the free swap, at least 1 GiB; or the figure set (0 restores that).
    static std::uint64_t UnpackBudget();
    static void SetUnpackBudget(std::uint64_t bytes);

    // U = row 1, V = negated row 2 (columns 0 to 2); always 0.
    static MOX_STATUS TransMatrixToUV(const double matrix[4][4], MOX_DIR32& u, MOX_DIR32& v);
    // Each of < > : * ? " / \ | becomes "_".
    static std::wstring ReplaceImproperCode(const std::wstring& text);
    // True when the version, as a number (0 when it is none), is below 2.2.
    static bool IsOldVersion(const std::wstring& version);

    // The decimal value of a version text, read locale-free from its start (0 when none).
    static double VersionValue(const std::wstring& version);
    // The pieces of text between separators: every piece before a separator (an empty one too),
    // then the rest when it is not empty; "a||b|" gives a, "" and b. An empty separator gives
    // the whole text when it is not empty.
    static std::vector<std::wstring> SplitText(const std::wstring& text, const std::wstring& separator);
    // A name from model data or another file (an instance or CAD file name, a note file, a
    // package) made the base name of a file in a folder the user chose: every slash, backslash
    // and control character becomes "_", so that the name stays whole and inside the folder; a
    // name that is then empty, "." or ".." gives whenNothing.
    static std::wstring SafeBaseName(const std::wstring& name, const std::wstring& whenNothing = L"_");
};
