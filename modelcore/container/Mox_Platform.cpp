#include "Mox_Platform.h"

#include <dlfcn.h>
#include <iconv.h>
#include <pwd.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "Mox_FileCheck.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// A byte of a file name that is no UTF-8, carried in wide text (U+DC80 to U+DCFF).
constexpr char32_t kEscapedByte = 0xDC00;

bool IsScalar(char32_t c) {
    return c < 0x110000 && (c < 0xD800 || c > 0xDFFF);
}

void AppendUtf8(std::string& out, char32_t c) {
    if (!IsScalar(c)) c = kReplacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (!IsScalar(c)) c = kReplacement;
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 | (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
    }
}

// Decodes the UTF-16 unit sequence [units, units+n) into code points.
template <typename UnitAt>
std::wstring DecodeUtf16(std::size_t n, UnitAt unitAt) {
    std::wstring out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        char32_t u = unitAt(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
            char32_t low = unitAt(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00)));
                ++i;
                continue;
            }
        }
        out.push_back(static_cast<wchar_t>((u >= 0xD800 && u <= 0xDFFF) ? kReplacement : u));
    }
    return out;
}

}  // namespace

bool Mox_Platform::WStringToGbk(const std::wstring& text, std::size_t maxBytes, std::string& out) {
    out.clear();
    const iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string utf8 = WStringToString(text);
    std::string gbk(utf8.size() * 2 + 4, '\0');  // GBK needs at most two bytes a character
    char* in = &utf8[0];
    char* to = &gbk[0];
    std::size_t inLeft = utf8.size(), outLeft = gbk.size();
    const bool converted = iconv(cd, &in, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!converted) return false;
    gbk.resize(gbk.size() - outLeft);
    // A byte from 0x81 up leads a two-byte character.
    std::size_t n = 0;
    while (n < gbk.size()) {
        const std::size_t next = n + (static_cast<unsigned char>(gbk[n]) >= 0x81 ? 2 : 1);
        if (next > maxBytes || next > gbk.size()) break;
        n = next;
    }
    gbk.resize(n);
    out = std::move(gbk);
    return true;
}

std::string Mox_Platform::WStringToString(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t w : text) AppendUtf8(out, static_cast<char32_t>(w));
    return out;
}

namespace {

// The length of the valid UTF-8 sequence at s[i] of the n bytes, its code point in cp; 0 when
// none starts there.
std::size_t Utf8SequenceAt(const unsigned char* s, std::size_t n, std::size_t i, char32_t& cp) {
    static const char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    const unsigned char c = s[i];
    const int extra = c < 0x80             ? 0
                      : (c & 0xE0) == 0xC0 ? 1
                      : (c & 0xF0) == 0xE0 ? 2
                      : (c & 0xF8) == 0xF0 ? 3
                                           : -1;
    if (extra < 0) return 0;
    cp = extra == 0 ? c : (c & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= n || (s[i + k] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (cp < kMin[extra] || !IsScalar(cp)) return 0;
    return std::size_t(extra) + 1;
}

// Decodes UTF-8; a byte that starts no valid sequence becomes U+FFFD, or with escapeBytes the
// lone surrogate U+DC80 + byte (which no valid text holds).
std::wstring DecodeUtf8(const std::string& text, bool escapeBytes) {
    std::wstring out;
    out.reserve(text.size());
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        char32_t cp = 0;
        const std::size_t length = Utf8SequenceAt(s, n, i, cp);
        if (length == 0) {
            out.push_back(static_cast<wchar_t>(escapeBytes ? kEscapedByte + s[i] : kReplacement));
            ++i;
            continue;
        }
        out.push_back(static_cast<wchar_t>(cp));
        i += length;
    }
    return out;
}

}  // namespace

std::wstring Mox_Platform::StringToWString(const std::string& text) {
    return DecodeUtf8(text, false);
}

std::string Mox_Platform::ValidUtf8(const char* bytes, std::size_t size) {
    if (!bytes || size == 0) return std::string();
    const unsigned char* s = reinterpret_cast<const unsigned char*>(bytes);
    std::string out;
    std::size_t copied = 0;  // bytes before it are in out
    for (std::size_t i = 0; i < size;) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t length = Utf8SequenceAt(s, size, i, cp);
        if (length > 0) {
            i += length;
            continue;
        }
        out.append(bytes + copied, i - copied);
        AppendUtf8(out, kReplacement);
        copied = ++i;
    }
    if (copied == 0) return std::string(bytes, size);
    out.append(bytes + copied, size - copied);
    return out;
}

