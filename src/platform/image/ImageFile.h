#pragma once

#include "platform/image/ImageSniff.h"
#include "platform/image/pixels/Pixmap.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kv::image {

// Pictures larger than this are refused before anything is decoded.
struct ImageLimits {
    int maxSide = 16384;
    std::uint64_t maxPixels = std::uint64_t{64} << 20;
    std::uint64_t maxFileBytes = std::uint64_t{1} << 30;
};

// The facts the image control reports about a loaded picture.
struct ImageFacts {
    ImageKind kind = ImageKind::Unknown;
    int width = 0;
    int height = 0;
    // As stored in the file (palette pictures: the bits of the colour table); 15 and 16 stay
    // apart, alpha is not counted.
    int bitsPerPixel = 0;
    int pages = 1;
    // 1-based page that was decoded.
    int page = 1;
    // Dots per inch; 0 when the file does not say.
    int xDpi = 0;
    int yDpi = 0;
    // BMP biCompression: 1 RLE8, 2 RLE4; 0 for everything else.
    int bmpCompression = 0;

    // 2 raised to the stored bits.
    std::uint64_t Colours() const {
        return bitsPerPixel > 0 && bitsPerPixel < 63 ? std::uint64_t{1} << bitsPerPixel : 0;
    }
};

// The library's error numbers (the batch log prints them).
enum class ImageErrorCode {
    None = 0,
    FileNotFound = 1,
    ReadFailed = 2,
    UnknownFormat = 3,
    NotDecoded = 4,
    TooLarge = 5,
    Corrupt = 6,
    BadPage = 7,
    NoImage = 8,
    BadTarget = 9,
    WriteFailed = 10,
    NotReplaced = 11,
    BadOptions = 12,
};

struct ImageError {
    ImageErrorCode code = ImageErrorCode::None;
    // Begins with "ImageMan ", the library's name, as the callers expect.
    std::string text;
    explicit operator bool() const { return code != ImageErrorCode::None; }
};

struct LoadRequest {
    // 1-based.
    int page = 1;
    // When both are above 0 the picture is only needed at most this large: a JPEG is then
    // decoded scaled down (the facts keep the file's size).
    int viewWidth = 0;
    int viewHeight = 0;
    ImageLimits limits;
};

struct LoadedImage {
    Pixmap pixmap;
    ImageFacts facts;
    // True when the pixmap is smaller than the file's picture (a scaled preview decode).
    bool scaled = false;
};

struct ImageLoadResult {
    LoadedImage image;
    ImageError error;
    bool Ok() const { return !error; }
};

// Reads still pictures: the kind from our own look at the first bytes, then the one decoder
// for that kind (GraphicsMagick with the coder pinned, Qt for JPEG, PNG and icons, libtiff,
// the project's GEM and EPS readers).
class ImageFile {
public:
    static ImageLoadResult Load(const std::string& path, const LoadRequest& request = {});
    // `extension` only matters for kinds without a magic number (Targa, PICT).
    static ImageLoadResult LoadBytes(std::span<const std::uint8_t> bytes,
                                     std::string_view extension, const LoadRequest& request = {});
    // The extension of a path without the dot ("" when none).
    static std::string ExtensionOf(const std::string& path);
};

// The largest size of at most `boxWidth` x `boxHeight` with the picture's aspect ratio; the
// picture's own size when it fits already.
void FitInside(int width, int height, int boxWidth, int boxHeight, int* fitWidth, int* fitHeight);

} // namespace kv::image
