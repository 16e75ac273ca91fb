#pragma once

// Marks the classes and functions that AnimEngine exports; everything else stays hidden.
#if defined(ANIMENGINE_BUILDING)
#define ANIMENGINE_API __attribute__((visibility("default")))
#else
#define ANIMENGINE_API
#endif
