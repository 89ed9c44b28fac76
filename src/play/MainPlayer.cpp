/*
 * Opens a media file in the main window's preview area or hands it to the viewer windows, then
 * runs its playback. ShowMediaFile checks the path, and ShowRouted closes the previous element,
 * works out the route and calls the opener for it, whose Opened result decides the toolbar and the
 * return value. Buttons act on the device or movie control, and mode changes come back through
 * ShowModeOutcome to reset the buttons and menus. The shared playback_ record ties this together:
 * CurrentPlayer tells which control is live, so it is set before a control opens and cleared by
 * CloseMedia.
 */
#include "play/MainPlayer.h"

#include "common/DisplayName.h"
#include "common/PathBytes.h"
#include "files/FileErrors.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/desktop/Services.h"
#include "platform/fs/ErrorCodes.h"
#include "platform/media/DefaultEngines.h"
#include "play/MovieLoad.h"
#include "play/OpenRefusal.h"
#include "play/PlayEnd.h"
#include "play/PositionScale.h"
#include "play/PositionText.h"
#include "play/PreviewLayout.h"
#include "play/VideoFileCheck.h"
#include "play/ViewCommands.h"
#include "play/WindowPlayback.h"
#include "settings/Store.h"
#include "shell/FM1.h"
#include "shell/commands/CommandCodes.h"
#include "shell/commands/ToolbarModes.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::play {

using info::CurrentPlayer;

namespace {

constexpr int kPlayPauseCell = kPlayCell;
constexpr int kStopEnabledCell = 8;
constexpr int kStopGreyedCell = 1;

// The bytes of a small file, or nothing.
QByteArray ReadSmallFile(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return QByteArray();
    }
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // The size is tested before the append, so at most 4 MiB and one more buffer are kept. A
        // longer file comes back cut short, and a read error returns what was read until then.
        if (got <= 0 || bytes.size() > (1 << 22)) {
            break;
        }
        bytes.append(buffer, got);
    }
    ::close(fd);
    return bytes;
}

// These three play through AVIplyr, the same control as the video preview.
bool IsPreviewAudio(CurrentPlayer player) {
    return player == CurrentPlayer::PreviewAudioMid || player == CurrentPlayer::PreviewAudioRmi ||
           player == CurrentPlayer::PreviewAudioWav;
}

// The comparison is case-sensitive and relies on the canonical extension the callers pass;
// anything but WAV and RMI, such as MID, gets cell 0.
int SoundCellOf(const QString& extension) {
    if (extension == "WAV") {
        return 1;
    }
    return extension == "RMI" ? 2 : 0;
}

} // namespace

// The strip's pictures are read from setup_, not from the moved-from parameter, so setup_ must
// stay declared before mainStrip_ in the class.
MainPlayer::MainPlayer(shell::FM1& window, Playback& playback, settings::Store& settings,
                       platform::Prompter& prompter, PlayerSetup setup)
    : window_(window), playback_(playback), settings_(settings), prompter_(prompter),
      setup_(std::move(setup)), mainStrip_(setup_.pictures.transport, {&CmdMCI[0], &CmdMCI[1]}),
      streams_(&window) {
    QWidget* area = &window_.PanPreview;
    const std::pair<QWidget*, const char*> controls[] = {
        {&AVIplyr, "AVIplyr"},   {&QTMovie1, "QTMovie1"}, {&ImageMan1, "ImageMan1"},
        {&Picture1, "Picture1"}, {&Pan_MCI, "Pan_MCI"},   {&MCI_Str, "MCI_Str"}};
    // The controls are members that also get a Qt parent. They have to be destroyed before the
    // preview panel, because a parent that goes first deletes its children. They stay hidden until
    // one of the openers shows them.
    for (const auto& [control, name] : controls) {
        control->setParent(area);
        control->setObjectName(name);
        control->hide();
    }
    AVIplyr.SetHeadlessMedia(setup_.headlessMedia);
    media::InstallDefaultEngines(AVIplyr, setup_.headlessMedia);
    QTMovie1.SetHeadlessMedia(setup_.headlessMedia);
    ImageMan1.SetScaleMode(2);
    ImageMan1.SetScrollBars(false);
    ImageMan1.SetPreviewSize(QSize(172, 146));
    Picture1.setAlignment(Qt::AlignCenter);
    Picture1.setScaledContents(true);

    // The transport panel under the picture: play/pause, stop, the position and the state.
    Pan_MCI.setGeometry(0, 133, kPreviewWidth, 15);
    // The buttons stand at x = 1 and x = 16, so the second ends at 31, just before the slider at
    // 32; the slider ends at 68 and the status text begins at 69.
    for (int i = 0; i < 2; ++i) {
        QPushButton& button = CmdMCI[static_cast<std::size_t>(i)];
        button.setParent(&Pan_MCI);
        button.setObjectName(QString("CmdMCI(%1)").arg(i));
        button.setGeometry(1 + 15 * i, 0, 15, 15);
        button.setIconSize(QSize(15, 15));
        button.setFlat(true);
        button.setFocusPolicy(Qt::NoFocus);
    }
    Sld_MCI.setParent(&Pan_MCI);
    Sld_MCI.setObjectName("Sld_MCI");
    Sld_MCI.setOrientation(Qt::Horizontal);
    Sld_MCI.setGeometry(32, 0, 36, 15);
    // An empty range until a file is opened; the openers set the maximum from the length of the
    // element.
    Sld_MCI.setRange(0, 0);
    MCI_Str.setGeometry(69, 133, 105, 15);
    QFont small = MCI_Str.font();
    small.setPixelSize(10);
    MCI_Str.setFont(small);
    // The text is a sibling of Pan_MCI on the same row, not its child, so it is raised to keep the
    // panel from covering it.
    MCI_Str.raise();
    // A label has no double-click signal; eventFilter catches the event and offers to copy the
    // text.
    MCI_Str.installEventFilter(this);
    ResetMainTransport();

    connect(&CmdMCI[0], &QPushButton::clicked, this, &MainPlayer::ToggleMainPlayback);
    connect(&CmdMCI[1], &QPushButton::clicked, this, &MainPlayer::StopMainPlayback);
    connect(&Sld_MCI, &QSlider::valueChanged, this, &MainPlayer::OnSliderMoved);
    connect(&AVIplyr, &media::MCIWND::ModeChange, this, &MainPlayer::OnDeviceModeChange);
    connect(&AVIplyr, &media::MCIWND::PositionChange, this, &MainPlayer::OnDevicePosition);
    connect(&AVIplyr, &media::MCIWND::EngineError, this,
            [this](int, const QString& text) { OnEngineError(text); });
    connect(&QTMovie1, &media::QTMovie::MovieError, this,
            [this](std::int32_t, const QString& text) { OnEngineError(text); });
    // The end of a movie is passed on as the mode "stopped", so it takes the same path as a stop
    // made with the button.
    connect(&QTMovie1, &media::QTMovie::MovieEnded, this,
            [this] { OnMovieModeChange(QStringLiteral("stopped")); });
    // The timer serves movies, whose position has to be asked for; the device reports its own
    // through PositionChange.
    connect(&window_.Timer3, &QTimer::timeout, this, &MainPlayer::FollowPosition);
    if (window_.InfoPanel1.CmdSample) {
        connect(window_.InfoPanel1.CmdSample, &QPushButton::clicked, this, &MainPlayer::PlaySample);
    }
    streams_.selectStream = [this](int stream) {
        // The callback can be reached while something else is open, so the command goes out only
        // for a video in the preview.
        if (playback_.CurrentPlayer == CurrentPlayer::PreviewVideo) {
            AVIplyr.SetCommand("setaudio stream to " + QString::number(stream));
        }
    };
    AVIplyr.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&AVIplyr, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (streams_.AudioStreamCount() > 1) {
            streams_.mnuSetAudio.popup(AVIplyr.mapToGlobal(at));
        }
    });
}

