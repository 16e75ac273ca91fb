#include "Mox_PlacementPath.h"

#include <limits>

namespace {

// Past the magnitude of any signed 32-bit number, with either sign.
constexpr std::int64_t kOutOfRange = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 2;

bool IsBlank(wchar_t c) {
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

}  // namespace

Mox_PlacementPath Mox_PlacementPath::Child(std::uint32_t placementID) const {
    std::vector<std::uint32_t> levels = m_levels;
    levels.push_back(placementID);
    return Mox_PlacementPath(std::move(levels));
}

Mox_PlacementPath Mox_PlacementPath::Parent() const {
    std::vector<std::uint32_t> levels = m_levels;
    if (!levels.empty()) levels.pop_back();
    return Mox_PlacementPath(std::move(levels));
}

std::wstring Mox_PlacementPath::FormatPlacementID(std::uint32_t placementID) {
    return std::to_wstring(static_cast<std::int32_t>(placementID));
}

std::wstring Mox_PlacementPath::ToDecimalText() const {
    std::wstring text = DecimalTop();
    for (std::uint32_t id : m_levels) {
        text += L'|';
        text += FormatPlacementID(id);
    }
    return text;
}

std::wstring Mox_PlacementPath::AppendDecimal(const std::wstring& parentText, std::uint32_t placementID) {
    std::wstring text = parentText.empty() ? std::wstring(DecimalTop()) : parentText;
    text += L'|';
    text += FormatPlacementID(placementID);
    return text;
}

bool Mox_PlacementPath::IsDecimalTop(const std::wstring& text) {
    return text.empty() || text == DecimalTop();
}

std::wstring Mox_PlacementPath::ParentText(const std::wstring& text) {
    const std::size_t bar = text.rfind(L'|');
    return bar == std::wstring::npos ? std::wstring() : text.substr(0, bar);
}

std::int64_t Mox_PlacementPath::DecimalPieceValue(const std::wstring& piece) {
    std::size_t i = 0;
    while (i < piece.size() && IsBlank(piece[i])) ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == L'+' || piece[i] == L'-')) {
        negative = piece[i] == L'-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < piece.size() && piece[i] >= L'0' && piece[i] <= L'9'; ++i) {
        value = value * 10 + (piece[i] - L'0');
        // Beyond the signed 32-bit range no placement ID can match; stop growing.
        if (value > kOutOfRange) value = kOutOfRange;
    }
    return negative ? -value : value;
}

std::vector<std::int64_t> Mox_PlacementPath::ParseDecimalLevels(const std::wstring& text) {
    std::vector<std::int64_t> levels;
    std::size_t pieces = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t bar = text.find(L'|', start);
        if (bar == std::wstring::npos) bar = text.size();
        if (bar > start) {
            if (pieces >= 2) levels.push_back(DecimalPieceValue(text.substr(start, bar - start)));
            ++pieces;
        }
        start = bar + 1;
    }
    return levels;
}

bool Mox_PlacementPath::FromDecimalText(const std::wstring& text, Mox_PlacementPath& out) {
    const std::wstring top = DecimalTop();
    if (text.compare(0, top.size(), top) != 0) return false;
    std::vector<std::uint32_t> levels;
    std::size_t pos = top.size();
    while (pos < text.size()) {
        if (text[pos] != L'|') return false;
        ++pos;
        std::size_t end = pos;
        if (end < text.size() && text[end] == L'-') ++end;
        const std::size_t digits = end;
        while (end < text.size() && text[end] >= L'0' && text[end] <= L'9') ++end;
        if (end == digits || end - digits > 10) return false;
        const std::int64_t value = DecimalPieceValue(text.substr(pos, end - pos));
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max())
            return false;
        levels.push_back(static_cast<std::uint32_t>(static_cast<std::int32_t>(value)));
        pos = end;
    }
    out = Mox_PlacementPath(std::move(levels));
    return true;
}
