#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Tavrel packages for the tests, laid out by hand from the format's tables and written as
// compound files through libgsf.
namespace packagefixture {

struct Entry {
    std::string name;  // written with its zero unless unterminated
    std::int32_t type = 0;
    std::vector<std::uint8_t> data;
    std::string location;
    bool unterminated = false;  // 64 name bytes without a zero
};

struct Link {
    std::int32_t firstValue = 0, secondValue = 0;
    std::int32_t first = 0, second = 0;  // entry indexes
};

// The information stream: header, main block and (for kinds 1 and 4, or when asked) the
// link block.
struct Info {
    std::uint8_t kind = 2;
    std::string name = "PART";
    bool unterminatedName = false;
    std::int32_t countA = 0, countB = 0, countC = 0;
    std::int32_t version = 3;
    std::vector<Entry> entries;
    std::vector<Link> links;
    bool linkBlock = false;  // also for kinds other than 1 and 4
    std::vector<std::uint8_t> Bytes() const;
};

// The byte offset of the main block's size and of the link block's size in Info::Bytes().
constexpr std::size_t kMainBlockAt = 1136;
std::size_t LinkBlockAt(const Info& info);

// Writes a compound file with the information stream and, when kaf is not null, the KAF
// stream. False when libgsf could not write it.
bool WritePackage(const std::filesystem::path& path, const std::vector<std::uint8_t>* info,
                  const std::vector<std::uint8_t>* kaf);
bool WritePackage(const std::filesystem::path& path, const Info& info, const std::string& kaf);

void PutI32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value);

}  // namespace packagefixture
