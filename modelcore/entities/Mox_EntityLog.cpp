#include "Mox_EntityLog.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "Mox_File.h"
#include "Mox_KAFLog.h"
#include "Mox_LogFileEx.h"
#include "Mox_Platform.h"

namespace MoxEntityLog {

namespace {
constexpr std::size_t kLineUnits = 772;
}  // namespace

void Line(Mox_File* file, const char* format, ...) {
    Mox_LogFileEx* log = file ? file->LogFile() : nullptr;
    if (!log) return;
    char buffer[kLineUnits * 4];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::wstring text = Mox_Platform::StringToWString(buffer);
    // The line buffer holds 772 UTF-16 units with its terminating zero.
    while (!text.empty() && Mox_Platform::Utf16Length(text) > kLineUnits - 1) text.pop_back();
    log->Log(text, 0);
}

}  // namespace MoxEntityLog
