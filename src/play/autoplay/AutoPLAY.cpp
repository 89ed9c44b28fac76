/*
 * Plays the entries of a file list one after another as a show, driven by two transport strips,
 * list selections and timers. Play leads through RunAutoPLAY to Advance, which shows an entry,
 * starts it and notes in wait_ what will end it; a tick or a player's end signal then reaches
 * EntryDone, which schedules the next Advance. StopAutoPLAY only leaves a request in a running
 * show, and the next Advance carries it out through EndShow, which restores what BeginShowState
 * changed. Advance runs from the zero-length advance_ timer, not directly from the code that asks
 * for it.
 */
#include "play/autoplay/AutoPLAY.h"

#include "common/DisplayName.h"
#include "common/PathText.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/desktop/Services.h"
#include "platform/media/MCIWND.h"
#include "platform/media/QTMovie.h"
#include "platform/media/VBAnimation.h"
#include "play/windows/PlayerWindows.h"
#include "shell/FM1.h"
#include "shell/buttons/MainToolbar.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace kv::play {

namespace {

// 2535 twips.
constexpr int kControlWindowWidth = 169;

const QString kShowTitle = QStringLiteral("AutoPLAY");

} // namespace

// The panel's strip is the one that holds the state and is read back by ButtonCell. A hidden
// control window is skipped here and catches up through CopyToControlWindow.
void AutoPLAY::Strips::SetButton(int index, int cell, bool enabled) {
    panel_.CmdCntrl->SetButtonCell(index, cell);
    panel_.CmdCntrl->SetButtonEnabled(index, enabled);
    if (control_.isVisible()) {
        control_.CmdCntrl->SetButtonCell(index, cell);
        control_.CmdCntrl->SetButtonEnabled(index, enabled);
    }
}

int AutoPLAY::Strips::ButtonCell(int index) const {
    return panel_.CmdCntrl->ButtonCell(index);
}

void AutoPLAY::Strips::CopyToControlWindow() {
    for (int i = 0; i < TransportStrip::kButtons; ++i) {
        control_.CmdCntrl->SetButtonCell(i, panel_.CmdCntrl->ButtonCell(i));
        control_.CmdCntrl->SetButtonEnabled(i, panel_.CmdCntrl->ButtonEnabled(i));
    }
}

// The later members are built from context_ and not from the moved-from parameter, so context_ has
// to be declared before them in the class.
AutoPLAY::AutoPLAY(ShowContext context, AutoPLAYPan& panel, frmAPC& control)
    : context_(std::move(context)), playback_(context_.playback), panel_(panel), control_(control),
      strips_(panel, control), source_(context_.window, context_.currentDir),
      timer1_(context_.window.Timer1) {
    advance_.setSingleShot(true);
    advance_.setInterval(0);
    connect(&advance_, &QTimer::timeout, this, &AutoPLAY::Advance);
    connect(&timer1_, &QTimer::timeout, this, &AutoPLAY::OnTick);
    connect(panel_.CmdCntrl, &TransportStrip::ButtonClicked, this, &AutoPLAY::AutoPLAYCommand);
    connect(control_.CmdCntrl, &TransportStrip::ButtonClicked, this, &AutoPLAY::AutoPLAYCommand);
    control_.showRuns = [this] { return Active(); };
    control_.command = [this](int action) { AutoPLAYCommand(action); };
    control_.endShow = [this] {
        if (Active()) {
            ExitAutoPLAY();
        }
    };
    control_.help = context_.help;
    // Puts the strips in the stopped state and sets startShowOnPlay_, so the first play starts a
    // show instead of resuming one.
    SetButtons(1);
    WatchPlayers();
}

// Timer1 belongs to the main window and would go on ticking after the show object is gone, so it
// is stopped here.
AutoPLAY::~AutoPLAY() {
    advance_.stop();
    timer1_.stop();
}

