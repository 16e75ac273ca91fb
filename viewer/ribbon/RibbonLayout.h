#pragma once

#include <string>
#include <vector>

#include "PlatformTypes.h"

namespace QUORIXSOFT {
namespace KOLTA {
namespace CONFIG {
class KoltaConfig;
}
}  // namespace KOLTA
}  // namespace QUORIXSOFT

// The ribbon's content as data: the main category, the categories with their panels and
// elements, the tab-row elements and the quick-access commands, in the order they are built.
// The widget layer (CRibbonBar) builds from it; the dump makes it comparable with a file.
namespace kolta {
namespace viewer {
namespace ribbon {

enum class ElementKind {
    Button,
    SplitButton,  // the main part sends its own id; sub-items below
    MenuButton,   // a button that only opens its items
    Separator,
    Edit,
    ComboBox,
    Label,
    ColorButton,
    RecentFiles,
    SealGallery,
    TimeSlider,
};

// Colours are Windows colour values: red in the low byte, blue in the third.
using ColorRef = unsigned int;
constexpr ColorRef kNoColor = 0xFFFFFFFFu;

struct RibbonElement {
    ElementKind kind = ElementKind::Button;
    UINT id = 0;
    UINT captionId = 0;           // string id of the caption, 0 for none
    std::wstring literal;         // caption when there is no string id
    std::wstring literalEnglish;  // its English form (empty: the literal in both)
    int image = -1;               // index into the category's small and large strips
    bool hasLarge = true;         // false: small image only
    std::string icon;             // freedesktop icon name, or ":/ribbon/<name>.svg"
    int width = 0;
    std::wstring text;                // initial text of edits and labels
    std::vector<std::wstring> items;  // combo box entries
    int selected = -1;
    bool editable = false;
    ColorRef color = kNoColor;     // colour buttons
    bool captionIsPrompt = false;  // the caption is the command's whole string
    bool showsChoice = false;      // a split button whose caption is the choice made last
    std::vector<RibbonElement> subItems;
};

struct RibbonPanel {
    UINT captionId = 0;
    std::wstring literal, literalEnglish;
    std::vector<RibbonElement> elements;
};

struct RibbonCategory {
    UINT captionId = 0;
    std::wstring literal, literalEnglish;
    std::vector<UINT> smallImages;  // image resource ids, in strip order
    std::vector<UINT> largeImages;
    std::vector<RibbonPanel> panels;
};

struct RibbonLayout {
    RibbonCategory main;  // the application button's category
    std::vector<RibbonCategory> categories;
    std::vector<RibbonElement> tabRow;
    std::vector<UINT> quickAccess;
    std::vector<RibbonElement> unplaced;  // edits the frame keeps without a panel (33095, 33096)
};

// The configuration switches, each read once.
struct RibbonSwitches {
    bool hasSave = true;  // bHasSave, or no configuration
    bool exampleFile = false;
    bool netDownload = false;
    bool convertInline = false;
    bool shapeDiff = false;
    bool collision = false;
    bool pdm = false;
    std::wstring suffix;  // "SuffixValue", empty when absent

    static RibbonSwitches FromConfig(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* config);
};

RibbonLayout BuildRibbonLayout(const RibbonSwitches& switches);
// The Animation category's record panel, shown only while recording is on.
RibbonPanel AnimationRecordPanel();

// A text of the given table, falling back to the other one (empty when neither has it).
std::wstring TableText(bool english, UINT id);
// The caption of an element in one language.
std::wstring ElementCaption(const RibbonElement& element, bool english);
std::wstring PanelCaption(const RibbonPanel& panel, bool english);
std::wstring CategoryCaption(const RibbonCategory& category, bool english);

// One line per category, panel and element, indented by depth: kind, id, captions in
// Chinese and English, image and icon, and the element's own values. UTF-8.
std::string DumpRibbonLayout(const RibbonLayout& layout);

// Every element with a command id, sub-items included, in building order.
std::vector<const RibbonElement*> AllElements(const RibbonLayout& layout);

}  // namespace ribbon
}  // namespace viewer
}  // namespace kolta
