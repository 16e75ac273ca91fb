#pragma once

#include <Inventor/SbVec2f.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoAction.h>

#include <string>

#include "Mox_Types.h"
#include "SceneStoreExport.h"
#include "core/SoKAF_Macros.h"

class SoFullPath;
class SoPathList;

// Carries a viewport and a view volume to the note kits, which attach notes to the magnetic
// lines they touch on screen; its static utilities serve the magnetic-line and note kits.
class SCENESTORE_API SoComputeInterfereAction : public SoAction {
    typedef SoAction inherited;
    KAF_ACTION_HEADER(SoComputeInterfereAction);

public:
    static void initClass();
    SoComputeInterfereAction();
    SoComputeInterfereAction(const SbViewportRegion& region, const SbViewVolume& volume, SoNode* root);
    ~SoComputeInterfereAction() override;

    const SbViewportRegion& getViewportRegion() const { return m_region; }
    const SbViewVolume& getViewVolume() const { return m_volume; }
    SoNode* getRootNode() const { return m_root; }

    // The node of the type (derived types count) nearest the tail; null when none.
    static SoNode* GetNodeFromFullPathByType(SoFullPath* path, SoType& type);
    // Every path below node to a node of the type; replaces the list's content.
    static void SearchPathsByType(SoNode* node, SoType& type, SoPathList& paths);
    // The instances' placement ids in lower-case hexadecimal joined by "|", after "PATH|0" when
    // withPrefix is set; empty for a null path.
    static void GetNodePlcPath(SoPath* path, std::string& text, bool withPrefix);
    // 1 when the screen segment touches the box (pixels; z ignored), with a touching point in hit.
    static int CalculateInterfere(SbVec2f start, SbVec2f end, MOX_BOX32 box, SbVec2f& hit);
    // Distance from p to the line through a and b; -1 when a and b coincide.
    static float GetVerticalDim(SbVec2f a, SbVec2f b, SbVec2f p);

private:
    SoNode* m_root = nullptr;
    SbViewportRegion m_region;
    SbViewVolume m_volume;
};
