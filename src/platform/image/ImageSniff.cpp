/*
 * Recognises picture formats by their first bytes and reads size, colour depth and resolution from
 * headers without decoding pixels. SniffImage tries signatures first, then structural tests, and
 * asks for a matching extension where the bytes alone prove little. The header readers test the
 * signature or structure again themselves, so they need no sniffing beforehand, and return nullopt
 * when the header is unusable. The byte helpers give 0 past the end of the data, which lets many
 * checks treat a cut-off field like an empty one. No state is kept between calls.
 */
#include "platform/image/ImageSniff.h"

#include "platform/formats/gem/GemImgReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace kv::image {
namespace {

// Reads the low byte first: 34 12 gives 0x1234. A field past the end gives 0, so a caller that
// must tell a missing field from a zero one has to check the size itself.
std::uint16_t Le16(std::span<const std::uint8_t> b, std::size_t at) {
    return at + 2 <= b.size() ? static_cast<std::uint16_t>(b[at] | b[at + 1] << 8) : 0;
}
// The top byte is widened before its shift, because a byte of 0x80 or more moved up by 24 bits
// would run into an int's sign bit.
std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
    return at + 4 <= b.size()
               ? static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                            static_cast<std::uint32_t>(b[at + 3]) << 24)
               : 0;
}
// Reads the high byte first: 12 34 gives 0x1234.
std::uint16_t Be16(std::span<const std::uint8_t> b, std::size_t at) {
    return at + 2 <= b.size() ? static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]) : 0;
}
std::uint32_t Be32(std::span<const std::uint8_t> b, std::size_t at) {
    return at + 4 <= b.size()
               ? static_cast<std::uint32_t>(b[at]) << 24 |
                     static_cast<std::uint32_t>(b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3])
               : 0;
}

// A string_view made from a plain literal stops at its first zero byte, so signatures containing
// one must be passed with their length, as the TIFF, JFIF and Exif tests do.
bool StartsWith(std::span<const std::uint8_t> head, std::string_view magic) {
    return head.size() >= magic.size() && std::memcmp(head.data(), magic.data(), magic.size()) == 0;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// The signature is a single byte, so the version, encoding, depth, planes and window must all be
// plausible too. The 128 bytes demanded are the whole header, which makes the fixed offsets below
// valid.
bool LooksLikePcx(std::span<const std::uint8_t> head) {
    if (head.size() < 128 || head[0] != 0x0A) {
        return false;
    }
    const int version = head[1];
    const int bits = head[3];
    const int planes = head[65];
    // The corners are inclusive, so equal ones mean one pixel. Refusing reversed corners keeps the
    // sizes in ReadPcxHeader positive.
    return (version == 0 || version == 2 || version == 3 || version == 4 || version == 5) &&
           head[2] <= 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8) && planes >= 1 &&
           planes <= 4 && Le16(head, 8) >= Le16(head, 4) && Le16(head, 10) >= Le16(head, 6);
}

// The TGA header has no signature, so this only tests whether its fields agree with each other;
// SniffImage therefore also wants a fitting extension.
bool LooksLikeTga(std::span<const std::uint8_t> head) {
    if (head.size() < 18) {
        return false;
    }
    const int mapType = head[1];
    const int type = head[2];
    const int depth = head[16];
    // Types 9, 10 and 11 are the run-length forms of 1, 2 and 3: palette, colour and grey.
    const bool typeOk =
        type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
    const bool mapped = type == 1 || type == 9;
    const bool depthOk = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32 ||
                         (depth == 1 && (type == 3 || type == 11));
    // A palette type must come with a colour map, while other types may carry one or not.
    return mapType <= 1 && typeOk && depthOk && (!mapped || mapType == 1) && Le16(head, 12) > 0 &&
           Le16(head, 14) > 0;
}

bool LooksLikePict(std::span<const std::uint8_t> head) {
    // A 512-byte application header, the picture size and frame, then the version opcode.
    if (head.size() < 524) {
        return false;
    }
    // Offset 522 is the 512-byte header plus 2 bytes of size and 8 of frame. The test above
    // guarantees bytes up to 523, so version 2, which needs two more, checks the size again.
    const bool version1 = head[522] == 0x11 && head[523] == 0x01;
    const bool version2 = head.size() >= 526 && head[522] == 0x00 && head[523] == 0x11 &&
                          head[524] == 0x02 && head[525] == 0xFF;
    return version1 || version2;
}

