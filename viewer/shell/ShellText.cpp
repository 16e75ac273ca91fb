#include "ShellText.h"

#include <algorithm>

#include "Mox_PlacementPath.h"
#include "Mox_Platform.h"

namespace kolta {
namespace shell {

std::string WideToMultiByte(const wchar_t* text) {
    return text ? Mox_Platform::WStringToString(text) : std::string();
}

std::string WideToAnsi(const std::wstring& text) {
    return Mox_Platform::WStringToString(text);
}

std::wstring AnsiToWide(const std::string& text) {
    return kolta::config::WindowsTextToWide(text);
}

std::wstring SafeBaseName(const std::wstring& name) {
    const std::size_t slash = name.find_last_of(L"/\\");
    std::wstring base = slash == std::wstring::npos ? name : name.substr(slash + 1);
    base.erase(std::remove_if(base.begin(), base.end(),
                              [](wchar_t c) { return c < 0x20 || c == 0x7F || c == L':'; }),
               base.end());
    if (base == L"." || base == L"..") base.clear();
    return base;
}

void SplitString(std::vector<std::wstring>* out, std::wstring text, std::wstring separator) {
    if (!out) return;
    if (!separator.empty()) {
        std::size_t start = 0;
        for (std::size_t at; (at = text.find(separator, start)) != std::wstring::npos;
             start = at + separator.size())
            out->push_back(text.substr(start, at - start));
        text.erase(0, start);
    }
    if (!text.empty()) out->push_back(text);
}

std::string NodePathToHexPath(std::wstring path) {
    std::vector<std::wstring> pieces;
    SplitString(&pieces, path, L"|");
    std::size_t first = 0;
    if (!pieces.empty() && pieces[0] == L"PATH") first = 2;
    std::vector<std::uint32_t> levels;
    for (std::size_t i = first; i < pieces.size(); ++i)
        levels.push_back(Mox_PlacementPath::DecimalLevelID(Mox_PlacementPath::DecimalPieceValue(pieces[i])));
    return Mox_PlacementPath(std::move(levels)).ToHexText();
}

std::wstring HexPathToNodePath(std::wstring hexPath) {
    return Mox_PlacementPath(Mox_PlacementPath::ParseHexLevels(hexPath)).ToDecimalText();
}

}  // namespace shell
}  // namespace kolta
