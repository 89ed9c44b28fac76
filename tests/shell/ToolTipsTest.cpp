/*
 * Checks the tip text for each button, looked up by its group and its index within the group. Each
 * row of the table becomes one test, which passes the row's group and index to ShowToolTip and
 * compares the text. GroupName serves both the failure output and the names of the tests. No
 * window or session is needed.
 */
#include "shell/buttons/ToolTips.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

using kv::shell::ShowToolTip;
using kv::shell::TipGroup;

namespace {

struct TipCase {
    TipGroup group;
    int index;
    const char* text; // empty: the group has no such button
};

// The result becomes part of a test name, so it must consist of letters, digits or underscores.
std::string GroupName(TipGroup group) {
    switch (group) {
    case TipGroup::MainBar:
        return "MainBar";
    case TipGroup::ViewPanel:
        return "ViewPanel";
    case TipGroup::Player:
        return "Player";
    case TipGroup::AutoPlay:
        return "AutoPlay";
    case TipGroup::Batch:
        return "Batch";
    }
    // Reached by a value that is none of the enumerators. The switch has no default, which lets a
    // compiler warn when a new group is not handled.
    return "Unknown";
}

void PrintTo(const TipCase& c, std::ostream* out) {
    *out << GroupName(c.group) << " " << c.index;
}

class TipText : public ::testing::TestWithParam<TipCase> {};

TEST_P(TipText, IsTheTipOfThatButton) {
    // Converting to std::string makes a null and an empty QString equal, so either passes where no
    // tip is expected.
    EXPECT_EQ(ShowToolTip(GetParam().group, GetParam().index).toStdString(), GetParam().text);
}

// Each group's rows run on to one index past its last button, such as 17 for MainBar, and expect
// an empty text there. -1 checks the lower end for MainBar and AutoPlay.
const TipCase kTips[] = {
    {TipGroup::MainBar, 0, "Move File"},
    {TipGroup::MainBar, 1, "Copy File"},
    {TipGroup::MainBar, 2, "Delete File/Dir"},
    {TipGroup::MainBar, 3, "Rename File/Dir"},
    {TipGroup::MainBar, 4, "Create Directory"},
    {TipGroup::MainBar, 5, "Save Image"},
    {TipGroup::MainBar, 6, "Print Image"},
    {TipGroup::MainBar, 7, "File Info"},
    {TipGroup::MainBar, 8, "File Search"},
    {TipGroup::MainBar, 9, "View 1:1"},
    {TipGroup::MainBar, 10, "View Full Screen"},
    {TipGroup::MainBar, 11, "Batch Rename/Save As"},
    {TipGroup::MainBar, 12, "Text Editor"},
    {TipGroup::MainBar, 13, "On-Line Viewer"},
    {TipGroup::MainBar, 14, "Preferences"},
    {TipGroup::MainBar, 15, "Reset Preferences"},
    {TipGroup::MainBar, 16, "Open File As..."},
    {TipGroup::MainBar, 17, ""},
    {TipGroup::MainBar, -1, ""},
    {TipGroup::ViewPanel, 0, "View Screen On/Off"},
    {TipGroup::ViewPanel, 1, "Audio Controller"},
    {TipGroup::ViewPanel, 2, ""},
    {TipGroup::Player, 0, "Play/Pause"},
    {TipGroup::Player, 1, "Stop"},
    {TipGroup::Player, 2, ""},
    {TipGroup::AutoPlay, 0, "AutoPLAY Play/Pause"},
    {TipGroup::AutoPlay, 1, "AutoPLAY Stop"},
    {TipGroup::AutoPlay, 2, "AutoPLAY Move First"},
    {TipGroup::AutoPlay, 3, "AutoPLAY Move Prev"},
    {TipGroup::AutoPlay, 4, "AutoPLAY Move Next"},
    {TipGroup::AutoPlay, 5, "AutoPLAY Move Last"},
    {TipGroup::AutoPlay, 6, ""},
    {TipGroup::AutoPlay, -1, ""},
    {TipGroup::Batch, 0, "Open Batch"},
    {TipGroup::Batch, 1, "Save Batch"},
    {TipGroup::Batch, 2, "Move Up"},
    {TipGroup::Batch, 3, "Move Down"},
    {TipGroup::Batch, 4, ""},
};

INSTANTIATE_TEST_SUITE_P(EveryGroup, TipText, ::testing::ValuesIn(kTips),
                         [](const ::testing::TestParamInfo<TipCase>& info) {
                             // A minus sign is not allowed in a test name, so -1 is spelled out:
                             // MainBar with -1 becomes "MainBar_minus1", which also keeps it apart
                             // from "MainBar_1".
                             const int index = info.param.index;
                             return GroupName(info.param.group) +
                                    (index < 0 ? "_minus" + std::to_string(-index)
                                               : "_" + std::to_string(index));
                         });

} // namespace
