#include "HostBridgeText.h"

#include <cwctype>

#include "Mox_PlacementPath.h"

namespace hostbridge {

std::vector<std::wstring> Split(const std::wstring& text, const std::wstring& separator) {
    std::vector<std::wstring> pieces;
    std::size_t start = 0;
    if (!separator.empty())
        for (std::size_t at; (at = text.find(separator, start)) != std::wstring::npos;
             start = at + separator.size())
            pieces.push_back(text.substr(start, at - start));
    if (start < text.size()) pieces.push_back(text.substr(start));
    return pieces;
}

std::wstring Join(const std::vector<std::wstring>& pieces, std::size_t first, std::size_t end,
                  const std::wstring& separator) {
    std::wstring text;
    for (std::size_t i = first; i < end && i < pieces.size(); ++i) {
        if (i > first) text += separator;
        text += pieces[i];
    }
    return text;
}

std::uint32_t HexValue(const std::wstring& piece) {
    const std::vector<std::uint32_t> levels = Mox_PlacementPath::ParseHexLevels(piece);
    return levels.empty() ? 0 : levels.front();
}

std::wstring HexText(std::uint32_t id) {
    const std::string hex = Mox_PlacementPath({id}).ToHexText();
    return std::wstring(hex.begin(), hex.end());
}

std::wstring ToModelForm(const std::wstring& scenePath) {
    std::wstring bare = scenePath;
    if (bare == Mox_PlacementPath::DecimalTop())
        bare.clear();
    else if (bare.rfind(L"PATH|0|", 0) == 0)
        bare.erase(0, 7);
    // "0" and the empty text name the top.
    return Mox_PlacementPath(Mox_PlacementPath::ParseHexLevels(bare)).ToDecimalText();
}

std::wstring ToBareSceneForm(const std::wstring& modelPath) {
    const std::vector<std::wstring> pieces = Split(modelPath, L"|");
    const std::size_t first = !pieces.empty() && pieces[0] == L"PATH" ? 2 : 0;
    std::vector<std::uint32_t> levels;
    for (std::size_t i = first; i < pieces.size(); ++i)
        levels.push_back(Mox_PlacementPath::DecimalLevelID(Mox_PlacementPath::DecimalPieceValue(pieces[i])));
    const std::string hex = Mox_PlacementPath(std::move(levels)).ToHexText();
    return std::wstring(hex.begin(), hex.end());
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

}  // namespace hostbridge
