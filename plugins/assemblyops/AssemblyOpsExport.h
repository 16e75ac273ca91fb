#pragma once

// Marks what the assembly plug-in exports: its command classes, the entry points the command
// manager and the viewer look up, and the helpers its tests call.
#if defined(ASSEMBLYOPS_BUILDING)
#define ASSEMBLYOPS_API __attribute__((visibility("default")))
#else
#define ASSEMBLYOPS_API
#endif
