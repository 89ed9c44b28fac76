#pragma once

#include "play/windows/PictureClip.h"
#include "shell/pictures/PictureButton.h"

namespace kv::play {

using shell::PictureButton;

} // namespace kv::play
