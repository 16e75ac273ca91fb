#pragma once

// Thumbnails of seal pictures, as the seal page, the seal dialog and the ribbon's seal gallery
// show them: the picture drawn into a tile on opaque white, white being the transparent colour.

#include <QImage>
#include <QPixmap>
#include <QSize>

#include "KoltaConfigExport.h"

// The picture stretched over a tile of the size; a picture that cannot be read leaves the white
// tile with a grey frame.
KOLTACONFIG_API QPixmap SealThumbnail(const QImage& picture, const QSize& size);
// The picture fitted into a square tile of box pixels with its aspect ratio kept, centred; the
// rest of the tile is white (transparent). A picture that cannot be read gives the framed tile.
KOLTACONFIG_API QPixmap SealTile(const QImage& picture, int box);
// The size of a picture fitted into a square box with its aspect ratio kept (whole pixels,
// truncated); the box for a picture without size.
KOLTACONFIG_API QSize SealThumbnailSize(const QSize& picture, int box);
