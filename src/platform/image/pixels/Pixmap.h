#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kv::image {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// One picture as the image control shows it: indexed (1, 2, 4 or 8 bits, a palette of up to
// 2^bits entries, one byte per index in memory) or direct colour (16 or 24 bits, three bytes
// per pixel in memory). The reported depth decides the colour count the user sees.
class Pixmap {
public:
    static constexpr int kMaxSide = 1 << 20;
    static constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 28;

    // An empty picture (0 x 0, 24 bits).
    Pixmap() = default;

    // A black picture (every index 0 for indexed depths), or nothing when the size or depth is
    // not one this type holds, or the palette is larger than the depth allows.
    static std::optional<Pixmap> Create(int width, int height, int bitsPerPixel,
                                        std::vector<Rgb> palette = {});

    static bool IsIndexedDepth(int bits) {
        return bits == 1 || bits == 2 || bits == 4 || bits == 8;
    }
    static bool IsDirectDepth(int bits) { return bits == 16 || bits == 24; }

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsEmpty() const { return width_ == 0 || height_ == 0; }
    int BitsPerPixel() const { return bits_; }
    bool IsIndexed() const { return IsIndexedDepth(bits_); }
    // 2 raised to the reported depth: 2, 16, 256, 65536, 16777216.
    std::uint64_t ColourCount() const { return std::uint64_t{1} << bits_; }

    const std::vector<Rgb>& Palette() const { return palette_; }
    int PaletteSize() const { return static_cast<int>(palette_.size()); }

    // Bytes per stored row: one per index, three (r, g, b) per direct pixel.
    std::size_t BytesPerPixel() const { return IsIndexed() ? 1 : 3; }
    std::size_t Stride() const { return static_cast<std::size_t>(width_) * BytesPerPixel(); }
    std::span<const std::uint8_t> Row(int y) const;
    std::span<std::uint8_t> MutableRow(int y);

    // Indexed pictures only; indices are kept below 2^bits.
    std::uint8_t Index(int x, int y) const { return data_[Offset(x, y)]; }
    void SetIndex(int x, int y, std::uint8_t index);
    // The colour shown at (x, y); an index with no palette entry shows black.
    Rgb Colour(int x, int y) const;
    // Direct pictures only.
    void SetColour(int x, int y, Rgb colour);

    friend bool operator==(const Pixmap&, const Pixmap&) = default;

private:
    Pixmap(int width, int height, int bits, std::vector<Rgb> palette);
    std::size_t Offset(int x, int y) const {
        return static_cast<std::size_t>(y) * Stride() +
               static_cast<std::size_t>(x) * BytesPerPixel();
    }

    int width_ = 0;
    int height_ = 0;
    int bits_ = 24;
    std::vector<Rgb> palette_;
    std::vector<std::uint8_t> data_;
};

// Memory layouts of 32-bit pixel rows handed over by a display toolkit.
enum class RgbaLayout {
    // Bytes r, g, b, a in memory order.
    Rgba8888,
    // One native 32-bit word 0xAARRGGBB per pixel (b, g, r, a in memory on little-endian).
    Argb32,
};

// A 24-bit picture from rows of 32-bit pixels `stride` bytes apart; alpha is ignored (the
// picture is opaque). Nothing when the size is not one a Pixmap holds or the stride is short.
std::optional<Pixmap> FromRgba32(int width, int height, const std::uint8_t* pixels,
                                 std::size_t stride, RgbaLayout layout);
// Writes every row of `pixmap` as 32-bit pixels with alpha 255 into `pixels`, rows `stride`
// bytes apart (at least width x 4).
void ToRgba32(const Pixmap& pixmap, std::uint8_t* pixels, std::size_t stride, RgbaLayout layout);
// One row of `pixmap` as 32-bit pixels (width x 4 bytes at `out`).
void RowToRgba32(const Pixmap& pixmap, int y, std::uint8_t* out, RgbaLayout layout);

// An indexed picture from rows of one byte per index `stride` bytes apart; indices are
// masked to `bitsPerPixel`. Nothing when the size, depth, palette or stride does not fit.
std::optional<Pixmap> FromIndexed8(int width, int height, const std::uint8_t* indices,
                                   std::size_t stride, std::vector<Rgb> palette,
                                   int bitsPerPixel = 8);

} // namespace kv::image
