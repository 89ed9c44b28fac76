/*
 * Turns the stored preferences into the limits of a show and picks the one that applies to a
 * player. `ShowTimesFrom` makes every count at least 1, which leaves 0 from `ShowLoopsFor` free to
 * mean "no plays".
 */
#include "play/autoplay/ShowTimes.h"

namespace kv::play {

using info::CurrentPlayer;

ShowTimes ShowTimesFrom(const settings::InitOptions& init) {
    const auto atLeastOne = [](int value) { return value <= 0 ? 1 : value; };
    ShowTimes times;
    // Negative values are caught as well: -3 gives 2 seconds, while 5 stays 5.
    times.imageSeconds = init.imageSeconds <= 0 ? 2 : init.imageSeconds;
    times.videoLoops = atLeastOne(init.videoPlays);
    times.animationLoops = atLeastOne(init.animationPlays);
    times.midiLoops = atLeastOne(init.midiPlays);
    times.waveLoops = atLeastOne(init.wavePlays);
    // Only a stored 1 switches these two on; any other number counts as off.
    times.loopList = init.continuousAutoPlay == 1;
    times.askStartPosition = init.flagB == 1;
    return times;
}

int ShowLoopsFor(const ShowTimes& times, CurrentPlayer player, const QByteArray& path) {
    switch (player) {
    case CurrentPlayer::PreviewAudioMid:
    case CurrentPlayer::PreviewAudioRmi:
        return times.midiLoops;
    case CurrentPlayer::PreviewAudioWav:
        return times.waveLoops;
    case CurrentPlayer::FullScreenAudio:
        return path.toLower().endsWith(".wav") ? times.waveLoops : times.midiLoops;
    case CurrentPlayer::PreviewVideo:
    case CurrentPlayer::WindowVideo:
    case CurrentPlayer::FullScreenVideo:
    case CurrentPlayer::PreviewMovie:
    case CurrentPlayer::WindowMovie:
    case CurrentPlayer::FullScreenMovie:
        return times.videoLoops;
    case CurrentPlayer::WindowAnimation:
    case CurrentPlayer::FullScreenAnimation:
        return times.animationLoops;
    // Pictures and the like end here; `StartShowPlay` reads the 0 as a wait in seconds.
    default:
        return 0;
    }
}

} // namespace kv::play
