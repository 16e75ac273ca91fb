#pragma once

#include <filesystem>
#include <string>

class QImage;

// A PNG file written for speed: 8-bit RGB (RGBA when the picture has an alpha channel), no row
// filters and zlib's fastest level, the rows deflated in strips on several threads into one
// stream; many times faster than Qt's writer at its fastest quality, at a similar size for
// pictures of windows.
namespace kolta {
namespace shell {

// False, with error saying why and no file left behind, when the picture is null or the file
// cannot be written.
bool WriteQuickPng(const QImage& image, const std::filesystem::path& file, std::string& error);

}  // namespace shell
}  // namespace kolta