MainPlayer::~MainPlayer() {
    // Closing uses the window's timer, menus and toolbar and emits ElementClosed, so the window
    // must still exist at this point.
    CloseMedia();
}

bool MainPlayer::SoundsOn() const {
    return settings_.windowsIni.soundsOn;
}

void MainPlayer::Information(const QString& text, const QString& title) {
    if (SoundsOn()) {
        window_.PlaySound(platform::kInformation);
    }
    prompter_.MessageBox(text, platform::kInformation, title);
}

bool MainPlayer::IsPreviewDevice() const {
    return playback_.CurrentPlayer == CurrentPlayer::PreviewVideo ||
           IsPreviewAudio(playback_.CurrentPlayer);
}

bool MainPlayer::IsPreviewMovie() const {
    return playback_.CurrentPlayer == CurrentPlayer::PreviewMovie;
}

// Returns false when the path is missing, is no regular file, or was refused, and true also when
// the file is kept as information only. A retry answer runs the loop, and so the stat call, again.
bool MainPlayer::ShowMediaFile(const QByteArray& path) {
    for (;;) {
        struct stat st {};
        if (::stat(path.constData(), &st) != 0) {
            // Saved at once, since later calls may overwrite errno.
            const int err = errno;
            if (err == ENOENT || err == ENOTDIR) {
                return false;
            }
            // A file that cannot be looked up: retry, give up, or keep it as information only.
            const int answer =
                window_.FileErrorMessage(fs::FileErrorFromErrno(err, path.toStdString()));
            if (answer == 0) {
                continue;
            }
            if (answer == 2) {
                return false;
            }
            playback_.CurrentPath = path;
            InfoOnlyContinuation();
            emit ElementShown();
            return true;
        }
        // Directories, devices and pipes stop here; opening a pipe could block the window.
        if (!S_ISREG(st.st_mode)) {
            return false;
        }
        break;
    }
    const bool shown = ShowRouted(path);
    // Emitted also when ShowRouted returns false, so a listener must look at CurrentPlayer to
    // learn whether anything is open.
    emit ElementShown();
    return shown;
}

