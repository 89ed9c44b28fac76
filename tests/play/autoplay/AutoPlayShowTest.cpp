// Shows run in a started program on the headless media outputs, with 1-second pictures.
#include "app/Session.h"
#include "app/Startup.h"
#include "fixtures/FlicFixtures.h"
#include "fixtures/ImageFixtures.h"
#include "fixtures/RiffFixtures.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/desktop/ScriptedServices.h"
#include "platform/media/MCIWND.h"
#include "platform/media/SoundOutputs.h"
#include "platform/media/VBAnimation.h"
#include "play/autoplay/frmAPC.h"
#include "play/windows/TransportStrip.h"
#include "shell/FM1.h"
#include "shell/StartedProgram.h"
#include "support/TestDir.h"

#include <QApplication>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace kv {
namespace {

constexpr int kWait = 20'000;

// The default Init string with the five AutoPLAY values of positions 15-24.
std::string InitWith(int imageSeconds, int videoPlays, int animationPlays, int wavePlays) {
    std::string init = "111011000000000401010101000000000000010000";
    const auto put = [&init](int position, int value) {
        init.replace(static_cast<std::size_t>(position - 1), 2,
                     (value < 10 ? "0" : "") + std::to_string(value));
    };
    put(15, imageSeconds);
    put(17, videoPlays);
    put(19, animationPlays);
    put(23, wavePlays);
    return init;
}

// `init` with the one digit at `position` (3 the start-position question, 9 the picture
// view, 10 the video view, 42 continuous AutoPLAY).
std::string WithDigit(std::string init, int position, char digit) {
    init[static_cast<std::size_t>(position - 1)] = digit;
    return init;
}

QWidget* TopLevel(const char* name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String(name)) {
            return top;
        }
    }
    return nullptr;
}

