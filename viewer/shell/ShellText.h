#pragma once

#include <string>
#include <vector>

#include "KoltaConfigPaths.h"

// Text conversions, splitting and the two placement-path forms of the viewer. Narrow
// text is UTF-8; the "ANSI" texts of Windows-written files that are not UTF-8 are read
// in the legacy code page.
namespace kolta {
namespace shell {

using kolta::config::Utf8ToWide;
using kolta::config::WideToUtf8;

// UTF-8 of the text; empty for a null text. Never depends on the process locale.
std::string WideToMultiByte(const wchar_t* text);
std::string WideToAnsi(const std::wstring& text);
// UTF-8 as it stands; other bytes decoded from the legacy code page.
std::wstring AnsiToWide(const std::string& text);

// Appends to out the pieces of text between separators: every piece before a separator
// (an empty one too), then the rest when it is not empty. An empty separator appends the
// whole text when it is not empty.
void SplitString(std::vector<std::wstring>* out, std::wstring text, std::wstring separator);

// "PATH|0|12|345" to "c|159": a leading "PATH" piece and the one after it are dropped,
// every other piece read as a decimal number and written in lower-case hexadecimal.
std::string NodePathToHexPath(std::wstring path);
// "c|159" to "PATH|0|12|345"; "0" and the empty text give "PATH|0".
std::wstring HexPathToNodePath(std::wstring hexPath);

}  // namespace shell
}  // namespace kolta