bool MainPlayer::ShowRouted(const QByteArray& path) {
    // The old element goes first because CloseMedia finds the control to close by CurrentPlayer,
    // which the openers below overwrite. InfoOnly is closed too, which puts the toolbar and menus
    // back.
    if (playback_.CurrentPlayer != CurrentPlayer::NoPlayer) {
        CloseMedia();
    }
    const QString extension = shell::CanonicalExtension(common::ExtensionOf(path));
    const shell::MediaKind kind = shell::MediaKindOf(extension);
    // Counted for the shows; there is no heap to compact.
    playback_.ShowCount = playback_.ShowCount >= 9 ? 1 : playback_.ShowCount + 1;
    window_.CmdLaunch.setEnabled(true);

    const settings::InitOptions& init = settings_.init;
    playback_.ViewMode =
        ViewModesOf(init.videoView, init.imageView, init.soundView, init.animationView);
    playback_.CurrentPath = path;
    playback_.DisplayName = common::DisplayPath(common::FileNameOf(path));
    ResetPlayState();
    // Only a movie asks: the first one starts the movie engine.
    const bool movie = kind == shell::MediaKind::KindVideo && extension != "AVI";
    const bool movieEngine = movie && setup_.movieEngineAvailable && setup_.movieEngineAvailable();
    const Route route = RouteOf(kind, extension, playback_.ViewMode, movieEngine);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Takes the wait cursor off on each way out of the function. The messages shown by the openers
    // swap it for an arrow with one restore and one set, so there is still a single override left
    // to remove here.
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restoreCursor;

    Opened opened = Opened::Shown;
    switch (kind) {
    case shell::MediaKind::KindVideo:
        if (extension == "AVI") {
            // True means failure: the user has been told, and nothing was opened.
            if (CheckVideoFile(path)) {
                return false;
            }
            if (route.window == ViewerWindow::Preview) {
                UnloadCover();
                opened = OpenVideoPreview();
            } else {
                // Full screen leaves the cover up. CloseMedia also leaves it during AutoPLAY, so
                // it stays between two full-screen files of a show.
                if (route.window != ViewerWindow::FullScreen) {
                    UnloadCover();
                }
                opened = OpenInViewer(route.player, extension);
            }
            break;
        }
        if (!movieEngine) {
            prompter_.MessageBox(QStringLiteral("QuickTime for Windows not loaded."),
                                 platform::kOkOnly, QStringLiteral("QuickTime for Windows"));
            playback_.CurrentPlayer = CurrentPlayer::InfoOnly;
            return true;
        }
        if (route.window == ViewerWindow::Preview) {
            UnloadCover();
            opened = OpenMoviePreview();
        } else {
            opened = OpenInViewer(route.player, extension);
        }
        break;
    case shell::MediaKind::KindAnimation:
        if (auto item = window_.mnuO.find(0); item != window_.mnuO.end()) {
            item->second->setEnabled(true);
        }
        if (route.window != ViewerWindow::FullScreen) {
            UnloadCover();
        }
        opened = OpenInViewer(route.player, extension);
        break;
    case shell::MediaKind::KindWave:
    case shell::MediaKind::KindMidi:
        if (route.window == ViewerWindow::Preview) {
            UnloadCover();
            opened = OpenAudioPreview(route.player, extension);
        } else {
            opened = OpenInViewer(route.player, extension);
        }
        break;
    case shell::MediaKind::KindImage:
        // The icon preview has no result to test: opened keeps its first value, Shown, even when
        // the icon cannot be decoded.
        if (route.player == CurrentPlayer::PreviewIcon) {
            UnloadCover();
            ShowIconPreview();
            break;
        }
        if (auto item = window_.mnuO.find(0); item != window_.mnuO.end()) {
            item->second->setEnabled(true);
        }
        if (route.window == ViewerWindow::Preview) {
            UnloadCover();
            opened = ShowImagePreview(route.player);
        } else {
            if (route.window != ViewerWindow::FullScreen) {
                UnloadCover();
            }
            opened = OpenInViewer(route.player, extension);
        }
        break;
    default:
        // A file without a player leaves the cover alone while a show is running.
        if (!playback_.AutoPLAYActive) {
            UnloadCover();
        }
        playback_.CurrentPlayer = CurrentPlayer::InfoOnly;
        break;
    }
    // A batch file has passed through the default case above, so CurrentPlayer is already InfoOnly
    // and the toolbar follows from that. During AutoPLAY, or with no handler set, it is kept as
    // information only.
    if (kind == shell::MediaKind::KindBatch && !playback_.AutoPLAYActive && openBatchFile) {
        ShowToolbarModeOf(kind, extension, false);
        openBatchFile(path);
        return true;
    }
    if (opened == Opened::Refused) {
        return false;
    }
    // Counts as success: the file could not be shown, but its information can be read.
    if (opened == Opened::InfoOnly) {
        InfoOnlyContinuation();
        return true;
    }
    ShowToolbarModeOf(kind, extension, route.window == ViewerWindow::FullScreen);
    // The default case reaches this point as InfoOnly, with nothing open that item 4 could act on.
    if (playback_.CurrentPlayer != CurrentPlayer::NoPlayer &&
        playback_.CurrentPlayer != CurrentPlayer::InfoOnly) {
        if (auto item = window_.mnuO.find(4); item != window_.mnuO.end()) {
            item->second->setEnabled(true);
        }
    }
    return true;
}

void MainPlayer::ResetPlayState() {
    playback_.PlayState = QStringLiteral("Stopped");
    playback_.UserHalted = false;
    playback_.PositionText.clear();
    if (!playback_.AutoPLAYActive) {
        // The play command takes the loop slider's count.
        playback_.LoopsLeft = 0;
    }
}

// An index without an entry in mnuO is passed over.
void MainPlayer::SetMenuItem(int index, bool enabled) {
    if (auto item = window_.mnuO.find(index); item != window_.mnuO.end()) {
        item->second->setEnabled(enabled);
    }
}

// Opens CurrentPath again in a viewer window. The caller must have run CloseMedia first, which
// keeps CurrentPath. True is returned only when the viewer shows the file; an InfoOnly result
// switches the toolbar and still returns false.
bool MainPlayer::Reopen(CurrentPlayer player) {
    const QString extension = shell::CanonicalExtension(common::ExtensionOf(playback_.CurrentPath));
    ResetPlayState();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restoreCursor;
    const Opened opened = OpenInViewer(player, extension);
    if (opened == Opened::InfoOnly) {
        InfoOnlyContinuation();
    }
    emit ElementShown();
    if (opened != Opened::Shown) {
        return false;
    }
    SetMenuItem(4, true);
    window_.RefreshFileInfo();
    return true;
}

// Three cases: the element is already in its actual-size window and is brought to the front; it
// has such a window and is closed and opened again there; or it has none, and only menu item 7
// changes.
void MainPlayer::ViewActualSize() {
    const CurrentPlayer player = playback_.CurrentPlayer;
    const std::optional<CurrentPlayer> target = ActualSizeTargetOf(player);
    if (target == player) {
        if (viewers_) {
            viewers_->BringToFront(player);
        }
    } else if (target) {
        CloseMedia();
        // CloseMedia has dropped the video handle, so the file is checked again to give
        // OpenInViewer the frame size.
        if (*target == CurrentPlayer::WindowVideo && CheckVideoFile(playback_.CurrentPath)) {
            return;
        }
        // CloseMedia has just disabled this item.
        SetMenuItem(0, true);
        if (Reopen(*target)) {
            const QString extension =
                shell::CanonicalExtension(common::ExtensionOf(playback_.CurrentPath));
            if (*target == CurrentPlayer::WindowImage ||
                *target == CurrentPlayer::WindowImagePict) {
                // Drawn pictures keep the toolbar as it is.
                if (!IsDrawnPictureKind(extension)) {
                    window_.SetToolbarMode(shell::kToolbarImage);
                }
            } else {
                window_.SetToolbarMode(shell::kToolbarPlaying);
            }
        }
    }
    SetMenuItem(7, false);
}

void MainPlayer::ViewFullScreen() {
    // A full-screen window that already exists is brought back instead of opening the file a
    // second time.
    if (viewers_ && viewers_->BringBackFullScreen()) {
        return;
    }
    const std::optional<CurrentPlayer> target = FullScreenTargetOf(playback_.CurrentPlayer);
    if (!target) {
        return;
    }
    // The video opens with the frame size its open check read.
    std::shared_ptr<const formats::AviFile> video = playback_.VideoFileHandle;
    CloseMedia();
    if (*target == CurrentPlayer::FullScreenMovie &&
        !(setup_.movieEngineAvailable && setup_.movieEngineAvailable())) {
        return;
    }
    // Put back after CloseMedia reset it. The shared pointer taken above kept the file alive
    // meanwhile, so it need not be read again.
    if (*target == CurrentPlayer::FullScreenVideo) {
        playback_.VideoFileHandle = std::move(video);
    }
    Reopen(*target);
}

