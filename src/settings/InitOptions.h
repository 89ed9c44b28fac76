#pragma once

#include <QString>

namespace kv::settings {

// The packed [MAIN] Init string: 42 digits, positions counted from 1.
inline const QString kDefaultInitString =
    QStringLiteral("111011000000000401010101000000000000010000");
inline constexpr int kInitLength = 42;

struct InitOptions {
    int flagA = 1;                // 1: opening effects (ChkEffects)
    int flagB = 1;                // 3
    int flagC = 0;                // 4
    int flagD = 1;                // 5
    int programSounds = 1;        // 6
    int flagF = 0;                // 7
    int animationView = 0;        // 8: 0 animation window, 1 full screen
    int imageView = 0;            // 9: 0 preview, 1 separate window, 2 full screen
    int videoView = 0;            // 10: as for images
    int soundView = 0;            // 11: 0 preview, 1 full screen
    int animLoadIntoMemory = 0;   // 12 (ChkAnim(0))
    int animColourCycling = 0;    // 13 (ChkAnim(1))
    int animUseAllColours = 0;    // 14 (ChkAnim(2))
    int imageSeconds = 4;         // 15-16 (SldImage)
    int videoPlays = 1;           // 17-18 (SldAvi)
    int animationPlays = 1;       // 19-20 (SldFlc)
    int midiPlays = 1;            // 21-22 (SldMid)
    int wavePlays = 1;            // 23-24 (SldWav)
    int ditherMethod = 0;         // 25: mnuDith index 0-3
    int colourReduction = 0;      // 26: mnuRC index 0-4
    int colourIncrease = 0;       // 27: mnuIC index 0-3
    int windowTop = 0;            // 28-32, pixels
    int windowLeft = 0;           // 33-37, pixels
    int hoverTips = 1;            // 38: Timer4 runs from start
    int fullScreenStillSize = 0;  // 39: 0 1:1, 1 keep aspect, 2 stretch
    int fullScreenVideoSize = 0;  // 40: 0 1:1, 1 stretch, 2 keep aspect
    int fullScreenBackground = 0; // 41: 0 centred, 1 tiled, 2 stretch
    int continuousAutoPlay = 0;   // 42 (ChkAPLoop)

    bool operator==(const InitOptions&) const = default;
};

// Fields are taken at their fixed positions; a field that is not a number or lies outside its
// range makes the whole default string parse instead. `usedDefault` tells which happened.
InitOptions ParseInitString(const QString& text, bool* usedDefault = nullptr);

// How the main window stood at exit; only a normal window stores its position.
struct WindowPlacement {
    bool normal = true;
    int topPixels = 0;
    int leftPixels = 0;
};

// Position 2 is always written as "0"; the position is raised to 0 when negative.
QString BuildInitString(const InitOptions& options, const WindowPlacement& placement);

} // namespace kv::settings