void AutoPLAY::WatchPlayers() {
    // The players count their ends first; the show looks once their handlers are done.
    const auto queued = Qt::QueuedConnection;
    std::vector<media::MCIWND*> devices;
    std::vector<media::VBAnimation*> animations;
    std::vector<media::QTMovie*> movies;
    if (context_.players.previewDevice) {
        devices.push_back(context_.players.previewDevice);
    }
    if (context_.players.previewMovie) {
        movies.push_back(context_.players.previewMovie);
    }
    if (PlayerWindows* windows = context_.players.windows) {
        devices.push_back(windows->VideoWindow().AVIplyr);
        devices.push_back(windows->FullScreen().AVIplyr);
        movies.push_back(windows->VideoWindow().QTMovie1);
        movies.push_back(windows->FullScreen().QTMovie1);
        animations.push_back(windows->AnimationWindow().aaplay1);
        animations.push_back(windows->FullScreen().aaplay1);
    }
    for (media::MCIWND* device : devices) {
        connect(device, &media::MCIWND::ModeChange, this, &AutoPLAY::CheckPlayFinished, queued);
    }
    for (media::QTMovie* movie : movies) {
        connect(movie, &media::QTMovie::MovieEnded, this, &AutoPLAY::CheckPlayFinished, queued);
    }
    for (media::VBAnimation* animation : animations) {
        connect(animation, &media::VBAnimation::PlayEnd, this, &AutoPLAY::CheckPlayFinished,
                queued);
    }
}

// While a show runs, button 0 offers pause; finding the play cell there during an active show is
// what marks it as paused.
bool AutoPLAY::Paused() const {
    return Active() && ShowsPlay(strips_);
}

int AutoPLAY::ButtonCell(int index) const {
    return strips_.ButtonCell(index);
}

// startShowOnPlay_ tells the two meanings of play apart. Stop sets it, so the next play starts a
// show; a press of button 0 that leaves the play cell showing was a pause and clears it, so the
// next play resumes.
void AutoPLAY::SetButtons(int action) {
    SetTransportButtons(strips_, action, playback_);
    if (action == 1) {
        startShowOnPlay_ = true;
    } else if (action == 0 && ShowsPlay(strips_)) {
        startShowOnPlay_ = false;
    }
}

void AutoPLAY::Sound(int kind) {
    if (context_.soundsOn && context_.soundsOn()) {
        context_.window.PlaySound(kind);
    }
}

int AutoPLAY::Ask(const QString& text, int style, const QString& title) {
    // The old value is put back instead of false, so a question asked inside another one does not
    // end the outer one's guard. While asking_ is set, CheckPlayFinished does not advance and
    // TakeSelectionChange swallows changes in the show's list.
    const bool wasAsking = asking_;
    asking_ = true;
    const int reply = context_.prompter.MessageBox(text, style, title);
    asking_ = wasAsking;
    return reply;
}

void AutoPLAY::AutoPLAYCommand(int action) {
    // The list is chosen only while no show is active; a running show keeps its own list even when
    // the user turns to another.
    if (!Active()) {
        sourceList_ = context_.selection.ActiveList;
    }
    itemCount_ = source_.Count(sourceList_);
    if (itemCount_ == 0) {
        strips_.SetButton(0, kPlayCell, true);
        Sound(platform::kExclamation);
        context_.prompter.MessageBox(QStringLiteral("Nothing to play!"),
                                     platform::kOkOnly | platform::kExclamation,
                                     QStringLiteral("AutoPLAY Error"));
        return;
    }
    lastIndex_ = itemCount_ - 1;
    // The list may have shrunk since the last command: with 4 entries left, an index of 7 becomes
    // 3.
    currentIndex_ = std::clamp(currentIndex_, 0, lastIndex_);
    startIndex_ = std::clamp(startIndex_, 0, lastIndex_);
    // The strips change before the command is carried out, so the code below reads the new state:
    // a strip that no longer shows play means this press asked to run.
    SetButtons(action);
    switch (action) {
    case 0:
        if (Active() && stepMoved_ && !ShowsPlay(strips_)) {
            // A paused show goes on from the entry the steps moved to.
            stepMoved_ = false;
            startIndex_ = currentIndex_;
            reopenOnResume_ = false;
            context_.window.SetMenusWhilePlaying(true);
            ScheduleAdvance();
            return;
        }
        // StopAutoPLAY leaves currentIndex_ on the last entry, so a play after a stop begins again
        // at entry 0. A last entry reached by stepping is kept.
        if (currentIndex_ == lastIndex_ && !stepMoved_) {
            startIndex_ = currentIndex_ = 0;
        }
        // Stepping moves currentIndex_ but not startIndex_, so a difference means the user picked
        // another place to start from.
        if (currentIndex_ != startIndex_) {
            ConfirmStartPosition();
        } else {
            PauseResumeAutoPLAY();
        }
        break;
    case 1:
        StopAutoPLAY();
        break;
    case 2:
        StepTo(0);
        break;
    case 3:
        StepTo(currentIndex_ - 1);
        break;
    case 4:
        StepTo(currentIndex_ + 1);
        break;
    case 5:
        StepTo(lastIndex_);
        break;
    default:
        break;
    }
}

