/*
 * Fits a loaded picture to the colour range of its target format and hands it to SaveImage.
 * ConvertPicture builds the request from the settings and the picture's resolution, asks
 * NeedsPreparing, and goes through PreparedForFormat only on a yes. The tests on format and colour
 * count in those two must agree: a case known to PreparedForFormat alone would not be reached from
 * ConvertPicture.
 */
#include "batch/run/ImageConversion.h"

#include "batch/options/BatchOptions.h"
#include "platform/image/ImageSaver.h"
#include "platform/image/pixels/ColourIncrease.h"
#include "platform/image/pixels/ColourReduction.h"

namespace kv::batch {

namespace {

constexpr int kGreyscaleReduction = 2;
constexpr int kPaletteReduction = 4;
constexpr int kTrueColourIncrease = 3;

} // namespace

// Exactly 256 colours asks for no change: that is not above the limit for EPS and GIF, nor below
// the one for JPEG.
bool NeedsPreparing(const image::Pixmap& pixmap, const ConversionSettings& settings) {
    const bool manyColours = pixmap.ColourCount() > 256;
    return ((settings.format == kEps || settings.format == kGif) && manyColours) ||
           (settings.format == kJpg && pixmap.ColourCount() < 256);
}

image::Pixmap PreparedForFormat(image::Pixmap pixmap, const ConversionSettings& settings) {
    const bool manyColours = pixmap.ColourCount() > 256;
    int reduction = 0;
    if (settings.format == kEps && manyColours) {
        reduction = kGreyscaleReduction;
    } else if (settings.format == kGif && manyColours) {
        reduction = kPaletteReduction;
    }
    if (reduction != 0) {
        // A reduction that fails does not stop the save: control falls through and the picture
        // that was passed in is returned.
        image::PixmapResult reduced = image::ReduceColours(pixmap, reduction, settings.dither);
        if (reduced.Ok()) {
            return std::move(reduced).Value();
        }
    }
    if (settings.format == kJpg && pixmap.ColourCount() < 256) {
        image::PixmapResult increased = image::IncreaseColours(pixmap, kTrueColourIncrease);
        if (increased.Ok()) {
            return std::move(increased).Value();
        }
    }
    return pixmap;
}

image::ImageError ConvertPicture(const image::LoadedImage& picture, const std::string& target,
                                 const ConversionSettings& settings, bool append) {
    image::SaveRequest request;
    request.target = target;
    request.jpegQuality = settings.jpegQuality;
    request.options = settings.saveOptions;
    if (!append) {
        // An appended page is asked for by the options text; a new file never is.
        std::string options;
        for (std::size_t start = 0; start <= settings.saveOptions.size();) {
            std::size_t end = settings.saveOptions.find('\r', start);
            if (end == std::string::npos) {
                // Without this the last line would leave `end` at npos, end + 1 would wrap to 0
                // and the loop would start over.
                end = settings.saveOptions.size();
            }
            const std::string line = settings.saveOptions.substr(start, end - start);
            // The match is case-sensitive and takes the word anywhere in a line, dropping the
            // whole line: "A\rAPPEND\rB" becomes "A\rB".
            if (!line.empty() && line.find("APPEND") == std::string::npos) {
                options += (options.empty() ? "" : "\r") + line;
            }
            start = end + 1;
        }
        request.options = options;
    }
    request.xDpi = picture.facts.xDpi;
    request.yDpi = picture.facts.yDpi;
    // Most pictures go as they are: no copy of a picture that needs no change.
    if (!NeedsPreparing(picture.pixmap, settings)) {
        return image::SaveImage(picture.pixmap, request);
    }
    return image::SaveImage(PreparedForFormat(picture.pixmap, settings), request);
}

} // namespace kv::batch
