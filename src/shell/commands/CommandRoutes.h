#pragma once

#include "shell/commands/CommandCodes.h"

#include <QByteArray>
#include <array>
#include <functional>

namespace kv::app {
class Session;
}

namespace kv::shell {

class FM1;

// Where each command of the main window goes once the dispatcher has let it through. A
// command, or a menu item, whose route is empty has no item in the menus and no action.
struct CommandRoutes {
    // By command code: FileCommand 0-11 and the bar's 12-16.
    std::array<std::function<void()>, kCommandCount> command;
    std::function<void()> copyToClipboard; // mnuO(0)
    std::function<void()> viewFullSize;    // mnuO(7)
    std::function<void()> labelDisk;       // mnuO(3)
    std::function<void()> properties;      // mnuO(4)
    std::function<void()> palette;         // mnuO(11)
    std::function<void()> about;           // mnuHelp1(4)
    std::function<void()> audioController; // the view panel's Audio Controller button
    // The colour menus' choices, for the shown image to be shown again with them.
    std::function<void(int dither, int reduce, int increase)> applyColourOptions;
    // Runs `path` with the program of media-type row `typeIndex`.
    std::function<void(const QByteArray& path, int typeIndex)> runFile;
    // Starts the open sound, video, movie or animation playing ("Play/Preview Element").
    std::function<void()> playElement;
    // Runs the Program menu's item `index` (0 = the first user program of the settings).
    std::function<void(int index)> runUserProgram;
};

// Fills the routes that exist in this program. Runs before the menus are built.
void WireCommandRoutes(FM1& window, app::Session& session, CommandRoutes& routes);

} // namespace kv::shell
