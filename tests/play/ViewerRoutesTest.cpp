// The separate windows and full screen as the main window opens them, driven through their
// controls with the headless media outputs.
#include "app/Session.h"
#include "app/Startup.h"
#include "app/ViewerKeysForward.h"
#include "fixtures/FlicFixtures.h"
#include "fixtures/ImageFixtures.h"
#include "fixtures/RiffFixtures.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/desktop/ScriptedServices.h"
#include "platform/image/ImageMan.h"
#include "platform/media/MCIWND.h"
#include "platform/media/VBAnimation.h"
#include "play/windows/PictureButton.h"
#include "play/windows/PictureClip.h"
#include "shell/FM1.h"
#include "shell/StartedProgram.h"
#include "support/TestDir.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace kv {
namespace {

using info::CurrentPlayer;

QByteArray B(const std::filesystem::path& p) {
    return QByteArray::fromStdString(p.string());
}

// ffmpeg's test picture in `codec`; false when ffmpeg is missing or fails.
bool MakeClip(const std::filesystem::path& path, const QString& codec, double seconds,
              int rate = 15) {
    // -y overwrites a file already there and -nostdin keeps ffmpeg from reading the test run's
    // input, so it can't stop to ask. The size is fixed at 160 by 120, which the clipboard test
    // expects back.
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
                 {"-v", "error", "-y", "-nostdin", "-f", "lavfi", "-i",
                  QString("testsrc=duration=%1:size=160x120:rate=%2").arg(seconds).arg(rate),
                  "-c:v", codec, QString::fromStdString(path.string())});
    // waitForFinished is false when the process can't start or runs past 60 seconds. The exit code
    // means something only after a normal exit, so the exit status is checked before it.
    return ffmpeg.waitForFinished(60'000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0;
}

std::string Str(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Which settings field a case sets: the view option of its kind group.
enum class Group { Video, Image, Sound, Animation };

struct RouteCase {
    const char* name;
    const char* file;
    Group group;
    // What the number means depends on the group. For Video and Image 0 is the preview, 1 a window
    // (an icon stays in the preview) and 2 full screen; for Sound 0 is the preview and 1 full
    // screen; for Animation 0 is the window and 1 full screen.
    int view;
    CurrentPlayer player;
    const char* form; // the window that shows the element; "" for the main window's preview
};

std::ostream& operator<<(std::ostream& out, const RouteCase& c) {
    return out << c.name;
}

// VisibleForms reports in this order. frmCover is left out, so a visible cover doesn't show in
// that list and tests ask for it by name.
const char* const kForms[] = {"AVI", "AA", "frmIM", "frmFS"};

// Runs the started program against a folder of small media files. The files are made once for a
// test suite and shared through static members, while the home folder, the session and the program
// belong to a single test. A test calls Start, sets the view options, selects a file as the
// command line would, and then reads the session, the windows and the scripted message boxes.
class ViewerRoutes : public ::testing::Test {
protected:
    // GoogleTest calls this once for ViewerRoutes and again for each fixture derived from it, as
    // those are suites of their own. Suites run one after another, and TearDownTestSuite drops the
    // folder before the next one is made.
    static void SetUpTestSuite() {
        files_ = new test::TestDir;
        const std::filesystem::path dir = files_->MakeDir("media");
        // The first clip that fails stops the rest, so the flag is true only when the three of
        // them were made. Tests that need a clip skip when it is false; the others run without
        // ffmpeg.
        clipsMade_ = MakeClip(dir / "clip.avi", "msvideo1", 2) &&
                     MakeClip(dir / "film.mov", "mpeg4", 2) &&
                     MakeClip(dir / "film.mpg", "mpeg1video", 1, 25);
        files_->Write("media/anim.flc",
                      Str(test::EncodeFlic(test::FlicWriteOptions::Sized(true, 64, 40),
                                           test::FlicTestFrames(64, 40, 12, false))));
        files_->Write("media/anim.fli",
                      Str(test::EncodeFlic(test::FlicWriteOptions::Sized(false, 320, 200),
                                           test::FlicTestFrames(320, 200, 3, false))));
        // At 24 bits a pixel the picture loads with more than 16 colours, which the colour test
        // needs before it reduces them.
        const auto bmp = fixtures::BmpFile(120, 80, 24);
        files_->Write("media/pic.bmp", std::string(bmp.begin(), bmp.end()));
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(Qt::blue);
        icon.save(QString::fromStdString((dir / "blue.ico").string()), "ICO");
        test::WavLayout wave;
        wave.format = test::WaveFormatOf(1, 1, 22050, 16);
        // 0.3 seconds: 22050 samples a second at 2 bytes is 44100 bytes, times 3 / 10 gives 13230.
        // Multiplying first keeps the integer division exact.
        wave.dataBytes = 22050 * 2 * 3 / 10;
        files_->Write("media/sound.wav", Str(test::BuildWav(wave)));
        // One note of 240 ticks. At 480 ticks to the quarter and 250,000 microseconds a quarter it
        // lasts 125 ms.
        std::vector<test::MidiEvent> track{test::Tempo(0, 250'000), test::NoteOn(0, 0, 60, 100),
                                           test::NoteOff(240, 0, 60), test::EndOfTrack()};
        files_->Write("media/tune.mid", Str(test::BuildSmf(0, 480, {track})));
        // Four notes, an undefined system message, four more: the synthesizer gives up there.
        std::vector<test::MidiEvent> broken{test::Tempo(0, 250'000)};
        // Times are counted from the event before, so a note of 480 ticks lasts a quarter, 250 ms.
        // The undefined message stands before the fifth note, one second in, so the file opens and
        // plays before it fails.
        for (int i = 0; i < 8; ++i) {
            if (i == 4) {
                broken.push_back({0, {0xF4}});
            }
            broken.push_back(test::NoteOn(0, 0, 60 + i, 100));
            broken.push_back(test::NoteOff(480, 0, 60 + i));
        }
        broken.push_back(test::EndOfTrack());
        files_->Write("media/broken.mid", Str(test::BuildSmf(0, 480, {broken})));
        // Named for their players, read by none: a RIFF without its format chunk, a header
        // that is not a sequence, text where a movie should be.
        files_->Write("media/unread.wav", std::string("RIFF\x10\0\0\0WAVEjunk\x04\0\0\0abcd", 24));
        // The length is given because the literal holds zero bytes: without it the string would
        // end after the four letters MThd.
        files_->Write("media/unread.mid", std::string("MThd\0\0\0\x02\0\x01", 10));
        files_->Write("media/unread.mov", std::string(4096, 'k'));
        mediaDir_ = dir;
    }
    static void TearDownTestSuite() {
        delete files_;
        files_ = nullptr;
    }

    void SetUp() override {
        home.MakeDir("windows");
        home.Write("VI95.INI", "[MAIN]\nlp=" + mediaDir_.string() + "\n");
        home.Write("SYSTEM.INI", "[mci]\nWaveAudio=mciwave.drv\nSequencer=mciseq.drv\n");
    }

    // program is null when a test skipped before Start or has already reset it, as the colour test
    // does. Otherwise the window is closed while the session and the scripted services still
    // exist.
    void TearDown() override {
        if (program && program->MainWindow()) {
            program->MainWindow()->close();
        }
    }

    // Starts the program on this test's home folder and gives its main window. handles, session
    // and program are filled here, so a test may use them, and call SetView, only afterwards.
    shell::FM1& Start() {
        app::StartOptions options;
        options.programHome = QString::fromStdString(home.path().string());
        options.shareDir = QStringLiteral(KV_SOURCE_DIR);
        options.effects = false;
        options.headlessMedia = true;
        return kv::test::StartScripted(options, home.path(), handles, session, program);
    }

    void SetView(Group group, int view) {
        settings::InitOptions& init = session->settings.init;
        switch (group) {
        case Group::Video:
            init.videoView = view;
            break;
        case Group::Image:
            init.imageView = view;
            break;
        case Group::Sound:
            init.soundView = view;
            break;
        case Group::Animation:
            init.animationView = view;
            break;
        }
    }

    void Select(shell::FM1& window, const char* name) {
        window.SelectCommandLineFiles({B(mediaDir_ / name)});
        QApplication::processEvents();
    }

    // Looks through the widgets of the whole application, so a window is found whatever its
    // parent, hidden or not. That lets a test ask a closed viewer for isVisible(). Null means no
    // window has the name.
    static QWidget* Form(const char* name) {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (widget->isWindow() && widget->objectName() == QLatin1String(name)) {
                return widget;
            }
        }
        return nullptr;
    }

    static std::vector<std::string> VisibleForms() {
        std::vector<std::string> shown;
        for (const char* name : kForms) {
            if (QWidget* form = Form(name); form && form->isVisible()) {
                shown.emplace_back(name);
            }
        }
        return shown;
    }

    template <typename T> static T& Child(QWidget& form, const char* name) {
        T* control = form.findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return *control;
    }

    // Presses a button of the viewer's control strip by its index: 0 plays or pauses, 1 stops. A
    // greyed button would not react to the click, so it is checked first; ASSERT leaves Click
    // alone, and the calling test goes on with the failure recorded.
    static void Click(QWidget& form, int button) {
        auto& control =
            Child<play::PictureButton>(form, qPrintable(QString("CmdCntrl(%1)").arg(button)));
        ASSERT_TRUE(control.isEnabled()) << "CmdCntrl(" << button << ")";
        QTest::mouseClick(&control, Qt::LeftButton);
        QApplication::processEvents();
    }

    static inline test::TestDir* files_ = nullptr;
    static inline std::filesystem::path mediaDir_;
    static inline bool clipsMade_ = false;
    // Members are destroyed in reverse order: the program goes first, then the session, the
    // services and last the home folder they were started on.
    test::TestDir home;
    platform::ScriptedServices handles{};
    std::unique_ptr<app::Session> session;
    std::unique_ptr<app::Program> program;
};

bool NeedsClips(const RouteCase& c) {
    const std::string file = c.file;
    return file == "clip.avi" || file == "film.mov" || file == "film.mpg";
}

// WithParamInterface adds the parameter alone. TestWithParam would bring a second testing::Test
// base beside the one of ViewerRoutes.
class EveryRoute : public ViewerRoutes, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(EveryRoute, OpensInItsPlayerAndFormAndEscLeavesIt) {
    const RouteCase& c = GetParam();
    if (NeedsClips(c) && !clipsMade_) {
        GTEST_SKIP() << "ffmpeg could not make the clips";
    }
    shell::FM1& window = Start();
    SetView(c.group, c.view);
    Select(window, c.file);
    EXPECT_EQ(session->playback.CurrentPlayer, c.player);
    const std::vector<std::string> expected =
        *c.form ? std::vector<std::string>{c.form} : std::vector<std::string>{};
    EXPECT_EQ(VisibleForms(), expected);
    EXPECT_TRUE(handles.prompter->shown.empty());
    if (!*c.form) {
        return;
    }
    QWidget* form = Form(c.form);
    ASSERT_NE(form, nullptr);
    if (std::string(c.form) == "frmFS") {
        EXPECT_TRUE(Form("frmCover")->isVisible());
        // While full screen is up, message boxes belong to the cover.
        EXPECT_EQ(handles.prompter->mainWindow, Form("frmCover"));
    }
    QTest::keyClick(form, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(session->playback.CurrentPlayer, CurrentPlayer::NoPlayer);
    EXPECT_EQ(VisibleForms(), std::vector<std::string>{});
    EXPECT_FALSE(Form("frmCover")->isVisible());
    // Message boxes must belong to the main window again, or a later one would have a hidden cover
    // as its owner.
    EXPECT_EQ(handles.prompter->mainWindow, &window);
}

// Wave and MIDI files have a player each in the preview but share one in full screen. An icon has
// no window: view 1, which opens pic.bmp in frmIM, leaves blue.ico in the preview.
const RouteCase kRoutes[] = {
    {"AviPreview", "clip.avi", Group::Video, 0, CurrentPlayer::PreviewVideo, ""},
    {"AviWindow", "clip.avi", Group::Video, 1, CurrentPlayer::WindowVideo, "AVI"},
    {"AviFullScreen", "clip.avi", Group::Video, 2, CurrentPlayer::FullScreenVideo, "frmFS"},
    {"MovPreview", "film.mov", Group::Video, 0, CurrentPlayer::PreviewMovie, ""},
    {"MovWindow", "film.mov", Group::Video, 1, CurrentPlayer::WindowMovie, "AVI"},
    {"MovFullScreen", "film.mov", Group::Video, 2, CurrentPlayer::FullScreenMovie, "frmFS"},
    {"MpgWindow", "film.mpg", Group::Video, 1, CurrentPlayer::WindowMovie, "AVI"},
    {"MpgFullScreen", "film.mpg", Group::Video, 2, CurrentPlayer::FullScreenMovie, "frmFS"},
    {"FlcWindow", "anim.flc", Group::Animation, 0, CurrentPlayer::WindowAnimation, "AA"},
    {"FlcFullScreen", "anim.flc", Group::Animation, 1, CurrentPlayer::FullScreenAnimation, "frmFS"},
    {"FliWindow", "anim.fli", Group::Animation, 0, CurrentPlayer::WindowAnimation, "AA"},
    {"FliFullScreen", "anim.fli", Group::Animation, 1, CurrentPlayer::FullScreenAnimation, "frmFS"},
    {"BmpPreview", "pic.bmp", Group::Image, 0, CurrentPlayer::PreviewImage, ""},
    {"BmpWindow", "pic.bmp", Group::Image, 1, CurrentPlayer::WindowImage, "frmIM"},
    {"BmpFullScreen", "pic.bmp", Group::Image, 2, CurrentPlayer::FullScreenImage, "frmFS"},
    {"IcoPreview", "blue.ico", Group::Image, 0, CurrentPlayer::PreviewIcon, ""},
    {"IcoWindowIsThePreview", "blue.ico", Group::Image, 1, CurrentPlayer::PreviewIcon, ""},
    {"IcoFullScreen", "blue.ico", Group::Image, 2, CurrentPlayer::FullScreenIcon, "frmFS"},
    {"WavPreview", "sound.wav", Group::Sound, 0, CurrentPlayer::PreviewAudioWav, ""},
    {"WavFullScreen", "sound.wav", Group::Sound, 1, CurrentPlayer::FullScreenAudio, "frmFS"},
    {"MidPreview", "tune.mid", Group::Sound, 0, CurrentPlayer::PreviewAudioMid, ""},
    {"MidFullScreen", "tune.mid", Group::Sound, 1, CurrentPlayer::FullScreenAudio, "frmFS"},
};

// The name function replaces the default index in the test's name. GoogleTest wants these names
// unique in a table and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(KindsAndViews, EveryRoute, ::testing::ValuesIn(kRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

struct StripCase {
    const char* name;
    const char* file;
    const char* form;
};

std::ostream& operator<<(std::ostream& out, const StripCase& c) {
    return out << c.name;
}

class EveryStrip : public ViewerRoutes, public ::testing::WithParamInterface<StripCase> {};

// Takes a viewer's strip through its states: stopped, playing, paused, a seek by the slider,
// stopped again, and playing once more by key. The steps depend on each other, as the stop button
// is greyed until play and the slider seeks while the user has halted the play.
TEST_P(EveryStrip, PlayPauseAndStopChangeTheCaptionsStateWord) {
    const StripCase& c = GetParam();
    if (std::string(c.form) == "AVI" && !clipsMade_) {
        GTEST_SKIP() << "ffmpeg could not make the clips";
    }
    shell::FM1& window = Start();
    // Video and movie share this option. The animation case needs none, as the option the program
    // starts with opens its window.
    session->settings.init.videoView = 1;
    Select(window, c.file);
    QWidget* form = Form(c.form);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());
    const QString name = QString::fromLatin1(c.file);
    EXPECT_EQ(form->windowTitle(), name + " - [Stopped]");
    EXPECT_EQ(Child<QLabel>(*form, "Label1").text(), "Frm: 0");
    auto& play = Child<play::PictureButton>(*form, "CmdCntrl(0)");
    // Cell 7 is the button's picture while stopped or paused, cell 13 while playing.
    EXPECT_EQ(play.Cell(), 7);
    EXPECT_FALSE(Child<play::PictureButton>(*form, "CmdCntrl(1)").isEnabled());

    Click(*form, 0);
    EXPECT_EQ(form->windowTitle(), name + " - [Playing]");
    EXPECT_EQ(play.Cell(), 13);
    EXPECT_FALSE(session->playback.UserHalted);
    // Playing, the slider follows the position.
    auto& slider = Child<QSlider>(*form, "Sld_MCI");
    // Waits for the first move and goes on at once, so that the short clip is still playing when
    // it is paused below. A fixed delay would depend on the speed of the machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return slider.value() > 0; }, 10'000));
    // The steps are greyed while playing, and so is the info button.
    EXPECT_FALSE(Child<play::PictureButton>(*form, "CmdCntrl(4)").isEnabled());
    EXPECT_FALSE(Child<play::PictureButton>(*form, "CmdInfo").isEnabled());
    Click(*form, 0);
    EXPECT_EQ(form->windowTitle(), name + " - [Paused]");
    EXPECT_EQ(play.Cell(), 7);
    EXPECT_TRUE(session->playback.UserHalted);
    // Halted by the user, the slider seeks.
    ASSERT_GE(slider.maximum(), 2);
    slider.setValue(2);
    QApplication::processEvents();
    EXPECT_EQ(Child<QLabel>(*form, "Label1").text(), "Frm: 2");
    Click(*form, 1);
    EXPECT_EQ(form->windowTitle(), name + " - [Stopped]");
    EXPECT_EQ(play.Cell(), 7);
    EXPECT_EQ(slider.value(), 0);
    EXPECT_FALSE(Child<play::PictureButton>(*form, "CmdCntrl(1)").isEnabled());
    // Space plays as the play button does.
    QTest::keyClick(form, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(form->windowTitle(), name + " - [Playing]");
    EXPECT_TRUE(handles.prompter->shown.empty());
}

const StripCase kStrips[] = {
    {"Video", "clip.avi", "AVI"},
    {"Movie", "film.mov", "AVI"},
    {"Animation", "anim.flc", "AA"},
};

INSTANTIATE_TEST_SUITE_P(Windows, EveryStrip, ::testing::ValuesIn(kStrips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewerRoutes, FullScreenPlaysAtOnceAndSpacePausesIt) {
    shell::FM1& window = Start();
    session->settings.init.animationView = 1;
    session->settings.init.soundView = 1;
    for (const char* file : {"anim.flc", "sound.wav"}) {
        SCOPED_TRACE(file);
        Select(window, file);
        ASSERT_TRUE(Form("frmFS")->isVisible());
        EXPECT_EQ(session->playback.PlayState, "Playing");
        // The state is read straight after each key, with no call to process events between, so
        // the key handler itself must change it.
        QTest::keyClick(Form("frmFS"), Qt::Key_Space);
        EXPECT_EQ(session->playback.PlayState, "Paused");
        QTest::keyClick(Form("frmFS"), Qt::Key_Space);
        EXPECT_EQ(session->playback.PlayState, "Playing");
    }
}

// An animation opens in its window; its speed, loop and duration controls stand in the main
// window over the preview it leaves free, wide enough to be used, and go with the next file.
TEST_F(ViewerRoutes, TheAnimationControlsStandOverTheFreePreview) {
    shell::FM1& window = Start();
    Select(window, "anim.flc");
    ASSERT_TRUE(Form("AA")->isVisible());
    const QFrame* frame = window.InfoPanel1.AnimFrame;
    ASSERT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->geometry(), window.PanPreview.geometry());
    for (const QWidget* control : {static_cast<const QWidget*>(window.InfoPanel1.SldSpeed),
                                   static_cast<const QWidget*>(window.InfoPanel1.SldLoops),
                                   static_cast<const QWidget*>(window.InfoPanel1.PanDuration)}) {
        EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
        // geometry() is in the parent's coordinates and rect() in the frame's own, so this
        // compares like with like for controls placed directly in the frame.
        EXPECT_TRUE(frame->rect().contains(control->geometry()))
            << control->objectName().toStdString();
    }
    // A slider squeezed to a few pixels would still lie within the frame, so its width is checked
    // too.
    EXPECT_GE(window.InfoPanel1.SldSpeed->width(), 40);
    Select(window, "pic.bmp");
    EXPECT_FALSE(frame->isVisible());
}

// A file its control refuses after the open checks passed: the element is closed, the user is
// told why, nothing is left open, and the file's information is still shown.
struct RefusedCase {
    const char* name;
    const char* file;
    Group group;
    int view;
};

std::ostream& operator<<(std::ostream& out, const RefusedCase& c) {
    return out << c.name;
}

class RefusedFiles : public ViewerRoutes, public ::testing::WithParamInterface<RefusedCase> {};

// Opens a file that its player can't read, in the preview, a window or full screen, and checks
// that one message is shown and the player falls back to InfoOnly. Opening a good file afterwards
// shows that the refusal leaves nothing behind that blocks the next open.
TEST_P(RefusedFiles, CloseTheElementAndSayWhy) {
    const RefusedCase& c = GetParam();
    shell::FM1& window = Start();
    SetView(c.group, c.view);
    Select(window, c.file);
    EXPECT_EQ(session->playback.CurrentPlayer, CurrentPlayer::InfoOnly);
    EXPECT_EQ(VisibleForms(), std::vector<std::string>{});
    EXPECT_FALSE(Form("frmCover")->isVisible());
    EXPECT_TRUE(window.InfoPanel1.Text1->toPlainText().contains(c.file))
        << window.InfoPanel1.Text1->toPlainText().toStdString();
    EXPECT_FALSE(window.findChild<QWidget*>("Pan_MCI")->isVisible());
    EXPECT_FALSE(window.findChild<QWidget*>("MCI_Str")->isVisible());
    // ASSERT, as the lines below read element 0. Asking for exactly one also fails when the same
    // refusal is reported twice on its way through the program.
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_EQ(handles.prompter->shown[0].title, "Playback Error");
    EXPECT_EQ(handles.prompter->shown[0].style, platform::kExclamation);
    EXPECT_TRUE(handles.prompter->shown[0].text.startsWith(QString("\"%1\"").arg(c.file)))
        << handles.prompter->shown[0].text.toStdString();
    EXPECT_EQ(handles.prompter->mainWindow, &window);
    // The next file opens as usual.
    handles.prompter->shown.clear();
    // The full-screen sound cases have set this to 1, which would open sound.wav in full screen
    // and not in the preview.
    SetView(Group::Sound, 0);
    Select(window, "sound.wav");
    EXPECT_EQ(session->playback.CurrentPlayer, CurrentPlayer::PreviewAudioWav);
    EXPECT_TRUE(handles.prompter->shown.empty());
}

const RefusedCase kRefused[] = {
    {"WavPreview", "unread.wav", Group::Sound, 0},
    {"WavFullScreen", "unread.wav", Group::Sound, 1},
    {"MidPreview", "unread.mid", Group::Sound, 0},
    {"MidFullScreen", "unread.mid", Group::Sound, 1},
    {"MovPreview", "unread.mov", Group::Video, 0},
    {"MovWindow", "unread.mov", Group::Video, 1},
    {"MovFullScreen", "unread.mov", Group::Video, 2},
};

INSTANTIATE_TEST_SUITE_P(ByTheirControls, RefusedFiles, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// The file opens, then fails in the middle of the play. The play must end as a whole: a loop count
// of 3 must not start it again, and the user sees one message, not three.
TEST_F(ViewerRoutes, AnEngineThatFailsFullScreenEndsThePlayOnceAndSaysWhy) {
    shell::FM1& window = Start();
    session->settings.init.soundView = 1;
    // Set before the file is selected, as full screen starts playing at once.
    window.InfoPanel1.SldLoops2->setValue(3);
    Select(window, "broken.mid");
    ASSERT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::FullScreenAudio);
    ASSERT_TRUE(Form("frmFS")->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return session->playback.PlayFinished; }, 15'000));
    // Time for a wrong second start or message to turn up before the counts are checked.
    QTest::qWait(300);
    EXPECT_EQ(session->playback.PlayState, "Stopped");
    EXPECT_EQ(session->playback.LoopsLeft, 0);
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_EQ(handles.prompter->shown[0].title, "Playback Error");
    EXPECT_EQ(handles.prompter->shown[0].style, platform::kExclamation);
    EXPECT_TRUE(handles.prompter->shown[0].text.contains("Unrecognized MIDI event"))
        << handles.prompter->shown[0].text.toStdString();
}

// Leaving a viewer with Esc leaves the panel and the status line as nothing selected reads:
// no heading of an earlier file, no "Selected" line of the selection that went.
struct LeftViewerCase {
    const char* name;
    const char* file;
    Group group;
    int view;
    const char* form;
};

std::ostream& operator<<(std::ostream& out, const LeftViewerCase& c) {
    return out << c.name;
}

class LeftViewer : public ViewerRoutes, public ::testing::WithParamInterface<LeftViewerCase> {};

// Opens an animation, then the case's file, leaves it with Esc, and checks that the panel, the
// list, the two status labels and the title read as with nothing selected. The ASSERTs before Esc
// make sure that there was something to clear.
TEST_P(LeftViewer, LeavesNoHeadingOrSelectionLineBehind) {
    const LeftViewerCase& c = GetParam();
    if (std::string(c.file) == "clip.avi" && !clipsMade_) {
        GTEST_SKIP() << "ffmpeg could not make the clips";
    }
    shell::FM1& window = Start();
    // An animation first: its routine heads the panel.
    Select(window, "anim.flc");
    window.ShowFileInfo(true);
    ASSERT_EQ(window.InfoPanel1.Label8->text(), "Animation Information");
    SetView(c.group, c.view);
    Select(window, c.file);
    QWidget* form = Form(c.form);
    ASSERT_TRUE(form && form->isVisible());
    ASSERT_TRUE(window.DriveSize.text().startsWith(" Selected 1 file(s)"))
        << window.DriveSize.text().toStdString();
    QTest::keyClick(form, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(session->playback.CurrentPlayer, CurrentPlayer::NoPlayer);
    EXPECT_EQ(session->selection.SelectedCount, 0);
    EXPECT_TRUE(window.File1.selectionModel()->selectedRows().isEmpty());
    EXPECT_FALSE(window.DriveSize.text().contains("Selected"))
        << window.DriveSize.text().toStdString();
    EXPECT_TRUE(window.FileSelected.text().startsWith(" Total "))
        << window.FileSelected.text().toStdString();
    EXPECT_EQ(window.InfoPanel1.Label8->text(), "File Information");
    EXPECT_TRUE(window.InfoPanel1.Text1->toPlainText().isEmpty());
    EXPECT_FALSE(window.InfoPanel1.AnimFrame->isVisible());
    EXPECT_FALSE(window.InfoPanel1.CmdSample->isVisible());
    EXPECT_FALSE(window.windowTitle().contains(QString(c.file)))
        << window.windowTitle().toStdString();
    EXPECT_TRUE(window.windowTitle().endsWith(" All Multimedia..."))
        << window.windowTitle().toStdString();
}

const LeftViewerCase kLeftViewers[] = {
    {"PictureFullScreen", "pic.bmp", Group::Image, 2, "frmFS"},
    {"SoundFullScreen", "sound.wav", Group::Sound, 1, "frmFS"},
    {"PictureWindow", "pic.bmp", Group::Image, 1, "frmIM"},
    {"AnimationWindow", "anim.fli", Group::Animation, 0, "AA"},
    {"VideoWindow", "clip.avi", Group::Video, 1, "AVI"},
};

INSTANTIATE_TEST_SUITE_P(ByEsc, LeftViewer, ::testing::ValuesIn(kLeftViewers),
                         [](const auto& info) { return std::string(info.param.name); });

// "View 1:1" and "View Full Screen" from every player the element can be in: where it goes.
enum class ViewCommand { ActualSize, FullScreen };

struct ViewCommandCase {
    const char* name;
    const char* file;
    Group group;
    int view;
    ViewCommand command;
    CurrentPlayer after;
    const char* form; // the window shown afterwards; "" for the main window's preview
};

std::ostream& operator<<(std::ostream& out, const ViewCommandCase& c) {
    return out << c.name;
}

class ViewCommands : public ViewerRoutes, public ::testing::WithParamInterface<ViewCommandCase> {};

// Opens a file in its first place, gives the command directly to the player object, and checks
// where the element is afterwards. When it has moved to a window or full screen, Esc must leave it
// as it does after a direct open.
TEST_P(ViewCommands, MoveTheElementToItsWindowOrFullScreen) {
    const ViewCommandCase& c = GetParam();
    const std::string file = c.file;
    if ((file == "clip.avi" || file == "film.mov") && !clipsMade_) {
        GTEST_SKIP() << "ffmpeg could not make the clips";
    }
    shell::FM1& window = Start();
    SetView(c.group, c.view);
    Select(window, c.file);
    const CurrentPlayer before = session->playback.CurrentPlayer;
    ASSERT_NE(before, CurrentPlayer::NoPlayer);
    ASSERT_NE(window.Player(), nullptr);
    if (c.command == ViewCommand::ActualSize) {
        window.Player()->ViewActualSize();
    } else {
        window.Player()->ViewFullScreen();
    }
    QApplication::processEvents();
    EXPECT_EQ(session->playback.CurrentPlayer, c.after);
    const std::vector<std::string> expected =
        *c.form ? std::vector<std::string>{c.form} : std::vector<std::string>{};
    EXPECT_EQ(VisibleForms(), expected);
    // GoogleTest evaluates the streamed text only on failure, that is when the list isn't empty,
    // so reading element 0 is valid here.
    EXPECT_TRUE(handles.prompter->shown.empty()) << handles.prompter->shown[0].text.toStdString();
    if (c.after != before && *c.form) {
        // The element opened anew there: the file, stopped and not halted.
        EXPECT_EQ(session->playback.CurrentPath, B(mediaDir_ / c.file));
        if (std::string(c.form) == "frmFS") {
            EXPECT_TRUE(Form("frmCover")->isVisible());
        } else {
            EXPECT_TRUE(Form(c.form)->windowTitle().contains(QString(c.file)))
                << Form(c.form)->windowTitle().toStdString();
        }
        // Esc leaves it as from any other open.
        QTest::keyClick(Form(c.form), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(session->playback.CurrentPlayer, CurrentPlayer::NoPlayer);
        EXPECT_EQ(VisibleForms(), std::vector<std::string>{});
    }
}

using VC = ViewCommand;
// The two commands differ in which elements they leave alone. An animation's window goes to full
// screen, while a video's or picture's window stays. At actual size sounds and icons stay in the
// preview, as they have no window of their own.
const ViewCommandCase kViewCommands[] = {
    {"PicturePreviewAtActualSize", "pic.bmp", Group::Image, 0, VC::ActualSize,
     CurrentPlayer::WindowImage, "frmIM"},
    {"VideoPreviewAtActualSize", "clip.avi", Group::Video, 0, VC::ActualSize,
     CurrentPlayer::WindowVideo, "AVI"},
    {"MoviePreviewAtActualSize", "film.mov", Group::Video, 0, VC::ActualSize,
     CurrentPlayer::WindowMovie, "AVI"},
    {"VideoWindowAtActualSizeStays", "clip.avi", Group::Video, 1, VC::ActualSize,
     CurrentPlayer::WindowVideo, "AVI"},
    {"AnimationWindowAtActualSizeStays", "anim.flc", Group::Animation, 0, VC::ActualSize,
     CurrentPlayer::WindowAnimation, "AA"},
    {"PictureWindowAtActualSizeStays", "pic.bmp", Group::Image, 1, VC::ActualSize,
     CurrentPlayer::WindowImage, "frmIM"},
    {"SoundPreviewAtActualSizeStays", "sound.wav", Group::Sound, 0, VC::ActualSize,
     CurrentPlayer::PreviewAudioWav, ""},
    {"IconPreviewAtActualSizeStays", "blue.ico", Group::Image, 0, VC::ActualSize,
     CurrentPlayer::PreviewIcon, ""},
    {"PicturePreviewFullScreen", "pic.bmp", Group::Image, 0, VC::FullScreen,
     CurrentPlayer::FullScreenImage, "frmFS"},
    {"VideoPreviewFullScreen", "clip.avi", Group::Video, 0, VC::FullScreen,
     CurrentPlayer::FullScreenVideo, "frmFS"},
    {"MoviePreviewFullScreen", "film.mov", Group::Video, 0, VC::FullScreen,
     CurrentPlayer::FullScreenMovie, "frmFS"},
    {"WavePreviewFullScreen", "sound.wav", Group::Sound, 0, VC::FullScreen,
     CurrentPlayer::FullScreenAudio, "frmFS"},
    {"MidiPreviewFullScreen", "tune.mid", Group::Sound, 0, VC::FullScreen,
     CurrentPlayer::FullScreenAudio, "frmFS"},
    {"IconPreviewFullScreen", "blue.ico", Group::Image, 0, VC::FullScreen,
     CurrentPlayer::FullScreenIcon, "frmFS"},
    {"AnimationWindowFullScreen", "anim.flc", Group::Animation, 0, VC::FullScreen,
     CurrentPlayer::FullScreenAnimation, "frmFS"},
    {"VideoWindowFullScreenStays", "clip.avi", Group::Video, 1, VC::FullScreen,
     CurrentPlayer::WindowVideo, "AVI"},
    {"PictureWindowFullScreenStays", "pic.bmp", Group::Image, 1, VC::FullScreen,
     CurrentPlayer::WindowImage, "frmIM"},
};

INSTANTIATE_TEST_SUITE_P(FromEveryPlayer, ViewCommands, ::testing::ValuesIn(kViewCommands),
                         [](const auto& info) { return std::string(info.param.name); });

// Ctrl+Tab puts the full-screen view behind the main window; the main window's "View Full
// Screen" brings the same view back in front, and Esc then leaves it.
TEST_F(ViewerRoutes, CtrlTabSetsFullScreenAsideAndViewFullScreenBringsItBack) {
    shell::FM1& window = Start();
    session->settings.init.imageView = 2;
    Select(window, "pic.bmp");
    QWidget* fs = Form("frmFS");
    ASSERT_NE(fs, nullptr);
    ASSERT_TRUE(fs->isVisible());
    ASSERT_EQ(session->playback.CurrentPlayer, CurrentPlayer::FullScreenImage);
    QAction* view = window.CommandAction[shell::kViewFullScreen];
    ASSERT_NE(view, nullptr);
    // Ctrl+Tab enables the command whatever its state was, so the state is kept to check that
    // coming back restores it.
    const bool viewEnabledBefore = view->isEnabled();

    QTest::keyClick(fs, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(window.isVisible());
    // Set aside means disabled, not hidden: the view and its cover take no input but stay visible.
    EXPECT_FALSE(fs->isEnabled());
    EXPECT_FALSE(Form("frmCover")->isEnabled());
    EXPECT_TRUE(fs->isVisible());
    EXPECT_TRUE(view->isEnabled());

    window.FileCommand(shell::kViewFullScreen);
    QApplication::processEvents();
    // fs was taken before Ctrl+Tab, so the checks on it prove that the same window came back, not
    // a new one.
    EXPECT_TRUE(fs->isEnabled());
    EXPECT_TRUE(fs->isVisible());
    EXPECT_TRUE(Form("frmCover")->isEnabled());
    EXPECT_EQ(session->playback.CurrentPlayer, CurrentPlayer::FullScreenImage);
    EXPECT_EQ(view->isEnabled(), viewEnabledBefore);
    EXPECT_TRUE(handles.prompter->shown.empty());

    QTest::keyClick(fs, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(session->playback.CurrentPlayer, CurrentPlayer::NoPlayer);
    EXPECT_EQ(VisibleForms(), std::vector<std::string>{});
    EXPECT_FALSE(Form("frmCover")->isVisible());
}

// The video and animation windows copy their control's current frame.
TEST_F(ViewerRoutes, CopyToClipboardTakesTheWindowsCurrentFrame) {
    shell::FM1& window = Start();
    Select(window, "anim.flc");
    ASSERT_EQ(session->playback.CurrentPlayer, CurrentPlayer::WindowAnimation);
    QApplication::clipboard()->clear();
    window.Player()->CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(64, 40));
    if (!clipsMade_) {
        GTEST_SKIP() << "ffmpeg could not make the clips";
    }
    SetView(Group::Video, 1);
    Select(window, "clip.avi");
    ASSERT_EQ(session->playback.CurrentPlayer, CurrentPlayer::WindowVideo);
    auto& device = Child<media::MCIWND>(*Form("AVI"), "AVIplyr");
    // The device may need time to get its first picture; a copy made before that would have no
    // frame to take.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !device.Frame().isNull(); }, 10'000));
    QApplication::clipboard()->clear();
    window.Player()->CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(160, 120));
}

// The colour menus show the picture again, in the preview and in the image window, and the
// next picture opens with them.
TEST_F(ViewerRoutes, ColourOptionsShowTheShownPictureAgain) {
    for (const int view : {0, 1}) {
        SCOPED_TRACE(view);
        shell::FM1& window = Start();
        SetView(Group::Image, view);
        Select(window, "pic.bmp");
        // Both places name their control ImageMan1, so the search starts from the window that owns
        // the right one.
        QWidget& owner = view == 0 ? static_cast<QWidget&>(window) : *Form("frmIM");
        auto& image = Child<image::ImageMan>(owner, "ImageMan1");
        ASSERT_TRUE(image.IsLoaded());
        const std::uint64_t loaded = image.NumColors();
        ASSERT_GT(loaded, 16u);
        window.Player()->ApplyColourOptions(1, 1, 0);
        EXPECT_LE(image.NumColors(), 16u);
        EXPECT_EQ(session->settings.init.colourReduction, 1);
        EXPECT_EQ(session->settings.init.ditherMethod, 1);
        // Only the second argument differs from the call before, and the first count must come
        // back. The reduced picture can't supply the lost colours, so the control has to start
        // again from the full one.
        window.Player()->ApplyColourOptions(1, 0, 0);
        EXPECT_EQ(image.NumColors(), loaded);
        // Ends this round's program before the next round calls Start. TearDown accepts the null
        // pointer left after the last round.
        window.close();
        program.reset();
    }
}

TEST_F(ViewerRoutes, AnAnimationWithLoopCountThreePlaysThreeTimesAndFinishesOnce) {
    shell::FM1& window = Start();
    Select(window, "anim.flc");
    QWidget* form = Form("AA");
    ASSERT_TRUE(form && form->isVisible());
    auto* animation = form->findChild<media::VBAnimation*>("aaplay1");
    ASSERT_NE(animation, nullptr);
    // The user sets the loop slider of the animation to 3.
    QSlider* loops = window.InfoPanel1.SldLoops;
    loops->setValue(1);
    ASSERT_TRUE(loops->isEnabled());
    // From 1, two single steps give 3. triggerAction emits actionTriggered as a user's step does,
    // which setValue doesn't.
    loops->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    loops->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(animation->LoopCount(), 3);
    QSignalSpy ends(animation, &media::VBAnimation::PlayEnd);
    int finishes = 0;
    bool wasFinished = false;
    QTimer watch;
    // PlayFinished is a flag, not a signal, so a 5 ms timer samples it and counts the changes from
    // false to true. wasFinished holds the last sample, so a flag that stays true counts once.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (session->playback.PlayFinished && !wasFinished) {
            ++finishes;
        }
        wasFinished = session->playback.PlayFinished;
    });
    watch.start(5);
    session->playback.PlayFinished = false;
    Click(*form, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return session->playback.PlayFinished; }, 15'000));
    // Lets the timer take a last sample after the wait ends, and gives a wrong second finish time
    // to show.
    QTest::qWait(300);
    EXPECT_EQ(animation->LoopsPlayed(), 3);
    EXPECT_EQ(ends.count(), 1);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(form->windowTitle(), "anim.flc - [Stopped]");
    EXPECT_EQ(Child<play::PictureButton>(*form, "CmdCntrl(0)").Cell(), 7);
}

// Sends the arrow key to the viewer, not to the list: the viewer must pass it on, so that the list
// moves a row and the next file opens in place of the picture.
TEST_F(ViewerRoutes, AnArrowKeyInAViewerMovesTheSelectionAndOpensTheNextFile) {
    shell::FM1& window = Start();
    session->settings.init.imageView = 1;
    session->settings.init.animationView = 0;
    // The listing is sorted by name: anim.fli, anim.flc, blue.ico, ... pic.bmp, sound.wav.
    Select(window, "pic.bmp");
    ASSERT_EQ(session->playback.CurrentPlayer, CurrentPlayer::WindowImage);
    // Read from the list and not written as a number, since the rows depend on whether ffmpeg made
    // the clips.
    const int row = window.File1.currentIndex().row();
    QTest::keyClick(Form("frmIM"), Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(window.File1.currentIndex().row(), row + 1);
    EXPECT_EQ(window.File1.selectionModel()->selectedRows().size(), 1);
    // sound.wav follows pic.bmp in the sorted list, with or without the clips. A media file with a
    // name between the two would break this test.
    EXPECT_TRUE(session->selection.CurrentFile.endsWith("/sound.wav"))
        << session->selection.CurrentFile.toStdString();
    EXPECT_EQ(session->playback.CurrentPlayer, CurrentPlayer::PreviewAudioWav);
    EXPECT_FALSE(Form("frmIM")->isVisible());
    QTest::keyClick(&window, Qt::Key_Up);
}

// Choosing the file that was open last must not be taken as no change: Esc has closed it, so the
// same path has to open again.
TEST_F(ViewerRoutes, AFileLeftWithEscOpensAgainWhenChosenAgain) {
    shell::FM1& window = Start();
    session->settings.init.animationView = 0;
    Select(window, "anim.flc");
    ASSERT_TRUE(Form("AA")->isVisible());
    QTest::keyClick(Form("AA"), Qt::Key_Escape);
    ASSERT_FALSE(Form("AA")->isVisible());
    Select(window, "anim.flc");
    EXPECT_TRUE(Form("AA")->isVisible());
    EXPECT_EQ(session->playback.CurrentPlayer, CurrentPlayer::WindowAnimation);
}

TEST_F(ViewerRoutes, TheInfoButtonShowsTheInformationTabAndTheReturnButtonPauses) {
    shell::FM1& window = Start();
    Select(window, "anim.flc");
    QWidget* form = Form("AA");
    ASSERT_TRUE(form && form->isVisible());
    window.SelectTab(0);
    ASSERT_NE(window.VisibleTab(), 1);
    QTest::mouseClick(&Child<play::PictureButton>(*form, "CmdInfo"), Qt::LeftButton);
    EXPECT_EQ(window.VisibleTab(), 1);
    EXPECT_TRUE(window.ExpandedLayout());
    // Playing, the return button pauses the element while the panel shows its file.
    Click(*form, 0);
    ASSERT_EQ(session->playback.PlayState, "Playing");
    ASSERT_TRUE(window.InfoPanel1.InfoShown);
    // The return button brings up the main window without closing the viewer: the player stays the
    // same and the play is only paused.
    QTest::mouseClick(&Child<play::PictureButton>(*form, "CmdKV"), Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(session->playback.CurrentPlayer, CurrentPlayer::WindowAnimation);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "anim.flc - [Paused]");
    EXPECT_EQ(Child<play::PictureButton>(*form, "CmdCntrl(0)").Cell(), 7);
}

// MovedRow takes the key, the current row, the number of rows and the rows in a page, and gives
// the new row. With 10 rows and a page of 4, PageDown goes from 3 to 7, but from 8 the sum 12 is
// held at 9; PageUp from 3 is held at 0.
TEST(ViewerKeysForward, ListKeysMoveWithinTheList) {
    EXPECT_EQ(app::MovedRow(Qt::Key_Down, 3, 10, 4), 4);
    EXPECT_EQ(app::MovedRow(Qt::Key_Up, 3, 10, 4), 2);
    EXPECT_EQ(app::MovedRow(Qt::Key_Up, 0, 10, 4), 0);
    EXPECT_EQ(app::MovedRow(Qt::Key_Down, 9, 10, 4), 9);
    EXPECT_EQ(app::MovedRow(Qt::Key_PageDown, 3, 10, 4), 7);
    EXPECT_EQ(app::MovedRow(Qt::Key_PageDown, 8, 10, 4), 9);
    EXPECT_EQ(app::MovedRow(Qt::Key_PageUp, 3, 10, 4), 0);
    // Row -1 is a list with no current row: Down enters at the top and Up at the bottom.
    EXPECT_EQ(app::MovedRow(Qt::Key_Down, -1, 10, 4), 0);
    EXPECT_EQ(app::MovedRow(Qt::Key_Up, -1, 10, 4), 9);
    // A result of -1 means no move: the list is empty, or the key isn't one that moves in it.
    EXPECT_EQ(app::MovedRow(Qt::Key_Down, 0, 0, 4), -1);
    EXPECT_EQ(app::MovedRow(Qt::Key_Left, 3, 10, 4), -1);
}

TEST_F(ViewerRoutes, ThePreviewTakesItsPicturesFromTheStrips) {
    play::PictureStrips strips;
    ASSERT_TRUE(strips.Load(QStringLiteral(KV_SOURCE_DIR "/pictures")));
    shell::FM1& window = Start();
    Select(window, "sound.wav");
    auto* picture = window.findChild<QLabel*>("Picture1");
    ASSERT_NE(picture, nullptr);
    // QImage's == is false for different formats, even with the same pixels, so both sides are
    // converted to one format first. A wave shows cell 1 of the strip, a MIDI file cell 0.
    EXPECT_EQ(picture->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
              strips.PicClip2.CellImage(1).convertToFormat(QImage::Format_ARGB32));
    Select(window, "tune.mid");
    EXPECT_EQ(picture->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
              strips.PicClip2.CellImage(0).convertToFormat(QImage::Format_ARGB32));
    auto* play = window.findChild<QPushButton*>("CmdMCI(0)");
    ASSERT_NE(play, nullptr);
    // Asked for at the cell's own size, so the icon isn't scaled down and the pixels can be
    // compared.
    const QImage shown = play->icon().pixmap(strips.RC_CC.CellSize()).toImage();
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
              strips.RC_CC.CellImage(7).convertToFormat(QImage::Format_ARGB32));
}

} // namespace
} // namespace kv
