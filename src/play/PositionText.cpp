/*
 * Builds the texts that tell where playback stands: a position suffix for the player, a bracketed
 * status and a window caption. A suffix for the preview begins with a comma because StatusTextOf
 * joins it straight to the state word, as in "[Paused, Frm: 12]".
 */
#include "play/PositionText.h"

#include "common/NumberFormat.h"

namespace kv::play {

using info::CurrentPlayer;

namespace {

// With a frame time of 100, time 260 gives (260 + 50) / 100 = 3 and time 240 gives 2. A frame time
// of 0 or less must be caught before the division.
QString MovieFrameText(const char* prefix, std::int64_t time, std::int64_t frameTime) {
    if (time == 0 || frameTime <= 0) {
        return QStringLiteral(", Frm: 0");
    }
    // To the nearest frame: a movie stopped a little before a frame's start shows that frame.
    return QString::fromLatin1(prefix) + QString::number((time + frameTime / 2) / frameTime);
}

} // namespace

QString PositionTextOf(CurrentPlayer player, std::int64_t position, std::int64_t movieTime,
                       std::int64_t movieFrameTime) {
    switch (player) {
    case CurrentPlayer::PreviewAudioMid:
    case CurrentPlayer::PreviewAudioRmi:
    case CurrentPlayer::PreviewAudioWav:
        // The position is in milliseconds, so 12340 is shown as 12.34 seconds.
        return ", " + common::FormatPattern(static_cast<double>(position) / 1000.0, u"###,##0.00") +
               " sec.";
    case CurrentPlayer::PreviewVideo:
        return ", Frm: " + QString::number(position);
    case CurrentPlayer::WindowVideo:
        return "Frm: " + QString::number(position);
    case CurrentPlayer::PreviewMovie:
        return MovieFrameText(", Frm: ", movieTime, movieFrameTime);
    case CurrentPlayer::WindowMovie:
        return MovieFrameText("Frm: ", movieTime, movieFrameTime);
    default:
        return QString();
    }
}

QString StatusTextOf(const QString& playState, const QString& positionText) {
    if (playState == QLatin1String("Playing")) {
        return "[" + playState + "]";
    }
    return "[" + playState + positionText + "]";
}

QString ViewerCaption(const QString& displayName, const QString& playState) {
    return displayName + " - [" + playState + "]";
}

} // namespace kv::play
