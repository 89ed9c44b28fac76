/*
 * Reads and writes TIFF pages through libtiff. A file in memory is served by callbacks over a byte
 * span, a file on disk is opened by its path, and both use the same open options. Reading opens
 * the file, selects a directory and takes its fields, from which come either the facts alone or a
 * full decode; the decode has libtiff produce RGBA pixels and then maps them back to palette
 * indices where it can. Writing builds a page in a temporary file that is renamed over the target,
 * or appends it to an existing file in place.
 */
#include "platform/image/TiffCodec.h"

#include "platform/image/pixels/ColourReduction.h"
#include "platform/image/pixels/Palettes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <tiffio.h>
#include <unistd.h>
#include <vector>

namespace kv::image {
namespace {

// The cursor that libtiff gets as its file handle. It neither owns nor copies the bytes, so both
// it and they must outlive the TIFF opened on it; callers declare it before the TiffPtr for that
// reason.
struct MemoryTiff {
    std::span<const std::uint8_t> bytes;
    toff_t position = 0;
};

// Gives as much as is left: with 100 bytes and the position at 90, a request for 20 copies 10. The
// test for a position at or past the end also keeps the unsigned subtraction below from wrapping.
tmsize_t MemRead(thandle_t handle, void* buffer, tmsize_t size) {
    auto* m = static_cast<MemoryTiff*>(handle);
    if (size <= 0 || m->position >= m->bytes.size()) {
        return 0;
    }
    const auto count =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(size), m->bytes.size() - m->position);
    std::memcpy(buffer, m->bytes.data() + m->position, count);
    m->position += count;
    return static_cast<tmsize_t>(count);
}
// Memory files are read only, so a write reports 0 bytes written.
tmsize_t MemWrite(thandle_t, void*, tmsize_t) {
    return 0;
}
// The offset is unsigned, but a negative one still works by wraparound: SEEK_END with -8 arrives
// as a huge number and the sum comes out as size - 8. A position past the end is accepted here,
// and MemRead then returns 0.
toff_t MemSeek(thandle_t handle, toff_t offset, int whence) {
    auto* m = static_cast<MemoryTiff*>(handle);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR) {
        base = m->position;
    } else if (whence == SEEK_END) {
        base = m->bytes.size();
    }
    m->position = base + offset;
    return m->position;
}
// Nothing to release, as the bytes belong to the caller.
int MemClose(thandle_t) {
    return 0;
}
toff_t MemSize(thandle_t handle) {
    return static_cast<MemoryTiff*>(handle)->bytes.size();
}
// Returning 0 says that no mapping is available, so libtiff keeps to the read and seek callbacks.
int MemMap(thandle_t, void**, toff_t*) {
    return 0;
}
void MemUnmap(thandle_t, void*, toff_t) {}

