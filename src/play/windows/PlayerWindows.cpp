/*
 * Owns the separate viewer windows and the full-screen pair, and drives the one that holds the
 * open element. Open picks a window by player kind, loads the file and returns a status. Button
 * clicks, slider moves and engine signals then change the shared Playback state, from which the
 * strip, label and caption are refreshed. The handlers of engine signals first check
 * CurrentPlayer, so a signal from a player that is not current has no effect. AVI devices report
 * their own position, while follow_ polls movies and animations. Close stops and empties the
 * player.
 */
#include "play/windows/PlayerWindows.h"

#include "common/PathBytes.h"
#include "platform/media/DefaultEngines.h"
#include "play/MovieLoad.h"
#include "play/OpenRefusal.h"
#include "play/PositionScale.h"
#include "play/PositionText.h"
#include "play/TransportSteps.h"
#include "play/ViewCommands.h"
#include "settings/InitOptions.h"
#include "shell/MediaTypes.h"

#include <QCoreApplication>

namespace kv::play {

using info::CurrentPlayer;

// StripButtons gives SetTransportButtons a single object for the strip's buttons and the info
// button beside them, so one set of button rules serves both the video and the animation window.
void StripButtons::SetButton(int index, int cell, bool enabled) {
    strip_.SetButtonCell(index, cell);
    strip_.SetButtonEnabled(index, enabled);
}

int StripButtons::ButtonCell(int index) const {
    return strip_.ButtonCell(index);
}

void StripButtons::SetInfoButton(int cell, bool enabled) {
    info_.SetCell(cell, 1);
    info_.setEnabled(enabled);
}

namespace {

bool DrawnKind(const QString& extension) {
    return IsDrawnPictureKind(extension);
}

// The comparison is case-sensitive, so the extension has to arrive in capitals: "WAV" is a wave,
// "RMI" an RMI file, and anything else, "wav" included, is treated as MIDI.
SoundKind SoundKindOf(const QString& extension) {
    if (extension == "WAV") {
        return SoundKind::Wave;
    }
    return extension == "RMI" ? SoundKind::Rmi : SoundKind::Midi;
}

} // namespace

// Builds the windows first, then their button adapters, then the connections, because each stage
// refers to objects of the one before. The hooks are tested when they are used, not here, so an
// unset hook simply turns its request into nothing.
PlayerWindows::PlayerWindows(Playback& playback, const settings::InitOptions& init,
                             const PictureStrips& pictures, ViewerSetup setup, ViewerHooks hooks)
    : playback_(playback), init_(init), setup_(std::move(setup)), hooks_(std::move(hooks)) {
    follow_.setInterval(100);
    connect(&follow_, &QTimer::timeout, this, &PlayerWindows::FollowPosition);

    avi_ = std::make_unique<AVI>(pictures);
    aa_ = std::make_unique<AA>(pictures);
    im_ = std::make_unique<frmIM>();
    // The backdrop is made before the full-screen window, whose constructor takes it.
    cover_ = std::make_unique<frmCover>();
    fs_ = std::make_unique<frmFS>(pictures, *cover_);
    aviButtons_ = std::make_unique<StripButtons>(*avi_->Strip, *avi_->CmdInfo);
    aaButtons_ = std::make_unique<StripButtons>(*aa_->Strip, *aa_->CmdInfo);

    // Both devices learn whether they run headless before their engines are installed with the
    // same setting.
    for (media::MCIWND* device : {avi_->AVIplyr, fs_->AVIplyr}) {
        device->SetHeadlessMedia(setup_.headlessMedia);
        media::InstallDefaultEngines(*device, setup_.headlessMedia);
    }
    avi_->QTMovie1->SetHeadlessMedia(setup_.headlessMedia);
    fs_->QTMovie1->SetHeadlessMedia(setup_.headlessMedia);

    for (ViewerWindow* window : std::initializer_list<ViewerWindow*>{
             avi_.get(), aa_.get(), im_.get(), fs_.get(), cover_.get()}) {
        ConnectViewer(*window);
    }

    connect(avi_->Strip, &TransportStrip::ButtonClicked, this, &PlayerWindows::VideoStripClicked);
    connect(avi_->Strip, &TransportStrip::SliderMoved, this, &PlayerWindows::VideoSliderMoved);
    // Space has three readings here, tried in this order: a running show takes it, a panorama
    // movie has nothing to play and only beeps, and otherwise it acts as the play button.
    connect(avi_.get(), &ViewerWindow::PlayPauseRequested, this, [this] {
        if (ShowTookSpace()) {
            return;
        }
        if (IsWindowMovie() && playback_.MovieKind == kMovieVr) {
            if (hooks_.beep) {
                hooks_.beep();
            }
            return;
        }
        VideoStripClicked(0);
    });
    connect(avi_->AVIplyr, &media::MCIWND::ModeChange, this, &PlayerWindows::VideoDeviceMode);
    connect(avi_->AVIplyr, &media::MCIWND::PositionChange, this,
            &PlayerWindows::VideoDevicePosition);
    connect(avi_->QTMovie1, &media::QTMovie::MovieEnded, this, &PlayerWindows::VideoMovieEnded);
    // The two engines report different code types, so each gets its own small adapter. Both drop
    // the code and pass only the text on to EngineFailed.
    const auto deviceFailed = [this](int, const QString& text) { EngineFailed(text); };
    const auto movieFailed = [this](std::int32_t, const QString& text) { EngineFailed(text); };
    for (media::MCIWND* device : {avi_->AVIplyr, fs_->AVIplyr}) {
        connect(device, &media::MCIWND::EngineError, this, deviceFailed);
    }
    for (media::QTMovie* movie : {avi_->QTMovie1, fs_->QTMovie1}) {
        connect(movie, &media::QTMovie::MovieError, this, movieFailed);
    }
    for (media::VBAnimation* animation : {aa_->aaplay1, fs_->aaplay1}) {
        connect(animation, &media::VBAnimation::PlayError, this, &PlayerWindows::EngineFailed);
    }
    connect(avi_.get(), &AVI::InfoRequested, this, [this] {
        if (hooks_.showInfo) {
            hooks_.showInfo();
        }
    });
    connect(avi_.get(), &AVI::ReturnRequested, this, &PlayerWindows::ReturnToMainWindow);

    connect(aa_->Strip, &TransportStrip::ButtonClicked, this,
            &PlayerWindows::AnimationStripClicked);
    connect(aa_->Strip, &TransportStrip::SliderMoved, this, &PlayerWindows::AnimationSliderMoved);
    connect(aa_.get(), &ViewerWindow::PlayPauseRequested, this, [this] {
        if (!ShowTookSpace()) {
            AnimationStripClicked(0);
        }
    });
    connect(aa_->aaplay1, &media::VBAnimation::PlayEnd, this,
            [this] { AnimationEnded(*aa_->aaplay1); });
    connect(aa_.get(), &AA::InfoRequested, this, [this] {
        if (hooks_.showInfo) {
            hooks_.showInfo();
        }
    });
    connect(aa_.get(), &AA::ReturnRequested, this, &PlayerWindows::ReturnToMainWindow);

    connect(fs_.get(), &ViewerWindow::PlayPauseRequested, this, [this] {
        if (!ShowTookSpace()) {
            FullScreenPlayPause();
        }
    });
    // Only mode changes are connected for the full-screen device, not positions, since no slider
    // here follows a full-screen element.
    connect(fs_->AVIplyr, &media::MCIWND::ModeChange, this, &PlayerWindows::FullScreenDeviceMode);
    connect(fs_->QTMovie1, &media::QTMovie::MovieEnded, this, [this] {
        if (playback_.CurrentPlayer == CurrentPlayer::FullScreenMovie) {
            ApplyMovieMode(playback_, *fs_->QTMovie1, QStringLiteral("stopped"), &follow_);
        }
    });
    connect(fs_->aaplay1, &media::VBAnimation::PlayEnd, this,
            [this] { AnimationEnded(*fs_->aaplay1); });
    // Tab, the mouse and the user's close of the full-screen pair.
    pair_ = std::make_unique<FullScreenPair>(*fs_, *cover_, playback_, hooks_);
}

PlayerWindows::~PlayerWindows() {
    follow_.stop();
    // The pair holds references to both full-screen windows, so it is destroyed before either of
    // them.
    pair_.reset();
    // The full-screen window is the cover's child: it goes first.
    fs_.reset();
    cover_.reset();
}

void PlayerWindows::ConnectViewer(ViewerWindow& window) {
    window.SetForwardViewerKeys([this](int key, Qt::KeyboardModifiers modifiers, QWidget* from) {
        if (hooks_.forwardKeys) {
            hooks_.forwardKeys(key, modifiers, from);
        }
    });
    // The full-screen pair closes by its own rules.
    if (&window != fs_.get() && &window != cover_.get()) {
        connect(&window, &ViewerWindow::CloseRequested, this, &PlayerWindows::UserClosed);
    }
    connect(&window, &ViewerWindow::ShowMainWindowRequested, this, [this] {
        if (hooks_.showMainWindow) {
            hooks_.showMainWindow();
        }
    });
    connect(&window, &ViewerWindow::LaunchRequested, this, [this] {
        if (hooks_.launch) {
            hooks_.launch();
        }
    });
    connect(&window, &ViewerWindow::BeepRequested, this, [this] {
        if (hooks_.beep) {
            hooks_.beep();
        }
    });
}

AnimationOptions PlayerWindows::Options() const {
    return {init_.animLoadIntoMemory != 0, init_.animColourCycling != 0,
            init_.animUseAllColours != 0};
}

bool PlayerWindows::IsWindowMovie() const {
    return playback_.CurrentPlayer == CurrentPlayer::WindowMovie;
}

bool PlayerWindows::IsFullScreen() const {
    switch (playback_.CurrentPlayer) {
    case CurrentPlayer::FullScreenAudio:
    case CurrentPlayer::FullScreenVideo:
    case CurrentPlayer::FullScreenMovie:
    case CurrentPlayer::FullScreenAnimation:
    case CurrentPlayer::FullScreenImage:
    case CurrentPlayer::FullScreenImagePict:
    case CurrentPlayer::FullScreenIcon:
        return true;
    default:
        return false;
    }
}

// Null whenever the current element is not an animation, so callers have to test the result.
media::VBAnimation* PlayerWindows::CurrentAnimation() {
    switch (playback_.CurrentPlayer) {
    case CurrentPlayer::WindowAnimation:
        return aa_->aaplay1;
    case CurrentPlayer::FullScreenAnimation:
        return fs_->aaplay1;
    default:
        return nullptr;
    }
}

WindowPlayers PlayerWindows::VideoPlayers() {
    return {avi_->AVIplyr, avi_->QTMovie1, nullptr, &follow_};
}

WindowPlayers PlayerWindows::AnimationPlayers() {
    return {nullptr, nullptr, aa_->aaplay1, &follow_};
}

// Full-screen sounds and videos share one device, so both get the same set. For an animation the
// device and the movie are null, which is why PlayOrPause must not be given this set then.
WindowPlayers PlayerWindows::FullScreenPlayers() {
    if (playback_.CurrentPlayer == CurrentPlayer::FullScreenAnimation) {
        return {nullptr, nullptr, fs_->aaplay1, &follow_};
    }
    return {fs_->AVIplyr, fs_->QTMovie1, nullptr, &follow_};
}

// Returns 1 when the element is shown and 3 when it was refused through Refuse. A 2 is a failure
// passed back without a message. A 0 is an image that failed outside a show, or a picture kind
// that has no loader. CurrentPlayer and DisplayName in the shared state must be set before the
// call: the caption uses the name, and full-screen playback starts by CurrentPlayer and not by
// open.player.
int PlayerWindows::Open(const ViewerOpen& open) {
    const ViewerContext context = setup_.context ? setup_.context() : ViewerContext{};
    const CaptionParts caption{playback_.DisplayName, QStringLiteral("Stopped")};
    switch (open.player) {
    case CurrentPlayer::WindowVideo:
        return OpenVideoWindow(open, caption, context);
    case CurrentPlayer::WindowMovie:
        return OpenMovieWindow(open, caption, context);
    case CurrentPlayer::WindowAnimation:
        return OpenAnimationWindow(open, caption, context);
    case CurrentPlayer::WindowImage:
        return OpenImageWindow(open, context);
    case CurrentPlayer::WindowImagePict:
        // There is no loader for this kind of picture.
        return playback_.AutoPLAYActive ? 2 : 0;
    default:
        return OpenFullScreen(open);
    }
}

// The result is 3 whether or not a warning appears. During a show the warning is left out, and the
// caller learns of the refusal from the status alone.
int PlayerWindows::Refuse(const QString& reason) {
    if (!playback_.AutoPLAYActive && hooks_.warning) {
        hooks_.warning(OpenRefusedText(playback_.DisplayName, reason), OpenRefusedTitle());
    }
    return 3;
}

int PlayerWindows::OpenVideoWindow(const ViewerOpen& open, const CaptionParts& caption,
                                   const ViewerContext& context) {
    if (!avi_->OpenVideo(open.path, open.frameSize, caption, context)) {
        return Refuse(avi_->AVIplyr->ErrorText());
    }
    media::MCIWND& device = *avi_->AVIplyr;
    // The scale squeezes the frame count into the slider's range. With a scale of 2, 60000 frames
    // give a maximum of 30000, and slider value 100 later seeks to frame 200. It must be set
    // before the division on the next line.
    playback_.PositionScale = FramePositionScale(device.Length());
    avi_->Strip->SetSliderMaximum(static_cast<int>(device.Length() / playback_.PositionScale));
    avi_->Strip->SetSliderValue(0);
    device.SetCommand(QStringLiteral("Seek to start"));
    // Action 1 is the stopped layout that is also restored when playback finishes; a running show
    // asks for 6 instead.
    SetTransportButtons(*aviButtons_, playback_.AutoPLAYActive ? 6 : 1, playback_);
    return 1;
}

int PlayerWindows::OpenMovieWindow(const ViewerOpen& open, const CaptionParts& caption,
                                   const ViewerContext& context) {
    media::QTMovie& movie = *avi_->QTMovie1;
    // The movie is loaded before the window is laid out, because its kind decides whether there is
    // a slider and its natural size decides the layout.
    const MovieLoad load = LoadMovie(movie, open.path);
    playback_.MovieKind = load.kind;
    if (load.kind == kMovieFailed) {
        // The reason is read before the control is emptied, so that clearing the file cannot lose
        // it.
        const QString reason = movie.ErrorText();
        movie.SetFileName(QByteArray());
        return Refuse(reason);
    }
    playback_.MovieFrameTime = load.frameTime;
    playback_.PositionScale = load.positionScale;
    const bool panorama = load.kind == kMovieVr;
    if (!avi_->OpenMovie(open.path, movie.NaturalSize(), panorama, caption, context)) {
        return 2;
    }
    if (!panorama) {
        avi_->Strip->SetSliderMaximum(static_cast<int>(load.frameCount / load.positionScale));
        avi_->Strip->SetSliderValue(0);
    }
    // A show's action 6 takes precedence over the panorama's 7, so a panorama within a show gets
    // the show's buttons.
    int action = 1;
    if (playback_.AutoPLAYActive) {
        action = 6;
    } else if (panorama) {
        action = 7;
    }
    SetTransportButtons(*aviButtons_, action, playback_);
    return 1;
}

int PlayerWindows::OpenAnimationWindow(const ViewerOpen& open, const CaptionParts& caption,
                                       const ViewerContext& context) {
    if (!aa_->OpenAnimation(open.path, Options(), caption, context)) {
        return 2;
    }
    // No PositionScale is set for animations: their slider holds plain frame numbers, and
    // OpenAnimation has already set its range.
    SetTransportButtons(*aaButtons_, playback_.AutoPLAYActive ? 6 : 1, playback_);
    return 1;
}

// Applies the colour settings from the options and treats any status but kLoaded as a failure. A
// show gets 2 without a message, while otherwise the user is told, the control is emptied and the
// result is 0. The message is built before the control is emptied, as it needs the control's error
// text.
int PlayerWindows::OpenImageWindow(const ViewerOpen& open, const ViewerContext& context) {
    ImageOpenOptions options;
    options.reduce = init_.colourReduction;
    options.increase = init_.colourIncrease;
    options.dither = init_.ditherMethod;
    options.drawnKind = DrawnKind(open.extension);
    const int status = im_->OpenImage(open.path, playback_.DisplayName, options, context);
    if (status == image::ImageMan::kLoaded) {
        return 1;
    }
    if (playback_.AutoPLAYActive) {
        return 2;
    }
    if (hooks_.information) {
        hooks_.information(ImageErrorText(im_->ImageMan1->ErrorText()),
                           QStringLiteral("Image Error"));
    }
    im_->ImageMan1->SetFileName(QByteArray());
    return 0;
}

// Each case only records whether the element is shown and, if not, which status and words describe
// the refusal. The code after the switch then unloads the window or starts playback, so a new kind
// of element needs just its case. The starting status of 2 stands unless a case finds something
// more exact.
int PlayerWindows::OpenFullScreen(const ViewerOpen& open) {
    FullScreenSettings settings = setup_.fullScreen ? setup_.fullScreen() : FullScreenSettings{};
    // A show runs without the opening effects.
    if (playback_.AutoPLAYActive) {
        settings.effects = false;
    }
    bool shown = false;
    int refused = 2;
    QString refusal; // the control's words when it refused the file
    switch (open.player) {
    case CurrentPlayer::FullScreenVideo:
        shown = fs_->OpenVideo(open.path, open.frameSize, settings);
        if (shown) {
            playback_.PositionScale = FramePositionScale(fs_->AVIplyr->Length());
        } else if (fs_->AVIplyr->Error() != media::mcierr::kNone) {
            refused = 3;
            refusal = fs_->AVIplyr->ErrorText();
        }
        break;
    case CurrentPlayer::FullScreenMovie: {
        const MovieLoad load = LoadMovie(*fs_->QTMovie1, open.path);
        playback_.MovieKind = load.kind;
        playback_.MovieFrameTime = load.frameTime;
        playback_.PositionScale = load.positionScale;
        // The kind is tested first, so a file that failed to load never reaches OpenMovie.
        shown =
            load.kind != kMovieFailed && fs_->OpenMovie(open.path, load.kind == kMovieVr, settings);
        if (load.kind == kMovieFailed) {
            refused = 3;
            refusal = fs_->QTMovie1->ErrorText();
        }
        break;
    }
    case CurrentPlayer::FullScreenAnimation:
        shown = fs_->OpenAnimation(open.path, Options(), settings);
        break;
    case CurrentPlayer::FullScreenAudio:
        shown = fs_->OpenAudio(open.path, SoundKindOf(open.extension), settings);
        if (shown) {
            playback_.PositionScale = SoundPositionScale(fs_->AVIplyr->Length());
        } else if (fs_->AVIplyr->Error() != media::mcierr::kNone) {
            refused = 3;
            refusal = fs_->AVIplyr->ErrorText();
        }
        break;
    case CurrentPlayer::FullScreenIcon:
        shown = fs_->ShowIcon(open.path, settings);
        break;
    case CurrentPlayer::FullScreenImage: {
        const int status = fs_->ShowImage(open.path, DrawnKind(open.extension),
                                          init_.colourReduction, init_.colourIncrease, settings);
        shown = status == image::ImageMan::kLoaded;
        if (!shown && !playback_.AutoPLAYActive) {
            // A null owner hands the message to the main window, since the full-screen window is
            // about to be unloaded.
            if (hooks_.messageOwner) {
                hooks_.messageOwner(nullptr);
            }
            if (hooks_.information) {
                hooks_.information(ImageErrorText(fs_->ImageMan1->ErrorText()),
                                   QStringLiteral("Image Error"));
            }
            // The user has just been told, so the status becomes 0 and the code below returns it
            // without a second message.
            refused = 0;
        }
        break;
    }
    case CurrentPlayer::FullScreenImagePict:
        refused = playback_.AutoPLAYActive ? 2 : 0;
        break;
    default:
        return 2;
    }
    if (!shown) {
        // The window is taken down before any warning appears. The refusal text was copied in the
        // switch, so it does not depend on the control still holding it.
        fs_->Unload();
        if (refused == 3) {
            if (hooks_.messageOwner) {
                hooks_.messageOwner(nullptr);
            }
            return Refuse(refusal);
        }
        return refused;
    }
    if (hooks_.messageOwner) {
        hooks_.messageOwner(pair_->MessageOwner());
    }
    // Full-screen elements start at once, whereas the separate windows open stopped. A start that
    // fails is reported through EngineFailed, and the open still counts as shown with status 1.
    StartFullScreenPlay();
    return 1;
}

// The set must contain a device, because the error text is read from it when the toggle fails.
// Animations therefore go through ToggleAnimation instead of this method.
void PlayerWindows::PlayOrPause(const WindowPlayers& players) {
    if (!ToggleWindowPlayback(playback_, players)) {
        EngineFailed(players.device->ErrorText());
    }
}

// Clears UserHalted before the toggle, so the element does not begin as one the user has stopped.
// Pictures, icons and panorama movies have nothing to start and fall through untouched.
void PlayerWindows::StartFullScreenPlay() {
    switch (playback_.CurrentPlayer) {
    case CurrentPlayer::FullScreenVideo:
    case CurrentPlayer::FullScreenAudio:
        playback_.UserHalted = false;
        PlayOrPause(FullScreenPlayers());
        break;
    case CurrentPlayer::FullScreenMovie:
        if (playback_.MovieKind != kMovieVr) {
            playback_.UserHalted = false;
            PlayOrPause(FullScreenPlayers());
        }
        break;
    case CurrentPlayer::FullScreenAnimation:
        playback_.UserHalted = false;
        ToggleAnimation(playback_, *fs_->aaplay1, init_, &follow_);
        break;
    default:
        break;
    }
}

void PlayerWindows::FullScreenPlayPause() {
    switch (playback_.CurrentPlayer) {
    case CurrentPlayer::FullScreenVideo:
    case CurrentPlayer::FullScreenAudio:
    case CurrentPlayer::FullScreenMovie:
        if (playback_.CurrentPlayer == CurrentPlayer::FullScreenMovie &&
            playback_.MovieKind == kMovieVr) {
            return;
        }
        PlayOrPause(FullScreenPlayers());
        // UserHalted is taken from the state after the toggle: if the key paused the element it
        // becomes true, and if it resumed playback it becomes false.
        playback_.UserHalted = playback_.PlayState != QLatin1String("Playing");
        break;
    case CurrentPlayer::FullScreenAnimation:
        ToggleAnimation(playback_, *fs_->aaplay1, init_, &follow_);
        playback_.UserHalted = playback_.PlayState != QLatin1String("Playing");
        break;
    default:
        break;
    }
}

// The window's single entry for play, pause and the transport steps; Space, PlayElement and the
// return button come through here as button 0. A click is ignored when the window does not hold
// the current element.
void PlayerWindows::VideoStripClicked(int button) {
    const CurrentPlayer player = playback_.CurrentPlayer;
    if (player != CurrentPlayer::WindowVideo && player != CurrentPlayer::WindowMovie) {
        return;
    }
    // The buttons are set before the action, so SetTransportButtons works from the state the click
    // found. Moved below the toggle it would see the new state instead.
    SetTransportButtons(*aviButtons_, button, playback_);
    if (button == 0) {
        PlayOrPause(VideoPlayers());
        if (IsWindowMovie()) {
            // The device announces its mode by a signal, but the movie control is only connected
            // for its end. The new mode is therefore applied by hand, derived from the PlayState
            // the toggle has just left.
            ApplyMovieMode(playback_, *avi_->QTMovie1,
                           playback_.PlayState == QLatin1String("Playing")
                               ? QStringLiteral("playing")
                               : QStringLiteral("paused"),
                           &follow_);
        }
    } else {
        // The step returns where the slider belongs afterwards, so no separate position query is
        // needed.
        avi_->Strip->SetSliderValue(WindowTransportStep(playback_, VideoPlayers(), button));
        if (IsWindowMovie() && button == kStop) {
            ApplyMovieMode(playback_, *avi_->QTMovie1, QStringLiteral("stopped"), &follow_);
        }
    }
    ShowVideoState();
}

void PlayerWindows::AnimationStripClicked(int button) {
    if (playback_.CurrentPlayer != CurrentPlayer::WindowAnimation) {
        return;
    }
    SetTransportButtons(*aaButtons_, button, playback_);
    media::VBAnimation& animation = *aa_->aaplay1;
    // Button 0 toggles and the others step, but both calls return the slider position to show.
    if (button == 0) {
        aa_->Strip->SetSliderValue(ToggleAnimation(playback_, animation, init_, &follow_));
    } else {
        aa_->Strip->SetSliderValue(WindowTransportStep(playback_, AnimationPlayers(), button));
    }
    ShowAnimationState();
}

void PlayerWindows::VideoSliderMoved(int value) {
    // Seeking is allowed only while the user has playback halted; during play a slider move has no
    // effect.
    if (!playback_.UserHalted) {
        return;
    }
    // Widened before the multiplication so that a long element cannot overflow an int. Value 300
    // at a scale of 2 is frame 600, and at 20 time units a frame a movie is set to time 12000.
    const std::int64_t scaled = static_cast<std::int64_t>(value) * playback_.PositionScale;
    if (playback_.CurrentPlayer == CurrentPlayer::WindowVideo) {
        avi_->AVIplyr->SetCommand(QStringLiteral("seek to ") + QString::number(scaled));
    } else if (IsWindowMovie() && playback_.MovieKind != kMovieVr) {
        avi_->QTMovie1->SetCurrentTime(scaled * playback_.MovieFrameTime);
    } else {
        return;
    }
    ShowVideoState();
}

void PlayerWindows::AnimationSliderMoved(int value) {
    media::VBAnimation& animation = *aa_->aaplay1;
    // Here the control's own flags decide, not UserHalted: a stopped or paused animation accepts
    // the move. The slider value is the frame number itself, with no scale.
    if (playback_.CurrentPlayer != CurrentPlayer::WindowAnimation ||
        (animation.Play() && !animation.Pause())) {
        return;
    }
    animation.SetCurrentFrame(value);
    ShowAnimationState();
}

// Lets ApplyDeviceMode interpret the device's mode and then adjusts the strip. Only a finished
// playback resets the buttons and the slider; a halt disables the stop button and keeps the
// position, and a replay leaves the strip as it is.
void PlayerWindows::VideoDeviceMode(const QString& mode) {
    if (playback_.CurrentPlayer != CurrentPlayer::WindowVideo || closing_) {
        return;
    }
    media::MCIWND& device = *avi_->AVIplyr;
    switch (ApplyDeviceMode(playback_, device, mode, false)) {
    case ModeOutcome::Finished:
        SetTransportButtons(*aviButtons_, 1, playback_);
        avi_->Strip->SetSliderValue(0);
        break;
    case ModeOutcome::Halted:
        avi_->Strip->SetButtonEnabled(kStop, false);
        break;
    case ModeOutcome::Replay:
    case ModeOutcome::None:
        break;
    }
    ShowVideoState();
}

void PlayerWindows::VideoDevicePosition(std::int64_t position) {
    if (playback_.CurrentPlayer != CurrentPlayer::WindowVideo ||
        (playback_.UserHalted && avi_->Strip->Sld_MCI->isSliderDown())) {
        return;
    }
    avi_->Strip->SetSliderValue(SliderValueOf(position, playback_.PositionScale));
    ShowVideoState();
}

void PlayerWindows::VideoMovieEnded() {
    if (!IsWindowMovie()) {
        return;
    }
    // The end is applied as the mode "stopped", and ApplyMovieMode decides what it means. The
    // strip returns to the start only for Finished, so a movie that goes on with another loop
    // keeps its playing buttons.
    if (ApplyMovieMode(playback_, *avi_->QTMovie1, QStringLiteral("stopped"), &follow_) ==
        ModeOutcome::Finished) {
        SetTransportButtons(*aviButtons_, 1, playback_);
        avi_->Strip->SetSliderValue(0);
    }
    ShowVideoState();
}

void PlayerWindows::FullScreenDeviceMode(const QString& mode) {
    const CurrentPlayer player = playback_.CurrentPlayer;
    if ((player != CurrentPlayer::FullScreenVideo && player != CurrentPlayer::FullScreenAudio) ||
        closing_) {
        return;
    }
    // The outcome is dropped because there is no strip to reset in full screen; the call is made
    // for its effect on the shared state.
    ApplyDeviceMode(playback_, *fs_->AVIplyr, mode, false);
}

// Serves both animation controls, so the kind of the current element and the control that sent the
// signal must match. The end is applied to the shared state in either case, but only the separate
// window has a strip to update. A replay greys the return button, and the final end enables it
// again.
void PlayerWindows::AnimationEnded(media::VBAnimation& animation) {
    const bool window =
        playback_.CurrentPlayer == CurrentPlayer::WindowAnimation && &animation == aa_->aaplay1;
    const bool fullScreen =
        playback_.CurrentPlayer == CurrentPlayer::FullScreenAnimation && &animation == fs_->aaplay1;
    if (!(window || fullScreen)) {
        return;
    }
    const ModeOutcome outcome = ApplyAnimationEnd(playback_, animation, &follow_);
    if (!window) {
        return;
    }
    if (outcome == ModeOutcome::Finished) {
        aa_->Strip->SetSliderValue(animation.CurrentFrame());
        SetTransportButtons(*aaButtons_, 1, playback_);
        aa_->SetReturnEnabled(true);
    } else if (outcome == ModeOutcome::Replay) {
        aa_->SetReturnEnabled(false);
    }
    ShowAnimationState();
}

// Runs on each timer tick for elements that do not report their position. AVI videos are absent
// because PositionChange moves their slider. For an animation only the slider is moved, as its
// frame label stays empty while it plays.
void PlayerWindows::FollowPosition() {
    switch (playback_.CurrentPlayer) {
    case CurrentPlayer::WindowMovie:
        // The frame time is checked because it divides the current time below: time 1200 at 20
        // units a frame is frame 60. A slider held by the user is left alone.
        if (playback_.MovieKind != kMovieVr && playback_.MovieFrameTime > 0 &&
            !avi_->Strip->Sld_MCI->isSliderDown()) {
            avi_->Strip->SetSliderValue(SliderValueOf(
                avi_->QTMovie1->CurrentTime() / playback_.MovieFrameTime, playback_.PositionScale));
            ShowVideoState();
        }
        break;
    case CurrentPlayer::WindowAnimation:
        aa_->Strip->SetSliderValue(aa_->aaplay1->CurrentFrame());
        break;
    default:
        break;
    }
}

// Brings a failed element to a clean stopped state: no loops left, the timer off, and the strip
// back to its opening buttons. The element stays current, so it can still be closed in the usual
// way. Failures raised while Close is running, or with no playable element current, are ignored.
void PlayerWindows::EngineFailed(const QString& text) {
    const CurrentPlayer player = playback_.CurrentPlayer;
    const bool window = player == CurrentPlayer::WindowVideo || IsWindowMovie();
    const bool animation = player == CurrentPlayer::WindowAnimation;
    const bool fullScreen =
        player == CurrentPlayer::FullScreenVideo || player == CurrentPlayer::FullScreenMovie ||
        player == CurrentPlayer::FullScreenAnimation || player == CurrentPlayer::FullScreenAudio;
    if (closing_ || !(window || animation || fullScreen)) {
        return;
    }
    // The "stopped" or end that follows must neither replay nor count as a second end.
    playback_.LoopsLeft = 0;
    playback_.UserHalted = true;
    playback_.PlayState = QStringLiteral("Stopped");
    playback_.PlayFinished = true;
    follow_.stop();
    if (window) {
        SetTransportButtons(*aviButtons_, 1, playback_);
        avi_->Strip->SetSliderValue(0);
        ShowVideoState();
    } else if (animation) {
        SetTransportButtons(*aaButtons_, 1, playback_);
        aa_->SetReturnEnabled(true);
        ShowAnimationState();
    }
    // The warning comes last, so whatever runs while it is open already finds the element stopped.
    // A show gets no warning.
    if (!playback_.AutoPLAYActive && hooks_.warning) {
        hooks_.warning(text, QStringLiteral("Playback Error"));
    }
}

// The label shows a frame position for videos and for ordinary movies. A panorama keeps the
// "QuickTime VR" text set when it was opened, and only its caption is refreshed.
void PlayerWindows::ShowVideoState() {
    const bool video = playback_.CurrentPlayer == CurrentPlayer::WindowVideo;
    if (video || (IsWindowMovie() && playback_.MovieKind != kMovieVr)) {
        // PositionTextOf takes both a device position and a movie time; the one that does not
        // apply to the current player is passed as 0.
        const std::int64_t position = video ? avi_->AVIplyr->Position() : 0;
        const std::int64_t time = video ? 0 : avi_->QTMovie1->CurrentTime();
        playback_.PositionText =
            PositionTextOf(playback_.CurrentPlayer, position, time, playback_.MovieFrameTime);
        avi_->Label1->setText(playback_.PositionText);
    }
    avi_->SetCaption({playback_.DisplayName, playback_.PlayState});
}

void PlayerWindows::ShowAnimationState() {
    aa_->ShowFrameLabel();
    aa_->SetCaption({playback_.DisplayName, playback_.PlayState});
}

void PlayerWindows::ReturnToMainWindow() {
    if (hooks_.showMainWindow) {
        hooks_.showMainWindow();
    }
    // The element is paused only when the main window shows information on a file and playback is
    // running. The second condition is essential: the calls below toggle, so a stopped element
    // would otherwise start.
    if (!hooks_.infoShowsFile || !hooks_.infoShowsFile() ||
        playback_.PlayState != QLatin1String("Playing")) {
        return;
    }
    // The element waits while the user reads about it; the strip shows the pause.
    if (playback_.CurrentPlayer == CurrentPlayer::WindowAnimation) {
        AnimationStripClicked(0);
        if (hooks_.showMainWindow) {
            hooks_.showMainWindow();
        }
    } else if (playback_.CurrentPlayer == CurrentPlayer::WindowVideo || IsWindowMovie()) {
        VideoStripClicked(0);
    }
}

// Starts the current element but does not pause it. The early return is what guarantees this,
// since the methods called below are toggles. Window panoramas are excluded here, and
// FullScreenPlayPause makes the same exclusion for full screen.
void PlayerWindows::PlayElement() {
    if (playback_.PlayState == QLatin1String("Playing")) {
        return;
    }
    switch (playback_.CurrentPlayer) {
    case CurrentPlayer::WindowVideo:
    case CurrentPlayer::WindowMovie:
        if (!(IsWindowMovie() && playback_.MovieKind == kMovieVr)) {
            VideoStripClicked(0);
        }
        break;
    case CurrentPlayer::WindowAnimation:
        AnimationStripClicked(0);
        break;
    case CurrentPlayer::FullScreenVideo:
    case CurrentPlayer::FullScreenAudio:
    case CurrentPlayer::FullScreenMovie:
    case CurrentPlayer::FullScreenAnimation:
        FullScreenPlayPause();
        break;
    default:
        break;
    }
}

// Full-screen kinds and sounds return before anything is shown, as they have no separate window to
// raise.
void PlayerWindows::BringToFront(CurrentPlayer player) {
    QWidget* form = nullptr;
    switch (player) {
    case CurrentPlayer::WindowAnimation:
        form = aa_.get();
        break;
    case CurrentPlayer::WindowVideo:
    case CurrentPlayer::WindowMovie:
        form = avi_.get();
        break;
    case CurrentPlayer::WindowImage:
    case CurrentPlayer::WindowImagePict:
        form = im_.get();
        break;
    default:
        return;
    }
    form->show();
    form->raise();
    form->activateWindow();
}

// Only the window animation and the window video can supply a picture. Movies and all other kinds
// give a null QImage, which the caller has to expect.
QImage PlayerWindows::ElementPicture(CurrentPlayer player) {
    switch (player) {
    case CurrentPlayer::WindowAnimation:
        return aa_->aaplay1->CurrentImage();
    case CurrentPlayer::WindowVideo:
        return avi_->AVIplyr->Frame();
    default:
        return QImage();
    }
}

// Applies new colour choices to the picture already on screen. Nothing happens unless the image
// window is visible and holds the current element, and drawn picture kinds are left out. The kind
// is worked out from the current path, so that path must belong to the picture shown.
void PlayerWindows::ShowImageAgain(int dither, int reduce, int increase) {
    if (playback_.CurrentPlayer != CurrentPlayer::WindowImage || !im_->isVisible() ||
        IsDrawnPictureKind(shell::CanonicalExtension(common::ExtensionOf(playback_.CurrentPath)))) {
        return;
    }
    ApplyColourChoices(*im_->ImageMan1, dither, reduce, increase);
}

bool PlayerWindows::BringBackFullScreen() {
    return pair_->BringBack();
}

// True means the show has taken the key and the caller must do nothing more. Without a showCommand
// hook the key goes to the element even while a show runs.
bool PlayerWindows::ShowTookSpace() {
    if (!playback_.AutoPLAYActive || !hooks_.showCommand) {
        return false;
    }
    hooks_.showCommand(0);
    return true;
}

// The steps keep a fixed order: the show is asked to end, the element is closed, and
// afterUserClose follows once closeMedia has returned.
void PlayerWindows::UserClosed() {
    // Leaving a window of a running show ends the show.
    if (playback_.AutoPLAYActive && hooks_.exitShow) {
        hooks_.exitShow();
    }
    if (hooks_.closeMedia) {
        hooks_.closeMedia();
    }
    if (hooks_.afterUserClose) {
        hooks_.afterUserClose();
    }
}

// Empties the player of the given kind and takes its window down. The kind is a parameter, so the
// right window is cleared even if CurrentPlayer has changed by then. Each playing kind is stopped
// before its file is taken away.
void PlayerWindows::Close(CurrentPlayer player) {
    // Stopping the device can signal a mode change at once, which could pass for a natural end and
    // set off a replay. The device mode handlers and EngineFailed do nothing while this flag is
    // set, so it must cover every call up to the end.
    closing_ = true;
    follow_.stop();
    switch (player) {
    case CurrentPlayer::WindowAnimation:
        aa_->aaplay1->SetPlay(false);
        aa_->aaplay1->SetFileName(QByteArray());
        aa_->Unload();
        break;
    case CurrentPlayer::WindowVideo:
        avi_->AVIplyr->SetCommand(QStringLiteral("Stop"));
        avi_->AVIplyr->SetFileName(QByteArray());
        avi_->AVIplyr->SetCommand(QStringLiteral("Close"));
        avi_->Unload();
        break;
    case CurrentPlayer::WindowMovie:
        avi_->QTMovie1->SetRate(0);
        avi_->QTMovie1->SetFileName(QByteArray());
        avi_->QTMovie1->hide();
        avi_->Unload();
        break;
    case CurrentPlayer::WindowImage:
    case CurrentPlayer::WindowImagePict:
        im_->ImageMan1->SetFileName(QByteArray());
        im_->Unload();
        break;
    case CurrentPlayer::FullScreenAnimation:
        fs_->aaplay1->SetPlay(false);
        fs_->aaplay1->SetFileName(QByteArray());
        break;
    case CurrentPlayer::FullScreenVideo:
    case CurrentPlayer::FullScreenAudio:
        fs_->AVIplyr->SetCommand(QStringLiteral("Stop"));
        fs_->AVIplyr->SetFileName(QByteArray());
        fs_->AVIplyr->SetCommand(QStringLiteral("Close"));
        fs_->Picture1->clear();
        break;
    case CurrentPlayer::FullScreenMovie:
        fs_->QTMovie1->SetRate(0);
        fs_->QTMovie1->SetFileName(QByteArray());
        break;
    case CurrentPlayer::FullScreenImage:
    case CurrentPlayer::FullScreenImagePict:
        fs_->ImageMan1->SetFileName(QByteArray());
        fs_->ImageMan1->hide();
        break;
    case CurrentPlayer::FullScreenIcon:
        fs_->Picture1->hide();
        fs_->Picture1->clear();
        break;
    default:
        break;
    }
    // One place unloads the full-screen window for all its kinds, so their cases above only empty
    // the controls. The backdrop is not unloaded here; that is the task of UnloadCover.
    if (fs_->isVisible()) {
        fs_->Unload();
    }
    // If the view was set aside its windows are still disabled; this enables them again for the
    // next element.
    pair_->Reset();
    closing_ = false;
}

void PlayerWindows::UnloadCover() {
    if (cover_->isVisible()) {
        cover_->Unload();
    }
    // The view may have been set aside when the backdrop goes, so the pair is reset here as well.
    // Message boxes then return to the main window, since the backdrop can no longer own them.
    pair_->Reset();
    if (hooks_.messageOwner) {
        hooks_.messageOwner(nullptr);
    }
}

} // namespace kv::play
