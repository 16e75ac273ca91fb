#include "SealThumbnail.h"

#include <QBitmap>
#include <QColor>
#include <QPainter>
#include <algorithm>

namespace {

QPixmap Tile(const QImage& picture, const QSize& size, const QRect& area) {
    QImage tile(size, QImage::Format_RGB888);
    tile.fill(Qt::white);
    QPainter painter(&tile);
    if (picture.isNull()) {
        painter.setPen(QColor(0xC0, 0xC0, 0xC0));
        painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(area, picture);
    }
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(tile);
    pixmap.setMask(pixmap.createMaskFromColor(Qt::white, Qt::MaskInColor));
    return pixmap;
}

}  // namespace

QPixmap SealThumbnail(const QImage& picture, const QSize& size) {
    return Tile(picture, size, QRect(QPoint(0, 0), size));
}

QPixmap SealTile(const QImage& picture, int box) {
    const QSize fitted = SealThumbnailSize(picture.size(), box);
    const QPoint corner((box - fitted.width()) / 2, (box - fitted.height()) / 2);
    return Tile(picture, QSize(box, box), QRect(corner, fitted));
}

QSize SealThumbnailSize(const QSize& picture, int box) {
    if (picture.width() <= 0 || picture.height() <= 0) return QSize(box, box);
    const double ratio = double(picture.width()) / picture.height();
    if (ratio < 1) return QSize(std::max(1, int(ratio * box)), box);
    return QSize(box, std::max(1, int(box / ratio)));
}
