#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv::image {

// What the first bytes of a file say it is. The decoder is chosen from this alone, never from
// a library's own guess, so a file is only ever handed to the coder of its own kind.
enum class ImageKind {
    Unknown,
    Bmp,
    Pcx,
    Dcx,
    Tiff,
    Tga,
    Wmf,
    Wpg,
    Pict,
    Gif,
    Jpeg,
    Png,
    WebP,
    Ico,
    GemImg,
    DosEps,
    // Plain PostScript or PDF: never decoded (that would need an interpreter).
    PostScript,
};

// The bytes a sniff wants to see (a shorter head is fine).
inline constexpr std::size_t kSniffBytes = 1024;

// `extension` (without the dot, any case) only decides for the two kinds that carry no magic
// number, Targa and PICT, and then only when their header holds up.
ImageKind SniffImage(std::span<const std::uint8_t> head, std::string_view extension);

// Short name for error texts ("BMP", "TIFF", ...).
const char* ImageKindName(ImageKind kind);

// What a header says before any pixel is decoded: the size (to refuse huge pictures before
// allocating), the stored bits per pixel and, for BMP, the compression.
struct HeaderFacts {
    int width = 0;
    int height = 0;
    // Stored bits per pixel (palette pictures: the index bits); 0 when the header does not say.
    int bitsPerPixel = 0;
    // BMP biCompression: 0 none, 1 RLE8, 2 RLE4, 3 bit fields.
    int bmpCompression = 0;
    int xDpi = 0;
    int yDpi = 0;
    // DCX: the page count.
    int pages = 1;
};

// BITMAPINFOHEADER (and its later versions) or the OS/2 core header after "BM".
std::optional<HeaderFacts> ReadBmpHeader(std::span<const std::uint8_t> bytes);
// The 128-byte PCX header.
std::optional<HeaderFacts> ReadPcxHeader(std::span<const std::uint8_t> bytes);
// The 18-byte Targa header.
std::optional<HeaderFacts> ReadTgaHeader(std::span<const std::uint8_t> bytes);
// The logical screen of a GIF.
std::optional<HeaderFacts> ReadGifHeader(std::span<const std::uint8_t> bytes);
// IHDR of a PNG.
std::optional<HeaderFacts> ReadPngHeader(std::span<const std::uint8_t> bytes);
// The frame header (SOFn) and JFIF density of a JPEG; scans only the markers before the data.
std::optional<HeaderFacts> ReadJpegHeader(std::span<const std::uint8_t> bytes);
// The canvas of a WebP (extended, lossy or lossless header); 24 bits, alpha aside.
std::optional<HeaderFacts> ReadWebpHeader(std::span<const std::uint8_t> bytes);
// The first entry of an icon directory (and the bit count of its bitmap when the entry has none).
std::optional<HeaderFacts> ReadIcoHeader(std::span<const std::uint8_t> bytes);

// The first picture of a GIF: the size of its first image and the bits of the colour table it
// uses (its own, else the global one); nothing when there is no image or no table.
std::optional<HeaderFacts> ReadGifFrameHeader(std::span<const std::uint8_t> bytes);
// The size of a placeable metafile at 72 dots per inch, from the bounding box and the units per
// inch of its header (partial pixels count whole); nothing for a metafile without that header.
std::optional<HeaderFacts> ReadPlaceableWmfHeader(std::span<const std::uint8_t> bytes);

// The page offsets listed in a DCX header (at most 1023, ending at the first 0).
std::optional<std::vector<std::uint32_t>> ReadDcxOffsets(std::span<const std::uint8_t> bytes);

// Pixels per metre to dots per inch, rounded; 0 stays 0.
int DpiFromPixelsPerMetre(std::int64_t perMetre);

} // namespace kv::image
