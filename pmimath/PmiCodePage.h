#pragma once

#include <string>

#include "KoltaCodePage.h"

// The narrow texts of PmiMath are in code page 936 (the angle mark 0xA9 0x62 is U+309C);
// they become wide text through this fixed code page, never through the process locale.
inline std::wstring PmiAnsiToWide(const char* text) {
    return text ? KoltaCodePage::Gbk936ToWide(std::string(text)) : std::wstring();
}