std::filesystem::path Mox_Platform::WStringToPath(const std::wstring& text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (wchar_t w : text) {
        const char32_t c = static_cast<char32_t>(w);
        if (c >= kEscapedByte + 0x80 && c <= kEscapedByte + 0xFF)
            bytes.push_back(static_cast<char>(c - kEscapedByte));
        else
            AppendUtf8(bytes, c);
    }
    return std::filesystem::path(std::move(bytes));
}

std::wstring Mox_Platform::PathToWString(const std::filesystem::path& path) {
    return DecodeUtf8(path.native(), true);
}

std::u16string Mox_Platform::WStringToUtf16(const std::wstring& text) {
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t w : text) AppendUtf16(out, static_cast<char32_t>(w));
    return out;
}

std::wstring Mox_Platform::Utf16ToWString(const std::u16string& units) {
    return DecodeUtf16(units.size(), [&](std::size_t i) { return static_cast<char32_t>(units[i]); });
}

std::wstring Mox_Platform::ReadUtf16Field(const void* bytes, std::size_t maxUnits) {
    const unsigned char* b = static_cast<const unsigned char*>(bytes);
    std::size_t n = 0;
    while (n < maxUnits && MoxBytes::GetU16(b + 2 * n) != 0) ++n;
    return DecodeUtf16(n, [&](std::size_t i) { return static_cast<char32_t>(MoxBytes::GetU16(b + 2 * i)); });
}

void Mox_Platform::WriteUtf16Field(const std::wstring& text, void* bytes, std::size_t units) {
    unsigned char* b = static_cast<unsigned char*>(bytes);
    if (units == 0) return;
    std::memset(b, 0, 2 * units);
    const std::u16string u = CutUtf16(text, units - 1);
    for (std::size_t i = 0; i < u.size(); ++i) MoxBytes::PutU16(b + 2 * i, u[i]);
}

std::u16string Mox_Platform::CutUtf16(const std::wstring& text, std::size_t maxUnits) {
    std::u16string u = WStringToUtf16(text);
    if (u.size() > maxUnits) {
        std::size_t n = maxUnits;
        // Never leave half a surrogate pair at the cut.
        if (n > 0 && u[n - 1] >= 0xD800 && u[n - 1] <= 0xDBFF) --n;
        u.resize(n);
    }
    return u;
}

std::size_t Mox_Platform::Utf16Length(const std::wstring& text) {
    std::size_t n = 0;
    for (wchar_t w : text)
        n += (static_cast<char32_t>(w) >= 0x10000 && IsScalar(static_cast<char32_t>(w))) ? 2 : 1;
    return n;
}

namespace {
std::atomic<Mox_Platform::ClockFn> g_clock{nullptr};
}  // namespace

bool Mox_Platform::LocalTime(std::tm& out) {
    if (ClockFn clock = g_clock.load()) return clock(out);
    const std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1)) return false;
    return localtime_r(&now, &out) != nullptr;
}

void Mox_Platform::SetClock(ClockFn clock) {
    g_clock.store(clock);
}

std::size_t Mox_Platform::LastPathSeparator(const std::wstring& path) {
    return path.find_last_of(L"\\/");
}

std::wstring Mox_Platform::PathFolder(const std::wstring& path) {
    const std::size_t cut = LastPathSeparator(path);
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

std::wstring Mox_Platform::PathName(const std::wstring& path) {
    const std::size_t cut = LastPathSeparator(path);
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

std::string Mox_Platform::ProgramFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

void* Mox_Platform::LoadModuleBeside(const void* anchor, const char* fileName, std::string& error) {
    Dl_info info{};
    if (!anchor || !fileName || !*fileName || !dladdr(anchor, &info) || !info.dli_fname) {
        error = "the library's folder is not known";
        return nullptr;
    }
    const std::filesystem::path file = std::filesystem::path(info.dli_fname).parent_path() / fileName;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = file.string() + " is missing";
        return nullptr;
    }
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = why ? why : file.string() + " does not load";
    }
    return handle;
}

