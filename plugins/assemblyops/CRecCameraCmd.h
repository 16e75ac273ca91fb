#pragma once

// Camera keys while the user moves the view: every turn, zoom or pan records one key when it
// ends, and the first move of an animation without camera keys records its starting camera too.
// The command stays until the framework ends it.

#include <memory>

#include "AssemblyOpsExport.h"
#include "CBaseCmdObj.h"

class CRecCameraCmdP;
class SoCamera;
class SoKAF_MainDoc;
class SbViewportRegion;

class ASSEMBLYOPS_API CRecCameraCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CRecCameraCmd)
public:
    CRecCameraCmd();
    ~CRecCameraCmd() override;
    void Init() override;
    int Run() override;
    void Finish() override;

    // The viewer's interaction mode changed (0 ended; 2, 3, 4 turning, zooming, panning).
    void OnModeChanged(int mode);

    // The camera as a key: its orientation as rotation rows, the target point in row 3 and the
    // zoom for the window's aspect ratio.
    static void CameraKey(SoCamera* camera, SoKAF_MainDoc* doc, const SbViewportRegion& region,
                          float matrix[16], float scale[3]);

private:
    std::unique_ptr<CRecCameraCmdP> d;
};
