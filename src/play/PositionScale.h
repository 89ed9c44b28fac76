#pragma once

#include <cstdint>

namespace kv::play {

// The largest value a position slider holds.
inline constexpr int kSliderLimit = 32767;

// Videos and movies: 1 up to 32767 frames, else 10.
int FramePositionScale(std::int64_t frames);
// Sounds: 10 times the number of decimal digits of the length in milliseconds.
int SoundPositionScale(std::int64_t lengthMs);
// A media position as a slider value, held within 0..32767.
int SliderValueOf(std::int64_t position, int scale);

} // namespace kv::play