std::string Bytes(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// 0.2 s of 16-bit mono silence.
std::string ShortWave() {
    test::WavLayout layout;
    layout.format = test::WaveFormatOf(1, 1, 22050, 16);
    layout.dataBytes = 22050 * 2 / 5;
    return Bytes(test::BuildWav(layout));
}

class AutoPlayShow : public ::testing::Test {
protected:
    void SetUp() override {
        home.MakeDir("windows");
        tree = home.MakeDir("tree");
        const auto bmp = Bytes(fixtures::BmpFile(16, 8, 24));
        for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
            home.Write(std::string("tree/") + name, bmp);
        }
        home.Write("SYSTEM.INI", "[mci]\nWaveAudio=mciwave.drv\nSequencer=mciseq.drv\n");
        init = InitWith(1, 1, 1, 1);
    }

    void TearDown() override {
        if (program && program->MainWindow()) {
            program->MainWindow()->close();
        }
    }

    shell::FM1& Start() {
        home.Write("VI95.INI", "[MAIN]\nlp=" + tree.string() + "\nInit=" + init + "\n");
        app::StartOptions options;
        options.programHome = QString::fromStdString(home.path().string());
        options.shareDir = QStringLiteral(KV_SOURCE_DIR);
        options.effects = false;
        options.headlessMedia = true;
        shell::FM1& window =
            kv::test::StartScripted(options, home.path(), handles, session, program);
        panel = window.findChild<play::AutoPLAYPan*>("AutoPLAYPan");
        EXPECT_NE(panel, nullptr);
        return window;
    }

    QByteArray PathOf(const std::string& name) const {
        return QByteArray::fromStdString((tree / name).string());
    }

    // The show's transport on the main window's panel.
    void Press(int button) {
        ASSERT_TRUE(panel->CmdCntrl->ButtonEnabled(button)) << "button " << button;
        panel->CmdCntrl->CmdCntrl[static_cast<std::size_t>(button)]->click();
    }
    int PlayCell() const { return panel->CmdCntrl->ButtonCell(0); }

    bool Running() const { return session->playback.AutoPLAYActive; }
    QByteArray Shown() const { return session->playback.CurrentPath; }
    bool WaitShown(const std::string& name) {
        return QTest::qWaitFor([&] { return Shown() == PathOf(name); }, kWait);
    }
    bool WaitEnded() {
        return QTest::qWaitFor([&] { return !Running(); }, kWait);
    }

    // An AVI clip of `seconds` made by ffmpeg; false when ffmpeg could not make it.
    // The coding follows the name: a .mov is a QuickTime movie in motion JPEG.
    static bool MakeClip(const std::filesystem::path& file, const char* seconds) {
        QProcess ffmpeg;
        ffmpeg.start(
            "ffmpeg",
            {"-v", "error", "-y", "-nostdin", "-f", "lavfi", "-i",
             QStringLiteral("testsrc=duration=%1:size=64x48:rate=10").arg(QLatin1String(seconds)),
             "-c:v", file.extension() == ".mov" ? "mjpeg" : "msvideo1",
             QString::fromStdString(file.string())});
        return ffmpeg.waitForFinished(60'000) && ffmpeg.exitCode() == 0;
    }

    // A show over the clip v.avi alone, in the video window, started and playing: the window,
    // or null when it did not get there.
    QWidget* StartVideoShow() {
        init = WithDigit(init, 10, '1');
        Start();
        session->selection.ActiveList = shell::kFileList;
        Press(0);
        if (!WaitShown("v.avi")) {
            ADD_FAILURE() << "the show did not show the clip";
            return nullptr;
        }
        EXPECT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::WindowVideo);
        if (!QTest::qWaitFor([&] { return session->playback.PlayState == "Playing"; }, kWait)) {
            ADD_FAILURE() << "the clip did not play";
            return nullptr;
        }
        return TopLevel("AVI");
    }

    // A show over the file list, whose one clip `name` plays in the preview by `player`: the
    // window once the clip plays, or null when it did not get there.
    shell::FM1* StartPreviewShow(const std::string& name, info::CurrentPlayer player) {
        shell::FM1& window = Start();
        session->selection.ActiveList = shell::kFileList;
        Press(0);
        if (!WaitShown(name)) {
            ADD_FAILURE() << "the show did not show " << name;
            return nullptr;
        }
        EXPECT_EQ(session->playback.CurrentPlayer, player);
        if (!QTest::qWaitFor([&] { return session->playback.PlayState == "Playing"; }, kWait)) {
            ADD_FAILURE() << name << " did not play";
            return nullptr;
        }
        return &window;
    }

    // Fills a list of full paths as the search and the batch list hold them, and makes it the
    // active list.
    void FillList(shell::FM1& window, int list, const std::vector<std::string>& names) {
        QListWidget& widget = list == shell::kFoundFiles ? window.lstFoundFiles : window.LstBatch;
        for (const std::string& name : names) {
            auto* item = new QListWidgetItem(QString::fromStdString(name), &widget);
            item->setData(Qt::UserRole, PathOf(name));
        }
        session->selection.ActiveList = list;
    }

    test::TestDir home;
    std::filesystem::path tree;
    std::string init;
    platform::ScriptedServices handles{};
    std::unique_ptr<app::Session> session;
    std::unique_ptr<app::Program> program;
    play::AutoPLAYPan* panel = nullptr;
};

class ShowOverEachList : public AutoPlayShow, public ::testing::WithParamInterface<int> {};

