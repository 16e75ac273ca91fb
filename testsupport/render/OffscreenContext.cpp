#include "OffscreenContext.h"

#include <Inventor/C/glue/gl.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>
#include <cstdio>
#include <memory>

namespace rendertest {
namespace {

struct QtOffscreen {
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLContext> context;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
    QOpenGLContext* previousContext = nullptr;
    QSurface* previousSurface = nullptr;
};

QSurfaceFormat OffscreenFormat() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    return format;
}

void RememberCurrent(QtOffscreen& data) {
    data.previousContext = QOpenGLContext::currentContext();
    data.previousSurface = data.previousContext ? data.previousContext->surface() : nullptr;
}

void RestorePrevious(QtOffscreen& data) {
    if (data.previousContext && data.previousContext != data.context.get())
        data.previousContext->makeCurrent(data.previousSurface);
    data.previousContext = nullptr;
    data.previousSurface = nullptr;
}

// Makes the surface, the context and the framebuffer object; says which failed, or nullptr.
const char* TryCreate(QtOffscreen& data, unsigned int width, unsigned int height) {
    const QSurfaceFormat format = OffscreenFormat();
    data.surface = std::make_unique<QOffscreenSurface>();
    data.surface->setFormat(format);
    data.surface->create();
    if (!data.surface->isValid()) return "the surface";
    data.context = std::make_unique<QOpenGLContext>();
    data.context->setFormat(format);
    if (!data.context->create()) return "the context";

    RememberCurrent(data);
    if (!data.context->makeCurrent(data.surface.get())) {
        RestorePrevious(data);
        return "making the context current";
    }
    QOpenGLFramebufferObjectFormat fboFormat;
    fboFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    fboFormat.setInternalTextureFormat(0x8058 /* GL_RGBA8 */);
    data.fbo = std::make_unique<QOpenGLFramebufferObject>(int(width), int(height), fboFormat);
    const bool valid = data.fbo->isValid();
    if (!valid) data.fbo.reset();
    data.context->doneCurrent();
    RestorePrevious(data);
    return valid ? nullptr : "the framebuffer object";
}

cc_glglue_offscreen_data Create(unsigned int width, unsigned int height) {
    // Coin takes a failure for good: a failed first context (its probe of the largest size) leaves
    // the process without offscreen drawing, and a later one halves the tile size for the rest of
    // the process; tiles cut and shift a picture drawn as pixels (SoImage, scaled). The log says
    // which step failed.
    auto data = std::make_unique<QtOffscreen>();
    if (const char* failed = TryCreate(*data, width, height)) {
        std::fprintf(stderr, "offscreen rendering %ux%u: %s could not be made\n", width, height, failed);
        return nullptr;
    }
    return data.release();
}

SbBool MakeCurrent(cc_glglue_offscreen_data context) {
    auto* data = static_cast<QtOffscreen*>(context);
    RememberCurrent(*data);
    if (!data->context->makeCurrent(data->surface.get())) return FALSE;
    return data->fbo->bind() ? TRUE : FALSE;
}

void ReinstatePrevious(cc_glglue_offscreen_data context) {
    auto* data = static_cast<QtOffscreen*>(context);
    data->fbo->release();
    data->context->doneCurrent();
    RestorePrevious(*data);
}

void Destruct(cc_glglue_offscreen_data context) {
    std::unique_ptr<QtOffscreen> data(static_cast<QtOffscreen*>(context));
    if (data->context->makeCurrent(data->surface.get())) {
        data->fbo.reset();
        data->context->doneCurrent();
    }
}

cc_glglue_offscreen_cb_functions callbacks = {&Create, &MakeCurrent, &ReinstatePrevious, &Destruct};

}  // namespace

void InstallQtOffscreenContext() {
    cc_glglue_context_set_offscreen_cb_functions(&callbacks);
}

}  // namespace rendertest
