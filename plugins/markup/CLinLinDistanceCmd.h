#pragma once

// Line to line (24713): the distance between two parallel straight edges.

#include "CMeasureCmdBase.h"

class CLinLinDistanceCmd : public CMeasureCmdBase {
    KOLTA_DECLARE_DYNCREATE(CLinLinDistanceCmd)
public:
    CLinLinDistanceCmd();

    void Init() override;
    void Mouse_LButtonDown(SoEventCallback* cb) override;
    void Mouse_RButtonDown(SoEventCallback* cb) override;
    void Location2EventCB(SoEventCallback* cb) override;
    long SelectioningCB(const SoPickedPoint* pick) override;

    // The layout F, F', S, S' (S the second line's start, F its foot on the first line) with the
    // dimension line through the text position; false (with its tip) unless the picks are two
    // parallel lines apart.
    bool PreparingData(const SbVec3f& text, double out[4][3]);

protected:
    bool textPosition(const SbVec2s& position, SbVec3f& out) const override;
    void previewAt(const SbVec3f& text) override;
    void commitAt(const SbVec3f& text) override;
    void hoverFirst(SoPickedPoint* hovered) override;
    void hoverSecond(SoPickedPoint* hovered) override;
    void otherUpdate(int type) override;

private:
    // The edge marks of both picks and the aid lines between F and S.
    void addMarks(SoKAF_FdtKit* kit, const double foot[3], const double start[3],
                  const SoPickedPoint* second);
};
