/*
 * Turns the bytes of a picture file into a pixmap with facts about it: kind, size, depth, density
 * and pages. Load reads the file and passes it to LoadBytes, which recognises the kind and picks a
 * decoder. Where a kind has a header reader here, the size in the header is checked against the
 * request's limits before pixels are decoded, and the header may then replace the depth and
 * density the decoder reported. For some kinds a file refused as damaged goes to a second decoder.
 * Failures found on the way come back as a result holding an error code and text.
 */
#include "platform/image/ImageFile.h"

#include "platform/formats/core/ByteSource.h"
#include "platform/formats/eps/DosEpsReader.h"
#include "platform/formats/gem/GemImgReader.h"
#include "platform/image/JpegCodec.h"
#include "platform/image/MagickCodec.h"
#include "platform/image/QtPixmaps.h"
#include "platform/image/TiffCodec.h"
#include "platform/image/pixels/Geometry.h"
#include "platform/image/pixels/PaletteQuantiser.h"
#include "platform/image/pixels/RunLengthPictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>

namespace kv::image {
namespace {

// The density reported for a metafile, alone or as an EPS preview, when the decoder gives none.
constexpr int kMetafileDpi = 72;

// Puts the common prefix before the text, so callers pass just the rest: "File too large" becomes
// "ImageMan File too large".
ImageError Fail(ImageErrorCode code, const std::string& text) {
    return ImageError{code, "ImageMan " + text};
}

ImageLoadResult Failed(ImageErrorCode code, const std::string& text) {
    ImageLoadResult result;
    result.error = Fail(code, text);
    return result;
}

// Returns nullopt when the size is acceptable. A side of zero or less is Corrupt and an excess is
// TooLarge, a difference OrNextReader depends on.
std::optional<ImageError> CheckSize(int width, int height, const ImageLimits& limits) {
    if (width <= 0 || height <= 0) {
        return Fail(ImageErrorCode::Corrupt, "Image has no pixels");
    }
    // The sides are widened before multiplying: 70000 x 70000 is 4,900,000,000, which does not fit
    // in 32 bits. Negative sides were turned away above, so the casts keep the values.
    if (width > limits.maxSide || height > limits.maxSide ||
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > limits.maxPixels) {
        return Fail(ImageErrorCode::TooLarge, "Image too large (" + std::to_string(width) + " x " +
                                                  std::to_string(height) + " pixels)");
    }
    return std::nullopt;
}

// Rounds up to a depth of 1, 2, 4 or 8: 3 gives 4, 5 gives 8, and 0 gives 1. Anything above 8 ends
// at 8.
int IndexedDepthFor(int bits) {
    for (int depth : {1, 2, 4, 8}) {
        if (bits <= depth) {
            return depth;
        }
    }
    return 8;
}

// `pageIndex` counts from 0, unlike the page in the request. Of the request just the limits are
// used, so a view size has no effect here and the picture comes in full size.
ImageLoadResult FromMagick(std::span<const std::uint8_t> bytes, const char* coder, ImageKind kind,
                           int pageIndex, const LoadRequest& request) {
    MagickPicture picture;
    ImageLoadResult result = MagickDecode(bytes, coder, pageIndex, request.limits, &picture);
    if (!result.Ok()) {
        return result;
    }
    ImageFacts& facts = result.image.facts;
    facts.kind = kind;
    // The size is taken from the picture before its pixmap is moved into the result below.
    facts.width = picture.pixmap.Width();
    facts.height = picture.pixmap.Height();
    facts.bitsPerPixel = picture.bitsPerPixel;
    facts.xDpi = picture.xDpi;
    facts.yDpi = picture.yDpi;
    result.image.pixmap = std::move(picture.pixmap);
    return result;
}

// Stored bits of the header (alpha aside) in place of what the decoder made of them.
void TakeHeader(ImageLoadResult& result, const HeaderFacts& header, bool dpiFromHeader) {
    ImageFacts& facts = result.image.facts;
    // A header depth of 0 leaves the decoder's figure in place. Otherwise the header wins, up to
    // 24: 16 stays 16 and 32 becomes 24.
    if (header.bitsPerPixel > 0) {
        facts.bitsPerPixel = std::min(header.bitsPerPixel, 24);
        if (header.bitsPerPixel == 32) {
            facts.bitsPerPixel = 24;
        }
    }
    // When this is false the density the decoder found is kept.
    if (dpiFromHeader) {
        facts.xDpi = header.xDpi;
        facts.yDpi = header.yDpi;
    }
}

// Decodes with Qt, or with the direct JPEG decoder where that can serve, and takes depth and
// density from the header. For a JPEG with a view size the pixmap may be smaller than the picture
// in the file.
ImageLoadResult FromQt(std::span<const std::uint8_t> bytes, const char* format, ImageKind kind,
                       const HeaderFacts& header, const LoadRequest& request) {
    // fromRawData does not copy, so `bytes` has to outlive the buffer and the reader; both end
    // with this function.
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // Qt's own cap on one decode must not be below ours, or large photographs would fail.
    const auto neededMb = static_cast<int>(
        std::min<std::uint64_t>(request.limits.maxPixels * 4 / (1024 * 1024) + 16, 1 << 20));
    // The limit holds for the whole process, so it is raised but not lowered here. Zero means Qt
    // has no limit, and setting one would narrow it.
    if (QImageReader::allocationLimit() != 0 && QImageReader::allocationLimit() < neededMb) {
        QImageReader::setAllocationLimit(neededMb);
    }
    QImageReader reader(&buffer, format);
    // Qt keeps to the format named by the caller instead of guessing one of its own from the
    // content.
    reader.setAutoDetectImageFormat(false);
    bool scaled = false;
    if (kind == ImageKind::Jpeg && request.viewWidth > 0 && request.viewHeight > 0) {
        int fitWidth = 0;
        int fitHeight = 0;
        // A 4000 x 3000 photograph in an 800 x 800 view is decoded at 800 x 600.
        FitInside(header.width, header.height, request.viewWidth, request.viewHeight, &fitWidth,
                  &fitHeight);
        // FitInside does not enlarge, so a picture that already fits keeps its size and counts as
        // unscaled.
        if (fitWidth < header.width || fitHeight < header.height) {
            // The decoder scales in the DCT, so a small view never decodes the full picture.
            reader.setScaledSize(QSize(fitWidth, fitHeight));
            scaled = true;
        }
    }
    // A full-size colour JPEG decodes straight into its 24-bit picture.
    std::optional<Pixmap> pixmap;
    if (kind == ImageKind::Jpeg && !scaled) {
        pixmap = DecodeColourJpeg(bytes, nullptr);
    }
    // Reached without a pixmap when the direct decoder was not tried or gave nothing; Qt then
    // reads the picture.
    if (!pixmap) {
        const QImage image = reader.read();
        if (image.isNull()) {
            return Failed(ImageErrorCode::Corrupt,
                          std::string("Cannot decode ") + ImageKindName(kind) +
                              " file: " + reader.errorString().toStdString());
        }
        // The header's depth is rounded up to one a palette can have, so a 3-bit header asks for
        // 4.
        pixmap = PixmapFromQImage(image, IndexedDepthFor(header.bitsPerPixel));
        if (!pixmap) {
            return Failed(ImageErrorCode::TooLarge, "Image too large");
        }
    }
    if (!pixmap->IsIndexed() && header.bitsPerPixel > 0 && header.bitsPerPixel <= 8) {
        // A palette picture that the decoder handed over as colour (icons): index it again.
        if (auto colours = DistinctColours(*pixmap, 1 << header.bitsPerPixel)) {
            std::vector<std::uint8_t> indices(static_cast<std::size_t>(pixmap->Width()) *
                                              pixmap->Height());
            for (int y = 0; y < pixmap->Height(); ++y) {
                for (int x = 0; x < pixmap->Width(); ++x) {
                    const Rgb c = pixmap->Colour(x, y);
                    // The position in the colour list becomes the pixel's index. The depth is at
                    // most 8 here, so the list limit is at most 256 and a position fits in one
                    // byte.
                    const auto found = std::find(colours->begin(), colours->end(), c);
                    indices[static_cast<std::size_t>(y) * pixmap->Width() + x] =
                        static_cast<std::uint8_t>(found - colours->begin());
                }
            }
            // The indices are packed without row padding, so the width is also the row length. If
            // no indexed pixmap comes back, the colour one is kept.
            if (auto indexed = FromIndexed8(pixmap->Width(), pixmap->Height(), indices.data(),
                                            static_cast<std::size_t>(pixmap->Width()), *colours,
                                            IndexedDepthFor(header.bitsPerPixel))) {
                pixmap = std::move(indexed);
            }
        }
    }
    ImageLoadResult result;
    result.image.pixmap = std::move(*pixmap);
    result.image.scaled = scaled;
    ImageFacts& facts = result.image.facts;
    facts.kind = kind;
    // A scaled load reports the size in the file, not that of the reduced pixmap, so the facts do
    // not change with the view.
    facts.width = scaled ? header.width : result.image.pixmap.Width();
    facts.height = scaled ? header.height : result.image.pixmap.Height();
    // Without a depth in the header the picture is reported as 24-bit.
    facts.bitsPerPixel = header.bitsPerPixel > 0 ? header.bitsPerPixel : 24;
    facts.xDpi = header.xDpi;
    facts.yDpi = header.yDpi;
    return result;
}

// When the pinned decoder refuses a file as damaged, the next reader of the format gets it; when
// that one fails too, the first decoder's error is the one reported.
ImageLoadResult OrNextReader(ImageLoadResult first, const std::function<ImageLoadResult()>& next) {
    // Errors other than Corrupt are final, so a picture refused as TooLarge is not offered to a
    // second decoder.
    if (first.Ok() || first.error.code != ImageErrorCode::Corrupt) {
        return first;
    }
    ImageLoadResult second = next();
    return second.Ok() ? std::move(second) : std::move(first);
}

// Reads four bytes with the lowest first: 40 01 00 00 in hexadecimal gives 320. A field that
// reaches past the end gives 0, which callers treat as absent or catch with their own range
// checks. The last byte is widened before its shift because 0x80 or more would run into the sign
// bit of an int.
std::uint32_t Le32At(std::span<const std::uint8_t> b, std::size_t at) {
    return at + 4 <= b.size()
               ? static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                            static_cast<std::uint32_t>(b[at + 3]) << 24)
               : 0;
}

// A run-length bitmap through our own decoder, which reads what other programs write (early
// row ends, deltas, no end code) where the library gives up.
ImageLoadResult FromBmpRunLength(std::span<const std::uint8_t> bytes, const HeaderFacts& header) {
    // The file header takes 14 bytes, and the info header after it starts with its own size.
    const std::uint32_t infoSize = Le32At(bytes, 14);
    const int bits = header.bmpCompression == 1 ? 8 : 4;
    std::uint32_t used = Le32At(bytes, 46);
    const std::uint32_t most = 1u << bits;
    // A colour count of 0 stands for a full table, 256 colours at 8 bits or 16 at 4 bits, and a
    // larger claim is cut to the same number.
    if (used == 0 || used > most) {
        used = most;
    }
    // An info header of 40 bytes puts the table at 54. The sum is made in 64 bits, so a huge
    // header size cannot wrap round to a small offset.
    const std::uint64_t paletteAt = 14 + static_cast<std::uint64_t>(infoSize);
    std::vector<Rgb> palette;
    for (std::uint32_t i = 0; i < used; ++i) {
        const std::uint64_t at = paletteAt + 4 * static_cast<std::uint64_t>(i);
        // A table cut short by the end of the file keeps the colours read so far; the picture is
        // refused only when there are none.
        if (at + 4 > bytes.size()) {
            break;
        }
        // Table entries are stored as blue, green, red and one byte that is not used.
        palette.push_back(Rgb{bytes[at + 2], bytes[at + 1], bytes[at]});
    }
    if (palette.empty()) {
        return Failed(ImageErrorCode::Corrupt, "Cannot decode BMP file: no colour table");
    }
    std::uint64_t pixelsAt = Le32At(bytes, 10);
    // An offset that points into the headers or the table, or past the end, is replaced by the
    // first byte after the table. With a 40-byte header and 16 colours that is 54 + 64 = 118.
    if (pixelsAt < paletteAt + 4 * palette.size() || pixelsAt >= bytes.size()) {
        pixelsAt = paletteAt + 4 * palette.size();
    }
    if (pixelsAt >= bytes.size()) {
        return Failed(ImageErrorCode::Corrupt, "Cannot decode BMP file: no pixel data");
    }
    // A negative height in the header means that the rows run from top to bottom.
    const bool topDown = static_cast<std::int32_t>(Le32At(bytes, 22)) < 0;
    auto indices = DecodeBmpRunLength(bytes.subspan(static_cast<std::size_t>(pixelsAt)),
                                      header.width, header.height, bits, topDown);
    if (!indices) {
        return Failed(ImageErrorCode::Corrupt, "Cannot decode BMP file: no pixel data");
    }
    // Indices beyond the colour table show its first colour.
    const auto colours = static_cast<std::uint8_t>(palette.size() - 1);
    for (std::uint8_t& index : *indices) {
        if (index > colours) {
            index = 0;
        }
    }
    auto pixmap =
        FromIndexed8(header.width, header.height, indices->data(),
                     static_cast<std::size_t>(header.width), palette, IndexedDepthFor(bits));
    if (!pixmap) {
        return Failed(ImageErrorCode::TooLarge, "Image too large");
    }
    ImageLoadResult result;
    result.image.pixmap = std::move(*pixmap);
    ImageFacts& facts = result.image.facts;
    facts.kind = ImageKind::Bmp;
    facts.width = header.width;
    facts.height = header.height;
    facts.bitsPerPixel = bits;
    facts.xDpi = header.xDpi;
    facts.yDpi = header.yDpi;
    facts.bmpCompression = header.bmpCompression;
    return result;
}

// Whether an uncompressed bitmap's file is long enough for all its rows after the colour table.
bool HoldsAllBmpRows(std::span<const std::uint8_t> bytes, const HeaderFacts& header) {
    const std::uint32_t infoSize = Le32At(bytes, 14);
    // Above 8 bits there is no palette to count, so `colours` is 0 and the test below drops
    // whatever number the file claims.
    const std::uint64_t colours = header.bitsPerPixel <= 8 ? (1u << header.bitsPerPixel) : 0;
    std::uint64_t tableEntries = Le32At(bytes, 46);
    if (tableEntries == 0 || tableEntries > colours) {
        tableEntries = colours;
    }
    // Rows are padded to a multiple of four bytes: 5 pixels at 24 bits are 120 bits, which take 16
    // bytes.
    const std::uint64_t stride =
        (static_cast<std::uint64_t>(header.width) * header.bitsPerPixel + 31) / 32 * 4;
    const std::uint64_t rows = stride * static_cast<std::uint64_t>(header.height);
    // With a 40-byte info header, 10 x 10 pixels at 24 bits need 14 + 40 + 320 = 374 bytes.
    return 14 + static_cast<std::uint64_t>(infoSize) + 4 * tableEntries + rows <= bytes.size();
}

// Type 3 is plain grey and type 11 run-length grey; byte 16 holds the bits per pixel. The length
// test comes first so that the 18 header bytes can be indexed, and FromGreyTarga16 relies on it as
// well.
bool IsGreyTarga16(std::span<const std::uint8_t> b) {
    return b.size() >= 18 && (b[2] == 3 || b[2] == 11) && b[16] == 16;
}

// 16-bit grey-and-alpha Targas, which the library does not read: the grey levels as a
// 256-grey palette picture.
ImageLoadResult FromGreyTarga16(std::span<const std::uint8_t> bytes, const HeaderFacts& header) {
    // The pixels follow the 18-byte header, an identification field whose length is in byte 0, and
    // a colour map if there is one.
    std::uint64_t at = 18 + static_cast<std::uint64_t>(bytes[0]);
    if (bytes[1] == 1) {
        const std::uint64_t entries = static_cast<std::uint64_t>(bytes[5] | bytes[6] << 8);
        // The size of a map entry is given in bits and rounded up to bytes: 256 entries of 15 bits
        // take 512 bytes.
        at += entries * ((bytes[7] + 7u) / 8u);
    }
    if (at >= bytes.size()) {
        return Failed(ImageErrorCode::Corrupt, "Cannot decode Targa file: no pixel data");
    }
    auto grey = DecodeTargaGrey16(bytes.subspan(static_cast<std::size_t>(at)), header.width,
                                  header.height, bytes[2] == 11, bytes[17]);
    if (!grey) {
        return Failed(ImageErrorCode::Corrupt, "Cannot decode Targa file: no pixel data");
    }
    std::vector<Rgb> greys;
    // Level n sits at index n, so the decoded grey bytes serve as palette indices unchanged.
    for (int level = 0; level < 256; ++level) {
        const auto g = static_cast<std::uint8_t>(level);
        greys.push_back(Rgb{g, g, g});
    }
    auto pixmap = FromIndexed8(header.width, header.height, grey->data(),
                               static_cast<std::size_t>(header.width), greys, 8);
    if (!pixmap) {
        return Failed(ImageErrorCode::TooLarge, "Image too large");
    }
    ImageLoadResult result;
    result.image.pixmap = std::move(*pixmap);
    ImageFacts& facts = result.image.facts;
    facts.kind = ImageKind::Tga;
    facts.width = header.width;
    facts.height = header.height;
    // Just the grey half of the 16 bits is kept, so the depth is given as 8.
    facts.bitsPerPixel = 8;
    return result;
}

// Reads the header first so that an oversized picture is reported as TooLarge, since a failure of
// the full read is reported as Corrupt. A header that cannot be read is not final here: the full
// read is still tried, and its failure gives the message.
ImageLoadResult FromGem(std::span<const std::uint8_t> bytes, const LoadRequest& request) {
    formats::MemorySource source(bytes);
    std::string error;
    formats::GemImgLimits limits;
    limits.maxWidth = request.limits.maxSide;
    limits.maxHeight = request.limits.maxSide;
    limits.maxPixels = request.limits.maxPixels;
    auto header = formats::ReadGemImgHeader(source, &error);
    if (header) {
        if (auto tooLarge = CheckSize(header->lineWidth, header->lineCount, request.limits)) {
            ImageLoadResult result;
            result.error = *tooLarge;
            return result;
        }
    }
    auto decoded = formats::ReadGemImg(source, &error, limits);
    if (!decoded) {
        return Failed(ImageErrorCode::Corrupt, "Cannot decode GEM IMG file: " + error);
    }
    std::vector<Rgb> palette;
    for (const auto& c : decoded->palette) {
        palette.push_back(Rgb{c.red, c.green, c.blue});
    }
    int bits = std::max(1, decoded->bitsPerPixel);
    // Raises the depth until the palette fits: a 1-bit picture with 5 colours needs 3 bits, which
    // IndexedDepthFor then makes 4.
    while (bits < 8 && (std::size_t{1} << bits) < palette.size()) {
        ++bits;
    }
    auto pixmap =
        FromIndexed8(decoded->width, decoded->height, decoded->pixels.data(),
                     static_cast<std::size_t>(decoded->width), palette, IndexedDepthFor(bits));
    if (!pixmap) {
        return Failed(ImageErrorCode::Corrupt, "Cannot decode GEM IMG file");
    }
    ImageLoadResult result;
    result.image.pixmap = std::move(*pixmap);
    ImageFacts& facts = result.image.facts;
    facts.kind = ImageKind::GemImg;
    facts.width = decoded->width;
    facts.height = decoded->height;
    // The facts give the depth in the file, which may be lower than the depth the palette needed
    // above.
    facts.bitsPerPixel = std::max(1, decoded->bitsPerPixel);
    facts.xDpi = decoded->xDpi;
    facts.yDpi = decoded->yDpi;
    return result;
}

// Looks for a TIFF preview first and then for a metafile. The first one found decides: if a TIFF
// preview fails to decode, its error is returned and the metafile is not tried.
ImageLoadResult FromEps(std::span<const std::uint8_t> bytes, const LoadRequest& request) {
    formats::MemorySource source(bytes);
    std::string error;
    if (auto tiff = formats::ReadEpsTiffPreview(source, &error, request.limits.maxFileBytes)) {
        ImageLoadResult result = ReadTiffPage(*tiff, 0, request.limits);
        if (result.Ok()) {
            // The TIFF reader describes the preview; kind and page count are overwritten so that
            // the caller sees a one-page EPS.
            result.image.facts.kind = ImageKind::DosEps;
            result.image.facts.pages = 1;
        }
        return result;
    }
    if (auto wmf = formats::ReadEpsMetafilePreview(source, &error, request.limits.maxFileBytes)) {
        // The preview has to be recognised as a WMF itself. Anything else ends in NotDecoded
        // below.
        const ImageKind inner = SniffImage(*wmf, "");
        if (inner == ImageKind::Wmf) {
            ImageLoadResult result = FromMagick(*wmf, "WMF", ImageKind::DosEps, 0, request);
            if (result.Ok() && result.image.facts.xDpi == 0) {
                result.image.facts.xDpi = result.image.facts.yDpi = kMetafileDpi;
            }
            return result;
        }
    }
    return Failed(ImageErrorCode::NotDecoded,
                  "EPS file has no preview image (PostScript is not interpreted)");
}

} // namespace

