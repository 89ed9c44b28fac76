/*
 * Turns batch options into the texts that are stored or handed to the image saver, and reads the
 * stored ones back. The nine stored choices travel as one string whose positions carry the
 * meaning, so writing and reading must agree on the order. Loading starts from the defaults in
 * BatchOptions and overlays what the store holds. Format, JPEG quality, TIFF choices and target
 * folder are not stored here, so a load leaves them at their defaults.
 */
#include "batch/options/BatchOptions.h"

#include "settings/Store.h"

namespace kv::batch {

namespace {

struct FormatRow {
    const char* caption;
    const char* extension;
};

// The format number is the index into this table, so the rows must stay in the order of
// SaveAsFormat.
constexpr std::array<FormatRow, kFormatCount> kFormats = {{
    {"BMP  Windows Bitmap", "bmp"},
    {"EPS  w/ TIFF 5.0 Image", "eps"},
    {"GIF   CompuServe", "gif"},
    {"JPG   JPEG 24-Bit Image", "jpg"},
    {"PCX   PC Paintbrush", "pcx"},
    {"TIF    TIFF 5.0 Image", "tif"},
}};

// Keeps every lookup in kFormats inside the table: -1, which a combo box without a selection
// gives, and 6 both become BMP.
int ClampFormat(int format) {
    return format >= 0 && format < kFormatCount ? format : kBmp;
}

QChar Digit(bool on) {
    return on ? QChar('1') : QChar('0');
}

} // namespace

QString FormatCaption(int format) {
    return QString::fromLatin1(kFormats[ClampFormat(format)].caption);
}

QByteArray FormatExtension(int format) {
    return QByteArray(kFormats[ClampFormat(format)].extension);
}

QString FormatPattern(int format) {
    return QStringLiteral("*.") + QString::fromLatin1(FormatExtension(format)).toUpper();
}

QString TiffCompressionLine(int choice) {
    static const char* const kNames[] = {"MODCCITT", "PACKBITS", "GROUP3", "GROUP4"};
    const int index = choice >= kModCcitt && choice <= kGroup4 ? choice : kGroup3;
    return QStringLiteral("TIFF_COMPRESS = ") + QString::fromLatin1(kNames[index]);
}

QString InitDigitsOf(const BatchOptions& options) {
    QString digits;
    digits += Digit(options.saveAs);
    digits += Digit(options.rename);
    digits += Digit(options.overwritePrompt);
    digits += Digit(options.counter);
    digits += Digit(options.useBasePattern);
    // Clamped so that the mode takes exactly one character; a wider number would shift the digits
    // after it. The default options give "001001000".
    digits += QChar('0' + qBound(0, options.extensionMode, 2));
    digits += Digit(options.counterInName);
    digits += Digit(options.hexadecimal);
    digits += Digit(options.decreasing);
    return digits;
}

void ApplyInitDigits(const QString& digits, BatchOptions* options) {
    // Leaves the value alone when the string is too short or holds another character, so a damaged
    // entry costs only its own choice.
    const auto flag = [&](int index, bool* value) {
        if (index < digits.size() && (digits[index] == '0' || digits[index] == '1')) {
            *value = digits[index] == '1';
        }
    };
    flag(0, &options->saveAs);
    flag(1, &options->rename);
    flag(2, &options->overwritePrompt);
    flag(3, &options->counter);
    flag(4, &options->useBasePattern);
    if (digits.size() > 5 && digits[5] >= '0' && digits[5] <= '2') {
        options->extensionMode = digits[5].unicode() - '0';
    }
    flag(6, &options->counterInName);
    flag(7, &options->hexadecimal);
    flag(8, &options->decreasing);
}

BatchOptions LoadBatchOptions(const settings::Store& store) {
    BatchOptions options;
    ApplyInitDigits(store.batch.Init, &options);
    options.basePattern = store.batch.Prefix;
    options.extensionPattern = store.batch.Suffix;
    options.counterStart = store.batch.Start;
    options.counterStep = store.batch.Increment;
    options.longNames = store.LongFileNames != 0;
    return options;
}

void KeepBatchOptions(const BatchOptions& options, settings::Store& store) {
    store.batch.Init = InitDigitsOf(options);
    // Blanks are trimmed only on the way into the store; the caller's options keep the texts as
    // typed.
    store.batch.Prefix = options.basePattern.trimmed();
    store.batch.Suffix = options.extensionPattern.trimmed();
    store.batch.Start = options.counterStart.trimmed();
    store.batch.Increment = options.counterStep.trimmed();
    store.LongFileNames = options.longNames ? 1 : 0;
}

QString SaveOptionsText(const BatchOptions& options) {
    if (!options.TiffOptionsApply()) {
        return {};
    }
    QStringList lines;
    if (options.tiffAppend) {
        lines << QStringLiteral("APPEND = YES");
    }
    if (options.tiffCompress) {
        lines << QStringLiteral("COMPRESS = ON");
    }
    // Written even when compression is off. Append alone gives "APPEND = YES" and "TIFF_COMPRESS =
    // GROUP3", with a carriage return between them.
    lines << TiffCompressionLine(options.tiffCompression);
    return lines.join(QChar('\r'));
}

} // namespace kv::batch
