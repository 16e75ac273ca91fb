#include "CHelper.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>

#include "MemoryFigures.h"
#include "Mox_Platform.h"

namespace fs = std::filesystem;

namespace {
std::mutex g_sourceMutex;
KoltaMemory::FreeMemorySource g_freeMemory;
KoltaMemory::VideoMemorySource g_videoMemory;

bool ReadFreeMemory(std::uint64_t& bytes) {
    KoltaMemory::FreeMemorySource source;
    {
        std::lock_guard<std::mutex> lock(g_sourceMutex);
        source = g_freeMemory;
    }
    return source ? source(bytes) : KoltaMemory::SystemFreeMemory(bytes);
}

std::vector<std::uint64_t> ReadVideoMemory() {
    KoltaMemory::VideoMemorySource source;
    {
        std::lock_guard<std::mutex> lock(g_sourceMutex);
        source = g_videoMemory;
    }
    return source ? source() : KoltaMemory::SystemVideoMemory();
}

bool ReadSmallFile(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    char buffer[1 << 16];
    in.read(buffer, sizeof buffer);
    text.assign(buffer, static_cast<std::size_t>(in.gcount()));
    return true;
}

bool ParseDecimal(const std::string& text, std::uint64_t& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    while (first < last && (*first == ' ' || *first == '\t')) ++first;
    const auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr != first;
}

bool IsCardName(const std::string& name) {
    if (name.size() <= 4 || name.compare(0, 4, "card") != 0) return false;
    return std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const std::size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// GLX_MESA_query_renderer
constexpr int kRendererAcceleratedMesa = 0x8186;
constexpr int kRendererVideoMemoryMesa = 0x8187;
constexpr int kRendererUnifiedMemoryMesa = 0x8188;
// GL_NVX_gpu_memory_info
constexpr GLenum kDedicatedVidmemNvx = 0x9047;
}  // namespace

namespace KoltaMemory {

void SetSources(FreeMemorySource freeMemory, VideoMemorySource videoMemory) {
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    g_freeMemory = std::move(freeMemory);
    g_videoMemory = std::move(videoMemory);
}

bool ParseMemAvailable(const std::string& meminfo, std::uint64_t& bytes) {
    return Mox_Platform::ParseMemAvailable(meminfo, bytes);
}

bool SystemFreeMemory(std::uint64_t& bytes) {
    return Mox_Platform::AvailableMemory(bytes);
}

std::vector<std::uint64_t> ReadDrmVideoMemory(const std::string& drmFolder) {
    std::vector<std::uint64_t> figures;
    std::error_code ec;
    for (fs::directory_iterator it(drmFolder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!IsCardName(it->path().filename().string())) continue;
        std::string text;
        std::uint64_t value = 0;
        if (ReadSmallFile(it->path() / "device" / "mem_info_vram_total", text) && ParseDecimal(text, value))
            figures.push_back(value);
    }
    return figures;
}

bool CurrentContextVideoMemory(std::uint64_t& bytes) {
    if (!glXGetCurrentContext()) return false;

    using QueryRenderer = Bool (*)(int attribute, unsigned int* value);
    auto query = reinterpret_cast<QueryRenderer>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXQueryCurrentRendererIntegerMESA")));
    if (query) {
        unsigned int accelerated = 0, unified = 0, megabytes = 0;
        // A software renderer or one sharing system memory has no dedicated memory to report.
        if (query(kRendererAcceleratedMesa, &accelerated) && accelerated &&
            !(query(kRendererUnifiedMemoryMesa, &unified) && unified) &&
            query(kRendererVideoMemoryMesa, &megabytes) && megabytes > 0) {
            bytes = static_cast<std::uint64_t>(megabytes) << 20;
            return true;
        }
    }
    if (HasExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_NVX_gpu_memory_info")) {
        GLint kib = 0;
        glGetIntegerv(kDedicatedVidmemNvx, &kib);
        if (glGetError() == GL_NO_ERROR && kib > 0) {
            bytes = static_cast<std::uint64_t>(kib) * 1024;
            return true;
        }
    }
    return false;
}

std::vector<std::uint64_t> SystemVideoMemory() {
    std::vector<std::uint64_t> figures = ReadDrmVideoMemory("/sys/class/drm");
    std::uint64_t current = 0;
    if (CurrentContextVideoMemory(current)) figures.push_back(current);
    return figures;
}

}  // namespace KoltaMemory

int CHelper::CheckMemory(const std::wstring& path) {
    if (path.empty()) return -1;
    const fs::path target = Mox_Platform::WStringToPath(path);
    std::error_code ec;
    if (!fs::exists(target, ec)) return -2;

    std::uint64_t freeBytes = 0;
    if (!ReadFreeMemory(freeBytes)) freeBytes = 0;

    std::uint64_t size = 0;
    if (fs::is_regular_file(target, ec)) {
        const std::uintmax_t s = fs::file_size(target, ec);
        if (!ec) size = s;
    }
    // Opening takes about eight times the file size.
    const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() / 8;
    const std::uint64_t needed = size > limit ? std::numeric_limits<std::uint64_t>::max() : size * 8;
    return needed > freeBytes ? 1 : 0;
}

unsigned int CHelper::QueryVideoMemory() {
    std::uint64_t largest = 0;
    for (std::uint64_t bytes : ReadVideoMemory()) largest = std::max(largest, bytes);
    const std::uint64_t megabytes = largest >> 20;
    return megabytes > std::numeric_limits<unsigned int>::max() ? std::numeric_limits<unsigned int>::max()
                                                                : static_cast<unsigned int>(megabytes);
}
