#include "SceneProgramLog.h"

#include "Mox_LogFileEx.h"

namespace {
Mox_LogFileEx* g_programLog = nullptr;
}

Mox_LogFileEx* sceneProgramLog() {
    return g_programLog;
}

void setSceneProgramLog(Mox_LogFileEx* log) {
    g_programLog = log;
}

void sceneLogError(const std::wstring& text) {
    if (g_programLog) g_programLog->Log0(text);
}

bool sceneLogWants(int level) {
    return g_programLog && g_programLog->GetPrintLevel() >= level;
}

void sceneLog(const std::wstring& text, int level) {
    if (g_programLog) g_programLog->Log(text, level);
}
