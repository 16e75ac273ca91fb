#pragma once

// Creates a clip plane: on one of the three main planes through the origin (and ends at once),
// through three picked points, or on a picked plane face. The plane is a user clipping-plane
// view of the active component's prototype and a display kit under the top prototype's root.

#include <Inventor/SbVec3f.h>

#include <memory>

#include "CBaseCmdObj.h"
#include "SectionPlanesExport.h"

class CSectionPlanesCreCmdP;

class SECTIONPLANES_API CSectionPlanesCreCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CSectionPlanesCreCmd)
public:
    // The clip-plane types, the command ids of the buttons.
    enum Type : int { XY = 24961, XZ = 24962, YZ = 24963, ThreePoints = 24964, OnFace = 24965 };

    CSectionPlanesCreCmd();
    ~CSectionPlanesCreCmd() override;
    void Init() override;
    int Run() override;
    void Finish() override;
    long SelectioningCB(const SoPickedPoint* pick) override;

    // A picked point in three-point mode, as the mouse callback takes it.
    void PickPoint(const SbVec3f& point);
    // Builds the plane through the first point with the normal; true when the model view and the
    // scene kit were made. Nothing is left in the model when the scene kit cannot be made.
    bool CreateClipPlane(const SbVec3f& point, const SbVec3f& normal);

    int GetClipPlaneType() const { return m_nClipPlaneType; }
    int GetPickCount() const;

private:
    std::unique_ptr<CSectionPlanesCreCmdP> d;
    int m_nClipPlaneType = 0;
    int m_nCreOption = 0;
    friend class CSectionPlanesCreCmdP;
};
