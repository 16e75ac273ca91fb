#pragma once

// Marks what the utility plug-in exports: its command classes and the entry point the command
// manager looks up.
#if defined(UTILITYCMDS_BUILDING)
#define UTILITYCMDS_API __attribute__((visibility("default")))
#else
#define UTILITYCMDS_API
#endif
