#include "KafMetaDataTypes.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "Mox_Platform.h"

const wchar_t* const kMetaDataYes = L"YES";
const wchar_t* const kMetaDataNo = L"NO";

namespace {

KafText TextIdOf(MoxMetaDataValueTypeEnum type, bool& known) {
    known = true;
    switch (type) {
        case MoxMetaDataBool:
            return KafText::TypeYesNo;
        case MoxMetaDataInteger:
            return KafText::TypeInteger;
        case MoxMetaDataReal:
            return KafText::TypeReal;
        case MoxMetaDataText:
            return KafText::TypeText;
        default:
            known = false;
            return KafText::TypeText;
    }
}

std::wstring Trimmed(const std::wstring& text) {
    const wchar_t* blanks = L" \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::wstring::npos) return std::wstring();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The number's text without one leading "+", which from_chars does not take.
std::string NumberText(const std::wstring& trimmed) {
    std::string text = Mox_Platform::WStringToString(trimmed);
    if (!text.empty() && text[0] == '+' && text.size() > 1 && text[1] != '-') text.erase(0, 1);
    return text;
}

bool IsInteger(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end;
}

bool IsReal(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(value);
}

}  // namespace

QString MetaDataTypeText(MoxMetaDataValueTypeEnum type) {
    bool known = false;
    const KafText id = TextIdOf(type, known);
    return known ? KafString(id) : QString();
}

MoxMetaDataValueTypeEnum MetaDataTypeOfText(const QString& text) {
    for (MoxMetaDataValueTypeEnum type : OfferedMetaDataTypes()) {
        if (!text.isEmpty() && MetaDataTypeText(type) == text) return type;
    }
    return MoxMetaDataNotSet;
}

const std::vector<MoxMetaDataValueTypeEnum>& OfferedMetaDataTypes() {
    static const std::vector<MoxMetaDataValueTypeEnum> types{MoxMetaDataText, MoxMetaDataInteger,
                                                             MoxMetaDataReal, MoxMetaDataBool};
    return types;
}

bool CheckMetaDataValue(MoxMetaDataValueTypeEnum type, const std::wstring& value, std::wstring& stored,
                        KafText& problem) {
    stored = value;
    switch (type) {
        case MoxMetaDataInteger:
            stored = Trimmed(value);
            problem = KafText::NotInteger;
            return IsInteger(NumberText(stored));
        case MoxMetaDataReal:
            stored = Trimmed(value);
            problem = KafText::NotReal;
            return IsReal(NumberText(stored));
        case MoxMetaDataBool:
            problem = KafText::NotYesNo;
            return value == kMetaDataYes || value == kMetaDataNo;
        default:
            return true;
    }
}
