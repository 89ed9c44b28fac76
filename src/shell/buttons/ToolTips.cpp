/*
 * Keeps the tip texts in one table a group and finds them by position, so the order of each table
 * must match the button numbers of its group.
 */
#include "shell/buttons/ToolTips.h"

#include <array>
#include <span>

namespace kv::shell {

namespace {

// The position is the command code: entries 12 to 15 belong to the second bar and 16 to Open File
// As. A text put in the middle would shift the tips after it.
constexpr std::array<const char*, 17> kMainBar = {
    "Move File",        "Copy File",      "Delete File/Dir",  "Rename File/Dir",
    "Create Directory", "Save Image",     "Print Image",      "File Info",
    "File Search",      "View 1:1",       "View Full Screen", "Batch Rename/Save As",
    "Text Editor",      "On-Line Viewer", "Preferences",      "Reset Preferences",
    "Open File As...",
};
constexpr std::array<const char*, 2> kViewPanel = {"View Screen On/Off", "Audio Controller"};
constexpr std::array<const char*, 2> kPlayer = {"Play/Pause", "Stop"};
constexpr std::array<const char*, 6> kAutoPlay = {
    "AutoPLAY Play/Pause", "AutoPLAY Stop",      "AutoPLAY Move First",
    "AutoPLAY Move Prev",  "AutoPLAY Move Next", "AutoPLAY Move Last",
};
constexpr std::array<const char*, 4> kBatch = {"Open Batch", "Save Batch", "Move Up", "Move Down"};

// A span gives tables of different lengths one type and carries the length for the check in
// ShowToolTip. The tables are static, so the span stays valid after the return.
std::span<const char* const> Texts(TipGroup group) {
    switch (group) {
    case TipGroup::MainBar:
        return kMainBar;
    case TipGroup::ViewPanel:
        return kViewPanel;
    case TipGroup::Player:
        return kPlayer;
    case TipGroup::AutoPlay:
        return kAutoPlay;
    case TipGroup::Batch:
        return kBatch;
    }
    return {};
}

} // namespace

QString ShowToolTip(TipGroup group, int index) {
    const auto texts = Texts(group);
    // Index -1, which stands for no button, and index 2 in the view panel's table of two both give
    // an empty string.
    if (index < 0 || static_cast<std::size_t>(index) >= texts.size()) {
        return {};
    }
    return QString::fromLatin1(texts[static_cast<std::size_t>(index)]);
}

} // namespace kv::shell
