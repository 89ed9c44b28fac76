#pragma once

#include "platform/image/ImageFile.h"
#include "platform/image/TiffCodec.h"
#include "platform/image/pixels/Pixmap.h"

#include <functional>
#include <string>
#include <string_view>

namespace kv::image {

// The save options text: one option per line, lines separated by carriage returns (line feeds
// are taken too), spaces around "=" and case do not matter.
struct SaveOptions {
    bool overwritePrompt = false; // OVERWRITE = PROMPT
    bool append = false;          // APPEND = YES
    bool compress = false;        // COMPRESS = ON
    // TIFF_COMPRESS = MODCCITT / PACKBITS / GROUP3 / GROUP4; used when `compress` is on.
    TiffCompression tiffCompression = TiffCompression::PackBits;
    bool tiffCompressionGiven = false;
};

// Unknown lines are an error (the text names the first one); an empty text gives the defaults.
bool ParseSaveOptions(std::string_view text, SaveOptions* options, std::string* badLine);

enum class SaveFormat { Unknown, Bmp, Eps, Gif, Jpeg, Pcx, Tiff };

// The format of a target name's extension: BMP (and DIB, RLE), EPS, GIF, JPG (JPEG, JPE), PCX,
// TIF (TIFF); any case.
SaveFormat SaveFormatOf(const std::string& target);

struct SaveRequest {
    std::string target;
    int jpegQuality = 75;
    // The control's overwrite-prompt flag; the options text can ask for it too.
    bool overwritePrompt = false;
    std::string options;
    int xDpi = 0;
    int yDpi = 0;
    // Asked with the target's name when an existing file would be replaced and a prompt is
    // wanted; false keeps the file.
    std::function<bool(const std::string& target)> askOverwrite;
};

// Writes `pixmap` in the format of the target's extension. Nothing is written over an existing
// file that the prompt said to keep; every format but an appended TIFF page is written to a
// file beside the target first and renamed over it.
ImageError SaveImage(const Pixmap& pixmap, const SaveRequest& request);

} // namespace kv::image
