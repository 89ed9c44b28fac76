#pragma once

#include <vector>

namespace kv::batch {

// The positions a Remove takes out of a list of `count` entries, in the order they are taken
// (each removal moves the later entries up by one): a one-entry list loses its entry whether
// it is selected or not; a longer one loses the selected positions (ascending), the k-th at
// its position less k. Empty for an empty list.
std::vector<int> RemovalSteps(int count, const std::vector<int>& selectedAscending);

// Where the selected entry `current` goes on Move Up (-1) or Move Down (+1), or -1 when it
// cannot move: no entry current, not exactly one selected, or at that end of the list.
struct MoveCheck {
    bool beep = false;
    int to = -1;
};
MoveCheck CheckMove(int count, int current, int selectedCount, int direction);

// The enabled states of Save, Move Up, Move Down and the show's button for `count` entries.
struct BatchButtonStates {
    bool save = false;
    bool moveUp = false;
    bool moveDown = false;
    bool play = false;

    bool operator==(const BatchButtonStates&) const = default;
};
BatchButtonStates ButtonStatesFor(int count);

} // namespace kv::batch