// The fields may be read before the size is tested, since the helpers give 0 past the end. The
// header length is counted in 16-bit words, so 9 means 18 bytes.
bool LooksLikeStandardWmf(std::span<const std::uint8_t> head) {
    const std::uint16_t type = Le16(head, 0);
    const std::uint16_t headerWords = Le16(head, 2);
    const std::uint16_t version = Le16(head, 4);
    return head.size() >= 18 && (type == 1 || type == 2) && headerWords == 9 &&
           (version == 0x0300 || version == 0x0100);
}

// The 22 bytes are the 6-byte file header and the first 16-byte directory entry.
bool LooksLikeIco(std::span<const std::uint8_t> head) {
    if (head.size() < 22 || Le16(head, 0) != 0 || Le16(head, 2) != 1) {
        return false;
    }
    const std::uint16_t count = Le16(head, 4);
    // Picture data cannot begin inside the directory: with 3 entries the first offset must be at
    // least 6 + 48 = 54.
    return count >= 1 && count <= 256 && head[9] == 0 && Le32(head, 14) > 0 &&
           Le32(head, 18) >= 6u + 16u * count;
}

} // namespace

// The first match wins, so the order matters: distinct signatures stand before the tests that only
// weigh header fields, which could also fit other data.
ImageKind SniffImage(std::span<const std::uint8_t> head, std::string_view extension) {
    // Ordinary text can start with "BM", so the header must be readable as well.
    if (StartsWith(head, "BM") && ReadBmpHeader(head)) {
        return ImageKind::Bmp;
    }
    if (StartsWith(head, "\xB1\x68\xDE\x3A")) {
        return ImageKind::Dcx;
    }
    // The length is given because the signature holds a zero byte.
    if (StartsWith(head, std::string_view("II*\0", 4)) ||
        StartsWith(head, std::string_view("MM\0*", 4))) {
        return ImageKind::Tiff;
    }
    if (StartsWith(head, "GIF87a") || StartsWith(head, "GIF89a")) {
        return ImageKind::Gif;
    }
    if (StartsWith(head, "\x89PNG\r\n\x1A\n")) {
        return ImageKind::Png;
    }
    // RIFF also wraps sound and video, so the form name at offset 8 decides. The size test comes
    // first because subspan needs at least 8 bytes.
    if (head.size() >= 16 && StartsWith(head, "RIFF") && StartsWith(head.subspan(8), "WEBP")) {
        return ImageKind::WebP;
    }
    if (StartsWith(head, "\xFF\xD8\xFF")) {
        return ImageKind::Jpeg;
    }
    // Both the placeable form and the bare metafile count as WMF, but ReadPlaceableWmfHeader gives
    // facts for the placeable one only.
    if (StartsWith(head, "\xD7\xCD\xC6\x9A") || LooksLikeStandardWmf(head)) {
        return ImageKind::Wmf;
    }
    if (StartsWith(head, "\xFFWPC")) {
        return ImageKind::Wpg;
    }
    if (StartsWith(head, "\xC5\xD0\xD3\xC6")) {
        return ImageKind::DosEps;
    }
    // PDF is reported as PostScript too. The third form has a Ctrl-D byte in front, as found in
    // files made for a printer.
    if (StartsWith(head, "%!") || StartsWith(head, "%PDF") || StartsWith(head, "\x04%!")) {
        return ImageKind::PostScript;
    }
    if (LooksLikePcx(head)) {
        return ImageKind::Pcx;
    }
    if (LooksLikeIco(head)) {
        return ImageKind::Ico;
    }
    // The extension is compared without a dot and in any case. It can only confirm a fitting
    // header; it never makes a match alone.
    const std::string ext = Upper(extension);
    if ((ext == "TGA" || ext == "VDA" || ext == "ICB" || ext == "VST") && LooksLikeTga(head)) {
        return ImageKind::Tga;
    }
    if ((ext == "PCT" || ext == "PIC" || ext == "PICT") && LooksLikePict(head)) {
        return ImageKind::Pict;
    }
    if (formats::LooksLikeGemImg(head)) {
        return ImageKind::GemImg;
    }
    return ImageKind::Unknown;
}

