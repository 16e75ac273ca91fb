// The screenshot's quick PNG writer: pictures of every pixel format come back as they were, the
// file is 8-bit RGB (RGBA with alpha) with no row filters at zlib's fastest level, and failures
// say why and leave no file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <QImage>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KoltaTestBytes.h"
#include "QuickPng.h"

namespace fs = std::filesystem;
using kolta::shell::WriteQuickPng;

namespace {

std::vector<unsigned char> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), {});
}

std::uint32_t BigEndian(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// A picture whose every pixel differs from its neighbours, with alpha where the format has it.
QImage Pattern(int width, int height, QImage::Format format) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgba((x * 37 + y * 11) & 255, (x * 5 + y * 91) & 255, (x ^ y) * 13 & 255,
                                 (x * 29 + y * 3 + 1) & 255));
    if (format == QImage::Format_Indexed8) return image.convertToFormat(format, Qt::ThresholdDither);
    return image.convertToFormat(format);
}

}  // namespace

TEST(QuickPng, EveryFormatComesBackPixelForPixel) {
    koltatest::TempFolder folder;
    struct Case {
        const char* what;
        QImage image;
    } cases[] = {
        {"one pixel", Pattern(1, 1, QImage::Format_RGB32)},
        {"window", Pattern(1600, 1000, QImage::Format_RGB32)},
        // Strips of rows deflated apart, of unequal heights, join into the one stream.
        {"tall, with alpha", Pattern(301, 517, QImage::Format_ARGB32)},
        {"alpha", Pattern(7, 5, QImage::Format_ARGB32)},
        {"premultiplied alpha", Pattern(6, 3, QImage::Format_ARGB32_Premultiplied)},
        {"24-bit rows padded", Pattern(3, 4, QImage::Format_RGB888)},
        {"grey", Pattern(9, 2, QImage::Format_Grayscale8)},
        {"palette", Pattern(4, 4, QImage::Format_Indexed8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = folder.path() / "shot.png";
        std::string error;
        ASSERT_TRUE(WriteQuickPng(c.image, file, error)) << error;
        const QImage::Format format =
            c.image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        const QImage back = QImage(QString::fromStdString(file.string())).convertToFormat(format);
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(back, c.image.convertToFormat(format));
    }
}

TEST(QuickPng, RgbRowsWithoutFiltersAtTheFastestLevel) {
    koltatest::TempFolder folder;
    for (const bool alpha : {false, true}) {
        SCOPED_TRACE(alpha);
        const int width = 13, height = 6, channels = alpha ? 4 : 3;
        const fs::path file = folder.path() / "layout.png";
        std::string error;
        ASSERT_TRUE(WriteQuickPng(
            Pattern(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32), file, error));
        const std::vector<unsigned char> bytes = ReadBytes(file);
        ASSERT_GE(bytes.size(), 33u);
        const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        EXPECT_TRUE(std::equal(signature, signature + 8, bytes.begin()));
        // IHDR: its length, name, size, 8 bits, RGB (2) or RGBA (6), deflate, filter method 0, not
        // interlaced.
        EXPECT_EQ(BigEndian(&bytes[8]), 13u);
        EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
        EXPECT_EQ(BigEndian(&bytes[16]), std::uint32_t(width));
        EXPECT_EQ(BigEndian(&bytes[20]), std::uint32_t(height));
        EXPECT_EQ((std::vector<unsigned char>(bytes.begin() + 24, bytes.begin() + 29)),
                  (std::vector<unsigned char>{8, static_cast<unsigned char>(alpha ? 6 : 2), 0, 0, 0}));
        // The image data, from its chunks, inflates to rows each led by filter type 0 (none).
        std::vector<unsigned char> deflated;
        for (std::size_t at = 8; at + 12 <= bytes.size();) {
            const std::uint32_t length = BigEndian(&bytes[at]);
            ASSERT_LE(at + 12 + length, bytes.size());
            if (std::string(bytes.begin() + at + 4, bytes.begin() + at + 8) == "IDAT")
                deflated.insert(deflated.end(), bytes.begin() + at + 8, bytes.begin() + at + 8 + length);
            at += 12 + length;
        }
        ASSERT_GE(deflated.size(), 2u);
        // The zlib header's level field: 0, the fastest.
        EXPECT_EQ(deflated[1] >> 6, 0);
        std::vector<unsigned char> rows(std::size_t(height) * (1 + width * channels) + 1);
        uLongf size = rows.size();
        ASSERT_EQ(uncompress(rows.data(), &size, deflated.data(), deflated.size()), Z_OK);
        ASSERT_EQ(size, rows.size() - 1);
        for (int y = 0; y < height; ++y) EXPECT_EQ(rows[std::size_t(y) * (1 + width * channels)], 0) << y;
    }
}

TEST(QuickPng, FailuresSayWhyAndLeaveNoFile) {
    koltatest::TempFolder folder;
    struct Case {
        const char* what;
        QImage image;
        fs::path file;
    } cases[] = {
        {"no picture", QImage(), folder.path() / "empty.png"},
        {"no such folder", Pattern(4, 4, QImage::Format_RGB32), folder.path() / "missing" / "shot.png"},
        {"a folder", Pattern(4, 4, QImage::Format_RGB32), folder.path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(WriteQuickPng(c.image, c.file, error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(fs::exists(folder.path() / "empty.png"));
    EXPECT_FALSE(fs::exists(folder.path() / "missing"));
    EXPECT_TRUE(fs::is_directory(folder.path()));

    // A write that fails half-way (files limited to 1000 bytes) takes the part written away.
    const fs::path file = folder.path() / "cut.png";
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool written = WriteQuickPng(Pattern(400, 300, QImage::Format_RGB32), file, error);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(file));
}
