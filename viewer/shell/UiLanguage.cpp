#include "UiLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <atomic>

#include "CStringTable.h"
#include "KoltaUserParams.h"

namespace {
std::atomic<int> g_language{static_cast<int>(kolta::config::TextLanguage::Chinese)};
// Qt's own catalogue installed for the Chinese interface; owned by the application.
QPointer<QTranslator> g_qtTexts;
}  // namespace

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
    LoadQtTexts(language);
    return language;
}

bool LoadQtTexts(kolta::config::TextLanguage language) {
    QCoreApplication* app = QCoreApplication::instance();
    if (g_qtTexts) {
        QCoreApplication::removeTranslator(g_qtTexts);
        delete g_qtTexts;
    }
    if (!app || language != kolta::config::TextLanguage::Chinese) return false;
    auto* texts = new QTranslator(app);
    if (!texts->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::location(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(texts)) {
        delete texts;
        return false;
    }
    g_qtTexts = texts;
    return true;
}

kolta::config::TextLanguage GetUILanguage() {
    return static_cast<kolta::config::TextLanguage>(g_language.load());
}

}  // namespace shell
}  // namespace kolta
