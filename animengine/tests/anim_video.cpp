#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HAviWriter.h"
#include "HIOManager.h"
#include "KoltaTestLibraries.h"
#include "anim_fixture.h"
#include "video/AviEncoder.h"

using namespace NS_AnimEngine;

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

struct Frames {
    std::vector<float> ticks;
    int finished = 99;
    int stopAfter = -1;
    HIOUtilityAVI* handler = nullptr;
};

bool Paint(void* data, float tick, unsigned char* rgb, int width, int height) {
    auto* f = static_cast<Frames*>(data);
    f->ticks.push_back(tick);
    EXPECT_TRUE(f->handler->IsRunning());
    for (int i = 0; i < width * height; ++i) {
        rgb[i * 3] = static_cast<unsigned char>(tick * 10);
        rgb[i * 3 + 1] = static_cast<unsigned char>(i % 256);
        rgb[i * 3 + 2] = 128;
    }
    if (f->stopAfter >= 0 && int(f->ticks.size()) >= f->stopAfter) f->handler->StopOutput();
    return true;
}

void Finished(void* data, int result) {
    static_cast<Frames*>(data)->finished = result;
}

std::uint32_t U32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// The AVI's main figures: the stream format (a BITMAPINFOHEADER after "strf" and its size)
// and the frame chunks "00dc" of the movie list, in order.
struct AviLayout {
    std::int32_t width = 0, height = 0;
    std::uint16_t bitCount = 0;
    std::string compression;  // four bytes
    std::string handler;      // fccHandler of the video stream header
    std::vector<std::string> frames;
};

AviLayout ReadLayout(const std::string& bytes) {
    AviLayout out;
    const std::size_t strh = bytes.find("strh");
    const std::size_t strf = bytes.find("strf");
    if (strh == std::string::npos || strf == std::string::npos || strf + 28 > bytes.size()) return out;
    out.handler = bytes.substr(strh + 12, 4);
    out.width = std::int32_t(U32(bytes, strf + 12));
    out.height = std::int32_t(U32(bytes, strf + 16));
    out.bitCount = std::uint16_t(U32(bytes, strf + 22) & 0xFFFF);
    out.compression = bytes.substr(strf + 24, 4);
    const std::size_t movi = bytes.find("movi");
    for (std::size_t at = movi + 4; movi != std::string::npos && at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::uint32_t size = U32(bytes, at + 4);
        if (id != "00dc" || at + 8 + size > bytes.size()) break;
        out.frames.push_back(bytes.substr(at + 8, size));
        at += 8 + size + (size & 1);
    }
    return out;
}

bool WriteVideo(const std::string& path, int width, int height, HAviWriter::Codec codec,
                const std::vector<unsigned char>& rgb) {
    HAviWriter writer;
    return writer.Open(path, width, height, 5, codec) == HAviWriter::kOk &&
           writer.AddFrame(rgb.data(), width * 3) == HAviWriter::kOk && writer.Close() == HAviWriter::kOk;
}

}  // namespace

TEST(AnimVideo, HandlersByExtension) {
    HIOManager* io = HIOManager::GetCurrentHIOManager();
    ASSERT_NE(io->GetOutputHandler("avi"), nullptr);
    EXPECT_EQ(io->GetOutputHandler("AVI"), io->GetOutputHandler(".avi"));
    EXPECT_EQ(io->GetOutputHandler("mp4"), nullptr);
    EXPECT_FALSE(io->GetOutputHandler("avi")->IsRunning());
}

