#include "info/QuickTimeInfo.h"

#include "common/InfoText.h"
#include "common/NumberFormat.h"
#include "common/PathBytes.h"
#include "common/SignedNumber.h"
#include "info/FourCC.h"
#include "info/QtCompressionNames.h"
#include "platform/formats/core/MediaExtensions.h"
#include "platform/formats/quicktime/PictReader.h"

#include <QFile>
#include <cmath>

namespace kv::info {

namespace {

using common::FormatPattern;
using common::InfoLine;
using common::SignedNumberText;

const QString kHandlerText = QStringLiteral("QuickTime for Windows Default File Handler");

// A movie of zero length thus shows rates of 0 instead of infinity.
double Ratio(double value, double divisor) {
    return divisor == 0.0 ? 0.0 : value / divisor;
}

QString TotalStreams(int count) {
    return InfoLine(u"Total Streams: ", 2, QString::number(count));
}

// Resolution in whole dots per inch from 16.16 fixed point; 0 reads as 300.
int DotsPerInch(std::uint32_t fixed) {
    // The upper 16 bits hold the whole part: 0x00480000 / 65536 gives 72. Values below half a dot
    // round to 0 and so read as 300 too. The result is never 0, which InchText needs for its
    // division.
    const auto dpi = static_cast<int>(std::lround(fixed / 65536.0));
    return dpi == 0 ? 300 : dpi;
}

// 720 pixels at 72 dpi make 10 inches. Without pixels the text is empty, and only the word "Inch"
// remains in the brackets.
QString InchText(int pixels, int dpi) {
    return pixels > 0 ? FormatPattern(static_cast<double>(pixels) / dpi, u"##0.00") : QString();
}

// Goes by the file name alone; the contents are not looked at.
bool LooksLikeMpegName(const QByteArray& path) {
    return formats::CanonicalExtension(common::ExtensionOf(path).toStdString()) == "MPG";
}

} // namespace

// A missing video or sound track leaves its fields at their defaults. A sound rate of 0 is what
// later tells ShowQtMovieInfo to write no sound lines.
QtMovieFacts QtMovieFactsOf(const formats::QuickTimeInfo& movie) {
    QtMovieFacts facts;
    if (movie.video) {
        const formats::QtImageDescription& video = *movie.video;
        facts.compressionType = video.compressionType;
        facts.compressorName = QString::fromStdString(video.compressorName);
        facts.width = video.width;
        facts.height = video.height;
        facts.depth = video.depth;
    }
    facts.frameCount = movie.frameCount;
    facts.seconds = movie.Seconds();
    facts.dataSize = movie.movieDataSize;
    if (movie.sound) {
        facts.soundRateHz = movie.sound->SampleRateHz();
        facts.sampleSize = movie.sound->sampleSize;
        facts.channels = movie.sound->channels;
    }
    facts.openError = movie.openError;
    return facts;
}

QtMovieFacts QtMovieFactsOf(const formats::MpegInfo& mpeg) {
    QtMovieFacts facts;
    // The compression type and name are taken even without a video header; only the size and depth
    // depend on it.
    facts.compressionType = mpeg.compressionType;
    facts.compressorName = QString::fromStdString(mpeg.compressorName);
    if (mpeg.video) {
        facts.width = mpeg.video->width;
        facts.height = mpeg.video->height;
        facts.depth = mpeg.depth;
    }
    facts.frameCount = mpeg.frameCount;
    // NaN, infinite and negative durations all become 0, which the line writer shows as zero
    // length and zero rates.
    facts.seconds = std::isfinite(mpeg.durationSeconds) && mpeg.durationSeconds > 0
                        ? mpeg.durationSeconds
                        : 0.0;
    facts.dataSize = mpeg.dataSize;
    if (mpeg.audio) {
        facts.soundRateHz = mpeg.audio->sampleRate;
        facts.sampleSize = mpeg.audio->bitsPerSample;
        facts.channels = mpeg.audio->channels;
    }
    return facts;
}

QtInfoShown ShowQtMovieInfo(InfoLines& lines, const QtMovieFacts& movie) {
    QtInfoShown shown{QStringLiteral("QuickTime Movie Information"),
                      SettingsAreaState::TimedMediaSettings};
    // This case must come first and return: its facts would otherwise go through the codec lookup
    // and the rate calculations below. It writes the same line numbers as a movie without sound.
    if (movie.openError == formats::kQtVrOpenError) {
        lines[6] = InfoLine(u"Video Format: ", 2, u"Apple QuickTime VR");
        lines[7] = InfoLine(u"Video: ", 3,
                            QString::number(movie.width) + QStringLiteral(" x") +
                                QString::number(movie.height));
        lines[8] = InfoLine(u"Type: ", 3, kHandlerText);
        lines[9] = InfoLine(u"Video Length: ", 2, u"N/A");
        lines[10] = InfoLine(u"Data Rate: ", 2, u"N/A");
        lines[11] = InfoLine(u"Frames/sec: ", 2, u"N/A");
        lines[12] = QString();
        lines[13] = TotalStreams(1);
        lines.InfoLastLine = 13;
        // Replaces the timed state set at the top, as there is nothing to play.
        shown.settings = SettingsAreaState::StillMediaSettings;
        return shown;
    }

    // The code text keeps its stored case, apart from the codes whose trailing space the lookup
    // removes.
    const QtMovieCompression compression =
        MovieCompressionName(FourCCText(movie.compressionType), movie.compressorName);
    // Guarded here as well, because the QuickTime facts take their duration unchecked. With 0
    // seconds, Ratio makes both rates 0.
    const double seconds = std::isfinite(movie.seconds) ? movie.seconds : 0.0;
    const auto frames = static_cast<double>(movie.frameCount);

    lines[6] = InfoLine(u"Video Format: ", 2, compression.name);
    lines[7] = InfoLine(u"Video: ", 3,
                        QLatin1Char('(') + compression.codeText + QStringLiteral(") ") +
                            SignedNumberText(movie.width) + QStringLiteral(" x") +
                            SignedNumberText(movie.height) + QStringLiteral(" x") +
                            SignedNumberText(movie.depth) + QStringLiteral(" Bit"));
    lines[8] = InfoLine(u"Type: ", 3, kHandlerText);
    lines[9] =
        InfoLine(u"Video Length: ", 2,
                 FormatPattern(movie.frameCount, u"###,##0") + QStringLiteral(" Frames, ") +
                     FormatPattern(seconds, u"###,###,##0.##0") + QStringLiteral(" sec. (") +
                     FormatPattern(seconds / 60.0, u"#,###,##0.#0") + QStringLiteral(" min.)"));
    // An average over the whole movie, with k meaning 1000 bytes: 1,500,000 bytes in 10 seconds
    // give 150 k/sec.
    lines[10] = InfoLine(u"Data Rate: ", 2,
                         FormatPattern(Ratio(movie.dataSize / 1000.0, seconds), u"###,###.0") +
                             QStringLiteral("k/sec"));
    // The average rate, from the total count: 300 frames in 12 seconds give 25.
    lines[11] =
        InfoLine(u"Frames/sec: ", 2,
                 FormatPattern(Ratio(frames, seconds), u"###.##0") + QStringLiteral(" fps"));
    lines[12] = QString();
    if (movie.soundRateHz == 0.0 || !std::isfinite(movie.soundRateHz)) {
        lines[13] = TotalStreams(1);
        lines.InfoLastLine = 13;
        return shown;
    }

    QString channelWord;
    if (movie.channels == 1) {
        channelWord = QStringLiteral("Mono");
    } else if (movie.channels == 2) {
        channelWord = QStringLiteral("Stereo");
    }
    lines[13] = InfoLine(u"Wave Format: ", 2, u"PCM");
    lines[14] =
        InfoLine(u"Attributes: ", 2,
                 FormatPattern(movie.soundRateHz / 1000.0, u"###.##0") + QStringLiteral(" kHz, ") +
                     QString::number(movie.sampleSize) + QStringLiteral(" Bit ") + channelWord);
    lines[15] = InfoLine(u"Channels: ", 2, QString::number(movie.channels));
    lines[16] = TotalStreams(2);
    // Must match the highest line written above; change both together when adding a line.
    lines.InfoLastLine = 16;
    return shown;
}

QtInfoShown ShowQtPictureInfo(InfoLines& lines, const formats::QtImageDescription& picture) {
    // Upper-cased here because PictureColourText shows the code as it receives it.
    const QString code = FourCCText(picture.compressionType).toUpper();
    const QString name =
        PictureCompressionName(code, QString::fromStdString(picture.compressorName));
    lines[6] = InfoLine(u"Image Format: ", 2, name);
    lines[7] = InfoLine(u"Type: ", 3, PictureColourText(picture.depth, code));

    // Each resolution serves twice, for the inches and for its own DPI line, so a stored 0 shows
    // as 300 in both places.
    const int xDpi = DotsPerInch(picture.horizontalResolution);
    const int yDpi = DotsPerInch(picture.verticalResolution);
    lines[8] = InfoLine(u"Width: ", 3,
                        QString::number(picture.width) + QStringLiteral(" Pixels (") +
                            InchText(picture.width, xDpi) + QStringLiteral(" Inch)"));
    lines[9] = InfoLine(u"Height: ", 3,
                        QString::number(picture.height) + QStringLiteral(" Pixels (") +
                            InchText(picture.height, yDpi) + QStringLiteral(" Inch)"));
    lines[10] = InfoLine(u"X Resolution: ", 2, QString::number(xDpi) + QStringLiteral(" DPI"));
    lines[11] = InfoLine(u"Y Resolution: ", 2, QString::number(yDpi) + QStringLiteral(" DPI"));
    lines.InfoLastLine = 11;
    return {QStringLiteral("Apple Picture Information"), SettingsAreaState::StillMediaSettings};
}

std::optional<QtMovieFacts> ReadQtMovieFacts(const QByteArray& path) {
    const auto source = formats::FileSource::Open(path.toStdString());
    if (!source) {
        return std::nullopt;
    }
    // Both readers work on the one opened source, which the lambdas hold by reference; they are
    // called only while it is in scope.
    const auto asMpeg = [&]() -> std::optional<QtMovieFacts> {
        const auto mpeg = formats::ReadMpeg(*source);
        return mpeg.info ? std::optional(QtMovieFactsOf(*mpeg.info)) : std::nullopt;
    };
    const auto asMovie = [&]() -> std::optional<QtMovieFacts> {
        const auto movie = formats::ReadQuickTime(*source);
        return movie.info ? std::optional(QtMovieFactsOf(*movie.info)) : std::nullopt;
    };
    // The name decides only which reader goes first. The other one is tried when the first finds
    // nothing, so a movie with a misleading extension can still be shown.
    if (LooksLikeMpegName(path)) {
        if (auto facts = asMpeg()) {
            return facts;
        }
        return asMovie();
    }
    if (auto facts = asMovie()) {
        return facts;
    }
    return asMpeg();
}

std::optional<formats::QtImageDescription> ReadQtPictureDescription(const QString& path) {
    // encodeName turns the path into the bytes the file system uses, so names beyond ASCII can be
    // opened.
    const auto source = formats::FileSource::Open(QFile::encodeName(path).toStdString());
    if (!source) {
        return std::nullopt;
    }
    // The description is optional itself, so a file the reader cannot describe gives nothing here,
    // just like one that cannot be opened.
    return formats::ReadPictDescription(*source).description;
}

} // namespace kv::info
