/*
 * Writes the information lines of an AVI file, one block for each video or audio stream, followed
 * by the total. The streams are walked in file order with a running line position that stays on
 * the line just before the next block, so each block must move it on by exactly the lines it used.
 * Audio blocks vary in length and report where they end. Along with the lines, the result carries
 * the heading, the settings state and the menu items for choosing among several audio streams.
 */
#include "info/VideoInfo.h"

#include "common/InfoText.h"
#include "common/NumberFormat.h"
#include "common/SignedNumber.h"
#include "info/CodecNames.h"
#include "info/WaveFormatTags.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kv::info {

namespace {

using common::FormatPattern;
using common::InfoLine;
using common::SignedNumberText;

// a ÷ b, or 0 when b is 0.
double Ratio(double a, double b) {
    return b == 0 ? 0.0 : a / b;
}

// The stream name up to and including its first space; empty when it has no space.
QString NamePart(const std::string& name) {
    const auto space = name.find(' ');
    if (space == std::string::npos) {
        return {};
    }
    // The space is kept so that the kind can follow directly: "Holiday film" gives "Holiday ", and
    // the line goes on with "Video #1".
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(space + 1));
}

// Other channel counts give no word; the "Channels: " line still shows the number.
QString ChannelWord(std::uint32_t channels) {
    switch (channels) {
    case 1:
        return QStringLiteral("Mono");
    case 2:
        return QStringLiteral("Stereo");
    default:
        return {};
    }
}

// `number` counts all streams from 0, while `count` counts those of one kind from 1. An audio
// stream after one video stream is therefore "Stream #1: " with "Audio #1".
QString StreamLine(int number, const formats::AviStream& stream, const char* kind, int count) {
    return InfoLine(QStringLiteral("Stream #") + QString::number(number) + QStringLiteral(": "), 2,
                    NamePart(stream.info.name) + QLatin1String(kind) + QString::number(count));
}

// A top-down bitmap stores its height negative; the frame is as high either way.
qint64 FrameHeight(const formats::BitmapInfoHeader& bitmap) {
    // Widened to 64 bits first, because the lowest 32-bit value has no positive counterpart in 32
    // bits.
    return std::llabs(static_cast<qint64>(bitmap.height));
}

// Lines L+1 to L+10 of a video stream.
void VideoBlock(InfoLines& lines, int at, int number, int videoCount,
                const formats::AviStream& stream, const formats::AviFileInfo& info) {
    const formats::BitmapInfoHeader& bitmap = stream.video;
    const VideoCodec codec = VideoCodecOf(bitmap.compression);
    // Rate, scale and length come from the file's own information, not from the stream, so several
    // video streams show the same figures. A rate of 30000 over a scale of 1001 gives about 29.97
    // fps; 300 frames at 25 fps last 12 seconds.
    const double fps = Ratio(info.rate, info.scale);
    const double seconds = Ratio(info.length, fps);

    lines[at + 1] = StreamLine(number, stream, "Video #", videoCount);
    lines[at + 2] = InfoLine(u"Video Format: ", 2, codec.name);
    lines[at + 3] = InfoLine(u"Video: ", 3,
                             QStringLiteral("(") + codec.codeText + QStringLiteral(") ") +
                                 SignedNumberText(bitmap.width) + QStringLiteral(" x") +
                                 SignedNumberText(FrameHeight(bitmap)) + QStringLiteral(" x") +
                                 SignedNumberText(bitmap.bitCount) + QStringLiteral(" Bit"));
    lines[at + 4] = InfoLine(u"Type: ", 3, QString::fromStdString(info.fileType));
    lines[at + 5] =
        InfoLine(u"Video Length: ", 2,
                 FormatPattern(info.length, u"###,##0") + QStringLiteral(" Frames, ") +
                     FormatPattern(seconds, u"###,###,##0.##0") + QStringLiteral(" sec. (") +
                     FormatPattern(seconds / 60, u"###,##0.#0") + QStringLiteral(" min.)"));
    // The maximum rate stated in the file, in thousands of bytes; it is not worked out from size
    // and length.
    lines[at + 6] = InfoLine(u"Data Rate: ", 2,
                             FormatPattern(info.maxBytesPerSec / 1000.0, u"###,###.0") +
                                 QStringLiteral("k/sec"));
    lines[at + 7] =
        InfoLine(u"Frames/sec: ", 2, FormatPattern(fps, u"###.##0") + QStringLiteral(" fps"));
    // Searches forward from sample 1, which passes over a keyframe at sample 0. If the next one is
    // sample 15, the line says "every 15"; only this first gap is looked at, later ones may
    // differ.
    const std::int64_t key =
        stream.FindSample(1, formats::AviStream::kFindNext | formats::AviStream::kFindKey);
    lines[at + 8] =
        InfoLine(u"Keyframe: ", 2,
                 QStringLiteral("every ") + QString::number(key) + QStringLiteral(" frame(s)"));
    lines[at + 9] =
        InfoLine(u"Frame Size: ", 2,
                 bitmap.sizeImage < 1 ? QStringLiteral("N/A")
                                      : FormatPattern(bitmap.sizeImage / 1000.0, u"###,###.0") +
                                            QStringLiteral("k"));
    // Quality is stored in hundredths of a percent, so 7500 shows as 75 percent. Zero and negative
    // values mean that none is given.
    lines[at + 10] =
        InfoLine(u"Compression Quality: ", 1,
                 stream.info.quality < 1
                     ? QStringLiteral("N/A")
                     : FormatPattern(stream.info.quality / 100.0, u"###.#0") + QStringLiteral("%"));
}

