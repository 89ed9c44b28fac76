#pragma once

#include <vector>

namespace kv::files {

// The sounds that go with message boxes, by the icon value of the box.
enum SoundKind : int {
    kStopSound = 16,
    kQuestionSound = 32,
    kWarningSound = 48,
    kInformationSound = 64,
};

// Plays the sound of a message kind before its box shows. Whether sounds are switched on is
// the player's own business: callers always ask, and a player with sounds off stays silent.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void PlaySound(int kind) const = 0;
};

// Records what was asked and what would have been heard, for tests.
class ScriptedSoundPlayer final : public SoundPlayer {
public:
    void PlaySound(int kind) const override {
        asked.push_back(kind);
        if (soundsOn) {
            played.push_back(kind);
        }
    }

    bool soundsOn = true;
    mutable std::vector<int> asked;
    mutable std::vector<int> played;
};

} // namespace kv::files
