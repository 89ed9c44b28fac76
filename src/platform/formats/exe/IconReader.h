#pragma once

#include "platform/formats/core/ByteSource.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kv::formats {

// One image of an icon as its directory lists it (width and height 0 mean 256).
struct IconImageEntry {
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    std::uint8_t colorCount = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t bytes = 0;
};

// The first icon of a program, library or driver (PE or NE), or of an icon file, as the
// bytes of an icon file with the one image the program's icon panel shows: the 32 x 32 image
// with the most colours when there is one, else the size nearest to it. Nothing when the file
// has no icon.
std::optional<std::vector<std::uint8_t>> ExtractFirstIcon(const ByteSource& source);

// Which of `entries` the icon panel shows (an index into `entries`); entries must not be empty.
std::size_t ChooseIconImage(const std::vector<IconImageEntry>& entries);

} // namespace kv::formats
