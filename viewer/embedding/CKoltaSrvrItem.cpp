#include "CKoltaSrvrItem.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoOffscreenRenderer.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QPainter>
#include <QString>

#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "QtOffscreenContext.h"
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
    // Coin's own GLX context fails on some X servers; Qt's works wherever Qt draws.
    kolta::InstallQtOffscreenContext();
    const SbViewportRegion region(kPicturePixels, kPicturePixels);
    SoSeparator* root = new SoSeparator;
    root->ref();
    root->addChild(WhiteLight(-1, 0, 0));
    root->addChild(WhiteLight(0, -1, 0));
    root->addChild(WhiteLight(0, 0, -1));
    if (SoCamera* camera = viewer->getCamera()) root->addChild(camera);
    root->addChild(scene);
    SoOffscreenRenderer renderer(region);
    renderer.setComponents(SoOffscreenRenderer::RGB);
    renderer.setBackgroundColor(viewer->getBackgroundColor());
    QImage image(kPicturePixels, kPicturePixels, QImage::Format_RGB32);
    image.fill(Qt::black);
    if (renderer.render(root) && renderer.getComponents() == SoOffscreenRenderer::RGB) {
        // The renderer's rows run bottom first.
        const unsigned char* buffer = renderer.getBuffer();
        for (int y = 0; buffer && y < kPicturePixels; ++y) {
            const unsigned char* row = buffer + std::size_t(kPicturePixels - 1 - y) * kPicturePixels * 3;
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < kPicturePixels; ++x)
                line[x] = qRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
        }
    }
    root->unref();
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
