#pragma once

// Model-log helpers of the document classes (not exported).

#include <cstdint>
#include <string>

#include "Mox_File.h"
#include "Mox_KAFLog.h"
#include "Mox_LogFileEx.h"

namespace MoxDocumentLog {

// True when LogOutput is on for the document of `file` and, when a switch is named, that
// switch too.
inline bool On(const Mox_File* file, std::uint8_t KAFLog::*familySwitch = nullptr) {
    if (file == nullptr) return false;
    const KAFLog* switches = file->LogSwitches();
    if (switches == nullptr || switches->LogOutput == 0) return false;
    return familySwitch == nullptr || switches->*familySwitch != 0;
}

inline void Line(const Mox_File* file, const std::wstring& text) {
    if (file == nullptr) return;
    if (Mox_LogFileEx* log = file->LogFile()) log->Log(text, 0);
}

}  // namespace MoxDocumentLog