// Each picture shows for its second, one after the other, without a question; at the end the
// list has no selection, the view screen is on again and the transport is ready.
TEST_P(ShowOverEachList, ThreePicturesAdvanceOnTheirOwnAndTheSelectionClears) {
    shell::FM1& window = Start();
    const int list = GetParam();
    if (list == shell::kFileList) {
        session->selection.ActiveList = shell::kFileList;
    } else {
        FillList(window, list, {"a.bmp", "b.bmp", "c.bmp"});
    }
    ASSERT_TRUE(window.ViewScreenOn());
    Press(0);
    EXPECT_TRUE(Running());
    EXPECT_EQ(PlayCell(), play::kCellPause);
    EXPECT_FALSE(window.ViewScreenOn()); // switched off for the show
    EXPECT_TRUE(window.MenusWhilePlaying());
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
        ASSERT_TRUE(WaitShown(name)) << name;
        EXPECT_TRUE(Running()) << name;
        EXPECT_EQ(session->selection.CurrentFile, PathOf(name));
        EXPECT_TRUE(window.MenusWhilePlaying()) << name;
        EXPECT_TRUE(window.windowTitle().endsWith(QString(name)))
            << window.windowTitle().toStdString();
    }
    ASSERT_TRUE(WaitEnded());
    EXPECT_TRUE(session->selection.SelectedNames.isEmpty());
    if (list == shell::kFileList) {
        EXPECT_TRUE(window.File1.selectionModel()->selectedRows().isEmpty());
    } else {
        QListWidget& widget = list == shell::kFoundFiles ? window.lstFoundFiles : window.LstBatch;
        EXPECT_TRUE(widget.selectedItems().isEmpty());
    }
    EXPECT_TRUE(window.ViewScreenOn());
    EXPECT_FALSE(window.MenusWhilePlaying());
    EXPECT_FALSE(window.CmdLaunch.isEnabled());
    EXPECT_EQ(PlayCell(), play::kCellPlay);
    EXPECT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::NoPlayer);
    EXPECT_TRUE(handles.prompter->shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Lists, ShowOverEachList,
                         ::testing::Values(shell::kFileList, shell::kFoundFiles, shell::kBatchList),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == shell::kFileList     ? "File1"
                                                : info.param == shell::kFoundFiles ? "lstFoundFiles"
                                                                                   : "LstBatch");
                         });

TEST_F(AutoPlayShow, AnEmptyListHasNothingToPlay) {
    shell::FM1& window = Start();
    session->selection.ActiveList = shell::kBatchList;
    ASSERT_EQ(window.LstBatch.count(), 0);
    Press(0);
    EXPECT_FALSE(Running());
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_EQ(handles.prompter->shown[0].text, "Nothing to play!");
    EXPECT_EQ(handles.prompter->shown[0].title, "AutoPLAY Error");
    EXPECT_EQ(platform::IconOf(handles.prompter->shown[0].style), platform::kExclamation);
    EXPECT_EQ(PlayCell(), play::kCellPlay);
}

struct MissingCase {
    const char* name;
    int reply;
    bool lastShown;
};

class MissingEntry : public AutoPlayShow, public ::testing::WithParamInterface<MissingCase> {};

// A batch entry whose file was deleted asks the question; Yes skips it, No ends the show.
TEST_P(MissingEntry, AsksAndSkipsOrEnds) {
    shell::FM1& window = Start();
    home.Write("tree/gone.bmp", "x");
    FillList(window, shell::kBatchList, {"a.bmp", "gone.bmp", "c.bmp"});
    std::filesystem::remove(tree / "gone.bmp");
    handles.prompter->replies = {GetParam().reply};
    bool cShown = false;
    QObject watch;
    QTimer look;
    look.setInterval(50);
    QObject::connect(&look, &QTimer::timeout, &watch,
                     [&] { cShown = cShown || Shown() == PathOf("c.bmp"); });
    look.start();
    Press(0);
    ASSERT_TRUE(WaitEnded());
    look.stop();
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_EQ(handles.prompter->shown[0].text,
              "File not found in during AutoPLAY.\nOK to skip this file?");
    EXPECT_EQ(handles.prompter->shown[0].title, "AutoPLAY");
    EXPECT_EQ(handles.prompter->shown[0].style, platform::kYesNo | platform::kExclamation);
    EXPECT_EQ(cShown, GetParam().lastShown);
}

INSTANTIATE_TEST_SUITE_P(Replies, MissingEntry,
                         ::testing::Values(MissingCase{"YesSkips", platform::kReplyYes, true},
                                           MissingCase{"NoEnds", platform::kReplyNo, false}),
                         [](const ::testing::TestParamInfo<MissingCase>& info) {
                             return std::string(info.param.name);
                         });

