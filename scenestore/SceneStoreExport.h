#pragma once

// Marks the classes and functions that SceneStore exports; everything else stays hidden.
#if defined(SCENESTORE_BUILDING)
#define SCENESTORE_API __attribute__((visibility("default")))
#else
#define SCENESTORE_API
#endif