void MainPlayer::ApplyColourOptions(int dither, int reduce, int increase) {
    // The next picture opens with them too.
    settings_.init.ditherMethod = dither;
    settings_.init.colourReduction = reduce;
    settings_.init.colourIncrease = increase;
    const QString extension = shell::CanonicalExtension(common::ExtensionOf(playback_.CurrentPath));
    // The picture on screen is changed at once in these two players; in others the stored choices
    // wait for the next picture. Drawn picture kinds are left out in the preview.
    if (playback_.CurrentPlayer == CurrentPlayer::PreviewImage && !IsDrawnPictureKind(extension)) {
        ApplyColourChoices(ImageMan1, dither, reduce, increase);
    } else if (playback_.CurrentPlayer == CurrentPlayer::WindowImage && viewers_) {
        viewers_->ShowImageAgain(dither, reduce, increase);
    }
}

void MainPlayer::InfoOnlyContinuation() {
    playback_.CurrentPlayer = CurrentPlayer::InfoOnly;
    window_.SetToolbarMode(shell::kToolbarInfoOnly);
}

void MainPlayer::ShowToolbarModeOf(shell::MediaKind kind, const QString& extension,
                                   bool fullScreen) {
    // The code indexes CommandAction without a range check, so it must be one of the command
    // codes; an entry without an action is skipped.
    const auto setCommand = [this](int code, bool enabled) {
        if (QAction* action = window_.CommandAction[static_cast<std::size_t>(code)]) {
            action->setEnabled(enabled);
        }
    };
    switch (kind) {
    case shell::MediaKind::KindVideo:
    case shell::MediaKind::KindAnimation:
        // Under a full-screen window the main toolbar is left as it is.
        if (!fullScreen) {
            window_.SetToolbarMode(shell::kToolbarPlaying);
        }
        break;
    case shell::MediaKind::KindWave:
    case shell::MediaKind::KindMidi:
        if (!fullScreen) {
            // A sound has no picture to show at full size.
            window_.SetToolbarMode(shell::kToolbarPlaying);
            setCommand(shell::kViewActualSize, false);
        }
        break;
    case shell::MediaKind::KindImage:
        if (extension == u"ICO") {
            if (!fullScreen) {
                window_.SetToolbarMode(shell::kToolbarPlaying);
                setCommand(shell::kViewActualSize, false);
            }
            setCommand(shell::kViewFullScreen, true);
        } else if (!IsDrawnPictureKind(extension) && settings_.init.imageView <= 1) {
            window_.SetToolbarMode(shell::kToolbarImage);
        }
        break;
    default:
        // Reached by kinds without a player, which ShowRouted has marked InfoOnly.
        if (playback_.CurrentPlayer == CurrentPlayer::InfoOnly) {
            window_.SetToolbarMode(shell::kToolbarInfoOnly);
        }
        break;
    }
}

// Returns true when the video cannot be opened, after telling the user why. On success the parsed
// file goes into VideoFileHandle, where OpenVideoPreview and OpenInViewer read the frame size.
bool MainPlayer::CheckVideoFile(const QByteArray& path) {
    VideoFileResult result = OpenVideoFile(path);
    if (auto* file = std::get_if<std::shared_ptr<const formats::AviFile>>(&result)) {
        playback_.VideoFileHandle = std::move(*file);
        return false;
    }
    window_.ShowTabLabels012();
    QApplication::restoreOverrideCursor();
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    Information(VideoOpenFailureMessage(std::get<VideoOpenFailure>(result)),
                QStringLiteral("AVI Error"));
    return true;
}

MainPlayer::Opened MainPlayer::RefuseOpen(const QString& reason) {
    // Built before CloseMedia, which unloads the control the reason came from.
    const QString text = OpenRefusedText(playback_.DisplayName, reason);
    CloseMedia();
    // A message box would hold up a running show, so during AutoPLAY the refusal is silent.
    if (!playback_.AutoPLAYActive) {
        QApplication::restoreOverrideCursor();
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        if (SoundsOn()) {
            window_.PlaySound(platform::kExclamation);
        }
        prompter_.MessageBox(text, platform::kExclamation, OpenRefusedTitle());
    }
    // The file's information is still there to read.
    return Opened::InfoOnly;
}

MainPlayer::Opened MainPlayer::OpenAudioPreview(CurrentPlayer player, const QString& extension) {
    // Set before the control is touched: if the open fails, RefuseOpen calls CloseMedia, which
    // chooses what to clean up by this value.
    playback_.CurrentPlayer = player;
    Picture1.setPixmap(CellOf(setup_.pictures.sound, SoundCellOf(extension)));
    Picture1.setGeometry(PreviewSoundPictureRect());
    Picture1.show();
    // Without a wave device the sound's picture is shown alone, with no transport panel, and this
    // still counts as shown. Headless media needs no device and goes on.
    if (extension == "WAV" && !setup_.headlessMedia && !settings_.windowsIni.WaveAudioInstalled()) {
        return Opened::Shown;
    }
    AVIplyr.setGeometry(PreviewSoundPlayerRect());
    AVIplyr.SetCommand("Open");
    AVIplyr.SetFileName(playback_.CurrentPath);
    if (AVIplyr.Error() != media::mcierr::kNone) {
        return RefuseOpen(AVIplyr.ErrorText());
    }
    // Must come before Length is read, because lengths and positions are counted in the chosen
    // time format. Seeks from the slider are then in milliseconds too.
    AVIplyr.SetCommand("set time format milliseconds");
    playback_.PositionScale = SoundPositionScale(AVIplyr.Length());
    Sld_MCI.setMaximum(SliderValueOf(AVIplyr.Length(), playback_.PositionScale));
    AVIplyr.SetPosition(0);
    Pan_MCI.show();
    MCI_Str.show();
    AVIplyr.show();
    // During a show both buttons are disabled, so the user cannot start or stop the sound from the
    // panel.
    if (playback_.AutoPLAYActive) {
        mainStrip_.SetButton(0, 0, false);
        CmdMCI[1].setEnabled(false);
    } else {
        window_.ShowTabLabels012();
    }
    ShowPlayState();
    return Opened::Shown;
}