// Steps past either end and steps to the current entry do nothing, so "previous" on entry 0 leaves
// a running wait untouched.
void AutoPLAY::StepTo(int index) {
    if (index < 0 || index > lastIndex_ || index == currentIndex_) {
        return;
    }
    currentIndex_ = index;
    stepMoved_ = true;
    // The entry is shown stopped; the wait of the one before is over.
    wait_ = ShowWait::None;
    timer1_.stop();
    reopenOnResume_ = false;
    ShowItem(sourceList_);
}

void AutoPLAY::ConfirmStartPosition() {
    // Kept in a local because StopAutoPLAY below moves currentIndex_ to the last entry.
    int start = currentIndex_;
    if (ShowTimesFrom(context_.init).askStartPosition && currentIndex_ != 0) {
        Sound(platform::kQuestion);
        const int reply = Ask(QStringLiteral("Start AutoPLAY from this position?\n\nSelect "
                                             "\"No\" to start at the beginning."),
                              platform::kYesNoCancel | platform::kQuestion, kShowTitle);
        if (reply == platform::kReplyNo) {
            // "No" starts at entry 0, "Yes" keeps the position, and any other reply gives up and
            // stops.
            start = 0;
        } else if (reply != platform::kReplyYes) {
            StopAutoPLAY();
            return;
        }
    }
    // The stop clears what is left of the previous play, then the lines below take back its
    // effects. stopRequested_ has to be cleared before the scheduled Advance runs, or an active
    // show would end there instead of going on from start.
    StopAutoPLAY();
    SetButtons(0);
    startIndex_ = start;
    playback_.ReplayAllowed = true;
    stopRequested_ = false;
    stepMoved_ = false;
    if (!Active()) {
        RunAutoPLAY();
    } else {
        currentIndex_ = start;
        ScheduleAdvance();
    }
}

// Remembers the view screen and search states before changing them, so that EndShow turns back on
// only what was on before.
void AutoPLAY::BeginShowState() {
    shell::FM1& window = context_.window;
    viewScreenWasOn_ = window.ViewScreenOn();
    if (viewScreenWasOn_) {
        window.SetViewScreen(false);
        if (window.Toolbar) {
            window.Toolbar->Panel->SetViewScreenOn(false);
        }
    }
    searchWasEnabled_ = window.CmdSearch.isEnabled();
    window.CmdSearch.setEnabled(false);
    window.SetMenusWhilePlaying(true);
}

void AutoPLAY::RunAutoPLAY() {
    playback_.AutoPLAYActive = true;
    lastIndex_ = itemCount_ - 1;
    times_ = ShowTimesFrom(context_.init);
    BeginShowState();
    currentIndex_ = startIndex_;
    // A looping show returns to this entry after its last one, not to entry 0.
    passStart_ = startIndex_;
    stepMoved_ = false;
    reopenOnResume_ = false;
    ScheduleAdvance();
}

// Clearing wait_ and stopping the tick timer keep the old entry from ending a second time.
// Starting advance_ while it is pending only restarts it, so several requests lead to one Advance.
void AutoPLAY::ScheduleAdvance() {
    wait_ = ShowWait::None;
    timer1_.stop();
    advance_.start();
}

