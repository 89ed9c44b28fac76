/*
 * Turns an RGB picture into a PostScript program and can wrap it, together with a TIFF preview,
 * behind a 30-byte binary header. WriteDosEps checks the picture, gets the two sections from
 * WriteEpsPostScript and WriteTiffPreview, and fills in the header once both lengths are known.
 * WriteEpsPostScript also works alone, but it leaves the size checks to its caller and expects the
 * pixel bytes to match width and height. Nothing is kept between calls.
 */
#include "platform/formats/eps/DosEpsWriter.h"

#include "platform/formats/eps/PostScriptData.h"
#include "platform/formats/eps/TiffPreviewWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kv::formats {

namespace {

constexpr std::uint8_t kMagic[4] = {0xC5, 0xD0, 0xD3, 0xC6};

// Fixed-point text with up to four decimals and no trailing zeros, whatever the locale.
std::string Number(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    std::string text(buffer, result.ptr);
    // Zeros are cut only behind a decimal point, so 100 stays 100: "100.0000" loses its four
    // zeros, then the point. 153.6 goes from "153.6000" to "153.6".
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') {
            text.pop_back();
        }
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return text;
}

// Stops at the first pixel whose channels differ; a picture without pixels counts as grey.
bool AllGrey(const RgbImage& image) {
    for (std::size_t i = 0; i + 2 < image.pixels.size(); i += 3) {
        if (image.pixels[i] != image.pixels[i + 1] || image.pixels[i] != image.pixels[i + 2]) {
            return false;
        }
    }
    return true;
}

std::vector<std::uint8_t> GreySamples(const RgbImage& image) {
    std::vector<std::uint8_t> grey(image.pixels.size() / 3);
    for (std::size_t i = 0; i < grey.size(); ++i) {
        const unsigned r = image.pixels[i * 3];
        const unsigned g = image.pixels[i * 3 + 1];
        const unsigned b = image.pixels[i * 3 + 2];
        // The weights add up to 1000 and the 500 rounds to nearest, so a pixel that is already
        // grey keeps its value: 200, 200, 200 gives 200500 / 1000 = 200. White gives 255, so the
        // result fits a byte.
        grey[i] = static_cast<std::uint8_t>((299 * r + 587 * g + 114 * b + 500) / 1000);
    }
    return grey;
}

// Printable ASCII only, so a title can never end the comment line early.
std::string CleanTitle(const std::string& title) {
    std::string clean;
    for (char c : title) {
        // Holds whether char is signed or not: bytes above 0x7F are either negative and fail the
        // first test, or fail the second. They are dropped, not replaced.
        if (c >= 0x20 && c <= 0x7E) {
            clean.push_back(c);
        }
    }
    return clean;
}

// Overwrites four bytes in place, lowest first; `out` must already reach past `at` + 3.
void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[at + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
    }
}

// 300 pixels at 150 DPI give 144 points; without a resolution one pixel is one point.
double Points(int pixels, int dpi) {
    return pixels * 72.0 / (dpi > 0 ? dpi : 72);
}

} // namespace

std::uint16_t DosEpsHeaderChecksum(std::span<const std::uint8_t> firstBytes) {
    std::uint16_t sum = 0;
    // Stops before byte 28, where the check word itself is stored, so the whole 30-byte header can
    // be passed in.
    for (std::size_t i = 0; i + 1 < firstBytes.size() && i < 28; i += 2) {
        sum ^= static_cast<std::uint16_t>(firstBytes[i] | firstBytes[i + 1] << 8);
    }
    return sum;
}

double EpsPointsWide(const RgbImage& image) {
    return Points(image.width, image.xDpi);
}

double EpsPointsHigh(const RgbImage& image) {
    return Points(image.height, image.yDpi);
}

