#include <charconv>
#include <limits>

#include "Mox_PlacementPath.h"
#include "Mox_Utility.h"

namespace {

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

std::uint32_t HexPieceValue(const std::wstring& text, std::size_t begin, std::size_t end) {
    std::uint64_t value = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0) break;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        if (value > std::numeric_limits<std::uint32_t>::max())
            return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

std::string Mox_PlacementPath::ToHexText() const {
    std::string text;
    for (std::size_t i = 0; i < m_levels.size(); ++i) {
        if (i) text += '|';
        char digits[16];
        const auto result = std::to_chars(digits, digits + sizeof digits, m_levels[i], 16);
        text.append(digits, result.ptr);
    }
    return text;
}

std::vector<std::uint32_t> Mox_PlacementPath::ParseHexLevels(const std::wstring& text) {
    std::vector<std::uint32_t> levels;
    if (text == L"0") return levels;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t bar = text.find(L'|', start);
        if (bar == std::wstring::npos) bar = text.size();
        levels.push_back(HexPieceValue(text, start, bar));
        start = bar + 1;
    }
    return levels;
}

std::uint32_t Mox_PlacementPath::DecimalLevelID(std::int64_t level) {
    const std::int64_t low = std::numeric_limits<std::int32_t>::min();
    const std::int64_t high = std::numeric_limits<std::int32_t>::max();
    const std::int64_t held = level < low ? low : level > high ? high : level;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(held));
}

std::string Mox_PlacementPath::DecimalTextToHexText(const std::wstring& text) {
    const std::vector<std::wstring> pieces = Mox_Utility::SplitText(text, L"|");
    const std::size_t first = !pieces.empty() && pieces[0] == L"PATH" ? 2 : 0;
    std::vector<std::uint32_t> levels;
    for (std::size_t i = first; i < pieces.size(); ++i)
        levels.push_back(DecimalLevelID(DecimalPieceValue(pieces[i])));
    return Mox_PlacementPath(std::move(levels)).ToHexText();
}