TEST(AnimVideo, WritesFramesOfTheRange) {
    if (!HAviWriter::IsAvailable()) GTEST_SKIP() << "video output not available in this build";
    docmgr::TempDir dir;
    auto* avi = static_cast<HIOUtilityAVI*>(HIOManager::GetCurrentHIOManager()->GetOutputHandler("avi"));
    Frames frames;
    frames.handler = avi;
    avi->SetGetViewImageCB(&Paint, &frames);
    avi->SetOutPutFinishCB(&Finished, &frames);
    HOutputRange range{0, 10, 5};
    HOutputHandlerOptions options;
    options.m_Width = 64;
    options.m_Height = 48;
    options.m_pRange = &range;
    options.m_iTicksPerSecond = 10;  // 2 ticks a frame at 5 frames a second
    ASSERT_EQ(avi->StartOutput(dir.File("clip.avi"), options, false), 0);
    EXPECT_EQ(frames.finished, 0);
    EXPECT_EQ(frames.ticks, (std::vector<float>{0, 2, 4, 6, 8, 10}));
    EXPECT_FALSE(avi->IsRunning());
    const std::string bytes = ReadText(dir.File("clip.avi"));
    ASSERT_GT(bytes.size(), 64u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 4), "AVI ");
    // Six uncompressed frames of 64 x 48 BGR pixels; the third (tick 4) has red 40.
    const AviLayout layout = ReadLayout(bytes);
    EXPECT_EQ(layout.compression, std::string(4, '\0'));
    ASSERT_EQ(layout.frames.size(), 6u);
    for (const std::string& frame : layout.frames) EXPECT_EQ(frame.size(), 64u * 48 * 3);
    EXPECT_EQ(layout.frames[2].substr(0, 6), std::string("\x80\x00\x28\x80\x01\x28", 6));

    // Stopped after two frames: the file holds what was written.
    frames = Frames{};
    frames.handler = avi;
    frames.stopAfter = 2;
    ASSERT_EQ(avi->StartOutput(dir.File("short.avi"), options, false), 0);
    EXPECT_EQ(frames.ticks.size(), 2u);

    // A folder that does not exist: -1, nothing left behind.
    frames = Frames{};
    frames.handler = avi;
    EXPECT_EQ(avi->StartOutput(dir.File("none/clip.avi"), options, false), -1);
    EXPECT_EQ(frames.finished, -1);
    // Empty sizes are refused.
    options.m_Width = 0;
    EXPECT_EQ(avi->StartOutput(dir.File("empty.avi"), options, false), -1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("empty.avi")));
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 2u);  // clip.avi and short.avi, no temporary files
    avi->SetGetViewImageCB(nullptr, nullptr);
    avi->SetOutPutFinishCB(nullptr, nullptr);
}

// A new video gets the mode any other save gives a new file (0666 less the umask); a video
// written again over a file keeps that file's mode.
TEST(AnimVideo, FileModeFollowsTheUmaskOrTheReplacedFile) {
    if (!HAviWriter::IsAvailable()) GTEST_SKIP() << "video output not available in this build";
    docmgr::TempDir dir;
    const mode_t kept = ::umask(022);
    auto write = [](const std::string& path) {
        HAviWriter writer;
        std::vector<unsigned char> rgb(16 * 16 * 3, 90);
        return writer.Open(path, 16, 16, 5) == HAviWriter::kOk &&
               writer.AddFrame(rgb.data(), 16 * 3) == HAviWriter::kOk && writer.Close() == HAviWriter::kOk;
    };
    auto modeOf = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    const std::string path = dir.File("mode.avi");
    EXPECT_TRUE(write(path));
    EXPECT_EQ(modeOf(path), 0644u);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    EXPECT_TRUE(write(path));
    EXPECT_EQ(modeOf(path), 0640u);
    ::umask(kept);
}

// An uncompressed frame as the file stores it: a 24-bit DIB of BGR pixels, rows top down (the
// height negative), each row padded to four bytes with zeros.
TEST(AnimVideo, UncompressedFramesAreTopDownBgrRowsPaddedToFourBytes) {
    if (!HAviWriter::IsAvailable()) GTEST_SKIP() << "video output not available in this build";
    docmgr::TempDir dir;
    const int w = 6, h = 4;
    std::vector<unsigned char> rgb(w * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &rgb[(y * w + x) * 3];
            p[0] = static_cast<unsigned char>(10 * x);  // red
            p[1] = static_cast<unsigned char>(50 * y);  // green
            p[2] = 200;                                 // blue
        }
    ASSERT_TRUE(WriteVideo(dir.File("dib.avi"), w, h, HAviWriter::kRawVideo, rgb));
    const AviLayout layout = ReadLayout(ReadText(dir.File("dib.avi")));
    EXPECT_EQ(layout.width, 6);
    EXPECT_EQ(layout.height, -4);
    EXPECT_EQ(layout.bitCount, 24);
    EXPECT_EQ(layout.compression, std::string(4, '\0'));
    ASSERT_EQ(layout.frames.size(), 1u);
    // Row 2: (200, 100, 0), (200, 100, 10), ... (200, 100, 50), then two zero bytes.
    const std::string row2("\xC8\x64\x00\xC8\x64\x0A\xC8\x64\x14\xC8\x64\x1E\xC8\x64\x28\xC8\x64\x32\x00\x00",
                           20);
    ASSERT_EQ(layout.frames[0].size(), 4u * 20);
    EXPECT_EQ(layout.frames[0].substr(2 * 20, 20), row2);
}

