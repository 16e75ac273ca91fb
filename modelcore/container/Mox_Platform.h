#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "ModelCoreExport.h"

// Text conversions of the model library. Narrow text is UTF-8; wide text in memory is
// std::wstring; texts in KAF records are UTF-16LE, converted only at the record boundary.
class MODELCORE_API Mox_Platform {
public:
    // Unpaired surrogates and invalid code points become U+FFFD.
    static std::string WStringToString(const std::wstring& text);
    // Invalid UTF-8 sequences become U+FFFD.
    static std::wstring StringToWString(const std::string& text);
    // The bytes as valid UTF-8: every byte that starts no valid sequence (a stray continuation
    // byte, an overlong form, a surrogate, a sequence cut short, at the end too) becomes U+FFFD,
    // as StringToWString reads it; valid text comes back unchanged. Every XML text goes through
    // it before TinyXML parses it as UTF-8: TinyXML steps over a lead byte's whole sequence, and
    // so past the end of a text cut inside a character.
    static std::string ValidUtf8(const char* bytes, std::size_t size);

    // File-system paths and wide text: every conversion between them goes through these two.
    // A path's bytes are its text's UTF-8, whatever the locale (the standard library's own
    // conversions go through the C++ locale, "C" in this program, and throw on any non-ASCII
    // character). A byte of a name that is no UTF-8 travels in the wide text as U+DC80 + byte
    // and comes back as that byte, so that every name found on disk opens again.
    static std::filesystem::path WStringToPath(const std::wstring& text);
    static std::wstring PathToWString(const std::filesystem::path& path);

    // Encodes as UTF-16 units (characters outside the BMP become surrogate pairs).
    static std::u16string WStringToUtf16(const std::wstring& text);
    static std::wstring Utf16ToWString(const std::u16string& units);
    // The text as UTF-16 units, cut to at most maxUnits on a character boundary (a surrogate
    // pair is never split).
    static std::u16string CutUtf16(const std::wstring& text, std::size_t maxUnits);

    // Reads UTF-16LE units from bytes up to the first zero unit, never past maxUnits.
    static std::wstring ReadUtf16Field(const void* bytes, std::size_t maxUnits);
    // Writes text into a fixed field of `units` UTF-16LE units: cut on a character
    // boundary so that a zero unit always fits, the rest zero-filled.
    static void WriteUtf16Field(const std::wstring& text, void* bytes, std::size_t units);
    // Number of UTF-16 units of text.
    static std::size_t Utf16Length(const std::wstring& text);
    // The text in the Chinese Windows code page (GBK), cut before the first character that
    // would pass maxBytes. False (out empty) when a character has no GBK form.
    static bool WStringToGbk(const std::wstring& text, std::size_t maxBytes, std::string& out);
    // True when a sorts before b by their UTF-16 code units, the order files keep names in.
    static bool Utf16Less(const std::wstring& a, const std::wstring& b);

    // Paths as files store them: "\\" and "/" both separate folders.
    // The place of the last separator; npos without one.
    static std::size_t LastPathSeparator(const std::wstring& path);
    // The folder, its last separator included; empty without a separator.
    static std::wstring PathFolder(const std::wstring& path);
    // The part after the last separator; the whole path without one.
    static std::wstring PathName(const std::wstring& path);
    // The folder of the running program, where its libraries, plug-ins and data files lie (UTF-8,
    // no trailing separator); empty when it cannot be found.
    static std::string ProgramFolder();
    // A module (shared object) named fileName in the folder of the loaded library or program
    // that holds the address anchor, loaded with its symbols local and never unloaded; null,
    // with error saying why, when it is missing or does not load. Parts of a library that cost
    // start-up time and are seldom used live in such modules.
    static void* LoadModuleBeside(const void* anchor, const char* fileName, std::string& error);
    // The user's home folder: $HOME, else the account's; empty when there is none.
    static std::string HomeFolder();
    // The user's documents folder, made when missing: an absolute $XDG_DOCUMENTS_DIR, else the
    // documents entry of the desktop's user-dirs.dirs, else "Documents" in the home folder;
    // empty when there is no home or the folder cannot be made.
    static std::string DocumentsFolder();

    // Memory the kernel can give this process without swapping (MemAvailable of /proc/meminfo,
    // which counts the caches it gives back; else sysinfo's free memory). False when unknown.
    static bool AvailableMemory(std::uint64_t& bytes);
    // MemAvailable of a /proc/meminfo text, in bytes.
    static bool ParseMemAvailable(const std::string& meminfo, std::uint64_t& bytes);

    // Local time for the model library (KAF time stamps, log lines). Tests may fix the clock;
    // a null clock restores the system's. False when the time cannot be obtained.
    using ClockFn = bool (*)(std::tm& out);
    static bool LocalTime(std::tm& out);
    static void SetClock(ClockFn clock);
};

// Orders map keys by their UTF-16 code units (Mox_Platform::Utf16Less).
struct MoxUtf16Less {
    bool operator()(const std::wstring& a, const std::wstring& b) const {
        return Mox_Platform::Utf16Less(a, b);
    }
};

// Little-endian access to record payloads at any alignment.
namespace MoxBytes {
inline std::uint32_t GetU32(const void* p) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
           (std::uint32_t(b[3]) << 24);
}
inline std::int32_t GetI32(const void* p) {
    return static_cast<std::int32_t>(GetU32(p));
}
inline std::uint16_t GetU16(const void* p) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    return std::uint16_t(b[0] | (b[1] << 8));
}
inline std::uint64_t GetU64(const void* p) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    return std::uint64_t(GetU32(b)) | (std::uint64_t(GetU32(b + 4)) << 32);
}
inline std::int64_t GetI64(const void* p) {
    return static_cast<std::int64_t>(GetU64(p));
}
inline float GetF32(const void* p) {
    std::uint32_t u = GetU32(p);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
inline double GetF64(const void* p) {
    std::uint64_t u = GetU64(p);
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}
inline void PutU32(void* p, std::uint32_t v) {
    unsigned char* b = static_cast<unsigned char*>(p);
    b[0] = static_cast<unsigned char>(v);
    b[1] = static_cast<unsigned char>(v >> 8);
    b[2] = static_cast<unsigned char>(v >> 16);
    b[3] = static_cast<unsigned char>(v >> 24);
}
inline void PutI32(void* p, std::int32_t v) {
    PutU32(p, static_cast<std::uint32_t>(v));
}
inline void PutU16(void* p, std::uint16_t v) {
    unsigned char* b = static_cast<unsigned char*>(p);
    b[0] = static_cast<unsigned char>(v);
    b[1] = static_cast<unsigned char>(v >> 8);
}
inline void PutU64(void* p, std::uint64_t v) {
    unsigned char* b = static_cast<unsigned char*>(p);
    PutU32(b, static_cast<std::uint32_t>(v));
    PutU32(b + 4, static_cast<std::uint32_t>(v >> 32));
}
inline void PutI64(void* p, std::int64_t v) {
    PutU64(p, static_cast<std::uint64_t>(v));
}
inline void PutF32(void* p, float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    PutU32(p, u);
}
inline void PutF64(void* p, double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, 8);
    PutU64(p, u);
}
}  // namespace MoxBytes
