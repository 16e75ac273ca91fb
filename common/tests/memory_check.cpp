#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "CHelper.h"
#include "MemoryFigures.h"
#include "temp_folder.h"

// Xlib defines macros (None, Bool, Status) that clash with gtest: it comes last.
// clang-format off
#include <GL/glx.h>
#include <X11/Xlib.h>
// clang-format on

namespace fs = std::filesystem;

namespace {
constexpr std::uint64_t kMB = 1ull << 20;

// Puts fixed figures in place of the machine's for one test.
class Figures {
public:
    Figures(std::uint64_t freeBytes, std::vector<std::uint64_t> adapters) {
        KoltaMemory::SetSources(
            [freeBytes](std::uint64_t& bytes) {
                bytes = freeBytes;
                return true;
            },
            [adapters] { return adapters; });
    }
    ~Figures() { KoltaMemory::SetSources(nullptr, nullptr); }
};

std::wstring Wide(const fs::path& path) {
    std::wstring out;
    for (unsigned char c : path.string()) out.push_back(static_cast<wchar_t>(c));  // ASCII paths only
    return out;
}

fs::path SparseFile(const fs::path& path, std::uint64_t size) {
    WriteBytes(path, "");
    fs::resize_file(path, size);
    return path;
}
}  // namespace

TEST(MemoryCheck, EightTimesTheFileSizeAgainstFreeMemory) {
    TempFolder temp;
    struct Case {
        std::uint64_t fileSize, freeMemory;
        int result;
    } cases[] = {
        {200 * kMB, 2048 * kMB, 0},  // 1,600 MB needed
        {300 * kMB, 2048 * kMB, 1},  // 2,400 MB needed
        {256 * kMB, 2048 * kMB, 0},  // exactly equal is enough
        {256 * kMB, 2048 * kMB - 1, 1}, {0, 0, 0}, {1, 7, 1},
    };
    for (const Case& c : cases) {
        const fs::path file = SparseFile(temp.path() / "model.kaf", c.fileSize);
        Figures figures(c.freeMemory, {});
        EXPECT_EQ(CHelper::CheckMemory(Wide(file)), c.result) << c.fileSize << " " << c.freeMemory;
    }
}

TEST(MemoryCheck, PathErrorsAndFolders) {
    TempFolder temp;
    Figures figures(0, {});
    EXPECT_EQ(CHelper::CheckMemory(L""), -1);
    EXPECT_EQ(CHelper::CheckMemory(Wide(temp.path() / "missing.kaf")), -2);
    EXPECT_EQ(CHelper::CheckMemory(Wide(temp.path())), 0);  // a folder reads as size 0

    // A non-ASCII file name reaches the file system as UTF-8.
    SparseFile(temp.path() / "模型.kaf", 10);
    const std::wstring chinese = Wide(temp.path()) + L"/模型.kaf";
    EXPECT_EQ(CHelper::CheckMemory(chinese), 1);
}

TEST(MemoryCheck, LargestAdapterInMegabytes) {
    struct Case {
        std::vector<std::uint64_t> adapters;
        unsigned int megabytes;
    } cases[] = {
        {{}, 0},
        {{0}, 0},
        {{256 * kMB, 1024 * kMB}, 1024},
        {{1024 * kMB, 256 * kMB}, 1024},
        {{1048575}, 0},  // truncated
        {{1048576}, 1},
        {{(1ull << 20) * 0x1'0000'0000ull}, 0xFFFFFFFFu},  // beyond 32 bits of megabytes
    };
    for (const Case& c : cases) {
        Figures figures(0, c.adapters);
        EXPECT_EQ(CHelper::QueryVideoMemory(), c.megabytes);
    }
}

