// The three colour menus: the choice rule, the marks, the image shown again once per change,
// and positions 25-27 of [MAIN] Init.
#include "CommandsProgram.h"
#include "shell/commands/ColourOptions.h"

#include <optional>

namespace kv {
namespace {

using shell::ColourChoices;
using shell::ColourGroup;

// The three numbers of ColourChoices are dither, reduce and increase, in that order. An expected
// nullopt means that nothing changes and the image need not be shown again.
struct ChoiceCase {
    const char* name;
    ColourChoices current;
    ColourGroup group;
    int index;
    std::optional<ColourChoices> expected;
};

std::ostream& operator<<(std::ostream& out, const ChoiceCase& c) {
    return out << c.name;
}

// An increase sets the reduction to 0, so {1, 3, 0} with increase 1 gives {1, 0, 1}, but a
// reduction leaves the increase alone. Choosing the same increase again returns before that reset,
// so {0, 3, 2} keeps its 3. Indexes count from 0, which makes 5 the first one past the reductions
// and 4 the first one past the dithers.
const ChoiceCase kChoices[] = {
    {"DitherChanges", {0, 0, 0}, ColourGroup::Dither, 2, ColourChoices{2, 0, 0}},
    {"SameDitherDoesNothing", {2, 0, 0}, ColourGroup::Dither, 2, std::nullopt},
    {"ReduceKeepsTheIncrease", {1, 0, 2}, ColourGroup::Reduce, 3, ColourChoices{1, 3, 2}},
    {"SameReduceDoesNothing", {0, 4, 0}, ColourGroup::Reduce, 4, std::nullopt},
    {"IncreaseResetsTheReduction", {1, 3, 0}, ColourGroup::Increase, 1, ColourChoices{1, 0, 1}},
    {"SameIncreaseDoesNothing", {0, 3, 2}, ColourGroup::Increase, 2, std::nullopt},
    {"ReduceHasFiveItems", {0, 0, 0}, ColourGroup::Reduce, 5, std::nullopt},
    {"DitherHasFourItems", {0, 0, 0}, ColourGroup::Dither, 4, std::nullopt},
};

class ColourChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ColourChoice, FollowsTheMenusRule) {
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(shell::ChooseColour(c.current, c.group, c.index), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColourChoice, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

struct Shown {
    int dither, reduce, increase;
    bool operator==(const Shown&) const = default;
};

class ColourMenus : public test::CommandsProgram {
protected:
    // The route is replaced after Start, so choices read from the stored Init are not counted,
    // just those made afterwards.
    shell::FM1& StartCounting(const std::string& mainLines = {}) {
        shell::FM1& window = Start(mainLines);
        window.routes.applyColourOptions = [this](int dither, int reduce, int increase) {
            shown.push_back({dither, reduce, increase});
        };
        return window;
    }

    std::vector<Shown> shown;
};

TEST_F(ColourMenus, BurkesTwiceShowsTheImageAgainOnce) {
    shell::FM1& window = StartCounting();
    QAction* burkes = Item(window, "mnuDith(2)");
    ASSERT_NE(burkes, nullptr);
    burkes->trigger();
    burkes->trigger();
    EXPECT_EQ(shown, (std::vector<Shown>{{2, 0, 0}}));
    // Triggering a checkable action can toggle its mark off, so the mark is checked after the
    // repeated choice.
    EXPECT_TRUE(burkes->isChecked()) << "the second choice keeps the mark";
    EXPECT_FALSE(Item(window, "mnuDith(0)")->isChecked());
    EXPECT_EQ(session->settings.init.ditherMethod, 2);
}

TEST_F(ColourMenus, TheMarkMovesAndAnIncreaseSetsTheReductionBack) {
    shell::FM1& window = StartCounting();
    Item(window, "mnuRC(3)")->trigger();
    EXPECT_TRUE(Item(window, "mnuRC(3)")->isChecked());
    EXPECT_FALSE(Item(window, "mnuRC(0)")->isChecked());
    Item(window, "mnuIC(1)")->trigger();
    EXPECT_TRUE(Item(window, "mnuIC(1)")->isChecked());
    EXPECT_TRUE(Item(window, "mnuRC(0)")->isChecked());
    EXPECT_FALSE(Item(window, "mnuRC(3)")->isChecked());
    // The increase and the reset of the reduction arrive in one call, {0, 0, 1}, not as two
    // changes.
    EXPECT_EQ(shown, (std::vector<Shown>{{0, 3, 0}, {0, 0, 1}}));
}

// The default Init with "132" at positions 25-27.
const std::string kStoredInit = "111011000000000401010101132000000000010000";

TEST_F(ColourMenus, TheStoredChoicesAreMarkedAtStartAndTheNewOnesWrittenOnExit) {
    shell::FM1& window = StartCounting("Init=" + kStoredInit + "\n");
    EXPECT_TRUE(Item(window, "mnuDith(1)")->isChecked());
    EXPECT_TRUE(Item(window, "mnuRC(3)")->isChecked());
    EXPECT_TRUE(Item(window, "mnuIC(2)")->isChecked());
    EXPECT_FALSE(Item(window, "mnuDith(0)")->isChecked());
    Item(window, "mnuDith(3)")->trigger();
    // From 1, 3, 2 the dither choice gives 3, 3, 2; going from increase 2 to 0 is a change too, so
    // it also clears the reduction and leaves 3, 0, 0.
    Item(window, "mnuIC(0)")->trigger();
    window.close();
    QApplication::processEvents();
    const std::string ini = home.Read("VI95.INI");
    const auto at = ini.find("Init=");
    ASSERT_NE(at, std::string::npos) << ini;
    const std::string init = ini.substr(at + 5, 42);
    // Positions count from 1 and substr from 0, so position 25 is offset 24.
    EXPECT_EQ(init.substr(24, 3), "300") << init;
}

} // namespace
} // namespace kv
