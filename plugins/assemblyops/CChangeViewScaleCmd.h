#pragma once

// The zoom factor of the 3-D view relative to the camera height at which the model was first
// shown, set in a small modeless dialog: its arrows zoom the camera at once, OK also stores the
// factor in the current model view (kit and model camera), so that it is saved with the model.
// The viewer starts it by class name with the parameters "ViewP" (the current model view) and
// "InitCameraHeight".

#include <memory>

#include "AssemblyOpsExport.h"
#include "CBaseCmdObj.h"

class CChangeViewScaleCmdP;
class CChangeViewScaleDialog;
class SoKAF_ModelDisplay;

class ASSEMBLYOPS_API CChangeViewScaleCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CChangeViewScaleCmd)
public:
    CChangeViewScaleCmd();
    ~CChangeViewScaleCmd() override;
    void Init() override;
    int Run() override;
    void Finish() override;

    // The dialog while it exists.
    CChangeViewScaleDialog* GetDialog() const;
    // From "ViewP", null when it is absent or no model view.
    SoKAF_ModelDisplay* GetModelView() const;
    // From "InitCameraHeight", 0 when it is absent.
    float GetInitCameraHeight() const;

private:
    std::unique_ptr<CChangeViewScaleCmdP> d;
};
