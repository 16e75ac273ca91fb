#include "Mox_PlacementPath.h"

#include <limits>

namespace {

// Past the magnitude of any signed 32-bit number, with either sign.
constexpr std::int64_t kOutOfRange = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 2;

bool IsBlank(wchar_t c) {
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

// Cuts text at every separator, skipping empty pieces.
std::vector<std::wstring> SplitPieces(const std::wstring& text, wchar_t separator) {
    std::vector<std::wstring> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::wstring::npos) end = text.size();
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// An unsigned number below 2^32 in the given radix, digits only.
bool ParseUnsigned(const std::wstring& piece, unsigned radix, std::uint32_t& out) {
    if (piece.empty() || piece.size() > 10) return false;
    std::uint64_t value = 0;
    for (wchar_t c : piece) {
        unsigned digit;
        if (c >= L'0' && c <= L'9')
            digit = static_cast<unsigned>(c - L'0');
        else if (c >= L'a' && c <= L'f')
            digit = static_cast<unsigned>(c - L'a' + 10);
        else if (c >= L'A' && c <= L'F')
            digit = static_cast<unsigned>(c - L'A' + 10);
        else
            return false;
        if (digit >= radix) return false;
        value = value * radix + digit;
        if (value > 0xFFFFFFFFull) return false;
    }
    out = static_cast<std::uint32_t>(value);
    return true;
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

std::wstring Mox_PlacementPath::ToEngineText() const {
    if (m_levels.empty()) return L"0";
    std::wstring text;
    for (std::uint32_t id : m_levels) {
        if (!text.empty()) text += L'\\';
        text += std::to_wstring(id);
    }
    return text;
}

bool Mox_PlacementPath::FromEngineText(const std::wstring& text, Mox_PlacementPath& out) {
    std::vector<std::uint32_t> levels;
    const std::vector<std::wstring> pieces = SplitPieces(text, L'\\');
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::uint32_t id = 0;
        if (!ParseUnsigned(pieces[i], 10, id)) return false;
        if (i == 0 && id == 0) continue;  // the leading 0 stands for the top
        levels.push_back(id);
    }
    out = Mox_PlacementPath(std::move(levels));
    return true;
}

std::wstring Mox_PlacementPath::ToSceneHexText() const {
    std::wstring text = DecimalTop();
    if (!m_levels.empty()) {
        const std::string hex = ToHexText();
        text += L'|';
        text.append(hex.begin(), hex.end());
    }
    return text;
}

bool Mox_PlacementPath::FromSceneHexText(const std::wstring& text, Mox_PlacementPath& out) {
    std::vector<std::wstring> pieces = SplitPieces(text, L'|');
    std::size_t first = 0;
    if (!pieces.empty() && pieces[0] == L"PATH") {
        if (pieces.size() < 2 || pieces[1] != L"0") return false;
        first = 2;
    } else if (pieces.size() == 1 && pieces[0] == L"0") {
        first = 1;
    }
    std::vector<std::uint32_t> levels;
    for (std::size_t i = first; i < pieces.size(); ++i) {
        std::uint32_t id = 0;
        if (!ParseUnsigned(pieces[i], 16, id)) return false;
        levels.push_back(id);
    }
    out = Mox_PlacementPath(std::move(levels));
    return true;
}
