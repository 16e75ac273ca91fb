#pragma once

// Marks the classes and functions that CmdFramework exports; everything else stays hidden.
#if defined(CMDFRAMEWORK_BUILDING)
#define CMDFRAMEWORK_API __attribute__((visibility("default")))
#else
#define CMDFRAMEWORK_API
#endif