// Sample frames of an audio stream: its length in stream units carried over to time, at the
// format's sample rate.
double AudioSampleFrames(const formats::AviStream& stream) {
    // Length times scale over rate gives seconds: 1000 units at scale 1 and rate 100 last 10
    // seconds, which at 22050 Hz are 220500 sample frames. The cast comes before the
    // multiplication, so the product cannot overflow an integer.
    const double seconds =
        Ratio(static_cast<double>(stream.Length()) * stream.info.scale, stream.info.rate);
    return std::round(seconds * stream.audio.samplesPerSec);
}

// Lines L+1 to L+9 of an audio stream, then the block alignment and samples per block when
// not 0; returns the line after the block, where the separator goes.
int AudioBlock(InfoLines& lines, int at, int number, int audioCount,
               const formats::AviStream& stream, const VideoInfoContext& context) {
    const formats::WaveFormat& wave = stream.audio;
    // The name, bits, byte rate and block alignment shown below come from this lookup by format
    // tag, while the sample rate and channel count are taken straight from the stream's format.
    const WaveFormatFacts facts =
        ApplyWaveFormatTag(wave.EffectiveTag(), wave.channels, wave.samplesPerSec,
                           wave.bitsPerSample, wave.blockAlign, wave.avgBytesPerSec);
    // Milliseconds; both the duration and the data size below are derived from it.
    const double ms = static_cast<double>(stream.SampleToTime(stream.Length()));

    lines[at + 1] = StreamLine(number, stream, "Audio #", audioCount);
    lines[at + 2] = InfoLine(u"Wave Format: ", 2, facts.name);
    lines[at + 3] = InfoLine(u"Attributes: ", 2,
                             FormatPattern(wave.samplesPerSec / 1000.0, u"###.##0") +
                                 QStringLiteral(" kHz, ") + QString::number(facts.bits) +
                                 QStringLiteral(" Bit ") + ChannelWord(wave.channels));
    lines[at + 4] = InfoLine(u"Driver: ", 3, context.waveOutDeviceName);
    lines[at + 5] =
        InfoLine(u"Total Samples: ", 2, FormatPattern(AudioSampleFrames(stream), u"###,###,###"));
    lines[at + 6] =
        InfoLine(u"Ave. Bytes/sec: ", 2, FormatPattern(facts.avgBytesPerSec, u"###,###,###"));
    lines[at + 7] =
        InfoLine(u"Duration: ", 3,
                 FormatPattern(ms / 1000, u"###,###,##0.##0") + QStringLiteral(" seconds (") +
                     FormatPattern(ms / 60000, u"#,###,##0.#0") + QStringLiteral(" minutes)"));
    lines[at + 8] = InfoLine(u"Channels: ", 2, QString::number(wave.channels));
    // An estimate from byte rate and duration, not a count of stored bytes: 16000 bytes/sec over
    // 2500 ms give 40000.
    lines[at + 9] = InfoLine(
        u"Audio Data Size: ", 2,
        FormatPattern(static_cast<double>(facts.avgBytesPerSec) * ms / 1000, u"###,###,###") +
            QStringLiteral(" bytes"));
    // The first line after the fixed ones. Each optional line moves it on by one, so the block
    // ends at `at` + 10, + 11 or + 12.
    int next = at + 10;
    if (facts.blockAlign != 0) {
        lines[next++] = InfoLine(u"Block Alignment ", 2, QString::number(facts.blockAlign));
    }
    if (facts.samplesPerBlock != 0) {
        lines[next++] = InfoLine(u"Samples Per Block ", 2, QString::number(facts.samplesPerBlock));
    }
    return next;
}

} // namespace

VideoInfoResult ShowVideoInfo(InfoLines& lines, const formats::AviFile& file,
                              const VideoInfoContext& context) {
    VideoInfoResult result;
    int at = 5;
    int videoCount = 0;
    int audioCount = 0;
    int number = 0;
    // The stated count may differ from the number of streams actually read; the smaller one keeps
    // the index inside the vector.
    const std::size_t streams = std::min<std::size_t>(file.info.streams, file.streams.size());
    for (std::size_t i = 0; i < streams; ++i, ++number) {
        const formats::AviStream& stream = file.streams[i];
        if (stream.IsVideo()) {
            VideoBlock(lines, at, number, ++videoCount, stream, file.info);
            lines[at + 11].clear();
            at += 11;
        } else if (stream.IsAudio()) {
            result.AudioStreamCount = ++audioCount;
            // AudioBlock already returns the separator's line, so nothing is added here.
            at = AudioBlock(lines, at, number, audioCount, stream, context);
            lines[at].clear();
        }
    }
    lines[at + 1] = InfoLine(u"Total Streams: ", 2, QString::number(file.info.streams));
    lines.InfoLastLine = at + 1;

    result.outcome = {QStringLiteral("Digital Video Information"),
                      SettingsAreaState::TimedMediaSettings, !context.paused};
    // Runs only with two or more audio streams; three of them give the tags 2 and 3.
    for (int n = 2; n <= result.AudioStreamCount; ++n) {
        result.streamMenu.push_back({n, QStringLiteral("Stream ") + QString::number(n)});
    }
    return result;
}

std::optional<VideoInfoResult> ShowVideoInfoOfFile(InfoLines& lines, const QByteArray& path,
                                                   const VideoInfoContext& context) {
    const formats::AviReadResult read = formats::OpenAviFile(path.toStdString());
    if (!read.ok()) {
        // Only the common lines count when the file cannot be opened as AVI, and the caller gets
        // no outcome to apply.
        lines.InfoLastLine = 3;
        return std::nullopt;
    }
    return ShowVideoInfo(lines, read.file, context);
}

} // namespace kv::info