// Pause stops the picture's countdown where it is; resume goes on from there.
TEST_F(AutoPlayShow, PauseFreezesThePictureCountdownAndResumeContinuesIt) {
    init = InitWith(3, 1, 1, 1);
    shell::FM1& window = Start();
    session->selection.ActiveList = shell::kFileList;
    Press(0);
    ASSERT_TRUE(WaitShown("a.bmp"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Timer1.isActive(); }, kWait));
    const int ticksAtStart = window.TickCount();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.TickCount() >= ticksAtStart + 2; }, kWait));
    Press(0); // pause
    EXPECT_EQ(PlayCell(), play::kCellPlay);
    EXPECT_TRUE(Running());
    EXPECT_FALSE(window.Timer1.isActive());
    const int frozen = window.TickCount();
    QApplication::processEvents();
    EXPECT_EQ(window.TickCount(), frozen);
    EXPECT_EQ(Shown(), PathOf("a.bmp"));
    Press(0); // resume
    EXPECT_TRUE(window.Timer1.isActive());
    EXPECT_EQ(PlayCell(), play::kCellPause);
    // Six half-seconds in all on the first picture: the rest after the resume.
    ASSERT_TRUE(WaitShown("b.bmp"));
    EXPECT_EQ(window.TickCount() - ticksAtStart, 6);
    Press(1);
    ASSERT_TRUE(WaitEnded());
    EXPECT_TRUE(handles.prompter->shown.empty());
}

// Step then Play in a paused show goes on from the stepped-to entry, with no question.
TEST_F(AutoPlayShow, StepThenPlayInAPausedShowContinuesFromTheStep) {
    shell::FM1& window = Start();
    session->selection.ActiveList = shell::kFileList;
    Press(0);
    ASSERT_TRUE(WaitShown("a.bmp"));
    Press(0); // pause
    Press(5); // last
    EXPECT_EQ(Shown(), PathOf("c.bmp"));
    EXPECT_TRUE(window.File1.selectionModel()->isRowSelected(2));
    Press(0);
    EXPECT_TRUE(Running());
    EXPECT_EQ(PlayCell(), play::kCellPause);
    ASSERT_TRUE(WaitEnded());
    EXPECT_TRUE(handles.prompter->shown.empty());
}

struct StartCase {
    const char* name;
    char question; // position 3
    int reply;
    bool asked;
    const char* firstShown; // null: nothing starts
};

class StartPosition : public AutoPlayShow, public ::testing::WithParamInterface<StartCase> {};

