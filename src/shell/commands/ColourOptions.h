#pragma once

#include <optional>

namespace kv::shell {

// The three colour menus of the Options menu.
enum class ColourGroup { Reduce, Increase, Dither };

// The checked item of each menu: dither 0-3, reduction 0-4, increase 0-3.
struct ColourChoices {
    int dither = 0;
    int reduce = 0;
    int increase = 0;
    bool operator==(const ColourChoices&) const = default;
};

// The choices after item `index` of `group` is chosen; nothing when that item is the one
// already checked (or not an item of the group). Choosing an increase sets the reduction back
// to none.
std::optional<ColourChoices> ChooseColour(const ColourChoices& current, ColourGroup group,
                                          int index);

// The number of items of `group`.
int ColourItemCount(ColourGroup group);

} // namespace kv::shell
