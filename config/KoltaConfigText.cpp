#include "KoltaConfigText.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "CStringTable.h"
#include "Mox_Platform.h"

namespace {

constexpr unsigned kFirstId = 4800;
constexpr unsigned kLastId = 5608;

// The locale of messages as the C library settles it: the first of these that is set.
bool LocaleAsksChinese() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return std::strncmp(value, "zh", 2) == 0;
    }
    return false;
}

std::mutex g_mutex;
std::map<unsigned, std::wstring> g_cache;
int g_language = -1;  // not chosen yet
std::atomic<kolta::config::MessageHandler> g_handler{nullptr};

kolta::config::TextLanguage LanguageLocked() {
    if (g_language < 0) g_language = static_cast<int>(kolta::config::DesktopLanguage());
    return static_cast<kolta::config::TextLanguage>(g_language);
}

void FillLocked() {
    // The library's texts are the string table's section of its ids, in one language.
    const UiLanguage language =
        LanguageLocked() == kolta::config::TextLanguage::Chinese ? UiLanguage::Chinese : UiLanguage::English;
    std::wstring text;
    for (unsigned id = kFirstId; id <= kLastId; ++id)
        if (!g_cache.count(id) && CStringTable::Find(language, id, text)) g_cache.emplace(id, text);
}

}  // namespace

namespace kolta {
namespace config {

void SetTextLanguage(TextLanguage language) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_language = static_cast<int>(language);
}

TextLanguage DesktopLanguage() {
    return LocaleAsksChinese() ? TextLanguage::Chinese : TextLanguage::English;
}

TextLanguage GetTextLanguage() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return LanguageLocked();
}

void LoadTextCache() {
    std::lock_guard<std::mutex> lock(g_mutex);
    FillLocked();
}

void ReloadTextCache() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_cache.clear();
    FillLocked();
}

std::wstring GetCachedText(unsigned id) {
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto it = g_cache.find(id);
    return it == g_cache.end() ? std::wstring() : it->second;
}

void SetMessageHandler(MessageHandler handler) {
    g_handler.store(handler);
}

void ShowCachedText(unsigned id) {
    const std::wstring text = GetCachedText(id);
    if (MessageHandler handler = g_handler.load()) {
        handler(id, text);
        return;
    }
    std::fprintf(stderr, "%s\n", Mox_Platform::WStringToString(text).c_str());
}

}  // namespace config
}  // namespace kolta
