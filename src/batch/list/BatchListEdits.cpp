/*
 * Works out row positions and button states from plain numbers, without touching a widget, so
 * BatchList can decide first and then act.
 */
#include "batch/list/BatchListEdits.h"

namespace kv::batch {

std::vector<int> RemovalSteps(int count, const std::vector<int>& selectedAscending) {
    if (count <= 0) {
        return {};
    }
    if (count == 1) {
        return {0};
    }
    std::vector<int> steps;
    int k = 0;
    for (int position : selectedAscending) {
        if (position >= 0 && position < count) {
            // k counts the rows already taken: positions 1, 3 and 4 of six give steps 1, 2 and 2.
            steps.push_back(position - k);
            ++k;
        }
    }
    return steps;
}

MoveCheck CheckMove(int count, int current, int selectedCount, int direction) {
    if (current < 0) {
        return {};
    }
    if (selectedCount != 1) {
        return {true, -1};
    }
    const int to = current + direction;
    if (to < 0 || to >= count) {
        return {true, -1};
    }
    return {false, to};
}

BatchButtonStates ButtonStatesFor(int count) {
    return {count >= 1, count >= 2, count >= 2, count >= 1};
}

} // namespace kv::batch
