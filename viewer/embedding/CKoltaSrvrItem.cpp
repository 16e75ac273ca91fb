#include "CKoltaSrvrItem.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoGLCacheContextElement.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QString>
#include <QSurfaceFormat>

#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "SoKAF_MainDoc.h"
#include "View3DInventorViewer.h"

namespace {

SoDirectionalLight* WhiteLight(float x, float y, float z) {
    auto* light = new SoDirectionalLight;
    light->intensity = 0.7f;
    light->color.setValue(1, 1, 1);
    light->direction.setValue(x, y, z);
    return light;
}

}  // namespace

bool CKoltaSrvrItem::OnGetExtent(int aspect, QSize& size) const {
    if (aspect != DVASPECT_CONTENT) return false;
    size = QSize(kExtent, kExtent);
    return true;
}

QImage CKoltaSrvrItem::RenderPicture() const {
    CKoltaView* view = m_document.GetActiveView();
    View3DInventorViewer* viewer = view ? view->GetViewer() : nullptr;
    SoKAF_MainDoc* scene = m_document.GetSceneDocument();
    if (!viewer || !scene || !m_document.HasModel()) return {};
    // A context and frame buffer of its own: Coin's offscreen canvas asks GLX for its largest
    // size, which fails on X servers without pbuffers.
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    QOffscreenSurface surface;
    surface.setFormat(format);
    surface.create();
    QOpenGLContext context;
    context.setFormat(format);
    QImage image(kPicturePixels, kPicturePixels, QImage::Format_RGB32);
    image.fill(Qt::black);
    QOpenGLContext* previous = QOpenGLContext::currentContext();
    QSurface* previousSurface = previous ? previous->surface() : nullptr;
    if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface)) return image;
    {
        QOpenGLFramebufferObjectFormat fboFormat;
        fboFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        QOpenGLFramebufferObject fbo(kPicturePixels, kPicturePixels, fboFormat);
        if (fbo.isValid() && fbo.bind()) {
            SoSeparator* root = new SoSeparator;
            root->ref();
            root->addChild(WhiteLight(-1, 0, 0));
            root->addChild(WhiteLight(0, -1, 0));
            root->addChild(WhiteLight(0, 0, -1));
            if (SoCamera* camera = viewer->getCamera()) root->addChild(camera);
            root->addChild(scene);
            const SbColor background = viewer->getBackgroundColor();
            QOpenGLFunctions* gl = context.functions();
            gl->glViewport(0, 0, kPicturePixels, kPicturePixels);
            gl->glClearColor(background[0], background[1], background[2], 1);
            gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            gl->glEnable(GL_DEPTH_TEST);
            SoGLRenderAction action(SbViewportRegion(kPicturePixels, kPicturePixels));
            action.setCacheContext(SoGLCacheContextElement::getUniqueCacheContext());
            action.apply(root);
            gl->glFinish();
            // The frame buffer's rows come back top first.
            image = fbo.toImage().convertToFormat(QImage::Format_RGB32);
            fbo.release();
            root->unref();
        }
    }
    context.doneCurrent();
    if (previous) previous->makeCurrent(previousSurface);
    return image;
}

bool CKoltaSrvrItem::OnDraw(QPainter* device) const {
    if (!device) return false;
    const QImage picture = RenderPicture();
    if (picture.isNull()) return true;
    device->drawImage(QRect(kPicturePixels, kPicturePixels, kPicturePixels, kPicturePixels), picture);
    return true;
}

bool CKoltaSrvrItem::ExportPreview(const std::filesystem::path& file) const {
    const QImage picture = RenderPicture();
    return !picture.isNull() && picture.save(QString::fromStdString(file.string()), "PNG");
}
