#include "CKoltaSrvrItem.h"

#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <QString>
#include <cstdio>

#include "CDocCommands.h"
#include "CKoltaDoc.h"
#include "IDocFrame.h"
#include "Mox_FileCheck.h"
#include "Mox_SafeFile.h"
#include "View3DInventorViewer.h"
#include "doc/SoKAF_MainDoc.h"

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
    View3DInventorViewer* viewer = m_document.GetFrame() ? m_document.GetFrame()->GetActiveViewer() : nullptr;
    SoKAF_MainDoc* scene = m_document.GetSceneDocument();
    if (!viewer || !scene || !m_document.HasModel()) return {};
    SoSeparator* root = new SoSeparator;
    root->ref();
    root->addChild(WhiteLight(-1, 0, 0));
    root->addChild(WhiteLight(0, -1, 0));
    root->addChild(WhiteLight(0, 0, -1));
    if (SoCamera* camera = viewer->getCamera()) root->addChild(camera);
    root->addChild(scene);
    const QImage picture =
        ::RenderPicture(root, kPicturePixels, kPicturePixels, viewer->getBackgroundColor());
    root->unref();
    return picture.convertToFormat(QImage::Format_RGB32);
}

bool CKoltaSrvrItem::OnDraw(QPainter* device) const {
    if (!device) return false;
    const QImage picture = RenderPicture();
    if (picture.isNull()) return true;
    device->drawImage(QRect(kPicturePixels, kPicturePixels, kPicturePixels, kPicturePixels), picture);
    return true;
}

bool CKoltaSrvrItem::ExportPreview(const std::filesystem::path& file) const {
    // A named pipe, a device or a folder at the path is refused before anything is drawn: an
    // open of it could wait for good.
    std::string reason;
    if (!Mox_FileCheck::CanWriteFile(file.native(), reason)) {
        std::fprintf(stderr, "Kolta: %s\n", reason.c_str());
        return false;
    }
    const QImage picture = RenderPicture();
    if (picture.isNull()) return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) return false;
    return Mox_SafeFile::WriteReplacing(file.native(), bytes.constData(), std::size_t(bytes.size()));
}