// Cinepak codes blocks of four pixels: a size that is no multiple of four is stored as the
// next one up.
TEST(AnimVideo, CinepakRoundsTheSizeUpToBlocksOfFour) {
    if (!HAviWriter::IsAvailable(HAviWriter::kCinepak)) GTEST_SKIP() << "no Cinepak encoder";
    docmgr::TempDir dir;
    const struct {
        int w, h;
        std::int32_t storedW, storedH;
    } cases[] = {{32, 24, 32, 24}, {30, 21, 32, 24}, {644, 401, 644, 404}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        std::vector<unsigned char> rgb(std::size_t(c.w) * c.h * 3, 120);
        const std::string path = dir.File("cvid.avi");
        ASSERT_TRUE(WriteVideo(path, c.w, c.h, HAviWriter::kCinepak, rgb));
        const AviLayout layout = ReadLayout(ReadText(path));
        EXPECT_EQ(layout.handler, "cvid");
        EXPECT_EQ(layout.compression, "cvid");
        EXPECT_EQ(layout.width, c.storedW);
        EXPECT_EQ(layout.height, c.storedH);
        EXPECT_EQ(layout.frames.size(), 1u);
    }
}

// A video that fails half-way (the host gives no picture) reports -1 and leaves the file it
// would have replaced as it was, without a temporary file beside it.
TEST(AnimVideo, FailedOutputKeepsTheOldFile) {
    if (!HAviWriter::IsAvailable()) GTEST_SKIP() << "video output not available in this build";
    docmgr::TempDir dir;
    const std::string path = dir.File("old.avi");
    {
        std::ofstream old(path, std::ios::binary);
        old << "an older video";
    }
    auto* avi = static_cast<HIOUtilityAVI*>(HIOManager::GetCurrentHIOManager()->GetOutputHandler("avi"));
    int calls = 0;
    int finished = 99;
    avi->SetGetViewImageCB(
        [](void* data, float, unsigned char* rgb, int width, int height) {
            std::fill(rgb, rgb + width * height * 3, 7);
            return ++*static_cast<int*>(data) < 3;
        },
        &calls);
    avi->SetOutPutFinishCB([](void* data, int result) { *static_cast<int*>(data) = result; }, &finished);
    HOutputRange range{0, 10, 10};
    HOutputHandlerOptions options;
    options.m_Width = 32;
    options.m_Height = 32;
    options.m_pRange = &range;
    EXPECT_EQ(avi->StartOutput(path, options, false), -1);
    EXPECT_EQ(finished, -1);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(ReadText(path), "an older video");
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
    avi->SetGetViewImageCB(nullptr, nullptr);
    avi->SetOutPutFinishCB(nullptr, nullptr);
}

namespace {

// An output of a few 64 x 48 frames to path; the finish code, with the reason the handler keeps.
int WriteTo(const std::string& path, int& error, int width = 64, int height = 48, int last = 4) {
    auto* avi = static_cast<HIOUtilityAVI*>(HIOManager::GetCurrentHIOManager()->GetOutputHandler("avi"));
    Frames frames;
    frames.handler = avi;
    avi->SetGetViewImageCB(&Paint, &frames);
    avi->SetOutPutFinishCB(&Finished, &frames);
    HOutputRange range{0, last, 10};
    HOutputHandlerOptions options;
    options.m_Width = width;
    options.m_Height = height;
    options.m_pRange = &range;
    const int result = avi->StartOutput(path, options, false);
    EXPECT_EQ(frames.finished, result);
    error = avi->GetLastError();
    avi->SetGetViewImageCB(nullptr, nullptr);
    avi->SetOutPutFinishCB(nullptr, nullptr);
    return result;
}

}  // namespace

// A target the system refuses: -1 with the system's reason, the target as it was and nothing
// left beside it. A named pipe is refused before anything opens it (a write would block).
TEST(AnimVideo, RefusedTargetsKeepTheSystemsReason) {
    if (!HAviWriter::IsAvailable()) GTEST_SKIP() << "video output not available in this build";
    docmgr::TempDir dir;
    std::ofstream(dir.File("plain")) << "a file";
    std::filesystem::create_directory(dir.File("folder.avi"));
    ASSERT_EQ(::mkfifo(dir.File("pipe.avi").c_str(), 0600), 0);
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {dir.File("plain/clip.avi"), ENOTDIR},
        {dir.File("none/clip.avi"), ENOENT},
        {dir.File("folder.avi"), EISDIR},
        {dir.File("pipe.avi"), ESPIPE},
        {"/dev/full", ESPIPE},
    };
    for (const auto& c : cases) {
        int error = -1;
        EXPECT_EQ(WriteTo(c.path, error), -1) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
    // A write that works clears the reason.
    int error = -1;
    EXPECT_EQ(WriteTo(dir.File("clip.avi"), error), 0);
    EXPECT_EQ(error, 0);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"clip.avi", "folder.avi", "pipe.avi", "plain"}));
    EXPECT_TRUE(std::filesystem::is_fifo(dir.File("pipe.avi")));
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("folder.avi")));
}

