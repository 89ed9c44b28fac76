/*
 * Drives HoverTipRule tick by tick, with no widgets and no timer, and checks whether it answers
 * Show, Hide or Keep. On each tick the rule is told whether the window is active, what is hovered
 * and whether a tip shows. Ticker carries that last value from one tick to the next by applying
 * the returned step, so the ticks of a test form one continuous run.
 */
#include "shell/buttons/HoverTipRule.h"

#include <gtest/gtest.h>
#include <vector>

using namespace kv::shell;

namespace {

// Only the addresses of these two matter: they give each target a control of its own.
int kMoveButton = 0;
int kCopyButton = 1;
const TipTarget kMove{TipGroup::MainBar, 0, &kMoveButton};
const TipTarget kCopy{TipGroup::MainBar, 1, &kCopyButton};
const TipTarget kNothing{};

// Runs ticks over `hovered` with the window active, feeding back whether the tip shows, and
// returns the steps.
struct Ticker {
    HoverTipRule rule;
    bool shown = false;

    TipStep Tick(const TipTarget& hovered, bool active = true) {
        const TipStep step = rule.Tick(active, hovered, shown);
        if (step == TipStep::Show) {
            // Keep changes nothing, so the flag holds its value until the next Show or Hide.
            shown = true;
        } else if (step == TipStep::Hide) {
            shown = false;
        }
        return step;
    }
};

TEST(HoverTipRule, ATipShowsOnTheFirstTickOverAButtonAndGoesAfterTwelveIdleTicks) {
    Ticker ticker;
    EXPECT_EQ(ticker.Tick(kNothing), TipStep::Keep);
    EXPECT_EQ(ticker.Tick(kMove), TipStep::Show);
    // The tick that shows the tip leaves the count at 0. The following ticks raise it from 1 to
    // kIdleTicks and still answer Keep; the tip goes one tick after that.
    for (int idle = 1; idle <= HoverTipRule::kIdleTicks; ++idle) {
        EXPECT_EQ(ticker.Tick(kMove), TipStep::Keep) << idle;
        EXPECT_EQ(ticker.rule.IdleTicks(), idle);
    }
    EXPECT_TRUE(ticker.shown);
    EXPECT_EQ(ticker.Tick(kMove), TipStep::Hide);
    EXPECT_FALSE(ticker.shown);
    // Resting on the same button does not bring it back.
    for (int tick = 0; tick < 30; ++tick) {
        EXPECT_NE(ticker.Tick(kMove), TipStep::Show) << tick;
    }
    EXPECT_FALSE(ticker.shown);
}

TEST(HoverTipRule, AnotherButtonShowsItsTipAtOnceAndStartsTheCountAgain) {
    Ticker ticker;
    ticker.Tick(kMove);
    // Eight ticks stay below the limit, so the Show that follows comes from the change of target
    // and not from a tip that had run out.
    for (int tick = 0; tick < 8; ++tick) {
        ticker.Tick(kMove);
    }
    EXPECT_EQ(ticker.Tick(kCopy), TipStep::Show);
    EXPECT_EQ(ticker.rule.IdleTicks(), 0);
    for (int tick = 0; tick < HoverTipRule::kIdleTicks; ++tick) {
        EXPECT_EQ(ticker.Tick(kCopy), TipStep::Keep);
    }
    EXPECT_EQ(ticker.Tick(kCopy), TipStep::Hide);
    // Back to the first button: a new target again.
    EXPECT_EQ(ticker.Tick(kMove), TipStep::Show);
}

TEST(HoverTipRule, LeavingTheButtonsHidesTheTipOnTheNextTick) {
    Ticker ticker;
    ticker.Tick(kMove);
    EXPECT_EQ(ticker.Tick(kNothing), TipStep::Hide);
    EXPECT_EQ(ticker.Tick(kNothing), TipStep::Keep);
}

TEST(HoverTipRule, AnInactiveWindowHidesAShownTipAndResetsTheCount) {
    Ticker ticker;
    ticker.Tick(kMove);
    for (int tick = 0; tick < 5; ++tick) {
        ticker.Tick(kMove);
    }
    EXPECT_EQ(ticker.Tick(kMove, false), TipStep::Hide);
    EXPECT_EQ(ticker.rule.IdleTicks(), 0);
    EXPECT_EQ(ticker.Tick(kMove, false), TipStep::Keep);
    // A new target met while inactive must not be used up: the same button still gets its Show
    // once the window is active.
    EXPECT_EQ(ticker.Tick(kCopy, false), TipStep::Keep);
    EXPECT_FALSE(ticker.shown);
    // Active again over a new button, its tip shows.
    EXPECT_EQ(ticker.Tick(kCopy), TipStep::Show);
}

TEST(HoverTipRule, TheSameIndexOnAnotherControlIsAnotherTarget) {
    static int otherBar = 0;
    // Differs from kMove in the control pointer alone; otherGroup below then differs from this one
    // in the group alone.
    const TipTarget sameIndexElsewhere{TipGroup::MainBar, 0, &otherBar};
    Ticker ticker;
    ticker.Tick(kMove);
    EXPECT_EQ(ticker.Tick(sameIndexElsewhere), TipStep::Show);
    const TipTarget otherGroup{TipGroup::ViewPanel, 0, &otherBar};
    EXPECT_EQ(ticker.Tick(otherGroup), TipStep::Show);
}

} // namespace
