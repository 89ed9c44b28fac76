/*
 * Checks EPS files with a DOS binary header in both directions. Generated pictures go through
 * WriteDosEps, and the result is taken apart by the reader under test and by small decoders for
 * TIFF, hex and base-85 kept here, until the original pixels come out again. Both DosEpsWrite
 * tests run over the same table of pictures and options, one looking at the header and preview,
 * the other at the PostScript text. The remaining tests compare the encoders with known strings
 * and feed the reader fixture files, some with patched header fields, to fix its exact error
 * messages.
 */
#include "fixtures/EpsFixtures.h"
#include "platform/formats/eps/DosEpsReader.h"
#include "platform/formats/eps/DosEpsWriter.h"
#include "platform/formats/eps/PostScriptData.h"
#include "platform/formats/eps/TiffPreviewWriter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace kv::formats;
using kv::fixtures::DosEpsFile;
using kv::fixtures::PlainEpsText;
using kv::fixtures::TextBytes;
using kv::fixtures::TinyTiffStart;

namespace {

// A tiny TIFF reader of its own, so the writer is checked against the format and not
// against itself: the first directory's tags, and the strip turned back into RGB.
struct ParsedTiff {
    // Values by tag number, widened to 32 bits whatever their stored type; a rational is kept as
    // its whole quotient.
    std::map<std::uint16_t, std::vector<std::uint32_t>> tags;
    std::vector<std::uint8_t> rgb;
    // Stays false on each early return of ParseTiff, so tags may be partly filled while this still
    // says the file was refused.
    bool ok = false;

    // Gives the first value, or 0xFFFFFFFF for a tag that is absent or has no values. That is no
    // plausible width, offset or resolution, so a missing tag fails the comparisons instead of
    // passing as zero.
    std::uint32_t Tag(std::uint16_t tag) const {
        const auto it = tags.find(tag);
        return it == tags.end() || it->second.empty() ? 0xFFFFFFFF : it->second.front();
    }
};

ParsedTiff ParseTiff(const std::vector<std::uint8_t>& b) {
    ParsedTiff tiff;
    auto u16 = [&](std::size_t at) -> std::uint32_t {
        // Little-endian, so the bytes 2A 00 give 42. A read past the end yields 0 instead of
        // touching memory outside the file.
        return at + 2 <= b.size() ? std::uint32_t(b[at] | b[at + 1] << 8) : 0;
    };
    auto u32 = [&](std::size_t at) -> std::uint32_t {
        // The low word comes first: 10 00 01 00 gives 0x00010010. u16 returns an unsigned 32-bit
        // value, so shifting a high word with its top bit set does not overflow.
        return at + 4 <= b.size() ? u16(at) | u16(at + 2) << 16 : 0;
    };
    // Just the "II" byte order is taken, because u16 and u32 read nothing but little-endian
    // values.
    if (b.size() < 8 || b[0] != 'I' || b[1] != 'I' || u16(2) != 42) {
        return tiff;
    }
    const std::size_t ifd = u32(4);
    const std::size_t count = u16(ifd);
    std::uint32_t previousTag = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // The directory starts with a two-byte count and has twelve bytes per entry, so entry 2
        // lies at ifd + 26.
        const std::size_t entry = ifd + 2 + 12 * i;
        const auto tag = static_cast<std::uint16_t>(u16(entry));
        // Also refuses a repeated tag. A directory that runs past the end of the file reads as tag
        // 0 and stops here too, so a false count cannot keep the loop going.
        if (tag <= previousTag) {
            return tiff; // tags must ascend
        }
        previousTag = tag;
        const std::uint32_t type = u16(entry + 2);
        const std::uint32_t n = u32(entry + 4);
        // Type 3 is a 16-bit and type 4 a 32-bit number; other types are treated as rationals of
        // eight bytes.
        const std::size_t size = type == 3 ? 2 : type == 4 ? 4 : 8;
        // Values that fit in four bytes sit in the entry itself, larger ones at the offset stored
        // there. One short takes 2 bytes and stays inline; three shorts take 6 and lie elsewhere.
        const std::size_t at = size * n <= 4 ? entry + 8 : u32(entry + 8);
        std::vector<std::uint32_t> values;
        for (std::uint32_t k = 0; k < n; ++k) {
            if (type == 3) {
                values.push_back(u16(at + 2 * k));
            } else if (type == 4) {
                values.push_back(u32(at + 4 * k));
            } else {
                // Numerator by denominator in whole numbers, so 300/1 gives 300. A zero
                // denominator counts as 1 to avoid dividing by zero.
                values.push_back(u32(at + 8 * k) / std::max<std::uint32_t>(1, u32(at + 8 * k + 4)));
            }
        }
        tiff.tags[tag] = values;
    }
    const std::uint32_t width = tiff.Tag(256);
    const std::uint32_t height = tiff.Tag(257);
    const std::size_t offset = tiff.Tag(273);
    const std::size_t length = tiff.Tag(279);
    // The strip has to lie inside the file before pixels are read from it, since the code below
    // indexes b without further checks. Compression 1 means the strip holds raw samples.
    if (offset + length > b.size() || tiff.Tag(259) != 1) {
        return tiff;
    }
    const std::uint32_t photometric = tiff.Tag(262);
    // The length has to cover the whole picture, as Tag gives the first strip alone: 64 by 48
    // pixels need 9216 bytes.
    if (photometric == 2 && length == std::size_t(width) * height * 3) {
        tiff.rgb.assign(b.begin() + static_cast<std::ptrdiff_t>(offset),
                        b.begin() + static_cast<std::ptrdiff_t>(offset + length));
    } else if (const std::uint32_t bits = tiff.Tag(258);
               photometric == 3 && (bits == 1 || bits == 4 || bits == 8) &&
               length == (std::size_t(width) * bits + 7) / 8 * height) {
        // Palette rows of 1, 4 or 8 bits, each starting on a byte; a map of 2^bits entries.
        const std::size_t entries = std::size_t{1} << bits;
        // Rounded up to whole bytes: 37 pixels of 4 bits are 148 bits, hence 19 bytes with half a
        // byte of padding.
        const std::size_t rowBytes = (std::size_t(width) * bits + 7) / 8;
        // Indexing adds an empty list when the map is missing, and the size check then refuses the
        // file.
        const auto& map = tiff.tags[320];
        if (map.size() != 3 * entries) {
            return tiff;
        }
        for (std::size_t y = 0; y < height; ++y) {
            for (std::size_t x = 0; x < width; ++x) {
                const std::size_t bit = x * bits;
                const std::uint8_t byte = b[offset + y * rowBytes + bit / 8];
                // The leftmost pixel sits in the highest bits. With 4 bits, pixel 0 is shifted
                // down by 4 and pixel 1 by 0. The mask keeps the index below entries, so the
                // lookup in the map stays in range.
                const std::size_t index = (byte >> (8 - bits - bit % 8)) & (entries - 1);
                for (std::size_t c = 0; c < 3; ++c) {
                    // The map holds all reds, then all greens, then all blues, as 16-bit values
                    // whose high byte is the 8-bit colour. Index 5 of 16 entries takes map[5],
                    // map[21] and map[37].
                    tiff.rgb.push_back(static_cast<std::uint8_t>(map[c * entries + index] >> 8));
                }
            }
        }
    } else {
        return tiff;
    }
    tiff.ok = true;
    return tiff;
}

