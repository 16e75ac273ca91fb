#pragma once

#include "KoltaConfig.pb.h"
#include "KoltaConfigText.h"

namespace kolta {
namespace shell {

// Chooses the user-interface language from the user parameter "strLanguage" (0 or
// absent: Chinese, any other value: English), makes it the configuration library's
// text language and the string table's, and refills its text cache in it. Returns the choice.
kolta::config::TextLanguage SetUILanguage(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig& config);
// The language chosen last (Chinese before any choice).
kolta::config::TextLanguage GetUILanguage();

}  // namespace shell
}  // namespace kolta
