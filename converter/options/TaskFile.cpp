#include "TaskFile.h"

#include <filesystem>
#include <system_error>

#include "CKoltaConfigOption.h"
#include "KoltaConfigPaths.h"
#include "Mox_Platform.h"

namespace fs = std::filesystem;

namespace {

void MakeFolder(const fs::path& folder) {
    std::error_code ec;
    if (!fs::exists(folder, ec)) fs::create_directory(folder, ec);
}

}  // namespace

bool ParseConfigFile(const std::wstring& path, QUORIXSOFT::KA::TASK::ConvertConfig& task) {
    if (path.empty()) return false;
    return kolta::config::ReadMessageFile(Mox_Platform::WStringToPath(path), task);
}

bool SerializeConfigFile(const std::wstring& path, const QUORIXSOFT::KA::TASK::ConvertConfig& task) {
    if (path.empty()) return false;
    return kolta::config::WriteMessageFile(Mox_Platform::WStringToPath(path), task);
}

std::wstring GetDefaultTaskFile() {
    const fs::path documents = kolta::config::GetDocumentsFolder();
    if (documents.empty()) return std::wstring();
    const fs::path company = documents / "QuorixSoft";
    MakeFolder(company);
    const fs::path folder = company / "KAFConverter";
    MakeFolder(folder);
    const fs::path file = folder / "KAFConvertConfig.cfg";
    kolta::config::SeedFile(kolta::config::GetTemplateFolder() / "KAFConvertConfig.cfg", file);
    return Mox_Platform::PathToWString(file);
}