// Turns pairs of hex digits in either case into bytes and skips other characters, such as line
// breaks. It stops after the wanted number of bytes, because the PostScript that follows contains
// hex letters too, as the "e" in "restore". A single digit left at the end is dropped.
std::vector<std::uint8_t> DecodeHex(std::string_view text, std::size_t wanted) {
    std::vector<std::uint8_t> out;
    // The first digit of a pair, or -1 while none is waiting.
    int high = -1;
    for (char c : text) {
        if (out.size() == wanted) {
            break;
        }
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            continue;
        }
        if (high < 0) {
            high = digit;
        } else {
            out.push_back(static_cast<std::uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    return out;
}

// Decodes base-85 up to "~>"; `ended` tells whether the marker was there.
std::vector<std::uint8_t> DecodeAscii85(std::string_view text, bool* ended = nullptr) {
    std::vector<std::uint8_t> out;
    // Five digits can reach 85^5 - 1 = 4437053124, more than 32 bits hold, so the group is summed
    // in 64.
    std::uint64_t group = 0;
    int digits = 0;
    if (ended) {
        *ended = false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Text that ends without "~" leaves ended false, although the bytes decoded so far are
        // still returned.
        if (c == '~') {
            if (ended) {
                *ended = i + 1 < text.size() && text[i + 1] == '>';
            }
            break;
        }
        // Short form of four zero bytes, valid between groups alone; inside a group "z" lies above
        // "u" and is skipped below.
        if (c == 'z' && digits == 0) {
            out.insert(out.end(), 4, 0);
            continue;
        }
        // Skips line breaks and also the space the encoder sets before a "%" at the start of a
        // line.
        if (c < '!' || c > 'u') {
            continue;
        }
        group = group * 85 + std::uint64_t(c - '!');
        if (++digits == 5) {
            // The high byte goes out first. "9jqo^" has the digits 24, 73, 80, 78 and 61, which
            // add up to 1298230816 or 0x4D616E20, the bytes of "Man ".
            for (int s = 24; s >= 0; s -= 8) {
                out.push_back(static_cast<std::uint8_t>(group >> s));
            }
            group = 0;
            digits = 0;
        }
    }
    // A short last group of n digits stands for n - 1 bytes. The missing digits are filled with
    // 84, the highest one, to make up for what the encoder cut off: "!!" becomes 614124, whose top
    // byte is the single 0 that was encoded.
    if (digits > 0) {
        const int bytes = digits - 1;
        for (int d = digits; d < 5; ++d) {
            group = group * 85 + 84;
        }
        for (int k = 0; k < bytes; ++k) {
            out.push_back(static_cast<std::uint8_t>(group >> (24 - 8 * k)));
        }
    }
    return out;
}

// Splits at line feeds. A line feed at the very end adds no empty line, so back() is the last line
// with text, and a CR would stay in its line.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Pictures of every kind the writer tells apart.
enum class Content { Grey, FewColours, ManyColours };

// The same arguments give the same pixels, so no picture files are needed. A resolution of 0
// stands for none given, which the tests expect to be treated as 72.
RgbImage Picture(int width, int height, Content content, int xDpi = 0, int yDpi = 0) {
    RgbImage image;
    image.width = width;
    image.height = height;
    image.xDpi = xDpi;
    image.yDpi = yDpi;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t r = 0;
            std::uint8_t g = 0;
            std::uint8_t b = 0;
            switch (content) {
            case Content::Grey:
                r = g = b = static_cast<std::uint8_t>((x * 37 + y * 11) & 0xFF);
                break;
            case Content::FewColours:
                // Five reds in 20 columns and three greens make at most 15 colours, few enough for
                // a palette.
                r = static_cast<std::uint8_t>((x / 4) * 60);
                g = static_cast<std::uint8_t>((y % 3) * 100);
                b = 200;
                break;
            case Content::ManyColours:
                // At 64 by 48 no two pixels share both red and green, so there are 3072 colours,
                // too many for a palette of 256.
                r = static_cast<std::uint8_t>(x * 5);
                g = static_cast<std::uint8_t>(y * 7);
                b = static_cast<std::uint8_t>((x * y) & 0xFF);
                break;
            }
            image.pixels.insert(image.pixels.end(), {r, g, b});
        }
    }
    return image;
}