namespace {

std::filesystem::path EnvPath(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

// The documents entry of the desktop's user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/..." or
// an absolute path; empty when there is none (or it names the home folder itself).
std::filesystem::path UserDirsDocuments(const std::filesystem::path& home) {
    std::filesystem::path base = EnvPath("XDG_CONFIG_HOME");
    if (base.empty()) base = home / ".config";
    const std::filesystem::path dirs = base / "user-dirs.dirs";
    std::string special;
    if (!Mox_FileCheck::IsRegularFile(dirs.native(), special)) return std::filesystem::path();
    std::ifstream in(dirs);
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.pop_back();
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') return {};
        value = value.substr(1, value.size() - 2);
        std::filesystem::path path;
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
            path = home / value.substr(value.size() > 5 ? 6 : 5);
        else if (!value.empty() && value[0] == '/')
            path = value;
        else
            return {};
        if ((path / "").lexically_normal() == (home / "").lexically_normal()) return {};
        return path;
    }
    return {};
}

}  // namespace

std::string Mox_Platform::HomeFolder() {
    const std::filesystem::path home = EnvPath("HOME");
    if (!home.empty()) return home.string();
    struct passwd pw;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return std::string();
}

std::string Mox_Platform::DocumentsFolder() {
    namespace fs = std::filesystem;
    fs::path documents = EnvPath("XDG_DOCUMENTS_DIR");
    if (!documents.is_absolute()) {
        const fs::path home = HomeFolder();
        if (home.empty()) return std::string();
        documents = UserDirsDocuments(home);
        if (documents.empty()) documents = home / "Documents";
    }
    std::error_code ec;
    if (!fs::exists(documents, ec)) fs::create_directory(documents, ec);
    return fs::is_directory(documents, ec) ? documents.string() : std::string();
}

namespace {
// A character's place in UTF-16 order: characters beyond the BMP sort as their surrogates,
// between U+D7FF and U+E000.
std::uint64_t Utf16Weight(wchar_t c) {
    const std::uint32_t cp = static_cast<std::uint32_t>(c);
    if (cp < 0x10000) return std::uint64_t(cp) << 16;
    const std::uint32_t v = cp - 0x10000;
    return (std::uint64_t(0xD800 + (v >> 10)) << 16) | (0xDC00 + (v & 0x3FF));
}
}  // namespace

bool Mox_Platform::Utf16Less(const std::wstring& a, const std::wstring& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t wa = Utf16Weight(a[i]), wb = Utf16Weight(b[i]);
        if (wa != wb) return wa < wb;
    }
    return a.size() < b.size();
}

bool Mox_Platform::ParseMemAvailable(const std::string& meminfo, std::uint64_t& bytes) {
    std::istringstream in(meminfo);
    std::string line;
    static const char kKey[] = "MemAvailable:";
    while (std::getline(in, line)) {
        if (line.compare(0, sizeof kKey - 1, kKey) != 0) continue;
        const char* first = line.data() + sizeof kKey - 1;
        const char* last = line.data() + line.size();
        while (first < last && (*first == ' ' || *first == '\t')) ++first;
        std::uint64_t kib = 0;
        const auto result = std::from_chars(first, last, kib);
        if (result.ec != std::errc() || result.ptr == first) return false;
        if (kib > std::numeric_limits<std::uint64_t>::max() / 1024) return false;
        bytes = kib * 1024;
        return true;
    }
    return false;
}

bool Mox_Platform::AvailableMemory(std::uint64_t& bytes) {
    std::ifstream in("/proc/meminfo", std::ios::binary);
    if (in) {
        const std::string meminfo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (ParseMemAvailable(meminfo, bytes)) return true;
    }
    struct sysinfo info;
    if (sysinfo(&info) != 0) return false;
    bytes = static_cast<std::uint64_t>(info.freeram) * info.mem_unit;
    return true;
}
