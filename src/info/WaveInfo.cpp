/*
 * Writes a wave file's properties into the numbered information lines and returns what the panel
 * should show with them. ShowWaveInfoOfFile reads the file and, if that succeeds, hands it to
 * ShowWaveInfo, which settles the format values, fills the lines from 6 on and moves InfoLastLine
 * to the last one written. The panel itself isn't touched here; the caller applies the returned
 * outcome.
 */
#include "info/WaveInfo.h"

#include "common/InfoText.h"
#include "common/NumberFormat.h"
#include "info/WaveFormatTags.h"

#include <QFile>

namespace kv::info {

using common::FormatPattern;
using common::InfoLine;

InfoOutcome ShowWaveInfo(InfoLines& lines, const formats::WaveFile& file,
                         const WaveInfoContext& context) {
    const formats::WaveFormat& format = file.format;
    // An extensible record stands for the format of its sub-format.
    const std::uint16_t tag = format.EffectiveTag();

    WaveFormatFacts facts;
    // PCM skips the format table because its bits come from the file; the call below passes 0
    // bits, so a format whose case sets none shows 0.
    if (tag == formats::WaveFormat::kPcm) {
        facts = {QStringLiteral("PCM"), format.bitsPerSample, format.blockAlign,
                 format.avgBytesPerSec, 0};
    } else {
        facts = ApplyWaveFormatTag(tag, format.channels, format.samplesPerSec, 0, format.blockAlign,
                                   format.avgBytesPerSec);
    }

    const double rate = format.samplesPerSec;
    const auto samples = static_cast<double>(file.Samples());
    // A sample rate of 0 gives a duration of 0 instead of a division by zero.
    const double seconds = rate == 0 ? 0.0 : samples / rate;
    const QString channelWord =
        format.channels == 1 ? QStringLiteral("Mono") : QStringLiteral("Stereo");

    lines[6] = InfoLine(u"Wave Format: ", 2, facts.name);
    lines[7] = InfoLine(u"Attributes: ", 2,
                        FormatPattern(rate / 1000, u"##.##0") + QStringLiteral(" kHz, ") +
                            QString::number(facts.bits) + QStringLiteral(" Bit ") + channelWord);
    lines[8] = InfoLine(u"Driver: ", 3, context.waveOutDeviceName);
    lines[9] = InfoLine(u"Total Samples: ", 2, FormatPattern(file.Samples(), u"###,###,###"));
    lines[10] =
        InfoLine(u"Ave. Bytes/sec: ", 2, FormatPattern(facts.avgBytesPerSec, u"###,###,###"));
    lines[11] =
        InfoLine(u"Duration: ", 3,
                 FormatPattern(seconds, u"#,###,##0.0##") + QStringLiteral(" seconds (") +
                     FormatPattern(seconds / 60, u"###,##0.0#") + QStringLiteral(" minutes)"));
    lines[12] = InfoLine(u"Channels: ", 2, QString::number(format.channels));
    lines[13] = InfoLine(u"Audio Data Size: ", 2,
                         FormatPattern(file.dataBytes, u"###,###,###") + QStringLiteral(" bytes"));
    lines[14] = InfoLine(u"Output Device: ", 2, context.outputDescription);
    lines.InfoLastLine = 14;
    if (facts.blockAlign != 0) {
        lines[15] = InfoLine(u"Block Alignment ", 2, QString::number(facts.blockAlign));
        lines.InfoLastLine = 15;
    }
    if (facts.samplesPerBlock != 0) {
        lines[16] = InfoLine(u"Samples Per Block ", 2, QString::number(facts.samplesPerBlock));
        lines.InfoLastLine = 16;
    }
    // While paused, the outcome asks for the loop slider to be disabled.
    return {QStringLiteral("WaveAudio Information"), SettingsAreaState::TimedMediaSettings,
            !context.paused};
}

std::optional<InfoOutcome> ShowWaveInfoOfFile(InfoLines& lines, const QByteArray& path,
                                              const WaveInfoContext& context) {
    const formats::WaveReadResult read = formats::ReadWaveFile(path.toStdString());
    if (!read.ok()) {
        lines.InfoLastLine = 3;
        return std::nullopt;
    }
    return ShowWaveInfo(lines, read.file, context);
}

} // namespace kv::info
