#pragma once

#include <Inventor/SbPlane.h>
#include <Inventor/lists/SoPathList.h>
#include <Inventor/nodes/SoSelection.h>

#include <string>
#include <vector>

#include "SceneStoreExport.h"
#include "coinext/SoEventFilterSelection.h"
#include "core/SoFilledHighlightRenderAction.h"
#include "core/SoKAF_Macros.h"

class SoCallbackList;
class SoSearchAction;
class SoKAF_State;

// The selection node at the top of a scene document. Beside the inherited selection list it
// keeps a highlight list: the path under the mouse is pre-highlighted on every move, button 1
// selects on the press. Rendering and picking below it apply the model's active clip planes.
class SCENESTORE_API SoHighlight : public SoEventFilterSelection, public SoKAF_HighlightSource {
    typedef SoEventFilterSelection inherited;
    KAF_NODE_HEADER(SoHighlight);

public:
    static void initClass();
    SoHighlight();

    // --- highlight list; every path starts at this node ---
    void highlight(const SoPath* path);
    void highlight(SoNode* node);
    void dehighlight(const SoPath* path);
    void dehighlight(SoNode* node);
    void dehighlight(int index);
    void deHighlightAll();
    SbBool isHighlighted(const SoPath* path) const;
    SbBool isHighlighted(SoNode* node) const;
    int getNumHighlighted() const override { return highlightList.getLength(); }
    const SoPathList* getHighlightList() const override { return &highlightList; }
    SoPath* getHighlightPath(int index) const { return highlightList[index]; }

    // Stored switch: a moved-over path counts only while it stays the path of the last move.
    void setHighlightMatching(int matching) { highlightMatching = matching; }
    int isHighlightMatching() const { return highlightMatching; }

    // Callbacks of the highlight list. They hide SoSelection's: through the SoSelection type the
    // selection callbacks are reached.
    void addSelectionCallback(SoSelectionPathCB* f, void* userData = nullptr);
    void removeSelectionCallback(SoSelectionPathCB* f, void* userData = nullptr);
    void addDeselectionCallback(SoSelectionPathCB* f, void* userData = nullptr);
    void removeDeselectionCallback(SoSelectionPathCB* f, void* userData = nullptr);
    void addStartCallback(SoSelectionClassCB* f, void* userData = nullptr);
    void removeStartCallback(SoSelectionClassCB* f, void* userData = nullptr);
    void addFinishCallback(SoSelectionClassCB* f, void* userData = nullptr);
    void removeFinishCallback(SoSelectionClassCB* f, void* userData = nullptr);

    void handleEvent(SoHandleEventAction* action) override;
    void GLRenderBelowPath(SoGLRenderAction* action) override;
    void GLRenderInPath(SoGLRenderAction* action) override;
    void rayPick(SoRayPickAction* action) override;

protected:
    ~SoHighlight() override;

    // Single highlight whatever the policy.
    void invokeHighlightPolicy(SoPath* path, int policy);
    // Afterwards exactly the path (from this node on) is highlighted, or nothing for null.
    void performSingleHighlight(SoPath* path);
    // The path from this node on, unreferenced; null when the path does not pass through it.
    SoPath* copyFromThisPath(const SoPath* path) const;
    void addHighlightPath(SoPath* path);
    void removeHighlightPath(int index);
    int findHighlightPath(const SoPath* path) const;

private:
    // A clip-plane display of the model and the component paths its connectors name.
    struct ClipDisplay {
        SoNode* nodeKit;  // the display's node kit, null for a loose display
        SbPlane plane;
        std::vector<std::string> connectorPaths;  // bare hexadecimal placement paths
    };
    struct AppliedClip {
        SoHighlight* owner;
        std::vector<SbPlane> planes;
    };

    SoPath* searchNode(SoNode* node) const;  // referenced, or null
    SoPath* getHighlightPath(SoHandleEventAction* action, int& matched, int& aborted);
    SoPath* candidatePath(SoHandleEventAction* action);
    void invokeChange();
    void clipRender(SoNode* node, SoAction* action);
    std::vector<std::string> getClipAllApplied(const std::vector<ClipDisplay>& displays) const;
    void addAppliedClip(SoAction* action, const std::vector<std::string>& texts,
                        const std::vector<ClipDisplay>& displays, SoKAF_State* kafState);
    std::vector<ClipDisplay> getAllVisClipPlane(SoKAF_State* kafState) const;
    void applyPlanes(SoAction* action, const std::vector<SbPlane>& planes);

    AppliedClip* appliedClip;
    SoPathList highlightList;
    SoCallbackList* highlightCBList;
    SoCallbackList* dehighlightCBList;
    SoCallbackList* highlightStartCBList;
    SoCallbackList* highlightFinishCBList;
    SoPath* lastMovePath = nullptr;
    int highlightMatching = 1;
    int buttonPressed = 0;
};