// With no default in the switch, compilers can warn about a kind that has no name here. Unknown
// leaves the switch for the last line.
const char* ImageKindName(ImageKind kind) {
    switch (kind) {
    case ImageKind::Bmp:
        return "BMP";
    case ImageKind::Pcx:
        return "PCX";
    case ImageKind::Dcx:
        return "DCX";
    case ImageKind::Tiff:
        return "TIFF";
    case ImageKind::Tga:
        return "Targa";
    case ImageKind::Wmf:
        return "Metafile";
    case ImageKind::Wpg:
        return "WPG";
    case ImageKind::Pict:
        return "PICT";
    case ImageKind::Gif:
        return "GIF";
    case ImageKind::Jpeg:
        return "JPEG";
    case ImageKind::Png:
        return "PNG";
    case ImageKind::WebP:
        return "WebP";
    case ImageKind::Ico:
        return "Icon";
    case ImageKind::GemImg:
        return "GEM IMG";
    case ImageKind::DosEps:
        return "EPS";
    case ImageKind::PostScript:
        return "PostScript";
    case ImageKind::Unknown:
        break;
    }
    return "unknown";
}

// An inch is 0.0254 metres, so 2835 pixels per metre gives 72 and 3780 gives 96. Zero or a
// negative value gives 0, no resolution.
int DpiFromPixelsPerMetre(std::int64_t perMetre) {
    if (perMetre <= 0) {
        return 0;
    }
    return static_cast<int>(std::lround(static_cast<double>(perMetre) * 0.0254));
}

// The smallest header accepted is 14 bytes of file header and 12 of picture header. SniffImage
// relies on this function too, so a stricter check here also changes what is recognised as BMP.
std::optional<HeaderFacts> ReadBmpHeader(std::span<const std::uint8_t> b) {
    if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') {
        return std::nullopt;
    }
    const std::uint32_t infoSize = Le32(b, 14);
    HeaderFacts facts;
    // The 12-byte header has 16-bit sizes and no resolution or compression fields.
    if (infoSize == 12) {
        facts.width = Le16(b, 18);
        facts.height = Le16(b, 20);
        facts.bitsPerPixel = Le16(b, 24);
    } else if (infoSize >= 40 && infoSize <= 124 && b.size() >= 14 + 40) {
        const auto width = static_cast<std::int32_t>(Le32(b, 18));
        const auto height = static_cast<std::int32_t>(Le32(b, 22));
        // A negative height marks rows stored from the top, so -480 is 480 rows. INT32_MIN is
        // refused because its negation does not fit an int.
        if (width <= 0 || height == 0 || height == INT32_MIN) {
            return std::nullopt;
        }
        facts.width = width;
        facts.height = height < 0 ? -height : height;
        facts.bitsPerPixel = Le16(b, 28);
        // Capping before the cast keeps an absurd value from turning negative; 1 and 2 are the
        // run-length forms.
        facts.bmpCompression = static_cast<int>(std::min<std::uint32_t>(Le32(b, 30), 99));
        facts.xDpi = DpiFromPixelsPerMetre(static_cast<std::int32_t>(Le32(b, 38)));
        facts.yDpi = DpiFromPixelsPerMetre(static_cast<std::int32_t>(Le32(b, 42)));
    } else {
        return std::nullopt;
    }
    const int bits = facts.bitsPerPixel;
    if (!(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32) ||
        facts.width <= 0 || facts.height <= 0) {
        return std::nullopt;
    }
    return facts;
}

std::optional<HeaderFacts> ReadPcxHeader(std::span<const std::uint8_t> b) {
    if (!LooksLikePcx(b)) {
        return std::nullopt;
    }
    HeaderFacts facts;
    // Both corners belong to the picture: 0 to 639 is 640 pixels.
    facts.width = Le16(b, 8) - Le16(b, 4) + 1;
    facts.height = Le16(b, 10) - Le16(b, 6) + 1;
    // The depth is bits per plane times planes: 1 x 4 gives 4, 8 x 3 gives 24.
    facts.bitsPerPixel = b[3] * b[65];
    facts.xDpi = Le16(b, 12);
    facts.yDpi = Le16(b, 14);
    return facts;
}

