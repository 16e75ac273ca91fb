#pragma once

#include <Inventor/nodes/SoGroup.h>

#include "SceneStoreExport.h"
#include "core/SoKAF_Macros.h"

class SoKAF_State;

// A group that renders, calls back and ray-picks only the child of the scene state's current
// level of detail (child 0 without a state). Bounding boxes, searches, writes and the other
// actions visit every child, as for a plain group.
class SCENESTORE_API SoKAF_LOD : public SoGroup {
    typedef SoGroup inherited;
    KAF_NODE_HEADER(SoKAF_LOD);

public:
    static void initClass();
    explicit SoKAF_LOD(SoKAF_State* state = nullptr);
    SoKAF_LOD(int numChildren, SoKAF_State* state);

    void doAction(SoAction* action) override;
    void GLRender(SoGLRenderAction* action) override;
    void callback(SoCallbackAction* action) override;
    void rayPick(SoRayPickAction* action) override;
    // Coin sends ray picks of groups here; they go the level-of-detail way too.
    void pick(SoPickAction* action) override;
    void audioRender(SoAudioRenderAction* action) override;

protected:
    ~SoKAF_LOD() override;

private:
    void keepState(SoKAF_State* state);
    SoKAF_State** m_state = nullptr;  // one heap cell; the state is referenced
};
