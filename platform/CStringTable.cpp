#include "CStringTable.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTextCodec>
#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <utility>

namespace {

using Table = std::unordered_map<UINT, std::wstring>;

struct StringTables {
    std::shared_mutex mutex;
    Table chinese;
    Table english;
    std::vector<std::string> builtInErrors;
    std::atomic<int> language{static_cast<int>(UiLanguage::Chinese)};
};

StringTables& Storage() {
    static StringTables* tables = new StringTables;  // texts are looked up during exit too
    return *tables;
}

Table& TableOf(StringTables& tables, UiLanguage language) {
    return language == UiLanguage::Chinese ? tables.chinese : tables.english;
}

bool Unescape(std::string_view quoted, std::string& out, std::string& error) {
    out.clear();
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        const char c = quoted[i];
        if (c == '"') {
            error = "unescaped quote inside the text";
            return false;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == quoted.size()) {
            error = "backslash at the end of the text";
            return false;
        }
        switch (quoted[i]) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                error = std::string("unknown escape \\") + quoted[i];
                return false;
        }
    }
    return true;
}

bool Utf8ToWide(const std::string& utf8, std::wstring& out) {
    QTextCodec* codec = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    const QString text = codec->toUnicode(utf8.data(), static_cast<int>(utf8.size()), &state);
    if (state.invalidChars != 0 || state.remainingChars != 0) return false;
    out = text.toStdWString();
    return true;
}

// One line "id "text"" into (id, text); false with a reason.
bool ParseLine(std::string_view line, UINT& id, std::wstring& text, std::string& error) {
    std::size_t pos = 0;
    unsigned long value = 0;
    const std::size_t digitsBegin = pos;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
        value = value * 10 + static_cast<unsigned long>(line[pos] - '0');
        if (value > 0xFFFF) {
            error = "string id above 65535";
            return false;
        }
        ++pos;
    }
    if (pos == digitsBegin) {
        error = "no string id";
        return false;
    }
    const std::size_t idEnd = pos;
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    if (pos == idEnd || pos == line.size() || line[pos] != '"') {
        error = "expected a quoted text after the id";
        return false;
    }
    std::size_t close = pos + 1;
    while (close < line.size() && line[close] != '"') close += line[close] == '\\' ? 2 : 1;
    if (close >= line.size()) {
        error = "unterminated text";
        return false;
    }
    for (std::size_t i = close + 1; i < line.size(); ++i) {
        if (line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            error = "more after the closing quote";
            return false;
        }
    }
    std::string utf8;
    if (!Unescape(line.substr(pos + 1, close - pos - 1), utf8, error)) return false;
    if (!Utf8ToWide(utf8, text)) {
        error = "text is not UTF-8";
        return false;
    }
    id = static_cast<UINT>(value);
    return true;
}

bool AddSectionLocked(StringTables& tables, UiLanguage language, std::string_view section,
                      std::string& error) {
    std::vector<std::pair<UINT, std::wstring>> entries;
    std::size_t lineNo = 0;
    while (!section.empty()) {
        ++lineNo;
        const std::size_t eol = section.find('\n');
        std::string_view line = section.substr(0, eol);
        section = eol == std::string_view::npos ? std::string_view() : section.substr(eol + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (line.empty() || line == "\r" || line.front() == '#') continue;
        UINT id = 0;
        std::wstring text;
        std::string reason;
        if (!ParseLine(line, id, text, reason)) {
            error = "line " + std::to_string(lineNo) + ": " + reason;
            return false;
        }
        entries.emplace_back(id, std::move(text));
    }
    Table& table = TableOf(tables, language);
    Table added;
    for (auto& [id, text] : entries) {
        auto it = table.find(id);
        auto same = added.find(id);
        if ((it != table.end() && it->second != text) || (same != added.end() && same->second != text)) {
            error = "string id " + std::to_string(id) + " already has another text";
            return false;
        }
        added.emplace(id, text);
    }
    for (auto& [id, text] : added) table.emplace(id, std::move(text));
    return true;
}

void LoadBuiltInLocked(StringTables& tables) {
    const std::pair<UiLanguage, const char*> folders[] = {{UiLanguage::Chinese, "zh"},
                                                          {UiLanguage::English, "en"}};
    for (const auto& [language, folder] : folders) {
        const QDir dir(QStringLiteral(":/kolta/strings/") + QLatin1String(folder));
        for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            const std::string where = std::string(folder) + "/" + name.toStdString();
            if (!file.open(QIODevice::ReadOnly)) {
                tables.builtInErrors.push_back(where + ": cannot be read");
                continue;
            }
            const QByteArray data = file.readAll();
            std::string error;
            if (!AddSectionLocked(tables, language, std::string_view(data.constData(), data.size()), error)) {
                tables.builtInErrors.push_back(where + ": " + error);
            }
        }
    }
}

