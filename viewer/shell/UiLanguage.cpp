#include "UiLanguage.h"

#include <atomic>

#include "CStringTable.h"
#include "KoltaUserParams.h"

namespace {
std::atomic<int> g_language{static_cast<int>(kolta::config::TextLanguage::Chinese)};
}

namespace kolta {
namespace shell {

kolta::config::TextLanguage SetUILanguage(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig& config) {
    std::int32_t value = 0;
    config.getUserConfigParamValue("strLanguage", value);
    const auto language =
        value == 0 ? kolta::config::TextLanguage::Chinese : kolta::config::TextLanguage::English;
    g_language = static_cast<int>(language);
    kolta::config::SetTextLanguage(language);
    kolta::config::ReloadTextCache();
    // The user-interface string table follows the same choice.
    CStringTable::SetLanguage(CStringTable::LanguageFromSetting(value));
    return language;
}

kolta::config::TextLanguage GetUILanguage() {
    return static_cast<kolta::config::TextLanguage>(g_language.load());
}

}  // namespace shell
}  // namespace kolta
