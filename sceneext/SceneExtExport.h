#pragma once

// Marks the classes and functions that SceneExt exports; everything else stays hidden.
#if defined(SCENEEXT_BUILDING)
#define SCENEEXT_API __attribute__((visibility("default")))
#else
#define SCENEEXT_API
#endif
