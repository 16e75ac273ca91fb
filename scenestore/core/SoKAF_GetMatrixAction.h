#pragma once

#include <Inventor/actions/SoGetMatrixAction.h>

#include "SceneStoreExport.h"
#include "core/SoKAF_Macros.h"

// A matrix action whose result may leave out the scene state's per-path user matrices
// (component kits read the flag).
class SCENESTORE_API SoKAF_GetMatrixAction : public SoGetMatrixAction {
    typedef SoGetMatrixAction inherited;
    KAF_ACTION_HEADER(SoKAF_GetMatrixAction);

public:
    static void initClass();
    explicit SoKAF_GetMatrixAction(const SbViewportRegion& region);
    ~SoKAF_GetMatrixAction() override;

    void setWithUserMatrixFlg(int on) { m_withUserMatrix = on; }
    int isWithUserMatrixFlg() const { return m_withUserMatrix; }

private:
    int m_withUserMatrix = 1;
};
