#pragma once

// Marks what the section plug-in exports: its command classes and the entry points the command
// manager looks up.
#if defined(SECTIONPLANES_BUILDING)
#define SECTIONPLANES_API __attribute__((visibility("default")))
#else
#define SECTIONPLANES_API
#endif