// A full disk: in a child of its own mount namespace, a video larger than a small tmpfs fails
// with ENOSPC and leaves nothing there. The mount goes with the child.
TEST(AnimVideo, AFullDiskIsReportedAsSuch) {
    if (!HAviWriter::IsAvailable()) GTEST_SKIP() << "video output not available in this build";
    docmgr::TempDir dir;
    const std::string disk = dir.File("disk");
    std::filesystem::create_directory(disk);
    constexpr int kNoNamespace = 200, kLeftFiles = 201;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("kolta-test", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
            ::_exit(kNoNamespace);
        int error = 0;
        // Ten frames of 100 x 100 pixels: 300 kB.
        const int result = WriteTo(disk + "/clip.avi", error, 100, 100, 10);
        const bool empty = std::filesystem::is_empty(disk);
        ::_exit(result == -1 ? (empty ? error : kLeftFiles) : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoNamespace) GTEST_SKIP() << "no mount namespace with a tmpfs here";
    EXPECT_EQ(WEXITSTATUS(status), ENOSPC);
    EXPECT_TRUE(std::filesystem::is_empty(disk));
}

// Stopped before its first frame the output writes no file, and an older file stays whole.
TEST(AnimVideo, StoppedBeforeTheFirstFrameLeavesNoFile) {
    if (!HAviWriter::IsAvailable()) GTEST_SKIP() << "video output not available in this build";
    docmgr::TempDir dir;
    std::ofstream(dir.File("old.avi")) << "an older video";
    auto* avi = static_cast<HIOUtilityAVI*>(HIOManager::GetCurrentHIOManager()->GetOutputHandler("avi"));
    int finished = 99;
    avi->SetGetViewImageCB(
        [](void* data, float, unsigned char*, int, int) {
            static_cast<HIOUtilityAVI*>(data)->StopOutput();
            return false;  // stopped while its picture was asked for: the frame is not written
        },
        avi);
    avi->SetOutPutFinishCB([](void* data, int result) { *static_cast<int*>(data) = result; }, &finished);
    HOutputRange range{0, 10, 10};
    HOutputHandlerOptions options;
    options.m_Width = 32;
    options.m_Height = 32;
    options.m_pRange = &range;
    for (const char* name : {"new.avi", "old.avi"}) {
        finished = 99;
        EXPECT_EQ(avi->StartOutput(dir.File(name), options, false), 0) << name;
        EXPECT_EQ(finished, 0) << name;
        EXPECT_EQ(avi->GetFramesWritten(), 0) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("new.avi")));
    EXPECT_EQ(ReadText(dir.File("old.avi")), "an older video");
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
    avi->SetGetViewImageCB(nullptr, nullptr);
    avi->SetOutPutFinishCB(nullptr, nullptr);
}

// The animation library names no FFmpeg library: the encoder module beside it brings them with
// the first video asked for.
TEST(AnimVideo, TheLibraryLoadsFFmpegOnlyWithItsEncoderModule) {
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<const void*>(&HAviWriter::IsAvailable), &info), 0);
    void* library = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    const std::vector<std::string> needed = koltatest::NeededLibraries(library);
    dlclose(library);
    EXPECT_NE(std::find(needed.begin(), needed.end(), "libModelCore.so"), needed.end());
    for (const std::string& name : needed)
        for (const char* ffmpeg : {"libav", "libsw"}) EXPECT_NE(name.rfind(ffmpeg, 0), 0u) << name;

    ASSERT_TRUE(HAviWriter::IsAvailable(HAviWriter::kRawVideo));
    const std::filesystem::path module =
        std::filesystem::path(info.dli_fname).parent_path() / kAviEncoderModule;
    void* encoder = dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(encoder, nullptr) << module;
    if (encoder) dlclose(encoder);
    EXPECT_TRUE(koltatest::IsLibraryLoaded("libavcodec"));
}
