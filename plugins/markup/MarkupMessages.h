#pragma once

// The plug-in's own string table: the status-bar tips of its commands (ids 24705 to 24810, a key
// space of their own beside the command ids) and the few texts the note commands read directly.
// Chinese and English; the viewer's language decides.

#include <string>

#include "PlatformTypes.h"

constexpr UINT kMarkupFirstMessage = 24705;
constexpr UINT kMarkupLastMessage = 24810;

// The text in the viewer's current language; empty for an id the table does not hold.
std::wstring MarkupString(UINT id);
// The text in one language.
std::wstring MarkupString(UINT id, bool english);
