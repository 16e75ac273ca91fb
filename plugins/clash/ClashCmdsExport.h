#pragma once

// Marks what the clash plug-in exports: its command and dialog classes and the entry point the
// command manager looks up.
#if defined(CLASHCMDS_BUILDING)
#define CLASHCMDS_API __attribute__((visibility("default")))
#else
#define CLASHCMDS_API
#endif