// A nonzero return marks the message as dealt with, which keeps libtiff from passing it to its
// global handlers as well.
int QuietHandler(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// Closes the handle on every way out. For a file being written, TIFFClose also flushes what is
// pending, so when the pointer is reset or leaves its scope matters.
struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// Built at the first call and kept for the rest of the process, since every open uses the same
// set.
TIFFOpenOptions* Options() {
    // Messages stay quiet (a hostile file is an error value, not console noise), and no
    // single allocation inside libtiff may exceed what a capped picture needs.
    static TIFFOpenOptions* options = [] {
        TIFFOpenOptions* o = TIFFOpenOptionsAlloc();
        TIFFOpenOptionsSetErrorHandlerExtR(o, QuietHandler, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(o, QuietHandler, nullptr);
        // 512 << 20 is 536,870,912 bytes, or 512 MiB, for each single allocation.
        TIFFOpenOptionsSetMaxSingleMemAlloc(o, tmsize_t{512} << 20);
        return o;
    }();
    return options;
}

// In the mode, "r" opens for reading and "m" turns memory mapping off. The result is null when
// libtiff does not accept the bytes, and callers test for that.
TiffPtr OpenMemory(MemoryTiff& memory) {
    return TiffPtr(TIFFClientOpenExt("memory", "rm", &memory, MemRead, MemWrite, MemSeek, MemClose,
                                     MemSize, MemMap, MemUnmap, Options()));
}

// Gives whole dots per inch, with 0 for unknown. The first test is written as a negation so that
// NaN fails it too, and the upper bound keeps the result within an int. For example, 118.11 per
// centimetre becomes 299.999, plus 0.5, cut to 300. A resolution without an absolute unit gives 0.
int DpiFrom(float resolution, std::uint16_t unit) {
    if (!(resolution > 0.0f) || resolution > 1e6f) {
        return 0;
    }
    if (unit == RESUNIT_INCH) {
        return static_cast<int>(resolution + 0.5f);
    }
    if (unit == RESUNIT_CENTIMETER) {
        return static_cast<int>(resolution * 2.54f + 0.5f);
    }
    return 0;
}

// Rounds a depth up to one of 1, 2, 4 or 8, so a page with 3 bits is stored with 4 and one with 5
// bits with 8.
int IndexedDepthFor(int bits) {
    for (int depth : {1, 2, 4, 8}) {
        if (bits <= depth) {
            return depth;
        }
    }
    return 8;
}

ImageError Fail(ImageErrorCode code, const std::string& text) {
    return ImageError{code, "ImageMan " + text};
}

} // namespace

// Bytes that do not open as a TIFF count as 0 pages; the count is capped at 65535.
int TiffPageCount(std::span<const std::uint8_t> bytes) {
    MemoryTiff memory{bytes};
    TiffPtr tif = OpenMemory(memory);
    if (!tif) {
        return 0;
    }
    return std::min<int>(TIFFNumberOfDirectories(tif.get()), 65535);
}

namespace {

// The fields of the current directory that the facts and a decode read.
struct PageFields {
    // The order of these members matters: FactsOfOpenTiff and ReadTiffPage unpack them by
    // position, so moving one means changing both. A size of 0 remains when its tag is absent, and
    // both readers refuse it.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t bps = 1;
    std::uint16_t spp = 1;
    std::uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    float xres = 0;
    float yres = 0;
    std::uint16_t unit = RESUNIT_INCH;
};

// Reads whichever directory is current, so TIFFSetDirectory must come first. The Defaulted calls
// supply the TIFF default for an absent tag; after the plain ones an absent tag leaves the
// member's initial value.
PageFields ReadPageFields(const TiffPtr& tif) {
    PageFields f;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &f.width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &f.height);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &f.bps);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &f.spp);
    TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &f.photometric);
    TIFFGetField(tif.get(), TIFFTAG_XRESOLUTION, &f.xres);
    TIFFGetField(tif.get(), TIFFTAG_YRESOLUTION, &f.yres);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_RESOLUTIONUNIT, &f.unit);
    return f;
}

// Accepts a null handle, so callers can pass on the result of an open unchecked. pageIndex counts
// from 0, whereas facts.page counts from 1.
std::optional<ImageFacts> FactsOfOpenTiff(const TiffPtr& tif, int pageIndex) {
    if (!tif) {
        return std::nullopt;
    }
    const int pages = std::min<int>(TIFFNumberOfDirectories(tif.get()), 65535);
    if (pageIndex < 0 || pageIndex >= pages ||
        !TIFFSetDirectory(tif.get(), static_cast<tdir_t>(pageIndex))) {
        return std::nullopt;
    }
    const auto [width, height, bps, spp, photometric, xres, yres, unit] = ReadPageFields(tif);
    // The upper bound lets both sides be cast to int below. The picture limits are not applied
    // here; ReadPictureFacts does that with the facts it gets.
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) {
        return std::nullopt;
    }
    ImageFacts facts;
    facts.kind = ImageKind::Tiff;
    facts.width = static_cast<int>(width);
    facts.height = static_cast<int>(height);
    // As a decode counts them: palette, grey and bilevel pages their bits, deeper grey 8 bits,
    // everything else 24.
    facts.bitsPerPixel = spp == 1 && bps <= 8 ? bps : (spp == 1 || spp == 2) ? 8 : 24;
    facts.pages = pages;
    facts.page = pageIndex + 1;
    facts.xDpi = DpiFrom(xres, unit);
    facts.yDpi = DpiFrom(yres, unit);
    return facts;
}

} // namespace

