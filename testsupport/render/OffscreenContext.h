#pragma once

namespace rendertest {

// Makes Coin's offscreen rendering (SoOffscreenRenderer) use a Qt OpenGL context: a
// QOffscreenSurface, a QOpenGLContext (compatibility profile) and a framebuffer object with 24-bit
// depth and 8-bit stencil. Coin's own GLX offscreen context fails under Xvfb with Mesa. Needs a
// QGuiApplication; installing twice does nothing.
void InstallQtOffscreenContext();

}  // namespace rendertest
