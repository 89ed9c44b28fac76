/*
 * Keeps one volume word for the whole program, turns slider positions into such words and tells
 * the registered listeners when the word changes. The setter stores the new word before it calls
 * them, so a listener that reads the level back gets the new one.
 */
#include "platform/media/WaveOutVolume.h"

#include <algorithm>
#include <map>

namespace kv::media {

namespace {

// The wave output device is one for the whole program, as the sound system's mixer is.
struct WaveOutput {
    std::uint32_t volume = 0xFFFFFFFFu;
    std::map<int, std::function<void()>> listeners;
    int nextListener = 1;
};

WaveOutput& Output() {
    static WaveOutput output;
    return output;
}

} // namespace

std::uint32_t WaveVolumeWord(int sliderValue) {
    const int v = std::clamp(sliderValue, 0, 1000);
    const int w = 1000 - v;
    // Slider 250 gives 65535 - 16000 = 49535, slider 500 gives 64 × 500 = 32000, and the two ends
    // give 65535 and 0.
    const std::uint32_t level =
        static_cast<std::uint32_t>(w <= 500 ? 64 * w : 65535 - 64 * v) & 0xFFFFu;
    return level << 16 | level;
}

bool waveOutSetVolume(int device, std::uint32_t volume) {
    if (device != 0) {
        return false;
    }
    WaveOutput& output = Output();
    // Nobody is told when the word stays the same, so a listener that sets the same volume again
    // starts no second round.
    if (output.volume == volume) {
        return true;
    }
    output.volume = volume;
    // A listener may remove itself while it is told; tell a copy.
    const auto listeners = output.listeners;
    for (const auto& [id, listener] : listeners) {
        if (listener) {
            listener();
        }
    }
    return true;
}

std::optional<std::uint32_t> waveOutGetVolume(int device) {
    if (device != 0) {
        return std::nullopt;
    }
    return Output().volume;
}

double WaveOutLevel() {
    const std::uint32_t volume = Output().volume;
    return ((volume & 0xFFFFu) + (volume >> 16)) / (2.0 * 65535.0);
}

int AddWaveVolumeListener(std::function<void()> listener) {
    WaveOutput& output = Output();
    const int id = output.nextListener++;
    output.listeners[id] = std::move(listener);
    return id;
}

void RemoveWaveVolumeListener(int id) {
    Output().listeners.erase(id);
}

} // namespace kv::media
