#include "shell/commands/ToolbarModes.h"

namespace kv::shell {

namespace {

constexpr ModeEffect O = ModeEffect::Off;
constexpr ModeEffect I = ModeEffect::On;
constexpr ModeEffect K = ModeEffect::Kept;

// Columns: Move, Copy, Delete, Rename, Create Directory, Save As, Print, Info, Search,
// View 1:1, Full Screen, Batch, Text Editor, On-Line Viewer, Preferences, Reset Preferences,
// Open File As. Batch follows the batch list; the last five are always on.
constexpr ToolbarModeRow kModes[4] = {
    // 1: nothing open.
    {{I, I, I, O, I, O, O, O, I, O, O, K, K, K, K, K, K}, O, O, O, O},
    // 2: an image shown.
    {{I, I, I, O, I, I, I, O, I, I, I, K, K, K, K, K, K}, I, I, I, I},
    // 3: a video, sound, movie or animation open; Copy to Clipboard as the open set it
    // (pictures and frames only).
    {{I, I, I, O, I, O, O, O, I, I, I, K, K, K, K, K, K}, K, O, O, O},
    // 4: information only.
    {{I, I, I, I, I, O, O, I, I, O, O, K, K, K, K, K, K}, O, O, O, O},
};

} // namespace

ToolbarModeRow ToolbarMode(int mode) {
    if (mode < kFirstToolbarMode || mode > kLastToolbarMode) {
        ToolbarModeRow kept{};
        kept.commands.fill(K);
        kept.copyToClipboard = kept.viewFullSize = kept.colourMenus = kept.palette = K;
        return kept;
    }
    return kModes[mode - 1];
}

} // namespace kv::shell