TEST(MemoryCheck, ParsesMemAvailable) {
    const std::string meminfo =
        "MemTotal:       16318480 kB\n"
        "MemFree:         1021352 kB\n"
        "MemAvailable:    9538816 kB\n"
        "Buffers:          412988 kB\n";
    std::uint64_t bytes = 0;
    ASSERT_TRUE(KoltaMemory::ParseMemAvailable(meminfo, bytes));
    EXPECT_EQ(bytes, 9538816ull * 1024);
    EXPECT_FALSE(KoltaMemory::ParseMemAvailable("MemTotal: 1 kB\nMemFree: 2 kB\n", bytes));
    EXPECT_FALSE(KoltaMemory::ParseMemAvailable("MemAvailable: lots\n", bytes));
    EXPECT_FALSE(KoltaMemory::ParseMemAvailable("MemAvailable: 99999999999999999999 kB\n", bytes));
    EXPECT_FALSE(KoltaMemory::ParseMemAvailable("", bytes));

    ASSERT_TRUE(KoltaMemory::SystemFreeMemory(bytes));
    EXPECT_GT(bytes, 0u);
}

TEST(MemoryCheck, ReadsDedicatedMemoryOfDrmCards) {
    TempFolder temp;
    const fs::path drm = temp.path() / "drm";
    WriteBytes(drm / "card0" / "device" / "mem_info_vram_total", "8589934592\n");
    WriteBytes(drm / "card1" / "device" / "vendor", "0x8086\n");  // a card that publishes nothing
    WriteBytes(drm / "card2" / "device" / "mem_info_vram_total", "garbage\n");
    WriteBytes(drm / "card0-DP-1" / "device" / "mem_info_vram_total", "1\n");  // a connector
    WriteBytes(drm / "renderD128" / "device" / "mem_info_vram_total", "1\n");
    WriteBytes(drm / "card12" / "device" / "mem_info_vram_total", "268435456");
    std::vector<std::uint64_t> figures = KoltaMemory::ReadDrmVideoMemory(drm.string());
    std::sort(figures.begin(), figures.end());
    EXPECT_EQ(figures, (std::vector<std::uint64_t>{268435456ull, 8589934592ull}));
    EXPECT_TRUE(KoltaMemory::ReadDrmVideoMemory((temp.path() / "none").string()).empty());
}

TEST(MemoryCheck, GLQueryNeedsACurrentContext) {
    std::uint64_t bytes = 7;
    EXPECT_FALSE(KoltaMemory::CurrentContextVideoMemory(bytes));
    EXPECT_EQ(bytes, 7u);
}

// Creates a GL context on the X display and asks for the current context's memory.
// 'n' no display, 'c' no context, else 's' (software renderer) or 'h' followed by 1 when
// a figure was found.
std::string ProbeInGLContext() {
    Display* display = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
    if (!display) return "n";
    const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    if (!configs || count == 0) return "c";
    const int pbufferAttributes[] = {GLX_PBUFFER_WIDTH, 16, GLX_PBUFFER_HEIGHT, 16, None};
    GLXPbuffer pbuffer = glXCreatePbuffer(display, configs[0], pbufferAttributes);
    GLXContext context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
    if (!context || !glXMakeContextCurrent(display, pbuffer, pbuffer, context)) return "c";
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool software =
        renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos;
    std::uint64_t bytes = 0;
    const bool found = KoltaMemory::CurrentContextVideoMemory(bytes) && bytes > 0;
    return std::string(software ? "s" : "h") + (found ? "1" : "0");
}

// Under Xvfb the renderer is Mesa's software rasteriser, which has no dedicated memory.
// The GL driver runs in a child process: its allocations outlive any clean-up we can do.
TEST(MemoryCheck, SoftwareRendererReportsNothing) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string answer = ProbeInGLContext();
        (void)!write(fds[1], answer.data(), answer.size());
        _exit(0);
    }
    close(fds[1]);
    char answer[8] = {};
    (void)!read(fds[0], answer, sizeof answer - 1);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (answer[0] == 'n' || answer[0] == 'c') {
        GTEST_SKIP() << "no GL context here";
    }
    if (answer[0] == 's') {
        EXPECT_EQ(answer[1], '0') << "a software renderer reported video memory";
    }
}
