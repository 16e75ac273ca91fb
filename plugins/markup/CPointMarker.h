#pragma once

// Records picked points for a command and tells its parent window (WM_USER+101, wParam 1) each
// time one is added. The magnetic-line command counts its points with it.

#include <Inventor/SbVec3f.h>
#include <Inventor/fields/SoSFVec2f.h>
#include <Inventor/fields/SoSFVec2s.h>

#include "CMessageTarget.h"

class SoCoordinate3;
class SoFieldSensor;
class SoMarkerSet;
class SoSensor;

class CPointMarker : public CMessageTarget {
    KOLTA_DECLARE_DYNAMIC(CPointMarker)
public:
    CPointMarker();
    ~CPointMarker() override;

    // The window under parent with the control id.
    bool Create(HWND parent, UINT id);
    void AddMarkerPoint(const SbVec3f& point);

    int GetNumPoints() const;
    // Forgets every point.
    void ClearMarkerPoints();
    SoMarkerSet* GetMarkerSet() const { return m_pMarkerSet; }
    SoCoordinate3* GetCoordinates() const { return m_pCoords; }
    SoFieldSensor* GetSensor() const { return m_pSensor; }

    // The sensor's callback: a change of an attached screen position (an SoSFVec2s) is told to the
    // parent with wParam 2.
    static void MarkerFieldChanged(void* data, SoSensor* sensor);

private:
    SoMarkerSet* m_pMarkerSet;
    SoFieldSensor* m_pSensor;
    SoCoordinate3* m_pCoords;
    SoSFVec2s m_ScreenPos;
    SoSFVec2f m_NormalizedPos;
};
