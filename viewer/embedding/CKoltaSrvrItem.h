#pragma once

#include <QImage>
#include <QSize>
#include <filesystem>

class CKoltaDoc;
class QPainter;

// The document's picture for others: its extent (60 mm square) and the model drawn off screen
// at 1280 by 1280 pixels under three white lights through the first view's camera, on the view's
// background colour. The picture is painted into a device or written as a PNG preview.
class CKoltaSrvrItem {
public:
    static constexpr int DVASPECT_CONTENT = 1;
    static constexpr int kPicturePixels = 1280;
    // HIMETRIC units (0.01 mm) of the content.
    static constexpr int kExtent = 6000;

    explicit CKoltaSrvrItem(CKoltaDoc& document) : m_document(document) {}

    // The content aspect is 6000 by 6000 (true); other aspects have no extent of their own here
    // (false, the size untouched).
    bool OnGetExtent(int aspect, QSize& size) const;
    // Paints the picture with its top-left corner at the logical point (1280, 1280), 1280 by
    // 1280 logical units. False without a device; true with nothing painted without a model.
    bool OnDraw(QPainter* device) const;
    // The picture; a null image without a model or a view, black when no OpenGL context can
    // be made.
    QImage RenderPicture() const;
    // The picture as a PNG file; false without a model or when the file cannot be written.
    bool ExportPreview(const std::filesystem::path& file) const;

private:
    CKoltaDoc& m_document;
};
