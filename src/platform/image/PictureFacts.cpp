/*
 * Finds a picture's size, depth, pages and resolution from its leading bytes, with a decode as the
 * last resort. ReadPictureFacts reads at most the first 256 KiB and gives them to
 * PictureFactsFromHeader, which sniffs the kind and picks the header reader for it. When that
 * yields nothing, the search widens step by step: a TIFF through libtiff by its path, then the
 * whole file's bytes, then the caller's decoder. A size found in a header is held against the
 * limits before it is reported, while the decoder gets the limits in its request.
 */
#include "platform/image/PictureFacts.h"

#include "platform/formats/core/ByteSource.h"
#include "platform/formats/eps/DosEpsReader.h"
#include "platform/formats/gem/GemImgReader.h"
#include "platform/image/TiffCodec.h"

#include <algorithm>
#include <fstream>

namespace kv::image {
namespace {

// Enough for the headers of nearly every file; a TIFF or EPS whose directory lies further in,
// or a JPEG with large blocks before its frame, is read whole.
constexpr std::size_t kHeadBytes = 256 * 1024;

// Depth is capped at 24, so a header with 32 bits per pixel is reported as 24. The page fields
// keep their defaults here; a caller that knows of more pages sets them afterwards.
ImageFacts FromHeader(ImageKind kind, const HeaderFacts& header) {
    ImageFacts facts;
    facts.kind = kind;
    facts.width = header.width;
    facts.height = header.height;
    facts.bitsPerPixel = std::min(header.bitsPerPixel, 24);
    facts.xDpi = header.xDpi;
    facts.yDpi = header.yDpi;
    return facts;
}

// A header without a positive size and depth counts as no header, so ReadPictureFacts goes on to
// its next step instead of reporting an empty picture.
std::optional<ImageFacts> Facts(ImageKind kind, const std::optional<HeaderFacts>& header) {
    if (!header || header->width <= 0 || header->height <= 0 || header->bitsPerPixel <= 0) {
        return std::nullopt;
    }
    return FromHeader(kind, *header);
}

// The TIFF preview is tried first. Once one is found its answer is final, even if it is nothing;
// the metafile preview is looked at only when there is no TIFF preview.
std::optional<ImageFacts> EpsFacts(std::span<const std::uint8_t> bytes) {
    formats::MemorySource source(bytes);
    if (auto tiff = formats::ReadEpsTiffPreview(source, nullptr, bytes.size())) {
        auto facts = ReadTiffFacts(*tiff, 0);
        if (facts) {
            // ReadTiffFacts describes the preview as a TIFF with its own page count, but the
            // picture asked for is the EPS, which counts as one page.
            facts->kind = ImageKind::DosEps;
            facts->pages = 1;
        }
        return facts;
    }
    if (auto wmf = formats::ReadEpsMetafilePreview(source, nullptr, bytes.size())) {
        return Facts(ImageKind::DosEps, ReadPlaceableWmfHeader(*wmf));
    }
    return std::nullopt;
}

std::optional<ImageFacts> GemFacts(std::span<const std::uint8_t> bytes) {
    formats::MemorySource source(bytes);
    const auto header = formats::ReadGemImgHeader(source);
    if (!header || header->lineWidth == 0 || header->lineCount == 0) {
        return std::nullopt;
    }
    ImageFacts facts;
    facts.kind = ImageKind::GemImg;
    facts.width = header->lineWidth;
    facts.height = header->lineCount;
    // A header with 0 planes is still reported with a depth of 1.
    facts.bitsPerPixel = std::max<int>(1, header->planes);
    facts.xDpi = formats::DpiFromMicrons(header->pixelWidthMicrons);
    facts.yDpi = formats::DpiFromMicrons(header->pixelHeightMicrons);
    return facts;
}

ImageError Fail(ImageErrorCode code, const std::string& text) {
    return ImageError{code, "ImageMan " + text};
}

} // namespace

std::optional<ImageFacts> PictureFactsFromHeader(std::span<const std::uint8_t> bytes,
                                                 std::string_view extension) {
    // first() must not be asked for more bytes than the span holds, hence the minimum for files
    // shorter than the sniffed length.
    const ImageKind kind = SniffImage(bytes.first(std::min(bytes.size(), kSniffBytes)), extension);
    switch (kind) {
    case ImageKind::Bmp: {
        auto facts = Facts(kind, ReadBmpHeader(bytes));
        if (facts) {
            // The dereference rests on facts being set: the same bytes have just given a header.
            // Compressions 1 and 2 are passed on, and any other value is reported as 0.
            const int compression = ReadBmpHeader(bytes)->bmpCompression;
            facts->bmpCompression = (compression == 1 || compression == 2) ? compression : 0;
        }
        return facts;
    }
    case ImageKind::Pcx:
        return Facts(kind, ReadPcxHeader(bytes));
    case ImageKind::Dcx: {
        // The first page's offset must lie within the bytes at hand before subspan may use it. If
        // only the head was read and the page starts beyond it, the result is nothing, which makes
        // ReadPictureFacts read the whole file and ask again.
        const auto offsets = ReadDcxOffsets(bytes);
        if (!offsets || offsets->front() >= bytes.size()) {
            return std::nullopt;
        }
        auto facts = Facts(kind, ReadPcxHeader(bytes.subspan(offsets->front())));
        if (facts) {
            facts->pages = static_cast<int>(offsets->size());
        }
        return facts;
    }
    case ImageKind::Tga: {
        auto facts = Facts(kind, ReadTgaHeader(bytes));
        if (facts) {
            // Targa has no resolution of its own.
            facts->xDpi = facts->yDpi = 0;
        }
        return facts;
    }
    case ImageKind::Gif: {
        auto facts = Facts(kind, ReadGifFrameHeader(bytes));
        if (facts) {
            facts->xDpi = facts->yDpi = 0;
        }
        return facts;
    }
    case ImageKind::Jpeg:
        return Facts(kind, ReadJpegHeader(bytes));
    case ImageKind::Png:
        return Facts(kind, ReadPngHeader(bytes));
    case ImageKind::WebP:
        return Facts(kind, ReadWebpHeader(bytes));
    case ImageKind::Ico:
        return Facts(kind, ReadIcoHeader(bytes));
    case ImageKind::Tiff:
        return ReadTiffFacts(bytes, 0);
    case ImageKind::Wmf:
        return Facts(kind, ReadPlaceableWmfHeader(bytes));
    case ImageKind::GemImg:
        return GemFacts(bytes);
    case ImageKind::DosEps:
        return EpsFacts(bytes);
    // No header is read for these kinds; the empty result sends ReadPictureFacts on towards the
    // decoder.
    case ImageKind::Wpg:
    case ImageKind::Pict:
    case ImageKind::PostScript:
    case ImageKind::Unknown:
        break;
    }
    return std::nullopt;
}

PictureFactsResult ReadPictureFacts(const std::string& path, const ImageLimits& limits,
                                    const PictureDecoder& decode) {
    PictureFactsResult result;
    // Opened at its end, so that tellg gives the size before anything is read.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (path.empty() || !file) {
        result.error = Fail(ImageErrorCode::FileNotFound, "Cannot open file " + path);
        return result;
    }
    const std::streamoff size = file.tellg();
    // tellg reports failure as -1. This test must come before the cast below, which would turn -1
    // into a huge size and give the wrong error.
    if (size < 0) {
        result.error = Fail(ImageErrorCode::ReadFailed, "Cannot read file " + path);
        return result;
    }
    if (static_cast<std::uint64_t>(size) > limits.maxFileBytes) {
        result.error = Fail(ImageErrorCode::TooLarge, "File too large");
        return result;
    }
    const std::string extension = ImageFile::ExtensionOf(path);
    // Replaces the buffer with the first count bytes of the file. It can be called again after an
    // earlier read because it clears the stream's state and goes back to byte 0; a count of 0
    // succeeds without reading.
    auto readFirst = [&](std::size_t count, std::vector<std::uint8_t>& bytes) {
        bytes.resize(count);
        file.clear();
        file.seekg(0);
        return count == 0 || static_cast<bool>(file.read(reinterpret_cast<char*>(bytes.data()),
                                                         static_cast<std::streamsize>(count)));
    };
    std::vector<std::uint8_t> bytes;
    const auto whole = static_cast<std::size_t>(size);
    // From here on, whole > bytes.size() means that part of the file is still unread. A file of
    // 300 KiB has 256 KiB in the buffer at this point; one of 10 KiB is complete, and the wider
    // reads below are skipped.
    if (!readFirst(std::min(whole, kHeadBytes), bytes)) {
        result.error = Fail(ImageErrorCode::ReadFailed, "Cannot read file " + path);
        return result;
    }
    std::optional<ImageFacts> facts = PictureFactsFromHeader(bytes, extension);
    if (!facts && whole > bytes.size() &&
        SniffImage(std::span(bytes).first(std::min(bytes.size(), kSniffBytes)), extension) ==
            ImageKind::Tiff) {
        // A TIFF's directories may lie anywhere: libtiff fetches them from the file.
        facts = ReadTiffFileFacts(path, 0);
    }
    if (!facts && whole > bytes.size()) {
        // After this read the buffer is as long as the file, so the decode step further down does
        // not read it once more.
        if (!readFirst(whole, bytes)) {
            result.error = Fail(ImageErrorCode::ReadFailed, "Cannot read file " + path);
            return result;
        }
        facts = PictureFactsFromHeader(bytes, extension);
    }
    // Both sides are widened before they are multiplied: 100000 x 100000 is 10,000,000,000 pixels,
    // more than an int holds.
    if (facts) {
        const auto pixels =
            static_cast<std::uint64_t>(facts->width) * static_cast<std::uint64_t>(facts->height);
        if (facts->width > limits.maxSide || facts->height > limits.maxSide ||
            pixels > limits.maxPixels) {
            // What a load refuses has no facts either.
            result.error = Fail(ImageErrorCode::TooLarge, "Image too large");
            return result;
        }
        result.facts = *facts;
        return result;
    }
    // The header cannot tell: a decode, with the whole file, can.
    if (whole > bytes.size() && !readFirst(whole, bytes)) {
        result.error = Fail(ImageErrorCode::ReadFailed, "Cannot read file " + path);
        return result;
    }
    LoadRequest request;
    request.limits = limits;
    // Facts alone need no more than a thumbnail.
    request.viewWidth = request.viewHeight = 16;
    // The limits travel in the request, and the decoder's error is handed on unchanged, so Ok()
    // follows the decoder's verdict. The decoded pixels are dropped on return.
    const ImageLoadResult loaded = decode(bytes, extension, request);
    result.facts = loaded.image.facts;
    result.error = loaded.error;
    return result;
}

} // namespace kv::image
