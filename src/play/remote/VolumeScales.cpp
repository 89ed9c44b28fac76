/*
 * Converts between the slider's inverted value and an engine volume, and builds two decisions on
 * that. VolumeStepOf turns the current player and a slider value into a target and a volume,
 * RememberVolume stores that volume under the target's kind, and OpenedVolumeOf uses the stored
 * volumes to place the slider for a newly opened element. No state is kept and no widget or player
 * is touched: the caller applies the results.
 */
#include "play/remote/VolumeScales.h"

#include "platform/media/WaveOutVolume.h"

#include <algorithm>

namespace kv::play::remote {

using info::CurrentPlayer;

// The value is clamped before it is inverted, so the result stays within 0 and the maximum: on the
// device scale 300 gives 700, and 1200 gives 0.
int VolumeOfSlider(const SliderScale& scale, int value) {
    return scale.maximum - std::clamp(value, 0, scale.maximum);
}

int SliderOfVolume(const SliderScale& scale, int volume) {
    return scale.maximum - std::clamp(volume, 0, scale.maximum);
}

// The value must have been read on the scale that belongs to the player. Both volumes are worked
// out first, but 300 means volume 700 on the device scale and is clamped to volume 0 on the movie
// scale.
VolumeStep VolumeStepOf(CurrentPlayer player, bool waveFile, int value) {
    const int device = VolumeOfSlider(kDeviceScale, value);
    const int movie = VolumeOfSlider(kMovieScale, value);
    switch (player) {
    case CurrentPlayer::PreviewAudioWav:
        // WaveVolumeWord gets the slider value itself, while the volume field holds the inverted
        // figure: at 300 the call gets 300 and the field 700.
        return {VolumeTarget::PreviewWave, device, media::WaveVolumeWord(value)};
    case CurrentPlayer::FullScreenAudio:
        if (!waveFile) {
            return {};
        }
        return {VolumeTarget::FullScreenWave, device, media::WaveVolumeWord(value)};
    case CurrentPlayer::PreviewVideo:
        return {VolumeTarget::PreviewDevice, device, 0};
    case CurrentPlayer::WindowVideo:
        return {VolumeTarget::WindowDevice, device, 0};
    case CurrentPlayer::FullScreenVideo:
        return {VolumeTarget::FullScreenDevice, device, 0};
    case CurrentPlayer::PreviewMovie:
        return {VolumeTarget::PreviewMovie, movie, 0};
    case CurrentPlayer::WindowMovie:
        return {VolumeTarget::WindowMovie, movie, 0};
    case CurrentPlayer::FullScreenMovie:
        return {VolumeTarget::FullScreenMovie, movie, 0};
    default:
        return {};
    }
}

void RememberVolume(const VolumeStep& step, settings::Volumes& volumes) {
    switch (step.target) {
    case VolumeTarget::PreviewWave:
    case VolumeTarget::FullScreenWave:
        volumes.WaveVolume = step.volume;
        break;
    case VolumeTarget::PreviewDevice:
    case VolumeTarget::WindowDevice:
    case VolumeTarget::FullScreenDevice:
        volumes.VideoVolume = step.volume;
        break;
    case VolumeTarget::PreviewMovie:
    case VolumeTarget::WindowMovie:
    case VolumeTarget::FullScreenMovie:
        volumes.MovieVolume = step.volume;
        break;
    case VolumeTarget::None:
        break;
    }
}

// The waveDevice flag matters only for the preview's wave file and waveFile only for full-screen
// audio. A remembered wave volume of 700 puts the slider at 300.
OpenedVolume OpenedVolumeOf(CurrentPlayer player, bool waveFile, bool waveDevice,
                            const settings::Volumes& volumes) {
    const OpenedVolume silent{false, kDeviceScale.maximum, -1};
    const auto device = [](int volume) {
        return OpenedVolume{false, SliderOfVolume(kDeviceScale, volume), 1};
    };
    switch (player) {
    case CurrentPlayer::PreviewAudioWav:
        return waveDevice ? device(volumes.WaveVolume) : silent;
    case CurrentPlayer::FullScreenAudio:
        return waveFile ? device(volumes.WaveVolume) : silent;
    case CurrentPlayer::PreviewVideo:
    case CurrentPlayer::WindowVideo:
    case CurrentPlayer::FullScreenVideo:
        return device(volumes.VideoVolume);
    case CurrentPlayer::PreviewMovie:
    case CurrentPlayer::WindowMovie:
    case CurrentPlayer::FullScreenMovie:
        return {true, SliderOfVolume(kMovieScale, volumes.MovieVolume), 1};
    case CurrentPlayer::NoPlayer:
    case CurrentPlayer::InfoOnly:
    case CurrentPlayer::PreviewAudioMid:
    case CurrentPlayer::PreviewAudioRmi:
    case CurrentPlayer::WindowAnimation:
    case CurrentPlayer::FullScreenAnimation:
        return silent;
    default:
        // Pictures leave the slider as the close left it.
        return {};
    }
}

} // namespace kv::play::remote
