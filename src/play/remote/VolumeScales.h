#pragma once

#include "info/CurrentPlayer.h"
#include "settings/VolumeString.h"

#include <cstdint>

namespace kv::play::remote {

// A scale of the volume slider. The slider's value is the inverse of the volume: the volume
// is the maximum less the value, so 0 is the loudest setting.
struct SliderScale {
    int maximum = 0;
    int largeStep = 0;
    int smallStep = 0;
};

// The wave, MIDI and video devices (volumes 0-1000) and the movies (0-256).
inline constexpr SliderScale kDeviceScale{1000, 198, 30};
inline constexpr SliderScale kMovieScale{256, 51, 8};

int VolumeOfSlider(const SliderScale& scale, int value);
int SliderOfVolume(const SliderScale& scale, int volume);

// Where a slider value goes for the element in `player`.
enum class VolumeTarget {
    None,
    PreviewWave,    // the wave output of the preview's device
    FullScreenWave, // the wave output of the full-screen sound player
    PreviewDevice,
    WindowDevice,
    FullScreenDevice,
    PreviewMovie,
    WindowMovie,
    FullScreenMovie,
};

struct VolumeStep {
    VolumeTarget target = VolumeTarget::None;
    // The device's or the movie's volume; for the wave output the 1000 - v it stands for.
    int volume = 0;
    // The wave output's volume word (both channels); 0 for other targets.
    std::uint32_t waveWord = 0;

    bool operator==(const VolumeStep&) const = default;
};

// What the slider at `value` does to the open element (`waveFile`: the element is a WAV
// file). MIDI files, pictures, animations and nothing open get no step.
VolumeStep VolumeStepOf(info::CurrentPlayer player, bool waveFile, int value);

// The remembered volume the step sets: the wave, video or movie volume.
void RememberVolume(const VolumeStep& step, settings::Volumes& volumes);

// How the slider stands when an element has just opened.
struct OpenedVolume {
    bool movieScale = false;
    // The value to show; none keeps the slider's value.
    int value = -1;
    // Enabled or disabled; none (-1) keeps it as the close left it.
    int enabled = -1;

    bool operator==(const OpenedVolume&) const = default;
};

// `waveDevice`: the preview's wave file has a device to play on. Sounds and videos show their
// remembered volume, movies theirs on the movie scale; MIDI, animations, information only and
// refused opens show 1000 (silent on the device scale, where the slider does nothing).
OpenedVolume OpenedVolumeOf(info::CurrentPlayer player, bool waveFile, bool waveDevice,
                            const settings::Volumes& volumes);

} // namespace kv::play::remote
