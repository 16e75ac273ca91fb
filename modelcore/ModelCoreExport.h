#pragma once

// Marks the classes and functions that ModelCore exports; everything else stays hidden.
#if defined(MODELCORE_BUILDING)
#define MODELCORE_API __attribute__((visibility("default")))
#else
#define MODELCORE_API
#endif
