#pragma once

// The text routines every class of the host bridge uses: splitting at a separator and the two
// forms of a placement path. Scene form: "PATH|0" and lower-case hexadecimal placement IDs, the
// bare scene form without "PATH|0|" ("1a|2b"); model form: "PATH|0" and decimal IDs.

#include <cstdint>
#include <string>
#include <vector>

namespace hostbridge {

// Every piece before a separator (an empty one too), then the rest when it is not empty:
// "a||b|" gives a, "" and b; "" gives nothing.
std::vector<std::wstring> Split(const std::wstring& text, const std::wstring& separator);
std::wstring Join(const std::vector<std::wstring>& pieces, std::size_t first, std::size_t end,
                  const std::wstring& separator);

// A piece read as hexadecimal digits up to the first other character; 0 without any.
std::uint32_t HexValue(const std::wstring& piece);
// The ID in lower-case hexadecimal without leading zeros.
std::wstring HexText(std::uint32_t id);

// Bare (or "PATH|0"-headed) scene form to model form: "1a|2b" and "PATH|0|1a|2b" give
// "PATH|0|26|43"; "0", "PATH|0" and "" give "PATH|0".
std::wstring ToModelForm(const std::wstring& scenePath);
// Model form to bare scene form: "PATH|0|26|43" gives "1a|2b".
std::wstring ToBareSceneForm(const std::wstring& modelPath);

// Lower case of the text, character by character.
std::wstring Lower(std::wstring text);

}  // namespace hostbridge
