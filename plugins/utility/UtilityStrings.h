#pragma once

#include <string>

#include "PlatformTypes.h"
#include "UtilityCmdsExport.h"

// The plug-in's own texts, in a table of its own: their ids (5001 to 5013) are taken in the
// program's table by other texts.
constexpr UINT IDS_STL_NOT_SAVABLE = 5001;
constexpr UINT IDS_SAVE_AS_TITLE = 5002;
constexpr UINT IDS_PART_FILTER = 5003;
constexpr UINT IDS_SPLIT_STORAGE = 5004;
constexpr UINT IDS_COMPRESSION = 5005;
constexpr UINT IDS_COMPRESSION_DEFAULT = 5006;  // 5006 to 5009, in the box's order
constexpr UINT IDS_STL_BINARY = 5010;
constexpr UINT IDS_STL_ASCII = 5011;
constexpr UINT IDS_DOCUMENT_FILTER = 5012;
constexpr UINT IDS_WRITE_FAILED = 5013;
constexpr UINT IDS_STL_FORMAT = 5014;
constexpr UINT IDS_AE_WRITE_FAILED = 5015;  // %1 the animation file
constexpr UINT IDS_AE_COPY_FAILED = 5016;   // %1 the resource folder and the reason
constexpr UINT IDS_SAVE_FAILED = 5017;      // %1 the status
constexpr UINT IDS_REPLACE_FILE = 5018;     // %1 the file
constexpr UINT IDS_CLIPBOARD_DONE = 5019;
constexpr UINT IDS_CLIPBOARD_FAILED = 5020;
constexpr UINT IDS_SHOT_NAME = 5021;
constexpr UINT IDS_SHOT_FILTER = 5022;
constexpr UINT IDS_SHOT_SAVE_FAILED = 5023;  // %1 the file
constexpr UINT IDS_SHOT_SAVE = 5024;         // 5024 to 5026 the menu buttons
constexpr UINT IDS_SHOT_CANCEL = 5025;
constexpr UINT IDS_SHOT_DONE = 5026;
constexpr UINT IDS_SHOT_READOUT = 5027;  // %1 %2 size, %3 %4 %5 colour

// The text of the current language (Chinese unless the program's language is English).
UTILITYCMDS_API std::wstring UtilityText(UINT id);
