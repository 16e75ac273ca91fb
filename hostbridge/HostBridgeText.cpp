#include "HostBridgeText.h"

#include <cwctype>

#include "Mox_PlacementPath.h"
#include "Mox_Utility.h"

namespace hostbridge {

std::vector<std::wstring> Split(const std::wstring& text, const std::wstring& separator) {
    return Mox_Utility::SplitText(text, separator);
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
    const std::string hex = Mox_PlacementPath::DecimalTextToHexText(modelPath);
    return std::wstring(hex.begin(), hex.end());
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

}  // namespace hostbridge
