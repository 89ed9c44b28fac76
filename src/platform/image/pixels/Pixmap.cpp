/*
 * Stores pictures as rows of bytes, either palette indices or red, green and blue triples, and
 * converts them to and from 32-bit pixels. Create checks size, depth and palette before it
 * constructs anything, and both import functions go through it. Indices take a whole byte at every
 * indexed depth, and those past the palette read as black.
 */
#include "platform/image/pixels/Pixmap.h"

#include <cstring>
#include <utility>

namespace kv::image {

namespace {

// Negative sides are refused before the casts, which would turn them into huge values. The product
// is taken in 64 bits so it cannot overflow an int; a side of zero is allowed.
bool SizeFits(int width, int height) {
    if (width < 0 || height < 0 || width > Pixmap::kMaxSide || height > Pixmap::kMaxSide) {
        return false;
    }
    return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <=
           Pixmap::kMaxPixels;
}

} // namespace

// The pixels start at zero. Stride() is called while members are still being initialised, so the
// members it reads must be declared before data_.
Pixmap::Pixmap(int width, int height, int bits, std::vector<Rgb> palette)
    : width_(width), height_(height), bits_(bits), palette_(std::move(palette)),
      data_(static_cast<std::size_t>(height) * Stride(), 0) {}

std::optional<Pixmap> Pixmap::Create(int width, int height, int bitsPerPixel,
                                     std::vector<Rgb> palette) {
    if (!SizeFits(width, height)) {
        return std::nullopt;
    }
    if (IsIndexedDepth(bitsPerPixel)) {
        // A 4-bit picture may have up to 16 entries, and a shorter or empty palette is accepted
        // too. Direct pictures must come without one.
        if (palette.size() > (std::size_t{1} << bitsPerPixel)) {
            return std::nullopt;
        }
    } else if (!IsDirectDepth(bitsPerPixel) || !palette.empty()) {
        return std::nullopt;
    }
    return Pixmap(width, height, bitsPerPixel, std::move(palette));
}

// The view points into the picture's own storage, and y is not checked against the height.
std::span<const std::uint8_t> Pixmap::Row(int y) const {
    return {data_.data() + static_cast<std::size_t>(y) * Stride(), Stride()};
}

std::span<std::uint8_t> Pixmap::MutableRow(int y) {
    return {data_.data() + static_cast<std::size_t>(y) * Stride(), Stride()};
}

void Pixmap::SetIndex(int x, int y, std::uint8_t index) {
    // Keeps the index within the depth: at 4 bits, 19 is stored as 3.
    data_[Offset(x, y)] = static_cast<std::uint8_t>(index & ((1u << bits_) - 1u));
}

Rgb Pixmap::Colour(int x, int y) const {
    const std::uint8_t* p = data_.data() + Offset(x, y);
    if (IsIndexed()) {
        return *p < palette_.size() ? palette_[*p] : Rgb{};
    }
    return {p[0], p[1], p[2]};
}

// For direct pictures: it writes three bytes, while an indexed pixel has one.
void Pixmap::SetColour(int x, int y, Rgb colour) {
    std::uint8_t* p = data_.data() + Offset(x, y);
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
}

std::optional<Pixmap> FromRgba32(int width, int height, const std::uint8_t* pixels,
                                 std::size_t stride, RgbaLayout layout) {
    // A shorter stride would make rows overlap and the last one read past its end. The fourth byte
    // of each pixel, alpha, is dropped.
    if (stride < static_cast<std::size_t>(width) * 4) {
        return std::nullopt;
    }
    std::optional<Pixmap> made = Pixmap::Create(width, height, 24);
    if (!made) {
        return std::nullopt;
    }
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = pixels + static_cast<std::size_t>(y) * stride;
        std::uint8_t* out = made->MutableRow(y).data();
        for (int x = 0; x < width; ++x, in += 4, out += 3) {
            if (layout == RgbaLayout::Rgba8888) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
            } else {
                std::uint32_t word;
                // The other layout is a native 32-bit word, so shifts find the channels whatever
                // the byte order: 0xFF102030 gives 16, 32, 48. Copying the word avoids any
                // alignment demand on the input.
                std::memcpy(&word, in, 4);
                out[0] = static_cast<std::uint8_t>(word >> 16);
                out[1] = static_cast<std::uint8_t>(word >> 8);
                out[2] = static_cast<std::uint8_t>(word);
            }
        }
    }
    return made;
}

// Writes four bytes per pixel with alpha set to opaque, so `out` needs room for 4 * Width() bytes.
void RowToRgba32(const Pixmap& pixmap, int y, std::uint8_t* out, RgbaLayout layout) {
    const std::uint8_t* in = pixmap.Row(y).data();
    const std::vector<Rgb>& palette = pixmap.Palette();
    for (int x = 0; x < pixmap.Width(); ++x, out += 4) {
        Rgb c;
        if (pixmap.IsIndexed()) {
            c = in[x] < palette.size() ? palette[in[x]] : Rgb{};
        } else {
            c = {in[3 * x], in[3 * x + 1], in[3 * x + 2]};
        }
        if (layout == RgbaLayout::Rgba8888) {
            out[0] = c.r;
            out[1] = c.g;
            out[2] = c.b;
            out[3] = 255;
        } else {
            const std::uint32_t word = 0xFF000000u | (std::uint32_t{c.r} << 16) |
                                       (std::uint32_t{c.g} << 8) | std::uint32_t{c.b};
            std::memcpy(out, &word, 4);
        }
    }
}

// The stride may be longer than a row of pixels; the bytes between rows are left as they were.
void ToRgba32(const Pixmap& pixmap, std::uint8_t* pixels, std::size_t stride, RgbaLayout layout) {
    for (int y = 0; y < pixmap.Height(); ++y) {
        RowToRgba32(pixmap, y, pixels + static_cast<std::size_t>(y) * stride, layout);
    }
}

std::optional<Pixmap> FromIndexed8(int width, int height, const std::uint8_t* indices,
                                   std::size_t stride, std::vector<Rgb> palette, int bitsPerPixel) {
    // The depth is tested here because Create would also accept a direct depth with an empty
    // palette, and the loop below writes one byte per pixel.
    if (!Pixmap::IsIndexedDepth(bitsPerPixel) || stride < static_cast<std::size_t>(width)) {
        return std::nullopt;
    }
    std::optional<Pixmap> made = Pixmap::Create(width, height, bitsPerPixel, std::move(palette));
    if (!made) {
        return std::nullopt;
    }
    // Stray high bits in the input are cut off, so at 4 bits the mask is 15 and 43 becomes 11.
    const auto mask = static_cast<std::uint8_t>((1u << bitsPerPixel) - 1u);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = indices + static_cast<std::size_t>(y) * stride;
        std::uint8_t* out = made->MutableRow(y).data();
        for (int x = 0; x < width; ++x) {
            out[x] = in[x] & mask;
        }
    }
    return made;
}

} // namespace kv::image
