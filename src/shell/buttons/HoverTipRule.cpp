/*
 * Decides on each tick whether the tip stays, goes or shows, by comparing the hovered target with
 * the last one and counting the ticks since it changed.
 */
#include "shell/buttons/HoverTipRule.h"

namespace kv::shell {

TipStep HoverTipRule::Tick(bool windowActive, const TipTarget& hovered, bool tipShown) {
    if (!windowActive) {
        if (tipShown) {
            // last_ is kept, so coming back to the window over the same button does not show its
            // tip again.
            idle_ = 0;
            return TipStep::Hide;
        }
        return TipStep::Keep;
    }
    TipStep step = TipStep::Keep;
    // Tested before counting: Show leaves the count at 0, the next 12 ticks over the same button
    // raise it to 12, and the one after that hides the tip.
    if (idle_ >= kIdleTicks) {
        idle_ = 0;
        step = TipStep::Hide;
    }
    if (hovered == last_) {
        ++idle_;
        return step;
    }
    last_ = hovered;
    idle_ = 0;
    return hovered.HasTip() ? TipStep::Show : TipStep::Hide;
}

} // namespace kv::shell