StringTables& Loaded() {
    static std::once_flag once;
    StringTables& tables = Storage();
    std::call_once(once, [&] {
        std::unique_lock<std::shared_mutex> lock(tables.mutex);
        LoadBuiltInLocked(tables);
    });
    return tables;
}

bool FindIn(StringTables& tables, UiLanguage language, UINT id, std::wstring& text) {
    const Table& table = TableOf(tables, language);
    auto it = table.find(id);
    if (it == table.end()) return false;
    text = it->second;
    return true;
}

}  // namespace

UiLanguage CStringTable::LanguageFromSetting(int strLanguage) {
    return strLanguage == 0 ? UiLanguage::Chinese : UiLanguage::English;
}

void CStringTable::SetLanguage(UiLanguage language) {
    Storage().language = static_cast<int>(language);
}

UiLanguage CStringTable::GetLanguage() {
    return static_cast<UiLanguage>(Storage().language.load());
}

bool CStringTable::LoadString(UINT id, std::wstring& text) {
    StringTables& tables = Loaded();
    const UiLanguage current = GetLanguage();
    const UiLanguage other = current == UiLanguage::Chinese ? UiLanguage::English : UiLanguage::Chinese;
    std::shared_lock<std::shared_mutex> lock(tables.mutex);
    if (FindIn(tables, current, id, text) || FindIn(tables, other, id, text)) return true;
    text.clear();
    return false;
}

std::wstring CStringTable::LoadString(UINT id) {
    std::wstring text;
    LoadString(id, text);
    return text;
}

bool CStringTable::Find(UiLanguage language, UINT id, std::wstring& text) {
    StringTables& tables = Loaded();
    std::shared_lock<std::shared_mutex> lock(tables.mutex);
    if (FindIn(tables, language, id, text)) return true;
    text.clear();
    return false;
}

std::size_t CStringTable::Count(UiLanguage language) {
    StringTables& tables = Loaded();
    std::shared_lock<std::shared_mutex> lock(tables.mutex);
    return TableOf(tables, language).size();
}

bool CStringTable::AddSection(UiLanguage language, std::string_view section, std::string* error) {
    StringTables& tables = Loaded();
    std::unique_lock<std::shared_mutex> lock(tables.mutex);
    std::string reason;
    const bool ok = AddSectionLocked(tables, language, section, reason);
    if (error) *error = reason;
    return ok;
}

std::vector<std::string> CStringTable::BuiltInErrors() {
    StringTables& tables = Loaded();
    std::shared_lock<std::shared_mutex> lock(tables.mutex);
    return tables.builtInErrors;
}

QString kolta::platform::Text(UINT id) {
    return QString::fromStdWString(CStringTable::LoadString(id));
}

QString kolta::platform::Text(const char* chinese, const char* english) {
    return QString::fromUtf8(CStringTable::GetLanguage() == UiLanguage::English ? english : chinese);
}

const wchar_t* kolta::platform::Text(const wchar_t* chinese, const wchar_t* english) {
    return CStringTable::GetLanguage() == UiLanguage::English ? english : chinese;
}
