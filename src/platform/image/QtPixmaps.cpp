/*
 * Converts pictures between Qt's QImage and Pixmap. Inwards, grey and palette images without alpha
 * are taken over with their indices, and whatever is left, including an indexed image that
 * FromIndexed8 rejects, goes through opaque 32-bit rows. Outwards, the rows are either copied into
 * a QImage of their own or wrapped in place; both ways take an indexed picture's colours from
 * ColourTableOf, so an index shows the same colour in either.
 */
#include "platform/image/QtPixmaps.h"

#include "platform/image/pixels/Palettes.h"

#include <QPainter>
#include <vector>

namespace kv::image {

std::optional<Pixmap> PixmapFromQImage(const QImage& source, int indexedBits) {
    if (source.isNull()) {
        return std::nullopt;
    }
    const int width = source.width();
    const int height = source.height();
    if (source.format() == QImage::Format_Grayscale8) {
        // Grey images are stored with 8 bits and the full grey palette, whatever indexedBits says.
        std::vector<Rgb> grey(GreyPalette().begin(), GreyPalette().end());
        return FromIndexed8(width, height, source.constBits(),
                            static_cast<std::size_t>(source.bytesPerLine()), grey, 8);
    }
    if ((source.format() == QImage::Format_Indexed8 || source.format() == QImage::Format_Mono ||
         source.format() == QImage::Format_MonoLSB) &&
        !source.hasAlphaChannel()) {
        // The mono formats pack eight pixels into a byte, while FromIndexed8 is given one byte per
        // pixel; the conversion unpacks them.
        const QImage indexed = source.convertToFormat(QImage::Format_Indexed8);
        std::vector<Rgb> palette;
        for (QRgb c : indexed.colorTable()) {
            palette.push_back(Rgb{static_cast<std::uint8_t>(qRed(c)),
                                  static_cast<std::uint8_t>(qGreen(c)),
                                  static_cast<std::uint8_t>(qBlue(c))});
        }
        int bits = indexedBits;
        // The depth doubles until the palette fits, up to 8: asked for 1 bit with 10 colours, it
        // goes 1, 2, 4, since 2 and 4 entries are too few and 16 are enough. The doubling needs an
        // indexedBits of at least 1.
        while (bits < 8 && (std::size_t{1} << bits) < palette.size()) {
            bits *= 2;
        }
        if (auto pixmap =
                FromIndexed8(width, height, indexed.constBits(),
                             static_cast<std::size_t>(indexed.bytesPerLine()), palette, bits)) {
            return pixmap;
        }
    }
    QImage opaque;
    if (source.hasAlphaChannel()) {
        opaque = QImage(width, height, QImage::Format_RGB32);
        opaque.fill(Qt::white);
        // The painter lives only in this block, so it has finished with the image before the rows
        // are read below.
        QPainter painter(&opaque);
        painter.drawImage(0, 0, source);
    } else {
        opaque = source.convertToFormat(QImage::Format_RGB32);
    }
    return FromRgba32(width, height, opaque.constBits(),
                      static_cast<std::size_t>(opaque.bytesPerLine()), RgbaLayout::Argb32);
}

namespace {

// Every index the depth allows, those past the palette black.
QList<QRgb> ColourTableOf(const Pixmap& pixmap) {
    QList<QRgb> table;
    for (const Rgb& c : pixmap.Palette()) {
        table.push_back(qRgb(c.r, c.g, c.b));
    }
    // A 4-bit picture with 10 colours gets 6 black entries, so indices 10 to 15 also find a
    // colour.
    while (table.size() < (1 << pixmap.BitsPerPixel())) {
        table.push_back(qRgb(0, 0, 0));
    }
    return table;
}

} // namespace

QImage QImageViewOfPixmap(const Pixmap& pixmap) {
    // Tested first, as the view below takes the address of row 0.
    if (pixmap.IsEmpty()) {
        return {};
    }
    // The const-data constructor never writes into the rows; a detach would copy them.
    QImage view(pixmap.Row(0).data(), pixmap.Width(), pixmap.Height(),
                static_cast<qsizetype>(pixmap.Stride()),
                pixmap.IsIndexed() ? QImage::Format_Indexed8 : QImage::Format_RGB888);
    if (pixmap.IsIndexed()) {
        view.setColorTable(ColourTableOf(pixmap));
    }
    return view;
}

QImage QImageFromPixmap(const Pixmap& pixmap) {
    if (pixmap.IsEmpty()) {
        return {};
    }
    if (pixmap.IsIndexed()) {
        QImage image(pixmap.Width(), pixmap.Height(), QImage::Format_Indexed8);
        image.setColorTable(ColourTableOf(pixmap));
        // Copied row by row because QImage pads its lines to 4 bytes: a picture 5 pixels wide has
        // lines of 8 bytes, which need not match the pixmap's stride.
        for (int y = 0; y < pixmap.Height(); ++y) {
            auto row = pixmap.Row(y);
            std::copy(row.begin(), row.end(), image.scanLine(y));
        }
        return image;
    }
    QImage image(pixmap.Width(), pixmap.Height(), QImage::Format_RGB32);
    ToRgba32(pixmap, image.bits(), static_cast<std::size_t>(image.bytesPerLine()),
             RgbaLayout::Argb32);
    return image;
}

} // namespace kv::image
