#pragma once

// The numbers that travel between the viewer's windows, panes, commands and plug-ins: message ids,
// notification codes, command ids and window ids. Every value is fixed: peers built apart rely on it.
// One WM_USER+N means different things to different receivers, so each group names its receiver.

#include "PlatformTypes.h"

constexpr UINT WM_CLOSE = 0x0010;
// lParam: the notification record (NMHDR first)
constexpr UINT WM_NOTIFY = 0x004E;
// wParam: command id (low word), notification code (high word)
constexpr UINT WM_COMMAND = 0x0111;
// (0, client position (MakeLParam x, y)): mouse messages the 3-D view's scene callbacks post to the view
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
// first private message; WM_USER+101 is 1125
constexpr UINT WM_USER = 0x0400;

// ---- Main frame (and the in-place frame, which handles some itself and forwards the rest) ----
// Parameters are (wParam, lParam); texts are wide. "in-place" marks messages only the in-place frame acts on.
// (scene document or 0, -): model tree, property list
constexpr UINT WM_FRAME_REBUILD_MODEL_TREE = WM_USER + 101;
// (scene document or 0, -): views tree
constexpr UINT WM_FRAME_REBUILD_VIEWS_PANE = WM_USER + 102;
// (command id, or 0 for every running command, -)
constexpr UINT WM_FRAME_END_COMMANDS = WM_USER + 103;
// (text, -): first status pane; sent with time-out by workers
constexpr UINT WM_FRAME_STATUS_TEXT = WM_USER + 104;
// (show flag, -): in-place standard toolbar
constexpr UINT WM_FRAME_SHOW_TOOLBAR = WM_USER + 106;
// (scene document or 0, -): collaboration tree
constexpr UINT WM_FRAME_REBUILD_COLLABORATION = WM_USER + 107;
// (PMI kit, group value or node id): its collaboration item
constexpr UINT WM_FRAME_COLLAB_PMI = WM_USER + 108;
// (-, -): update all views with hint 2
constexpr UINT WM_FRAME_UPDATE_VIEWS = WM_USER + 111;
// (animation file path, -): load, then record command
constexpr UINT WM_FRAME_LOAD_ANIMATION = WM_USER + 112;
// (animation file path, -): load, then play
constexpr UINT WM_FRAME_PLAY_ANIMATION = WM_USER + 113;
// (pane 0 or not 0, text): status pane text, empty clears
constexpr UINT WM_FRAME_STATUS_PANE_TEXT = WM_USER + 119;
// (show flag, -): in-place model tree pane
constexpr UINT WM_FRAME_SHOW_MODEL_TREE_PANE = WM_USER + 123;
// (referenced SoPath, -): posted; the handler releases it
constexpr UINT WM_FRAME_SCENE_PICK = WM_USER + 124;
// (flag, -): stored, nothing reads it
constexpr UINT WM_FRAME_SELECTION_FLAG = WM_USER + 125;
// (-, -): answered with 0, no effect
constexpr UINT WM_FRAME_IDLE_126 = WM_USER + 126;
// (-, list of texts): no lasting effect
constexpr UINT WM_FRAME_EXPORT_NOTE_FILES = WM_USER + 127;
// (-, list of two texts): no lasting effect
constexpr UINT WM_FRAME_OPEN_NOTE_FILE = WM_USER + 128;
// (view name, -): model view or standard view; answers 1
constexpr UINT WM_FRAME_SELECT_VIEW_BY_NAME = WM_USER + 130;
// (text, BOOL): automation event 106
constexpr UINT WM_FRAME_ITEM_REPORT = WM_USER + 131;
// (-, view entity kit): select and apply that view
constexpr UINT WM_FRAME_SELECT_VIEW_ITEM = WM_USER + 132;
// (-, -): collaboration pane frees its note groups
constexpr UINT WM_FRAME_CLEAR_NOTE_GROUPS = WM_USER + 134;
// (text, -): text-height combo, then applied
constexpr UINT WM_FRAME_SET_TEXT_HEIGHT = WM_USER + 135;
// (-, list of texts): in-place text-height combo
constexpr UINT WM_FRAME_TEXT_HEIGHT_LIST = WM_USER + 136;
// (document, view window): tabbed view
constexpr UINT WM_FRAME_WRAP_VIEW_IN_TABS = WM_USER + 137;
// (-, -): back from the tabbed view
constexpr UINT WM_FRAME_UNWRAP_VIEW = WM_USER + 138;
// (view entity kit, -): views pane item and tab
constexpr UINT WM_FRAME_ADD_VIEW_ITEM = WM_USER + 139;
// (scene document or 0, -): fill or reset the key-frame editor
constexpr UINT WM_FRAME_KEY_EDITOR = WM_USER + 140;
// (show flag, -): in-place, no action; answers 1
constexpr UINT WM_FRAME_SHOW_USER_NOTE_PANE = WM_USER + 141;
// (show flag, -): in-place views pane
constexpr UINT WM_FRAME_SHOW_VIEWS_PANE = WM_USER + 142;
// (show flag, -): in-place, no action; answers 1
constexpr UINT WM_FRAME_SHOW_ORDERS_PANE = WM_USER + 143;
// (clip-plane kit or 0, "Begin" or 0): 1 while recording
constexpr UINT WM_FRAME_RECORD_CLIP_PLANES = WM_USER + 144;
// (-, -): answered with 0, no effect
constexpr UINT WM_FRAME_IDLE_145 = WM_USER + 145;
// (placement path, -): notes linked to that component
constexpr UINT WM_FRAME_DELETE_COMPONENT_NOTES = WM_USER + 149;
// (tick state, -): collaboration "Note" group and below
constexpr UINT WM_FRAME_CHECK_NOTE_GROUP = WM_USER + 150;
// (magnetic-line id, -): its collaboration item
constexpr UINT WM_FRAME_DELETE_MAGLINE_ITEM = WM_USER + 157;
// (magnetic-line id, -): views pane links of the line
constexpr UINT WM_FRAME_REMOVE_MAGLINE_LINKS = WM_USER + 158;
// (suffix text, -): 0 accepted, -1 refused
constexpr UINT WM_FRAME_SET_SUFFIX = WM_USER + 160;
// (item id, tick state): collaboration item tick
constexpr UINT WM_FRAME_CHECK_COLLAB_ITEM = WM_USER + 161;
// (-, -): posted; end of the play range; answers 1
constexpr UINT WM_FRAME_PLAY_RANGE_END = WM_USER + 162;
// (show flag, -): in-place markup toolbar
constexpr UINT WM_FRAME_SHOW_PMI_TOOLBAR = WM_USER + 165;
// (show flag, -): in-place section toolbar
constexpr UINT WM_FRAME_SHOW_CLIP_TOOLBAR = WM_USER + 166;
// (show flag, -): in-place animation toolbar
constexpr UINT WM_FRAME_SHOW_REC_TOOLBAR = WM_USER + 167;
// (show flag, -): in-place assembly toolbar
constexpr UINT WM_FRAME_SHOW_ASSY_TOOLBAR = WM_USER + 168;
// (show flag, -): in-place clash toolbar
constexpr UINT WM_FRAME_SHOW_COLLISION_TOOLBAR = WM_USER + 169;
// (flag, -): the view's zoom-box companion flag; answers 1
constexpr UINT WM_FRAME_ZOOM_BOX_FLAG = WM_USER + 170;
// (text "APPLYTO", -): collaboration clip-plane items
constexpr UINT WM_FRAME_REFRESH_CLIP_ITEMS = WM_USER + 171;
// (clip item id, -): clip plane or clip line and its item
constexpr UINT WM_FRAME_DELETE_CLIP_ITEM = WM_USER + 172;
// (-, -): range begin and end applied again; answers 1
constexpr UINT WM_FRAME_APPLY_PLAY_RANGE = WM_USER + 173;

