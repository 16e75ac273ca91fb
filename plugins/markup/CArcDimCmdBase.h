#pragma once

// The frame of the dimensions of one picked circle or arc (diameter, radius, arc length): the
// circle is picked, its plane becomes the annotation plane the mouse is projected onto, every
// move previews the dimension and a click stores it; then the command waits for the next circle.

#include <Inventor/SbPlane.h>

#include <memory>

#include "CMeasureCmdBase.h"

class SoKAF_Marker;

class CArcDimCmdBase : public CMeasureCmdBase {
public:
    void Init() override;
    void Mouse_LButtonDown(SoEventCallback* cb) override;
    void Mouse_RButtonDown(SoEventCallback* cb) override;
    void Location2EventCB(SoEventCallback* cb) override;
    long SelectioningCB(const SoPickedPoint* pick) override;
    long DeselectioningCB(const SoPickedPoint* pick) override;

protected:
    bool textPosition(const SbVec2s& position, SbVec3f& out) const override;
    // What differs between the three: the plane rule of the annotation plane, whether the hover
    // marker is cleared before previews and commits, the tip after a commit and the tip on a click.
    struct Kind {
        int planeMode;
        bool clearsHover;
        UINT committedTip;  // 0: none
        bool readyTipOnClick;
        bool hoverNeedsFilter;
    };
    CArcDimCmdBase(const Kind& kind, UINT firstTip);

    // The dimension of the picked arc with its text at the position, or null.
    virtual std::unique_ptr<Mox_PMI> buildDimension(const SbVec3f& text) = 0;

    SoKAF_Marker* hoverMarker() const { return m_pHover; }

    void previewAt(const SbVec3f& text) override;
    void commitAt(const SbVec3f& text) override;
    void hoverFirst(SoPickedPoint* hovered) override;
    void resetPicks() override;

private:
    void markArc(SoKAF_NodeKit* node);

    Kind m_kind;
    std::unique_ptr<SbPlane> m_pPlane;
    SoKAF_Marker* m_pHover = nullptr;
};
