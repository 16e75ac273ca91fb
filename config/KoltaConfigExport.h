#pragma once

// Marks the classes and functions that KoltaConfig exports; everything else stays hidden.
// The generated message classes use KOLTACONFIG_PB_API, which the build defines.
#if defined(KOLTACONFIG_BUILDING)
#define KOLTACONFIG_API __attribute__((visibility("default")))
#else
#define KOLTACONFIG_API
#endif