std::string WriteEpsPostScript(const RgbImage& image, const DosEpsOptions& options) {
    const bool grey =
        options.color == EpsColor::Grey || (options.color == EpsColor::Automatic && AllGrey(image));
    const bool ascii85 = options.encoding == EpsEncoding::Ascii85;
    const double wide = EpsPointsWide(image);
    const double high = EpsPointsHigh(image);
    const std::string w = std::to_string(image.width);
    const std::string h = std::to_string(image.height);
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * (grey ? 1 : 3);

    std::string ps;
    ps += "%!PS-Adobe-3.0 EPSF-3.0\n";
    // The whole-number box is rounded up so that it never cuts the picture: 101 pixels at 96 DPI
    // are 75.75 points, written as 76 here and as 75.75 in the high-resolution box.
    ps += "%%BoundingBox: 0 0 " + std::to_string(static_cast<long>(std::ceil(wide))) + " " +
          std::to_string(static_cast<long>(std::ceil(high))) + "\n";
    ps += "%%HiResBoundingBox: 0 0 " + Number(wide) + " " + Number(high) + "\n";
    ps += "%%Creator: Kestrelvista 95\n";
    const std::string title = CleanTitle(options.title);
    if (!title.empty()) {
        ps += "%%Title: " + title + "\n";
    }
    ps += "%%DocumentData: Clean7Bit\n";
    ps += ascii85 ? "%%LanguageLevel: 2\n" : "%%LanguageLevel: 1\n";
    if (!grey && !ascii85) {
        // colorimage is an extension at level 1.
        ps += "%%Extensions: CMYK\n";
    }
    ps += "%%Pages: 1\n";
    ps += "%%EndComments\n";
    ps += "%%BeginProlog\n%%EndProlog\n";
    ps += "%%Page: 1 1\n";
    // save/restore leaves the including document's state and memory as they were.
    ps += "save\n";
    // The picture is painted into the unit square, and this scale stretches that square to the
    // page size.
    ps += Number(wide) + " " + Number(high) + " scale\n";
    // The matrix maps the unit square to samples. Rows are stored top to bottom while PostScript's
    // y axis points up, hence the negative height: y = 1 lands on row 0 and y = 0 on row h.
    const std::string geometry = w + " " + h + " 8 [" + w + " 0 0 -" + h + " 0 " + h + "]";
    // "false 3" announces one data source with three interleaved components, which is how the
    // pixels are stored.
    const std::string paint = grey ? "image" : "false 3 colorimage";
    if (ascii85) {
        // The painting runs inside one procedure so that flushfile can read the end marker
        // before the interpreter goes back to reading program text.
        ps += "/KvData currentfile /ASCII85Decode filter def\n";
        ps += "{" + geometry + " KvData " + paint + " KvData flushfile} exec\n";
    } else {
        // One string per row, so the last read ends exactly at the end of the data.
        ps += "/KvRow " + std::to_string(rowBytes) + " string def\n";
        ps += geometry + "\n";
        ps += "{currentfile KvRow readhexstring pop}\n";
        ps += paint + "\n";
    }
    // The data must follow the painting operator directly, because it is read from the program
    // text itself. The encoders finish with a newline, so "restore" begins its own line.
    if (grey) {
        const auto samples = GreySamples(image);
        ps += ascii85 ? EncodeAscii85Lines(samples) : EncodeHexLines(samples);
    } else {
        ps += ascii85 ? EncodeAscii85Lines(image.pixels) : EncodeHexLines(image.pixels);
    }
    ps += "restore\n";
    ps += "showpage\n";
    ps += "%%Trailer\n";
    ps += "%%EOF\n";
    return ps;
}

std::vector<std::uint8_t> WriteDosEps(const RgbImage& image, const DosEpsOptions& options,
                                      std::string* error) {
    auto fail = [&](const char* text) {
        if (error) {
            *error = text;
        }
        return std::vector<std::uint8_t>{};
    };
    if (image.width <= 0 || image.height <= 0) {
        return fail("image has no pixels");
    }
    // With both sides at most 16384, the product below is at most 805306368 bytes, which fits even
    // a 32-bit size.
    if (image.width > kEpsMaxSide || image.height > kEpsMaxSide) {
        return fail("image too large");
    }
    if (image.pixels.size() != std::size_t(image.width) * std::size_t(image.height) * 3) {
        return fail("pixel data does not match the image size");
    }
    const std::string ps = WriteEpsPostScript(image, options);
    const std::vector<std::uint8_t> tiff = WriteTiffPreview(image, options.palettePreview);
    if (tiff.empty()) {
        return fail("preview could not be made");
    }
    // Offsets and lengths in the header are 32-bit, so the total must fit for the casts below to
    // keep their values.
    if (ps.size() + tiff.size() + kDosEpsHeaderSize > 0xFFFFFFFFu) {
        return fail("image too large");
    }

    std::vector<std::uint8_t> out(kDosEpsHeaderSize, 0);
    std::copy(std::begin(kMagic), std::end(kMagic), out.begin());
    const auto psOffset = static_cast<std::uint32_t>(kDosEpsHeaderSize);
    const auto psLength = static_cast<std::uint32_t>(ps.size());
    // Three offset and length pairs follow the magic: PostScript, metafile, TIFF. The metafile
    // pair is zero, meaning absent. With 1000 bytes of PostScript, that section starts at 30 and
    // the TIFF at 1030.
    Put32(out, 4, psOffset);
    Put32(out, 8, psLength);
    Put32(out, 12, 0);
    Put32(out, 16, 0);
    Put32(out, 20, psOffset + psLength);
    Put32(out, 24, static_cast<std::uint32_t>(tiff.size()));
    // Taken after the pairs are filled in, because the sum covers them.
    const std::uint16_t check = options.headerChecksum ? DosEpsHeaderChecksum(out) : 0xFFFF;
    out[28] = static_cast<std::uint8_t>(check & 0xFF);
    out[29] = static_cast<std::uint8_t>(check >> 8);
    // The order of these two appends has to agree with the offsets written above.
    out.insert(out.end(), ps.begin(), ps.end());
    out.insert(out.end(), tiff.begin(), tiff.end());
    return out;
}

} // namespace kv::formats
