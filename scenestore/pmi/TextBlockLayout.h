#pragma once

#include <string>
#include <vector>

#include "SceneStoreExport.h"

class Mox_Text;

// How the texts of a block become the lines of one screen label, and the fonts they draw with.
namespace kaftext {

// The text role a kit takes from its model text's usage: user-name texts keep the current role,
// prefix, symbol and suffix keep theirs, upper and lower texts (tolerances) keep theirs so that a
// later refresh still finds them, every other usage draws as a value.
SCENESTORE_API int textTypeOfUsage(int usage, int current);

// Text sizes that models and notes give have one sane range: character heights of 3-D texts up to
// kMaxTextHeight model units, font sizes of screen texts up to kMaxFontPixels pixels. No real
// drawing comes near either ceiling (a 3-D text a kilometre high in millimetre models, a screen
// text a quarter of a 4K screen high). A larger size from a damaged file is clamped to its ceiling
// with a line in the program log, so that the layout's pixel arithmetic stays in range and the
// font library never renders glyphs of hundreds of megabytes.
constexpr float kMaxTextHeight = 1.0e6f;
constexpr int kMaxFontPixels = 512;

// A character height in model units within [-kMaxTextHeight, kMaxTextHeight]; not a number is 0.
SCENESTORE_API float boundedTextHeight(float height);

// The font size of a block from its first text's character height (0.75 of it when corrected),
// truncated, at least 1 and at most kMaxFontPixels.
SCENESTORE_API int blockFontSize(float charHeight, bool correctSize);

// Lines of a block: texts at one height share a line (joined in order), lines run from the
// highest down. Null texts and suffix texts are left out. textType follows each text taken.
struct BlockLines {
    std::vector<std::wstring> lines;
    std::vector<float> heights;  // of each line, descending
    std::vector<Mox_Text*> taken;
};
SCENESTORE_API BlockLines gatherLines(const std::vector<Mox_Text*>& texts, int& textType);

// Family name of the installed font a text draws with: a CJK font for texts with Chinese,
// Japanese or Korean characters, else a bold Latin font. Empty when none is installed (Coin then
// uses its built-in font).
SCENESTORE_API std::string fontNameFor(const std::wstring& text);
SCENESTORE_API std::string fontNameFor(const std::vector<std::wstring>& lines);
SCENESTORE_API bool needsCjkFont(const std::wstring& text);

}  // namespace kaftext