// The grey expected from the writer, with weights that add up to 1000 and 500 added for rounding.
// A pixel that is grey already keeps its value; (60, 100, 200) gives 99940 / 1000 = 99.
std::vector<std::uint8_t> Grey(const RgbImage& image) {
    std::vector<std::uint8_t> grey;
    for (std::size_t i = 0; i < image.pixels.size(); i += 3) {
        grey.push_back(static_cast<std::uint8_t>(
            (299 * image.pixels[i] + 587 * image.pixels[i + 1] + 114 * image.pixels[i + 2] + 500) /
            1000));
    }
    return grey;
}

struct WriteCase {
    const char* name;
    RgbImage image;
    DosEpsOptions options;
    // Concerns the samples in the PostScript part: one byte per pixel when true, three when false.
    bool expectGrey;
    // Concerns the TIFF preview: 3 for a palette picture, 2 for RGB.
    int expectPhotometric;
};

std::vector<WriteCase> WriteCases() {
    auto options = [](EpsColor color, EpsEncoding encoding, bool palette, bool checksum) {
        DosEpsOptions o;
        o.color = color;
        o.encoding = encoding;
        o.palettePreview = palette;
        o.headerChecksum = checksum;
        o.title = "SUNSET.BMP";
        return o;
    };
    // The colour choice and the preview are independent: the picture forced to grey still expects
    // its colours in the preview. The one with many colours asks for a palette preview yet expects
    // RGB, as its colours do not fit. The cases without a resolution cover the default of 72.
    return {
        {"grey hex", Picture(37, 21, Content::Grey, 300, 300),
         options(EpsColor::Automatic, EpsEncoding::Hex, true, false), true, 3},
        {"grey ascii85", Picture(40, 9, Content::Grey, 72, 144),
         options(EpsColor::Automatic, EpsEncoding::Ascii85, true, true), true, 3},
        {"few colours hex", Picture(20, 15, Content::FewColours, 96, 96),
         options(EpsColor::Automatic, EpsEncoding::Hex, true, true), false, 3},
        {"many colours ascii85", Picture(64, 48, Content::ManyColours),
         options(EpsColor::Automatic, EpsEncoding::Ascii85, true, false), false, 2},
        {"colour forced to grey", Picture(13, 7, Content::FewColours, 200, 100),
         options(EpsColor::Grey, EpsEncoding::Hex, true, false), true, 3},
        {"grey forced to colour, RGB preview", Picture(9, 5, Content::Grey),
         options(EpsColor::Rgb, EpsEncoding::Ascii85, false, false), false, 2},
        {"one pixel", Picture(1, 1, Content::FewColours),
         options(EpsColor::Automatic, EpsEncoding::Ascii85, true, true), false, 3},
    };
}

class DosEpsWrite : public ::testing::TestWithParam<WriteCase> {};

} // namespace

