#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

// The list of recently opened files: the newest first, at most six, kept in the viewer's
// settings file under "Recent File List" as File1 to File6, so that it lasts across starts.
namespace kolta {
namespace shell {

class RecentFileList {
public:
    static constexpr std::size_t kSize = 6;

    // The list kept in the settings file; an empty path keeps it in memory only.
    explicit RecentFileList(std::filesystem::path store);

    const std::vector<std::filesystem::path>& Files() const { return m_files; }
    // The file first (made absolute), an equal entry dropped and the oldest past six; the store
    // is written at once.
    void Add(const std::filesystem::path& file);
    // The entry taken off; the store is written at once.
    void Remove(const std::filesystem::path& file);
    // The store read again (another viewer may have written it).
    void Read();

private:
    void Write() const;

    std::filesystem::path m_store;
    std::vector<std::filesystem::path> m_files;
};

}  // namespace shell
}  // namespace kolta