MainPlayer::Opened MainPlayer::OpenVideoPreview() {
    if (auto item = window_.mnuO.find(0); item != window_.mnuO.end()) {
        item->second->setEnabled(true);
    }
    playback_.CurrentPlayer = CurrentPlayer::PreviewVideo;
    AVIplyr.SetCommand("Open");
    AVIplyr.SetFileName(playback_.CurrentPath);
    if (AVIplyr.Error() != media::mcierr::kNone) {
        return RefuseOpen(AVIplyr.ErrorText());
    }
    // Length, position and slider seeks count frames from here on, not milliseconds as for a
    // sound.
    AVIplyr.SetCommand("set time format frames");
    playback_.PositionScale = FramePositionScale(AVIplyr.Length());
    Sld_MCI.setMaximum(SliderValueOf(AVIplyr.Length(), playback_.PositionScale));
    // Used without a null check: CheckVideoFile must have succeeded for this path, as ShowRouted
    // makes sure before calling.
    const auto& info = playback_.VideoFileHandle->info;
    AVIplyr.setGeometry(
        PreviewVideoRect(static_cast<int>(info.width), static_cast<int>(info.height)));
    // Seeking to the start shows the first frame.
    AVIplyr.SetPosition(0);
    AVIplyr.show();
    Pan_MCI.show();
    MCI_Str.show();
    if (playback_.AutoPLAYActive) {
        mainStrip_.SetButton(0, 0, false);
        CmdMCI[1].setEnabled(false);
    } else {
        CmdMCI[1].setEnabled(false);
    }
    ShowPlayState();
    return Opened::Shown;
}

MainPlayer::Opened MainPlayer::OpenMoviePreview() {
    playback_.CurrentPlayer = CurrentPlayer::PreviewMovie;
    // More than 256 colours on every display this runs on.
    QTMovie1.SetOptionFlags(QTMovie1.OptionFlags() | 8);
    const MovieLoad load = LoadMovie(QTMovie1, playback_.CurrentPath);
    // Stored before the failure test; on a failed load CloseMedia sets it back to kMovieNormal.
    playback_.MovieKind = load.kind;
    playback_.MovieFrameTime = load.frameTime;
    if (load.kind == kMovieFailed) {
        return RefuseOpen(QTMovie1.ErrorText());
    }
    // Kept so that ToggleMainPlayback can tell that the movie stands at its end and has to be
    // rewound.
    movieDuration_ = QTMovie1.Duration();
    const QSize natural = QTMovie1.NaturalSize();
    const bool vr = load.kind == kMovieVr;
    // A VR movie is not played along a time line, so it gets no slider scale, and its transport
    // panel is hidden below.
    if (!vr) {
        playback_.PositionScale = load.positionScale;
        Sld_MCI.setMaximum(SliderValueOf(load.frameCount, load.positionScale));
    }
    for (int item : {0, 7}) {
        if (auto found = window_.mnuO.find(item); found != window_.mnuO.end()) {
            found->second->setEnabled(true);
        }
    }
    if (vr) {
        QTMovie1.setGeometry(PreviewVrMovieRect(natural.width(), natural.height()));
        // A larger picture is centred by a negative offset: 320 by 240 gives (172 - 320) / 2 = -74
        // and (125 - 240) / 2 = -57, so its middle shows in the preview.
        if (natural.width() > 160 || natural.height() > 120) {
            QTMovie1.SetViewOffsets((172 - natural.width()) / 2, (125 - natural.height()) / 2);
        }
        Pan_MCI.hide();
        MCI_Str.setText(QStringLiteral("[QuickTime VR]"));
    } else {
        QTMovie1.setGeometry(PreviewVideoRect(natural.width(), natural.height()));
        Pan_MCI.show();
        MCI_Str.setText(QStringLiteral("[Stopped, Frm: 0]"));
    }
    MCI_Str.show();
    QTMovie1.show();
    if (playback_.AutoPLAYActive) {
        mainStrip_.SetButton(0, 0, false);
        CmdMCI[1].setEnabled(false);
    } else {
        CmdMCI[1].setEnabled(false);
    }
    return Opened::Shown;
}

MainPlayer::Opened MainPlayer::ShowImagePreview(CurrentPlayer player) {
    playback_.CurrentPlayer = player;
    if (player == CurrentPlayer::PreviewImagePict) {
        // There is no loader for this kind of picture.
        return playback_.AutoPLAYActive ? Opened::InfoOnly : Opened::Refused;
    }
    ImageMan1.SetFileName(playback_.CurrentPath);
    if (ImageMan1.Status() != image::ImageMan::kLoaded) {
        // No message during a show; the file counts as information only and the show is not held
        // up.
        if (playback_.AutoPLAYActive) {
            return Opened::InfoOnly;
        }
        QApplication::restoreOverrideCursor();
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        Information(ImageErrorText(ImageMan1.ErrorText()), QStringLiteral("Image Error"));
        // The error text has been read by now; an empty name then unloads the control, and
        // CurrentPlayer goes back to NoPlayer, because no CloseMedia follows.
        ImageMan1.SetFileName(QByteArray());
        playback_.CurrentPlayer = CurrentPlayer::NoPlayer;
        return Opened::Refused;
    }
    ImageMan1.setGeometry(PreviewImageRect(ImageMan1.PixelWidth(), ImageMan1.PixelHeight()));
    ImageMan1.show();
    return Opened::Shown;
}

void MainPlayer::ShowIconPreview() {
    playback_.CurrentPlayer = CurrentPlayer::PreviewIcon;
    // The format is named, so the bytes are decoded as an icon whatever the file name says. A file
    // that cannot be read or decoded leaves an empty picture.
    const QImage icon = QImage::fromData(ReadSmallFile(playback_.CurrentPath), "ICO");
    Picture1.setPixmap(icon.isNull() ? QPixmap() : QPixmap::fromImage(icon));
    Picture1.setGeometry(PreviewIconRect());
    Picture1.show();
}

