#pragma once

#include <filesystem>
#include <memory>

#include "KoltaConfig.pb.h"
#include "KoltaConfigExport.h"
#include "PlatformTypes.h"

class CKoltaConfigOptionP;
class QWidget;

// The viewer's configuration store: finds the user's "KoltaConfig.cfg" (seeded from the
// template when missing), parses it into the one KoltaConfig message the viewer shares,
// and writes that message back. Messages to the user go through kolta::config's message
// handler.
class KOLTACONFIG_API CKoltaConfigOption {
public:
    using KoltaConfig = QUORIXSOFT::KOLTA::CONFIG::KoltaConfig;

    CKoltaConfigOption();
    ~CKoltaConfigOption();
    CKoltaConfigOption(const CKoltaConfigOption&) = delete;
    CKoltaConfigOption& operator=(const CKoltaConfigOption&) = delete;

    // Loads the user's configuration. Null (after the "generate a default configuration"
    // message) only when no file exists even after seeding. A file that is empty or does not
    // parse is kept as "KoltaConfig.cfg.damaged" and replaced, in memory and on disk, by the
    // shipped defaults (LoadShippedConfig); the user is told so once.
    KoltaConfig* ReadFromFile();
    // A configuration beside a model: the model path with the extension ".cfg". When no
    // such file exists, or it does not parse (read-error message), the user's own.
    KoltaConfig* ReadFromFile(const std::filesystem::path& modelPath);

    const KoltaConfig* GetKoltaConfig() const;

    // Writes the configuration to the user's file (through a temporary file and a
    // rename); false after the write-error message.
    bool WriteToConfigFile(const KoltaConfig* config);
    // Writes a fresh default configuration to file; false when that fails.
    bool WriteToConfigFile(const std::filesystem::path& file);

    // Opens the modeless options sheet over the configuration, above parent; the pages
    // send the command 321 to the view. An open sheet is closed and replaced (edits not
    // applied are lost). Non-zero when the sheet is shown; 0 without a widget application.
    int SetConfig(HWND view, QWidget* parent);

    const std::filesystem::path& ConfigPath() const { return m_configPath; }
    const std::filesystem::path& ModelConfigPath() const { return m_modelConfigPath; }

private:
    std::filesystem::path m_configPath;
    std::filesystem::path m_modelConfigPath;
    std::unique_ptr<CKoltaConfigOptionP> m_p;
};

namespace kolta {
namespace config {

// The file WriteBackConfig writes; WriteToConfigFile sets it to the store's path.
KOLTACONFIG_API void SetConfigWritePath(const std::filesystem::path& path);
KOLTACONFIG_API std::filesystem::path GetConfigWritePath();
// Writes the whole configuration to the write-back path through a temporary file and a
// rename (creating the file when it was deleted meanwhile). Writers on several threads
// are serialised. False after the write-error message, also when no path is set.
KOLTACONFIG_API bool WriteBackConfig(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* config);
// The defaults a fresh configuration file carries, each marked present.
KOLTACONFIG_API void FillDefaultConfig(QUORIXSOFT::KOLTA::CONFIG::KoltaConfig& config);
// The configuration the program ships as its template: FillDefaultConfig with the clash
// check on, the installed user guide as Help and the samples in the File menu.
KOLTACONFIG_API void FillShippedConfig(QUORIXSOFT::KOLTA::CONFIG::KoltaConfig& config);
// The template beside the program when it reads and holds anything, else FillShippedConfig.
KOLTACONFIG_API void LoadShippedConfig(QUORIXSOFT::KOLTA::CONFIG::KoltaConfig& config);

// Parses a whole file into message. False when the file cannot be read or does not
// parse (message is then cleared); a zero-length file is an empty message.
KOLTACONFIG_API bool ReadMessageFile(const std::filesystem::path& path, google::protobuf::Message& message);
// Serialises message into path through a temporary file and a rename.
KOLTACONFIG_API bool WriteMessageFile(const std::filesystem::path& path,
                                      const google::protobuf::Message& message);

}  // namespace config
}  // namespace kolta
