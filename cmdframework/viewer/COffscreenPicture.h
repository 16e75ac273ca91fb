#pragma once

// Draws a scene off screen into a framebuffer object of an OpenGL context of its own (Coin's
// offscreen renderer asks GLX for pbuffer limits, which fails inside the running viewer on
// Mesa's X servers). One object keeps its context and framebuffer between pictures of one
// size, so a run of pictures (the frames of a video) costs one set-up.

#include <Inventor/SbColor.h>

#include <QImage>
#include <memory>

#include "CmdFrameworkExport.h"

class SoNode;

class CMDFRAMEWORK_API COffscreenPicture {
public:
    COffscreenPicture();
    ~COffscreenPicture();
    COffscreenPicture(const COffscreenPicture&) = delete;
    COffscreenPicture& operator=(const COffscreenPicture&) = delete;

    // root drawn at width by height pixels on the background colour, RGB888 rows from the top;
    // black when no OpenGL context can be made (also without a GUI application), null for an
    // empty size. The caller's current context is current again afterwards.
    QImage Render(SoNode* root, int width, int height, const SbColor& background);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
