#pragma once

#include "SceneExtExport.h"

class SoHandleEventAction;
class SoKAF_MainDoc;
class SoPath;
class SoPickedPoint;
class SoKAF_SelectManagerP;

// Decides what a mouse pick selects in a scene document: the document's selection node asks
// SelectionFilterCB for every pick, and the picked path is cut back to the nearest kit that the
// scene state's selection filter bits allow.
class SCENEEXT_API SoKAF_SelectManager {
public:
    // Selection filter bits of the scene state.
    enum FilterBits {
        FILTER_INSTANCE = 0x1,
        FILTER_POINT = 0x2,
        FILTER_RANDOM_POINT = 0x4,
        FILTER_LINES = 0x8,
        FILTER_PLANE = 0x10,
        FILTER_ROUND = 0x20,
        FILTER_CYLINDER = 0x40,
        FILTER_MAGNETIC_LINE = 0x80,
        FILTER_SHAFT = 0x100,
        FILTER_PMI = 0x200,
        FILTER_JOINT_MESH = 0x400,
        FILTER_BODY = 0x800,
        FILTER_NODE = 0x1000,
        FILTER_MODEL_DISPLAY = 0x2000,
    };

    // References the document for the manager's life.
    explicit SoKAF_SelectManager(SoKAF_MainDoc* doc);
    ~SoKAF_SelectManager();
    SoKAF_SelectManager(const SoKAF_SelectManager&) = delete;
    // Binds this manager to the other's document; each keeps its own record.
    SoKAF_SelectManager& operator=(const SoKAF_SelectManager& other);

    // The path to select for the action's picked point, null without one.
    static SoPath* SelectionFilterCB(void* manager, SoHandleEventAction* action);
    // A new path (reference count 0, for the selection node to take over) cut from the picked
    // path, or null when the filter allows nothing there. The picked path is left unchanged.
    SoPath* SelectionFilter(const SoPickedPoint* picked);

    static void HighlightPathCB(void* manager, SoPath* path);
    static void DeHighlightPathCB(void* manager, SoPath* path);
    static void SelectionPathCB(void* manager, SoPath* path);
    static void DeSelectionPathCB(void* manager, SoPath* path);

private:
    SoKAF_SelectManagerP* m_p;
};
