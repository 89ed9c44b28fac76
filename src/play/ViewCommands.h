#pragma once

#include "info/CurrentPlayer.h"

#include <QString>
#include <optional>

namespace kv::image {
class ImageMan;
}

namespace kv::play {

// "View 1:1": where the element of `player` goes. A previewed picture, video or movie moves to
// its separate window; an element already in a separate window stays (its window comes to the
// front); nothing for the others.
std::optional<info::CurrentPlayer> ActualSizeTargetOf(info::CurrentPlayer player);

// "View Full Screen": the full-screen player of a previewed element or of the animation
// window's; nothing for the others.
std::optional<info::CurrentPlayer> FullScreenTargetOf(info::CurrentPlayer player);

// Pictures that are drawn rather than stored as pixels (EPS, WMF, WPG): the colour choices and
// the hourglass pass them by.
bool IsDrawnPictureKind(const QString& extension);

// Shows the control's picture again with the colour menus' choices: `dither` for the next
// reduction, then the reduction or, without one, the increase; with neither the picture as it
// was loaded. False when the control has no picture or refused a choice.
bool ApplyColourChoices(image::ImageMan& image, int dither, int reduce, int increase);

} // namespace kv::play
