#pragma once

#include "MessageIds.h"
#include "PlatformTypes.h"

// Command and window ids of the application and its main frame. Numbers travel between
// the frame, the ribbon and the plug-ins; every value is fixed. The ids that also travel as
// messages between the viewer's parts (the options, the seal, the view scale, the recording
// switch, the About box) are MessageIds.h's and are not named again here.
namespace kolta {
namespace viewer {

// Application commands.
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_CLOSE = 57602;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_FILE_PRINT_SETUP = 57606;
constexpr UINT ID_APP_EXIT = 57665;

// Frame commands.
constexpr UINT ID_FULL_SCREEN = 226;
constexpr UINT ID_ANIM_LOOP = 1010;
constexpr UINT ID_ANIM_RESET = 1012;
constexpr UINT ID_ANIM_PLAY = 1013;
constexpr UINT ID_ANIM_TIME_SLIDER = 1015;
constexpr UINT ID_ANIM_SCENE = 1017;
constexpr UINT ID_RESTORE_INITIAL_POSITION = 32772;
constexpr UINT ID_MODEL_LOADED_24958 = 24958;
constexpr UINT ID_ANIM_SPEED = 33099;
constexpr UINT ID_ANIM_RANGE_MODE = 33100;
constexpr UINT ID_ANIM_RANGE_BEGIN = 33101;
constexpr UINT ID_ANIM_RANGE_END = 33102;
constexpr UINT ID_ANIM_PLAY_SOUND = 33103;
constexpr UINT ID_ANIM_PLAY_PICTURE = 33104;
constexpr UINT ID_ANIM_PLAY_SHOW_HIDE = 33105;
constexpr UINT ID_ANIM_PLAY_POSITION = 33106;
constexpr UINT ID_ANIM_PLAY_SECTION = 33107;
constexpr UINT ID_ANIM_PLAY_COLOR = 33108;
constexpr UINT ID_ANIM_PLAY_COLLISION = 33109;
constexpr UINT ID_ANIM_PLAY_TRACK = 33110;
constexpr UINT ID_ANIM_REVERSE_PLAY = 33111;
constexpr UINT ID_ZOOM_BOX_OFF = 24844;
constexpr UINT ID_SCREENSHOT = 25473;
// The view category: standard views, pictures, display switches, render modes, operations.
constexpr UINT ID_VIEW_FRONT = 32785;
constexpr UINT ID_VIEW_BACK = 32788;
constexpr UINT ID_VIEW_LEFT = 32787;
constexpr UINT ID_VIEW_RIGHT = 32789;
constexpr UINT ID_VIEW_BOTTOM = 32790;
constexpr UINT ID_VIEW_TOP = 32786;
constexpr UINT ID_VIEW_ISO = 32784;
constexpr UINT ID_VIEW_BACK_ISO = 32783;
constexpr UINT ID_ZOOM_FIT = 32782;
constexpr UINT ID_SNAPSHOT = 32858;
constexpr UINT ID_PERSPECTIVE = 225;
constexpr UINT ID_PRESELECTION = 228;
constexpr UINT ID_RENDER_SHADED = 32940;
constexpr UINT ID_RENDER_SHADED_EDGES = 32941;
constexpr UINT ID_RENDER_WIREFRAME = 32942;
constexpr UINT ID_RENDER_MESH = 32943;
constexpr UINT ID_RENDER_TRANSPARENT = 32945;
constexpr UINT ID_STATISTICS = 32949;
constexpr UINT ID_TOGGLE_PMI = 32956;
constexpr UINT ID_TOGGLE_SUB_PMI = 32960;
constexpr UINT ID_TOGGLE_SUB_WIRE = 222;
constexpr UINT ID_BACKGROUND_COLOUR = 223;
constexpr UINT ID_OPER_ROTATE = 32901;
constexpr UINT ID_OPER_ZOOM = 32902;
constexpr UINT ID_OPER_PAN = 32903;
constexpr UINT ID_SPIN = 32906;

// The main category's sample files.
constexpr UINT ID_SAMPLE_FILES = 33050;

// The animation record panel.
constexpr UINT ID_AE_FILE_REPEAT = 1186;
constexpr UINT ID_AE_FILE_NEW = 1187;
constexpr UINT ID_AE_FILE_OPEN = 1188;
constexpr UINT ID_AE_FILE_SAVE = 1189;
constexpr UINT ID_STEP_RECORD = 1192;
constexpr UINT ID_RECORD_CAMERA = 24840;
constexpr UINT ID_CAPTURE_CAMERA = 1209;
constexpr UINT ID_CAPTURE_SELECTED = 1210;
constexpr UINT ID_CAPTURE_SECTION = 1211;
constexpr UINT ID_CAPTURE_ALL = 1212;
constexpr UINT ID_ZOOM_BOX_MODE = 33116;
constexpr UINT ID_ZOOM_BOX_RECORD = 33117;
constexpr UINT ID_EFFECT_FADE_IN = 24837;
constexpr UINT ID_EFFECT_FADE_OUT = 24838;
constexpr UINT ID_EFFECT_COLOR = 24839;
constexpr UINT ID_EFFECT_SOUND = 24841;
constexpr UINT ID_EFFECT_UNSCREW = 24842;
constexpr UINT ID_EFFECT_BLINK = 24843;
constexpr UINT ID_FREE_DRAG = 24834;
constexpr UINT ID_MOVE_ALONG_TRACK = 24845;
constexpr UINT ID_MULTI_LEVEL = 1204;
constexpr UINT ID_PARENT = 1205;
constexpr UINT ID_CURVE = 1206;
constexpr UINT ID_EXPORT_VIDEO = 24846;

// Markup commands: the magnetic line, measures, notes and their files.
constexpr UINT ID_MAGNETIC_LINE = 24719;
constexpr UINT ID_MEASURE_DISTANCE = 24705;
constexpr UINT ID_MEASURE_POINT_LINE = 24712;
constexpr UINT ID_MEASURE_LINE_LINE = 24713;
constexpr UINT ID_MEASURE_POINT_PLANE = 24725;
constexpr UINT ID_MEASURE_LINE_PLANE = 24731;
constexpr UINT ID_MEASURE_PLANE_PLANE = 24726;
constexpr UINT ID_MEASURE_AXIS = 24727;
constexpr UINT ID_MEASURE_CENTER = 24728;
constexpr UINT ID_MEASURE_DIAMETER = 24707;
constexpr UINT ID_MEASURE_RADIUS = 24708;
constexpr UINT ID_MEASURE_ANGLE = 24709;
constexpr UINT ID_MEASURE_LENGTH = 24730;
constexpr UINT ID_MEASURE_ARC_LENGTH = 24710;
constexpr UINT ID_MEASURE_MULTI_POINT = 24732;
constexpr UINT ID_MEASURE_ACCUMULATIVE = 24733;
constexpr UINT ID_MEASURE_AREA = 24734;
constexpr UINT ID_NOTE_3D = 24711;
constexpr UINT ID_COMPONENT_NOTE = 24715;
constexpr UINT ID_SERIAL_NUMBER = 24720;
constexpr UINT ID_NOTE_SUFFIX_ADD = 24722;
constexpr UINT ID_NOTE_SUFFIX_EDIT = 24723;
constexpr UINT ID_USER_NOTE = 24729;
// The starters of user notes (the note command itself is ID_USER_NOTE): with a line, without,
// fixed, at a picked point with and without a line; the note file's save and open.
constexpr UINT ID_USER_NOTE_LINE = 32977;
constexpr UINT ID_USER_NOTE_NO_LINE = 32978;
constexpr UINT ID_USER_NOTE_FIXED = 32979;
constexpr UINT ID_USER_NOTE_PICKED_LINE = 32984;
constexpr UINT ID_USER_NOTE_PICKED_NO_LINE = 32985;
constexpr UINT ID_USER_NOTE_SAVE = 32987;
constexpr UINT ID_USER_NOTE_OPEN = 32988;
constexpr UINT ID_ADD_LEADER = 24724;
constexpr UINT ID_NOTE_IMPORT = 24735;
constexpr UINT ID_NOTE_EXPORT = 24736;

// Clip planes and section lines.
constexpr UINT ID_CLIP_PLANE_XY = 24961;
constexpr UINT ID_CLIP_PLANE_XZ = 24962;
constexpr UINT ID_CLIP_PLANE_YZ = 24963;
constexpr UINT ID_CLIP_PLANE_THREE_POINTS = 24964;
constexpr UINT ID_CLIP_PLANE_ON_FACE = 24965;
constexpr UINT ID_CLIP_CUTTING = 24966;
constexpr UINT ID_CLIP_CAPPING = 24967;
constexpr UINT ID_CLIP_REVERSE = 24968;
constexpr UINT ID_SECTION_LINE = 24969;
constexpr UINT ID_CLIP_APPLY_TO_SELECTION = 24970;
constexpr UINT ID_CLIP_UNION = 24971;
constexpr UINT ID_RELATED_VIEW = 24972;
// The clip-plane makers, first to last.
constexpr UINT ID_CLIP_PLANE_FIRST = ID_CLIP_PLANE_XY;
constexpr UINT ID_CLIP_PLANE_LAST = ID_CLIP_PLANE_ON_FACE;

// Assembly and interference.
constexpr UINT ID_ASSEMBLE = 24833;
constexpr UINT ID_CLASH_DETECT = 25217;
constexpr UINT ID_CLASH_RECALCULATE = 33007;
constexpr UINT ID_CLASH_SHOW_ALL = 33008;
constexpr UINT ID_CLASH_SHOW_SELECTED = 33009;
constexpr UINT ID_CLASH_PREVIOUS = 33010;
constexpr UINT ID_CLASH_NEXT = 33011;
constexpr UINT ID_CLASH_SECTION = 33012;
constexpr UINT ID_CLASH_BOX = 33013;
constexpr UINT ID_CLASH_CONTOUR = 33014;
constexpr UINT ID_CLASH_VOLUME = 33015;
constexpr UINT ID_CLASH_MODEL_SELECTED = 33017;
constexpr UINT ID_CLASH_MODEL_INPUTS = 33018;

// Model comparison: the ribbon's colours of the two models and the comparing command.
constexpr UINT ID_COMPARE_COLOR_FIRST = 33064;
constexpr UINT ID_COMPARE_COLOR_SECOND = 33065;
constexpr UINT ID_COMPARE_MODELS = 25345;

// Edits the frame keeps without a panel.
constexpr UINT ID_SUPERSCRIPT = 33095;
constexpr UINT ID_SUBSCRIPT = 33096;

// Document commands: the render menu, the model loader, the isolation, the selection's
// commands, the custom screenshot.
constexpr UINT ID_NOTHING = 313;
constexpr UINT ID_RENDER_MENU = 369;
constexpr UINT ID_RENDER_FIRST = ID_RENDER_SHADED;
constexpr UINT ID_RENDER_LAST = ID_RENDER_TRANSPARENT;
constexpr UINT ID_ISOLATION_REFRESH = 32909;
constexpr UINT ID_DOC_SCREENSHOT = 33123;
constexpr UINT ID_LOAD_MODEL = 32959;
constexpr UINT ID_SELECTION_FIRST = 32872, ID_SELECTION_LAST = 32880;
constexpr UINT ID_UNHIDE_ALL = 33131;
constexpr UINT ID_HIDE_SELECTION = 33125, ID_ISOLATE_SELECTION = 33126, ID_SET_TRANSPARENCY = 33127,
               ID_SET_COLOR = 33128;
// The interference commands, recalculation to the option item.
constexpr UINT ID_CLASH_OPTION_ITEM = 33019;
constexpr UINT ID_CLASH_FIRST = ID_CLASH_RECALCULATE, ID_CLASH_LAST = ID_CLASH_OPTION_ITEM;

// The view's own: a second zoom-fit (its context menu's), PMI linked to views, the menu's
// magnetic-line commands.
constexpr UINT ID_MENU_ZOOM_FIT = 33130;
constexpr UINT ID_LINK_PMI_TO_VIEWS = 33044;
constexpr UINT ID_MENU_MAGLINE_PROPERTIES = 33091;
constexpr UINT ID_MENU_HIDE_MAGLINES = 33092;

// Animation recording beyond the ribbon's buttons.
constexpr UINT ID_AUTO_SCENE = 1193, ID_RECORD_1201 = 1201, ID_CAPTURE_LAST = 1213,
               ID_CAPTURE_COMMAND = 24836;

// The in-place frame's own: its toolbars' and panes' switches, the animation bar's labels,
// the sub-part note starters, the commands it ignores.
constexpr UINT ID_TOOLBAR_STANDARD = 32958, ID_TOOLBAR_MARKUP = 33036, ID_TOOLBAR_SECTION = 33041,
               ID_TOOLBAR_ANIMATION = 33043, ID_TOOLBAR_ASSEMBLY = 33070, ID_TOOLBAR_CLASH = 33072;
constexpr UINT ID_SHOW_MODEL_TREE = 32957, ID_SHOW_VIEWS_PANE = 33042, ID_SHOW_PROPERTY_PANE = 33048,
               ID_SHOW_COLLABORATION_PANE = 33076;
constexpr UINT ID_TIME_LABEL = 1242;
constexpr UINT ID_LABEL_BEGIN = 33118, ID_LABEL_END = 33119, ID_LABEL_SPEED = 33120;
constexpr UINT ID_SUB_PART_NOTE_LINE = 32998, ID_SUB_PART_NOTE_NO_LINE = 32999,
               ID_SUB_PART_NOTE_PICKED_LINE = 33000, ID_SUB_PART_NOTE_FIXED = 33001,
               ID_SUB_PART_NOTE_PICKED_NO_LINE = 33002, ID_SUB_PART_NOTE_SAVE = 33003,
               ID_SUB_PART_NOTE_OPEN = 33005;
// The assembly toolbar's assemble button (the main frame's ID_ASSEMBLE).
constexpr UINT ID_ASSEMBLY_BAR_ASSEMBLE = 32774;
constexpr UINT ID_ASSEMBLY_BAR_32773 = 32773, ID_NO_ACTION_33020 = 33020;
// Moves along the track through the in-place command host.
constexpr UINT ID_INPLACE_ALONG_TRACK = 33115;
// The record commands from 1196 to ID_CAPTURE_LAST.
constexpr UINT ID_RECORD_ITEMS_FIRST = 1196;
// The outside user-note plug-in's commands the note starters tick by.
constexpr UINT ID_REMARK_LINE = 25089, ID_REMARK_NO_LINE = 25090, ID_REMARK_FIXED = 25091,
               ID_REMARK_PICKED_LINE = 25092, ID_REMARK_PICKED_NO_LINE = 25093;
constexpr UINT ID_MEASURE_PARALLEL = 24706;
constexpr UINT ID_LEAVE_FULL_SCREEN = 33069;
constexpr UINT ID_TEXT_HEIGHT_COMBO = 33021;
constexpr UINT ID_SUFFIX_EDIT = 33094;
constexpr UINT ID_SUB_PART_NOTE_FIRST = ID_SUB_PART_NOTE_LINE, ID_SUB_PART_NOTE_LAST = ID_SUB_PART_NOTE_OPEN;
constexpr UINT ID_CLIP_FIRST = ID_CLIP_CUTTING, ID_CLIP_LAST = ID_RELATED_VIEW;

// The frame's panes and its tabbed view.
constexpr UINT ID_PANE_FIRST = 0xE900;
constexpr UINT ID_TABBED_VIEW = 0xE901;

// Markup settings, clip-plane option, document management, pages and comparison.
constexpr UINT ID_TEXT_HEIGHT = 32974;
constexpr UINT ID_TEXT_COLOR = 32600;
constexpr UINT ID_NOTE_SUFFIX = 32602;
constexpr UINT ID_CLIP_CREATE = 33134;
constexpr UINT ID_CLIP_CREATE_ADD = 33135;
constexpr UINT ID_PDM_LOGIN = 33037;
constexpr UINT ID_PDM_LOGOUT = 33038;
constexpr UINT ID_PDM_OPEN = 33039;
constexpr UINT ID_PDM_ASSEMBLE = 33040;
constexpr UINT ID_CONVERT_ONLINE = 33051;
constexpr UINT ID_NETWORK_MODELS = 33052;
constexpr UINT ID_HELP_PAGE = 33055;
constexpr UINT ID_SAMPLE_PPT = 33056;
constexpr UINT ID_SAMPLE_WORD = 33057;
constexpr UINT ID_SAMPLE_WEB = 33058;
constexpr UINT ID_MODEL_COMPARE = 33063;

// Windows of the frame.
constexpr UINT IDW_RIBBON_BAR = 59398;
constexpr UINT IDW_STATUS_BAR = 59393;
constexpr UINT ID_INDICATOR_SCRL = 59139;

// Texts of the frame and the application.
constexpr UINT IDS_OLE_INIT_FAILED = 100;
constexpr UINT IDS_KEY_EDITOR_PANE = 365;
constexpr UINT IDS_ABOUT_TITLE = 62000;
constexpr UINT IDS_ABOUT_OK = 62002;
constexpr UINT IDS_ABOUT_DOWNLOAD = 62003;
constexpr UINT IDS_ABOUT_HOMEPAGE = 62004;
constexpr UINT IDS_ABOUT_SUPPORT_PHONE = 62005;
constexpr UINT IDS_ABOUT_NOTICE = 62006;
constexpr UINT IDS_ABOUT_UPDATE = 62007;
constexpr UINT IDS_OPEN_TITLE = 62101;
constexpr UINT IDS_VIEWS_PANE = 62200;
constexpr UINT IDS_PAUSE = 62308;
constexpr UINT IDS_PLAY = 62304;
constexpr UINT IDS_REVERSE_PLAY = 63109;
constexpr UINT IDS_MODEL_TREE_PANE = 62600;
constexpr UINT IDS_PROPERTY_PANE = 62902;
constexpr UINT IDS_CONFIRM_EXIT = 62903;
constexpr UINT IDS_CLASH_RESULT_PANE = 62923;
constexpr UINT IDS_INVALID_VALUE = 62925;
constexpr UINT IDS_PDM_LOGGED_IN = 62929;
constexpr UINT IDS_PDM_ALREADY_IN = 62930;
constexpr UINT IDS_PDM_FAILED = 62931;
constexpr UINT IDS_PDM_LOGGED_OUT = 62932;
constexpr UINT IDS_PDM_NOT_LOGGED_IN = 62933;
constexpr UINT IDS_PDM_NOT_CONVERTED = 62934;
constexpr UINT IDS_NO_WEB_ADDRESS = 62935;
constexpr UINT IDS_CRASH_CAPTION = 62936;
constexpr UINT IDS_SAMPLE_FILTER = 62937;
constexpr UINT IDS_SAMPLE_TITLE = 62938;
constexpr UINT IDS_COLLABORATION_PANE = 63158;
constexpr UINT IDS_SUFFIX_REFUSED = 63061;
constexpr UINT IDS_PDM_NOT_AVAILABLE = 63062;
constexpr UINT IDS_PAGE_INVALID = 63063;
// Start-up without a configuration: the program cannot run.
constexpr UINT IDS_NO_CONFIG_NO_START = 63990;

// Document messages.
constexpr UINT IDS_CONVERSION_RUNNING = 62948;
constexpr UINT IDS_LOW_MEMORY_ASK = 62961;
constexpr UINT IDS_KAF_OPEN_FAILED = 62962;
constexpr UINT IDS_UNKNOWN_KAF_FILE = 62963;
constexpr UINT IDS_UNKNOWN_ERROR = 62965;
constexpr UINT IDS_ANIMATION_MISMATCH = 62972;
constexpr UINT IDS_UNSUPPORTED_FORMAT = 63991;
constexpr UINT IDS_WRONG_PASSWORD = 63992;
constexpr UINT IDS_PASSWORD_NEEDED = 63993;
// A package that is missing, one whose information cannot be read, a model that cannot be
// written out of one; a conversion that failed.
constexpr UINT IDS_PACKAGE_MISSING = 62967;
constexpr UINT IDS_PACKAGE_UNREADABLE = 62968;
constexpr UINT IDS_PACKAGE_OUTPUT_FAILED = 62969;
// The status bar after a package opened without some of its components (%1: their places).
constexpr UINT IDS_PACKAGE_COMPONENTS_MISSING = 63974;
constexpr UINT IDS_CONVERT_FAILED = 63188;
constexpr UINT IDS_CONVERTER_NOT_AVAILABLE = 63995;
constexpr UINT IDS_FILE_NOT_FOUND = 63996;
// A model at an http:// address that could not be downloaded.
constexpr UINT IDS_DOWNLOAD_FAILED = 62956;
constexpr UINT IDS_NEWER_KAF_VERSION = 63997;
// The animation file written after an edit was refused: the file (%1), the reason (%2).
constexpr UINT IDS_AE_AUTOSAVE_FAILED = 64940;
// A failed open: the file named (%1), then what is wrong with it (%2, one of the reasons below).
constexpr UINT IDS_OPEN_FAILED_FILE = 63975;
constexpr UINT IDS_REASON_NOT_FOUND = 63976;
constexpr UINT IDS_REASON_FOLDER = 63977;
constexpr UINT IDS_REASON_NO_PERMISSION = 63978;
constexpr UINT IDS_REASON_DAMAGED = 63979;
constexpr UINT IDS_REASON_NOT_STL = 63980;
constexpr UINT IDS_REASON_STL_VALUE = 63981;
constexpr UINT IDS_REASON_UNREADABLE = 63982;
constexpr UINT IDS_REASON_NO_MEMORY = 63983;
constexpr UINT IDS_REASON_NO_PART = 63984;
constexpr UINT IDS_REASON_NOT_REGULAR = 63985;
constexpr UINT IDS_REASON_TOO_DEEP = 63986;
constexpr UINT IDS_REASON_STL_CHANGED = 63987;
// %1: the placement paths of the assembly, %2: the most a scene is built for.
constexpr UINT IDS_REASON_TOO_MANY_PLACEMENTS = 63972;
constexpr UINT IDS_REASON_PLACEMENTS_UNCOUNTED = 63973;
// The status bar after an STL file cut short was opened (%1: the whole triangles read).
constexpr UINT IDS_STL_TRUNCATED = 63988;

}  // namespace viewer
}  // namespace kolta
