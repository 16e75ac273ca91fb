#include "RibbonLayout.h"

#include <QString>

#include "CStringTable.h"
#include "KoltaConfig.pb.h"
#include "KoltaUserParams.h"

namespace kolta {
namespace viewer {
namespace ribbon {

namespace {

// Icons of the project's own (compiled in) and of the desktop's icon theme.
std::string Own(const char* name) {
    return std::string(":/ribbon/") + name + ".svg";
}

RibbonElement Button(UINT id, UINT caption, int image, std::string icon, bool large = true) {
    RibbonElement e;
    e.id = id;
    e.captionId = caption;
    e.image = image;
    e.hasLarge = large;
    e.icon = std::move(icon);
    return e;
}

RibbonElement Split(UINT id, UINT caption, int image, std::string icon, std::vector<RibbonElement> items) {
    RibbonElement e = Button(id, caption, image, std::move(icon));
    e.kind = ElementKind::SplitButton;
    e.subItems = std::move(items);
    return e;
}

RibbonElement Separator() {
    RibbonElement e;
    e.kind = ElementKind::Separator;
    return e;
}

RibbonElement Edit(UINT id, UINT caption, int width, std::wstring text) {
    RibbonElement e;
    e.kind = ElementKind::Edit;
    e.id = id;
    e.captionId = caption;
    e.width = width;
    e.text = std::move(text);
    return e;
}

RibbonElement Combo(UINT id, UINT caption, int width, bool editable, std::vector<std::wstring> items,
                    int selected) {
    RibbonElement e;
    e.kind = ElementKind::ComboBox;
    e.id = id;
    e.captionId = caption;
    e.width = width;
    e.editable = editable;
    e.items = std::move(items);
    e.selected = selected;
    return e;
}

RibbonElement Label(std::wstring text) {
    RibbonElement e;
    e.kind = ElementKind::Label;
    e.text = std::move(text);
    return e;
}

RibbonElement Color(UINT id, UINT caption, std::wstring literal, int image, ColorRef color) {
    RibbonElement e;
    e.kind = ElementKind::ColorButton;
    e.id = id;
    e.captionId = caption;
    e.literal = std::move(literal);
    e.image = image;
    e.color = color;
    return e;
}

RibbonPanel Panel(UINT caption, std::vector<RibbonElement> elements) {
    RibbonPanel p;
    p.captionId = caption;
    p.elements = std::move(elements);
    return p;
}

RibbonCategory MainCategory(const RibbonSwitches& s) {
    RibbonCategory c;
    c.captionId = 62100;
    c.smallImages = {384};
    c.largeImages = {383};
    std::vector<RibbonElement> e;
    e.push_back(Button(57601, 62101, 0, "document-open"));
    if (s.hasSave) {
        e.push_back(Button(57603, 62102, 2, "document-save"));
        e.push_back(Button(57604, 62103, 3, "document-save-as"));
    }
    e.push_back(Separator());
    if (s.exampleFile) e.push_back(Button(33050, 62104, 1, "folder-open"));
    if (s.netDownload) e.push_back(Button(33052, 62105, 5, "internet-web-browser"));
    if (s.convertInline) e.push_back(Button(33051, 62106, 6, "network-connect"));
    e.push_back(Separator());
    e.push_back(Button(57602, 62107, 4, "window-close"));
    e.push_back(Button(57665, 62108, 7, "application-exit"));
    RibbonElement recent;
    recent.kind = ElementKind::RecentFiles;
    recent.captionId = 62109;
    recent.width = 300;
    e.push_back(recent);
    c.panels.push_back(Panel(0, std::move(e)));
    return c;
}

RibbonCategory ViewCategory() {
    RibbonCategory c;
    c.captionId = 62200;
    c.smallImages = {389, 388, 391, 390, 392, 393, 394, 33027, 33030, 33054, 420};
    c.largeImages = {315, 349, 364, 377, 353, 354, 350, 33026, 33029, 33053, 419};
    c.panels.push_back(Panel(62201, {
                                        Button(32785, 62202, 0, Own("view-front")),
                                        Button(32788, 62203, 1, Own("view-back")),
                                        Button(32787, 62204, 2, Own("view-left")),
                                        Button(32789, 62205, 3, Own("view-right")),
                                        Button(32790, 62206, 4, Own("view-bottom")),
                                        Button(32786, 62207, 5, Own("view-top")),
                                        Button(32784, 62208, 6, Own("view-iso")),
                                        Button(32783, 62209, 27, Own("view-back-iso")),
                                        Button(32782, 62210, 7, "zoom-fit-best"),
                                    }));
    c.panels.push_back(Panel(62211, {
                                        Button(32858, 62211, 17, "camera-photo"),
                                        Button(25473, 63127, 28, Own("screenshot-area")),
                                    }));
    c.panels.push_back(Panel(62212, {
                                        Button(225, 62213, 8, Own("perspective")),
                                        Button(228, 62214, 9, Own("preselection")),
                                        Button(226, 62215, 10, "view-fullscreen"),
                                        Split(32940, 62216, 20, Own("render-shaded"),
                                              {
                                                  Button(32940, 62216, 20, Own("render-shaded")),
                                                  Button(32941, 62217, 21, Own("render-shaded-edges")),
                                                  Button(32942, 62218, 22, Own("render-wireframe")),
                                                  Button(32943, 62219, 23, Own("render-mesh")),
                                                  Button(32945, 62220, 24, Own("render-transparent")),
                                              }),
                                        Button(32949, 62221, 13, "view-statistics"),
                                        Button(32956, 62222, 18, Own("pmi")),
                                        Button(32960, 62223, 19, Own("pmi-part")),
                                        Button(222, 62224, 26, Own("part-wireframe")),
                                        Button(223, 62225, 12, Own("background-color")),
                                    }));
    c.panels.push_back(Panel(62226, {
                                        Button(32901, 62227, 14, "object-rotate-right"),
                                        Button(32902, 62228, 15, "zoom-in"),
                                        Button(32903, 62229, 16, "transform-move"),
                                        Button(32906, 62230, 25, "view-refresh"),
                                    }));
    return c;
}

RibbonCategory AnimationCategory() {
    RibbonCategory c;
    c.captionId = 62300;
    c.smallImages = {395, 397, 396, 33098, 33113};
    c.largeImages = {318, 355, 352, 33097, 33112};
    RibbonElement slider;
    slider.kind = ElementKind::TimeSlider;
    slider.id = 1015;
    c.panels.push_back(Panel(62301, {
                                        Button(1010, 62302, 0, "media-playlist-repeat"),
                                        Button(1012, 62303, 1, "media-skip-backward"),
                                        Button(33111, 63109, 34, "media-seek-backward"),
                                        Button(1013, 62304, 2, "media-playback-start"),
                                        slider,
                                        Button(33100, 63110, 35, Own("anim-range")),
                                        Edit(33101, 63111, 56, L"0.0"),
                                        Edit(33102, 63112, 56, L"0.0"),
                                        Combo(33099, 63113, 40, false, {L"0.5x", L"1x", L"2x", L"4x"}, 1),
                                        Label(L"s"),
                                        Label(L"s"),
                                        Separator(),
                                        Button(33110, 63114, 7, Own("anim-track"), false),
                                        Button(1017, 63115, 4, Own("anim-scene"), false),
                                        Button(33106, 63116, 36, Own("anim-position"), false),
                                        Button(33105, 63117, 37, Own("anim-show-hide"), false),
                                        Button(33108, 63118, 38, Own("anim-color"), false),
                                        Button(33103, 63119, 24, "audio-volume-high", false),
                                        Button(33104, 63123, 39, "image-x-generic", false),
                                        Button(33107, 62501, 23, Own("anim-section"), false),
                                        Button(33109, 63121, 42, Own("anim-clash"), false),
                                    }));
    c.panels.push_back(Panel(62306, {Button(1016, 62306, 6, "media-record")}));
    return c;
}

}  // namespace

RibbonPanel AnimationRecordPanel() {
    return Panel(
        63080,
        {
            Split(1186, 62300, 9, "document-new",
                  {Button(1187, 63081, 9, "document-new"), Button(1188, 63082, 10, "document-open"),
                   Button(1189, 62102, 11, "document-save")}),
            Button(1192, 63083, 12, "media-record", false),
            Button(24840, 63084, 13, "camera-photo", false),
            Split(1209, 63085, 14, "camera-photo",
                  {Button(1209, 63086, 15, "camera-photo"), Button(1210, 63087, 16, "edit-select-all"),
                   Button(1211, 63088, 40, Own("anim-section")), Button(1212, 63089, 41, "view-fullscreen"),
                   Button(33117, 63106, 44, "zoom-in")}),
            Split(24837, 63091, 18, "go-up",
                  {Button(24837, 63092, 19, "go-up"), Button(24838, 63093, 20, "go-down"),
                   Button(24839, 63118, 21, Own("anim-color")), Button(24843, 63094, 43, "starred"),
                   Button(24842, 63095, 22, "object-rotate-left"),
                   Button(24841, 63119, 24, "audio-volume-high"), Button(24844, 63096, 25, "insert-image")}),
            Button(24834, 63098, 27, Own("free-drag")),
            Button(32772, 63099, 28, "edit-undo"),
            Button(24845, 63100, 29, Own("anim-track")),
            Button(1204, 63101, 30, "view-list-tree", false),
            Button(1205, 63102, 31, "go-top", false),
            Button(1206, 63103, 32, "draw-bezier-curves", false),
            Button(24846, 63104, 33, "video-x-generic"),
            Button(33116, 63105, 44, "zoom-in"),
        });
}

namespace {

RibbonCategory MarkupCategory(const RibbonSwitches& s) {
    RibbonCategory c;
    c.captionId = 62400;
    c.smallImages = {436, 434, 399, 33132, 371, 378};
    c.largeImages = {435, 433, 379, 33133, 370};
    RibbonElement suffix = Edit(32602, 63038, 33, s.suffix);
    c.panels.push_back(Panel(
        62401, {
                   Combo(32974, 0, 45, true, {L"1.8", L"2.5", L"3.5", L"5", L"7", L"10", L"14", L"20"}, 6),
                   Color(32600, 62402, {}, 33, 0xFF0000),
                   suffix,
               }));
    c.panels.push_back(Panel(63041, {Button(24719, 63042, 0, Own("magnetic-line"))}));
    c.panels.push_back(Panel(62405, {
                                        Split(24705, 62406, 1, Own("measure-distance"),
                                              {
                                                  Button(24705, 62407, 1, Own("measure-distance")),
                                                  Button(24712, 62408, 16, Own("measure-point-line")),
                                                  Button(24713, 62409, 17, Own("measure-line-line")),
                                                  Button(24725, 63043, 27, Own("measure-point-plane")),
                                                  Button(24731, 63186, 28, Own("measure-line-plane")),
                                                  Button(24726, 63044, 29, Own("measure-plane-plane")),
                                                  Button(24727, 63045, 30, Own("measure-axis")),
                                                  Button(24728, 63046, 31, Own("measure-center")),
                                              }),
                                        Button(24707, 62410, 3, Own("measure-diameter")),
                                        Button(24708, 62411, 4, Own("measure-radius")),
                                        Button(24709, 62412, 5, Own("measure-angle")),
                                        Split(24730, 62413, 6, Own("measure-length"),
                                              {
                                                  Button(24730, 63181, 6, Own("measure-length")),
                                                  Button(24710, 63182, 32, Own("measure-arc")),
                                              }),
                                    }));
    RibbonElement seal = Button(24716, 63142, 26, Own("seal"));
    seal.kind = ElementKind::SealGallery;
    c.panels.push_back(Panel(63034, {
                                        Button(24711, 62414, 7, Own("note-3d")),
                                        seal,
                                        Button(24715, 63035, 10, Own("component-note")),
                                        Button(24720, 63036, 12, Own("serial-number")),
                                        Split(24722, 63038, 14, Own("suffix-add"),
                                              {
                                                  Button(24722, 63039, 14, Own("suffix-add")),
                                                  Button(24723, 63040, 15, Own("suffix-edit")),
                                              }),
                                    }));
    c.panels.push_back(Panel(62415, {
                                        Button(24729, 62415, 18, "draw-text"),
                                        Button(24735, 62926, 24, "document-import"),
                                        Button(24736, 32995, 23, "document-export"),
                                    }));
    return c;
}

RibbonCategory SectionCategory() {
    RibbonCategory c;
    c.captionId = 62500;
    c.largeImages = {421};
    c.smallImages = {422};
    c.panels.push_back(Panel(63173, {
                                        Button(33134, 63159, 0, Own("section-create"), false),
                                        Button(33135, 63160, 1, Own("section-create-add"), false),
                                    }));
    c.panels.push_back(Panel(62501, {
                                        Split(24961, 63174, 2, Own("plane-xy"),
                                              {
                                                  Button(24961, 63161, 2, Own("plane-xy")),
                                                  Button(24962, 63162, 3, Own("plane-xz")),
                                                  Button(24963, 63163, 4, Own("plane-yz")),
                                                  Button(24964, 63164, 5, Own("plane-three-points")),
                                                  Button(24965, 63165, 6, Own("plane-on-face")),
                                              }),
                                        Button(24966, 63166, 7, Own("section-cut")),
                                        Button(24968, 63167, 10, Own("section-reverse")),
                                        Button(24969, 63169, 11, Own("clip-line")),
                                        Button(24970, 63170, 12, Own("section-apply")),
                                        Button(24972, 63172, 14, Own("section-view")),
                                    }));
    return c;
}

RibbonCategory AssembleCategory() {
    RibbonCategory c;
    c.captionId = 62600;
    c.smallImages = {402};
    c.largeImages = {348};
    c.panels.push_back(Panel(62601, {
                                        Button(24834, 62602, 0, Own("free-drag")),
                                        Button(32772, 62603, 1, "edit-undo"),
                                        Button(24833, 62600, 2, Own("assemble")),
                                    }));
    return c;
}

RibbonCategory InterferenceCategory() {
    RibbonCategory c;
    c.captionId = 62700;
    c.smallImages = {404};
    c.largeImages = {403};
    c.panels.push_back(Panel(62701, {
                                        Button(25217, 62701, 0, Own("clash-detect")),
                                        Button(33007, 62702, 1, "view-refresh"),
                                    }));
    c.panels.push_back(Panel(62703, {
                                        Button(33008, 62704, 2, Own("clash-show-all")),
                                        Button(33009, 62705, 3, Own("clash-show-selected")),
                                        Button(33010, 62706, 4, "go-previous"),
                                        Button(33011, 62707, 5, "go-next"),
                                    }));
    c.panels.push_back(Panel(62708, {
                                        Button(33012, 62709, 6, Own("clash-section")),
                                        Button(33013, 62710, 7, Own("clash-box")),
                                        Button(33014, 62711, 9, Own("clash-contour")),
                                        Button(33015, 62712, 8, Own("clash-volume")),
                                    }));
    c.panels.push_back(Panel(62713, {
                                        Button(33017, 62705, 10, Own("clash-model-selected")),
                                        Button(33018, 62714, 11, Own("clash-model-inputs")),
                                    }));
    return c;
}

RibbonCategory CompareCategory() {
    RibbonCategory c;
    c.literal = L"模型比较";
    c.literalEnglish = L"Model Comparison";
    RibbonPanel p;
    p.literal = L"模型比较";
    p.literalEnglish = L"Model Comparison";
    RibbonElement compare = Button(33063, 0, 0, Own("compare"));
    compare.literal = L"模型比较";
    compare.literalEnglish = L"Compare Models";
    RibbonElement first = Color(33064, 0, L"模型1", 1, 0xFF0000);
    first.literalEnglish = L"Model 1";
    RibbonElement second = Color(33065, 0, L"模型2", 1, 0x0000FF);
    second.literalEnglish = L"Model 2";
    p.elements = {compare, first, second};
    c.panels.push_back(std::move(p));
    return c;
}

RibbonCategory PdmCategory() {
    RibbonCategory c;
    c.captionId = 62922;
    c.smallImages = {406};
    c.largeImages = {405};
    const char* icons[] = {"network-connect", "system-log-out", "document-open", nullptr};
    std::vector<RibbonElement> e;
    for (UINT id = 33037; id <= 33040; ++id) {
        const char* icon = icons[id - 33037];
        RibbonElement b = Button(id, id, static_cast<int>(id - 33037), icon ? icon : Own("assemble"));
        b.captionIsPrompt = true;
        e.push_back(b);
    }
    RibbonPanel p = Panel(62922, std::move(e));
    c.panels.push_back(std::move(p));
    return c;
}

std::vector<RibbonElement> TabRow() {
    RibbonElement help;
    help.kind = ElementKind::MenuButton;
    help.id = 33055;
    help.captionId = 62800;
    help.icon = "help-contents";
    help.subItems = {Button(33056, 62802, -1, {}), Button(33057, 62803, -1, {}), Button(33058, 62804, -1, {}),
                     Separator(), Button(33055, 62800, -1, {})};
    // The strip holds eight icons (0 to 7): the options button asks for icon 8 and shows none.
    RibbonElement options = Button(32908, 62801, 8, "configure");
    RibbonElement about = Button(57664, 0, 7, "help-about");
    about.literal = L"\na";
    return {help, options, about};
}

}  // namespace

RibbonSwitches RibbonSwitches::FromConfig(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* config) {
    RibbonSwitches s;
    if (!config) return s;
    s.hasSave = config->bhassave();
    config->getUserConfigParamValue("bExampleFile", s.exampleFile);
    config->getUserConfigParamValue("bNetWorkDownLoad", s.netDownload);
    config->getUserConfigParamValue("bConvertInline", s.convertInline);
    QUORIXSOFT::KOLTA::CONFIG::getUserConfigParamText(*config, "SuffixValue", s.suffix);
    config->getUserConfigParamValue("IncludeShapeDiff", s.shapeDiff);
    s.collision = config->bcollision();
    s.pdm = config->bpdm();
    return s;
}

RibbonLayout BuildRibbonLayout(const RibbonSwitches& s) {
    RibbonLayout layout;
    layout.main = MainCategory(s);
    layout.categories.push_back(ViewCategory());
    layout.categories.push_back(AnimationCategory());
    layout.categories.push_back(MarkupCategory(s));
    layout.categories.push_back(SectionCategory());
    layout.categories.push_back(AssembleCategory());
    if (s.collision) layout.categories.push_back(InterferenceCategory());
    if (s.shapeDiff) layout.categories.push_back(CompareCategory());
    if (s.pdm) layout.categories.push_back(PdmCategory());
    layout.tabRow = TabRow();
    layout.quickAccess = {57601, 57603};
    layout.unplaced = {Edit(33095, 63078, 50, {}), Edit(33096, 63079, 50, {})};
    return layout;
}

std::wstring TableText(bool english, UINT id) {
    const UiLanguage first = english ? UiLanguage::English : UiLanguage::Chinese;
    const UiLanguage second = english ? UiLanguage::Chinese : UiLanguage::English;
    std::wstring text;
    if (CStringTable::Find(first, id, text) || CStringTable::Find(second, id, text)) return text;
    return {};
}

namespace {

const std::wstring& Literal(const std::wstring& chinese, const std::wstring& english, bool inEnglish) {
    return inEnglish && !english.empty() ? english : chinese;
}

}  // namespace

std::wstring ElementCaption(const RibbonElement& element, bool english) {
    if (element.captionIsPrompt) return TableText(english, element.id);
    if (element.captionId) return TableText(english, element.captionId);
    return Literal(element.literal, element.literalEnglish, english);
}

std::wstring PanelCaption(const RibbonPanel& panel, bool english) {
    return panel.captionId ? TableText(english, panel.captionId)
                           : Literal(panel.literal, panel.literalEnglish, english);
}

std::wstring CategoryCaption(const RibbonCategory& category, bool english) {
    return category.captionId ? TableText(english, category.captionId)
                              : Literal(category.literal, category.literalEnglish, english);
}

namespace {

const char* KindName(ElementKind kind) {
    switch (kind) {
        case ElementKind::Button:
            return "button";
        case ElementKind::SplitButton:
            return "split";
        case ElementKind::MenuButton:
            return "menu";
        case ElementKind::Separator:
            return "separator";
        case ElementKind::Edit:
            return "edit";
        case ElementKind::ComboBox:
            return "combo";
        case ElementKind::Label:
            return "label";
        case ElementKind::ColorButton:
            return "color";
        case ElementKind::RecentFiles:
            return "recent";
        case ElementKind::SealGallery:
            return "seal-gallery";
        case ElementKind::TimeSlider:
            return "slider";
    }
    return "?";
}

// Captions in quotes with their line breaks escaped.
std::string Quoted(const std::wstring& text) {
    std::string out = "\"";
    for (char c : QString::fromStdWString(text).toStdString())
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out + "\"";
}

std::string Ids(const std::vector<UINT>& ids) {
    std::string out;
    for (UINT id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
    return out.empty() ? "-" : out;
}

void DumpElement(std::string& out, const RibbonElement& e, int depth) {
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + KindName(e.kind);
    if (e.kind == ElementKind::Separator) {
        out += "\n";
        return;
    }
    out += " " + std::to_string(e.id) + " zh=" + Quoted(ElementCaption(e, false)) +
           " en=" + Quoted(ElementCaption(e, true));
    if (e.image >= 0 || !e.icon.empty())
        out += " image=" + std::to_string(e.image) + (e.hasLarge ? "" : "(small)") +
               " icon=" + (e.icon.empty() ? "-" : e.icon);
    if (e.width) out += " width=" + std::to_string(e.width);
    if (e.kind == ElementKind::Edit || e.kind == ElementKind::Label) out += " text=" + Quoted(e.text);
    if (e.kind == ElementKind::ComboBox) {
        out += e.editable ? " editable" : " fixed";
        out += " items=";
        for (size_t i = 0; i < e.items.size(); ++i) out += (i ? "," : "") + Quoted(e.items[i]);
        out += " selected=" + std::to_string(e.selected);
    }
    if (e.color != kNoColor) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%06X", e.color);
        out += std::string(" color=") + hex;
    }
    out += "\n";
    for (const RibbonElement& sub : e.subItems) DumpElement(out, sub, depth + 1);
}

void DumpCategory(std::string& out, const char* tag, const RibbonCategory& c) {
    out += std::string(tag) + " zh=" + Quoted(CategoryCaption(c, false)) +
           " en=" + Quoted(CategoryCaption(c, true)) + " small=" + Ids(c.smallImages) +
           " large=" + Ids(c.largeImages) + "\n";
    for (const RibbonPanel& p : c.panels) {
        out += "  panel zh=" + Quoted(PanelCaption(p, false)) + " en=" + Quoted(PanelCaption(p, true)) + "\n";
        for (const RibbonElement& e : p.elements) DumpElement(out, e, 2);
    }
}

void Collect(std::vector<const RibbonElement*>& out, const RibbonElement& e) {
    if (e.id) out.push_back(&e);
    for (const RibbonElement& sub : e.subItems) Collect(out, sub);
}

}  // namespace

std::string DumpRibbonLayout(const RibbonLayout& layout) {
    std::string out;
    DumpCategory(out, "main", layout.main);
    for (const RibbonCategory& c : layout.categories) DumpCategory(out, "category", c);
    out += "tabs\n";
    for (const RibbonElement& e : layout.tabRow) DumpElement(out, e, 1);
    out += "quick-access " + Ids(layout.quickAccess) + "\n";
    out += "unplaced\n";
    for (const RibbonElement& e : layout.unplaced) DumpElement(out, e, 1);
    return out;
}

std::vector<const RibbonElement*> AllElements(const RibbonLayout& layout) {
    std::vector<const RibbonElement*> out;
    auto category = [&out](const RibbonCategory& c) {
        for (const RibbonPanel& p : c.panels)
            for (const RibbonElement& e : p.elements) Collect(out, e);
    };
    category(layout.main);
    for (const RibbonCategory& c : layout.categories) category(c);
    for (const RibbonElement& e : layout.tabRow) Collect(out, e);
    for (const RibbonElement& e : layout.unplaced) Collect(out, e);
    return out;
}

}  // namespace ribbon
}  // namespace viewer
}  // namespace kolta
