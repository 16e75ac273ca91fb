#pragma once

// Marks the classes and functions that AnimPlayback exports; everything else stays hidden.
#if defined(ANIMPLAYBACK_BUILDING)
#define ANIMPLAYBACK_API __attribute__((visibility("default")))
#else
#define ANIMPLAYBACK_API
#endif
