#pragma once

#include "play/Playback.h"
#include "play/TransportButtons.h"
#include "play/ViewerWindows.h"
#include "play/WindowPlayback.h"
#include "play/windows/AA.h"
#include "play/windows/AVI.h"
#include "play/windows/FullScreenPair.h"
#include "play/windows/frmCover.h"
#include "play/windows/frmFS.h"
#include "play/windows/frmIM.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace kv::settings {
struct InitOptions;
}

namespace kv::play {

// A viewer window's strip and info button as the transport logic sets them.
class StripButtons final : public TransportButtons {
public:
    StripButtons(TransportStrip& strip, PictureButton& info) : strip_(strip), info_(info) {}
    void SetButton(int index, int cell, bool enabled) override;
    int ButtonCell(int index) const override;
    void SetInfoButton(int cell, bool enabled) override;

private:
    TransportStrip& strip_;
    PictureButton& info_;
};

// What the viewer windows ask of the rest of the program.
struct ViewerHooks {
    // The user left a viewer: its element is closed (the player's CloseMedia).
    std::function<void()> closeMedia;
    // After the user left a viewer: the main window comes back with nothing selected.
    std::function<void()> afterUserClose;
    std::function<void()> showMainWindow;
    // Whether the main window's information panel shows a file (`CmdKV` then pauses).
    std::function<bool()> infoShowsFile;
    // `CmdInfo`: the element's information tab in the main window.
    std::function<void()> showInfo;
    std::function<void()> launch;
    std::function<void()> beep;
    // An information box with its sound ("Image Error").
    std::function<void(const QString& text, const QString& title)> information;
    // A warning box with its sound: an engine that failed while it played.
    std::function<void(const QString& text, const QString& title)> warning;
    // The owner of message boxes: the cover while full screen is up, else null (the main
    // window).
    std::function<void(QWidget* owner)> messageOwner;
    ForwardViewerKeys forwardKeys;
    // A running show (while `Playback::AutoPLAYActive`): its transport command (0 play/pause
    // ... 5 last; Space in a viewer is 0), the control window shown or hidden (a right click or
    // Tab in full screen or on the cover), and the show's end when the user closes one of its
    // windows. Empty until a show is wired.
    std::function<void(int action)> showCommand;
    std::function<void()> toggleShowControl;
    std::function<void()> exitShow;
    // The full-screen view went behind the main window (Ctrl+Tab) or came back: the main
    // window's "View Full Screen" brings it back while it is set aside.
    std::function<void(bool setAside)> fullScreenSetAside;
};

// What the opens read of the session each time.
struct ViewerSetup {
    bool headlessMedia = false;
    std::function<ViewerContext()> context;
    std::function<FullScreenSettings()> fullScreen;
};

// The separate windows and the full-screen pair, made once and reused, with their transport:
// the strips and Space drive the window playback functions, the players' mode reports count
// the plays, the slider seeks while the user has halted and follows the position otherwise.
class PlayerWindows final : public QObject, public ViewerWindows {
    Q_OBJECT
public:
    PlayerWindows(Playback& playback, const settings::InitOptions& init,
                  const PictureStrips& pictures, ViewerSetup setup, ViewerHooks hooks);
    ~PlayerWindows() override;

    int Open(const ViewerOpen& open) override;
    void Close(info::CurrentPlayer player) override;
    void UnloadCover() override;
    void BringToFront(info::CurrentPlayer player) override;
    void PlayElement() override;
    QImage ElementPicture(info::CurrentPlayer player) override;
    void ShowImageAgain(int dither, int reduce, int increase) override;
    bool BringBackFullScreen() override;

    AVI& VideoWindow() { return *avi_; }
    AA& AnimationWindow() { return *aa_; }
    frmIM& ImageWindow() { return *im_; }
    frmFS& FullScreen() { return *fs_; }
    frmCover& Cover() { return *cover_; }
    FullScreenPair& FullScreenView() { return *pair_; }
    // The control of the open animation, in its window or full screen; null otherwise.
    media::VBAnimation* CurrentAnimation();
    // The hooks, for the parts of the program that arrive after the windows (the show's).
    ViewerHooks& Hooks() { return hooks_; }

private:
    // A control refused the file: its message unless a show runs; the open's result 3.
    int Refuse(const QString& reason);
    int OpenVideoWindow(const ViewerOpen& open, const CaptionParts& caption,
                        const ViewerContext& context);
    int OpenMovieWindow(const ViewerOpen& open, const CaptionParts& caption,
                        const ViewerContext& context);
    int OpenAnimationWindow(const ViewerOpen& open, const CaptionParts& caption,
                            const ViewerContext& context);
    int OpenImageWindow(const ViewerOpen& open, const ViewerContext& context);
    int OpenFullScreen(const ViewerOpen& open);
    void StartFullScreenPlay();

    void VideoStripClicked(int button);
    void AnimationStripClicked(int button);
    void VideoSliderMoved(int value);
    void AnimationSliderMoved(int value);
    void FullScreenPlayPause();
    void VideoDeviceMode(const QString& mode);
    void VideoDevicePosition(std::int64_t position);
    void VideoMovieEnded();
    void FullScreenDeviceMode(const QString& mode);
    void AnimationEnded(media::VBAnimation& animation);
    // An engine that fails ends the play: stopped, no replay of the loops left, the play
    // finished, and outside a show the engine's words.
    void EngineFailed(const QString& text);
    // The window's play or pause; a device that refuses to play is told as an engine failure.
    void PlayOrPause(const WindowPlayers& players);
    void FollowPosition();
    void ShowVideoState();
    void ShowAnimationState();
    void ReturnToMainWindow();
    void UserClosed();
    // Space in a viewer while a show runs is the show's play/pause.
    bool ShowTookSpace();
    void ConnectViewer(ViewerWindow& window);

    WindowPlayers VideoPlayers();
    WindowPlayers AnimationPlayers();
    WindowPlayers FullScreenPlayers();
    AnimationOptions Options() const;
    bool IsWindowMovie() const;
    bool IsFullScreen() const;

    Playback& playback_;
    const settings::InitOptions& init_;
    ViewerSetup setup_;
    ViewerHooks hooks_;
    // Follows a playing movie or animation.
    QTimer follow_;
    std::unique_ptr<AVI> avi_;
    std::unique_ptr<AA> aa_;
    std::unique_ptr<frmIM> im_;
    // The cover goes after the full-screen window, its child.
    std::unique_ptr<frmCover> cover_;
    std::unique_ptr<frmFS> fs_;
    std::unique_ptr<FullScreenPair> pair_;
    std::unique_ptr<StripButtons> aviButtons_;
    std::unique_ptr<StripButtons> aaButtons_;
    bool closing_ = false;
};

} // namespace kv::play
