/*
 * Converts between encoded bytes and Pixmap with GraphicsMagick, entirely in memory. Both
 * directions first run EnsureMagick, then name the coder explicitly through PinnedInfo. Decoding
 * expands the picture to 8-bit RGB and then tries to recover its palette; encoding also starts
 * from RGB and puts the palette back on the library image. Library images, infos and exceptions
 * sit in small owners that release them on every return path.
 */
#include "platform/image/MagickCodec.h"

#include <Magick++.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <magick/api.h>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace kv::image {
namespace {

using namespace MagickLib;

// Coders this program decodes or encodes through the library. Everything else goes, above all
// the PostScript, PDF, SVG, MSL and MVG coders and anything that would start a delegate.
const std::set<std::string>& KeptCoders() {
    // Names are matched exactly, case included. A coder passed to MagickDecode or MagickEncode has
    // to be listed here, because EnsureMagick unregisters the others.
    static const std::set<std::string> kept{"BMP",  "BMP2", "BMP3", "DIB",   "PCX",  "DCX",
                                            "TGA",  "ICB",  "VDA",  "VST",   "WMF",  "WPG",
                                            "PICT", "PCT",  "GIF",  "GIF87", "JPEG", "JPG"};
    return kept;
}

struct ExceptionHolder {
    ExceptionInfo info;
    ExceptionHolder() { GetExceptionInfo(&info); }
    ~ExceptionHolder() { DestroyExceptionInfo(&info); }
    // Gives "reason (description)" when both are set, the one that is set when the other is
    // missing, and an empty string when there is neither.
    std::string Reason() const {
        std::string text = info.reason ? info.reason : "";
        if (info.description) {
            text += std::string(text.empty() ? "" : " (") + info.description +
                    (text.empty() ? "" : ")");
        }
        return text;
    }
};

struct InfoDeleter {
    void operator()(ImageInfo* info) const { DestroyImageInfo(info); }
};
// Frees the whole list, since a GraphicsMagick image can be linked to further frames.
struct ImageDeleter {
    void operator()(Image* image) const { DestroyImageList(image); }
};
using OwnedInfo = std::unique_ptr<ImageInfo, InfoDeleter>;
using OwnedImage = std::unique_ptr<Image, ImageDeleter>;

// Starts from the library defaults and names the coder twice, as the magick field and as a
// filename prefix such as "PCX:". snprintf cuts an overlong name rather than overrunning the fixed
// arrays.
OwnedInfo PinnedInfo(const char* coder) {
    OwnedInfo info(CloneImageInfo(nullptr));
    std::snprintf(info->magick, sizeof(info->magick), "%s", coder);
    std::snprintf(info->filename, sizeof(info->filename), "%s:", coder);
    // The coder is decided: the library must not look at the bytes to pick another.
    info->affirm = MagickTrue;
    return info;
}

// Scales to 0..255, rounding to nearest. With a MaxRGB of 65535, 32768 gives (8355840 + 32767) /
// 65535 = 128. Palette entries pass through here while pixels come from DispatchImage, so both
// must round alike for the colour lookup in MagickDecode to match.
std::uint8_t ToByte(Quantum q) {
    return static_cast<std::uint8_t>((static_cast<unsigned>(q) * 255u + MaxRGB / 2) / MaxRGB);
}

// The smallest bit count from 1 to 8 whose range holds that many colours: 1 or 2 give 1, 16 gives
// 4, 17 gives 5. Larger counts stop at 8.
int BitsFor(unsigned long colours) {
    int bits = 1;
    while (bits < 8 && (1ul << bits) < colours) {
        ++bits;
    }
    return bits;
}

// Rounds up to a depth of 1, 2, 4 or 8, so 3 bits become 4 and 5 bits become 8.
int IndexedDepthFor(int bits) {
    for (int depth : {1, 2, 4, 8}) {
        if (bits <= depth) {
            return depth;
        }
    }
    return 8;
}

int DpiOf(double resolution, ResolutionType units) {
    // Written as a negation so that NaN is refused too. The upper bound keeps the rounded result
    // well inside int, even after the factor 2.54.
    if (!(resolution > 0.0) || resolution > 1e6) {
        return 0;
    }
    if (units == PixelsPerInchResolution) {
        return static_cast<int>(std::lround(resolution));
    }
    // For example, 28.35 pixels per centimetre is 72.009 per inch, rounded to 72. Without a known
    // unit the result is 0, meaning no resolution.
    if (units == PixelsPerCentimeterResolution) {
        return static_cast<int>(std::lround(resolution * 2.54));
    }
    return 0;
}

ImageError Fail(ImageErrorCode code, const std::string& text) {
    return ImageError{code, "ImageMan " + text};
}

} // namespace

