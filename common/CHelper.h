#pragma once

#include <string>

#include "KoltaCommonExport.h"

// Checks made before a model is opened. They only measure; the viewer decides.
class KOLTACOMMON_API CHelper {
public:
    CHelper() {}

    // -1 empty path; -2 nothing at the path; 1 eight times the file size exceeds the
    // free physical memory; 0 otherwise (a folder counts as size 0).
    static int CheckMemory(const std::wstring& path);
    // Dedicated video memory of the largest display adapter in megabytes (bytes >> 20);
    // 0 when it cannot be determined.
    static unsigned int QueryVideoMemory();
};
