#pragma once

#include <Inventor/SbRotation.h>
#include <Inventor/SbVec2f.h>
#include <Inventor/SbVec2s.h>
#include <Inventor/SbVec3f.h>

#include <vector>

class CKoltaView;
class SoSensor;
class SoTimerSensor;

// The 3-D view's companion: the camera's fly-to animation and the rubber band of frame
// selection with its inside test.
class CViewContext {
public:
    explicit CViewContext(CKoltaView* view);
    ~CViewContext();
    CViewContext(const CViewContext&) = delete;
    CViewContext& operator=(const CViewContext&) = delete;

    // Turns the camera to the orientation: at once while the viewer's animation is off,
    // else in steps of the timer sensor (more the further the view direction turns).
    void FlyToOrientation(const SbRotation& target);
    bool IsFlying() const;
    // One step of the flight (the timer sensor's callback calls it).
    void FlyTick();
    int FlyIncrement() const { return m_nFlyIncrement; }

    // The end of a rubber-band drag between two corners (client pixels, y down): selects the
    // visible leaf instances whose bounding-box centre lies inside; 0 selected for a band
    // narrower or lower than 2 pixels. Returns the number of paths selected.
    int FrameSelect(int x0, int y0, int x1, int y1);
    // The winding test of the centre against a closed polygon whose first two points span a
    // rectangle; fewer than two points contain nothing.
    static bool IsInside(const std::vector<SbVec2f>& polygon, const SbVec2f& centre);

private:
    static void flyTickCB(void* data, SoSensor* sensor);

    CKoltaView* m_pView;
    SoTimerSensor* m_pFlySensor;
    int m_nFlyCounter = 0;
    int m_nFlyIncrement = 0;
    SbRotation m_startOrientation, m_targetOrientation;
    SbVec3f m_startFocus, m_targetFocus;
};
