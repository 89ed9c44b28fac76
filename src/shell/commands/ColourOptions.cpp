/*
 * Works out the colour choices that follow from picking a menu item, leaving the caller's own copy
 * unchanged; an empty result means there is nothing to apply.
 */
#include "shell/commands/ColourOptions.h"

namespace kv::shell {

int ColourItemCount(ColourGroup group) {
    return group == ColourGroup::Reduce ? 5 : 4;
}

std::optional<ColourChoices> ChooseColour(const ColourChoices& current, ColourGroup group,
                                          int index) {
    if (index < 0 || index >= ColourItemCount(group)) {
        return std::nullopt;
    }
    ColourChoices next = current;
    switch (group) {
    case ColourGroup::Reduce:
        if (current.reduce == index) {
            return std::nullopt;
        }
        next.reduce = index;
        break;
    case ColourGroup::Increase:
        if (current.increase == index) {
            return std::nullopt;
        }
        next.increase = index;
        // With dither 2, reduce 3 and increase 0, choosing increase 1 gives dither 2, reduce 0,
        // increase 1. The reverse does not hold: choosing a reduction leaves the increase as it
        // is.
        next.reduce = 0;
        break;
    case ColourGroup::Dither:
        if (current.dither == index) {
            return std::nullopt;
        }
        next.dither = index;
        break;
    }
    return next;
}

} // namespace kv::shell
