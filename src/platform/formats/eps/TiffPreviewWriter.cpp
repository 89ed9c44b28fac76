/*
 * Builds a complete TIFF in memory from an RGB picture. It first tries to collect the colours into
 * a palette, then packs the pixels into a single strip, works out where each part will lie, and at
 * last writes header, tags, extra values and strip. The offsets are computed before anything is
 * written, so the writing order and the sizes of the parts must stay in step with them.
 */
#include "platform/formats/eps/TiffPreviewWriter.h"

#include <algorithm>
#include <array>
#include <map>

namespace kv::formats {

namespace {

constexpr std::uint16_t kShort = 3;
constexpr std::uint16_t kLong = 4;
constexpr std::uint16_t kRational = 5;

// One tag record, which takes 12 bytes in the file: two 16-bit fields and two 32-bit ones.
struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t value; // the value itself, or the offset of values that need more than 4 bytes
};

void Put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
}

// Red ends up in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the colour map code takes
// them apart again by the same shifts.
std::uint32_t PackedColor(const std::uint8_t* pixel) {
    return std::uint32_t{pixel[0]} << 16 | std::uint32_t{pixel[1]} << 8 | pixel[2];
}

} // namespace

std::vector<std::uint8_t> WriteTiffPreview(const RgbImage& image, bool allowPalette) {
    // Negative sides count as zero and so lead to an empty result.
    const std::size_t pixelCount =
        static_cast<std::size_t>(std::max(image.width, 0)) * std::size_t(std::max(image.height, 0));
    // The upper bound leaves room for the tags in front of the strip, so that 32-bit offsets and
    // sizes suffice.
    if (pixelCount == 0 || image.pixels.size() != pixelCount * 3 || pixelCount * 3 > 0xF0000000u) {
        return {};
    }

    // Index each distinct colour in order of first use; give up past 256.
    std::map<std::uint32_t, std::uint8_t> indices;
    bool palette = allowPalette;
    for (std::size_t i = 0; palette && i < pixelCount; ++i) {
        const std::uint32_t color = PackedColor(&image.pixels[i * 3]);
        if (indices.count(color) == 0) {
            // Checked before inserting, so an index is at most 255 and fits its byte. Exactly 256
            // colours still make a palette; the next new one switches to RGB.
            if (indices.size() == 256) {
                palette = false;
                break;
            }
            indices.emplace(color, static_cast<std::uint8_t>(indices.size()));
        }
    }

    // A palette as small as the colours allow, so a 2-colour picture reads back as 2 colours.
    const unsigned bits = indices.size() <= 2 ? 1 : indices.size() <= 16 ? 4 : 8;
    const std::uint32_t mapEntries = 1u << bits;
    std::vector<std::uint8_t> strip;
    if (palette) {
        // Each row starts on a byte.
        const std::size_t rowBytes = (static_cast<std::size_t>(image.width) * bits + 7) / 8;
        strip.assign(rowBytes * static_cast<std::size_t>(image.height), 0);
        for (std::size_t i = 0; i < pixelCount; ++i) {
            const std::size_t x = i % static_cast<std::size_t>(image.width);
            const std::size_t y = i / static_cast<std::size_t>(image.width);
            const std::size_t bit = x * bits;
            const unsigned index = indices[PackedColor(&image.pixels[i * 3])];
            // The leftmost pixel takes the highest bits. At 4 bits, pixel 0 is shifted by 4 and
            // pixel 1 by 0, sharing one byte. The OR relies on the strip having been zeroed.
            strip[y * rowBytes + bit / 8] |=
                static_cast<std::uint8_t>(index << (8 - bits - bit % 8));
        }
    } else {
        strip = image.pixels;
    }

    const auto dpi = [](int value) { return static_cast<std::uint32_t>(value > 0 ? value : 72); };
    // Must equal the number of entries listed below, since the offsets are derived from it.
    const std::uint16_t entryCount = palette ? 15 : 14;
    const std::uint32_t ifdOffset = 8;
    // Two bytes of count, 12 per tag and four for the next directory: extras start at 8 + 2 + 168
    // + 4 = 182 for RGB and at 194 for a palette.
    const std::uint32_t extraOffset = ifdOffset + 2 + 12u * entryCount + 4;
    // Extra values, in order: bits per sample (RGB only), two resolutions, the colour map.
    const std::uint32_t bitsOffset = extraOffset;
    const std::uint32_t xResOffset = bitsOffset + (palette ? 0 : 6);
    const std::uint32_t yResOffset = xResOffset + 8;
    const std::uint32_t mapOffset = yResOffset + 8;
    // For RGB the parts lie at 182, 188 and 196, and the strip at 204. A 2-colour palette has its
    // map at 210 and, after 12 bytes of map, its strip at 222.
    const std::uint32_t stripOffset = mapOffset + (palette ? 3 * mapEntries * 2 : 0);

    // Tags in ascending order, as readers expect.
    std::vector<Entry> entries = {
        {254, kLong, 1, 0},
        {256, kLong, 1, static_cast<std::uint32_t>(image.width)},
        {257, kLong, 1, static_cast<std::uint32_t>(image.height)},
        {258, kShort, palette ? 1u : 3u, palette ? bits : bitsOffset},
        {259, kShort, 1, 1},
        {262, kShort, 1, palette ? 3u : 2u},
        {273, kLong, 1, stripOffset},
        {277, kShort, 1, palette ? 1u : 3u},
        {278, kLong, 1, static_cast<std::uint32_t>(image.height)},
        {279, kLong, 1, static_cast<std::uint32_t>(strip.size())},
        {282, kRational, 1, xResOffset},
        {283, kRational, 1, yResOffset},
        {284, kShort, 1, 1},
        {296, kShort, 1, 2},
    };
    // The highest tag number, so adding it last keeps the order ascending.
    if (palette) {
        entries.push_back({320, kShort, 3 * mapEntries, mapOffset});
    }

    std::vector<std::uint8_t> out;
    out.reserve(stripOffset + strip.size());
    out.insert(out.end(), {'I', 'I', 42, 0});
    Put32(out, ifdOffset);
    Put16(out, static_cast<std::uint16_t>(entries.size()));
    for (const Entry& entry : entries) {
        Put16(out, entry.tag);
        Put16(out, entry.type);
        Put32(out, entry.count);
        // A single short sits in the first two bytes of the value field and is padded to four;
        // longer values are stored as an offset.
        if (entry.type == kShort && entry.count == 1) {
            Put16(out, static_cast<std::uint16_t>(entry.value));
            Put16(out, 0);
        } else {
            Put32(out, entry.value);
        }
    }
    // Zero ends the chain of directories: there is one picture.
    Put32(out, 0);
    if (!palette) {
        Put16(out, 8);
        Put16(out, 8);
        Put16(out, 8);
    }
    // Each resolution is a fraction with denominator 1, in dots per inch as tag 296 says.
    Put32(out, dpi(image.xDpi));
    Put32(out, 1);
    Put32(out, dpi(image.yDpi));
    Put32(out, 1);
    if (palette) {
        // All reds, then all greens, then all blues, scaled to 16 bits.
        std::array<std::array<std::uint16_t, 256>, 3> map{};
        for (const auto& [color, index] : indices) {
            // Multiplying by 257 stretches the range exactly: 0 stays 0 and 255 becomes 65535.
            map[0][index] = static_cast<std::uint16_t>(((color >> 16) & 0xFF) * 257);
            map[1][index] = static_cast<std::uint16_t>(((color >> 8) & 0xFF) * 257);
            map[2][index] = static_cast<std::uint16_t>((color & 0xFF) * 257);
        }
        for (const auto& channel : map) {
            // Writes as many entries as tag 320 announces. Slots without a colour stay zero: 3
            // colours in a 16-entry map leave 13 black ones.
            for (std::uint32_t i = 0; i < mapEntries; ++i) {
                Put16(out, channel[i]);
            }
        }
    }
    out.insert(out.end(), strip.begin(), strip.end());
    return out;
}

} // namespace kv::formats
