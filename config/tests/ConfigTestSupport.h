#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "KoltaConfigPaths.h"
#include "KoltaConfigText.h"

// Bytes from a list of values 0..255.
inline std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A private HOME (no XDG overrides) and a private template folder for one test; the
// messages the library shows are recorded instead of printed.
class TempHome {
public:
    TempHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kolta-config-XXXXXX").string();
        if (mkdtemp(&pattern[0])) m_root = pattern;
        Save("HOME");
        Save("XDG_DOCUMENTS_DIR");
        Save("XDG_CONFIG_HOME");
        setenv("HOME", home().c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("XDG_CONFIG_HOME");
        std::filesystem::create_directories(home());
        std::filesystem::create_directories(templates());
        kolta::config::SetTemplateFolder(templates());
        Messages().clear();
        kolta::config::SetMessageHandler(&Record);
    }
    ~TempHome() {
        kolta::config::SetMessageHandler(nullptr);
        kolta::config::SetTemplateFolder({});
        for (auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    std::filesystem::path home() const { return m_root / "home"; }
    std::filesystem::path templates() const { return m_root / "share"; }
    std::filesystem::path userFolder() const { return home() / "Documents" / "QuorixSoft" / "Kolta"; }

    static std::vector<unsigned>& Messages() {
        static std::vector<unsigned> ids;
        return ids;
    }

private:
    static void Record(unsigned id, const std::wstring&) { Messages().push_back(id); }
    void Save(const char* name) {
        const char* v = std::getenv(name);
        m_saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }

    std::filesystem::path m_root;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};