// Hands the current file to the viewer windows and turns their numeric answer into an Opened
// value. Without viewers the file is information only.
MainPlayer::Opened MainPlayer::OpenInViewer(CurrentPlayer player, const QString& extension) {
    if (!viewers_) {
        return Opened::InfoOnly;
    }
    // Set before Open, so that CloseMedia finds the right window to close when the control refuses
    // the file.
    playback_.CurrentPlayer = player;
    ViewerOpen open;
    open.player = player;
    open.path = playback_.CurrentPath;
    open.extension = extension;
    // Only a checked AVI has a handle; for other files the frame size keeps its default.
    if (playback_.VideoFileHandle) {
        open.frameSize = QSize(static_cast<int>(playback_.VideoFileHandle->info.width),
                               static_cast<int>(playback_.VideoFileHandle->info.height));
    }
    switch (viewers_->Open(open)) {
    case 1:
        return Opened::Shown;
    // CurrentPlayer still names the viewer here; the callers replace it through
    // InfoOnlyContinuation.
    case 2:
        return Opened::InfoOnly;
    case 3:
        // Its control refused the file (the window told the user): the element is closed and
        // the file's information is still there to read.
        CloseMedia();
        return Opened::InfoOnly;
    default:
        playback_.CurrentPlayer = CurrentPlayer::NoPlayer;
        return Opened::Refused;
    }
}

void MainPlayer::UnloadCover() {
    if (viewers_) {
        viewers_->UnloadCover();
    }
}

// Closes whatever CurrentPlayer names and puts the window into its nothing-open state. It may be
// called with nothing open: the switch then does nothing, but the toolbar and menus are still
// reset and ElementClosed is still emitted. CurrentPath is kept, so the same file can be opened
// again in another view.
void MainPlayer::CloseMedia() {
    // Stopped first, so that no tick asks a movie for its position while it is being unloaded.
    window_.Timer3.stop();
    const CurrentPlayer player = playback_.CurrentPlayer;
    switch (player) {
    case CurrentPlayer::PreviewVideo:
    case CurrentPlayer::PreviewAudioMid:
    case CurrentPlayer::PreviewAudioRmi:
    case CurrentPlayer::PreviewAudioWav:
        AVIplyr.SetCommand("Stop");
        AVIplyr.hide();
        MCI_Str.hide();
        Pan_MCI.hide();
        AVIplyr.SetFileName(QByteArray());
        AVIplyr.SetCommand("Close");
        ResetMainTransport();
        // Set through the helper so that moving the slider to 0 does not send a seek to the closed
        // device.
        SetSliderByProgram(0);
        playback_.VideoFileHandle.reset();
        Picture1.hide();
        Picture1.clear();
        break;
    case CurrentPlayer::PreviewMovie:
        QTMovie1.hide();
        MCI_Str.hide();
        Pan_MCI.hide();
        QTMovie1.SetFileName(QByteArray());
        ResetMainTransport();
        SetSliderByProgram(0);
        Picture1.clear();
        playback_.MovieKind = kMovieNormal;
        break;
    case CurrentPlayer::PreviewImage:
    case CurrentPlayer::PreviewImagePict:
        ImageMan1.hide();
        ImageMan1.SetFileName(QByteArray());
        break;
    case CurrentPlayer::PreviewIcon:
        Picture1.hide();
        Picture1.clear();
        break;
    case CurrentPlayer::NoPlayer:
    case CurrentPlayer::InfoOnly:
        break;
    // Each player not named above is taken to be a viewer window; a new preview player needs its
    // own case, or its control stays open.
    default:
        if (viewers_) {
            viewers_->Close(player);
        }
        playback_.VideoFileHandle.reset();
        playback_.MovieKind = kMovieNormal;
        break;
    }
    // Between the files of a show the cover stays up and the menus keep their playing state.
    if (!playback_.AutoPLAYActive) {
        UnloadCover();
        EnableMenusAfterPlaying();
    }
    window_.SetToolbarMode(shell::kToolbarNothingOpen);
    // Everything that needs an open element is disabled here; the openers enable again what suits
    // the next one.
    for (int item : {0, 4, 7, 8, 9, 10, 11}) {
        if (auto found = window_.mnuO.find(item); found != window_.mnuO.end()) {
            found->second->setEnabled(false);
        }
    }
    playback_.CurrentPlayer = CurrentPlayer::NoPlayer;
    streams_.Reset();
    MCI_Str.clear();
    // Emitted last, so that listeners already see NoPlayer and the reset controls.
    emit ElementClosed();
}

void MainPlayer::ResetMainTransport() {
    mainStrip_.SetButton(0, kPlayPauseCell, true);
    mainStrip_.SetButton(1, kStopGreyedCell, false);
}

// setValue emits valueChanged before it returns, and OnSliderMoved would take that for the user's
// hand and seek. The flag covers just this call.
void MainPlayer::SetSliderByProgram(int value) {
    sliderByProgram_ = true;
    Sld_MCI.setValue(value);
    sliderByProgram_ = false;
}

// Starts the element but never pauses it: a toggle is sent only when it is not playing yet. VR
// movies have nothing to play, and elements in viewer windows are passed on.
void MainPlayer::PlayElement() {
    if (IsPreviewDevice() || IsPreviewMovie()) {
        const bool vr = IsPreviewMovie() && playback_.MovieKind == kMovieVr;
        if (!vr && playback_.PlayState != QLatin1String("Playing")) {
            ToggleMainPlayback();
        }
    } else if (viewers_) {
        viewers_->PlayElement();
    }
}

