#pragma once

#include "platform/image/pixels/Pixmap.h"

#include <QImage>
#include <optional>

namespace kv::image {

// A Qt image as the control's picture: grey and palette images stay indexed, anything with
// alpha is laid on white first (the control shows opaque pictures).
std::optional<Pixmap> PixmapFromQImage(const QImage& image, int indexedBits = 8);

// The picture for drawing, copying and JPEG writing (RGB32, or Indexed8 for palette pictures).
QImage QImageFromPixmap(const Pixmap& pixmap);

// The picture for painting without a copy: an image over the pixmap's own rows (RGB888, or
// Indexed8 with the palette), valid only while the pixmap lives unchanged. Painting it draws
// the same pixels as QImageFromPixmap's image, converting only the part that is painted.
QImage QImageViewOfPixmap(const Pixmap& pixmap);

} // namespace kv::image
