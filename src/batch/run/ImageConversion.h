#pragma once

#include "platform/image/ImageFile.h"
#include "platform/image/pixels/Pixmap.h"

#include <string>

namespace kv::batch {

// How every picture of a save-as run is written.
struct ConversionSettings {
    int format = 0; // SaveAsFormat
    int jpegQuality = 75;
    std::string saveOptions; // the save options text
    int dither = 0;          // the dither choice the colour reduction uses
};

// A picture made fit for the target format: EPS and GIF take at most 256 colours (EPS as
// greys, GIF with a palette of its own), a JPEG is written from full colour.
image::Pixmap PreparedForFormat(image::Pixmap pixmap, const ConversionSettings& settings);
// Whether the format asks for such a change of the picture.
bool NeedsPreparing(const image::Pixmap& pixmap, const ConversionSettings& settings);

// Decodes `source`, prepares it and writes it to `target` whole (through a file beside it);
// the error of the step that failed. Safe to call on any thread.
image::ImageError ConvertPicture(const image::LoadedImage& picture, const std::string& target,
                                 const ConversionSettings& settings, bool append = false);

} // namespace kv::batch
