#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "HAviWriter.h"
#include "HIOManager.h"
#include "anim_fixture.h"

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
    EXPECT_NE(bytes.find("MJPG"), std::string::npos);
    // Six JPEG frames, each starting with its SOI marker.
    std::size_t jpegs = 0;
    for (std::size_t at = bytes.find("\xFF\xD8\xFF"); at != std::string::npos;
         at = bytes.find("\xFF\xD8\xFF", at + 3))
        ++jpegs;
    EXPECT_EQ(jpegs, 6u);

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
    // Odd or empty sizes are refused.
    options.m_Width = 63;
    EXPECT_EQ(avi->StartOutput(dir.File("odd.avi"), options, false), -1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("odd.avi")));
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
        return writer.Open(path, 16, 16, 5, 80) == HAviWriter::kOk &&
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
