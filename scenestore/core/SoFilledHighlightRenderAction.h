#pragma once

#include <Inventor/SbColor.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoSubAction.h>

#include <cstdint>

#include "SceneStoreExport.h"
#include "core/SoKAF_Macros.h"

class SoPath;
class SoPathList;
class SoFilledHighlightRenderActionP;

// What the highlight passes read of the document's selection node beside its selection list:
// the pre-highlighted paths, each starting at the selection node. The scene's highlight node
// implements it; a selection node without it gets no pre-highlight pass.
class SCENESTORE_API SoKAF_HighlightSource {
public:
    virtual ~SoKAF_HighlightSource();
    virtual int getNumHighlighted() const = 0;
    virtual const SoPathList* getHighlightList() const = 0;
};

// The view's render action. One apply to a root draws the scene, then the paths that kits
// registered to be drawn last, then the selected paths as a translucent fill and the
// pre-highlighted paths with a green outline (through the stencil buffer) and a screen-door
// fill. The highlights keep the frame's depth test: they cover only what their parts show, and
// the outline runs where the part's visible pixels meet farther ones. Kits ask
// isRenderingVariableEntPaths and isHeightlighting to learn which pass runs.
class SCENESTORE_API SoFilledHighlightRenderAction : public SoGLRenderAction {
    typedef SoGLRenderAction inherited;
    KAF_ACTION_HEADER(SoFilledHighlightRenderAction);

public:
    // The pass under way (isHeightlighting).
    enum HighlightStage {
        STAGE_NONE = 0,
        STAGE_SELECTED = 1,
        STAGE_FILL = 2,
        STAGE_MASK = 3,
        STAGE_OUTLINE = 4
    };

    static void initClass();
    SoFilledHighlightRenderAction();
    explicit SoFilledHighlightRenderAction(const SbViewportRegion& region);
    ~SoFilledHighlightRenderAction() override;

    void apply(SoNode* root) override;
    void apply(SoPath* path) override;
    void apply(const SoPathList& pathList, SbBool obeysRules = FALSE) override;

    void setVisible(int visible) { m_visible = visible; }
    int isVisible() const { return m_visible; }
    void setPreview(int preview) { m_preview = preview; }
    int isPreview() const { return m_preview; }

    void setSelColor(const SbColor& colour);
    const SbColor& getSelColor() const;
    void setLinePattern(std::uint16_t pattern);
    std::uint16_t getLinePattern() const;
    void setLineWidth(float width);
    float getLineWidth() const;
    void setDrawBoundingBoxFlg(bool draw);

    // Paths of kits drawn after everything else: -1 when an equal path is listed already.
    int addVariableEntPath(const SoPath* path);
    // Removes every listed path that begins with the given one; -1 when none did.
    int removeVariableEntPath(const SoPath* path);
    void clearVariableEntPath();
    int getNumVariableEntPaths() const;

    int isRenderingVariableEntPaths() const;
    int isHeightlighting() const;

private:
    void construct();

    int m_visible = 1;
    int m_preview = 1;
    SoFilledHighlightRenderActionP* m_p = nullptr;
};
