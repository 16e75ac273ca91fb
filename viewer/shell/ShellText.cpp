#include "ShellText.h"

#include <algorithm>

#include "Mox_PlacementPath.h"
#include "Mox_Platform.h"
#include "Mox_Utility.h"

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
    for (std::wstring& piece : Mox_Utility::SplitText(text, separator)) out->push_back(std::move(piece));
}

std::string NodePathToHexPath(std::wstring path) {
    return Mox_PlacementPath::DecimalTextToHexText(path);
}

std::wstring HexPathToNodePath(std::wstring hexPath) {
    return Mox_PlacementPath(Mox_PlacementPath::ParseHexLevels(hexPath)).ToDecimalText();
}

}  // namespace shell
}  // namespace kolta
