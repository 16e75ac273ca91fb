#pragma once

// Marks the classes that HostBridge exports; everything else stays hidden.

#if defined(HOSTBRIDGE_BUILDING)
#define HOSTBRIDGE_API __attribute__((visibility("default")))
#else
#define HOSTBRIDGE_API
#endif
