/*
 * Reads a picture's palette into a fixed table of 256 colours and turns that table into an image
 * or a text. The table is complete whatever the picture holds, so the drawing and listing
 * functions index all 256 entries without asking for a size.
 */
#include "imaging/PaletteTables.h"

#include "platform/image/ImageMan.h"

#include <QPainter>
#include <algorithm>

namespace kv::imaging {

PaletteTables ReadImagePalette(const image::ImageMan* image) {
    PaletteTables tables;
    tables.entries.fill(qRgb(0, 0, 0));
    if (!image || !image->IsLoaded()) {
        return tables;
    }
    if (image->NumColors() > 256) {
        tables.overflow = true;
        return tables;
    }
    // A palette of 16 colours fills entries 0 to 15, and the rest keep the black set above.
    const int size = std::min(image->PaletteSize(), 256);
    for (int index = 0; index < size; ++index) {
        const QRgb entry = image->PaletteEntry(index);
        // qRgb sets the alpha to 255, so an entry's own alpha is dropped.
        tables.entries[static_cast<std::size_t>(index)] =
            qRgb(qRed(entry), qGreen(entry), qBlue(entry));
    }
    return tables;
}

QImage PaletteGrid(const PaletteTables& tables) {
    QImage grid(kGridSide, kGridSide, QImage::Format_RGB32);
    grid.fill(Qt::white);
    QPainter painter(&grid);
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            // Row 2, column 5 is entry 37, drawn at x = 3 + 35 = 38 and y = 3 + 14 = 17.
            painter.fillRect(kGridMargin + column * kSwatch, kGridMargin + row * kSwatch, kSwatch,
                             kSwatch,
                             QColor(tables.entries[static_cast<std::size_t>(row * 16 + column)]));
        }
    }
    return grid;
}

QString PaletteListingLine(int id, QRgb colour) {
    // The columns end where "ID", "Red", "Grn" and "Blue" of the heading end (+1 for the id).
    return QStringLiteral("%1%2%3%4")
        .arg(id, 3)
        .arg(qRed(colour), 6)
        .arg(qGreen(colour), 5)
        .arg(qBlue(colour), 6);
}

QString PaletteListing(const PaletteTables& tables) {
    QString text;
    // A line takes 3 + 6 + 5 + 6 characters and its break, 21 in all, so the reserved room covers
    // the whole text.
    text.reserve(256 * 22);
    for (int id = 0; id < 256; ++id) {
        text += PaletteListingLine(id, tables.entries[static_cast<std::size_t>(id)]);
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace kv::imaging
