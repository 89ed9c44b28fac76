/*
 * Writes the sequencer block of a MIDI file into the line table, below the common lines.
 * ShowMidiInfoOfFile reads the file and picks one of two entry points, which differ only in the
 * format text they hand to SequencerLines. The device's data and the paused state come from the
 * caller's context, the duration from the file.
 */
#include "info/MidiInfo.h"

#include "common/InfoText.h"
#include "common/NumberFormat.h"

#include <QFile>

namespace kv::info {

namespace {

using common::FormatPattern;
using common::InfoLine;

InfoOutcome SequencerLines(InfoLines& lines, const formats::MidiFile& file,
                           const MidiInfoContext& context, const QString& format) {
    // As a double the duration keeps its fractions when divided: 90000 ms gives 90 seconds and 1.5
    // minutes.
    const auto ms = static_cast<double>(file.durationMs);
    const QString output = context.outputDescription.isEmpty()
                               ? QStringLiteral("N/A")
                               : context.outputDescription.toUpper();

    lines[6] = InfoLine(u"Sequencer Format: ", 2, format);
    lines[7] = InfoLine(u"Driver: ", 3, context.caps.name);
    lines[8] = InfoLine(u"Max Voices: ", 2, FormatCapability(context.caps.voices));
    lines[9] = InfoLine(u"Max Notes: ", 2, FormatCapability(context.caps.notes));
    // The mask is printed as a number, not as a count of channels: 0x00FF reads "255".
    lines[10] = InfoLine(u"Channels: ", 2, FormatCapability(context.caps.channelMask));
    lines[11] =
        InfoLine(u"Duration: ", 3,
                 FormatPattern(ms / 1000, u"#,###,##0.0##") + QStringLiteral(" seconds (") +
                     FormatPattern(ms / 60000, u"###,##0.0#") + QStringLiteral(" minutes)"));
    lines[12] = InfoLine(u"Output Device: ", 2, output);
    // Must match the last line written above, or lines would be cut off or blank ones shown.
    lines.InfoLastLine = 12;
    return {QStringLiteral("Sequencer Information"), SettingsAreaState::TimedMediaSettings,
            !context.paused};
}

} // namespace

QString FormatCapability(std::optional<std::uint16_t> value) {
    // Zero is treated like a missing value, so a default MidiOutputCaps reads "N/A" on its three
    // number lines.
    if (!value || *value == 0) {
        return QStringLiteral("N/A");
    }
    if (*value == 0xFFFF) {
        return QStringLiteral("Supported.");
    }
    return QString::number(*value);
}

InfoOutcome ShowMidiInfo(InfoLines& lines, const formats::MidiFile& file,
                         const MidiInfoContext& context) {
    return SequencerLines(lines, file, context, QStringLiteral("MIDI"));
}

InfoOutcome ShowRmiInfo(InfoLines& lines, const formats::MidiFile& file,
                        const MidiInfoContext& context) {
    return SequencerLines(lines, file, context,
                          QStringLiteral("Resource Interchange File Format MIDI"));
}

std::optional<InfoOutcome> ShowMidiInfoOfFile(InfoLines& lines, const QByteArray& path, bool riff,
                                              const MidiInfoContext& context) {
    const formats::MidiReadResult read = formats::ReadMidiFile(path.toStdString());
    if (!read.ok()) {
        // Put back to 3 so that nothing past the common lines counts as shown for an unreadable
        // file.
        lines.InfoLastLine = 3;
        return std::nullopt;
    }
    return riff ? ShowRmiInfo(lines, read.file, context) : ShowMidiInfo(lines, read.file, context);
}

} // namespace kv::info
