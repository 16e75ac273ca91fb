#pragma once

// The frame of a measure command that measures nothing yet: it sets up and tears down like the
// point-to-point measure (filter, preview node, colours, tips) and takes every pick without effect.
// The accumulative and area measures are such frames.

#include "CMeasureCmdBase.h"

class CMeasureFrameCmd : public CMeasureCmdBase {
public:
    void Mouse_LButtonDown(SoEventCallback* cb) override;
    void Mouse_RButtonDown(SoEventCallback* cb) override;
    void Location2EventCB(SoEventCallback* cb) override;
    long SelectioningCB(const SoPickedPoint* pick) override;

protected:
    CMeasureFrameCmd();
    // The frame keeps its picks: nothing reads them.
    void resetPicks() override;
};
