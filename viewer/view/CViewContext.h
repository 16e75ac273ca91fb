#pragma once

#include <Inventor/SbRotation.h>
#include <Inventor/SbVec2f.h>
#include <Inventor/SbVec2s.h>
#include <Inventor/SbVec3f.h>
#include <Inventor/SoType.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "KoltaViewerIds.h"
#include "PlatformTypes.h"

namespace NS_AnimEngine {
struct HPoint;
}
class CKoltaView;
class SoEventCallback;
class SoFilledHighlightRenderAction;
class SoKAF_ComponentKit;
class SoKAF_DimensionKit;
class SoKAF_FdtKit;
class SoKAF_ImageKit;
class SoNode;
class SoPath;
class SoPickedPoint;
class SoSensor;
class SoTimerSensor;
class View3DInventorViewer;

// Kits on a picked path, searched from the tail towards the head. The PMI and kit searches
// take the kit met last before the first component kit above it and give that component
// through the out argument (null when there is none); a null path finds nothing.
SoKAF_FdtKit* FindPmiKitInPath(const SoPath* path, SoKAF_ComponentKit** component = nullptr);
SoNode* FindKitOfTypeInPath(const SoPath* path, SoType type, SoKAF_ComponentKit** component = nullptr);
// As FindPmiKitInPath, counting only PMI kits that show a dimension; the result is the dimension.
SoKAF_DimensionKit* FindDimensionKitInPath(const SoPath* path, SoKAF_ComponentKit** component = nullptr);
// The picture kit nearest the tail, or null.
SoKAF_ImageKit* FindImageKitInPath(const SoPath* path);
// The window pixel of a world point as the picture notes count it.
SbVec2s PictureWindowPosition(View3DInventorViewer* viewer, const SbVec3f& point);
// How the animation records a picture: the target "IMAGE:" + the name of the picture file's
// folder + "\" + the file name, the window position (from the window's centre) and the scale.
// False without viewer or picture height.
bool RecordedPicturePlacement(View3DInventorViewer* viewer, SoKAF_ImageKit* kit, std::string& name,
                              NS_AnimEngine::HPoint& position, NS_AnimEngine::HPoint& scale);

// The 3-D view's companion: the scene event callbacks (double click, rubber band, context
// menu, Delete and F5 keys), the camera's fly-to animation and the rubber band of frame
// selection with its inside test.
class CViewContext {
public:
    // Milliseconds of a steadily rising clock; the mouse callbacks read it for double clicks.
    using TickClock = std::function<std::uint64_t()>;
    // The id of the command that runs now (0 for none).
    using CommandIdSource = std::function<UINT()>;

    // Note-suffix commands: a left press does not navigate while they run.
    static constexpr UINT kSuffixAddCommand = kolta::viewer::ID_NOTE_SUFFIX_ADD,
                          kSuffixEditCommand = kolta::viewer::ID_NOTE_SUFFIX_EDIT;

    explicit CViewContext(CKoltaView* view);
    ~CViewContext();
    CViewContext(const CViewContext&) = delete;
    CViewContext& operator=(const CViewContext&) = delete;

    // The node that sees the scene's mouse and keyboard events; the view adds it to the scene
    // document after every open.
    SoEventCallback* GetEventNode() const { return m_pEventNode; }
    // The view's render action: it draws the selected paths tinted and the pre-highlighted
    // path outlined over the scene.
    SoFilledHighlightRenderAction* GetRenderAction() const { return m_pRenderAction; }

    // Replaces the process's tick clock (null: the steady clock again).
    static void SetTickClock(TickClock clock);
    // The time of the last left press, shared by every view; 0 when no press is pending.
    static std::uint64_t GetLastPressTime() { return s_lastPressTime; }
    static void ResetLastPressTime() { s_lastPressTime = 0; }
    // Replaces how the running command is found (null: the frame's command manager).
    void SetCommandIdSource(CommandIdSource source) { m_commandId = std::move(source); }

