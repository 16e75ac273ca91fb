#include "KoltaTestBytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

namespace koltatest {

GuardedBytes::GuardedBytes(const std::string& bytes, bool terminated) {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t needed = bytes.size() + (terminated ? 1 : 0);
    if (needed > page) return;
    void* pages = ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) return;
    char* guard = static_cast<char*>(pages) + page;
    if (::mprotect(guard, page, PROT_NONE) != 0) {
        ::munmap(pages, 2 * page);
        return;
    }
    char* start = guard - needed;
    if (!bytes.empty()) std::memcpy(start, bytes.data(), bytes.size());
    if (terminated) guard[-1] = '\0';
    m_pages = pages;
    m_length = 2 * page;
    m_data = start;
    m_size = bytes.size();
}

GuardedBytes::~GuardedBytes() {
    if (m_pages) ::munmap(m_pages, m_length);
}

void PutU16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}

void PutU32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void PutU64(Bytes& b, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void PutF32(Bytes& b, float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    PutU32(b, u);
}

void PutF64(Bytes& b, double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    PutU64(b, u);
}

void PutFloats(Bytes& b, std::initializer_list<float> values) {
    for (float v : values) PutF32(b, v);
}

void PutZeros(Bytes& b, std::size_t n) {
    b.insert(b.end(), n, 0);
}

std::uint32_t GetU32(const Bytes& b, std::size_t o) {
    return std::uint32_t(b[o]) | std::uint32_t(b[o + 1]) << 8 | std::uint32_t(b[o + 2]) << 16 |
           std::uint32_t(b[o + 3]) << 24;
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kolta-test-XXXXXX").string();
    if (::mkdtemp(pattern.data())) m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
}

std::wstring TempFolder::WFile(const std::string& name) const {
    const std::string narrow = File(name);
    return std::wstring(narrow.begin(), narrow.end());
}

std::string FolderForProgram() {
    static std::mutex lock;
    static std::vector<std::unique_ptr<TempFolder>> folders;
    std::lock_guard<std::mutex> hold(lock);
    folders.push_back(std::make_unique<TempFolder>());
    return folders.back()->path().string();
}

std::filesystem::path CopyIntoFreshFolder(const std::filesystem::path& file) {
    const std::filesystem::path folder = FolderForProgram();
    std::error_code ec;
    if (folder.empty() || !std::filesystem::copy_file(file, folder / file.filename(), ec)) return {};
    return folder / file.filename();
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string ReadProcFile(const std::string& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
    ::close(fd);
    return text;
}

}  // namespace koltatest
