#pragma once

// The frame of the distances from a plane face: to a parallel face, to a parallel straight line
// or to a point. The face is picked first, then the second element, then the text is placed; the
// face and what the mouse is over show in two markers meanwhile.

#include "CMeasureCmdBase.h"

class SoKAF_Marker;

class CFaceMeasureCmd : public CMeasureCmdBase {
public:
    enum Kind { FACE_TO_FACE, LINE_TO_FACE, POINT_TO_FACE };

    void Init() override;
    void Mouse_LButtonDown(SoEventCallback* cb) override;
    void Mouse_RButtonDown(SoEventCallback* cb) override;
    void Location2EventCB(SoEventCallback* cb) override;
    long SelectioningCB(const SoPickedPoint* pick) override;
    void UpdateDataCmd(const UpdateDataType& type, const SoKAF_Value& value) override;

    // 0 when the second pick can be measured against the face of the first; else the tip that
    // says why (the tip is sent).
    int CheckingData(const SoPickedPoint* face, const SoPickedPoint* second);

protected:
    bool textPosition(const SbVec2s& position, SbVec3f& out) const override;
    explicit CFaceMeasureCmd(Kind kind);

    void previewAt(const SbVec3f& text) override;
    void commitAt(const SbVec3f& text) override;
    void resetPicks() override;

private:
    struct Layout;
    UINT secondTip() const;
    bool layout(const SbVec3f& text, Layout& out) const;
    std::unique_ptr<Mox_PMI> build(const Layout& layout, const SbVec3f& text) const;
    void addMarks(SoKAF_FdtKit* kit, const Layout& layout) const;

    void clearMarkers();

    Kind m_kind;
    SoKAF_Marker* m_pFace = nullptr;
    SoKAF_Marker* m_pHover = nullptr;
};
