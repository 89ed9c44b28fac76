#pragma once

#include <QImage>
#include <QString>
#include <array>

namespace kv::image {
class ImageMan;
}

namespace kv::imaging {

// The palette of the shown picture: 256 entries, black where the picture has none; a picture
// of more than 256 colours has no palette (`overflow`, every entry black).
struct PaletteTables {
    std::array<QRgb, 256> entries{};
    bool overflow = false;
};

// The palette of `image` (null: nothing shown, every entry black): entries 0…min(size, 256) − 1.
PaletteTables ReadImagePalette(const image::ImageMan* image);

// The grid of 16 × 16 swatches of 7 × 7 pixels from 3, 3, row by row.
inline constexpr int kSwatch = 7;
inline constexpr int kGridMargin = 3;
inline constexpr int kGridSide = 2 * kGridMargin + 16 * kSwatch;
QImage PaletteGrid(const PaletteTables& tables);

// The heading of the listing and one line of it: the entry number and its red, green and blue
// values right-aligned under "ID", "Red", "Grn" and "Blue".
inline constexpr const char* kListingHeading = "ID    Red  Grn  Blue";
QString PaletteListingLine(int id, QRgb colour);
// All 256 lines, each ending in a line break.
QString PaletteListing(const PaletteTables& tables);

} // namespace kv::imaging
