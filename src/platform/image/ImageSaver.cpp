/*
 * Encodes a pixmap in the format the target's extension names and puts the bytes on disk.
 * SaveImage drives it: it parses the options text, picks the format, settles the overwrite
 * question, then encodes through Magick, Qt or the local PCX and EPS encoders. Those encoders
 * return the complete file in memory, so a failed encoding leaves the target untouched, and
 * WriteReplacing then swaps the result in. TIFF takes its own way out, since WriteTiff is given
 * the target name. Nothing is remembered between calls.
 */
#include "platform/image/ImageSaver.h"

#include "platform/formats/eps/DosEpsWriter.h"
#include "platform/image/MagickCodec.h"
#include "platform/image/QtPixmaps.h"

#include <QBuffer>
#include <QImageWriter>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace kv::image {
namespace {

// Removes blanks and tabs as well as folding case, so "Tiff_Compress = Group4" becomes
// "TIFF_COMPRESS=GROUP4" and each option needs one plain comparison. The unsigned cast is required
// because toupper is undefined for negative characters.
std::string Upper(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != ' ' && c != '\t') {
            out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        }
    }
    return out;
}

ImageError Fail(ImageErrorCode code, const std::string& text) {
    return ImageError{code, "ImageMan " + text};
}

// The bytes go to a sibling of the target because a rename can replace a file in one step only
// within one file system. Until that rename an existing target keeps its old contents, and the
// failures after the temporary was created remove it.
ImageError WriteReplacing(const std::string& target, const std::vector<std::uint8_t>& bytes) {
    namespace fs = std::filesystem;
    // The process id keeps two running programs from sharing a temporary: process 412 saving a.bmp
    // writes a.bmp.kvtmp412.
    const std::string temporary = target + ".kvtmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            return Fail(ImageErrorCode::WriteFailed, "Cannot create file " + target);
        }
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // A full disk may show up only when buffered bytes are handed over, so the stream is
        // flushed before it is tested.
        out.flush();
        if (!out) {
            out.close();
            std::error_code ec;
            fs::remove(temporary, ec);
            return Fail(ImageErrorCode::WriteFailed, "Cannot write file " + target);
        }
    }
    // The block above has closed the stream, so the file is complete before it takes the target's
    // name.
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return Fail(ImageErrorCode::WriteFailed, "Cannot replace file " + target);
    }
    return {};
}

