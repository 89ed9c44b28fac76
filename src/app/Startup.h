#pragma once

#include "app/Session.h"

#include <future>
#include <memory>

namespace kv::shell {
class FM1;
}
namespace kv::play {
class MainPlayer;
struct PictureStrips;
} // namespace kv::play

namespace kv::app {

class ViewerWiring;
class RemoteWiring;
class AutoPlayWiring;
class ImagingWiring;
class BatchRunWiring;

// QuickTimeVersion while the movie engine is installed but not started yet: it starts, and the
// version is known, when the first movie is shown.
inline constexpr long kMovieEngineNotStarted = -1;

// The program from its first step to a running main window. Owns the main window.
class Program {
public:
    explicit Program(Session& session);
    ~Program();

    // LoadProblem: the main window could not load; the user was told why.
    enum class Outcome { Running, DuplicateInstance, LargeFonts, LoadProblem };
    // The start-up steps; on Running the main window is shown and the caller runs the loop.
    Outcome StartProgram();
    // Saves the settings and ends the loop; run by the main window's unload.
    void ShutdownProgram();

    shell::FM1* MainWindow() const { return mainWindow_.get(); }
    BatchRunWiring* BatchRun() const { return batchRun_.get(); }
    bool SettingsSaved() const { return settingsSaved_; }

private:
    void MakePlayer();
    void LoadSettings();
    void InitializeQuickTime();
    // Starts the movie engine once, on the first movie, and tells what it found.
    bool MovieEngineAvailable();

    Session& session_;
    // The button and sound pictures, loaded once.
    std::unique_ptr<play::PictureStrips> pictures_;
    std::unique_ptr<shell::FM1> mainWindow_;
    // The separate windows outlive the player, which closes its element into them.
    std::unique_ptr<ViewerWiring> viewers_;
    // Goes before the window whose preview area holds its controls.
    std::unique_ptr<play::MainPlayer> player_;
    // The show drives the player and the windows: it goes first.
    std::unique_ptr<AutoPlayWiring> autoPlay_;
    // The volume slider and the stream menu over the player; goes before the player.
    std::unique_ptr<RemoteWiring> remote_;
    // The image window's menus, printing and the palette window; go before the player.
    std::unique_ptr<ImagingWiring> imaging_;
    // The batch options and run, and Save As of the preview's picture.
    std::unique_ptr<BatchRunWiring> batchRun_;
    bool settingsSaved_ = false;
    bool toldSettingsUnreadable_ = false;
    std::future<void> imagePlugins_;
    std::future<void> sessionBus_;
};

} // namespace kv::app
