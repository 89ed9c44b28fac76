#pragma once

#include <QByteArray>
#include <QString>
#include <array>

namespace kv::settings {
class Store;
}

namespace kv::batch {

// How the new name's extension is made.
enum ExtensionMode : int {
    kNoExtension = 0,
    kOldExtension = 1, // with save-as: the format's own
    kExtensionPattern = 2,
};

// The save-as formats in the order of the format list.
enum SaveAsFormat : int { kBmp = 0, kEps, kGif, kJpg, kPcx, kTif, kFormatCount };

// The TIFF compression choices in the order of OptTIF.
enum TiffChoice : int { kModCcitt = 0, kPackBits, kGroup3, kGroup4 };

// The format list's caption of a format ("BMP  Windows Bitmap").
QString FormatCaption(int format);
// The format's extension as new files get it: "bmp", "eps", "gif", "jpg", "pcx", "tif".
QByteArray FormatExtension(int format);
// The file pattern the target browser lists ("*.BMP").
QString FormatPattern(int format);
// The TIFF compression line of the save options text ("TIFF_COMPRESS = GROUP3").
QString TiffCompressionLine(int choice);

// What a batch run does, as the options dialog or the command line set it.
struct BatchOptions {
    // The nine stored choices.
    bool saveAs = false;
    bool rename = false;
    bool overwritePrompt = true;
    bool counter = false;
    bool useBasePattern = false;
    int extensionMode = kOldExtension;
    bool counterInName = false;
    bool hexadecimal = false;
    bool decreasing = false;

    // Texts as typed: the counter texts keep their leading zeros and hexadecimal digits.
    QString basePattern = QStringLiteral("BATCH");
    QString extensionPattern = QStringLiteral("BMP");
    QString counterStart = QStringLiteral("0");
    QString counterStep = QStringLiteral("1");

    // Names of up to 255 bytes with any number of dots instead of 8.3 names.
    bool longNames = false;

    // Save-as.
    int format = kBmp;
    int jpegQuality = 75;
    bool tiffAppend = false;
    bool tiffCompress = false;
    int tiffCompression = kGroup3;
    // The TIFF frame (append, compression) is shown: the format is TIFF.
    bool TiffOptionsApply() const { return saveAs && format == kTif; }

    // The folder every new or converted file goes to, ending in "/".
    QByteArray targetDir;
};

// The nine choices as the digits of [BATCH] Init: save-as, rename, overwrite prompt, counter,
// base pattern, extension mode, counter in the name, hexadecimal, decreasing.
QString InitDigitsOf(const BatchOptions& options);
// Sets the nine choices from `digits`; a missing or foreign digit keeps the option's value.
void ApplyInitDigits(const QString& digits, BatchOptions* options);

// The options as the settings store holds them ([BATCH] and [MAIN] LongFileNames).
BatchOptions LoadBatchOptions(const settings::Store& store);
// Puts the options into the store's values (written with the other settings at exit).
void KeepBatchOptions(const BatchOptions& options, settings::Store& store);

// The save options text of the image saver: one option per line, lines separated by
// carriage returns; only a TIFF target has any.
QString SaveOptionsText(const BatchOptions& options);

} // namespace kv::batch