// Outside a show a step moves the position and shows the entry stopped; Play then asks where
// to start when the question is on.
TEST_P(StartPosition, PlayAfterAStepAsksWhereToStart) {
    const StartCase& c = GetParam();
    init = WithDigit(init, 3, c.question);
    shell::FM1& window = Start();
    session->selection.ActiveList = shell::kFileList;
    // The panel's steps are greyed until a show is paused; the main window's hook steps.
    window.autoPlayCommand(4); // next: b.bmp
    EXPECT_FALSE(Running());
    EXPECT_EQ(Shown(), PathOf("b.bmp"));
    handles.prompter->replies = {c.reply};
    bool aShown = false;
    QObject watch;
    QObject::connect(&window, &QWidget::windowTitleChanged, &watch,
                     [&] { aShown = aShown || Shown() == PathOf("a.bmp"); });
    Press(0);
    ASSERT_EQ(handles.prompter->shown.size(), c.asked ? 1u : 0u);
    if (c.asked) {
        EXPECT_EQ(handles.prompter->shown[0].text,
                  "Start AutoPLAY from this position?\n\nSelect \"No\" to start at the "
                  "beginning.");
        EXPECT_EQ(handles.prompter->shown[0].title, "AutoPLAY");
        EXPECT_EQ(handles.prompter->shown[0].style, platform::kYesNoCancel | platform::kQuestion);
    }
    if (!c.firstShown) {
        EXPECT_FALSE(Running());
        EXPECT_EQ(PlayCell(), play::kCellPlay);
        return;
    }
    EXPECT_TRUE(Running());
    ASSERT_TRUE(WaitShown(c.firstShown));
    ASSERT_TRUE(WaitShown("c.bmp"));
    ASSERT_TRUE(WaitEnded());
    EXPECT_EQ(aShown, std::string(c.firstShown) == "a.bmp");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, StartPosition,
    ::testing::Values(StartCase{"YesStartsThere", '1', platform::kReplyYes, true, "b.bmp"},
                      StartCase{"NoStartsAtTheFirst", '1', platform::kReplyNo, true, "a.bmp"},
                      StartCase{"CancelStartsNothing", '1', platform::kReplyCancel, true, nullptr},
                      StartCase{"WithoutTheQuestionStartsThere", '0', 0, false, "b.bmp"}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

struct ExitCase {
    const char* name;
    int reply;
    bool ends;
};

class ClickDuringAShow : public AutoPlayShow, public ::testing::WithParamInterface<ExitCase> {};

// A click in the list of a running show asks whether to end it; No goes on with the entry
// shown selected again.
TEST_P(ClickDuringAShow, AsksWhetherToExit) {
    init = InitWith(3, 1, 1, 1);
    shell::FM1& window = Start();
    session->selection.ActiveList = shell::kFileList;
    Press(0);
    ASSERT_TRUE(WaitShown("a.bmp"));
    handles.prompter->replies = {GetParam().reply};
    const QRect row = window.File1.visualRect(window.FileModel().index(2));
    QTest::mouseClick(window.File1.viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_EQ(handles.prompter->shown[0].text, "Do you wish to exit AutoPLAY?");
    EXPECT_EQ(handles.prompter->shown[0].style, platform::kYesNo | platform::kQuestion);
    if (GetParam().ends) {
        ASSERT_TRUE(WaitEnded());
        EXPECT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::NoPlayer);
        return;
    }
    EXPECT_TRUE(Running());
    EXPECT_EQ(Shown(), PathOf("a.bmp"));
    EXPECT_TRUE(window.File1.selectionModel()->isRowSelected(0));
    EXPECT_FALSE(window.File1.selectionModel()->isRowSelected(2));
    EXPECT_TRUE(window.Timer1.isActive());
    Press(1);
    ASSERT_TRUE(WaitEnded());
}

INSTANTIATE_TEST_SUITE_P(Answers, ClickDuringAShow,
                         ::testing::Values(ExitCase{"YesEnds", platform::kReplyYes, true},
                                           ExitCase{"NoGoesOn", platform::kReplyNo, false}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) {
                             return std::string(info.param.name);
                         });

// Continuous AutoPLAY starts the list again after its last entry, until Stop.
TEST_F(AutoPlayShow, ContinuousShowStartsAgainUntilStopped) {
    init = WithDigit(init, 42, '1');
    Start();
    session->selection.ActiveList = shell::kFileList;
    Press(0);
    ASSERT_TRUE(WaitShown("c.bmp"));
    ASSERT_TRUE(WaitShown("a.bmp"));
    EXPECT_TRUE(Running());
    Press(1);
    ASSERT_TRUE(WaitEnded());
}

// Pictures in full screen: the show goes from one to the next by itself, Esc ends it.
TEST_F(AutoPlayShow, AFullScreenShowAdvancesAndEscEndsIt) {
    init = WithDigit(init, 9, '2');
    Start();
    session->selection.ActiveList = shell::kFileList;
    Press(0);
    ASSERT_TRUE(WaitShown("a.bmp"));
    EXPECT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::FullScreenImage);
    ASSERT_TRUE(WaitShown("b.bmp"));
    EXPECT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::FullScreenImage);
    QWidget* fullScreen = TopLevel("frmCover");
    ASSERT_NE(fullScreen, nullptr);
    QWidget* target = fullScreen->findChild<QWidget*>("frmFS");
    QTest::keyClick(target ? target : fullScreen, Qt::Key_Escape);
    ASSERT_TRUE(WaitEnded());
    EXPECT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::NoPlayer);
    EXPECT_TRUE(handles.prompter->shown.empty());
}

// Space in the video window is the show's play/pause while a show runs.
TEST_F(AutoPlayShow, SpaceInTheVideoWindowPausesAndResumesTheShow) {
    for (const char* name : {"b.bmp", "c.bmp"}) {
        std::filesystem::remove(tree / name);
    }
    if (!MakeClip(tree / "v.avi", "1")) {
        GTEST_SKIP() << "ffmpeg is needed for the video";
    }
    QWidget* video = StartVideoShow();
    ASSERT_NE(video, nullptr);
    QTest::keyClick(video, Qt::Key_Space);
    EXPECT_TRUE(Running());
    EXPECT_EQ(PlayCell(), play::kCellPlay);
    EXPECT_EQ(session->playback.PlayState, "Paused");
    QTest::keyClick(video, Qt::Key_Space);
    EXPECT_EQ(PlayCell(), play::kCellPause);
    EXPECT_EQ(session->playback.PlayState, "Playing");
    ASSERT_TRUE(WaitEnded());
    EXPECT_TRUE(handles.prompter->shown.empty());
}

