#pragma once

#include "platform/image/ImageMan.h"
#include "platform/media/MCIWND.h"
#include "platform/media/QTMovie.h"
#include "play/AudioStreamMenu.h"
#include "play/ButtonStrip.h"
#include "play/PlayEnd.h"
#include "play/Playback.h"
#include "play/PlayerPictures.h"
#include "play/PlayerRoute.h"
#include "play/ViewerWindows.h"
#include "shell/MediaPlayer.h"

#include <QFrame>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QSlider>
#include <array>
#include <functional>

namespace kv::platform {
class Prompter;
}
namespace kv::settings {
class Store;
}
namespace kv::shell {
class FM1;
}

namespace kv::play {

// What the player reads from the rest of the program.
struct PlayerSetup {
    bool headlessMedia = false;
    // Whether the movie engine can be started (movies are information only without it).
    std::function<bool()> movieEngineAvailable;
    // The sound pictures and the transport buttons' pictures.
    PlayerPictures pictures;
};

// The owner of the open element, and the preview player of the main window: the controls of
// the 174 x 148 preview area, the transport panel Pan_MCI below the picture and the status
// label MCI_Str. The separate windows and full screen are reached through ViewerWindows.
class MainPlayer final : public QObject, public shell::MediaPlayer {
    Q_OBJECT
public:
    MainPlayer(shell::FM1& window, Playback& playback, settings::Store& settings,
               platform::Prompter& prompter, PlayerSetup setup);
    ~MainPlayer() override;

    // A batch file shown outside a show: its entries go into the batch list.
    std::function<void(const QByteArray& path)> openBatchFile;

    bool ShowMediaFile(const QByteArray& path) override;
    void CloseMedia() override;
    info::CurrentPlayer Current() const override { return playback_.CurrentPlayer; }
    // Until the windows are connected, files routed to them are information only.
    void SetViewerWindows(ViewerWindows* viewers) { viewers_ = viewers; }

    // The main window's transport.
    void ToggleMainPlayback();
    void StopMainPlayback();
    // Plays the open element once from its start, whatever the loop slider says.
    void PlaySample();
    void OnDeviceModeChange(const QString& mode);
    void OnMovieModeChange(const QString& mode);
    // An engine that fails ends the play: stopped, the transport reset, the play finished
    // (no replay of the loops left), and outside a show the engine's words in a message box.
    void OnEngineError(const QString& text);
    void UpdatePositionText();
    // The preview's state text from the play state and the position, for plays started
    // elsewhere than the preview's own transport.
    void ShowPlayState();
    void ViewActualSize() override;
    void ViewFullScreen() override;
    // Copy to Clipboard: the icon, the picture or the video's current frame of the preview, the
    // current frame of the video or animation window; a picture kind the program cannot copy
    // gets its message.
    void CopyToClipboard() override;
    void ApplyColourOptions(int dither, int reduce, int increase) override;
    void PlayElement() override;
    // Offers the status label's text for the clipboard.
    void OfferStatusText();
    // True, after telling the user, while a show runs.
    bool RefuseDuringAutoPLAY();

    Playback& State() { return playback_; }
    AudioStreamMenu& AudioStreams() { return streams_; }

signals:
    // After every open (shown, information only or refused; also View 1:1 and View Full
    // Screen) and after every close: the volume slider follows the play state.
    void ElementShown();
    void ElementClosed();

public:
    // The preview controls, children of the main window's preview area. The panel goes last.
    QFrame Pan_MCI;
    media::MCIWND AVIplyr;
    media::QTMovie QTMovie1;
    image::ImageMan ImageMan1;
    QLabel Picture1;
    std::array<QPushButton, 2> CmdMCI;
    QSlider Sld_MCI;
    QLabel MCI_Str;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Opened { Shown, Refused, InfoOnly };

    bool ShowRouted(const QByteArray& path);
    bool CheckVideoFile(const QByteArray& path);
    Opened OpenAudioPreview(info::CurrentPlayer player, const QString& extension);
    Opened OpenVideoPreview();
    Opened OpenMoviePreview();
    // The control refused the file after the checks passed: the element is closed, the user
    // told why (outside a show), and the file stays information only.
    Opened RefuseOpen(const QString& reason);
    Opened ShowImagePreview(info::CurrentPlayer player);
    void ShowIconPreview();
    Opened OpenInViewer(info::CurrentPlayer player, const QString& extension);
    void InfoOnlyContinuation();
    // The toolbar of the element just opened (pictures, players, information only).
    void ShowToolbarModeOf(shell::MediaKind kind, const QString& extension, bool fullScreen);
    // The play state of an element about to open: stopped, not halted, the loops to be taken.
    void ResetPlayState();
    // Opens the current file again in `player` (a separate window or full screen) after the
    // element was closed; false when it did not open there.
    bool Reopen(info::CurrentPlayer player);
    void SetMenuItem(int index, bool enabled);
    void ResetMainTransport();
    // The transport, menus and status after a mode report (or an engine error) was counted.
    void ShowModeOutcome(ModeOutcome outcome);
    void SetSliderByProgram(int value);
    void OnSliderMoved(int value);
    void FollowPosition();
    void OnDevicePosition(std::int64_t position);
    void ShowStatus();
    void DisableMenusWhilePlaying();
    void EnableMenusAfterPlaying();
    void UnloadCover();
    void Information(const QString& text, const QString& title);
    bool IsPreviewDevice() const;
    bool IsPreviewMovie() const;
    bool SoundsOn() const;

    shell::FM1& window_;
    Playback& playback_;
    settings::Store& settings_;
    platform::Prompter& prompter_;
    PlayerSetup setup_;
    ViewerWindows* viewers_ = nullptr;
    ButtonStrip mainStrip_;
    AudioStreamMenu streams_;
    bool sliderByProgram_ = false;
    std::int64_t movieDuration_ = 0;
};

} // namespace kv::play