// Shrinks to the box in proportion and does not enlarge. In an 800 x 600 box 4000 x 1000 becomes
// 800 x 200, since the width decides, and 1000 x 4000 becomes 150 x 600. The shorter side stays at
// 1 or more: 5000 x 2 in 100 x 100 would round to a height of 0 and gets 1.
void FitInside(int width, int height, int boxWidth, int boxHeight, int* fitWidth, int* fitHeight) {
    *fitWidth = width;
    *fitHeight = height;
    // A side of zero or less, in the picture or the box, also leaves the size as it is, which
    // keeps the divisions below away from zero.
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0 ||
        (width <= boxWidth && height <= boxHeight)) {
        return;
    }
    // Wider than the box in proportion: the width decides.
    if (static_cast<std::int64_t>(height) * boxWidth <=
        static_cast<std::int64_t>(width) * boxHeight) {
        *fitWidth = boxWidth;
        *fitHeight = std::max<int>(
            1, static_cast<int>(std::lround(static_cast<double>(height) * boxWidth / width)));
    } else {
        *fitHeight = boxHeight;
        *fitWidth = std::max<int>(
            1, static_cast<int>(std::lround(static_cast<double>(width) * boxHeight / height)));
    }
}

// Reads the whole file into memory and leaves the rest to LoadBytes. The extension goes along
// because the bytes alone may not settle the kind.
ImageLoadResult ImageFile::Load(const std::string& path, const LoadRequest& request) {
    if (path.empty()) {
        return Failed(ImageErrorCode::FileNotFound, "No file name given");
    }
    // Opened at its end, so that tellg gives the file's size at once.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        return Failed(ImageErrorCode::FileNotFound, "Cannot open file " + path);
    }
    const std::streamoff size = file.tellg();
    // tellg gives -1 on failure, which must not reach the unsigned casts below.
    if (size < 0) {
        return Failed(ImageErrorCode::ReadFailed, "Cannot read file " + path);
    }
    // Checked before the buffer is made, so a file over the limit costs no memory.
    if (static_cast<std::uint64_t>(size) > request.limits.maxFileBytes) {
        return Failed(ImageErrorCode::TooLarge, "File too large");
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    file.seekg(0);
    // An empty file skips the read and goes on to LoadBytes with no bytes.
    if (!bytes.empty() && !file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        return Failed(ImageErrorCode::ReadFailed, "Cannot read file " + path);
    }
    return LoadBytes(bytes, ExtensionOf(path), request);
}