// The body runs once, so the limits of the first caller stay in force in the library and later
// arguments are ignored. MagickDecode compares the decoded size with its own limits again for that
// reason.
void EnsureMagick(const ImageLimits& limits) {
    static std::once_flag once;
    std::call_once(once, [&limits] {
        Magick::InitializeMagick(nullptr);
        SetMagickResourceLimit(WidthResource, static_cast<magick_int64_t>(limits.maxSide));
        SetMagickResourceLimit(HeightResource, static_cast<magick_int64_t>(limits.maxSide));
        SetMagickResourceLimit(PixelsResource, static_cast<magick_int64_t>(limits.maxPixels));
        ExceptionHolder exception;
        MagickInfo** all = GetMagickInfoArray(&exception.info);
        // The names are copied before anything is unregistered: unregistering frees the entry, and
        // with it the name that the array points to.
        std::vector<std::string> names;
        for (std::size_t i = 0; all && all[i]; ++i) {
            if (all[i]->name && !KeptCoders().count(all[i]->name)) {
                names.emplace_back(all[i]->name);
            }
        }
        MagickFree(all);
        for (const std::string& name : names) {
            UnregisterMagickInfo(name.c_str());
        }
    });
}

// The picture pointer must not be null. Its pixmap and resolution are written only on success, so
// callers should check the result's error before using them.
ImageLoadResult MagickDecode(std::span<const std::uint8_t> bytes, const char* coder, int pageIndex,
                             const ImageLimits& limits, MagickPicture* picture) {
    EnsureMagick(limits);
    ImageLoadResult result;
    OwnedInfo info = PinnedInfo(coder);
    // Asks for one frame only, starting at the page index; a negative index counts as page 0.
    info->subimage = static_cast<unsigned long>(std::max(0, pageIndex));
    info->subrange = 1;
    ExceptionHolder exception;
    OwnedImage image(BlobToImage(info.get(), bytes.data(), bytes.size(), &exception.info));
    if (!image || image->columns == 0 || image->rows == 0) {
        const std::string reason = exception.Reason();
        // A library limit that was hit is reported as TooLarge, so the caller can tell an
        // oversized picture from a damaged one.
        if (exception.info.severity == ResourceLimitError) {
            result.error = Fail(ImageErrorCode::TooLarge, "Image too large (" + reason + ")");
        } else {
            result.error =
                Fail(ImageErrorCode::Corrupt, std::string("Cannot decode ") + coder + " file" +
                                                  (reason.empty() ? "" : ": " + reason));
        }
        return result;
    }
    const auto width = static_cast<std::uint64_t>(image->columns);
    const auto height = static_cast<std::uint64_t>(image->rows);
    // The sides are checked first, so the product is formed only from sides within maxSide, and in
    // 64 bits.
    if (width > static_cast<std::uint64_t>(limits.maxSide) ||
        height > static_cast<std::uint64_t>(limits.maxSide) || width * height > limits.maxPixels) {
        result.error =
            Fail(ImageErrorCode::TooLarge, "Image too large (" + std::to_string(width) + " x " +
                                               std::to_string(height) + " pixels)");
        return result;
    }
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    std::vector<std::uint8_t> rgb(width * height * 3);
    // Writes tightly packed rows of three bytes per pixel, without padding. The "RGB" map leaves
    // opacity out.
    if (!DispatchImage(image.get(), 0, 0, width, height, "RGB", CharPixel, rgb.data(),
                       &exception.info)) {
        result.error =
            Fail(ImageErrorCode::Corrupt, std::string("Cannot decode ") + coder + " file");
        return result;
    }

    picture->bitsPerPixel = 24;
    std::optional<Pixmap> pixmap;
    // Palette indices are recovered by looking up each pixel's RGB value in the colour table. At
    // most 256 entries are accepted, so every index fits one byte.
    if (image->storage_class == PseudoClass && image->colors > 0 && image->colors <= 256 &&
        image->colormap != nullptr) {
        std::vector<Rgb> palette;
        std::map<std::uint32_t, std::uint8_t> lookup;
        for (unsigned long i = 0; i < image->colors; ++i) {
            const PixelPacket& c = image->colormap[i];
            const Rgb entry{ToByte(c.red), ToByte(c.green), ToByte(c.blue)};
            palette.push_back(entry);
            // emplace keeps the first index of a repeated colour: if entries 3 and 7 are both
            // white, white pixels get 3. The palette itself keeps both entries.
            lookup.emplace(static_cast<std::uint32_t>(entry.r) << 16 | entry.g << 8 | entry.b,
                           static_cast<std::uint8_t>(i));
        }
        std::vector<std::uint8_t> indices(width * height);
        bool matched = true;
        for (std::size_t i = 0; i < indices.size() && matched; ++i) {
            const std::uint32_t key =
                static_cast<std::uint32_t>(rgb[3 * i]) << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
            auto found = lookup.find(key);
            // One pixel whose colour is not in the table ends the loop; the partly filled indices
            // are dropped and the picture becomes 24-bit.
            matched = found != lookup.end();
            if (matched) {
                indices[i] = found->second;
            }
        }
        if (matched) {
            // The reported bits and the stored depth can differ: 17 colours report 5 bits but are
            // stored at depth 8.
            const int bits = BitsFor(image->colors);
            pixmap = FromIndexed8(w, h, indices.data(), width, palette, IndexedDepthFor(bits));
            picture->bitsPerPixel = bits;
        }
    }
    if (!pixmap) {
        pixmap = Pixmap::Create(w, h, 24);
        if (pixmap) {
            // Copied row by row, so the packed stride of rgb need not equal that of the Pixmap.
            for (int y = 0; y < h; ++y) {
                auto row = pixmap->MutableRow(y);
                std::memcpy(row.data(), rgb.data() + static_cast<std::size_t>(y) * width * 3,
                            width * 3);
            }
        }
    }
    if (!pixmap) {
        result.error = Fail(ImageErrorCode::TooLarge, "Image too large");
        return result;
    }
    picture->pixmap = std::move(*pixmap);
    picture->xDpi = DpiOf(image->x_resolution, image->units);
    picture->yDpi = DpiOf(image->y_resolution, image->units);
    return result;
}

