#pragma once

// Marks the classes and functions that PmiMath exports; everything else stays hidden.
#if defined(PMIMATH_BUILDING)
#define PMIMATH_API __attribute__((visibility("default")))
#else
#define PMIMATH_API
#endif
