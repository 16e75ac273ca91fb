#pragma once

#include <Inventor/SbColor.h>
#include <Inventor/SbRotation.h>

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "CMessageTarget.h"
#include "KoltaConfig.pb.h"
#include "PlatformTypes.h"

class CKoltaDoc;
class CViewContext;
class IViewFrame;
class IViewParts;
class SoKAF_MainDoc;
class SoSeparator;
class View3DInventorViewer;
class QMenu;
class QPoint;

// The 3-D view: the frame's central widget, hosting the viewer that shows the document's
// scene document (an empty scene while no model is open). It sets the viewer up from the
// configuration and answers the view commands: standard views, fit, projection, operation
// modes, snapshot, background and the options re-applied.
class CKoltaView : public QWidget {
public:
    // View ids of the standard views.
    static constexpr int kFront = 0x1000001, kBack = 0x1000002, kLeft = 0x1000003, kRight = 0x1000004,
                         kTop = 0x1000005, kBottom = 0x1000006, kAxonometric = 0x1000007,
                         kZoomFit = 0x1000008, kBackAxonometric = 0x1000009;
    // A model view's id: its node id with this flag; the node id is the id's low 24 bits.
    static constexpr unsigned int kModelViewFlag = 0x2000000, kModelViewIdMask = 0xFFFFFF;

    explicit CKoltaView(QWidget* parent = nullptr);
    // A viewer filling owner (embedded, build flag 3, type 0), without decoration.
    static View3DInventorViewer* MakeHostedViewer(QWidget* owner, const char* name);
    ~CKoltaView() override;

    void SetDocument(CKoltaDoc* document);
    CKoltaDoc* GetDocument() const { return m_pDocument; }
    // The frame that shows the view: the one that set itself, else the frame of the document
    // (null for none).
    void SetFrame(IViewFrame* frame) { m_pFrame = frame; }
    IViewFrame* GetFrame() const;
    // The parts made for the view above it (playback callbacks, zoom boxes, picture-note editor),
    // owned by the view from then on; null for a view made without them.
    void SetParts(std::unique_ptr<IViewParts> parts);
    IViewParts* GetParts() const { return m_pParts.get(); }
    View3DInventorViewer* GetViewer() const { return m_pViewer; }
    CViewContext* GetContext() const { return m_pContext.get(); }
    // The view's window: the scene callbacks post to it (fit to the selection, the end of a
    // rubber band, the context menu, the Delete and F5 commands); other commands go to OnCommand.
    CMessageTarget& GetTarget() { return m_target; }
    HWND GetSafeHwnd() const { return m_target.GetSafeHwnd(); }
    // The id of the frame's running command, 0 for none.
    UINT GetCurrentCommandId() const;

    // Shows the document's scene document again: hint 0 after an open (fit, Front), 1 fit
    // and Front, 2 redraw, 3 before the document is emptied.
    void OnUpdate(int hint = 0);
    // The display settings of the configuration: at set-up, and again (reapply) on command 321.
    void ApplyConfig(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig& config, bool reapply = false);
    // Pre-selection: the outline of the part under the mouse (command 228), kept in the
    // configuration.
    void TogglePreselection();
    bool IsPreselectionOn() const;

    // The view's commands; false for an id the view does not handle.
    bool OnCommand(UINT id);
    // Update of the view's command buttons; false when not the view's.
    bool OnUpdateCommand(UINT id, bool& enabled, int& check) const;

    // Standard views 32783 to 32790: fit all, then fly to the orientation.
    void OnStandardView(UINT id);
    // A standard view by its orientation, or a model view (the node id in the low 24 bits)
    // through the views pane; the document's current view id and name follow and the view
    // change is reported. The zoom-fit id and unknown ids change nothing but the id.
    void ApplyViewById(int viewId);
    static bool StandardViewOf(UINT commandId, SbRotation& orientation, int& viewId, UINT& nameId);
    static bool OrientationOfViewId(int viewId, SbRotation& orientation, UINT& nameId);
    void FlyToOrientation(const SbRotation& orientation);

    void ZoomFit();
    // Fits the camera to the first selected path; false without a selection.
    bool FitToSelection();
    void TogglePerspective();
    bool IsPerspective() const;
    // Operation type 1 rotate, 2 zoom, 3 pan: set, or back to 0 when already set.
    void ToggleOperation(int type);
    // Writes a picture of the view; ".jpg" is added unless the path ends in it. False when
    // nothing was written.
    bool SaveSnapshot(const std::string& path);
    void SetBackground(const SbColor& colour);

    // Camera helpers.
    void StoreInitialCameraHeight();
    float GetInitCameraHeight() const { return m_fInitCameraHeight; }
    std::array<float, 3> GetViewScale() const;
    void SetViewScale(float factor);
    std::array<float, 16> GetCameraMatrix() const;
    void SetCameraMatrix(const std::array<float, 16>& matrix);
    std::string GetSceneSizeText() const;
    // Brings the scene's bounding-box caches up to date (screen-pinned elements counted), after
    // what the scene shows changed.
    void RecomputeSceneBounds();

    void SetConfig(QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* config) { m_pConfig = config; }
    const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* GetConfig() const { return m_pConfig; }

    // The context menu for the selection at a screen position (the scene's right button);
    // the menu open now, null when none is.
    void ShowContextMenu(const QPoint& screen);
    QMenu* GetContextMenu() const;
    // The selection commands of the context menu and the keys; false for another id.
    bool OnSelectionCommand(UINT id);
    // The PMI debug information of the selected converted PMI as one XML document; the
    // number of PMI written, -1 when the file cannot be written.
    static int WriteDebugData(SoKAF_MainDoc* scene, const std::string& file);
    void DeleteSelectedPmi();
    void HideSelectedMagneticLines();
    void DeleteSelectedMagneticLines();
    void DeleteSelectedClips(bool lines);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    // The model view whose node id the view id carries; false when it names none.
    bool ApplyModelViewById(int viewId);
    // An embedding read from its storage shows through the camera it kept; false for a model
    // opened from a file or a state without a camera.
    bool RestoreEmbeddingCamera();
    void InstallMessages();
    // Embedded with events asked for: the container acts on deletions, not the view.
    bool ContainerDecides() const;
    // The scene callbacks go into the scene document once.
    void AttachEventNode(SoKAF_MainDoc* scene);

    CMessageTarget m_target;
    CKoltaDoc* m_pDocument = nullptr;
    IViewFrame* m_pFrame = nullptr;
    View3DInventorViewer* m_pViewer = nullptr;
    SoSeparator* m_pEmptyScene = nullptr;
    std::unique_ptr<CViewContext> m_pContext;
    QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* m_pConfig = nullptr;
    float m_fInitCameraHeight = 1.0f;
    std::unique_ptr<IViewParts> m_pParts;
    QPointer<QMenu> m_pMenu;
};
