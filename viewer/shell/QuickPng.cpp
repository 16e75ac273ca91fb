#include "QuickPng.h"

#include <png.h>

#include <QImage>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "Mox_FileCheck.h"

namespace kolta {
namespace shell {

namespace {

// The rows of a picture in 32-bit pixels (Qt's RGB32 or ARGB32 layout), written without a C++
// object in scope, as libpng reports errors with longjmp. Null on success, else libpng's reason.
const char* WriteRows(std::FILE* out, const unsigned char* bits, int width, int height, long stride,
                      bool alpha) {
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
    // Choosing a filter a row costs more than it saves on pictures of windows.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    // Qt keeps a pixel as one 32-bit word 0xAARRGGBB.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(png);
    if (!alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
#else
    if (alpha)
        png_set_swap_alpha(png);
    else
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
#endif
    for (int y = 0; y < height; ++y) png_write_row(png, bits + y * stride);
    png_write_end(png, nullptr);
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
    const char* failed =
        WriteRows(out, pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine(), alpha);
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