std::optional<HeaderFacts> ReadTgaHeader(std::span<const std::uint8_t> b) {
    if (!LooksLikeTga(b)) {
        return std::nullopt;
    }
    HeaderFacts facts;
    facts.width = Le16(b, 12);
    facts.height = Le16(b, 14);
    const int depth = b[16];
    // 32-bit pixels carry alpha beside 24 bits of colour; 16-bit ones have 15 bits of colour
    // unless the descriptor claims an attribute bit is not there.
    const int type = b[2];
    if (depth == 32) {
        facts.bitsPerPixel = 24;
    } else if (depth == 16 && (type == 3 || type == 11)) {
        // Grey with alpha: the grey levels count.
        facts.bitsPerPixel = 8;
    } else if (depth == 16) {
        // The low four descriptor bits count the attribute bits: 0x20 has none and gives 16, 0x01
        // gives 15.
        facts.bitsPerPixel = (b[17] & 0x0F) == 0 ? 16 : 15;
    } else {
        facts.bitsPerPixel = depth;
    }
    return facts;
}

// The size is that of the logical screen, which may differ from the first frame's;
// ReadGifFrameHeader gives the latter.
std::optional<HeaderFacts> ReadGifHeader(std::span<const std::uint8_t> b) {
    if (b.size() < 13 || !(StartsWith(b, "GIF87a") || StartsWith(b, "GIF89a"))) {
        return std::nullopt;
    }
    HeaderFacts facts;
    facts.width = Le16(b, 6);
    facts.height = Le16(b, 8);
    // The depth comes from the shared palette: a size field of 7 means 8 bits, 256 colours.
    // Without that palette it is left unset.
    if ((b[10] & 0x80) != 0) {
        facts.bitsPerPixel = (b[10] & 0x07) + 1;
    }
    return facts;
}

std::optional<HeaderFacts> ReadPngHeader(std::span<const std::uint8_t> b) {
    // The first chunk's name stands at 12, after 8 bytes of signature and 4 of chunk length.
    if (b.size() < 26 || !StartsWith(b, "\x89PNG\r\n\x1A\n") ||
        !StartsWith(b.subspan(12), "IHDR")) {
        return std::nullopt;
    }
    HeaderFacts facts;
    const std::uint32_t width = Be32(b, 16);
    const std::uint32_t height = Be32(b, 20);
    // Larger values would not survive the casts to int below.
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) {
        return std::nullopt;
    }
    facts.width = static_cast<int>(width);
    facts.height = static_cast<int>(height);
    const int depth = b[24];
    switch (b[25]) {
    case 0:
        // Grey of 16 bits counts as 8, while 1, 2 and 4 stay as they are.
        facts.bitsPerPixel = std::min(depth, 8);
        break; // grey
    case 3:
        facts.bitsPerPixel = depth;
        break; // palette
    case 4:
        facts.bitsPerPixel = 8;
        break; // grey and alpha
    default:
        facts.bitsPerPixel = 24;
        break; // colour, with or without alpha
    }
    return facts;
}