std::optional<std::vector<std::uint8_t>> MagickEncode(const Pixmap& pixmap, const char* coder,
                                                      int xDpi, int yDpi, std::string* error) {
    EnsureMagick();
    ExceptionHolder exception;
    const auto width = static_cast<unsigned long>(pixmap.Width());
    const auto height = static_cast<unsigned long>(pixmap.Height());
    std::vector<std::uint8_t> rgb(std::size_t{width} * height * 3);
    // Palette pictures are expanded to RGB here as well, because ConstituteImage takes plain
    // colour samples; their indices are restored below.
    for (int y = 0; y < pixmap.Height(); ++y) {
        for (int x = 0; x < pixmap.Width(); ++x) {
            const Rgb c = pixmap.Colour(x, y);
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
            rgb[at] = c.r;
            rgb[at + 1] = c.g;
            rgb[at + 2] = c.b;
        }
    }
    OwnedImage image(ConstituteImage(width, height, "RGB", CharPixel, rgb.data(), &exception.info));
    if (!image) {
        if (error) {
            *error = exception.Reason();
        }
        return std::nullopt;
    }
    if (pixmap.IsIndexed() && pixmap.PaletteSize() > 0) {
        // Keep the picture's own colour table, entry for entry.
        const auto entries = static_cast<unsigned long>(pixmap.PaletteSize());
        if (AllocateImageColormap(image.get(), entries)) {
            for (unsigned long i = 0; i < entries; ++i) {
                const Rgb c = pixmap.Palette()[i];
                image->colormap[i].red = ScaleCharToQuantum(c.r);
                image->colormap[i].green = ScaleCharToQuantum(c.g);
                image->colormap[i].blue = ScaleCharToQuantum(c.b);
                image->colormap[i].opacity = OpaqueOpacity;
            }
            for (unsigned long y = 0; y < height; ++y) {
                PixelPacket* pixels =
                    SetImagePixels(image.get(), 0, static_cast<long>(y), width, 1);
                IndexPacket* indexes = AccessMutableIndexes(image.get());
                if (!pixels || !indexes) {
                    break;
                }
                for (unsigned long x = 0; x < width; ++x) {
                    // Clamped to the last entry, so the colour table is never read past its end:
                    // with 16 entries, index 20 becomes 15.
                    const unsigned index =
                        std::min<unsigned>(pixmap.Index(static_cast<int>(x), static_cast<int>(y)),
                                           static_cast<unsigned>(entries - 1));
                    indexes[x] = static_cast<IndexPacket>(index);
                    // The colour is stored beside the index so that both descriptions of the pixel
                    // agree.
                    pixels[x] = image->colormap[index];
                }
                // Commits the row to the library's pixel cache; edits are not guaranteed to
                // persist without it.
                SyncImagePixels(image.get());
            }
            image->storage_class = PseudoClass;
        }
    }
    // Both values are needed; if either is 0 or less, the image keeps the library's own
    // resolution.
    if (xDpi > 0 && yDpi > 0) {
        image->x_resolution = xDpi;
        image->y_resolution = yDpi;
        image->units = PixelsPerInchResolution;
    }
    image->compression = NoCompression;
    std::snprintf(image->magick, sizeof(image->magick), "%s", coder);
    OwnedInfo info = PinnedInfo(coder);
    info->compression = NoCompression;
    std::size_t length = 0;
    void* blob = ImageToBlob(info.get(), image.get(), &length, &exception.info);
    if (!blob || length == 0) {
        if (error) {
            *error = exception.Reason();
        }
        MagickFree(blob);
        return std::nullopt;
    }
    // The blob belongs to the library's allocator, so it is copied into the vector and then
    // released with MagickFree, not with free or delete.
    std::vector<std::uint8_t> bytes(static_cast<std::uint8_t*>(blob),
                                    static_cast<std::uint8_t*>(blob) + length);
    MagickFree(blob);
    return bytes;
}

} // namespace kv::image