void AutoPLAY::Advance() {
    if (!Active()) {
        return;
    }
    wait_ = ShowWait::None;
    timer1_.stop();
    // Looked at before anything is opened, so a stop never shows another entry first.
    if (stopRequested_) {
        EndShow();
        return;
    }
    // Counted again for each entry, as rows may have come or gone while the last one played.
    itemCount_ = source_.Count(sourceList_);
    lastIndex_ = itemCount_ - 1;
    if (currentIndex_ > lastIndex_ || currentIndex_ < 0) {
        if (!times_.loopList || itemCount_ == 0) {
            EndShow();
            return;
        }
        // If the show began at entry 5 and only 4 rows are left, the next pass begins at row 3.
        currentIndex_ = std::min(passStart_, lastIndex_);
    }
    startIndex_ = currentIndex_;
    playback_.PlayFinished = false;
    ticks_ = 0;
    const int shown = ShowItem(sourceList_);
    if (shown == 1) {
        PlayCurrentItem();
        return;
    }
    if (shown == 3) {
        Sound(platform::kExclamation);
        const int reply =
            Ask(QStringLiteral("File not found in during AutoPLAY.\nOK to skip this file?"),
                platform::kYesNo | platform::kExclamation, kShowTitle);
        // The show can be ended while the question is open; without this test the code below would
        // schedule a show that is over.
        if (!Active()) {
            return;
        }
        if (reply == platform::kReplyYes) {
            ++currentIndex_;
        } else {
            stopRequested_ = true;
        }
    } else {
        // The file exists but the player did not show it: the show ends without a question.
        stopRequested_ = true;
    }
    ScheduleAdvance();
}

// Selects and shows the entry at currentIndex_. Returns 1 when it is shown, 0 when the player
// refused it and 3 when the file is missing; in that last case the selection stays as it was.
int AutoPLAY::ShowItem(int source) {
    const QByteArray path = source_.PathAt(source, currentIndex_);
    // A row that has gone counts as a missing file.
    if (path.isEmpty() || !QFileInfo::exists(QFile::decodeName(path))) {
        return 3;
    }
    // Marks the selection as the show's own, so TakeSelectionChange does not take it for a click
    // by the user.
    selecting_ = true;
    source_.Select(source, currentIndex_);
    selecting_ = false;
    shell::Selection& selection = context_.selection;
    // The selection record is rebuilt to hold just this file, in step with the row selected above.
    selection.Clear();
    selection.SelectedNames = {path};
    selection.SelectedIndices = {currentIndex_};
    selection.SelectedCount = 1;
    selection.SelectedBytes = QFileInfo(QFile::decodeName(path)).size();
    selection.CurrentFile = path;
    selection.LastShownFile = path;

    shell::FM1& window = context_.window;
    window.setWindowTitle(context_.appTitle + " - " +
                          common::ShortenPath(common::DisplayPath(path)));
    window.DriveSize.setText(shell::SelectionSummary(1, selection.SelectedBytes));
    window.Label1.setText(shell::IndexText(currentIndex_));
    window.CmdLaunch.setEnabled(true);
    return context_.player.ShowMediaFile(path) ? 1 : 0;
}

void AutoPLAY::PlayCurrentItem() {
    context_.window.SetMenusWhilePlaying(true);
    playback_.UserHalted = false;
    ticks_ = 0;
    // StartShowPlay decides whether the entry ends by countdown, by the end of its play or not at
    // all, and the tick timer acts on that answer.
    wait_ = StartShowPlay(playback_, context_.players, times_);
    if (!Paused()) {
        timer1_.start();
    }
}

void AutoPLAY::OnTick() {
    if (!Active()) {
        timer1_.stop();
        return;
    }
    if (wait_ == ShowWait::Image) {
        ++ticks_;
        // Two ticks are counted for each second: with imageSeconds at 5, the tenth tick ends the
        // entry.
        if (ticks_ >= times_.imageSeconds * 2) {
            EntryDone();
        }
    } else if (wait_ == ShowWait::Play) {
        // Also picks up an end whose signal arrived while a question was open and was passed over
        // then.
        CheckPlayFinished();
    }
}

