#pragma once

// Linear length (24730): the length dimension of a picked straight line.

#include "CMeasureCmdBase.h"

class CLinLenDimCreCmd : public CMeasureCmdBase {
    KOLTA_DECLARE_DYNCREATE(CLinLenDimCreCmd)
public:
    CLinLenDimCreCmd();

    void Mouse_LButtonDown(SoEventCallback* cb) override;
    void Mouse_RButtonDown(SoEventCallback* cb) override;
    void Location2EventCB(SoEventCallback* cb) override;
    long SelectioningCB(const SoPickedPoint* pick) override;
    long DeselectioningCB(const SoPickedPoint* pick) override;

    // S, S', E, E': the line's ends and the dimension line through the text position parallel to
    // it; false without a pick or a line.
    bool PreparingData(const SbVec3f& text, double out[4][3]) const;

protected:
    bool textPosition(const SbVec2s& position, SbVec3f& out) const override;
    void hoverFirst(SoPickedPoint* hovered) override;
    void previewAt(const SbVec3f& text) override;
    void commitAt(const SbVec3f& text) override;

private:
};
