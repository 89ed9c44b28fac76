#pragma once

#include "shell/buttons/ToolTips.h"

namespace kv::shell {

// What the mouse is over: a button of a tip group, or nothing that has a tip (index -1).
struct TipTarget {
    TipGroup group = TipGroup::MainBar;
    int index = -1;
    const void* control = nullptr; // which button; only compared

    bool HasTip() const { return index >= 0; }
    bool operator==(const TipTarget&) const = default;
};

// What one tick asks of the tip label.
enum class TipStep {
    Keep, // leave it as it is
    Hide, // clear the text and move it out of view
    Show, // move it into view with the tip of the hovered button
};

// The hover-tip timer's rule, one call a tick: a tip shows on the first tick over a new
// button and goes after 12 more ticks over the same one, or when the mouse leaves it, or
// when the main window stops being the active window.
class HoverTipRule {
public:
    static constexpr int kIdleTicks = 12;

    TipStep Tick(bool windowActive, const TipTarget& hovered, bool tipShown);
    int IdleTicks() const { return idle_; }
    // After the tip was hidden from outside (a command started): the next change of button
    // shows again, the count starts afresh.
    void Reset() { idle_ = 0; }

private:
    TipTarget last_;
    int idle_ = 0;
};

} // namespace kv::shell
