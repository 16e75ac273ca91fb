#include "core/KafProgramLog.h"

#include <cstdarg>
#include <string>

#include "Mox_LogFileEx.h"

namespace {

Mox_LogFileEx* g_programLog = nullptr;

// Lines are cut to the 512-character buffer the scene library formats them into.
constexpr std::size_t kLineUnits = 511;

std::wstring formatLine(const wchar_t* format, std::va_list args) {
    std::wstring text = Mox_LogFileEx::FormatV(format, args);
    if (text.size() > kLineUnits) text.resize(kLineUnits);
    return text;
}

bool logAccepts(int level) {
    return g_programLog && g_programLog->GetPrintLevel() >= level;
}

}  // namespace

Mox_LogFileEx* kafProgramLog() {
    return g_programLog;
}

void kafSetProgramLog(Mox_LogFileEx* log) {
    g_programLog = log;
}

void kafLogMsg(int level, const wchar_t* format, ...) {
    // A log that writes nothing is not given lines to format (two per instance of a model).
    if (!kafLogWants(level)) return;
    std::va_list args;
    va_start(args, format);
    const std::wstring text = formatLine(format, args);
    va_end(args);
    g_programLog->Log(text, level);
}

void kafLogErr(const wchar_t* format, ...) {
    if (!logAccepts(0)) return;
    std::va_list args;
    va_start(args, format);
    const std::wstring text = formatLine(format, args);
    va_end(args);
    g_programLog->Log0(text);
}

void kafLogWithMode(int mode, const wchar_t* format, ...) {
    if (!logAccepts(0)) return;
    std::va_list args;
    va_start(args, format);
    const std::wstring text = formatLine(format, args);
    va_end(args);
    const int was = g_programLog->GetPrintType();
    g_programLog->PrintLogType(mode);
    g_programLog->Log(text, 0);
    g_programLog->PrintLogType(was);
}

bool kafLogWants(int level) {
    return logAccepts(level) && g_programLog->GetPrintType() != 0;
}
