#include "IsNumberString.h"

#include "Mox_Platform.h"

bool IsNumberString(std::string text) {
    bool point = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') continue;
        if (i == 0) {
            if (c != '-') return false;
            continue;
        }
        if (c != '.' || point) return false;
        point = true;
    }
    return true;
}

bool IsNumberString(std::wstring text) {
    return IsNumberString(Mox_Platform::WStringToString(text));
}
