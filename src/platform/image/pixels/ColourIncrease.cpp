/*
 * Raises a picture's colour depth without changing a colour: the control's number becomes a
 * choice, the choice a depth, and the depth decides between copying indices with their palette and
 * writing every pixel out as a direct colour.
 */
#include "platform/image/pixels/ColourIncrease.h"

#include <algorithm>

namespace kv::image {

// The cast relies on the enumerators being numbered 0 to 3 without gaps.
std::optional<ColourIncrease> ColourIncreaseFromChoice(int choice) {
    if (choice < 0 || choice > 3) {
        return std::nullopt;
    }
    return static_cast<ColourIncrease>(choice);
}

int IncreaseDepth(ColourIncrease increase) {
    switch (increase) {
    case ColourIncrease::Colours16:
        return 4;
    case ColourIncrease::Colours256:
        return 8;
    case ColourIncrease::Colours16M:
        return 24;
    case ColourIncrease::None:
        break;
    }
    return 0;
}

PixmapResult IncreaseColours(const Pixmap& pixmap, ColourIncrease increase) {
    const int depth = IncreaseDepth(increase);
    // Tested before the comparison below, as None has depth 0 and would otherwise count as a
    // decrease.
    if (depth == 0 || depth == pixmap.BitsPerPixel()) {
        return pixmap;
    }
    if (depth < pixmap.BitsPerPixel()) {
        return PixelError::NotAnIncrease;
    }
    if (Pixmap::IsIndexedDepth(depth)) {
        // Only indexed pictures are shallower than 8 bits, so indices and palette carry over.
        Pixmap out = *Pixmap::Create(pixmap.Width(), pixmap.Height(), depth, pixmap.Palette());
        for (int y = 0; y < pixmap.Height(); ++y) {
            // Rows hold one index per byte at every indexed depth, so 4 to 8 bits needs no
            // repacking.
            const auto in = pixmap.Row(y);
            std::copy(in.begin(), in.end(), out.MutableRow(y).begin());
        }
        return out;
    }
    Pixmap out = *Pixmap::Create(pixmap.Width(), pixmap.Height(), depth);
    for (int y = 0; y < pixmap.Height(); ++y) {
        for (int x = 0; x < pixmap.Width(); ++x) {
            out.SetColour(x, y, pixmap.Colour(x, y));
        }
    }
    return out;
}

PixmapResult IncreaseColours(const Pixmap& pixmap, int increase) {
    const std::optional<ColourIncrease> choice = ColourIncreaseFromChoice(increase);
    if (!choice) {
        return PixelError::UnknownChoice;
    }
    return IncreaseColours(pixmap, *choice);
}

} // namespace kv::image