TEST_P(DosEpsWrite, HeaderAndPreviewReadBackToTheSamePicture) {
    const WriteCase& c = GetParam();
    std::string error;
    const auto file = WriteDosEps(c.image, c.options, &error);
    ASSERT_FALSE(file.empty()) << error;
    MemorySource source(file);

    const auto header = ReadDosEpsHeader(source, &error);
    ASSERT_TRUE(header) << error;
    // The three checks on offsets leave no gaps: the PostScript starts right behind the 30-byte
    // header, the TIFF follows it, and the TIFF ends with the file.
    EXPECT_EQ(header->postScript.offset, 30u);
    EXPECT_TRUE(header->metafile.empty());
    EXPECT_EQ(header->tiff.offset, 30 + header->postScript.length);
    EXPECT_EQ(header->tiff.offset + header->tiff.length, file.size());
    EXPECT_EQ(header->checksumState,
              c.options.headerChecksum ? EpsChecksum::Matches : EpsChecksum::NotGiven);

    const auto preview = ReadEpsTiffPreview(source, &error);
    ASSERT_TRUE(preview) << error;
    const ParsedTiff tiff = ParseTiff(*preview);
    ASSERT_TRUE(tiff.ok);
    EXPECT_EQ(tiff.Tag(256), std::uint32_t(c.image.width));
    EXPECT_EQ(tiff.Tag(257), std::uint32_t(c.image.height));
    EXPECT_EQ(tiff.Tag(262), std::uint32_t(c.expectPhotometric));
    // Rows per strip equal to the height means a single strip, which is what ParseTiff can read.
    EXPECT_EQ(tiff.Tag(278), std::uint32_t(c.image.height));
    EXPECT_EQ(tiff.Tag(282), std::uint32_t(c.image.xDpi > 0 ? c.image.xDpi : 72));
    EXPECT_EQ(tiff.Tag(283), std::uint32_t(c.image.yDpi > 0 ? c.image.yDpi : 72));
    EXPECT_EQ(tiff.Tag(296), 2u);
    // Compared with the original pixels, not with grey ones, so the preview has to be lossless
    // even when the PostScript is forced to grey.
    EXPECT_EQ(tiff.rgb, c.image.pixels);

    const auto info = ReadEpsInfo(source, &error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->kind, EpsKind::DosBinary);
    ASSERT_TRUE(info->boundingBox);
    // Fractions are rounded up so that the box encloses the picture: 37 by 21 pixels at 300 dpi
    // are 8.88 by 5.04 points and give 9 by 6.
    const EpsBoundingBox expected{0, 0, int(std::ceil(EpsPointsWide(c.image))),
                                  int(std::ceil(EpsPointsHigh(c.image)))};
    EXPECT_EQ(*info->boundingBox, expected);
}

