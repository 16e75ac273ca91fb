#pragma once

#include "KoltaConfig.pb.h"
#include "KoltaConfigText.h"

namespace kolta {
namespace shell {

// Chooses the user-interface language from the user parameter "strLanguage" (0 or
// absent: Chinese, any other value: English), makes it the configuration library's
// text language and the string table's, and refills its text cache in it. Returns the choice.
kolta::config::TextLanguage SetUILanguage(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig& config);
// Installs Qt's own translations (standard buttons, the file dialog) for the Chinese interface
// and removes them for the English one. True when the Chinese catalogue is in use; false without
// an application or when the system lacks it (Qt's texts then stay English).
bool LoadQtTexts(kolta::config::TextLanguage language);
// The language chosen last (Chinese before any choice).
kolta::config::TextLanguage GetUILanguage();

}  // namespace shell
}  // namespace kolta
