/*
 * Turns QuickTime compression codes and colour depths into the texts shown for movies and
 * pictures. Both lookups upper-case the code, try the shared names first and fall back on the
 * compressor name from the caller; the movie lookup adds one name of its own and tidies the code
 * text.
 */
#include "info/QtCompressionNames.h"

namespace kv::info {

namespace {

// The names both tables share; an empty text when the code is not one of them.
QString CommonName(const QString& upper) {
    if (upper == QLatin1String("JPEG")) {
        return QStringLiteral("Apple JPEG");
    }
    // The trailing space is part of the four-character code: "raw " is found, "raw" is not.
    if (upper == QLatin1String("RAW ")) {
        return QStringLiteral("Apple raw");
    }
    if (upper == QLatin1String("RLE ")) {
        return QStringLiteral("Apple animation");
    }
    if (upper == QLatin1String("RPZA")) {
        return QStringLiteral("Apple video");
    }
    if (upper == QLatin1String("SMC ")) {
        return QStringLiteral("Apple graphics");
    }
    return {};
}

} // namespace

QtMovieCompression MovieCompressionName(const QString& code, const QString& compressorName) {
    const QString upper = code.toUpper();
    QtMovieCompression shown{CommonName(upper), code};
    // Named for movies only; a picture with this code gets its compressor name.
    if (upper == QLatin1String("CVID")) {
        shown.name = QStringLiteral("Compact Video");
    } else if (upper == QLatin1String("RAW ")) {
        // Drops the trailing space, so that the brackets close right after the code, and shows it
        // in lower case whatever the input's case.
        shown.codeText = QStringLiteral("raw");
    } else if (upper == QLatin1String("RLE ")) {
        shown.codeText = QStringLiteral("rle");
    } else if (upper == QLatin1String("SMC ")) {
        shown.codeText = QStringLiteral("smc");
    }
    // Comes last, so the compressor name never replaces a name from the tables. When it is empty
    // too, the name stays empty.
    if (shown.name.isEmpty()) {
        shown.name = compressorName;
    }
    return shown;
}

QString PictureCompressionName(const QString& code, const QString& compressorName) {
    const QString name = CommonName(code.toUpper());
    return name.isEmpty() ? compressorName : name;
}

QString PictureColourText(int depth, const QString& upperCode) {
    const char* text = nullptr;
    switch (depth) {
    case 1:
        text = "Black & White (1-bit), ";
        break;
    case 4:
        text = "16 Colors (4-bit), ";
        break;
    case 8:
        text = "256 Standard VGA Color (8-bit), ";
        break;
    case 15:
        text = "32.8K High Color (15-bit), ";
        break;
    case 16:
        text = "65.5K High Color (16-bit), ";
        break;
    case 24:
        text = "16.7M RGB True Color (24-bit), ";
        break;
    case 32:
        text = "4.2G Colors (32-bit), ";
        break;
    default:
        return QStringLiteral("Undetermined amount of Colors ");
    }
    // The code is appended as passed, so the caller must upper-case it: depth 8 with "CVID" gives
    // "256 Standard VGA Color (8-bit), CVID".
    return QString::fromLatin1(text) + upperCode;
}

} // namespace kv::info
