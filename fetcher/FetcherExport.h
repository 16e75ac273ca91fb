#pragma once

// Marks the classes that Fetcher exports; everything else stays hidden.
#if defined(FETCHER_BUILDING)
#define FETCHER_API __attribute__((visibility("default")))
#else
#define FETCHER_API
#endif