// ---- 3-D view ----
// (transparency x 100, 0): selected instances; answers 1
constexpr UINT WM_VIEW_SET_TRANSPARENCY = WM_USER + 122;
// (0, 0): camera fitted to the first selected path
constexpr UINT WM_VIEW_FIT_SELECTION = WM_USER + 146;
// (-, -): edit the last selected PMI or note
constexpr UINT WM_VIEW_EDIT_LAST_NOTE = WM_USER + 151;
// (-, -): posts the magnetic-line property command
constexpr UINT WM_VIEW_MAGLINE_PROPERTIES = WM_USER + 156;

// ---- Panes and dialogs ----
// (-, magnetic-line id): collaboration pane; answers 0
constexpr UINT WM_COLLAB_UNCHECK_MAGLINE = WM_USER + 159;
// (-, -): key-frame editor deselects the scene
constexpr UINT WM_KEYEDITOR_CLEAR_SELECTION = WM_USER + 104;
// (-, -): highlight targets, sync the tree
constexpr UINT WM_KEYEDITOR_SYNC_SELECTION = WM_USER + 106;
// (PMI id, placement path or 0)
constexpr UINT WM_KEYEDITOR_PMI_DELETED = WM_USER + 163;
// (scene path, selected flag)
constexpr UINT WM_KEYEDITOR_SCENE_SELECTION = WM_USER + 164;
// (placement path, -)
constexpr UINT WM_KEYEDITOR_INSTANCE_DELETED = WM_USER + 174;
// (new name, 0): sent by the rename dialog; answers 1
constexpr UINT WM_SEALPAGE_RENAME = WM_USER + 600;