    // Viewer modes 0 to 7 become the scene state's mouse action (others 0); 0 also redraws.
    static void modeChangedCB(void* data, int mode);

    // Turns the camera to the orientation: at once while the viewer's animation is off,
    // else in steps of the timer sensor (more the further the view direction turns).
    void FlyToOrientation(const SbRotation& target);
    bool IsFlying() const;
    // One step of the flight (the timer sensor's callback calls it).
    void FlyTick();
    int FlyIncrement() const { return m_nFlyIncrement; }

    bool IsRubberBandActive() const { return m_bRubberBand; }
    // The end of a rubber-band drag (command 33114): erases the band and selects inside it
    // when the drag recorded two positions and spans at least 2 x 2 pixels. Returns the
    // number of paths selected.
    int OnRubberBandEnd();
    // Frame selection between two corners (client pixels, y down): selects the visible leaf
    // instances whose bounding-box centre lies inside; 0 selected for a band narrower or
    // lower than 2 pixels. Returns the number of paths selected.
    int FrameSelect(int x0, int y0, int x1, int y1);
    // The winding test of the centre against a closed polygon whose first two points span a
    // rectangle; fewer than two points contain nothing.
    static bool IsInside(const std::vector<SbVec2f>& polygon, const SbVec2f& centre);

    // With the zoom-box mode on a drag clears the selection it made.
    void SetZoomBoxMode(bool on) { m_bZoomBoxMode = on; }
    bool GetZoomBoxMode() const { return m_bZoomBoxMode; }
    // The last rubber band (client pixels), the corner with the smaller x first.
    void GetRubberBand(int& x0, int& y0, int& x1, int& y1) const {
        const bool swap = m_x1 < m_x0;
        x0 = swap ? m_x1 : m_x0;
        y0 = swap ? m_y1 : m_y0;
        x1 = swap ? m_x0 : m_x1;
        y1 = swap ? m_y0 : m_y1;
    }

    // The picture kit last picked with the left button, for the picture-note editor.
    SoKAF_ImageKit* GetPickedImageKit() const { return m_pPickedImageKit; }
    void SetPickedImageKit(SoKAF_ImageKit* kit);

private:
    static void flyTickCB(void* data, SoSensor* sensor);
    static void mouseButtonCB(void* data, SoEventCallback* node);
    static void locationCB(void* data, SoEventCallback* node);
    static void keyboardCB(void* data, SoEventCallback* node);
    static std::uint64_t Now();

    void OnMouseButton(SoEventCallback* node);
    void OnLocation(SoEventCallback* node);
    void OnKeyboard(SoEventCallback* node);
    void PostToView(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void ToggleBandRectangle();
    // Takes the band's rectangle off the view when it is drawn.
    void EraseBand();
    static bool OnDragger(const SoPickedPoint* picked);
    // Client pixels (y down) of a viewport position (y up).
    SbVec2s ToClient(const SbVec2s& position) const;
    int SelectInside(const std::vector<SbVec2s>& positions);

    CKoltaView* m_pView;
    SoFilledHighlightRenderAction* m_pRenderAction;
    SoEventCallback* m_pEventNode;
    SoTimerSensor* m_pFlySensor;
    int m_nFlyCounter = 0;
    int m_nFlyIncrement = 0;
    SbRotation m_startOrientation, m_targetOrientation;
    SbVec3f m_startFocus, m_targetFocus;
    bool m_bRubberBand = false;
    // Whether the band's rectangle is on screen now.
    bool m_bBandDrawn = false;
    int m_x0 = 0, m_y0 = 0, m_x1 = 0, m_y1 = 0;
    std::vector<SbVec2s> m_recorded;
    SbVec2s m_lastPosition{0, 0};
    bool m_bZoomBoxMode = false;
    SoKAF_ImageKit* m_pPickedImageKit = nullptr;
    CommandIdSource m_commandId;

    static std::uint64_t s_lastPressTime;
    static TickClock s_clock;
};
