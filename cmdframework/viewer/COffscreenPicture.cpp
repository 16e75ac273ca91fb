#include "COffscreenPicture.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoGLCacheContextElement.h>
#include <Inventor/misc/SoContextHandler.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <cstdint>

struct COffscreenPicture::Impl {
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLContext> context;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
    std::uint32_t cacheContext = 0;
    bool failed = false;

    // The caller's context, made current again when the picture is done.
    struct Previous {
        QOpenGLContext* context = QOpenGLContext::currentContext();
        QSurface* surface = context ? context->surface() : nullptr;
        ~Previous() {
            if (context) context->makeCurrent(surface);
        }
    };

    bool MakeCurrent() {
        if (failed) return false;
        if (!context) {
            QSurfaceFormat format;
            format.setProfile(QSurfaceFormat::CompatibilityProfile);
            format.setDepthBufferSize(24);
            format.setStencilBufferSize(8);
            surface = std::make_unique<QOffscreenSurface>();
            surface->setFormat(format);
            surface->create();
            context = std::make_unique<QOpenGLContext>();
            context->setFormat(format);
            if (!surface->isValid() || !context->create()) {
                failed = true;
                return false;
            }
            cacheContext = SoGLCacheContextElement::getUniqueCacheContext();
        }
        return context->makeCurrent(surface.get());
    }

    ~Impl() {
        if (!context) return;
        Previous previous;
        if (context->makeCurrent(surface.get())) {
            fbo.reset();
            // Coin lets go of what it kept for the context before the context goes.
            SoContextHandler::destructingContext(cacheContext);
            context->doneCurrent();
        }
    }
};

COffscreenPicture::COffscreenPicture() : d(std::make_unique<Impl>()) {}
COffscreenPicture::~COffscreenPicture() = default;

QImage COffscreenPicture::Render(SoNode* root, int width, int height, const SbColor& background) {
    if (width <= 0 || height <= 0) return {};
    QImage picture(width, height, QImage::Format_RGB888);
    picture.fill(Qt::black);
    if (!root || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return picture;
    Impl::Previous previous;
    if (!d->MakeCurrent()) return picture;
    // Colour without alpha: blended (transparent) parts would otherwise leave an alpha below 1,
    // and the picture would come back premultiplied, darkened.
    if (!d->fbo || d->fbo->size() != QSize(width, height))
        d->fbo = std::make_unique<QOpenGLFramebufferObject>(
            width, height, QOpenGLFramebufferObject::CombinedDepthStencil, GL_TEXTURE_2D, GL_RGB8);
    if (!d->fbo->isValid() || !d->fbo->bind()) return picture;
    QOpenGLFunctions* gl = d->context->functions();
    gl->glViewport(0, 0, width, height);
    gl->glClearColor(background[0], background[1], background[2], 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    gl->glEnable(GL_DEPTH_TEST);
    SoGLRenderAction action{SbViewportRegion(short(width), short(height))};
    action.setCacheContext(d->cacheContext);
    action.apply(root);
    gl->glFinish();
    picture = d->fbo->toImage().convertToFormat(QImage::Format_RGB888);
    d->fbo->release();
    return picture;
}
