#pragma once

namespace kv::shell {

// What a double click or a button-2 click does to a file of the lists.
enum class ListAction { Launch, PlayPreview };

// The preferences' double-click choice (`OptMouse`): 0 "Launch Application", 1
// "Play/Preview Element".
inline constexpr int kMouseLaunches = 0;
inline constexpr int kMousePlays = 1;

constexpr ListAction DoubleClickAction(int optMouse) {
    return optMouse == kMousePlays ? ListAction::PlayPreview : ListAction::Launch;
}

// Button 2 does the opposite of the double click.
constexpr ListAction Button2Action(int optMouse) {
    return DoubleClickAction(optMouse) == ListAction::Launch ? ListAction::PlayPreview
                                                             : ListAction::Launch;
}

} // namespace kv::shell
