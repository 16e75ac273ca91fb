#pragma once

#include <Inventor/SbBox2s.h>

#include <QDialog>
#include <string>

class CKoltaView;
class SbViewportRegion;
class SoCamera;
class SoFilledHighlightRenderAction;
class View3DInventorViewer;

// A zoom box: a small modeless window with a viewer of its own that shows the scene of the
// 3-D view enlarged to an area the user dragged (client pixels of the main viewer, y down). The
// view keeps the open boxes by key (1 the interactive box, others the numbers of "ZOOM<n>"
// animation targets). With the record flag set, zoom changes go into the current animation.
class CZoomDialog : public QDialog {
public:
    static constexpr int kWidth = 300, kHeight = 300;

    explicit CZoomDialog(CKoltaView* view);
    ~CZoomDialog() override;

    // Builds the viewer (the box's name is its name), sets it up like the main view, shows the
    // window at the lower right corner of the view and synchronises it.
    void Create();
    // Before the window goes: the callbacks are removed and the viewer leaves the scene.
    void Release();

    void SetArea(const SbBox2s& area) { m_area = area; }
    const SbBox2s& GetArea() const { return m_area; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }
    void SetRecord(bool record) { m_bRecord = record; }
    bool GetRecord() const { return m_bRecord; }
    View3DInventorViewer* GetZoomViewer() const { return m_pViewer; }

    // Takes the main view's scene, background, camera type and pose, then zooms to the area
    // (the whole scene while an animation plays or for an empty area); records when asked.
    void Synchronise();
    // The zoom camera into the recorder: false without a box viewer, a view or the record flag.
    bool Record(bool newKey, bool b);

    // The zoom camera for the area of the main view: false for an empty area (the caller fits
    // all), true otherwise; an area of zero width and height keeps the pose.
    static bool ZoomToArea(const SoCamera& main, const SbViewportRegion& mainRegion, const SbBox2s& area,
                           SoCamera& zoom);

    // Esc or close: the view closes box 1 and the zoom-box mode goes off.
    void reject() override;

private:
    static void modeChangedCB(void* data, int mode);
    static void redrawCB(void* data, class SoSelection* selection);
    void OnModeChanged(int mode);

    CKoltaView* m_pView;
    SbBox2s m_area;
    std::string m_name = "ZOOM";
    View3DInventorViewer* m_pViewer = nullptr;
    SoFilledHighlightRenderAction* m_pAction = nullptr;
    class SoKAF_MainDoc* m_pScene = nullptr;
    bool m_bRecord = false;
    bool m_bInteraction = false;
};
