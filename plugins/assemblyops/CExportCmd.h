#pragma once

// Writes the current animation as an AVI video: a modeless dialog takes the file, compressor,
// frame rate, frame range and picture size, and the animation library's AVI output handler
// asks the command for each frame, which it renders off screen after moving the animation to
// the frame's tick. The command ends when the video is written or the dialog is cancelled.

#include <memory>

#include "AssemblyOpsExport.h"
#include "CBaseCmdObj.h"

class CExportCmdP;
class CExportDialog;

class ASSEMBLYOPS_API CExportCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CExportCmd)
public:
    CExportCmd();
    ~CExportCmd() override;
    void Init() override;
    int Run() override;
    void Finish() override;

    // The dialog while it exists.
    CExportDialog* GetDialog() const;
    // The last frame rendered (WM_USER+107): RGB rows from the top, the byte count is 0 when
    // nothing could be drawn.
    const unsigned char* FramePixels() const;
    std::size_t FrameBytes() const;

private:
    friend class CExportCmdP;
    std::unique_ptr<CExportCmdP> d;
};