// A pause longer than the video itself: the play goes on from where it stood and ends the show.
TEST_F(AutoPlayShow, AVideoPausedLongerThanItsLengthResumesAndPlaysToItsEnd) {
    for (const char* name : {"b.bmp", "c.bmp"}) {
        std::filesystem::remove(tree / name);
    }
    if (!MakeClip(tree / "v.avi", "0.5")) {
        GTEST_SKIP() << "ffmpeg is needed for the video";
    }
    QWidget* video = StartVideoShow();
    ASSERT_NE(video, nullptr);
    QTest::keyClick(video, Qt::Key_Space);
    ASSERT_EQ(session->playback.PlayState, "Paused");
    QTest::qWait(1'200);
    EXPECT_TRUE(Running());
    EXPECT_EQ(session->playback.PlayState, "Paused") << "nothing ends the play while it is paused";
    EXPECT_EQ(Shown(), PathOf("v.avi"));
    QTest::keyClick(video, Qt::Key_Space);
    EXPECT_EQ(session->playback.PlayState, "Playing");
    ASSERT_TRUE(WaitEnded());
    EXPECT_TRUE(handles.prompter->shown.empty());
}

// Stop while a video plays in the preview: the show ends and the preview shows nothing of it.
TEST_F(AutoPlayShow, StopWhileAPreviewVideoPlaysLeavesThePreviewEmpty) {
    for (const char* name : {"b.bmp", "c.bmp"}) {
        std::filesystem::remove(tree / name);
    }
    if (!MakeClip(tree / "v.avi", "3")) {
        GTEST_SKIP() << "ffmpeg is needed for the video";
    }
    shell::FM1* started = StartPreviewShow("v.avi", info::CurrentPlayer::PreviewVideo);
    ASSERT_NE(started, nullptr);
    shell::FM1& window = *started;
    Press(1);
    ASSERT_TRUE(WaitEnded());
    QTest::qWait(300); // the engine's last reports come in
    EXPECT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::NoPlayer);
    for (const char* name : {"Pan_MCI", "MCI_Str", "AVIplyr"}) {
        const auto* control = window.findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_FALSE(control->isVisible()) << name;
    }
}

// A movie the show plays in the preview says so in the preview's state text, paused and on.
TEST_F(AutoPlayShow, APreviewMovieOfTheShowShowsItsPlayState) {
    for (const char* name : {"b.bmp", "c.bmp"}) {
        std::filesystem::remove(tree / name);
    }
    if (!MakeClip(tree / "m.mov", "3")) {
        GTEST_SKIP() << "ffmpeg is needed for the movie";
    }
    shell::FM1* window = StartPreviewShow("m.mov", info::CurrentPlayer::PreviewMovie);
    ASSERT_NE(window, nullptr);
    const auto* state = window->findChild<QLabel*>("MCI_Str");
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->text().startsWith("[Playing")) << state->text().toStdString();
    Press(0);
    EXPECT_TRUE(state->text().startsWith("[Paused")) << state->text().toStdString();
    Press(0);
    EXPECT_TRUE(state->text().startsWith("[Playing")) << state->text().toStdString();
    Press(1);
    ASSERT_TRUE(WaitEnded());
}

// F1 in the control window is the show's help topic.
TEST_F(AutoPlayShow, F1InTheControlWindowShowsTheShowsTopic) {
    shell::FM1& window = Start();
    auto* control = window.findChild<play::frmAPC*>("frmAPC");
    ASSERT_NE(control, nullptr);
    control->show();
    QApplication::processEvents();
    QTest::keyClick(control, Qt::Key_F1);
    ASSERT_FALSE(handles.help->asked.isEmpty());
    EXPECT_EQ(handles.help->asked.back(), "topic 1130");
}

