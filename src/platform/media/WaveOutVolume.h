#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace kv::media {

// The volume word of the wave output for a volume slider at `sliderValue` (0 loudest to 1000
// silent): with w = 1000 - v the level is 64 × w up to w = 500 and 65535 - 64 × v above, in
// both channel words (left in the low word, right in the high word).
std::uint32_t WaveVolumeWord(int sliderValue);

// The wave output's volume, as the one wave output device (0) keeps it for every wave sound
// this program plays; full level at start. False, and no change, for another device.
bool waveOutSetVolume(int device, std::uint32_t volume);
std::optional<std::uint32_t> waveOutGetVolume(int device);

// The share of full level the wave output plays at: the mean of its two channel levels.
double WaveOutLevel();

// The wave players follow a change of the wave output's volume through these calls, made on
// the thread that set the volume.
int AddWaveVolumeListener(std::function<void()> listener);
void RemoveWaveVolumeListener(int id);

} // namespace kv::media
