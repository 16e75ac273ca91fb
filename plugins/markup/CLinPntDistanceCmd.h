#pragma once

// Point to line (24712): the distance from a picked point (snapped to a feature point of its edge
// when near one) to a straight edge.

#include "CMeasureCmdBase.h"

class CLinPntDistanceCmd : public CMeasureCmdBase {
    KOLTA_DECLARE_DYNCREATE(CLinPntDistanceCmd)
public:
    CLinPntDistanceCmd();

    void Init() override;
    void Mouse_LButtonDown(SoEventCallback* cb) override;
    void Mouse_RButtonDown(SoEventCallback* cb) override;
    void Location2EventCB(SoEventCallback* cb) override;
    long SelectioningCB(const SoPickedPoint* pick) override;

    // The layout F, F', B, B' (B the point or its snap, F its foot on the line) through the text
    // position; -1 unless two picks are made and the first is a straight line.
    int PreparingData(const SbVec3f& text, double out[4][3], const double snap[3], bool useSnap) const;
    // 1 when the pick lies on a line or arc near one of its feature points (snap set), else 0.
    int CheckFeaturePnt(const SoPickedPoint* pick, double snap[3], bool useFilter) const;

protected:
    bool textPosition(const SbVec2s& position, SbVec3f& out) const override;
    void previewAt(const SbVec3f& text) override;
    void commitAt(const SbVec3f& text) override;
    void hoverFirst(SoPickedPoint* hovered) override;
    void hoverSecond(SoPickedPoint* hovered) override;
    void otherUpdate(int type) override;

private:
};
