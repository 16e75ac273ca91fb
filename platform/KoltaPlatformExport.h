#pragma once

// Marks the classes and functions that KoltaPlatform exports; everything else stays hidden.
#if defined(KOLTAPLATFORM_BUILDING)
#define KOLTAPLATFORM_API __attribute__((visibility("default")))
#else
#define KOLTAPLATFORM_API
#endif
