#pragma once

// Byte builders, float writers and temporary folders of the tests.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace koltatest {

using Bytes = std::vector<unsigned char>;

// Little-endian values appended to b.
void PutU16(Bytes& b, std::uint16_t v);
void PutU32(Bytes& b, std::uint32_t v);
void PutU64(Bytes& b, std::uint64_t v);
void PutF32(Bytes& b, float v);
void PutF64(Bytes& b, double v);
void PutFloats(Bytes& b, std::initializer_list<float> values);
void PutZeros(Bytes& b, std::size_t n);
// The little-endian u32 at offset (the caller keeps it inside b).
std::uint32_t GetU32(const Bytes& b, std::size_t offset);

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes; path() is empty when it could not be made.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }
    std::wstring WFile(const std::string& name) const;

private:
    std::filesystem::path m_path;
};

// A fresh folder that lives until the test program ends.
std::string FolderForProgram();
// A copy of the file, under its own name, in a fresh folder of FolderForProgram: what a test
// opens in place of a file of the source tree or the system, so that whatever the program writes
// beside it (an animation file, note files) stays with that test. Empty when it could not be
// copied.
std::filesystem::path CopyIntoFreshFolder(const std::filesystem::path& file);

// Bytes that end right before a page no access is allowed to, so that a read one byte past them
// (past the terminating zero with `terminated`) faults in any build. data() is null when the
// pages could not be mapped; at most one page less the terminator fits.
class GuardedBytes {
public:
    GuardedBytes(const std::string& bytes, bool terminated);
    ~GuardedBytes();
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    const char* data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    void* m_pages = nullptr;
    std::size_t m_length = 0;
    const char* m_data = nullptr;
    std::size_t m_size = 0;
};

bool WriteFile(const std::string& path, const Bytes& bytes);
Bytes ReadFile(const std::string& path);
// A file of /proc/<pid>/ whole, or what was read of it before the process went: a stream there
// throws when the process ends while it reads.
std::string ReadProcFile(const std::string& path);

}  // namespace koltatest
