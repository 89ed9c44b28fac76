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

ImageError WriteReplacing(const std::string& target, const std::vector<std::uint8_t>& bytes) {
    namespace fs = std::filesystem;
    const std::string temporary = target + ".kvtmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            return Fail(ImageErrorCode::WriteFailed, "Cannot create file " + target);
        }
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ec;
            fs::remove(temporary, ec);
            return Fail(ImageErrorCode::WriteFailed, "Cannot write file " + target);
        }
    }
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return Fail(ImageErrorCode::WriteFailed, "Cannot replace file " + target);
    }
    return {};
}

std::optional<std::vector<std::uint8_t>> EncodeJpeg(const Pixmap& pixmap, int quality) {
    QImage image = QImageFromPixmap(pixmap);
    if (pixmap.IsIndexed()) {
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(std::clamp(quality, 0, 100));
    if (!writer.write(image)) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

std::vector<std::uint8_t> EncodeEps(const Pixmap& pixmap, int xDpi, int yDpi, std::string* error) {
    formats::RgbImage rgb;
    rgb.width = pixmap.Width();
    rgb.height = pixmap.Height();
    rgb.xDpi = xDpi;
    rgb.yDpi = yDpi;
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

} // namespace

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
            if (badLine) {
                *badLine = line;
            }
            return false;
        }
    }
    return true;
}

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
    std::error_code ec;
    const bool appending = format == SaveFormat::Tiff && options.append;
    if (fs::is_directory(request.target, ec)) {
        return Fail(ImageErrorCode::BadTarget, request.target + " is a directory");
    }
    if (!appending && fs::exists(request.target, ec) &&
        (request.overwritePrompt || options.overwritePrompt)) {
        if (!request.askOverwrite || !request.askOverwrite(request.target)) {
            return Fail(ImageErrorCode::NotReplaced, "File exists and was not replaced");
        }
    }

    std::string error;
    std::optional<std::vector<std::uint8_t>> bytes;
    switch (format) {
    case SaveFormat::Tiff: {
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
        bytes = MagickEncode(pixmap, "PCX", request.xDpi, request.yDpi, &error);
        break;
    case SaveFormat::Jpeg:
        bytes = EncodeJpeg(pixmap, request.jpegQuality);
        break;
    case SaveFormat::Eps: {
        std::vector<std::uint8_t> eps = EncodeEps(pixmap, request.xDpi, request.yDpi, &error);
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
