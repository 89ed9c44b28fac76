#pragma once

#include "shell/pictures/PictureClip.h"

#include <QString>

namespace kv::play {

using shell::PictureClip;

// The picture strips of the remote-control form `frmRC`, every button picture of the program.
struct PictureStrips {
    PictureClip RC_CC;    // transport buttons: 0-5 greyed, 7-12 enabled, 13 pause, 14-20 pressed
    PictureClip PicClip2; // sound pictures: 0 MIDI file, 1 wave file, 2 RMI file
    PictureClip PicClip3; // view panel: 0/1 preview screen on/off, 5 audio controller
    PictureClip PicClip7; // viewer windows: 0-2 info up/pressed/greyed, 3-4 `CmdKV` up/pressed
    PictureClip rcBB;     // main toolbar: button i has 3i up, 3i + 1 pressed, 3i + 2 greyed

    // Loads every strip from `folder` (the pictures folder of the share directory); false when
    // one fails.
    bool Load(const QString& folder);
    // The same, each strip read when it is first used; false when a file cannot be read.
    bool LoadOnFirstUse(const QString& folder);
};

} // namespace kv::play
