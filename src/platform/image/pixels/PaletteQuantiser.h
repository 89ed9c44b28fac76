#pragma once

#include "platform/image/pixels/Pixmap.h"

#include <optional>
#include <vector>

namespace kv::image {

// The colours `pixmap` shows, in the order they first appear (row by row), or nothing when
// there are more than `limit` of them.
std::optional<std::vector<Rgb>> DistinctColours(const Pixmap& pixmap, int limit);

// A palette of at most `maxColours` (1 to 256) entries for showing `pixmap`: its own colours
// when it has no more than that; otherwise Wu's quantiser (colour space split, box by box, where
// a cut removes the most squared error), its box means then polished by two rounds of moving
// each entry to the mean of the colours nearest to it.
std::vector<Rgb> OptimalPalette(const Pixmap& pixmap, int maxColours = 256);

} // namespace kv::image
