#pragma once

// Marks the classes and functions that KoltaCommon exports; everything else stays hidden.
#if defined(KOLTACOMMON_BUILDING)
#define KOLTACOMMON_API __attribute__((visibility("default")))
#else
#define KOLTACOMMON_API
#endif
