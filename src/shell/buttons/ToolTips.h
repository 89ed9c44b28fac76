#pragma once

#include <QString>

namespace kv::shell {

// The groups of buttons that show hover tips. The second toolbar belongs to the main bar's
// group: its buttons are codes 12 to 15 there.
enum class TipGroup {
    MainBar,   // `BButton`, by command code 0-16
    ViewPanel, // 0 `Image4`, 1 `Image5`
    Player,    // the preview's play/pause and stop buttons
    AutoPlay,  // the AutoPLAY transport, 0-5
    Batch,     // the batch list's image buttons, 0-3
};

// The tip of button `index` of `group`; empty for a button the group does not have.
QString ShowToolTip(TipGroup group, int index);

} // namespace kv::shell