std::optional<ImageFacts> ReadTiffFacts(std::span<const std::uint8_t> bytes, int pageIndex) {
    MemoryTiff memory{bytes};
    return FactsOfOpenTiff(OpenMemory(memory), pageIndex);
}

std::optional<ImageFacts> ReadTiffFileFacts(const std::string& path, int pageIndex) {
    // Read, not mapped: only the directories are fetched from the file.
    return FactsOfOpenTiff(TiffPtr(TIFFOpenExt(path.c_str(), "rm", Options())), pageIndex);
}

// Checks the page and its size, lets libtiff decode it to RGBA, rebuilds the colours a shallow
// page can contain, and stores indices if every pixel matches one of them. Otherwise the picture
// is kept in true colour.
ImageLoadResult ReadTiffPage(std::span<const std::uint8_t> bytes, int pageIndex,
                             const ImageLimits& limits) {
    ImageLoadResult result;
    MemoryTiff memory{bytes};
    TiffPtr tif = OpenMemory(memory);
    if (!tif) {
        result.error = Fail(ImageErrorCode::Corrupt, "Corrupt TIFF file");
        return result;
    }
    const int pages = std::min<int>(TIFFNumberOfDirectories(tif.get()), 65535);
    if (pageIndex < 0 || pageIndex >= pages ||
        !TIFFSetDirectory(tif.get(), static_cast<tdir_t>(pageIndex))) {
        result.error = Fail(ImageErrorCode::BadPage, "Page not found in TIFF file");
        return result;
    }
    const auto [width, height, bps, spp, photometric, xres, yres, unit] = ReadPageFields(tif);
    if (width == 0 || height == 0) {
        result.error = Fail(ImageErrorCode::Corrupt, "Corrupt TIFF file");
        return result;
    }
    // Must precede the raster's allocation, which takes 4 bytes per pixel: 10000 x 10000 pixels
    // already need 400 MB. The product is formed in 64 bits so that it cannot wrap.
    if (width > static_cast<std::uint32_t>(limits.maxSide) ||
        height > static_cast<std::uint32_t>(limits.maxSide) ||
        std::uint64_t{width} * height > limits.maxPixels) {
        result.error =
            Fail(ImageErrorCode::TooLarge, "Image too large (" + std::to_string(width) + " x " +
                                               std::to_string(height) + " pixels)");
        return result;
    }
    std::vector<std::uint32_t> raster(std::size_t{width} * height);
    // Rows are asked for from the top down, as the pixmap conversions below take them. The final 0
    // tells libtiff not to stop at the first read error, so a partly damaged page can still give a
    // picture.
    if (!TIFFReadRGBAImageOriented(tif.get(), width, height, raster.data(), ORIENTATION_TOPLEFT,
                                   0)) {
        result.error = Fail(ImageErrorCode::Corrupt, "Cannot decode TIFF page");
        return result;
    }
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);

    int bits = 24;
    std::vector<Rgb> palette;
    // The palette built here has to hold the very colours libtiff writes into the raster, because
    // the lookup further down matches them exactly.
    if (spp == 1 && bps <= 8) {
        bits = bps;
        const int entries = 1 << bps;
        if (photometric == PHOTOMETRIC_PALETTE) {
            std::uint16_t* red = nullptr;
            std::uint16_t* green = nullptr;
            std::uint16_t* blue = nullptr;
            // The three arrays belong to libtiff and are not freed here.
            if (TIFFGetField(tif.get(), TIFFTAG_COLORMAP, &red, &green, &blue)) {
                // Some writers store 8-bit values in the 16-bit table; libtiff decodes them so.
                bool eightBit = true;
                for (int i = 0; i < entries; ++i) {
                    if (red[i] > 255 || green[i] > 255 || blue[i] > 255) {
                        eightBit = false;
                    }
                }
                // In a true 16-bit table the high byte counts, so 0xFF00 becomes 255. If no entry
                // exceeds 255, the values are taken as they are, since a shift would turn them all
                // to 0.
                const int shift = eightBit ? 0 : 8;
                for (int i = 0; i < entries; ++i) {
                    palette.push_back(Rgb{static_cast<std::uint8_t>(red[i] >> shift),
                                          static_cast<std::uint8_t>(green[i] >> shift),
                                          static_cast<std::uint8_t>(blue[i] >> shift)});
                }
            }
        } else if (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) {
            for (int i = 0; i < entries; ++i) {
                // Spreads the levels evenly over 0 to 255: with 4 bits, level 5 of 15 gives 85, or
                // 170 when 0 means white. The test for a single entry avoids a division by zero.
                int level = entries == 1 ? 0 : i * 255 / (entries - 1);
                if (photometric == PHOTOMETRIC_MINISWHITE) {
                    level = 255 - level;
                }
                const auto v = static_cast<std::uint8_t>(level);
                palette.push_back(Rgb{v, v, v});
            }
        }
    } else if (spp == 1 || spp == 2) {
        bits = 8; // deep grey is shown with 256 greys
    }

    std::optional<Pixmap> pixmap;
    if (!palette.empty()) {
        std::map<std::uint32_t, std::uint8_t> lookup;
        // Runs from the last entry to the first so that, of equal colours, the lowest index is
        // what remains: if entries 2 and 7 are both black, black pixels get 2.
        for (std::size_t i = palette.size(); i-- > 0;) {
            lookup[static_cast<std::uint32_t>(palette[i].r) | palette[i].g << 8 |
                   palette[i].b << 16] = static_cast<std::uint8_t>(i);
        }
        std::vector<std::uint8_t> indices(raster.size());
        bool matched = true;
        for (std::size_t i = 0; i < raster.size() && matched; ++i) {
            const std::uint32_t key = raster[i] & 0xFFFFFFu; // libtiff packs ABGR: r in bits 0-7
            auto found = lookup.find(key);
            if (found == lookup.end()) {
                // One colour outside the palette ends the attempt for the whole page, and the
                // true-colour conversion below takes over.
                matched = false;
            } else {
                indices[i] = found->second;
            }
        }
        if (matched) {
            // The indices take one byte per pixel, so the row length equals the width.
            pixmap = FromIndexed8(w, h, indices.data(), width, palette, IndexedDepthFor(bits));
        }
    }
    if (!pixmap) {
        pixmap = FromRgba32(w, h, reinterpret_cast<const std::uint8_t*>(raster.data()),
                            std::size_t{width} * 4, RgbaLayout::Rgba8888);
        if (bits <= 8 && palette.empty() && spp >= 3) {
            bits = 24;
        }
    }
    if (!pixmap) {
        result.error = Fail(ImageErrorCode::TooLarge, "Image too large");
        return result;
    }
    result.image.pixmap = std::move(*pixmap);
    ImageFacts& facts = result.image.facts;
    facts.kind = ImageKind::Tiff;
    facts.width = w;
    facts.height = h;
    // This is the depth of the page in the file, not of the pixmap: an 8-bit palette page that
    // ended up in true colour still reports 8. The rule matches the one in FactsOfOpenTiff, so
    // facts read with and without a decode agree.
    facts.bitsPerPixel = bits;
    facts.pages = pages;
    facts.page = pageIndex + 1;
    facts.xDpi = DpiFrom(xres, unit);
    facts.yDpi = DpiFrom(yres, unit);
    return result;
}