// ---- A command's own window (plug-in commands) ----
// (-, -): the command posts its end notification
constexpr UINT WM_CMDWND_FINISH = WM_USER + 101;
// (text, -): message box with an OK button
constexpr UINT WM_CMDWND_SHOW_TEXT = WM_USER + 102;

// ---- Command notifications (the code of WM_NOTIFY from a command window to the command manager) ----
// the command has ended; the manager ends and deletes it
constexpr int CMDN_FINISHED = -4;
// show a tip; the message id travels in the tip record
constexpr int CMDN_TIP = -24;
// rebuild the views pane
constexpr int CMDN_VIEWS_REBUILD = -70;
// idFrom: the PMI's node id
constexpr int CMDN_PMI_CREATED = -71;
// idFrom: address of a wide text for automation clients
constexpr int CMDN_ITEM_REPORT = -72;
// idFrom: the PMI id, linked to the current view
constexpr int CMDN_PMI_LINK_VIEW = -73;
// idFrom: node id of a changed PMI, note suffix or magnetic line
constexpr int CMDN_ENTITY_CHANGED = -74;
// idFrom: its node id
constexpr int CMDN_MAGNETICLINE_CREATED = -75;
// idFrom: its node id
constexpr int CMDN_CLIPPLANE_CREATED = -76;
// idFrom: its node id
constexpr int CMDN_CLIPLINE_CREATED = -77;
// idFrom: the note's node id
constexpr int CMDN_USERNOTE_CREATED = -78;
// idFrom: the new note group
constexpr int CMDN_NOTES_IMPORTED = -79;
// idFrom: a value of the exporting command
constexpr int CMDN_NOTES_EXPORTED = -80;

// ---- Command ids that travel as WM_COMMAND between parts of the viewer ----
// options applied: the view re-applies display settings and seals
constexpr UINT ID_VIEW_REAPPLY_OPTIONS = 321;
// recording switch of the frame
constexpr UINT ID_RECORD_TOGGLE = 1016;
// note editing command (posted to the frame)
constexpr UINT ID_EDIT_NOTE = 24714;
// seal command (ended through WM_FRAME_END_COMMANDS)
constexpr UINT ID_SEAL_COMMAND = 24716;
// magnetic-line property command (posted to the frame)
constexpr UINT ID_MAGLINE_PROPERTIES = 24721;
// save-as command of the utility plug-in (posted to the frame)
constexpr UINT ID_SAVE_SELECTION_AS = 25474;
// view-scale command for the current view (sent to the frame)
constexpr UINT ID_VIEW_SCALE = 32792;
// options dialog
constexpr UINT ID_OPTIONS = 32908;
// edit the last selected PMI (to the view)
constexpr UINT ID_EDIT_PMI = 32951;
// Delete key on a PMI (posted to the view)
constexpr UINT ID_DELETE_PMI = 32953;
// F5: debug data of the selected PMI (posted to the view)
constexpr UINT ID_DEBUG_PMI_DATA = 33067;
// Delete key on a magnetic line (posted to the view)
constexpr UINT ID_DELETE_MAGLINE = 33093;
// end of a rubber-band selection (posted to the view)
constexpr UINT ID_RUBBER_BAND_SELECT = 33114;
// Delete key on a clip plane (posted to the view)
constexpr UINT ID_DELETE_CLIP_PLANES = 33137;
// Delete key on a clip line (posted to the view)
constexpr UINT ID_DELETE_CLIP_LINES = 33138;
// About box (posted to the frame)
constexpr UINT ID_APP_ABOUT = 57664;

// ---- Window ids ----
// the command manager's window under the main frame
constexpr UINT IDW_COMMAND_MANAGER = 311;
constexpr UINT IDW_MODEL_TREE_PANE = 310;
constexpr UINT IDW_KEY_EDITOR_PANE = 365;
constexpr UINT IDW_CLASH_RESULT_PANE = 418;
constexpr UINT IDW_PROPERTY_PANE = 32989;
constexpr UINT IDW_VIEWS_PANE = 32794;
constexpr UINT IDW_COLLABORATION_PANE = 33121;
