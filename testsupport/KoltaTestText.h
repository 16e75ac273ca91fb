#pragma once

#include <string>

namespace koltatest {

// Whether c is a CJK character or a CJK or full-width form: U+2E80..U+9FFF (radicals, kana,
// symbols and punctuation, ideographs), U+F900..U+FAFF and U+FF00..U+FFEF.
inline bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// The first CJK character of text, or npos.
inline std::size_t FindCjk(const std::wstring& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (IsCjk(static_cast<char32_t>(text[i]))) return i;
    return std::wstring::npos;
}

}  // namespace koltatest