void MainPlayer::ToggleMainPlayback() {
    if (!IsPreviewDevice() && !IsPreviewMovie()) {
        return;
    }
    // The picture on the button is the state that counts: the play cell means start or resume,
    // anything else means pause.
    if (ShowsPlay(mainStrip_)) {
        // A count above 0 is kept, so resuming after a pause goes on with the loops left, and
        // PlaySample can set 1 beforehand. At 0 the slider is read, with at least 1: a slider at
        // 0, or none, plays once.
        if (playback_.LoopsLeft <= 0) {
            playback_.LoopsLeft = window_.InfoPanel1.SldLoops2
                                      ? std::max(window_.InfoPanel1.SldLoops2->value(), 1)
                                      : 1;
        }
        playback_.ReplayAllowed = true;
        playback_.PlayFinished = false;
        mainStrip_.SetButton(0, kPauseCell, true);
        mainStrip_.SetButton(1, kStopEnabledCell, true);
        if (IsPreviewMovie()) {
            // A movie standing at its end would finish at once, so it starts over.
            if (QTMovie1.CurrentTime() >= movieDuration_) {
                QTMovie1.SetCurrentTime(0);
            }
            QTMovie1.SetRate(QTMovie1.PreferredRate());
            window_.Timer3.start();
            playback_.PlayState = QStringLiteral("Playing");
            playback_.UserHalted = false;
            DisableMenusWhilePlaying();
            // Called by hand, since the movie control is connected here only for its end and its
            // errors, not for mode changes.
            OnMovieModeChange(QStringLiteral("playing"));
        } else {
            if (AVIplyr.Position() >= AVIplyr.End()) {
                AVIplyr.SetCommand("Seek to start");
            }
            // With this view the panel does not follow the play: right after the command the
            // buttons, slider and state go back to stopped, and the video is put at its start.
            if (playback_.CurrentPlayer == CurrentPlayer::PreviewVideo &&
                playback_.ViewMode.video == 2) {
                AVIplyr.SetCommand("Play fullscreen");
                SetSliderByProgram(0);
                ResetMainTransport();
                playback_.PlayState = QStringLiteral("Stopped");
                playback_.UserHalted = true;
                AVIplyr.SetCommand("Seek to start");
            } else {
                // The state is set before the command, so that mode changes arriving while it runs
                // already find "Playing".
                playback_.PlayState = QStringLiteral("Playing");
                playback_.UserHalted = false;
                AVIplyr.SetCommand("Play");
                if (AVIplyr.Error() != 0) {
                    // No output opens for the sound: the play ends before it began, and says so.
                    OnEngineError(AVIplyr.ErrorText());
                    // Returning here skips the line below that enables the stop button, which
                    // OnEngineError has just greyed.
                    return;
                }
                DisableMenusWhilePlaying();
            }
        }
    } else {
        // Pausing leaves LoopsLeft and the position alone, so the next click resumes from here.
        mainStrip_.SetButton(0, kPlayPauseCell, true);
        playback_.PlayState = QStringLiteral("Paused");
        playback_.UserHalted = true;
        if (IsPreviewMovie()) {
            QTMovie1.SetRate(0);
            window_.Timer3.stop();
            OnMovieModeChange(QStringLiteral("paused"));
        } else {
            AVIplyr.SetCommand("Pause");
        }
    }
    CmdMCI[1].setEnabled(true);
    ShowPlayState();
}

void MainPlayer::StopMainPlayback() {
    if (!IsPreviewDevice() && !IsPreviewMovie()) {
        return;
    }
    // Buttons and UserHalted are set before the stop command, so a "stopped" report that follows
    // is seen as the user's own stop and not as the end of a play.
    ResetMainTransport();
    playback_.PlayState = QStringLiteral("Stopped");
    playback_.UserHalted = true;
    if (IsPreviewMovie()) {
        QTMovie1.SetRate(0);
        QTMovie1.SetCurrentTime(0);
        window_.Timer3.stop();
        OnMovieModeChange(QStringLiteral("stopped"));
    } else {
        AVIplyr.SetCommand("Stop");
        AVIplyr.SetCommand("Seek to start");
    }
    SetSliderByProgram(0);
    ShowPlayState();
}

// Plays the element once from its start, whatever the loop slider says.
void MainPlayer::PlaySample() {
    if (!IsPreviewDevice() && !IsPreviewMovie()) {
        return;
    }
    // A playing element is stopped first; otherwise the toggle at the end would pause it.
    if (!ShowsPlay(mainStrip_)) {
        StopMainPlayback();
    }
    playback_.LoopsLeft = 1;
    if (IsPreviewMovie()) {
        QTMovie1.SetCurrentTime(0);
    } else {
        AVIplyr.SetCommand("Seek to start");
    }
    ToggleMainPlayback();
}

void MainPlayer::OnDeviceModeChange(const QString& mode) {
    // Reports that arrive after the element was closed, or while another kind is open, are
    // ignored.
    if (!IsPreviewDevice()) {
        return;
    }
    UpdatePositionText();
    const ModeOutcome outcome = ApplyDeviceMode(playback_, AVIplyr, mode, true);
    if (mode == QLatin1String("playing")) {
        DisableMenusWhilePlaying();
    } else if (mode == QLatin1String("paused")) {
        EnableMenusAfterPlaying();
    }
    ShowModeOutcome(outcome);
}

// Shared by the device, the movie control and a failed start in ToggleMainPlayback.
void MainPlayer::OnEngineError(const QString& text) {
    if (!IsPreviewDevice() && !IsPreviewMovie()) {
        return;
    }
    // The "stopped" that follows must neither replay nor count as a second end.
    playback_.LoopsLeft = 0;
    playback_.UserHalted = true;
    playback_.PlayState = QStringLiteral("Stopped");
    playback_.PlayFinished = true;
    window_.Timer3.stop();
    // The error is shown on the panel like a normal end: buttons, menus and slider go back to the
    // start. During AutoPLAY that is all that happens, with no sound or message box.
    ShowModeOutcome(ModeOutcome::Finished);
    if (!playback_.AutoPLAYActive) {
        if (SoundsOn()) {
            window_.PlaySound(platform::kExclamation);
        }
        prompter_.MessageBox(text, platform::kExclamation, QStringLiteral("Playback Error"));
    }
}

void MainPlayer::OnMovieModeChange(const QString& mode) {
    if (!IsPreviewMovie()) {
        return;
    }
    if (mode == QLatin1String("playing")) {
        DisableMenusWhilePlaying();
    } else if (mode == QLatin1String("paused")) {
        EnableMenusAfterPlaying();
    }
    // The timer is passed along because the movie's position is followed by it.
    const ModeOutcome outcome = ApplyMovieMode(playback_, QTMovie1, mode, &window_.Timer3);
    ShowModeOutcome(outcome);
}

// Finished puts the whole panel back, while Halted frees the menus and disables stop but leaves
// the slider where it is. Replay changes no buttons, as playing goes on. The status text is
// renewed in each case.
void MainPlayer::ShowModeOutcome(ModeOutcome outcome) {
    switch (outcome) {
    case ModeOutcome::Finished:
        ResetMainTransport();
        EnableMenusAfterPlaying();
        SetSliderByProgram(0);
        window_.InfoPanel1.EnableSettingsSliders(playback_.CurrentPlayer);
        break;
    case ModeOutcome::Replay:
        break;
    case ModeOutcome::Halted:
        EnableMenusAfterPlaying();
        CmdMCI[1].setEnabled(false);
        break;
    case ModeOutcome::None:
        break;
    }
    ShowPlayState();
}