namespace {

// The resolution in the first directory of an EXIF block (the TIFF structure after "Exif\0\0"):
// XResolution, YResolution and ResolutionUnit (2 inches, the default; 3 centimetres).
std::optional<std::pair<int, int>> ExifResolution(std::span<const std::uint8_t> tiff) {
    if (tiff.size() < 8) {
        return std::nullopt;
    }
    const bool big = tiff[0] == 'M' && tiff[1] == 'M';
    if (!big && !(tiff[0] == 'I' && tiff[1] == 'I')) {
        return std::nullopt;
    }
    // The byte order mark at the start governs every later number, so all reads go through these
    // two helpers.
    auto u16 = [&](std::size_t at) { return big ? Be16(tiff, at) : Le16(tiff, at); };
    auto u32 = [&](std::size_t at) { return big ? Be32(tiff, at) : Le32(tiff, at); };
    if (u16(2) != 42) {
        return std::nullopt;
    }
    // Offsets count from the start of this block, not of the JPEG file. They are held in 64 bits
    // so that the sums in the range checks cannot wrap.
    const std::uint64_t ifd = u32(4);
    if (ifd + 2 > tiff.size()) {
        return std::nullopt;
    }
    const std::size_t count = u16(static_cast<std::size_t>(ifd));
    double x = 0;
    double y = 0;
    int unit = 2;
    // Type 5 is a fraction of two 32-bit numbers stored at the offset in the entry: 720000 / 10000
    // gives 72. A wrong type, an offset past the end or a zero denominator gives 0, which the last
    // check turns into "no resolution".
    auto rational = [&](std::size_t entry) -> double {
        const std::uint64_t at = u32(entry + 8);
        if (u16(entry + 2) != 5 || at + 8 > tiff.size()) {
            return 0;
        }
        const std::uint32_t denominator = u32(static_cast<std::size_t>(at) + 4);
        return denominator == 0
                   ? 0
                   : static_cast<double>(u32(static_cast<std::size_t>(at))) / denominator;
    };
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t entry = ifd + 2 + 12 * static_cast<std::uint64_t>(i);
        // Entries take 12 bytes each. A directory cut short is used as far as it goes.
        if (entry + 12 > tiff.size()) {
            break;
        }
        const auto at = static_cast<std::size_t>(entry);
        switch (u16(at)) {
        case 0x011A:
            x = rational(at);
            break;
        case 0x011B:
            y = rational(at);
            break;
        case 0x0128:
            // Type 3 is a 16-bit number, which lies in the entry itself and not behind an offset.
            if (u16(at + 2) == 3) {
                unit = u16(at + 8);
            }
            break;
        default:
            break;
        }
    }
    // Values per centimetre become values per inch: 118 gives 299.72, rounded to 300. The limit of
    // a million keeps the rounded result within an int, and units other than inches and
    // centimetres are refused.
    const double perInch = unit == 3 ? 2.54 : 1.0;
    if (!(unit == 2 || unit == 3) || !(x > 0) || !(y > 0) || x * perInch > 1e6 ||
        y * perInch > 1e6) {
        return std::nullopt;
    }
    return std::pair{static_cast<int>(std::lround(x * perInch)),
                     static_cast<int>(std::lround(y * perInch))};
}

} // namespace

