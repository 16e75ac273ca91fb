#pragma once

// Point-to-point distance (24705) and multi-point measure (24732): two picked points become a
// distance measurement PMI in the top prototype. 24705 releases both points after each
// measurement, 24732 keeps the first, so that further second points measure from it.

#include <Inventor/SbVec2s.h>

#include "CMeasureCmdBase.h"

struct CMeasureDistanceCmdP;

class CMeasureDistanceCmd : public CMeasureCmdBase {
    KOLTA_DECLARE_DYNCREATE(CMeasureDistanceCmd)
public:
    CMeasureDistanceCmd();
    ~CMeasureDistanceCmd() override;

    void Init() override;
    int Run() override;
    void Mouse_LButtonDown(SoEventCallback* cb) override;
    void Mouse_RButtonDown(SoEventCallback* cb) override;
    void Location2EventCB(SoEventCallback* cb) override;
    long SelectioningCB(const SoPickedPoint* pick) override;

    // The layout A, A', B, B' of the two picks (or their snap points) with the dimension line
    // through the text position; -1 unless exactly two picks are made and they lie apart.
    int PreparingData(const SbVec3f& text, double out[4][3]) const;
    // Forgets both snap points.
    void ClearZero();

protected:
    bool textPosition(const SbVec2s& position, SbVec3f& out) const override;
    void hoverFirst(SoPickedPoint* hovered) override;
    void previewAt(const SbVec3f& text) override;
    void commitAt(const SbVec3f& text) override;
    void resetPicks() override;
    void otherUpdate(int type) override;

private:
    void reset(bool hide);
    // Where the text goes for a pointer at the window position: on the camera-facing plane through
    // the middle of the two picks, or on the focal plane without a camera.

    CMeasureDistanceCmdP* m_p;
    UINT m_nCmdID = 0;
    double m_FirstSnap[3] = {0, 0, 0};
    double m_SecondSnap[3] = {0, 0, 0};
    bool m_bFirstSnapped = false;
    bool m_bSecondSnapped = false;
    bool m_bBothSnapped = false;
};