void AutoPLAY::CheckPlayFinished() {
    if (Active() && wait_ == ShowWait::Play && !Paused() && !asking_ && playback_.PlayFinished) {
        EntryDone();
    }
}

void AutoPLAY::EntryDone() {
    ++currentIndex_;
    ScheduleAdvance();
}

void AutoPLAY::PauseResumeAutoPLAY() {
    // Works out whether this press runs or pauses, from strips that SetButtons has already
    // changed. A pending step counts as not running.
    const bool run = !ShowsPlay(strips_) && panel_.CmdCntrl->ButtonEnabled(1) && !stepMoved_;
    if (run) {
        if (startShowOnPlay_) {
            playback_.ReplayAllowed = true;
            stopRequested_ = false;
            if (!Active()) {
                RunAutoPLAY();
            }
            return;
        }
        if (!Active()) {
            return;
        }
        context_.window.SetMenusWhilePlaying(true);
        if (reopenOnResume_) {
            // The file was launched with its program and its element closed: shown again.
            reopenOnResume_ = false;
            const QByteArray path = source_.PathAt(sourceList_, currentIndex_);
            if (path.isEmpty() || !context_.player.ShowMediaFile(path)) {
                StopAutoPLAY();
                return;
            }
            PlayCurrentItem();
            return;
        }
        ResumeShowElement(playback_, context_.players);
        // A window the user brought behind comes to the front again.
        if (context_.players.windows) {
            context_.players.windows->BringToFront(playback_.CurrentPlayer);
        }
        // ticks_ is not reset, so a picture shows for the rest of its time. A play that ended
        // during the pause is caught by the check below.
        if (wait_ != ShowWait::None) {
            timer1_.start();
        }
        if (wait_ == ShowWait::Play) {
            CheckPlayFinished();
        }
        return;
    }
    if (!Active()) {
        return;
    }
    context_.window.SetMenusWhilePlaying(false);
    PauseShowElement(playback_, context_.players);
    // A picture's countdown stops where it is.
    timer1_.stop();
}

// Leaves every wait over and every replay forbidden, whatever the entry was. With imageSeconds at
// 5, ticks_ becomes 11, past the limit of 10. An active show still has to pass through Advance to
// end; without one, only the state and the strips are reset.
void AutoPLAY::StopAutoPLAY() {
    currentIndex_ = lastIndex_;
    stopRequested_ = true;
    playback_.ReplayAllowed = false;
    playback_.PlayFinished = true;
    ticks_ = times_.imageSeconds * 2 + 1;
    playback_.LoopsLeft = 0;
    timer1_.stop();
    SetButtons(1);
    if (context_.players.previewPlay) {
        context_.players.previewPlay->setEnabled(true);
    }
    if (Active()) {
        ScheduleAdvance();
    }
}

// Called during a show, this closes the media at once and leaves the rest to the scheduled
// Advance, whose EndShow comes through here again with the show no longer active.
void AutoPLAY::ExitAutoPLAY() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    StopAutoPLAY();
    if (control_.isVisible()) {
        control_.close();
    }
    context_.window.CloseMedia();
    context_.window.UpdateMainCaption();
    QApplication::restoreOverrideCursor();
}

void AutoPLAY::EndShow() {
    advance_.stop();
    // Cleared before ExitAutoPLAY, whose StopAutoPLAY would otherwise schedule another Advance for
    // a show that is ending.
    playback_.AutoPLAYActive = false;
    ExitAutoPLAY();
    shell::FM1& window = context_.window;
    selecting_ = true;
    window.ClearListSelection(sourceList_);
    selecting_ = false;
    context_.selection.LastShownFile.clear();
    if (searchWasEnabled_) {
        window.CmdSearch.setEnabled(true);
    }
    if (viewScreenWasOn_) {
        window.SetViewScreen(true);
        if (window.Toolbar) {
            window.Toolbar->Panel->SetViewScreenOn(true);
        }
    }
    window.SetMenusWhilePlaying(false);
    // Nothing is selected now: there is nothing to launch.
    window.CmdLaunch.setEnabled(false);
    // Reset only now, because clearing the list's selection above still needed it.
    sourceList_ = 0;
    stopRequested_ = false;
    stepMoved_ = false;
    reopenOnResume_ = false;
    wait_ = ShowWait::None;
    window.ShowDirectoryTotals();
    window.UpdateMainCaption();
}