TEST_P(DosEpsWrite, PostScriptCarriesTheCommentsAndThePixels) {
    const WriteCase& c = GetParam();
    const auto file = WriteDosEps(c.image, c.options);
    // Guards the iterators below, which start 30 bytes into the file.
    ASSERT_GT(file.size(), 30u);
    MemorySource source(file);
    const auto header = ReadDosEpsHeader(source);
    ASSERT_TRUE(header);
    const std::string ps(file.begin() + 30,
                         file.begin() + 30 +
                             static_cast<std::ptrdiff_t>(header->postScript.length));
    const auto lines = Lines(ps);
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines.front(), "%!PS-Adobe-3.0 EPSF-3.0");
    EXPECT_EQ(lines.back(), "%%EOF");
    EXPECT_TRUE(LooksLikePlainEps(TextBytes(ps)));

    // Every header comment comes before %%EndComments and every line stays short.
    bool inHeader = true;
    std::map<std::string, std::string> comments;
    for (const auto& line : lines) {
        EXPECT_LE(line.size(), 255u);
        // The flag falls before the next check, so "%%EndComments", which has no colon, is not
        // taken for a faulty comment.
        if (line == "%%EndComments") {
            inHeader = false;
        }
        if (inHeader && line.rfind("%%", 0) == 0) {
            const auto colon = line.find(':');
            ASSERT_NE(colon, std::string::npos) << line;
            // Cuts the "%%" off the key and keeps the space in the value: "%%Pages: 1" is stored
            // as "Pages" with " 1".
            comments[line.substr(2, colon - 2)] = line.substr(colon + 1);
        }
    }
    EXPECT_FALSE(inHeader);
    EXPECT_EQ(comments["Title"], " SUNSET.BMP");
    EXPECT_EQ(comments["Pages"], " 1");
    // The ASCII85Decode filter came with PostScript level 2, whereas readhexstring works at level
    // 1.
    EXPECT_EQ(comments["LanguageLevel"], c.options.encoding == EpsEncoding::Ascii85 ? " 2" : " 1");
    // A stream prints six significant digits by default. That is enough for the sizes in this
    // table, such as 8.88 or 11.25, which come out exactly.
    std::ostringstream hiRes;
    hiRes << " 0 0 " << EpsPointsWide(c.image) << " " << EpsPointsHigh(c.image);
    EXPECT_EQ(comments["HiResBoundingBox"], hiRes.str());

    const std::string w = std::to_string(c.image.width);
    const std::string h = std::to_string(c.image.height);
    // The matrix turns the picture over, because the samples start with the top row while y grows
    // upward in PostScript. For 37 by 21 this is "37 21 8 [37 0 0 -21 0 21]".
    const std::string geometry = w + " " + h + " 8 [" + w + " 0 0 -" + h + " 0 " + h + "]";
    const std::string paint = c.expectGrey ? "image" : "false 3 colorimage";
    const std::vector<std::uint8_t> samples = c.expectGrey ? Grey(c.image) : c.image.pixels;
    std::size_t dataStart = 0;
    if (c.options.encoding == EpsEncoding::Hex) {
        // The string read by each readhexstring call holds one row: 37 bytes for 37 grey pixels,
        // 60 for 20 coloured ones.
        const std::size_t rowBytes = std::size_t(c.image.width) * (c.expectGrey ? 1 : 3);
        EXPECT_NE(ps.find("/KvRow " + std::to_string(rowBytes) + " string def\n" + geometry +
                          "\n{currentfile KvRow readhexstring pop}\n" + paint + "\n"),
                  std::string::npos);
        // Skips the operator and the two line feeds around it, so dataStart lies on the first hex
        // digit.
        dataStart = ps.find("\n" + paint + "\n") + paint.size() + 2;
        EXPECT_EQ(DecodeHex(std::string_view(ps).substr(dataStart), samples.size()), samples);
        // Exactly the sample digits lie between the paint operator and "restore".
        const std::size_t restore = ps.find("restore\n", dataStart);
        // DecodeHex stops once it has enough bytes and would not notice surplus data; counting the
        // digits up to "restore" does.
        std::size_t digits = 0;
        for (std::size_t i = dataStart; i < restore; ++i) {
            digits += std::isxdigit(static_cast<unsigned char>(ps[i])) ? 1 : 0;
        }
        EXPECT_EQ(digits, samples.size() * 2);
    } else {
        // The braces make the interpreter read the whole sequence, flushfile included, before any
        // of it runs. When exec starts it, the current file stands at the encoded data; without
        // them the image operator would take the rest of the program text as data.
        const std::string program =
            "{" + geometry + " KvData " + paint + " KvData flushfile} exec\n";
        const std::size_t at = ps.find("/KvData currentfile /ASCII85Decode filter def\n" + program);
        ASSERT_NE(at, std::string::npos);
        dataStart = ps.find(program) + program.size();
        bool ended = false;
        EXPECT_EQ(DecodeAscii85(std::string_view(ps).substr(dataStart), &ended), samples);
        EXPECT_TRUE(ended);
        EXPECT_NE(ps.find("~>\nrestore\nshowpage\n%%Trailer\n%%EOF\n"), std::string::npos);
    }
    EXPECT_LT(ps.find("save\n"), dataStart);
    // Holds for both encodings: the state is restored before showpage and the trailer closes the
    // text.
    EXPECT_NE(ps.find("\nrestore\nshowpage\n%%Trailer\n%%EOF\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Pictures, DosEpsWrite, ::testing::ValuesIn(WriteCases()),
                         [](const auto& info) {
                             // gtest takes letters, digits and underscores in test names, so other
                             // characters are replaced. The results still have to differ from each
                             // other, which matters when adding a case.
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 // isalnum is undefined for negative values, which a plain char
                                 // can have.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

// Ten pixels at 7 dpi are 10 * 72 / 7 = 102.8571 points, which the whole-number box rounds up to
// 103 and the precise one keeps to four decimals. The two resolutions work separately: 100 by 100
// pixels at 300 by 96 dpi give 24 by 75.
TEST(DosEpsWriter, BoundingBoxIsThePictureSizeInPoints) {
    const struct {
        int width, height, xDpi, yDpi;
        const char* box;
        const char* hiRes;
    } cases[] = {
        {288, 144, 144, 144, "0 0 144 72", "0 0 144 72"},
        {100, 50, 0, 0, "0 0 100 50", "0 0 100 50"},
        {100, 100, 300, 96, "0 0 24 75", "0 0 24 75"},
        {10, 10, 7, 300, "0 0 103 3", "0 0 102.8571 2.4"},
    };
    for (const auto& c : cases) {
        RgbImage image = Picture(c.width, c.height, Content::Grey, c.xDpi, c.yDpi);
        const std::string ps = WriteEpsPostScript(image);
        // The line feeds on both sides tie the match to a whole line, so "24 75" does not pass for
        // "24 750".
        EXPECT_NE(ps.find(std::string("\n%%BoundingBox: ") + c.box + "\n"), std::string::npos)
            << c.box;
        EXPECT_NE(ps.find(std::string("\n%%HiResBoundingBox: ") + c.hiRes + "\n"),
                  std::string::npos)
            << c.hiRes;
    }
}

TEST(DosEpsWriter, RefusesPicturesItCannotWrite) {
    // Each row has one thing wrong. The wide picture brings its full 16385 * 3 bytes, so just its
    // width can be refused, and 47 bytes are one short of the 48 that 4 by 4 pixels need.
    const struct {
        const char* name;
        RgbImage image;
        const char* error;
    } cases[] = {
        {"empty", RgbImage{}, "image has no pixels"},
        {"too wide", RgbImage{16385, 1, std::vector<std::uint8_t>(16385 * 3), 0, 0},
         "image too large"},
        {"short pixels", RgbImage{4, 4, std::vector<std::uint8_t>(47), 0, 0},
         "pixel data does not match the image size"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_TRUE(WriteDosEps(c.image, {}, &error).empty()) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    EXPECT_TRUE(WriteTiffPreview(RgbImage{2, 2, std::vector<std::uint8_t>(11), 0, 0}).empty());
}

TEST(DosEpsWriter, TitleCannotBreakTheCommentLine) {
    DosEpsOptions options;
    // CR, LF and the control byte have to vanish; a kept line break would put "%%EOF" on a line of
    // its own and end the document early. The space after \x01 ends the escape and belongs to the
    // title.
    options.title = "A\r\n%%EOF\x01 B";
    const std::string ps = WriteEpsPostScript(Picture(2, 2, Content::Grey), options);
    EXPECT_NE(ps.find("\n%%Title: A%%EOF B\n"), std::string::npos);
}

TEST(PostScriptData, Ascii85MatchesKnownGroupsAndDecodesBack) {
    // A full group of zeros shrinks to "z", but a single zero byte has to stay "!!", since "z"
    // stands for four bytes. Five bytes give five digits and then two, and empty input still gets
    // the end marker.
    const struct {
        std::vector<std::uint8_t> bytes;
        std::string text;
    } known[] = {
        {{'M', 'a', 'n', ' '}, "9jqo^~>\n"},
        {{0, 0, 0, 0}, "z~>\n"},
        {{0}, "!!~>\n"},
        {{0xFF, 0xFF, 0xFF, 0xFF}, "s8W-!~>\n"},
        {{}, "~>\n"},
        {{'s', 'u', 'r', 'e', '.'}, "F*2M7/c~>\n"},
    };
    for (const auto& k : known) {
        EXPECT_EQ(EncodeAscii85Lines(k.bytes), k.text);
    }
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 5000; ++i) {
        bytes.push_back(static_cast<std::uint8_t>((i * 7919) >> 3));
    }
    // Lengths 1 to 5 cover each remainder of a division by four, and thus each size of the last
    // group; the long ones run over many lines.
    for (std::size_t length : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4},
                               std::size_t{5}, std::size_t{999}, std::size_t{5000}}) {
        const std::vector<std::uint8_t> part(bytes.begin(),
                                             bytes.begin() + static_cast<std::ptrdiff_t>(length));
        bool ended = false;
        EXPECT_EQ(DecodeAscii85(EncodeAscii85Lines(part), &ended), part) << length;
        EXPECT_TRUE(ended);
    }
}

TEST(PostScriptData, Ascii85LinesNeverStartWithPercentOrSplitTheEnd) {
    // This group's first digit is '%', so every line start is a candidate.
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 400; ++i) {
        bytes.insert(bytes.end(), {0x0E, 0x2F, 0x46, 0x91});
    }
    const std::string once = EncodeAscii85Lines({bytes.data(), 4});
    // The encoder puts a space before the "%", because a line starting with "%%" or "%!" could be
    // taken for a structure comment by programs that scan the file.
    ASSERT_EQ(once.substr(0, 2), " %");
    // These widths are multiples of the five digits in a group, so an unshifted line break falls
    // before a "%" each time.
    for (std::size_t width : {std::size_t{5}, std::size_t{10}, std::size_t{75}}) {
        const std::string text = EncodeAscii85Lines(bytes, width);
        for (const auto& line : Lines(text)) {
            EXPECT_FALSE(line.empty());
            EXPECT_NE(line.front(), '%');
            // The extra column is the space set before a "%".
            EXPECT_LE(line.size(), width + 1);
        }
        EXPECT_EQ(Lines(text).back().substr(Lines(text).back().size() - 2), "~>");
        EXPECT_EQ(DecodeAscii85(text), bytes);
    }
}

// Five bytes at two per line give lines of two, two and one, each closed by a line feed; no bytes
// give no line at all.
TEST(PostScriptData, HexLinesHoldTheAskedNumberOfBytes) {
    const std::vector<std::uint8_t> bytes = {0x00, 0x1F, 0xA0, 0xFF, 0x7E};
    EXPECT_EQ(EncodeHexLines(bytes, 2), "001F\nA0FF\n7E\n");
    EXPECT_EQ(EncodeHexLines({}), "");
}

TEST(DosEpsReader, ChecksumIsReportedNotEnforced) {
    const auto tiff = TinyTiffStart();
    const std::string ps = PlainEpsText("%%BoundingBox: 0 0 10 10");
    auto withSum = DosEpsFile(ps, {}, tiff, true);
    {
        MemorySource source(withSum);
        const auto header = ReadDosEpsHeader(source);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->checksumState, EpsChecksum::Matches);
        EXPECT_EQ(header->checksum, DosEpsHeaderChecksum(withSum));
    }
    // The second way of summing: the XOR of the first 28 bytes taken one by one, stored in the low
    // byte with a zero above it. The reader has to accept this as well as the sum over words.
    auto byteSum = withSum;
    std::uint8_t x = 0;
    for (int i = 0; i < 28; ++i) {
        x ^= byteSum[std::size_t(i)];
    }
    byteSum[28] = x;
    byteSum[29] = 0;
    auto wrong = withSum;
    // An XOR with a value other than zero changes the byte in any case, so the stored sum is sure
    // to differ from the right one.
    wrong[28] ^= 0x55;
    const auto none = DosEpsFile(ps, {}, tiff, false);
    const struct {
        const char* name;
        const std::vector<std::uint8_t>& file;
        EpsChecksum state;
    } cases[] = {
        {"word xor", withSum, EpsChecksum::Matches},
        {"byte xor", byteSum, EpsChecksum::Matches},
        {"wrong", wrong, EpsChecksum::Differs},
        {"none", none, EpsChecksum::NotGiven},
    };
    for (const auto& c : cases) {
        MemorySource source(c.file);
        const auto header = ReadDosEpsHeader(source);
        ASSERT_TRUE(header) << c.name;
        EXPECT_EQ(header->checksumState, c.state) << c.name;
        // The preview has to be readable in all four states, also with the wrong sum.
        EXPECT_TRUE(ReadEpsTiffPreview(source)) << c.name;
    }
}

