#include "ShellText.h"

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
