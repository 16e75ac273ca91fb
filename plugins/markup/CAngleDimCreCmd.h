#pragma once

// Angle (24709): the angle dimension between two straight lines that meet, in their plane.

#include <Inventor/SbPlane.h>

#include "CMeasureCmdBase.h"

class SoKAF_Marker;

class CAngleDimCreCmd : public CMeasureCmdBase {
    KOLTA_DECLARE_DYNCREATE(CAngleDimCreCmd)
public:
    CAngleDimCreCmd();

    void Init() override;
    void Mouse_LButtonDown(SoEventCallback* cb) override;
    void Mouse_RButtonDown(SoEventCallback* cb) override;
    void Location2EventCB(SoEventCallback* cb) override;
    long SelectioningCB(const SoPickedPoint* pick) override;
    long DeselectioningCB(const SoPickedPoint* pick) override;

protected:
    bool textPosition(const SbVec2s& position, SbVec3f& out) const override;
    void previewAt(const SbVec3f& text) override;
    void commitAt(const SbVec3f& text) override;
    void resetPicks() override;

private:
    struct Built;
    // The dimension of the two lines at the text position with the builder's extension lines.
    bool build(const SbVec3f& text, Built& out);
    void addMarks(SoKAF_FdtKit* kit, const Built& built);

    SbPlane m_Plane;
    bool m_bPlane = false;
    SoKAF_Marker* m_pHover = nullptr;
};
