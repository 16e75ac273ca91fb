#pragma once

// Model-log helpers of the document classes (not exported).

#include <cstdint>
#include <string>

#include "Mox_File.h"
#include "Mox_KAFLog.h"
#include "Mox_LogFileEx.h"

namespace MoxDocumentLog {

inline void Line(const Mox_File* file, const std::wstring& text) {
    if (file == nullptr) return;
    if (Mox_LogFileEx* log = file->LogFile()) log->Log(text, 0);
}

}  // namespace MoxDocumentLog
