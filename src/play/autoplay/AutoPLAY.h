#pragma once

#include "play/Playback.h"
#include "play/TransportButtons.h"
#include "play/autoplay/ShowElement.h"
#include "play/autoplay/ShowSource.h"
#include "play/autoplay/ShowTimes.h"
#include "play/autoplay/frmAPC.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace kv::platform {
class Prompter;
}
namespace kv::shell {
class FM1;
class MediaPlayer;
struct Selection;
} // namespace kv::shell

namespace kv::play {

// What a show reads and drives.
struct ShowContext {
    shell::FM1& window;
    Playback& playback;
    shell::Selection& selection;
    const QByteArray& currentDir;
    const settings::InitOptions& init;
    platform::Prompter& prompter;
    shell::MediaPlayer& player;
    ShowPlayers players;
    QString appTitle;
    std::function<bool()> soundsOn;
    // The cover of full screen is up: the control window and the questions go over it.
    std::function<QWidget*()> cover;
    std::function<void()> help;
    // The program's file-error handling is not needed here: a missing file is asked about.
};

// The AutoPLAY show: one state machine on the user-interface thread. The window's `Timer1`
// (500 ms) counts a picture's half-seconds and looks at the end of a play, which the players'
// reports also bring; every user action sets the state and returns.
class AutoPLAY final : public QObject {
    Q_OBJECT
public:
    AutoPLAY(ShowContext context, AutoPLAYPan& panel, frmAPC& control);
    ~AutoPLAY() override;

    // 0 play/pause, 1 stop, 2 first, 3 previous, 4 next, 5 last, over the active list.
    void AutoPLAYCommand(int action);
    void ConfirmStartPosition();
    void RunAutoPLAY();
    // 1 shown, 3 the file is missing, 0 it could not be shown.
    int ShowItem(int source);
    void PlayCurrentItem();
    void PauseResumeAutoPLAY();
    void StopAutoPLAY();
    void ExitAutoPLAY();
    void ToggleAutoPLAYControlWindow();
    void AskExitAutoPLAY();

    // The main window's selection changed on `list`: true when the show took the change (a
    // running show asks whether to end; its own selections are its own); a paused show's
    // position follows the selection, and the change goes on as usual.
    bool TakeSelectionChange(int list);
    // The current file is about to be launched with its program: the show pauses, and its
    // resume shows the file again and plays it.
    void LaunchingCurrentFile();
    // The program quits: the show ends at once, its element closed.
    void EndNow();

    bool Active() const { return playback_.AutoPLAYActive; }
    bool Paused() const;
    int CurrentIndex() const { return currentIndex_; }
    int StartIndex() const { return startIndex_; }
    int SourceList() const { return sourceList_; }
    bool StepMoved() const { return stepMoved_; }
    bool ReopenOnResume() const { return reopenOnResume_; }
    bool StartShowOnPlay() const { return startShowOnPlay_; }
    int Ticks() const { return ticks_; }
    int ButtonCell(int index) const;
    ShowWait Waiting() const { return wait_; }

private:
    // Both strips: the panel's, and the control window's while it is shown.
    class Strips final : public TransportButtons {
    public:
        Strips(AutoPLAYPan& panel, frmAPC& control) : panel_(panel), control_(control) {}
        void SetButton(int index, int cell, bool enabled) override;
        int ButtonCell(int index) const override;
        void SetInfoButton(int, bool) override {}
        void CopyToControlWindow();

    private:
        AutoPLAYPan& panel_;
        frmAPC& control_;
    };

    void SetButtons(int action);
    // The next entry of the pass, or the end of the show.
    void Advance();
    void ScheduleAdvance();
    void OnTick();
    void CheckPlayFinished();
    void EntryDone();
    void EndShow();
    void StepTo(int index);
    void BeginShowState();
    void Sound(int kind);
    int Ask(const QString& text, int style, const QString& title);
    void ShowControlWindow();
    void WatchPlayers();

    ShowContext context_;
    Playback& playback_;
    AutoPLAYPan& panel_;
    frmAPC& control_;
    Strips strips_;
    ShowSource source_;
    ShowTimes times_;
    QTimer& timer1_;
    QTimer advance_;
    ShowWait wait_ = ShowWait::None;
    int sourceList_ = 0;
    int itemCount_ = 0;
    int currentIndex_ = 0;
    int lastIndex_ = -1;
    int startIndex_ = 0;
    int passStart_ = 0;
    int ticks_ = 0;
    bool stepMoved_ = false;
    bool stopRequested_ = false;
    bool reopenOnResume_ = false;
    bool startShowOnPlay_ = true;
    bool selecting_ = false;
    bool asking_ = false;
    bool viewScreenWasOn_ = false;
    bool searchWasEnabled_ = false;
};

} // namespace kv::play
