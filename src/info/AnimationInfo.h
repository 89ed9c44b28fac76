#pragma once

#include "info/FileInfo.h"
#include "info/InfoLines.h"
#include "info/InfoPanel.h"
#include "info/VideoInfo.h"
#include "platform/formats/flic/FlicPlayer.h"

#include <QString>
#include <functional>
#include <optional>

namespace kv::info {

// The animation control's values the animation lines and the settings area are made of.
struct AnimationFacts {
    int frames = 0;
    int width = 0;
    int height = 0;
    double designSpeedMs = 0.0;  // milliseconds per frame as the file gives it
    double currentSpeedMs = 0.0; // milliseconds per frame as it plays now
    int loopCount = 1;
    bool paused = false;
};

AnimationFacts AnimationFactsOf(const formats::FlicPlayer& control);
// The same from the file's header when no control holds it: it plays at its design speed,
// once, not paused. Nothing when the file is no readable animation.
std::optional<AnimationFacts> AnimationFactsOfFile(const QByteArray& path);

// What the animation routine leaves for the panel and the player besides its lines.
struct AnimationInfoShown {
    QString heading;
    std::optional<SettingsAreaState> settings;
    QString playState;      // the player's state word from now on
    double animSpeed = 0.0; // AnimSpeed: the current speed in milliseconds per frame
    int speedSlider = 0;    // SldSpeed: 10000 over the current speed
    QString speedCaption;   // PanSpeed: frames per second at the current speed
    int loops = 1;          // SldLoops and PanLoop
    int frames = 0;         // PanDuration: the play's length follows the speed
    bool slidersEnabled = true;
};

// The animation lines 6 to 10 for the file `mediaFile` (an ".FLC" name is a FLIC, any other
// an FLI). Speeds of 0 milliseconds give 0 frames per second rather than a division by zero.
AnimationInfoShown ShowAnimationInfo(InfoLines& lines, QByteArrayView mediaFile,
                                     const AnimationFacts& animation);

// Heading, settings area, speed and loop sliders and their panels from `shown`.
void ApplyAnimationInfo(InfoPanel& panel, const AnimationInfoShown& shown);

// The animation route bound to `panel`: `control` gives the animation control that holds the
// file (nullptr: the file's own header is read); `setPlayState` receives the state word.
InfoRoutine AnimationInfoRoutine(InfoPanel& panel,
                                 std::function<const formats::FlicPlayer*()> control,
                                 std::function<void(const QString&)> setPlayState = {});

} // namespace kv::info
