#pragma once

// The clip-plane switches that act at once and end: cutting, capping and direction of the
// selected clip plane (the tail of the last selected path), and the union of all clip planes.

#include "CBaseCmdObj.h"
#include "SectionPlanesExport.h"

class SoKAF_ModelDisplay;

// Cutting (24966) and capping (24967) of the selected clip plane: each run turns the flag over.
class SECTIONPLANES_API CClipPlaneCuttingCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CClipPlaneCuttingCmd)
public:
    void Init() override;
    int Run() override;
    SoKAF_ModelDisplay* GetSelectedDisplay() const { return m_pDisplay; }

protected:
    SoKAF_ModelDisplay* m_pDisplay = nullptr;
};

class SECTIONPLANES_API CClipPlaneCappingCmd : public CClipPlaneCuttingCmd {
    KOLTA_DECLARE_DYNCREATE(CClipPlaneCappingCmd)
public:
    int Run() override;
};

// Reverse (24968): the plane stays in place and faces the other way, in the scene and in the
// model's plane surface (normal and distance negated, origin kept).
class SECTIONPLANES_API CClipPlaneReverseCmd : public CClipPlaneCuttingCmd {
    KOLTA_DECLARE_DYNCREATE(CClipPlaneReverseCmd)
public:
    int Run() override;
    // False when the display has no model plane surface to turn.
    static bool ReversePlane(SoKAF_ModelDisplay* display);
};

// Union mode (24971) of the scene state; without a state the command waits to be ended.
class SECTIONPLANES_API CClipPlaneUnionCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CClipPlaneUnionCmd)
public:
    int Run() override;
};
