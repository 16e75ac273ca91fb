#pragma once

// The record a command plug-in fills for the command manager, and the plug-in's entry point.
//
// A plug-in is a shared object in the program's plug-in folder that exports, without name
// decoration,
//     extern "C" void GetCmdModInfo(__CmdModInfo* info);
// which does nothing for null and otherwise sets the module id and fills the tables. The manager
// allocates and frees the record; the plug-in is never unloaded, so the run-time class records and
// images it puts in stay valid.

#include <QImage>
#include <map>
#include <string>
#include <vector>

#include "CRuntimeClass.h"
#include "PlatformTypes.h"

struct __CmdModInfo {
    // Command id to the command's run-time class record.
    std::map<UINT, const CRuntimeClass*> commands;
    // Message id to the text of a tip (CBaseCmdObj::SendTips).
    std::map<UINT, std::wstring> messages;
    // Command id to priority; an id without entry has -1. 0 marks a background command.
    std::map<UINT, int> priorities;
    // 32x32 and 16x16 images of the module's commands, and the command id of each, in order.
    std::vector<QImage> largeImages;
    std::vector<QImage> smallImages;
    std::vector<UINT> imageCmdIds;
    // Command id to display name.
    std::map<UINT, std::wstring> names;
    // The module's id base; its command ids follow it.
    UINT moduleId = 0;
};

using CmdModInfo = __CmdModInfo;

extern "C" {
typedef void (*GetCmdModInfoFn)(__CmdModInfo* info);
}

// The export every module has, and the plug-in modules in load order (file lib<name>.so).
constexpr const char* kGetCmdModInfoExport = "GetCmdModInfo";
constexpr const char* const kCmdModuleNames[] = {"MarkupCmds", "AssemblyOps", "SectionPlanes", "ClashCmds",
                                                 "RemarkCmds", "ShapeDiff",   "UtilityCmds"};
