#pragma once

// The plug-in's entry points for the command framework: its commands by id, its tips, the display
// names of its commands and their images.

#include "CmdModInfo.h"
#include "MarkupCmdsExport.h"

class SoSelection;
class SoSeparator;
class View3DInventorViewer;

// The id base of the plug-in; its command ids follow it.
constexpr UINT kMarkupModuleId = 24704;

extern "C" {
// Fills the module record; nothing for null.
MARKUPCMDS_API void GetCmdModInfo(__CmdModInfo* info);
// Fills only the commands map (inserting or overwriting); nothing for null.
MARKUPCMDS_API void GetCmdRuntimeClass(__CmdModInfo* info);
}

// Kept for callers of the older interface; does nothing.
MARKUPCMDS_API void ActivateMeasureDistance(View3DInventorViewer* viewer, SoSeparator* root,
                                            SoSelection* selection);