// Ends the show within this call instead of waiting for the next Advance; EndShow drops one that
// is still pending.
void AutoPLAY::EndNow() {
    if (!Active()) {
        return;
    }
    stopRequested_ = true;
    EndShow();
}

void AutoPLAY::ShowControlWindow() {
    // A cover, when there is one, becomes the owner, so the control window stays above it;
    // otherwise the main window owns it.
    QWidget* owner = context_.cover ? context_.cover() : nullptr;
    if (!owner) {
        owner = &context_.window;
    }
    if (control_.parentWidget() != owner) {
        // The flags are passed on because setParent without them would turn the window into an
        // embedded child. Reparenting also hides it, hence the show() further down.
        control_.setParent(owner, control_.windowFlags());
    }
    const QScreen* screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 640, 480);
    const int caption = control_.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    control_.setGeometry(ControlWindowPlace(area, kControlWindowWidth, caption));
    control_.show();
    control_.raise();
}

void AutoPLAY::ToggleAutoPLAYControlWindow() {
    if (control_.isVisible()) {
        control_.close();
        return;
    }
    // Needed before showing, since button changes are not sent to a hidden control window.
    strips_.CopyToControlWindow();
    ShowControlWindow();
}

void AutoPLAY::AskExitAutoPLAY() {
    PauseShowElement(playback_, context_.players);
    timer1_.stop();
    Sound(platform::kQuestion);
    const int reply = Ask(QStringLiteral("Do you wish to exit AutoPLAY?"),
                          platform::kYesNo | platform::kQuestion, kShowTitle);
    if (!Active()) {
        return;
    }
    if (reply == platform::kReplyYes) {
        playback_.UserHalted = true;
        // Read first and applied after the stop, because StopAutoPLAY sets currentIndex_ to the
        // last entry.
        const int chosen = source_.FirstSelected(sourceList_);
        StopAutoPLAY();
        if (chosen >= 0) {
            currentIndex_ = startIndex_ = chosen;
        }
        return;
    }
    ResumeShowElement(playback_, context_.players);
    if (wait_ != ShowWait::None) {
        timer1_.start();
    }
    // The entry being shown is the selected one again.
    selecting_ = true;
    source_.Select(sourceList_, currentIndex_);
    selecting_ = false;
}

// True means the show has dealt with the change itself; false leaves it to the caller. The show's
// own selections and clicks during a question are swallowed, a click in the running show's list
// asks whether to exit, and a paused show lets the change through.
bool AutoPLAY::TakeSelectionChange(int list) {
    if (selecting_) {
        return true;
    }
    if (!Active() || list != sourceList_) {
        return false;
    }
    if (asking_) {
        return true;
    }
    if (!Paused()) {
        AskExitAutoPLAY();
        return true;
    }
    const int row = source_.FirstSelected(list);
    // Clicking row 6 while paused on row 2 acts like a step: the next play finds stepMoved_ set
    // and advances from row 6.
    if (row >= 0 && row != currentIndex_) {
        currentIndex_ = row;
        stepMoved_ = true;
        wait_ = ShowWait::None;
        reopenOnResume_ = false;
    }
    return false;
}

void AutoPLAY::LaunchingCurrentFile() {
    if (!Active()) {
        return;
    }
    // SetButtons(0) switches between play and pause, so it is called only for a running show; a
    // paused one would be set running.
    if (!ShowsPlay(strips_)) {
        SetButtons(0);
    }
    timer1_.stop();
    PauseShowElement(playback_, context_.players);
    context_.window.SetMenusWhilePlaying(false);
    // The next play then shows the file again through ShowMediaFile instead of resuming its
    // element.
    reopenOnResume_ = true;
}

} // namespace kv::play
