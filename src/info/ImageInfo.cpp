#include "info/ImageInfo.h"

#include "common/InfoText.h"
#include "common/NumberFormat.h"
#include "common/PathBytes.h"
#include "common/SignedNumber.h"
#include "platform/formats/core/MediaExtensions.h"
#include "platform/image/PictureFacts.h"

#include <QFile>
#include <array>
#include <sys/stat.h>

namespace kv::info {

namespace {

using common::FormatPattern;
using common::InfoLine;
using image::ImageKind;

constexpr int kDefaultDpi = 300;

// Each typeNumber occurs once, which lets ImageFormatName search by it, but a kind may repeat. Row
// order therefore matters: BMP must stay ahead of DIB and RLE, because RowOfKind takes the first
// match. The extension has to be spelled as CanonicalExtension returns it.
struct ImageTypeRow {
    const char* extension;
    int typeNumber;
    ImageKind kind;
    const char* formatName;
};

// The still-picture rows of the media-type table, with the kind the first bytes of such a file
// show and the name of its format.
constexpr std::array kImageTypes{
    ImageTypeRow{"BMP", 2, ImageKind::Bmp, "Windows 3.0 Bitmap Format"},
    ImageTypeRow{"DCX", 4, ImageKind::Dcx, "Intel - DCA Multiple Image Format"},
    ImageTypeRow{"DIB", 5, ImageKind::Bmp, "Windows 3.0 Device Independant Bitmap Format"},
    ImageTypeRow{"EPS", 6, ImageKind::DosEps, "Encapsulated Postscript File with display image"},
    ImageTypeRow{"GIF", 9, ImageKind::Gif, "CompuServe Graphic Interchange File Format"},
    ImageTypeRow{"ICO", 10, ImageKind::Ico, "Windows Icon File Format"},
    ImageTypeRow{"IMG", 11, ImageKind::GemImg, "GEM/Ventura Image Format"},
    ImageTypeRow{"JPG", 12, ImageKind::Jpeg, "JPEG Image Format"},
    ImageTypeRow{"PCX", 16, ImageKind::Pcx, "PC PaintBrush File Format"},
    ImageTypeRow{"RLE", 17, ImageKind::Bmp, "Windows Run-Length Encoded Format"},
    ImageTypeRow{"TGA", 19, ImageKind::Tga, "Truevision Targa File Format"},
    ImageTypeRow{"TIF", 20, ImageKind::Tiff, "Tagged Image File Format"},
    ImageTypeRow{"WMF", 22, ImageKind::Wmf, "Windows 3.0 Metafile Image Format"},
    ImageTypeRow{"WPG", 23, ImageKind::Wpg, "WordPerfect Graphic Image Format"},
    ImageTypeRow{"PNG", 24, ImageKind::Png, "Portable Network Graphics Format"},
    ImageTypeRow{"WEBP", 25, ImageKind::WebP, "WebP Image Format"},
};

// A long spelling (".jpeg", ".tiff") finds the row of its type.
const ImageTypeRow* RowOfExtension(const QString& extension) {
    // The comparison below is exact, so matching in any case rests on the canonical spelling.
    const std::string type = formats::CanonicalExtension(extension.toStdString());
    for (const ImageTypeRow& row : kImageTypes) {
        if (type == row.extension) {
            return &row;
        }
    }
    return nullptr;
}

// The first row of a kind: BMP stands for every bitmap, whatever its name says.
const ImageTypeRow* RowOfKind(ImageKind kind) {
    for (const ImageTypeRow& row : kImageTypes) {
        if (row.kind == kind) {
            return &row;
        }
    }
    return nullptr;
}

// No row has the PostScript kind, so without the exception ImageTypeNumberOf would find neither a
// fitting name nor a kind and return 0 for such a file.
bool RowFitsKind(const ImageTypeRow& row, ImageKind kind) {
    // An EPS without a preview image is still the EPS row, though it never loads.
    return row.kind == kind || (row.typeNumber == 6 && kind == ImageKind::PostScript);
}

QString ExtensionOf(const QString& fileName) {
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot in a directory name does not count: in "a.b/c" the dot is at 1 and the slash at 3, so
    // the extension is empty. With neither present both are -1 and the test fails as well.
    return dot > slash ? fileName.mid(dot + 1) : QString();
}

// Pixels over dots per inch; empty when there are no pixels.
QString InchText(int pixels, int dpi) {
    // The cast keeps the fraction: 640 pixels at 300 dpi give 2.13 rather than 2. The dpi must not
    // be 0, which ShowImageInfo sees to.
    return pixels == 0 ? QString() : FormatPattern(static_cast<double>(pixels) / dpi, u"##0.00");
}

QString SizeLineValue(int pixels, int dpi) {
    return QString::number(pixels) + QStringLiteral(" Pixels (") + InchText(pixels, dpi) +
           QStringLiteral(" Inch)");
}

// Only exact counts match, so a palette of 200 colours gets the undetermined text. The leading ";
// " separates the text from the size in ImageSummaryText.
QString SummaryColoursText(std::uint64_t colours) {
    switch (colours) {
    case 2:
        return QStringLiteral("; Type: B/W (1-bit)");
    case 16:
        return QStringLiteral("; Type: 16-Colors (4-bit)");
    case 256:
        return QStringLiteral("; Type: 256-Color (8-bit)");
    case 32768:
        // A 15-bit picture has a known count, like the 15-bit depth of a loader's picture.
        return QStringLiteral("; Type: 32.8K-Color (15-bit)");
    case 65536:
        return QStringLiteral("; Type: 65.5K-Color (16-bit)");
    case 16777216:
        return QStringLiteral("; Type: 16.7M-Color (24-bit)");
    default:
        return QStringLiteral("; Undetermined amount of Colors ");
    }
}

// Keyed on bits per pixel, where SummaryColoursText is keyed on the number of colours: 8 here
// corresponds to 256 there. A depth of 32 has a text only here.
QString SummaryDepthText(int depth) {
    switch (depth) {
    case 1:
        return QStringLiteral("; Type: B/W (1-bit)");
    case 4:
        return QStringLiteral("; Type: 16-Colors (4-bit)");
    case 8:
        return QStringLiteral("; Type: 256-Color (8-bit)");
    case 15:
        return QStringLiteral("; Type: 32.8K-Color (15-bit), ");
    case 16:
        return QStringLiteral("; Type: 65.5K-Color (16-bit)");
    case 24:
        return QStringLiteral("; Type: 16.7M-Color (24-bit)");
    case 32:
        return QStringLiteral("; Type: 4.2G-Colors (32-bit)");
    default:
        return QStringLiteral("Undetermined amount of Colors ");
    }
}

} // namespace

// Bytes that are not valid UTF-8 turn into replacement characters, so the result must not be used
// to open the file.
QString NameForType(const QByteArray& path) {
    return QString::fromUtf8(common::FileNameOf(path));
}

int ImageTypeNumberOf(const QString& fileName, ImageKind kind) {
    const ImageTypeRow* byName = RowOfExtension(ExtensionOf(fileName));
    // A file "a.gif" that holds a JPEG does not fit its GIF row and gets 12 from the JPG row
    // below, while "a.dib" with a bitmap inside keeps 5. An unknown kind leaves the decision to
    // the name alone.
    if (kind == ImageKind::Unknown || (byName && RowFitsKind(*byName, kind))) {
        return byName ? byName->typeNumber : 0;
    }
    const ImageTypeRow* byKind = RowOfKind(kind);
    return byKind ? byKind->typeNumber : 0;
}

QString ImageFormatName(int typeNumber) {
    // Numbers without a row, among them 0 and kPictureLoaderTypeNumber, run through the loop and
    // give an empty text.
    for (const ImageTypeRow& row : kImageTypes) {
        if (row.typeNumber == typeNumber) {
            return QLatin1String(row.formatName);
        }
    }
    return {};
}

// A compression value counts only beside its own number of colours, 2 with 16 and 1 with 256. In
// any other pairing it is ignored, so 256 colours with compression 2 give the plain text.
QString ColourTypeText(std::uint64_t colours, int bmpCompression) {
    switch (colours) {
    case 2:
        return QStringLiteral("Black & White (1-bit)");
    case 8:
        return QStringLiteral("8 Colors (4-bit)");
    case 16:
        return bmpCompression == 2 ? QStringLiteral("16 Colors (4-bit), RLE4")
                                   : QStringLiteral("16 Colors (4-bit)");
    case 256:
        return bmpCompression == 1 ? QStringLiteral("256 Standard VGA Color (8-bit), RLE8")
                                   : QStringLiteral("256 Standard VGA Color (8-bit)");
    case 32768:
        return QStringLiteral("32.8K High Color (15-bit)");
    case 65536:
        return QStringLiteral("65.5K High Color (16-bit)");
    case 16777216:
        return QStringLiteral("16.7M RGB True Color (24-bit)");
    default:
        return QStringLiteral("Undetermined amount of Colors ");
    }
}

// The type number is passed in because the loaded facts know only the kind, while the table row
// depends on the file name too.
ImageInfoFacts ImageInfoFactsOf(const image::ImageFacts& loaded, int typeNumber) {
    ImageInfoFacts facts;
    facts.ImageTypeNumber = typeNumber;
    facts.colours = loaded.Colours();
    facts.width = loaded.width;
    facts.height = loaded.height;
    facts.pages = loaded.pages;
    facts.xDpi = loaded.xDpi;
    facts.yDpi = loaded.yDpi;
    facts.bmpCompression = loaded.bmpCompression;
    return facts;
}

ImageInfoFacts PictureBoxFacts(int typeNumber, QSize boxPixels) {
    ImageInfoFacts facts;
    facts.ImageTypeNumber = typeNumber;
    facts.colours = 16;
    facts.width = boxPixels.width();
    facts.height = boxPixels.height();
    return facts;
}

InfoOutcome ShowImageInfo(InfoLines& lines, const ImageInfoFacts& facts) {
    lines[6] = InfoLine(u"Image Format: ", 2, ImageFormatName(facts.ImageTypeNumber));
    if (facts.pages > 1) {
        lines[12] = InfoLine(u"Pages: ", 2, QString::number(facts.pages));
        lines.InfoLastLine = 12;
    } else {
        lines.InfoLastLine = 11;
    }
    lines[7] = InfoLine(u"Type: ", 3, ColourTypeText(facts.colours, facts.bmpCompression));
    // A picture that gives no resolution (or a nonsensical one) is taken at 300 dots per inch,
    // which also keeps the inch texts clear of a division by zero.
    const int xDpi = facts.xDpi > 0 ? facts.xDpi : kDefaultDpi;
    // Each axis falls back on its own: 72 and 0 become 72 and 300.
    const int yDpi = facts.yDpi > 0 ? facts.yDpi : kDefaultDpi;
    lines[8] = InfoLine(u"Width: ", 3, SizeLineValue(facts.width, xDpi));
    lines[9] = InfoLine(u"Height: ", 3, SizeLineValue(facts.height, yDpi));
    // These lines show the values used for the inch texts, so a picture without a resolution reads
    // 300 DPI here.
    lines[10] = InfoLine(u"X Resolution: ", 2, QString::number(xDpi) + QStringLiteral(" DPI"));
    lines[11] = InfoLine(u"Y Resolution: ", 2, QString::number(yDpi) + QStringLiteral(" DPI"));
    return InfoOutcome{QStringLiteral("Image Information"), SettingsAreaState::StillMediaSettings};
}

std::optional<InfoOutcome> ShowImageInfoOfFile(InfoLines& lines, const QByteArray& path,
                                               const image::PictureDecoder& decode) {
    const image::PictureFactsResult read = image::ReadPictureFacts(path.toStdString(), {}, decode);
    // Leaving before any line is written keeps InfoLastLine at the 3 that FillFileInfo set.
    if (!read.Ok()) {
        return std::nullopt;
    }
    const image::ImageFacts& facts = read.facts;
    return ShowImageInfo(lines,
                         ImageInfoFactsOf(facts, ImageTypeNumberOf(NameForType(path), facts.kind)));
}

QString ImageSummaryText(const ImageSummaryFacts& facts, bool ImageEdited) {
    // The stored depth describes the picture as it was loaded, so after an edit even a loader's
    // picture is described by its number of colours.
    const QString colours = (ImageEdited || facts.ImageTypeNumber != kPictureLoaderTypeNumber)
                                ? SummaryColoursText(facts.colours)
                                : SummaryDepthText(facts.pictureDepth);
    return common::SignedNumberText(facts.width) + QStringLiteral(" x") +
           common::SignedNumberText(facts.height) + colours;
}

} // namespace kv::info