namespace {

// Black and white, 1 = black, one byte per pixel.
std::vector<std::uint8_t> InkBits(const Pixmap& pixmap) {
    Pixmap bw = pixmap;
    // A picture that already has 1 bit is used as it is; any other is first reduced to black and
    // white without dithering.
    if (!(pixmap.IsIndexed() && pixmap.BitsPerPixel() == 1)) {
        bw = ReduceColours(pixmap, ColourReduction::BlackWhite, DitherOptions{DitherMethod::None});
    }
    std::vector<std::uint8_t> ink(static_cast<std::size_t>(bw.Width()) * bw.Height());
    for (int y = 0; y < bw.Height(); ++y) {
        for (int x = 0; x < bw.Width(); ++x) {
            // Ink is decided by the colour's luminance and not by the index, because a 1-bit
            // palette may have black as entry 0 or as entry 1.
            ink[static_cast<std::size_t>(y) * bw.Width() + x] =
                Luminance(bw.Colour(x, y)) < 128 ? 1 : 0;
        }
    }
    return ink;
}

// Writes one page to an open handle, whether that is a new file or one being appended to. The tags
// go first, as they determine how the rows are encoded, then the rows from top to bottom, and last
// the directory that makes them a page.
bool WritePage(TIFF* tif, const Pixmap& pixmap, TiffCompression compression, int xDpi, int yDpi) {
    const auto width = static_cast<std::uint32_t>(pixmap.Width());
    const auto height = static_cast<std::uint32_t>(pixmap.Height());
    // The three fax schemes encode 1-bit samples only, so with them a colour picture is reduced
    // through InkBits.
    const bool bilevel = compression == TiffCompression::Group3 ||
                         compression == TiffCompression::Group4 ||
                         compression == TiffCompression::ModifiedHuffman;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    std::uint16_t code = COMPRESSION_NONE;
    switch (compression) {
    case TiffCompression::None:
        code = COMPRESSION_NONE;
        break;
    case TiffCompression::PackBits:
        code = COMPRESSION_PACKBITS;
        break;
    case TiffCompression::Group3:
        code = COMPRESSION_CCITTFAX3;
        break;
    case TiffCompression::Group4:
        code = COMPRESSION_CCITTFAX4;
        break;
    case TiffCompression::ModifiedHuffman:
        code = COMPRESSION_CCITTRLE;
        break;
    }
    TIFFSetField(tif, TIFFTAG_COMPRESSION, code);
    // Unless both values are positive, the page gets no resolution tags at all.
    if (xDpi > 0 && yDpi > 0) {
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(xDpi));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(yDpi));
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }

    int bits = 8;
    int samples = 1;
    if (bilevel) {
        bits = 1;
        // With 0 as white, the 1 that InkBits gives for black can be written unchanged.
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    } else if (pixmap.IsIndexed()) {
        bits = pixmap.BitsPerPixel();
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        // The colour map needs an entry for each value the depth allows; those past the palette
        // stay 0, which is black.
        const std::size_t entries = std::size_t{1} << bits;
        std::vector<std::uint16_t> red(entries), green(entries), blue(entries);
        for (std::size_t i = 0; i < pixmap.Palette().size() && i < entries; ++i) {
            // Multiplying by 257 stretches 0..255 over the full 16 bits: 255 becomes 65535, and
            // 128 becomes 32896, whose high byte is 128 again when ReadTiffPage shifts it.
            red[i] = static_cast<std::uint16_t>(pixmap.Palette()[i].r * 257);
            green[i] = static_cast<std::uint16_t>(pixmap.Palette()[i].g * 257);
            blue[i] = static_cast<std::uint16_t>(pixmap.Palette()[i].b * 257);
        }
        // Has to be set before the colour map, because libtiff works out the length of the three
        // arrays from the bits per sample.
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(bits));
        TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    } else {
        samples = 3;
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    }
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(bits));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(samples));
    // Rounded up to whole bytes: 10 pixels of 1 bit need (10 + 7) / 8 = 2.
    const std::size_t rowBytes = (std::size_t{width} * bits * samples + 7) / 8;
    // Aims at strips of about 64 KiB: rows of 3000 bytes give 21 to a strip. A row longer than 64
    // KiB would give 0, hence the minimum of 1.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP,
                 TIFFDefaultStripSize(
                     tif, static_cast<std::uint32_t>(std::max<std::size_t>(1, 65536 / rowBytes))));

    std::vector<std::uint8_t> ink;
    if (bilevel) {
        ink = InkBits(pixmap);
    }
    std::vector<std::uint8_t> row(rowBytes);
    for (std::uint32_t y = 0; y < height; ++y) {
        // The packing below only ORs bits in, so what the row before left must be cleared.
        std::fill(row.begin(), row.end(), 0);
        if (samples == 3) {
            auto src = pixmap.Row(static_cast<int>(y));
            std::copy(src.begin(), src.end(), row.begin());
        } else {
            auto src = pixmap.Row(static_cast<int>(y));
            for (std::uint32_t x = 0; x < width; ++x) {
                const std::uint8_t value = bilevel ? ink[std::size_t{y} * width + x] : src[x];
                const std::size_t bit = std::size_t{x} * bits;
                // Packs from the high bit down. With 4 bits, pixel 2 starts at bit 8 and is
                // shifted by 4 into the upper half of byte 1; pixel 3 starts at bit 12 and goes
                // unshifted into the lower half. A value must fit its depth, or it would spill
                // into its neighbour.
                row[bit / 8] |= static_cast<std::uint8_t>(value << (8 - bits - bit % 8));
            }
        }
        if (TIFFWriteScanline(tif, row.data(), y, 0) < 0) {
            return false;
        }
    }
    return TIFFWriteDirectory(tif) != 0;
}

} // namespace