// Gives nullopt without a text when Qt cannot write the picture, so SaveImage's message then ends
// at "Cannot encode image".
std::optional<std::vector<std::uint8_t>> EncodeJpeg(const Pixmap& pixmap, int quality) {
    QImage image = QImageFromPixmap(pixmap);
    // JPEG has no palette, so indexed pixels are turned into colours first.
    if (pixmap.IsIndexed()) {
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // Qt reads a quality of -1 as "use the default"; after the clamp a negative value means 0, the
    // strongest compression.
    writer.setQuality(std::clamp(quality, 0, 100));
    if (!writer.write(image)) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

// Resolves each pixel to three colour bytes, row by row from y = 0. An empty result means failure,
// with the reason in `error`.
std::vector<std::uint8_t> EncodeEps(const Pixmap& pixmap, int xDpi, int yDpi, std::string* error) {
    formats::RgbImage rgb;
    rgb.width = pixmap.Width();
    rgb.height = pixmap.Height();
    rgb.xDpi = xDpi;
    rgb.yDpi = yDpi;
    // The cast comes first so the product is computed in size_t: 30000 x 30000 x 3 is 2.7 billion,
    // more than an int holds.
    rgb.pixels.resize(static_cast<std::size_t>(rgb.width) * rgb.height * 3);
    std::size_t at = 0;
    for (int y = 0; y < rgb.height; ++y) {
        for (int x = 0; x < rgb.width; ++x) {
            const Rgb c = pixmap.Colour(x, y);
            rgb.pixels[at++] = c.r;
            rgb.pixels[at++] = c.g;
            rgb.pixels[at++] = c.b;
        }
    }
    return formats::WriteDosEps(rgb, {}, error);
}

// PCX of 16 colours or fewer as four bit planes with the palette in the header, so a
// 16-colour picture stays one (the library would write it with 256).
std::vector<std::uint8_t> EncodePcxPlanes(const Pixmap& pixmap, int xDpi, int yDpi) {
    const int width = pixmap.Width();
    const int height = pixmap.Height();
    // Lines are padded to an even number of bytes: 16 pixels take 2 bytes, 17 take 4.
    const int bytesPerLine = ((width + 15) / 16) * 2;
    // Header fields not set below stay zero, among them the window's upper left corner at 4 and 6;
    // that is why the lower right corner is the size less one.
    std::vector<std::uint8_t> out(128, 0);
    auto put16 = [&out](std::size_t at, int value) {
        out[at] = static_cast<std::uint8_t>(value & 0xFF);
        out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    };
    out[0] = 0x0A;
    out[1] = 5;
    out[2] = 1;
    out[3] = 1;
    put16(8, width - 1);
    put16(10, height - 1);
    // put16 keeps only the low 16 bits, so without the clamp 70000 would be stored as 4464.
    put16(12, std::clamp(xDpi, 0, 65535));
    put16(14, std::clamp(yDpi, 0, 65535));
    // The header has room for 16 entries of three bytes; a shorter palette leaves the rest black.
    for (std::size_t i = 0; i < pixmap.Palette().size() && i < 16; ++i) {
        out[16 + 3 * i] = pixmap.Palette()[i].r;
        out[17 + 3 * i] = pixmap.Palette()[i].g;
        out[18 + 3 * i] = pixmap.Palette()[i].b;
    }
    out[65] = 4;
    put16(66, bytesPerLine);
    put16(68, 1);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(bytesPerLine));
    for (int y = 0; y < height; ++y) {
        const auto row = pixmap.Row(y);
        // Each row is stored as four one-bit lines, lowest index bit first. A pixel of index 5
        // (binary 0101) is set in planes 0 and 2.
        for (int plane = 0; plane < 4; ++plane) {
            std::fill(line.begin(), line.end(), 0);
            for (int x = 0; x < width; ++x) {
                if ((row[static_cast<std::size_t>(x)] >> plane) & 1) {
                    // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
                    line[static_cast<std::size_t>(x / 8)] |=
                        static_cast<std::uint8_t>(0x80 >> (x % 8));
                }
            }
            std::size_t i = 0;
            while (i < line.size()) {
                std::size_t run = 1;
                // A count byte has six bits for the length, hence 63. Runs end with the plane's
                // line and never reach into the next one.
                while (i + run < line.size() && run < 63 && line[i + run] == line[i]) {
                    ++run;
                }
                // Bytes from 0xC0 up would be read as counts, so even a single one needs a count
                // of 1: 0xF0 becomes C1 F0, while a lone 0x0F is stored as it is. Seventy zero
                // bytes become FF 00 C7 00.
                if (run > 1 || line[i] >= 0xC0) {
                    out.push_back(static_cast<std::uint8_t>(0xC0 | run));
                }
                out.push_back(line[i]);
                i += run;
            }
        }
    }
    return out;
}

} // namespace

// Starts from the defaults, whatever `options` held before. Later lines override earlier ones, and
// reading stops at the first unknown line, with the lines before it already applied.
bool ParseSaveOptions(std::string_view text, SaveOptions* options, std::string* badLine) {
    *options = SaveOptions{};
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string line = Upper(text.substr(start, end - start));
        start = end + 1;
        // A CR LF pair yields an empty line between its two characters, which is passed over here,
        // as are blank lines.
        if (line.empty()) {
            continue;
        }
        if (line == "OVERWRITE=PROMPT") {
            options->overwritePrompt = true;
        } else if (line == "APPEND=YES") {
            options->append = true;
        } else if (line == "APPEND=NO") {
            options->append = false;
        } else if (line == "COMPRESS=ON") {
            options->compress = true;
        } else if (line == "COMPRESS=OFF") {
            options->compress = false;
        } else if (line == "TIFF_COMPRESS=MODCCITT") {
            options->tiffCompression = TiffCompression::ModifiedHuffman;
            options->tiffCompressionGiven = true;
        } else if (line == "TIFF_COMPRESS=PACKBITS") {
            options->tiffCompression = TiffCompression::PackBits;
            options->tiffCompressionGiven = true;
        } else if (line == "TIFF_COMPRESS=GROUP3") {
            options->tiffCompression = TiffCompression::Group3;
            options->tiffCompressionGiven = true;
        } else if (line == "TIFF_COMPRESS=GROUP4") {
            options->tiffCompression = TiffCompression::Group4;
            options->tiffCompressionGiven = true;
        } else {
            // The caller may pass null; otherwise it gets the line in its folded form, upper case
            // and without blanks.
            if (badLine) {
                *badLine = line;
            }
            return false;
        }
    }
    return true;
}

