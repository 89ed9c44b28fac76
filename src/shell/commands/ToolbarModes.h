#pragma once

#include "shell/commands/CommandCodes.h"

#include <array>

namespace kv::shell {

// What a toolbar mode does to one command or menu item.
enum class ModeEffect { Off, On, Kept };

// The toolbar modes: 1 nothing open, 2 an image shown, 3 a video, sound, movie or animation
// open, 4 information only (a file selected, no player).
struct ToolbarModeRow {
    std::array<ModeEffect, kCommandCount> commands; // by command code
    ModeEffect copyToClipboard;                     // mnuO(0)
    ModeEffect viewFullSize;                        // mnuO(7)
    ModeEffect colourMenus;                         // mnuO(8), mnuO(9), mnuO(10)
    ModeEffect palette;                             // mnuO(11)
};

inline constexpr int kToolbarNothingOpen = 1;
inline constexpr int kToolbarImage = 2;
inline constexpr int kToolbarPlaying = 3;
inline constexpr int kToolbarInfoOnly = 4;
inline constexpr int kFirstToolbarMode = kToolbarNothingOpen;
inline constexpr int kLastToolbarMode = kToolbarInfoOnly;

// The row of `mode`; a mode outside 1-4 keeps everything as it is.
ToolbarModeRow ToolbarMode(int mode);

} // namespace kv::shell
