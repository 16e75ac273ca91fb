#include "QuickPng.h"

#include <png.h>
#include <zlib.h>

#include <QImage>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "Mox_FileCheck.h"

namespace kolta {
namespace shell {

namespace {

// Rows are deflated in strips of at least this many, each on a thread of its own.
constexpr int kStripRows = 64;
constexpr unsigned kMostStrips = 8;
// The longest IDAT chunk written; the stream goes on in the next.
constexpr std::size_t kChunkBytes = 1u << 23;

// One strip's rows as PNG lays them out (filter type 0, then R, G, B and alpha where there is
// one), raw-deflated at zlib's fastest level so that the strips join into one stream: each but
// the last ends on a byte boundary without closing it.
struct Strip {
    std::vector<unsigned char> deflated;
    uLong adler = 0;
    std::size_t rawBytes = 0;
    bool ok = false;
};

void DeflateStrip(const unsigned char* bits, int width, int first, int end, long stride, bool alpha,
                  bool last, Strip& strip) {
    const std::size_t rowBytes = 1 + std::size_t(width) * (alpha ? 4 : 3);
    std::vector<unsigned char> raw(rowBytes * std::size_t(end - first));
    unsigned char* out = raw.data();
    for (int y = first; y < end; ++y) {
        // Qt keeps a pixel as one 32-bit word 0xAARRGGBB.
        const auto* row = reinterpret_cast<const std::uint32_t*>(bits + y * stride);
        *out++ = 0;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            *out++ = static_cast<unsigned char>(p >> 16);
            *out++ = static_cast<unsigned char>(p >> 8);
            *out++ = static_cast<unsigned char>(p);
            if (alpha) *out++ = static_cast<unsigned char>(p >> 24);
        }
    }
    strip.rawBytes = raw.size();
    strip.adler = adler32(adler32(0L, Z_NULL, 0), raw.data(), uInt(raw.size()));
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    strip.deflated.resize(deflateBound(&z, uLong(raw.size())) + 16);
    z.next_in = raw.data();
    z.avail_in = uInt(raw.size());
    z.next_out = strip.deflated.data();
    z.avail_out = uInt(strip.deflated.size());
    const int result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    strip.ok = last ? result == Z_STREAM_END : (result == Z_OK && z.avail_in == 0);
    strip.deflated.resize(strip.deflated.size() - z.avail_out);
    deflateEnd(&z);
}

// The image data of a picture in 32-bit pixels (Qt's RGB32 or ARGB32 layout) as one zlib
// stream; empty when memory ran out.
std::vector<unsigned char> DeflateRows(const unsigned char* bits, int width, int height, long stride,
                                       bool alpha) {
    const unsigned threads = std::max(1u, std::min(kMostStrips, std::thread::hardware_concurrency()));
    const int strips = std::max(1, std::min(int(threads), height / kStripRows));
    std::vector<Strip> parts(static_cast<std::size_t>(strips));
    std::vector<std::thread> workers;
    const auto run = [&](int i) {
        DeflateStrip(bits, width, height * i / strips, height * (i + 1) / strips, stride, alpha,
                     i + 1 == strips, parts[std::size_t(i)]);
    };
    try {
        for (int i = 1; i < strips; ++i) workers.emplace_back(run, i);
    } catch (const std::system_error&) {
        // No thread to be had: the strips left are deflated here.
        for (int i = int(workers.size()) + 1; i < strips; ++i) run(i);
    }
    run(0);
    for (std::thread& worker : workers) worker.join();
    // The zlib header at the fastest level, the strips, the Adler-32 of all the rows.
    std::vector<unsigned char> stream{0x78, 0x01};
    uLong adler = adler32(0L, Z_NULL, 0);
    for (const Strip& part : parts) {
        if (!part.ok) return {};
        stream.insert(stream.end(), part.deflated.begin(), part.deflated.end());
        adler = adler32_combine(adler, part.adler, z_off_t(part.rawBytes));
    }
    for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(static_cast<unsigned char>(adler >> shift));
    return stream;
}

// Writes the signature, the header, the image data and the end through libpng, without a C++
// object in scope, as libpng reports errors with longjmp. Null on success, else libpng's reason.
const char* WriteChunks(std::FILE* out, int width, int height, bool alpha, const unsigned char* data,
                        std::size_t size) {
    static thread_local char reason[128];
    reason[0] = '\0';
    // Errors come back here with their reason; warnings are not printed.
    png_structp png = png_create_write_struct(
        PNG_LIBPNG_VER_STRING, nullptr,
        [](png_structp failing, png_const_charp message) {
            std::snprintf(reason, sizeof reason, "%s", message);
            png_longjmp(failing, 1);
        },
        [](png_structp, png_const_charp) {});
    if (!png) return "out of memory";
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return reason[0] ? reason : "the PNG could not be written";
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    static const png_byte idat[5] = {'I', 'D', 'A', 'T', '\0'};
    static const png_byte iend[5] = {'I', 'E', 'N', 'D', '\0'};
    for (std::size_t at = 0; at < size; at += kChunkBytes)
        png_write_chunk(png, idat, data + at, std::min(kChunkBytes, size - at));
    png_write_chunk(png, iend, nullptr, 0);
    png_destroy_write_struct(&png, &info);
    return nullptr;
}

}  // namespace

bool WriteQuickPng(const QImage& image, const std::filesystem::path& file, std::string& error) {
    if (image.isNull()) {
        error = "the picture is empty";
        return false;
    }
    const bool alpha = image.hasAlphaChannel();
    const QImage::Format format = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const QImage pixels = image.format() == format ? image : image.convertToFormat(format);
    if (pixels.isNull()) {
        error = "the picture could not be converted";
        return false;
    }
    // Never written into a named pipe or a device (which would wait for a reader).
    if (!Mox_FileCheck::CanWriteFile(file.native(), error)) return false;
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        error = std::strerror(errno);
        return false;
    }
    const std::vector<unsigned char> data =
        DeflateRows(pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine(), alpha);
    const char* failed =
        data.empty() ? "out of memory"
                     : WriteChunks(out, pixels.width(), pixels.height(), alpha, data.data(), data.size());
    if (std::fclose(out) != 0 && !failed) failed = std::strerror(errno);
    if (!failed) return true;
    error = failed;
    // What was written of the file goes; a device or pipe written to stays.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) std::filesystem::remove(file, ec);
    return false;
}

}  // namespace shell
}  // namespace kolta
