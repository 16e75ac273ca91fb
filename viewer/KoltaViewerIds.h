#pragma once

#include "PlatformTypes.h"

// Command and window ids of the application and its main frame. Numbers travel between
// the frame, the ribbon and the plug-ins; every value is fixed.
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
constexpr UINT ID_ANIM_RECORD = 1016;
constexpr UINT ID_ANIM_SCENE = 1017;
constexpr UINT ID_RESTORE_INITIAL_POSITION = 32772;
constexpr UINT ID_VIEW_SCALE_CMD = 32792;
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
constexpr UINT IDS_CONVERT_FAILED = 63188;
constexpr UINT IDS_CONVERTER_NOT_AVAILABLE = 63995;
constexpr UINT IDS_FILE_NOT_FOUND = 63996;
constexpr UINT IDS_NEWER_KAF_VERSION = 63997;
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

}  // namespace viewer
}  // namespace kolta
