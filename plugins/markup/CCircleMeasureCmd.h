#pragma once

// The frame of the two measures between picked circles or arcs: axis to axis and centre to centre.
// Both pick two circles, mark them while the pointer moves and measure once the text is placed;
// they differ in what they measure and accept.

#include "CMeasureCmdBase.h"

class SoKAF_Marker;

class CCircleMeasureCmd : public CMeasureCmdBase {
public:
    void Init() override;
    void Mouse_LButtonDown(SoEventCallback* cb) override;
    void Mouse_RButtonDown(SoEventCallback* cb) override;
    void Location2EventCB(SoEventCallback* cb) override;
    long SelectioningCB(const SoPickedPoint* pick) override;

    // 0 when the two picked circles can be measured; -1 a curve missing, 3 the same centre, and
    // for the axis measure 1 (2) normals not parallel (null), 4 coaxial.
    int CheckingData(const SoPickedPoint* first, const SoPickedPoint* second) const;

protected:
    bool textPosition(const SbVec2s& position, SbVec3f& out) const override;
    explicit CCircleMeasureCmd(bool axis);

    // The PMI of the two picks with the text at the position; null when it cannot be built.
    virtual std::unique_ptr<Mox_PMI> buildMeasure(const SbVec3f& text) = 0;
    SoKAF_Marker* firstMarker() const { return m_pFirst; }
    SoKAF_Marker* secondMarker() const { return m_pSecond; }

    void previewAt(const SbVec3f& text) override;
    void commitAt(const SbVec3f& text) override;
    void hoverFirst(SoPickedPoint* hovered) override;
    void hoverSecond(SoPickedPoint* hovered) override;
    void resetPicks() override;
    void otherUpdate(int type) override;

private:
    void addCircleMarks(SoKAF_FdtKit* kit);
    void clearMarkers(bool both);

    bool m_bAxis;
    SoKAF_Marker* m_pFirst = nullptr;
    SoKAF_Marker* m_pSecond = nullptr;
};