// Returns true when a show is running and the user has been told, so the caller must then drop its
// command.
bool MainPlayer::RefuseDuringAutoPLAY() {
    if (!playback_.AutoPLAYActive) {
        return false;
    }
    if (SoundsOn()) {
        window_.PlaySound(platform::kExclamation);
    }
    prompter_.MessageBox(QStringLiteral("This option is not available during AutoPLAY!"),
                         platform::kExclamation, QStringLiteral("AutoPLAY Notification"));
    // Handles events that queued up behind the box; they can change the player's state before the
    // caller goes on.
    QApplication::processEvents();
    return true;
}

// Copies the picture of the current element where its player has one; sounds and movies fall to
// the default and leave the clipboard untouched. A null video frame also leaves the old contents
// in place.
void MainPlayer::CopyToClipboard() {
    QClipboard* clipboard = QApplication::clipboard();
    switch (playback_.CurrentPlayer) {
    case CurrentPlayer::PreviewIcon:
        clipboard->clear();
        clipboard->setPixmap(Picture1.pixmap());
        break;
    case CurrentPlayer::PreviewImagePict:
        if (SoundsOn()) {
            window_.PlaySound(platform::kInformation);
        }
        prompter_.MessageBox(QStringLiteral("Not available at this time."), platform::kInformation,
                             QStringLiteral("Copy to Clipboard"));
        break;
    case CurrentPlayer::PreviewImage: {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ImageMan1.CopyToClipboard();
        QApplication::restoreOverrideCursor();
        break;
    }
    case CurrentPlayer::PreviewVideo:
        // The device's own frame at its position, never a grab of the screen.
        if (const QImage frame = AVIplyr.Frame(); !frame.isNull()) {
            clipboard->setImage(frame);
        }
        break;
    case CurrentPlayer::WindowAnimation:
    case CurrentPlayer::WindowVideo:
        if (viewers_) {
            // The window is brought to the front before its picture is asked for.
            viewers_->BringToFront(playback_.CurrentPlayer);
            if (const QImage frame = viewers_->ElementPicture(playback_.CurrentPlayer);
                !frame.isNull()) {
                clipboard->setImage(frame);
            }
        }
        break;
    default:
        break;
    }
}

void MainPlayer::OfferStatusText() {
    const QString text = MCI_Str.text();
    if (text.isEmpty()) {
        return;
    }
    if (SoundsOn()) {
        window_.PlaySound(platform::kQuestion);
    }
    const int answer = prompter_.MessageBox("Copy '" + text + "' to the Clipboard?",
                                            platform::kYesNo + platform::kQuestion,
                                            QStringLiteral("Copy to Clipboard"));
    if (answer == platform::kReplyYes) {
        QApplication::clipboard()->setText(text);
    }
}

bool MainPlayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &MCI_Str && event->type() == QEvent::MouseButtonDblClick) {
        OfferStatusText();
        // True ends the event here, so the label does not handle the double-click as well.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void MainPlayer::UpdatePositionText() {
    std::int64_t position = 0;
    // A device ID of 0 means no device is open, as after a WAV preview without a wave device; the
    // position is then 0.
    if (IsPreviewDevice() && AVIplyr.DeviceID() != 0) {
        position = AVIplyr.Position();
    }
    const std::int64_t time = IsPreviewMovie() ? QTMovie1.CurrentTime() : 0;
    playback_.PositionText =
        PositionTextOf(playback_.CurrentPlayer, position, time, playback_.MovieFrameTime);
}

void MainPlayer::ShowPlayState() {
    UpdatePositionText();
    ShowStatus();
}

void MainPlayer::ShowStatus() {
    // A VR movie has no position, so a fixed text takes the place of state and position.
    if (IsPreviewMovie() && playback_.MovieKind == kMovieVr) {
        MCI_Str.setText(QStringLiteral("[QuickTime VR]"));
        return;
    }
    MCI_Str.setText(StatusTextOf(playback_.PlayState, playback_.PositionText));
}

// Turns a move by the user into a seek. It works only while the element is halted, so a playing
// one is not disturbed.
void MainPlayer::OnSliderMoved(int value) {
    if (sliderByProgram_ || !playback_.UserHalted) {
        return;
    }
    // Widened to 64 bits before the multiplication. With a scale of 10, slider value 25 means 250:
    // frames for a video, milliseconds for a sound.
    const std::int64_t scaled = static_cast<std::int64_t>(value) * playback_.PositionScale;
    if (IsPreviewDevice()) {
        AVIplyr.SetCommand("seek to " + QString::number(scaled));
    } else if (IsPreviewMovie() && playback_.MovieKind != kMovieVr) {
        // A movie seeks in time units, so the frame number is multiplied by the frame time: frame
        // 250 at 40 units per frame is time 10000.
        QTMovie1.SetCurrentTime(scaled * playback_.MovieFrameTime);
    } else {
        return;
    }
    ShowPlayState();
}

void MainPlayer::OnDevicePosition(std::int64_t position) {
    // While the user drags the handle of a halted element, the device's own reports would pull it
    // back. They are also ignored while the volume slider is held.
    if (!IsPreviewDevice() || (playback_.UserHalted && Sld_MCI.isSliderDown()) ||
        playback_.VolumeSliderHeld) {
        return;
    }
    SetSliderByProgram(SliderValueOf(position, playback_.PositionScale));
}

void MainPlayer::FollowPosition() {
    // The frame time is the divisor below, so 0 has to be caught here; a handle being dragged is
    // left to the user.
    if (!IsPreviewMovie() || playback_.MovieKind == kMovieVr || Sld_MCI.isSliderDown() ||
        playback_.MovieFrameTime <= 0) {
        return;
    }
    // The reverse of OnSliderMoved: time 10000 at 40 units per frame is frame 250, which
    // SliderValueOf then scales.
    SetSliderByProgram(
        SliderValueOf(QTMovie1.CurrentTime() / playback_.MovieFrameTime, playback_.PositionScale));
}

void MainPlayer::DisableMenusWhilePlaying() {
    window_.SetMenusWhilePlaying(true);
}

void MainPlayer::EnableMenusAfterPlaying() {
    window_.SetMenusWhilePlaying(false);
}

} // namespace kv::play
