#pragma once

// The track command ("沿轨迹线移动"): the selected instances follow a track made of picked,
// connected reference curves, each smoothed by a B-spline fit; the motion is previewed in the
// dialog's own behaviour manager and recorded into the current animation on OK.

#include <Inventor/SbLinear.h>

#include <memory>
#include <vector>

#include "AssemblyOpsExport.h"
#include "CBaseCmdObj.h"
#include "HPoint.h"

class CAssyTrackCmdP;
class CAssyTrackDialog;
class CTransformEdit;
class SoDetail;
class SoKAF_EntityDetail;
class SoKAF_State;

namespace NS_AnimEngine {
class HBhvBehaviorManager;
}

class ASSEMBLYOPS_API CAssyTrackCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CAssyTrackCmd)
public:
    CAssyTrackCmd();
    ~CAssyTrackCmd() override;
    void Init() override;
    int Run() override;
    void Finish() override;
    long SelectioningCB(const SoPickedPoint* pick) override;
    void SelectionPathCB(const SoPath* path) override;
    void DeselectionPathCB(const SoPath* path) override;
    void Location2EventCB(SoEventCallback* cb) override;

    // Builds the track and records the held instances following it into manager; nothing for a
    // null or playing manager.
    void Rec(bool reverse, NS_AnimEngine::HBhvBehaviorManager* manager);
    // Records the same into the preview manager and plays it.
    void Preview(bool reverse, NS_AnimEngine::HBhvBehaviorManager* manager);
    // Highlights the hovered curve.
    void AppendConnectData(const SoPickedPoint* pick, const SoDetail* detail, SoKAF_State* state);
    // The track from the picked curves in pick order; true when it has a point. A curve that
    // touches neither end stops the building with a message; a curve whose fit fails is skipped
    // with one.
    bool BuildTrack();

    // The points a picked curve is fitted through, in world terms by the pick path: the vertices
    // of a curve or polyline edge, the ends of a straight edge, or start, middle and end of an
    // arc; none for anything else.
    static std::vector<SbVec3f> TrackPoints(const SoKAF_EntityDetail* detail, SoPath* path);

    const std::vector<NS_AnimEngine::HPoint>& Track() const;
    const std::vector<int>& SegmentEnds() const;
    CTransformEdit* GetEditor() const;
    CAssyTrackDialog* GetDialog() const;
    void PostText(const wchar_t* text);

private:
    void TakeInstancePath(const SoPath* path);
    std::unique_ptr<CAssyTrackCmdP> d;
};
