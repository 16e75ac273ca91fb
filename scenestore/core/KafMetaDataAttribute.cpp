#include "core/KafMetaDataAttribute.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "Mox_MetaData.h"
#include "Mox_Platform.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_InfoKit.h"

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The text after leading blanks and one '+', and whether a '-' came before it.
const char* skipSign(const std::string& text, bool& negative) {
    const char* p = text.c_str();
    while (isBlank(*p)) ++p;
    negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    return p;
}

}  // namespace

int kafLeadingInt(const std::string& text) {
    bool negative = false;
    const char* p = skipSign(text, negative);
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

double kafLeadingDouble(const std::string& text) {
    bool negative = false;
    const char* p = skipSign(text, negative);
    const char* end = text.c_str() + text.size();
    if (*p == '+' || *p == '-') return 0.0;  // a second sign
    double value = 0.0;
    const auto result = std::from_chars(p, end, value, std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(value)) return 0.0;
    return negative ? -value : value;
}

bool kafAddMetaDataAttribute(SoKAF_InfoKit* info, const Mox_MetaData& entry) {
    if (!info) return false;
    const std::string title = Mox_Platform::WStringToString(entry.GetTitle());
    const std::wstring value = entry.GetValue();
    const KAF_value_unit unit = ScnStoreTools::getUnitType(entry.GetUnits());
    switch (entry.GetType()) {
        case MoxMetaDataBool:
        case MoxMetaDataInteger:
            info->addAttribute(title, kafLeadingInt(Mox_Platform::WStringToString(value)), unit);
            return true;
        case MoxMetaDataReal:
            info->addAttribute(
                title, static_cast<float>(kafLeadingDouble(Mox_Platform::WStringToString(value))), unit);
            return true;
        case MoxMetaDataText:
            info->addAttribute(title, value, unit);
            return true;
        default:
            return false;
    }
}
