/*
 * Turns device errors, modes and time formats into text, and command text into words, numbers and
 * time formats. The functions share no state and work from their argument alone. A failure shows
 * in the result: an empty optional from the two parsers, an empty string from the mode and format
 * words. MciWords lower-cases its output, so its words can go straight into the parsers.
 */
#include "platform/media/MciStrings.h"

#include <QRegularExpression>

namespace kv::media {

QString MciErrorText(int error) {
    switch (error) {
    case mcierr::kNone:
        return QString();
    case mcierr::kInvalidDeviceId:
        return QStringLiteral("No device is open.");
    case mcierr::kUnrecognizedKeyword:
        return QStringLiteral("The device does not know a word of the command.");
    case mcierr::kUnrecognizedCommand:
        return QStringLiteral("The device does not know this command.");
    case mcierr::kMissingCommandString:
        return QStringLiteral("No command was given.");
    case mcierr::kMissingParameter:
        return QStringLiteral("The command needs a value that is missing.");
    case mcierr::kUnsupportedFunction:
        return QStringLiteral("This kind of device cannot answer that item.");
    case mcierr::kFileNotFound:
        return QStringLiteral("The file could not be found.");
    case mcierr::kDeviceNotReady:
        return QStringLiteral("The device is not ready to play.");
    case mcierr::kExtensionNotFound:
        return QStringLiteral("No device plays files of this type.");
    case mcierr::kOutOfRange:
        return QStringLiteral("The value lies outside the media.");
    case mcierr::kBadTimeFormat:
        return QStringLiteral("The device does not use this time format.");
    case mcierr::kInvalidFile:
        return QStringLiteral("The file is damaged or not in a format the device reads.");
    case mcierr::kNoInteger:
        return QStringLiteral("The command needs a whole number.");
    case mcierr::kWaveOutputsUnsuitable:
        return QStringLiteral("No sound output can be opened to play the wave audio.");
    case mcierr::kSeqNoMidiPresent:
        return QStringLiteral("No MIDI output can be opened to play the sequence.");
    // Covers values without a text of their own, so the number still reaches the user: 300 gives
    // "The device reported error 300."
    default:
        return QStringLiteral("The device reported error %1.").arg(error);
    }
}

QString MciModeWord(MciMode mode) {
    switch (mode) {
    case MciMode::NotReady:
        return QStringLiteral("not ready");
    case MciMode::Stopped:
        return QStringLiteral("stopped");
    case MciMode::Playing:
        return QStringLiteral("playing");
    case MciMode::Paused:
        return QStringLiteral("paused");
    case MciMode::Seeking:
        return QStringLiteral("seeking");
    case MciMode::Open:
        return QStringLiteral("open");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return QString();
}

QString MciTimeFormatWord(MciTimeFormat format) {
    switch (format) {
    case MciTimeFormat::Milliseconds:
        return QStringLiteral("milliseconds");
    case MciTimeFormat::Frames:
        return QStringLiteral("frames");
    case MciTimeFormat::Samples:
        return QStringLiteral("samples");
    case MciTimeFormat::Bytes:
        return QStringLiteral("bytes");
    }
    return QString();
}

// Case is ignored but spaces are not: "MS" is accepted, " ms" is not.
std::optional<MciTimeFormat> ParseMciTimeFormat(const QString& word) {
    const QString w = word.toLower();
    if (w == u"milliseconds" || w == u"ms") {
        return MciTimeFormat::Milliseconds;
    }
    if (w == u"frames") {
        return MciTimeFormat::Frames;
    }
    if (w == u"samples") {
        return MciTimeFormat::Samples;
    }
    if (w == u"bytes") {
        return MciTimeFormat::Bytes;
    }
    return std::nullopt;
}

QStringList MciWords(const QString& command) {
    static const QRegularExpression kSpace(QStringLiteral("\\s+"));
    // Lower-casing applies to the whole command, file names included, and quotes do not hold words
    // together. Blank ends give no empty words.
    QStringList words = command.toLower().split(kSpace, Qt::SkipEmptyParts);
    // The first word always stays, so "play notify wait" becomes "play" and a lone "wait" remains
    // a command.
    while (words.size() > 1 && (words.back() == u"wait" || words.back() == u"notify")) {
        words.removeLast();
    }
    return words;
}

std::optional<std::int64_t> ParseMciNumber(const QString& word) {
    // Eighteen digits reach at most 999999999999999999, below the 64-bit limit, so the conversion
    // cannot overflow. Leading zeros count towards the length.
    if (word.isEmpty() || word.size() > 18) {
        return std::nullopt;
    }
    for (QChar c : word) {
        // Only ASCII digits pass; "-5", "+5" and "1.5" give nothing.
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
    }
    return word.toLongLong();
}

} // namespace kv::media
