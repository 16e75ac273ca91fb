#include "SealThumbnail.h"

#include <QBitmap>
#include <QColor>
#include <QPainter>
#include <algorithm>

QPixmap SealThumbnail(const QImage& picture, const QSize& size) {
    QImage tile(size, QImage::Format_RGB888);
    tile.fill(Qt::white);
    QPainter painter(&tile);
    if (picture.isNull()) {
        painter.setPen(QColor(0xC0, 0xC0, 0xC0));
        painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), size), picture);
    }
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(tile);
    pixmap.setMask(pixmap.createMaskFromColor(Qt::white, Qt::MaskInColor));
    return pixmap;
}

QSize SealThumbnailSize(const QSize& picture, int box) {
    if (picture.width() <= 0 || picture.height() <= 0) return QSize(box, box);
    const double ratio = double(picture.width()) / picture.height();
    if (ratio < 1) return QSize(std::max(1, int(ratio * box)), box);
    return QSize(box, std::max(1, int(box / ratio)));
}