TEST(DosEpsReader, SectionsAreCheckedAgainstTheFile) {
    const std::string ps = PlainEpsText("%%BoundingBox: 0 0 10 10");
    const auto good = DosEpsFile(ps, {1, 2, 3, 4}, TinyTiffStart());
    // Overwrites one 32-bit header field in a copy, so good stays intact for the other rows.
    // Fields come in pairs of offset and length: the PostScript length is at 8, the metafile
    // offset at 12, the TIFF offset at 20 and its length at 24.
    auto patch = [&](std::size_t at, std::uint32_t value) {
        auto file = good;
        if (file.size() >= at + 4) {
            kv::fixtures::PutEpsLong(file.data() + at, value);
        }
        return file;
    };
    // In the wrapping case, offset 0xFFFFFFFF plus a small length would come out small again in 32
    // bits and seem to fit, so the end has to be computed in a wider type or checked without
    // adding.
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        const char* error;
    } cases[] = {
        {"short", {good.begin(), good.begin() + 29}, "file too short for an EPS header"},
        {"no PostScript", patch(8, 0), "EPS file has no PostScript section"},
        {"PostScript past the end", patch(8, 0x7FFFFFFF),
         "EPS section runs past the end of the file"},
        {"TIFF past the end", patch(24, 9), "EPS section runs past the end of the file"},
        {"TIFF offset wraps", patch(20, 0xFFFFFFFF), "EPS section runs past the end of the file"},
        {"metafile inside the header", patch(12, 10), "EPS section overlaps the header"},
        {"cut before the TIFF ends",
         {good.begin(), good.end() - 1},
         "EPS section runs past the end of the file"},
    };
    for (const auto& c : cases) {
        MemorySource source(c.file);
        std::string error;
        EXPECT_FALSE(ReadDosEpsHeader(source, &error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        // Emptied so that the second comparison cannot pass on the message left by
        // ReadDosEpsHeader.
        error.clear();
        EXPECT_FALSE(ReadEpsTiffPreview(source, &error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    MemorySource source(good);
    const auto header = ReadDosEpsHeader(source);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->metafile, (ByteRange{30 + ps.size(), 4}));
    EXPECT_EQ(ReadEpsMetafilePreview(source), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST(DosEpsReader, PreviewIsRefusedWhenMissingTooLargeOrNotTiff) {
    const std::string ps = PlainEpsText("%%BoundingBox: 0 0 10 10");
    const auto noPreview = DosEpsFile(ps, {}, {});
    const auto notTiff = DosEpsFile(ps, {}, {'G', 'I', 'F', '8', '9', 'a'});
    std::vector<std::uint8_t> big = TinyTiffStart();
    // Keeps the TIFF start and pads with zeros, so the preview is refused for its size and not for
    // its signature.
    big.resize(5000);
    const auto large = DosEpsFile(ps, {}, big);
    const auto plain = TextBytes(ps);
    const struct {
        const char* name;
        const std::vector<std::uint8_t>& file;
        const char* error;
    } cases[] = {
        {"absent", noPreview, "EPS file has no TIFF preview"},
        {"not TIFF", notTiff, "EPS preview is not a TIFF image"},
        {"over the limit", large, "EPS preview too large"},
        {"plain EPS", plain, "EPS file has no TIFF preview"},
    };
    for (const auto& c : cases) {
        MemorySource source(c.file);
        std::string error;
        EXPECT_FALSE(ReadEpsTiffPreview(source, &error, 4096)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    MemorySource source(large);
    // The limit itself is allowed: 5000 bytes pass with a limit of 5000. The call also shows that
    // the error pointer may be null.
    const auto bytes = ReadEpsTiffPreview(source, nullptr, 5000);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, big);
    MemorySource none(noPreview);
    std::string error;
    EXPECT_FALSE(ReadEpsMetafilePreview(none, &error));
    EXPECT_EQ(error, "EPS file has no metafile preview");
}

TEST(DosEpsReader, PlainEpsBoundingBoxComesFromTheHeaderComments) {
    // The low corner rounds down and the high corner up, so 0.5 1.5 99.2 10.9 becomes 0 1 100 11
    // and no part of the drawing is cut off. A box after the header counts when the header says
    // "(atend)" and is ignored otherwise.
    const struct {
        const char* name;
        std::string text;
        std::optional<EpsBoundingBox> box;
    } cases[] = {
        {"plain", PlainEpsText("%%BoundingBox: 10 20 300 400"), EpsBoundingBox{10, 20, 300, 400}},
        {"CR LF lines", PlainEpsText("%%BoundingBox: 0 0 612 792", "", "\r\n"),
         EpsBoundingBox{0, 0, 612, 792}},
        {"CR lines", PlainEpsText("%%BoundingBox: 1 2 3 4", "", "\r"), EpsBoundingBox{1, 2, 3, 4}},
        {"negative and no space", PlainEpsText("%%BoundingBox:-5 -6 7 8"),
         EpsBoundingBox{-5, -6, 7, 8}},
        {"fractions round outward", PlainEpsText("%%BoundingBox: 0.5 1.5 99.2 10.9"),
         EpsBoundingBox{0, 1, 100, 11}},
        {"at the end", PlainEpsText("%%BoundingBox: (atend)", "%%BoundingBox: 5 5 50 60"),
         EpsBoundingBox{5, 5, 50, 60}},
        {"at the end but missing", PlainEpsText("%%BoundingBox: (atend)"), std::nullopt},
        {"missing", PlainEpsText(""), std::nullopt},
        {"malformed", PlainEpsText("%%BoundingBox: 0 0 wide 40"), std::nullopt},
        {"too few numbers", PlainEpsText("%%BoundingBox: 0 0 40"), std::nullopt},
        {"after the header", PlainEpsText("", "%%BoundingBox: 1 1 2 2"), std::nullopt},
        {"Ctrl-D in front", "\x04" + PlainEpsText("%%BoundingBox: 0 0 9 9"),
         EpsBoundingBox{0, 0, 9, 9}},
    };
    for (const auto& c : cases) {
        const auto bytes = TextBytes(c.text);
        MemorySource source(bytes);
        std::string error;
        const auto info = ReadEpsInfo(source, &error);
        // A missing or malformed box is no failure: the call still succeeds and leaves boundingBox
        // empty.
        ASSERT_TRUE(info) << c.name << ": " << error;
        EXPECT_EQ(info->kind, EpsKind::PlainText) << c.name;
        EXPECT_FALSE(info->header) << c.name;
        EXPECT_EQ(info->boundingBox, c.box) << c.name;
    }
}

TEST(DosEpsReader, SniffingTellsEpsFromOtherFiles) {
    // The version has to have a digit before the dot and a space before "EPSF"; two spaces or a
    // missing line end do no harm. A PostScript file without the EPSF part is refused.
    const struct {
        std::string text;
        bool plain;
    } cases[] = {
        {"%!PS-Adobe-3.0 EPSF-3.0\n", true},
        {"%!PS-Adobe-2.0 EPSF-1.2\n", true},
        {"%!PS-Adobe-3.1  EPSF-3.0", true},
        {"%!PS-Adobe-3.0\n%%Pages: 2\n", false},
        {"%!PS-Adobe-3.0EPSF-3.0\n", false},
        {"%!PS-Adobe-x.0 EPSF-3.0\n", false},
        {"%!PS\n", false},
        {"GIF89a", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LooksLikePlainEps(TextBytes(c.text)), c.plain) << c.text;
        const auto bytes = TextBytes(c.text);
        MemorySource source(bytes);
        std::string error;
        // The full reader has to agree with the quick check on each text.
        EXPECT_EQ(ReadEpsInfo(source, &error).has_value(), c.plain) << c.text;
        if (!c.plain) {
            EXPECT_EQ(error, "not an EPS file");
        }
    }
    EXPECT_TRUE(LooksLikeDosEps(DosEpsFile("%!PS-Adobe-3.0 EPSF-3.0\n", {}, {})));
    // Three bytes are one short of the four-byte DOS EPS mark, so the check has to look at the
    // length before comparing.
    EXPECT_FALSE(LooksLikeDosEps(std::vector<std::uint8_t>{0xC5, 0xD0, 0xD3}));
}
