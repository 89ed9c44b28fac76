#pragma once

#include "info/FileInfo.h"

#include <QString>
#include <functional>

namespace kv::info {
class InfoPanel;
}

namespace kv::app {

// What the information routines ask of the output devices.
struct InfoDevices {
    bool headlessMedia = false;
};

// The routines of the main window's panel: each writes its lines and sets the panel's
// heading and settings area.
// `audioStreams` receives the number of audio streams of each video shown. `currentPlayer` gives
// the player of the file described: an icon that the preview shows in its picture box
// (`PreviewIcon`) is described by that box.
info::InfoRoutines PanelInfoRoutines(info::InfoPanel& panel, const InfoDevices& devices,
                                     std::function<void(int)> audioStreams = {},
                                     std::function<info::CurrentPlayer()> currentPlayer = {});

// The same routines for the command line's information mode, which has no panel. `openFailure`
// receives a reason when the routine's reader could not open the file.
info::InfoRoutines CommandLineInfoRoutines(const InfoDevices& devices, QString* openFailure);

} // namespace kv::app
