#include "RibbonLayout.h"

#include <QString>

#include "CStringTable.h"
#include "KoltaConfig.pb.h"
#include "KoltaUserParams.h"
#include "KoltaViewerIds.h"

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
    // The render mode and the capture kind show the choice made last in place of the caption.
    e.showsChoice = id == ID_RENDER_SHADED || id == ID_CAPTURE_CAMERA;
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
    e.push_back(Button(ID_FILE_OPEN, 62101, 0, "document-open"));
    if (s.hasSave) {
        e.push_back(Button(ID_FILE_SAVE, 62102, 2, "document-save"));
        e.push_back(Button(ID_FILE_SAVE_AS, 62103, 3, "document-save-as"));
    }
    e.push_back(Separator());
    if (s.exampleFile) e.push_back(Button(ID_SAMPLE_FILES, 62104, 1, "folder-open"));
    if (s.netDownload) e.push_back(Button(ID_NETWORK_MODELS, 62105, 5, "internet-web-browser"));
    if (s.convertInline) e.push_back(Button(ID_CONVERT_ONLINE, 62106, 6, "network-connect"));
    e.push_back(Separator());
    e.push_back(Button(ID_FILE_CLOSE, 62107, 4, "window-close"));
    e.push_back(Button(ID_APP_EXIT, 62108, 7, "application-exit"));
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
                                        Button(ID_VIEW_FRONT, 62202, 0, Own("view-front")),
                                        Button(ID_VIEW_BACK, 62203, 1, Own("view-back")),
                                        Button(ID_VIEW_LEFT, 62204, 2, Own("view-left")),
                                        Button(ID_VIEW_RIGHT, 62205, 3, Own("view-right")),
                                        Button(ID_VIEW_BOTTOM, 62206, 4, Own("view-bottom")),
                                        Button(ID_VIEW_TOP, 62207, 5, Own("view-top")),
                                        Button(ID_VIEW_ISO, 62208, 6, Own("view-iso")),
                                        Button(ID_VIEW_BACK_ISO, 62209, 27, Own("view-back-iso")),
                                        Button(ID_ZOOM_FIT, 62210, 7, "zoom-fit-best"),
                                    }));
    c.panels.push_back(Panel(62211, {
                                        Button(ID_SNAPSHOT, 62211, 17, "camera-photo"),
                                        Button(ID_SCREENSHOT, 63127, 28, Own("screenshot-area")),
                                    }));
    c.panels.push_back(
        Panel(62212, {
                         Button(ID_PERSPECTIVE, 62213, 8, Own("perspective")),
                         Button(ID_PRESELECTION, 62214, 9, Own("preselection")),
                         Button(ID_FULL_SCREEN, 62215, 10, "view-fullscreen"),
                         Split(ID_RENDER_SHADED, 62216, 20, Own("render-shaded"),
                               {
                                   Button(ID_RENDER_SHADED, 62216, 20, Own("render-shaded")),
                                   Button(ID_RENDER_SHADED_EDGES, 62217, 21, Own("render-shaded-edges")),
                                   Button(ID_RENDER_WIREFRAME, 62218, 22, Own("render-wireframe")),
                                   Button(ID_RENDER_MESH, 62219, 23, Own("render-mesh")),
                                   Button(ID_RENDER_TRANSPARENT, 62220, 24, Own("render-transparent")),
                               }),
                         Button(ID_STATISTICS, 62221, 13, "view-statistics"),
                         Button(ID_TOGGLE_PMI, 62222, 18, Own("pmi")),
                         Button(ID_TOGGLE_SUB_PMI, 62223, 19, Own("pmi-part")),
                         Button(ID_TOGGLE_SUB_WIRE, 62224, 26, Own("part-wireframe")),
                         Button(ID_BACKGROUND_COLOUR, 62225, 12, Own("background-color")),
                     }));
    c.panels.push_back(Panel(62226, {
                                        Button(ID_OPER_ROTATE, 62227, 14, "object-rotate-right"),
                                        Button(ID_OPER_ZOOM, 62228, 15, "zoom-in"),
                                        Button(ID_OPER_PAN, 62229, 16, "transform-move"),
                                        Button(ID_SPIN, 62230, 25, "view-refresh"),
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
    slider.id = ID_ANIM_TIME_SLIDER;
    c.panels.push_back(
        Panel(62301, {
                         Button(ID_ANIM_LOOP, 62302, 0, "media-playlist-repeat"),
                         Button(ID_ANIM_RESET, 62303, 1, "media-skip-backward"),
                         Button(ID_ANIM_REVERSE_PLAY, 63109, 34, "media-seek-backward"),
                         Button(ID_ANIM_PLAY, 62304, 2, "media-playback-start"),
                         slider,
                         Button(ID_ANIM_RANGE_MODE, 63110, 35, Own("anim-range")),
                         Edit(ID_ANIM_RANGE_BEGIN, 63111, 56, L"0.0"),
                         Edit(ID_ANIM_RANGE_END, 63112, 56, L"0.0"),
                         Combo(ID_ANIM_SPEED, 63113, 40, false, {L"0.5x", L"1x", L"2x", L"4x"}, 1),
                         Label(L"s"),
                         Label(L"s"),
                         Separator(),
                         Button(ID_ANIM_PLAY_TRACK, 63114, 7, Own("anim-track"), false),
                         Button(ID_ANIM_SCENE, 63115, 4, Own("anim-scene"), false),
                         Button(ID_ANIM_PLAY_POSITION, 63116, 36, Own("anim-position"), false),
                         Button(ID_ANIM_PLAY_SHOW_HIDE, 63117, 37, Own("anim-show-hide"), false),
                         Button(ID_ANIM_PLAY_COLOR, 63118, 38, Own("anim-color"), false),
                         Button(ID_ANIM_PLAY_SOUND, 63119, 24, "audio-volume-high", false),
                         Button(ID_ANIM_PLAY_PICTURE, 63123, 39, "image-x-generic", false),
                         Button(ID_ANIM_PLAY_SECTION, 62501, 23, Own("anim-section"), false),
                         Button(ID_ANIM_PLAY_COLLISION, 63121, 42, Own("anim-clash"), false),
                     }));
    c.panels.push_back(Panel(62306, {Button(ID_RECORD_TOGGLE, 62306, 6, "media-record")}));
    return c;
}

}  // namespace

RibbonPanel AnimationRecordPanel() {
    return Panel(63080, {
                            Split(ID_AE_FILE_REPEAT, 62300, 9, "document-new",
                                  {Button(ID_AE_FILE_NEW, 63081, 9, "document-new"),
                                   Button(ID_AE_FILE_OPEN, 63082, 10, "document-open"),
                                   Button(ID_AE_FILE_SAVE, 62102, 11, "document-save")}),
                            Button(ID_STEP_RECORD, 63083, 12, "media-record", false),
                            Button(ID_RECORD_CAMERA, 63084, 13, "camera-photo", false),
                            Split(ID_CAPTURE_CAMERA, 63085, 14, "camera-photo",
                                  {Button(ID_CAPTURE_CAMERA, 63086, 15, "camera-photo"),
                                   Button(ID_CAPTURE_SELECTED, 63087, 16, "edit-select-all"),
                                   Button(ID_CAPTURE_SECTION, 63088, 40, Own("anim-section")),
                                   Button(ID_CAPTURE_ALL, 63089, 41, "view-fullscreen"),
                                   Button(ID_ZOOM_BOX_RECORD, 63106, 44, "zoom-in")}),
                            Split(ID_EFFECT_FADE_IN, 63091, 18, "go-up",
                                  {Button(ID_EFFECT_FADE_IN, 63092, 19, "go-up"),
                                   Button(ID_EFFECT_FADE_OUT, 63093, 20, "go-down"),
                                   Button(ID_EFFECT_COLOR, 63118, 21, Own("anim-color")),
                                   Button(ID_EFFECT_BLINK, 63094, 43, "starred"),
                                   Button(ID_EFFECT_UNSCREW, 63095, 22, "object-rotate-left"),
                                   Button(ID_EFFECT_SOUND, 63119, 24, "audio-volume-high"),
                                   Button(ID_ZOOM_BOX_OFF, 63096, 25, "insert-image")}),
                            Button(ID_FREE_DRAG, 63098, 27, Own("free-drag")),
                            Button(ID_RESTORE_INITIAL_POSITION, 63099, 28, "edit-undo"),
                            Button(ID_MOVE_ALONG_TRACK, 63100, 29, Own("anim-track")),
                            Button(ID_MULTI_LEVEL, 63101, 30, "view-list-tree", false),
                            Button(ID_PARENT, 63102, 31, "go-top", false),
                            Button(ID_CURVE, 63103, 32, "draw-bezier-curves", false),
                            Button(ID_EXPORT_VIDEO, 63104, 33, "video-x-generic"),
                            Button(ID_ZOOM_BOX_MODE, 63105, 44, "zoom-in"),
                        });
}

namespace {

RibbonCategory MarkupCategory(const RibbonSwitches& s) {
    RibbonCategory c;
    c.captionId = 62400;
    c.smallImages = {436, 434, 399, 33132, 371, 378};
    c.largeImages = {435, 433, 379, 33133, 370};
    RibbonElement suffix = Edit(ID_NOTE_SUFFIX, 63038, 33, s.suffix);
    c.panels.push_back(Panel(62401, {
                                        Combo(ID_TEXT_HEIGHT, 0, 45, true,
                                              {L"1.8", L"2.5", L"3.5", L"5", L"7", L"10", L"14", L"20"}, 6),
                                        Color(ID_TEXT_COLOR, 62402, {}, 33, 0xFF0000),
                                        suffix,
                                    }));
    c.panels.push_back(Panel(63041, {Button(ID_MAGNETIC_LINE, 63042, 0, Own("magnetic-line"))}));
    c.panels.push_back(
        Panel(62405, {
                         Split(ID_MEASURE_DISTANCE, 62406, 1, Own("measure-distance"),
                               {
                                   Button(ID_MEASURE_DISTANCE, 62407, 1, Own("measure-distance")),
                                   Button(ID_MEASURE_POINT_LINE, 62408, 16, Own("measure-point-line")),
                                   Button(ID_MEASURE_LINE_LINE, 62409, 17, Own("measure-line-line")),
                                   Button(ID_MEASURE_POINT_PLANE, 63043, 27, Own("measure-point-plane")),
                                   Button(ID_MEASURE_LINE_PLANE, 63186, 28, Own("measure-line-plane")),
                                   Button(ID_MEASURE_PLANE_PLANE, 63044, 29, Own("measure-plane-plane")),
                                   Button(ID_MEASURE_AXIS, 63045, 30, Own("measure-axis")),
                                   Button(ID_MEASURE_CENTER, 63046, 31, Own("measure-center")),
                               }),
                         Button(ID_MEASURE_DIAMETER, 62410, 3, Own("measure-diameter")),
                         Button(ID_MEASURE_RADIUS, 62411, 4, Own("measure-radius")),
                         Button(ID_MEASURE_ANGLE, 62412, 5, Own("measure-angle")),
                         Split(ID_MEASURE_LENGTH, 62413, 6, Own("measure-length"),
                               {
                                   Button(ID_MEASURE_LENGTH, 63181, 6, Own("measure-length")),
                                   Button(ID_MEASURE_ARC_LENGTH, 63182, 32, Own("measure-arc")),
                               }),
                     }));
    RibbonElement seal = Button(ID_SEAL_COMMAND, 63142, 26, Own("seal"));
    seal.kind = ElementKind::SealGallery;
    c.panels.push_back(Panel(63034, {
                                        Button(ID_NOTE_3D, 62414, 7, Own("note-3d")),
                                        seal,
                                        Button(ID_COMPONENT_NOTE, 63035, 10, Own("component-note")),
                                        Button(ID_SERIAL_NUMBER, 63036, 12, Own("serial-number")),
                                        Split(ID_NOTE_SUFFIX_ADD, 63038, 14, Own("suffix-add"),
                                              {
                                                  Button(ID_NOTE_SUFFIX_ADD, 63039, 14, Own("suffix-add")),
                                                  Button(ID_NOTE_SUFFIX_EDIT, 63040, 15, Own("suffix-edit")),
                                              }),
                                    }));
    c.panels.push_back(Panel(62415, {
                                        Button(ID_USER_NOTE, 62415, 18, "draw-text"),
                                        Button(ID_NOTE_IMPORT, 62926, 24, "document-import"),
                                        Button(ID_NOTE_EXPORT, 32995, 23, "document-export"),
                                    }));
    return c;
}

RibbonCategory SectionCategory() {
    RibbonCategory c;
    c.captionId = 62500;
    c.largeImages = {421};
    c.smallImages = {422};
    c.panels.push_back(
        Panel(63173, {
                         Button(ID_CLIP_CREATE, 63159, 0, Own("section-create"), false),
                         Button(ID_CLIP_CREATE_ADD, 63160, 1, Own("section-create-add"), false),
                     }));
    c.panels.push_back(
        Panel(62501, {
                         Split(ID_CLIP_PLANE_XY, 63174, 2, Own("plane-xy"),
                               {
                                   Button(ID_CLIP_PLANE_XY, 63161, 2, Own("plane-xy")),
                                   Button(ID_CLIP_PLANE_XZ, 63162, 3, Own("plane-xz")),
                                   Button(ID_CLIP_PLANE_YZ, 63163, 4, Own("plane-yz")),
                                   Button(ID_CLIP_PLANE_THREE_POINTS, 63164, 5, Own("plane-three-points")),
                                   Button(ID_CLIP_PLANE_ON_FACE, 63165, 6, Own("plane-on-face")),
                               }),
                         Button(ID_CLIP_CUTTING, 63166, 7, Own("section-cut")),
                         Button(ID_CLIP_REVERSE, 63167, 10, Own("section-reverse")),
                         Button(ID_SECTION_LINE, 63169, 11, Own("clip-line")),
                         Button(ID_CLIP_APPLY_TO_SELECTION, 63170, 12, Own("section-apply")),
                         Button(ID_RELATED_VIEW, 63172, 14, Own("section-view")),
                     }));
    return c;
}

RibbonCategory AssembleCategory() {
    RibbonCategory c;
    c.captionId = 62600;
    c.smallImages = {402};
    c.largeImages = {348};
    c.panels.push_back(Panel(62601, {
                                        Button(ID_FREE_DRAG, 62602, 0, Own("free-drag")),
                                        Button(ID_RESTORE_INITIAL_POSITION, 62603, 1, "edit-undo"),
                                        Button(ID_ASSEMBLE, 62600, 2, Own("assemble")),
                                    }));
    return c;
}

RibbonCategory InterferenceCategory() {
    RibbonCategory c;
    c.captionId = 62700;
    c.smallImages = {404};
    c.largeImages = {403};
    c.panels.push_back(Panel(62701, {
                                        Button(ID_CLASH_DETECT, 62701, 0, Own("clash-detect")),
                                        Button(ID_CLASH_RECALCULATE, 62702, 1, "view-refresh"),
                                    }));
    c.panels.push_back(Panel(62703, {
                                        Button(ID_CLASH_SHOW_ALL, 62704, 2, Own("clash-show-all")),
                                        Button(ID_CLASH_SHOW_SELECTED, 62705, 3, Own("clash-show-selected")),
                                        Button(ID_CLASH_PREVIOUS, 62706, 4, "go-previous"),
                                        Button(ID_CLASH_NEXT, 62707, 5, "go-next"),
                                    }));
    c.panels.push_back(Panel(62708, {
                                        Button(ID_CLASH_SECTION, 62709, 6, Own("clash-section")),
                                        Button(ID_CLASH_BOX, 62710, 7, Own("clash-box")),
                                        Button(ID_CLASH_CONTOUR, 62711, 9, Own("clash-contour")),
                                        Button(ID_CLASH_VOLUME, 62712, 8, Own("clash-volume")),
                                    }));
    c.panels.push_back(
        Panel(62713, {
                         Button(ID_CLASH_MODEL_SELECTED, 62705, 10, Own("clash-model-selected")),
                         Button(ID_CLASH_MODEL_INPUTS, 62714, 11, Own("clash-model-inputs")),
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
    RibbonElement compare = Button(ID_MODEL_COMPARE, 0, 0, Own("compare"));
    compare.literal = L"模型比较";
    compare.literalEnglish = L"Compare Models";
    RibbonElement first = Color(ID_COMPARE_COLOR_FIRST, 0, L"模型1", 1, 0xFF0000);
    first.literalEnglish = L"Model 1";
    RibbonElement second = Color(ID_COMPARE_COLOR_SECOND, 0, L"模型2", 1, 0x0000FF);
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
    for (UINT id = ID_PDM_LOGIN; id <= ID_PDM_ASSEMBLE; ++id) {
        const char* icon = icons[id - ID_PDM_LOGIN];
        RibbonElement b = Button(id, id, static_cast<int>(id - ID_PDM_LOGIN), icon ? icon : Own("assemble"));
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
    help.id = ID_HELP_PAGE;
    help.captionId = 62800;
    help.icon = "help-contents";
    help.subItems = {Button(ID_SAMPLE_PPT, 62802, -1, {}), Button(ID_SAMPLE_WORD, 62803, -1, {}),
                     Button(ID_SAMPLE_WEB, 62804, -1, {}), Separator(), Button(ID_HELP_PAGE, 62800, -1, {})};
    // The strip holds eight icons (0 to 7): the options button asks for icon 8 and shows none.
    RibbonElement options = Button(ID_OPTIONS, 62801, 8, "configure");
    RibbonElement about = Button(ID_APP_ABOUT, 0, 7, "help-about");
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
    layout.quickAccess = {ID_FILE_OPEN, ID_FILE_SAVE};
    layout.unplaced = {Edit(ID_SUPERSCRIPT, 63078, 50, {}), Edit(ID_SUBSCRIPT, 63079, 50, {})};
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