// Only the name decides; an existing file's contents are not looked at. An RLE target is encoded
// just like BMP and DIB.
SaveFormat SaveFormatOf(const std::string& target) {
    const std::string ext = Upper(ImageFile::ExtensionOf(target));
    if (ext == "BMP" || ext == "DIB" || ext == "RLE") {
        return SaveFormat::Bmp;
    }
    if (ext == "EPS") {
        return SaveFormat::Eps;
    }
    if (ext == "GIF") {
        return SaveFormat::Gif;
    }
    if (ext == "JPG" || ext == "JPEG" || ext == "JPE") {
        return SaveFormat::Jpeg;
    }
    if (ext == "PCX") {
        return SaveFormat::Pcx;
    }
    if (ext == "TIF" || ext == "TIFF") {
        return SaveFormat::Tiff;
    }
    return SaveFormat::Unknown;
}

// The checks that need no answer from the user come first, so the question is asked only for a
// request with a picture, valid options and a known format.
ImageError SaveImage(const Pixmap& pixmap, const SaveRequest& request) {
    if (pixmap.IsEmpty()) {
        return Fail(ImageErrorCode::NoImage, "No image to save");
    }
    SaveOptions options;
    std::string badLine;
    if (!ParseSaveOptions(request.options, &options, &badLine)) {
        return Fail(ImageErrorCode::BadOptions, "Unknown save option " + badLine);
    }
    const SaveFormat format = SaveFormatOf(request.target);
    if (format == SaveFormat::Unknown) {
        return Fail(ImageErrorCode::BadTarget, "Cannot save in the format of " + request.target);
    }
    namespace fs = std::filesystem;
    // With an error code these calls do not throw; a failed lookup counts as "no", and the write
    // then reports the trouble.
    std::error_code ec;
    // APPEND=YES matters for TIFF alone; with a BMP target the file is replaced and the prompt
    // still applies.
    const bool appending = format == SaveFormat::Tiff && options.append;
    if (fs::is_directory(request.target, ec)) {
        return Fail(ImageErrorCode::BadTarget, request.target + " is a directory");
    }
    if (!appending && fs::exists(request.target, ec) &&
        (request.overwritePrompt || options.overwritePrompt)) {
        // A wanted prompt with no callback to ask counts as a refusal.
        if (!request.askOverwrite || !request.askOverwrite(request.target)) {
            return Fail(ImageErrorCode::NotReplaced, "File exists and was not replaced");
        }
    }

    std::string error;
    std::optional<std::vector<std::uint8_t>> bytes;
    switch (format) {
    case SaveFormat::Tiff: {
        // TIFF_COMPRESS has no effect by itself: without COMPRESS=ON the page is written
        // uncompressed.
        const TiffCompression compression =
            options.compress ? options.tiffCompression : TiffCompression::None;
        return WriteTiff(request.target, pixmap, compression, options.append, request.xDpi,
                         request.yDpi);
    }
    case SaveFormat::Bmp:
        bytes = MagickEncode(pixmap, "BMP3", request.xDpi, request.yDpi, &error);
        break;
    case SaveFormat::Gif:
        bytes = MagickEncode(pixmap, "GIF", request.xDpi, request.yDpi, &error);
        break;
    case SaveFormat::Pcx:
        // Depths of 2 to 4 bits take the plane encoder; one-bit, deeper and unindexed pictures go
        // to the library.
        if (pixmap.IsIndexed() && pixmap.BitsPerPixel() > 1 && pixmap.BitsPerPixel() <= 4) {
            bytes = EncodePcxPlanes(pixmap, request.xDpi, request.yDpi);
        } else {
            bytes = MagickEncode(pixmap, "PCX", request.xDpi, request.yDpi, &error);
        }
        break;
    case SaveFormat::Jpeg:
        bytes = EncodeJpeg(pixmap, request.jpegQuality);
        break;
    case SaveFormat::Eps: {
        std::vector<std::uint8_t> eps = EncodeEps(pixmap, request.xDpi, request.yDpi, &error);
        // Leaving `bytes` unset on an empty result leads to the shared error below, which adds the
        // writer's text.
        if (!eps.empty()) {
            bytes = std::move(eps);
        }
        break;
    }
    case SaveFormat::Unknown:
        break;
    }
    if (!bytes) {
        return Fail(ImageErrorCode::WriteFailed,
                    "Cannot encode image" + (error.empty() ? std::string() : ": " + error));
    }
    return WriteReplacing(request.target, *bytes);
}

} // namespace kv::image