// Walks from segment to segment, collecting resolutions on the way, and returns facts only on
// reaching a frame header, which holds the size. Data that ends before that header gives nullopt.
std::optional<HeaderFacts> ReadJpegHeader(std::span<const std::uint8_t> b) {
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) {
        return std::nullopt;
    }
    HeaderFacts facts;
    bool jfifDensity = false;
    std::optional<std::pair<int, int>> exif;
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF) {
            // Stray bytes before a marker: decoders pass over them, so do we.
            ++at;
            continue;
        }
        const int marker = b[at + 1];
        // A marker may be preceded by extra 0xFF bytes. Moving on by one pairs the last of them
        // with the real code.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // The length includes its own two bytes but not the marker's, so less than 2 is malformed,
        // and the step at the loop's end adds 2: a length of 16 moves on by 18.
        const std::size_t length = Be16(b, at + 2);
        if (length < 2) {
            return std::nullopt;
        }
        const std::size_t body = at + 4;
        if (marker == 0xE0 && length >= 16 && body + 12 <= b.size() &&
            StartsWith(b.subspan(body), std::string_view("JFIF\0", 5))) {
            const int units = b[body + 7];
            const int x = Be16(b, body + 8);
            const int y = Be16(b, body + 10);
            // Unit 1 is dots per inch and 2 dots per centimetre. Unit 0 gives only an aspect
            // ratio, so the EXIF values may still be used.
            if (units == 1) {
                facts.xDpi = x;
                facts.yDpi = y;
                jfifDensity = true;
            } else if (units == 2) {
                facts.xDpi = static_cast<int>(std::lround(x * 2.54));
                facts.yDpi = static_cast<int>(std::lround(y * 2.54));
                jfifDensity = true;
            }
        }
        if (marker == 0xE1 && !exif && length >= 8 && body + 6 <= b.size() &&
            StartsWith(b.subspan(body), std::string_view("Exif\0\0", 6))) {
            // The block is clipped to the bytes at hand. The length of at least 8 tested above
            // keeps `end` from falling before the block's start, so the subtraction cannot wrap.
            const std::size_t end = std::min(b.size(), at + 2 + length);
            exif = ExifResolution(b.subspan(body + 6, end - (body + 6)));
        }
        // Codes C0 to CF start a frame, except C4 (Huffman tables), C8 (reserved) and CC
        // (arithmetic coding settings).
        const bool frame = (marker >= 0xC0 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 &&
                           marker != 0xCC;
        if (frame) {
            if (body + 6 > b.size()) {
                return std::nullopt;
            }
            // After one byte of sample precision the height comes before the width.
            facts.height = Be16(b, body + 1);
            facts.width = Be16(b, body + 3);
            const int components = b[body + 5];
            facts.bitsPerPixel = components == 1 ? 8 : 24;
            if (facts.width == 0 || facts.height == 0) {
                return std::nullopt;
            }
            // EXIF fills in only when JFIF gave no real unit.
            if (!jfifDensity && exif) {
                facts.xDpi = exif->first;
                facts.yDpi = exif->second;
            }
            return facts;
        }
        // Past the start of scan come compressed data without segment lengths, and after the end
        // marker nothing, so the search stops.
        if (marker == 0xDA || marker == 0xD9) {
            return std::nullopt;
        }
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<HeaderFacts> ReadWebpHeader(std::span<const std::uint8_t> b) {
    // Thirty bytes leave 18 after the RIFF header, just enough for the last field read below,
    // which ends at chunk offset 17.
    if (b.size() < 30 || !StartsWith(b, "RIFF") || !StartsWith(b.subspan(8), "WEBP")) {
        return std::nullopt;
    }
    HeaderFacts facts;
    facts.bitsPerPixel = 24;
    const std::span<const std::uint8_t> chunk = b.subspan(12);
    auto le24 = [&](std::size_t at) {
        return static_cast<int>(chunk[at] | chunk[at + 1] << 8 | chunk[at + 2] << 16);
    };
    if (StartsWith(chunk, "VP8X")) {
        // The extended header gives the canvas size less one, 24 bits each.
        facts.width = le24(12) + 1;
        facts.height = le24(15) + 1;
    } else if (StartsWith(chunk, "VP8 ") && chunk[11] == 0x9D && chunk[12] == 0x01 &&
               chunk[13] == 0x2A) {
        // Only the low 14 bits are the size; the two above them are a scaling hint.
        facts.width = Le16(chunk, 14) & 0x3FFF;
        facts.height = Le16(chunk, 16) & 0x3FFF;
    } else if (StartsWith(chunk, "VP8L") && chunk[8] == 0x2F) {
        // Width and height, each less one, are packed in 14 bits apiece: 99 in the low bits and 49
        // in the next give 100 x 50.
        const std::uint32_t bits = Le32(chunk, 9);
        facts.width = static_cast<int>(bits & 0x3FFF) + 1;
        facts.height = static_cast<int>((bits >> 14) & 0x3FFF) + 1;
    } else {
        return std::nullopt;
    }
    if (facts.width <= 0 || facts.height <= 0) {
        return std::nullopt;
    }
    return facts;
}

// Describes the first directory entry only, even when the icon holds several pictures.
std::optional<HeaderFacts> ReadIcoHeader(std::span<const std::uint8_t> b) {
    if (!LooksLikeIco(b)) {
        return std::nullopt;
    }
    HeaderFacts facts;
    // One byte cannot hold 256, so the format writes it as 0.
    facts.width = b[6] == 0 ? 256 : b[6];
    facts.height = b[7] == 0 ? 256 : b[7];
    int bits = Le16(b, 12);
    const std::uint64_t offset = Le32(b, 18);
    // The picture's own header is trusted over the directory's depth: a 40-byte bitmap header has
    // it at 14, and an embedded PNG is read by ReadPngHeader.
    if (offset + 16 <= b.size() && Le32(b, offset) == 40) {
        bits = Le16(b, offset + 14);
    } else if (offset + 26 <= b.size() && StartsWith(b.subspan(offset), "\x89PNG")) {
        if (auto png = ReadPngHeader(b.subspan(offset))) {
            bits = png->bitsPerPixel;
        }
    }
    // As a last resort the colour count gives the depth, rounded up: 16 colours need 4 bits, 10
    // need 4 as well.
    if (bits == 0 && b[8] != 0) {
        bits = static_cast<int>(std::ceil(std::log2(static_cast<double>(b[8]))));
    }
    // Of 32 bits, 8 are alpha, so 24 count as colour.
    facts.bitsPerPixel = bits == 32 ? 24 : bits;
    return facts;
}

std::optional<HeaderFacts> ReadGifFrameHeader(std::span<const std::uint8_t> b) {
    auto screen = ReadGifHeader(b);
    if (!screen) {
        return std::nullopt;
    }
    // The signature and screen descriptor take 13 bytes; the shared palette, if present, follows
    // them.
    std::size_t at = 13;
    if ((b[10] & 0x80) != 0) {
        // A palette has 3 bytes per colour: a size field of 7 gives 3 << 8 = 768 bytes, so the
        // next block is at 781.
        at += 3u << ((b[10] & 0x07) + 1);
    }
    // Extensions (0x21) are passed block by block up to the first image descriptor.
    while (at < b.size() && b[at] == 0x21) {
        // Passes the introducer and the label; then each sub-block is skipped by its length byte
        // until a zero length ends the extension.
        at += 2;
        while (at < b.size() && b[at] != 0) {
            at += 1u + b[at];
        }
        ++at;
    }
    if (at + 10 > b.size() || b[at] != 0x2C) {
        return std::nullopt;
    }
    HeaderFacts facts = *screen;
    facts.width = Le16(b, at + 5);
    facts.height = Le16(b, at + 7);
    const std::uint8_t flags = b[at + 9];
    // The frame's own palette takes precedence over the shared one.
    if ((flags & 0x80) != 0) {
        facts.bitsPerPixel = (flags & 0x07) + 1;
    }
    // With neither palette there is no depth to report, so the frame gives no facts.
    if (facts.width == 0 || facts.height == 0 || facts.bitsPerPixel == 0) {
        return std::nullopt;
    }
    return facts;
}

std::optional<HeaderFacts> ReadPlaceableWmfHeader(std::span<const std::uint8_t> b) {
    // The 22-byte placeable header must be followed by the 18 bytes of the standard one.
    if (b.size() < 22 + 18 || Le32(b, 0) != 0x9AC6CDD7u) {
        return std::nullopt;
    }
    // The frame's corners are signed, so a picture may start left of or above zero.
    const auto left = static_cast<std::int16_t>(Le16(b, 6));
    const auto top = static_cast<std::int16_t>(Le16(b, 8));
    const auto right = static_cast<std::int16_t>(Le16(b, 10));
    const auto bottom = static_cast<std::int16_t>(Le16(b, 12));
    const std::int64_t inch = Le16(b, 14);
    const std::int64_t wide = static_cast<std::int64_t>(right) - left;
    const std::int64_t high = static_cast<std::int64_t>(bottom) - top;
    if (inch == 0 || wide <= 0 || high <= 0) {
        return std::nullopt;
    }
    HeaderFacts facts;
    // Turns units into pixels at 72 per inch, rounding up so a partly covered pixel counts: 1001
    // units at 1440 per inch are 50.05 pixels, stored as 51.
    facts.width = static_cast<int>((wide * 72 + inch - 1) / inch);
    facts.height = static_cast<int>((high * 72 + inch - 1) / inch);
    facts.bitsPerPixel = 24;
    facts.xDpi = facts.yDpi = 72;
    return facts;
}

// Collects the page offsets that follow the signature, as stored and in file order. The list ends
// at a zero entry, after 1023 entries or where the data stops.
std::optional<std::vector<std::uint32_t>> ReadDcxOffsets(std::span<const std::uint8_t> b) {
    if (b.size() < 8 || Le32(b, 0) != 0x3ADE68B1u) {
        return std::nullopt;
    }
    std::vector<std::uint32_t> offsets;
    for (std::size_t i = 0; i < 1023; ++i) {
        const std::size_t at = 4 + 4 * i;
        if (at + 4 > b.size()) {
            break;
        }
        const std::uint32_t offset = Le32(b, at);
        if (offset == 0) {
            break;
        }
        offsets.push_back(offset);
    }
    // A list without pages is reported like a wrong signature, so a returned vector has at least
    // one offset.
    if (offsets.empty()) {
        return std::nullopt;
    }
    return offsets;
}

} // namespace kv::image