// An empty pixmap is refused before any file is touched. On success the returned error is a
// default one.
ImageError WriteTiff(const std::string& path, const Pixmap& pixmap, TiffCompression compression,
                     bool append, int xDpi, int yDpi) {
    if (pixmap.IsEmpty()) {
        return Fail(ImageErrorCode::NoImage, "No image to save");
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    // Asked to append where no file exists, it writes a new file instead.
    const bool addPage = append && fs::exists(path, ec);
    if (addPage) {
        // A new page at the end of the file that is there: the pages before stay untouched.
        TiffPtr tif(TIFFOpenExt(path.c_str(), "a", Options()));
        if (!tif) {
            return Fail(ImageErrorCode::WriteFailed,
                        "Cannot append to this file (not a TIFF file)");
        }
        if (!WritePage(tif.get(), pixmap, compression, xDpi, yDpi)) {
            return Fail(ImageErrorCode::WriteFailed, "Cannot write TIFF page");
        }
        tif.reset();
        return {};
    }
    // The temporary file lies beside the target, so the rename stays within one file system; the
    // process id keeps two processes from using the same name.
    const std::string temporary = path + ".kvtmp" + std::to_string(::getpid());
    {
        // The scope closes the file, and so flushes it, before the rename below moves it into
        // place.
        TiffPtr tif(TIFFOpenExt(temporary.c_str(), "w", Options()));
        if (!tif) {
            return Fail(ImageErrorCode::WriteFailed, "Cannot create file");
        }
        if (!WritePage(tif.get(), pixmap, compression, xDpi, yDpi)) {
            // Closed first, so that libtiff is done with the file before it is removed.
            tif.reset();
            fs::remove(temporary, ec);
            return Fail(ImageErrorCode::WriteFailed, "Cannot write TIFF file");
        }
    }
    // Until this step the target has not been touched, so a failure up to here leaves the earlier
    // file as it was. If the rename itself fails, the temporary file is removed.
    fs::rename(temporary, path, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return Fail(ImageErrorCode::WriteFailed, "Cannot replace file");
    }
    return {};
}

} // namespace kv::image
