#pragma once

#include "info/FileInfo.h"
#include "info/InfoLines.h"
#include "info/VideoInfo.h"
#include "platform/image/ImageFile.h"
#include "platform/image/ImageSniff.h"
#include "platform/image/PictureFacts.h"

#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QLabel;

namespace kv::image {
class ImageMan;
}

namespace kv::info {

class InfoPanel;

// The type number of a picture that went through the separate picture loader (a QuickTime
// picture); no row of the media-type table has it.
inline constexpr int kPictureLoaderTypeNumber = 69;

// The name a type is looked up by: only its extension counts, so the decoded text will do.
QString NameForType(const QByteArray& path);

// The media-type row the player records for a still picture: the row of the file's extension
// (any case). When the first bytes say the file is of another kind than its extension names,
// the row of its real kind is taken, so the format line never names a format the file is not
// in; 0 when neither has a row.
int ImageTypeNumberOf(const QString& fileName, image::ImageKind kind = image::ImageKind::Unknown);

// The "Image Format" name of a type number; empty for a number without one.
QString ImageFormatName(int typeNumber);

// The colour-type text of the "Type" line for a number of colours. ", RLE4" and ", RLE8" follow
// only when the bitmap really is stored run-length encoded (`bmpCompression` 2 or 1).
QString ColourTypeText(std::uint64_t colours, int bmpCompression);

// What the image lines are made of: the facts of the image control that shows the picture.
struct ImageInfoFacts {
    int ImageTypeNumber = 0;
    std::uint64_t colours = 0;
    int width = 0;
    int height = 0;
    int pages = 1;
    int xDpi = 0; // 0: the picture does not say
    int yDpi = 0;
    int bmpCompression = 0; // 1 RLE8, 2 RLE4, else 0
};

// The facts as the control reports them now (its rotations and colour changes included).
ImageInfoFacts ImageInfoFactsOf(const image::ImageMan& control, int typeNumber);
// The facts of a picture loaded without a control.
ImageInfoFacts ImageInfoFactsOf(const image::ImageFacts& facts, int typeNumber);
// A picture that no image control shows, only the main window's picture box (an icon): it
// counts as 16 colours at the box's size in pixels, one page, no resolution of its own.
ImageInfoFacts PictureBoxFacts(int typeNumber, QSize boxPixels);

// Writes the image lines 6 to 11, and line 12 with the page count of a multi-page file, and
// sets InfoLastLine. A resolution of 0 (or less) counts as 300 dots per inch.
InfoOutcome ShowImageInfo(InfoLines& lines, const ImageInfoFacts& facts);

// Reads the facts of `path` as the image control would report them, from the header where it
// tells them (no pixel is decoded), else from a decode by `decode`, and writes its lines;
// nullopt (and only the common lines 0 to 3) when the file cannot be read as a picture.
std::optional<InfoOutcome> ShowImageInfoOfFile(InfoLines& lines, const QByteArray& path,
                                               const image::PictureDecoder& decode);

// The image route bound to `panel`, to register as the Image routine. `control` gives the image
// control that shows the picture (the main window's when it is visible, else the image
// window's; nullptr when neither); its facts are used when it holds the current file.
// Otherwise `pictureBox` gives the size of the main window's picture box when that shows the
// file (an icon preview), and without either the file itself is read.
InfoRoutine ImageInfoRoutine(InfoPanel& panel, std::function<const image::ImageMan*()> control,
                             std::function<std::optional<QSize>()> pictureBox = {});

// What the image window's status line is made of.
struct ImageSummaryFacts {
    int width = 0;
    int height = 0;
    std::uint64_t colours = 0;
    int ImageTypeNumber = 0;
    // Bits per pixel of the loader's picture description, for a picture loader's picture.
    int pictureDepth = 0;
};

// The status line: width and height as signed numbers joined by " x", then the colour type.
// An unedited picture from the picture loader is described by its stored depth, any other
// by the control's number of colours.
QString ImageSummaryText(const ImageSummaryFacts& facts, bool ImageEdited);

// Sets the image window's status label from its control and shows it.
void ShowImageSummary(QLabel& Label2, const image::ImageMan& control, int ImageTypeNumber,
                      bool ImageEdited, int pictureDepth = 0);

} // namespace kv::info