// Enter in a show launches the file with its program and pauses; resume shows it again.
TEST_F(AutoPlayShow, LaunchingDuringAShowPausesItAndResumeReplaysTheFile) {
    shell::FM1& window = Start();
    session->selection.ActiveList = shell::kFileList;
    Press(0);
    ASSERT_TRUE(WaitShown("a.bmp"));
    window.LaunchCurrentFile();
    EXPECT_TRUE(Running());
    EXPECT_EQ(PlayCell(), play::kCellPlay);
    EXPECT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::NoPlayer);
    ASSERT_EQ(handles.starter->opened.size(), 1);
    EXPECT_EQ(handles.starter->opened[0], PathOf("a.bmp"));
    EXPECT_FALSE(window.Timer1.isActive());
    Press(0);
    EXPECT_EQ(Shown(), PathOf("a.bmp"));
    EXPECT_NE(session->playback.CurrentPlayer, info::CurrentPlayer::NoPlayer);
    ASSERT_TRUE(WaitShown("b.bmp"));
    Press(1);
    ASSERT_TRUE(WaitEnded());
}

// Quitting in the middle of a show ends it and the program, settings saved.
TEST_F(AutoPlayShow, QuittingMidShowEndsTheShowAndTheProgram) {
    shell::FM1& window = Start();
    session->selection.ActiveList = shell::kFileList;
    Press(0);
    ASSERT_TRUE(WaitShown("b.bmp"));
    window.close();
    EXPECT_FALSE(Running());
    EXPECT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::NoPlayer);
    EXPECT_TRUE(program->SettingsSaved());
}

// A wave file, a video, an animation and a picture: each played its number of times.
TEST_F(AutoPlayShow, EachKindPlaysItsNumberOfTimesAndTheShowMovesOn) {
    const media::SoundOutputs outputs{"pulse", "pulseaudio"};
    media::UseSoundOutputs(outputs);
    struct Restore {
        ~Restore() { media::UseSoundOutputs(std::nullopt); }
    } restore;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
        std::filesystem::remove(tree / name);
    }
    home.Write("tree/1.wav", ShortWave());
    const test::FlicWriteOptions flic = test::FlicWriteOptions::Sized(true, 16, 8);
    home.Write("tree/3.flc", Bytes(test::EncodeFlic(flic, test::FlicTestFrames(16, 8, 3, false))));
    home.Write("tree/4.bmp", Bytes(fixtures::BmpFile(16, 8, 24)));
    if (!MakeClip(tree / "2.avi", "0.4")) {
        GTEST_SKIP() << "ffmpeg is needed for the video";
    }
    init = InitWith(1, 2, 3, 2);
    shell::FM1& window = Start();
    session->selection.ActiveList = shell::kFileList;
    std::map<QByteArray, int> plays;
    std::map<QByteArray, int> ends;
    QObject counting;
    for (auto* device : QApplication::allWidgets()) {
        if (auto* mci = qobject_cast<media::MCIWND*>(device)) {
            QObject::connect(mci, &media::MCIWND::ModeChange, &counting, [&](const QString& mode) {
                plays[Shown()] += mode == "playing" ? 1 : 0;
            });
        }
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (auto* animation : top->findChildren<media::VBAnimation*>()) {
            QObject::connect(animation, &media::VBAnimation::PlayEnd, &counting,
                             [&] { ends[Shown()] += 1; });
        }
    }
    Press(0);
    ASSERT_TRUE(WaitShown("4.bmp"));
    ASSERT_TRUE(WaitEnded());
    EXPECT_EQ(plays[PathOf("1.wav")], 2);
    EXPECT_EQ(plays[PathOf("2.avi")], 2);
    EXPECT_EQ(ends[PathOf("3.flc")], 3);
    EXPECT_TRUE(handles.prompter->shown.empty());
    EXPECT_EQ(window.windowTitle(), window.windowTitle().section(" - ", 0, 0) + " - " +
                                        window.windowTitle().section(" - ", 1));
}

} // namespace
} // namespace kv