// Pages count from 1. The switch gives each kind its order of work: read the header, check the
// size, decode, then correct the facts.
ImageLoadResult ImageFile::LoadBytes(std::span<const std::uint8_t> bytes,
                                     std::string_view extension, const LoadRequest& request) {
    // Just the leading bytes are examined; the minimum keeps `first` within files shorter than
    // kSniffBytes.
    const ImageKind kind = SniffImage(bytes.first(std::min(bytes.size(), kSniffBytes)), extension);
    const int page = request.page;
    auto badPage = [] { return Failed(ImageErrorCode::BadPage, "Page not found"); };
    if (page < 1) {
        return badPage();
    }
    // Multi-page kinds check the page themselves; every other kind has page 1 only.
    if (page != 1 && kind != ImageKind::Dcx && kind != ImageKind::Tiff) {
        return badPage();
    }
    std::optional<HeaderFacts> header;
    ImageLoadResult result;
    // Gives the result to return when the header is missing or its size is refused, and nullopt
    // when loading may go on. After nullopt the header is known to be there, so the cases may
    // dereference it.
    auto sized = [&](const std::optional<HeaderFacts>& facts) -> std::optional<ImageLoadResult> {
        if (!facts) {
            return Failed(ImageErrorCode::Corrupt,
                          std::string("Corrupt ") + ImageKindName(kind) + " header");
        }
        if (auto error = CheckSize(facts->width, facts->height, request.limits)) {
            ImageLoadResult refused;
            refused.error = *error;
            return refused;
        }
        return std::nullopt;
    };

    switch (kind) {
    case ImageKind::Unknown:
        return Failed(ImageErrorCode::UnknownFormat, "Unknown or unsupported file format");
    case ImageKind::PostScript:
        return Failed(ImageErrorCode::NotDecoded,
                      "PostScript files are not read (no preview image to show)");
    case ImageKind::Bmp: {
        header = ReadBmpHeader(bytes);
        if (auto refused = sized(header)) {
            return *refused;
        }
        // RLE8 holds 8-bit pixels and RLE4 4-bit ones; any other pairing is left to the library.
        if ((header->bmpCompression == 1 && header->bitsPerPixel == 8) ||
            (header->bmpCompression == 2 && header->bitsPerPixel == 4)) {
            return FromBmpRunLength(bytes, *header);
        }
        // The second decoder sits in a lambda, so it costs nothing unless the first one reports
        // Corrupt.
        result = OrNextReader(FromMagick(bytes, "BMP", kind, 0, request), [&] {
            // The next reader is for headers the library misjudges, not for cut files.
            if (!HoldsAllBmpRows(bytes, *header)) {
                return Failed(ImageErrorCode::Corrupt, "Cannot decode BMP file");
            }
            return FromQt(bytes, "bmp", kind, *header, request);
        });
        if (result.Ok()) {
            TakeHeader(result, *header, true);
            const int compression = header->bmpCompression;
            // Just the two run-length codes are passed on; any other value in the header is
            // reported as 0.
            result.image.facts.bmpCompression =
                (compression == 1 || compression == 2) ? compression : 0;
        }
        return result;
    }
    case ImageKind::Pcx:
        header = ReadPcxHeader(bytes);
        if (auto refused = sized(header)) {
            return *refused;
        }
        result = FromMagick(bytes, "PCX", kind, 0, request);
        if (result.Ok()) {
            TakeHeader(result, *header, true);
        }
        return result;
    case ImageKind::Dcx: {
        auto offsets = ReadDcxOffsets(bytes);
        if (!offsets) {
            return Failed(ImageErrorCode::Corrupt, "Corrupt DCX header");
        }
        // The page count is the length of the offset table, and page 1 is its entry 0.
        const int pages = static_cast<int>(offsets->size());
        if (page > pages) {
            return badPage();
        }
        const std::uint32_t at = (*offsets)[static_cast<std::size_t>(page - 1)];
        if (at >= bytes.size()) {
            return Failed(ImageErrorCode::Corrupt, "Corrupt DCX page table");
        }
        // The size check looks at the header of the requested page alone, so an oversized page
        // does not block the others.
        header = ReadPcxHeader(bytes.subspan(at));
        if (auto refused = sized(header)) {
            return *refused;
        }
        // Each page is a PCX of its own: only its bytes go to the decoder.
        std::size_t end = bytes.size();
        // With offsets 4100 and 9000, page 1 gets the bytes 4100 to 8999. The last page runs to
        // the end of the file, as does a page whose successor's offset is not after its own.
        if (static_cast<std::size_t>(page) < offsets->size()) {
            const std::uint32_t next = (*offsets)[static_cast<std::size_t>(page)];
            if (next > at && next < end) {
                end = next;
            }
        }
        result = FromMagick(bytes.subspan(at, end - at), "PCX", kind, 0, request);
        if (result.Ok()) {
            TakeHeader(result, *header, true);
            result.image.facts.pages = pages;
            result.image.facts.page = page;
        }
        return result;
    }
    case ImageKind::Tga:
        header = ReadTgaHeader(bytes);
        if (auto refused = sized(header)) {
            return *refused;
        }
        // Tested before the general decoder, and after the size check, because FromGreyTarga16
        // uses the header's width and height.
        if (IsGreyTarga16(bytes)) {
            return FromGreyTarga16(bytes, *header);
        }
        result = FromMagick(bytes, "TGA", kind, 0, request);
        if (result.Ok()) {
            // A Targa header has no field for density, so the decoder's value is kept.
            TakeHeader(result, *header, false);
            // The decoder honours the top/bottom origin but not right to left.
            if ((bytes[17] & 0x10) != 0) {
                result.image.pixmap = Mirror(result.image.pixmap, MirrorAxis::Horizontal);
            }
            return result;
        }
        // Reached only after the first decoder failed, so `result` carries its error, which is
        // returned if Qt fails too.
        result = OrNextReader(std::move(result),
                              [&] { return FromQt(bytes, "tga", kind, *header, request); });
        if (result.Ok()) {
            TakeHeader(result, *header, false);
        }
        return result;
    case ImageKind::Gif:
        header = ReadGifHeader(bytes);
        if (auto refused = sized(header)) {
            return *refused;
        }
        // The header serves for the size check and for Qt; when the first decoder succeeds, its
        // own depth and density stand.
        return OrNextReader(FromMagick(bytes, "GIF", kind, 0, request),
                            [&] { return FromQt(bytes, "gif", kind, *header, request); });
    case ImageKind::Wmf:
        // No header is read for this kind, so the size limits take effect through the decoder,
        // which is given them. WPG and PICT below work the same way.
        result = FromMagick(bytes, "WMF", kind, 0, request);
        if (result.Ok() && result.image.facts.xDpi == 0) {
            // A metafile has no pixels of its own: they are made at the rendering density.
            result.image.facts.xDpi = result.image.facts.yDpi = kMetafileDpi;
        }
        return result;
    case ImageKind::Wpg:
        return FromMagick(bytes, "WPG", kind, 0, request);
    case ImageKind::Pict:
        return FromMagick(bytes, "PICT", kind, 0, request);
    case ImageKind::Tiff:
        // ReadTiffPage counts pages from 0, so page 1 of the request becomes 0.
        return ReadTiffPage(bytes, page - 1, request.limits);
    case ImageKind::Jpeg:
        header = ReadJpegHeader(bytes);
        if (auto refused = sized(header)) {
            return *refused;
        }
        // Qt comes first here because it can decode at the size of the view; the fallback ignores
        // the view and gives the full picture.
        return OrNextReader(FromQt(bytes, "jpeg", kind, *header, request), [&] {
            result = FromMagick(bytes, "JPEG", kind, 0, request);
            if (result.Ok()) {
                TakeHeader(result, *header, true);
            }
            return result;
        });
    case ImageKind::Png:
        header = ReadPngHeader(bytes);
        if (auto refused = sized(header)) {
            return *refused;
        }
        // PNG, WebP and ICO have no second decoder, so Qt's error is the one the caller gets.
        return FromQt(bytes, "png", kind, *header, request);
    case ImageKind::WebP:
        header = ReadWebpHeader(bytes);
        if (auto refused = sized(header)) {
            return *refused;
        }
        return FromQt(bytes, "webp", kind, *header, request);
    case ImageKind::Ico:
        header = ReadIcoHeader(bytes);
        if (auto refused = sized(header)) {
            return *refused;
        }
        return FromQt(bytes, "ico", kind, *header, request);
    case ImageKind::GemImg:
        return FromGem(bytes, request);
    case ImageKind::DosEps:
        return FromEps(bytes, request);
    }
    return Failed(ImageErrorCode::UnknownFormat, "Unknown or unsupported file format");
}

} // namespace kv::image
