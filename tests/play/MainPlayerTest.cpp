// The main window's preview player, driven through its controls with the headless outputs.
#include "play/MainPlayer.h"

#include "app/Session.h"
#include "app/Startup.h"
#include "fixtures/FlicFixtures.h"
#include "fixtures/ImageFixtures.h"
#include "fixtures/MovieFixtures.h"
#include "fixtures/RiffFixtures.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/desktop/ScriptedServices.h"
#include "platform/media/MCIWND.h"
#include "platform/media/QTMovie.h"
#include "platform/media/SoundOutputs.h"
#include "play/PreviewLayout.h"
#include "shell/FM1.h"
#include "shell/StartedProgram.h"
#include "shell/commands/CommandCodes.h"
#include "support/NoFileAccessOverride.h"
#include "support/TestDir.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kv {
namespace {

QByteArray B(const std::filesystem::path& p) {
    return QByteArray::fromStdString(p.string());
}

// 0.3 s of 16-bit mono silence at 22,050 Hz.
std::string ShortWave() {
    test::WavLayout layout;
    layout.format = test::WaveFormatOf(1, 1, 22050, 16);
    // 22050 samples of 2 bytes for 3/10 of a second give 13230 bytes. The division comes last,
    // because 3 / 10 on its own would be 0 in integers.
    layout.dataBytes = 22050 * 2 * 3 / 10;
    const auto bytes = test::BuildWav(layout);
    return std::string(bytes.begin(), bytes.end());
}

// Runs the whole program on a temporary home folder. SetUp writes the files, Start opens the main
// window, and the tests then work its controls and compare them with session->playback. Message
// boxes do not wait for a user: handles.prompter records them in shown and answers from replies.
class PreviewPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        home.MakeDir("windows");
        tree = home.MakeDir("tree");
        home.Write("tree/sound.wav", ShortWave());
        const auto bmp = fixtures::BmpFile(344, 100, 24);
        home.Write("tree/wide.bmp", std::string(bmp.begin(), bmp.end()));
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        ASSERT_TRUE(icon.save(QString::fromStdString((tree / "red.ico").string()), "ICO"));
        // The settings are on disk before the program starts, and lp names the folder that holds
        // the test files.
        home.Write("VI95.INI", "[MAIN]\nlp=" + tree.string() + "\n");
        home.Write("SYSTEM.INI", "[mci]\nWaveAudio=mciwave.drv\nSequencer=mciseq.drv\n");
    }

    void TearDown() override {
        // A test may end without having started the program, so both pointers are checked. Closing
        // comes first, while the session and the services are still there.
        if (program && program->MainWindow()) {
            program->MainWindow()->close();
        }
    }

    // Starts the program and returns its main window. The value of headless is read here, so a
    // test that changes it must do so before this call. The session and the program are kept in
    // the fixture for the checks that follow.
    shell::FM1& Start(const QByteArray& commandLineFile = {}) {
        app::StartOptions options;
        options.programHome = QString::fromStdString(home.path().string());
        options.shareDir = QStringLiteral(KV_SOURCE_DIR);
        options.effects = false;
        options.headlessMedia = headless;
        if (!commandLineFile.isEmpty()) {
            options.commandLineFiles = {commandLineFile};
        }
        return kv::test::StartScripted(options, home.path(), handles, session, program);
    }

    // Finds a control by type and object name. Array-like names such as "CmdMCI(0)" are plain
    // object names, and a wrong type finds nothing, just like a wrong name.
    template <typename T> T& Control(shell::FM1& window, const char* name) {
        T* control = window.findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return *control;
    }

    // The preview's play ended in an error: stopped, no loops left, the transport back to
    // Play, and one "Playback Error" box holding `words`.
    void ExpectPreviewPlayEndedWithBox(shell::FM1& window, const QString& words) {
        EXPECT_EQ(session->playback.PlayState, "Stopped");
        EXPECT_EQ(session->playback.LoopsLeft, 0);
        EXPECT_TRUE(session->playback.PlayFinished);
        EXPECT_TRUE(Control<QLabel>(window, "MCI_Str").text().startsWith("[Stopped"));
        // The button's picture is kept in its "cell" property: 7 offers Play, and 13 is shown
        // while something plays.
        EXPECT_EQ(Control<QPushButton>(window, "CmdMCI(0)").property("cell").toInt(), 7);
        // The count is asserted before shown[0] is read. A failed assertion leaves only this
        // helper, not the test that called it.
        ASSERT_EQ(handles.prompter->shown.size(), 1u);
        EXPECT_EQ(handles.prompter->shown[0].title, "Playback Error");
        EXPECT_EQ(handles.prompter->shown[0].style, platform::kExclamation);
        EXPECT_TRUE(handles.prompter->shown[0].text.contains(words))
            << handles.prompter->shown[0].text.toStdString();
    }

    void Select(shell::FM1& window, const char* name) {
        // Takes the same route as files given on the command line, then lets queued events run so
        // that the controls are settled before they are checked.
        window.SelectCommandLineFiles({B(tree / name)});
        QApplication::processEvents();
    }

    // ffmpeg's test picture as a 320 x 240 AVI; empty when ffmpeg is missing.
    QByteArray MakeVideo(const char* name, double seconds) {
        const QString path = QString::fromStdString((tree / name).string());
        QProcess ffmpeg;
        // The rate of 15 frames a second sets the counts used by the tests: one second gives 15
        // frames and six seconds give 90.
        ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-nostdin", "-f", "lavfi", "-i",
                                QString("testsrc=duration=%1:size=320x240:rate=15").arg(seconds),
                                "-c:v", "msvideo1", path});
        // A missing program, a run longer than a minute and a failed conversion all give an empty
        // name, on which the callers skip their test.
        if (!ffmpeg.waitForFinished(60'000) || ffmpeg.exitCode() != 0) {
            return QByteArray();
        }
        return QFile::encodeName(path);
    }

    test::TestDir home;
    std::filesystem::path tree;
    // False: the controls look for the desktop's sound outputs, as the program does.
    bool headless = true;
    // These three are destroyed in reverse order: the program first, then the session, then the
    // services. The temporary folder, declared above them, goes last.
    platform::ScriptedServices handles{};
    std::unique_ptr<app::Session> session;
    std::unique_ptr<app::Program> program;
};

TEST_F(PreviewPlayer, AWaveFilePlaysPausesAndStopsThroughTheTransport) {
    shell::FM1& window = Start();
    Select(window, "sound.wav");
    EXPECT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::PreviewAudioWav);
    auto& picture = Control<QLabel>(window, "Picture1");
    // Visibility is asked relative to the window, so the answer does not depend on whether the
    // window itself is on screen.
    EXPECT_TRUE(picture.isVisibleTo(&window));
    EXPECT_EQ(picture.geometry(), play::PreviewSoundPictureRect());
    EXPECT_FALSE(picture.pixmap().isNull());
    auto& status = Control<QLabel>(window, "MCI_Str");
    auto& play = Control<QPushButton>(window, "CmdMCI(0)");
    auto& stop = Control<QPushButton>(window, "CmdMCI(1)");
    auto& slider = Control<QSlider>(window, "Sld_MCI");
    EXPECT_TRUE(Control<QFrame>(window, "Pan_MCI").isVisibleTo(&window));
    EXPECT_EQ(status.text(), "[Stopped, 0.00 sec.]");
    EXPECT_FALSE(stop.isEnabled());
    // 300 ms: three digits, so ten times three.
    EXPECT_EQ(session->playback.PositionScale, 30);
    // The slider runs in steps of the scale: 300 ms / 30 = 10.
    EXPECT_EQ(slider.maximum(), 10);

    play.click();
    EXPECT_EQ(status.text(), "[Playing]");
    EXPECT_EQ(session->playback.PlayState, "Playing");
    EXPECT_FALSE(session->playback.UserHalted);
    EXPECT_TRUE(stop.isEnabled());
    EXPECT_EQ(play.property("cell").toInt(), 13);
    // The same button pauses a running play. Pausing counts as the user's halt, which the first
    // click had cleared.
    play.click();
    EXPECT_EQ(session->playback.PlayState, "Paused");
    EXPECT_TRUE(session->playback.UserHalted);
    EXPECT_TRUE(status.text().startsWith("[Paused, ")) << status.text().toStdString();
    EXPECT_EQ(play.property("cell").toInt(), 7);
    stop.click();
    // Stop also rewinds, so the text shows 0.00 again and the slider returns to 0, unlike the
    // pause before it.
    EXPECT_EQ(status.text(), "[Stopped, 0.00 sec.]");
    EXPECT_FALSE(stop.isEnabled());
    EXPECT_EQ(slider.value(), 0);
    EXPECT_TRUE(handles.prompter->shown.empty());
}

TEST_F(PreviewPlayer, TheLoopSliderGivesThreePlaysAndOneFinish) {
    shell::FM1& window = Start();
    Select(window, "sound.wav");
    auto& device = Control<media::MCIWND>(window, "AVIplyr");
    int plays = 0;
    QObject counting; // goes before the count, and takes the connection with it
    // Each start of a play, replays included, reports the mode "playing" once, so this counts the
    // plays.
    QObject::connect(&device, &media::MCIWND::ModeChange, &counting,
                     [&](const QString& mode) { plays += mode == "playing" ? 1 : 0; });
    // The slider gives the total number of plays, not the number of repeats after the first one.
    window.InfoPanel1.SldLoops2->setValue(3);
    Control<QPushButton>(window, "CmdMCI(0)").click();
    // PlayFinished turns true only after the last play. Three plays of 0.3 s need about a second,
    // so the 15 s are a generous upper bound.
    EXPECT_TRUE(QTest::qWaitFor([&] { return session->playback.PlayFinished; }, 15'000));
    EXPECT_EQ(plays, 3);
    EXPECT_EQ(session->playback.LoopsLeft, 0);
    EXPECT_EQ(Control<QLabel>(window, "MCI_Str").text(), "[Stopped, 0.00 sec.]");
    EXPECT_EQ(Control<QPushButton>(window, "CmdMCI(0)").property("cell").toInt(), 7);
}

// Four quarter notes, an undefined system message, four more: the synthesizer gives up half-way.
std::string SequenceBrokenHalfWay() {
    // A quarter note lasts 250,000 microseconds, and the file counts 480 ticks to a quarter. The
    // four notes before the break therefore sound for one second.
    std::vector<test::MidiEvent> notes{test::Tempo(0, 250'000)};
    for (int i = 0; i < 8; ++i) {
        if (i == 4) {
            // Status byte 0xF4 is undefined in the MIDI standard. It comes with no delay, directly
            // after the fourth note ends.
            notes.push_back({0, {0xF4}});
        }
        notes.push_back(test::NoteOn(0, 0, 60 + i, 100));
        // The note ends 480 ticks after it starts, and the next one follows at once, so the notes
        // never overlap.
        notes.push_back(test::NoteOff(480, 0, 60 + i));
    }
    notes.push_back(test::EndOfTrack());
    const auto bytes = test::BuildSmf(0, 480, {notes});
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(PreviewPlayer, AnEngineThatFailsEndsThePlayOnceAndSaysWhy) {
    home.Write("tree/broken.mid", SequenceBrokenHalfWay());
    shell::FM1& window = Start();
    Select(window, "broken.mid");
    ASSERT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::PreviewAudioMid);
    auto& device = Control<media::MCIWND>(window, "AVIplyr");
    int plays = 0;
    QObject counting; // goes before the count, and takes the connection with it
    QObject::connect(&device, &media::MCIWND::ModeChange, &counting,
                     [&](const QString& mode) { plays += mode == "playing" ? 1 : 0; });
    // Loops left are not played again after an error.
    window.InfoPanel1.SldLoops2->setValue(3);
    Control<QPushButton>(window, "CmdMCI(0)").click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return session->playback.PlayFinished; }, 15'000));
    // Waits on after the finish, so that a wrong replay or a second message box would have time to
    // appear before the counts are checked.
    QTest::qWait(300);
    EXPECT_EQ(plays, 1);
    ExpectPreviewPlayEndedWithBox(window, "Unrecognized MIDI event");
}

// A sequence opens without a MIDI output, as the system's own does; Play then ends at once,
// stopped, and says why, in the preview and in the full-screen window.
TEST_F(PreviewPlayer, APlayWithNoOutputToPlayOnEndsStoppedAndSaysWhy) {
    media::UseSoundOutputs(media::SoundOutputs{}); // no output opens
    // Puts the normal outputs back when the test ends, also when an assertion leaves it early.
    // Otherwise later tests in the same process would find no sound output.
    struct Restore {
        ~Restore() { media::UseSoundOutputs(std::nullopt); }
    } restore;
    // Must be set before Start, because the silent test outputs would hide the missing ones.
    headless = false;
    // The faulty event in this sequence does not matter here: the play ends before any of it is
    // heard.
    home.Write("tree/tune.mid", SequenceBrokenHalfWay());
    shell::FM1& window = Start();
    Select(window, "tune.mid");
    ASSERT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::PreviewAudioMid);
    Control<QPushButton>(window, "CmdMCI(0)").click();
    ExpectPreviewPlayEndedWithBox(window, "No MIDI output can be opened to play the sequence.");

    // Full screen starts the play at once.
    window.Player()->CloseMedia();
    // View 1 sends a sound to the full-screen window, so the second half runs the same file
    // through the other player.
    session->settings.init.soundView = 1;
    // Forgets the box of the first play, so that the count of one below belongs to the full-screen
    // play alone.
    handles.prompter->shown.clear();
    ASSERT_TRUE(window.Player()->ShowMediaFile(B(tree / "tune.mid")));
    ASSERT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::FullScreenAudio);
    EXPECT_EQ(session->playback.PlayState, "Stopped");
    EXPECT_TRUE(session->playback.PlayFinished);
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_EQ(handles.prompter->shown[0].text,
              "No MIDI output can be opened to play the sequence.");
    window.Player()->CloseMedia();
}

// The real engine plays a video whose file is cut to half while it plays: the play ends once,
// stopped, without replaying the loops left, and the user is told why.
TEST_F(PreviewPlayer, AVideoCutShortWhileItPlaysEndsOnceStoppedAndSaysWhy) {
    // Six seconds leave enough time to cut the file while the play is still far from its end.
    const QByteArray video = MakeVideo("cut.avi", 6);
    if (video.isEmpty()) {
        GTEST_SKIP() << "ffmpeg could not make the video";
    }
    shell::FM1& window = Start();
    Select(window, "cut.avi");
    ASSERT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::PreviewVideo);
    auto& device = Control<media::MCIWND>(window, "AVIplyr");
    // A first frame proves that the engine has opened and decoded the file, so the cut below hits
    // a running play and not the opening.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !device.Frame().isNull(); }, 10'000));
    int plays = 0;
    int finishes = 0;
    QObject counting; // goes before the counts, and takes the connections with it
    QObject::connect(&device, &media::MCIWND::ModeChange, &counting,
                     [&](const QString& mode) { plays += mode == "playing" ? 1 : 0; });
    QObject::connect(&device, &media::MCIWND::playFinished, &counting,
                     [&](media::PlayEndReason) { ++finishes; });
    window.InfoPanel1.SldLoops2->setValue(3);
    Control<QPushButton>(window, "CmdMCI(0)").click();
    // The play must be under way before the file is cut, or the test would only show a video that
    // does not start.
    ASSERT_EQ(device.Mode(), "playing");
    QFile file(QFile::decodeName(video));
    // The engine holds the same file open, so it runs out of data at about the middle.
    ASSERT_TRUE(file.resize(file.size() / 2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return session->playback.PlayFinished; }, 15'000));
    QTest::qWait(300);
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(device.Mode(), "stopped");
    // A position short of the end tells this stop from an ordinary finish.
    EXPECT_LT(device.Position(), device.End());
    ExpectPreviewPlayEndedWithBox(window, "shorter while it played");
}

TEST_F(PreviewPlayer, PicturesAndIconsShowInThePreviewArea) {
    shell::FM1& window = Start();
    Select(window, "wide.bmp");
    EXPECT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::PreviewImage);
    auto& image = Control<QWidget>(window, "ImageMan1");
    EXPECT_TRUE(image.isVisibleTo(&window));
    // The expected place is worked out from the picture's own 344 x 100 size by the layout code
    // the program uses.
    EXPECT_EQ(image.geometry(), play::PreviewImageRect(344, 100));
    Select(window, "red.ico");
    EXPECT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::PreviewIcon);
    // Showing the icon must hide the picture control, since the two kinds use different controls
    // in one area.
    EXPECT_FALSE(image.isVisibleTo(&window));
    auto& picture = Control<QLabel>(window, "Picture1");
    EXPECT_EQ(picture.geometry(), play::PreviewIconRect());
    ASSERT_FALSE(picture.pixmap().isNull());
    // Point 16, 16 is the middle of the 32 x 32 icon, away from edges that scaling could blend.
    EXPECT_EQ(picture.pixmap().toImage().pixelColor(16, 16), QColor(Qt::red));
    EXPECT_TRUE(handles.prompter->shown.empty());
}

TEST_F(PreviewPlayer, ADeletedFileChangesNothingAndClosingTwiceIsSafe) {
    shell::FM1& window = Start();
    Select(window, "sound.wav");
    ASSERT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::PreviewAudioWav);
    // The file is looked up before the open one is closed, so a missing file returns false and
    // leaves the sound and its controls in place, without a box.
    EXPECT_FALSE(window.Player()->ShowMediaFile(B(tree / "gone.wav")));
    EXPECT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::PreviewAudioWav);
    EXPECT_TRUE(Control<QFrame>(window, "Pan_MCI").isVisibleTo(&window));
    EXPECT_TRUE(handles.prompter->shown.empty());
    window.CloseMedia();
    // The second call finds nothing open and must leave the same empty state.
    window.CloseMedia();
    EXPECT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::NoPlayer);
    EXPECT_FALSE(Control<QFrame>(window, "Pan_MCI").isVisibleTo(&window));
    EXPECT_FALSE(Control<QLabel>(window, "Picture1").isVisibleTo(&window));
    EXPECT_EQ(Control<media::MCIWND>(window, "AVIplyr").DeviceID(), 0);
}

TEST_F(PreviewPlayer, ABrokenVideoGetsItsAviErrorAndOpensNothing) {
    shell::FM1& window = Start();
    test::AviLayout layout;
    layout.streams = {test::VideoStream("cvid", test::FourCC("cvid"), 160, 120, 24)};
    layout.index = test::VideoIndex(10, 5);
    auto bytes = test::BuildAvi(layout);
    // The main AVI header alone takes 56 bytes, so 40 bytes cannot hold it and the file fails
    // before any player is chosen.
    bytes.resize(40);
    home.Write("tree/cut.avi", std::string(bytes.begin(), bytes.end()));
    Select(window, "cut.avi");
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_EQ(handles.prompter->shown[0].title, "AVI Error");
    EXPECT_EQ(handles.prompter->shown[0].text,
              "This file is corrupted or not in the proper format, and could not be read.");
    EXPECT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::NoPlayer);
}

TEST_F(PreviewPlayer, AVideoShowsItsFirstFrameFittedAndCountsFrames) {
    const QByteArray video = MakeVideo("clip.avi", 1);
    if (video.isEmpty()) {
        GTEST_SKIP() << "ffmpeg could not make the video";
    }
    shell::FM1& window = Start();
    Select(window, "clip.avi");
    ASSERT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::PreviewVideo);
    auto& device = Control<media::MCIWND>(window, "AVIplyr");
    EXPECT_EQ(device.geometry(), play::PreviewVideoRect(320, 240));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !device.Frame().isNull(); }, 10'000));
    auto& status = Control<QLabel>(window, "MCI_Str");
    EXPECT_EQ(status.text(), "[Stopped, Frm: 0]");
    EXPECT_EQ(session->playback.PositionScale, 1);
    // With a scale of 1 each slider step is one frame: 1 s at 15 frames a second gives 15.
    EXPECT_EQ(Control<QSlider>(window, "Sld_MCI").maximum(), 15);
    // The user halted: a slider move seeks the device.
    Control<QPushButton>(window, "CmdMCI(0)").click();
    // The first click plays and this one pauses, which sets UserHalted; the slider move below
    // depends on that.
    Control<QPushButton>(window, "CmdMCI(0)").click();
    ASSERT_TRUE(session->playback.UserHalted);
    Control<QSlider>(window, "Sld_MCI").setValue(7);
    // Step 7 times scale 1 is frame 7. The status text follows the seek and still says Paused.
    EXPECT_EQ(device.Position(), 7);
    EXPECT_EQ(status.text(), "[Paused, Frm: 7]");
}

TEST_F(PreviewPlayer, AFileOnTheCommandLineIsShownInItsPlayerAtStart) {
    shell::FM1& window = Start(B(tree / "sound.wav"));
    EXPECT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::PreviewAudioWav);
    EXPECT_TRUE(Control<QFrame>(window, "Pan_MCI").isVisibleTo(&window));
}

// A file that cannot be looked up goes to the file-error box: retry asks again, cancel gives up,
// ignore keeps the file as information only.
TEST_F(PreviewPlayer, AFileThatCannotBeLookedUpGoesToTheFileErrorBox) {
    shell::FM1& window = Start();
    const auto locked = home.MakeDir("tree/locked");
    home.Write("tree/locked/inside.wav", ShortWave());
    ::chmod(locked.c_str(), 0);
    {
        // Mode 0 does not stop a process that may override file permissions, as root may. The
        // guard covers only this block, so the mode is put back after it ends.
        test::NoFileAccessOverride asAnyUser;
        // The replies are used in order: Retry looks the file up again and brings a second box,
        // and Cancel then ends the attempt with false.
        handles.prompter->replies = {platform::kReplyRetry, platform::kReplyCancel};
        EXPECT_FALSE(window.Player()->ShowMediaFile(B(locked / "inside.wav")));
        ASSERT_EQ(handles.prompter->shown.size(), 2u);
        EXPECT_EQ(handles.prompter->shown[0].title, "File Error");
        EXPECT_TRUE(handles.prompter->shown[1].text.startsWith("Permission denied."));
        EXPECT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::NoPlayer);
        handles.prompter->replies = {platform::kReplyIgnore};
        EXPECT_TRUE(window.Player()->ShowMediaFile(B(locked / "inside.wav")));
        // Two boxes from the first attempt and one from this attempt make three.
        EXPECT_EQ(handles.prompter->shown.size(), 3u);
        EXPECT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::InfoOnly);
    }
    ::chmod(locked.c_str(), 0755);
}

TEST_F(PreviewPlayer, TheIconAndTheStatusTextGoToTheClipboard) {
    shell::FM1& window = Start();
    auto* player = dynamic_cast<play::MainPlayer*>(window.Player());
    ASSERT_NE(player, nullptr);
    Select(window, "red.ico");
    // Emptied first, so the red pixel can only come from this copy.
    QApplication::clipboard()->clear();
    player->CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->image().pixelColor(16, 16), QColor(Qt::red));
    Select(window, "sound.wav");
    // No answers the first double click and must leave the clipboard without the text; Yes answers
    // the second.
    handles.prompter->replies = {platform::kReplyNo, platform::kReplyYes};
    QTest::mouseDClick(&Control<QLabel>(window, "MCI_Str"), Qt::LeftButton);
    EXPECT_NE(QApplication::clipboard()->text(), "[Stopped, 0.00 sec.]");
    QTest::mouseDClick(&Control<QLabel>(window, "MCI_Str"), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), "[Stopped, 0.00 sec.]");
    ASSERT_EQ(handles.prompter->shown.size(), 2u);
    EXPECT_EQ(handles.prompter->shown[1].text, "Copy '[Stopped, 0.00 sec.]' to the Clipboard?");
    EXPECT_EQ(handles.prompter->shown[1].title, "Copy to Clipboard");
    // Outside a show nothing is refused; during one the user is told.
    EXPECT_FALSE(player->RefuseDuringAutoPLAY());
    // The flag is set by hand, so the refusal is tested without running a show, and it is cleared
    // again straight after.
    session->playback.AutoPLAYActive = true;
    EXPECT_TRUE(player->RefuseDuringAutoPLAY());
    session->playback.AutoPLAYActive = false;
    ASSERT_EQ(handles.prompter->shown.size(), 3u);
    EXPECT_EQ(handles.prompter->shown[2].text, "This option is not available during AutoPLAY!");
    EXPECT_EQ(handles.prompter->shown[2].title, "AutoPLAY Notification");
}

TEST_F(PreviewPlayer, MoviesWithoutTheMovieEngineAndOtherKindsAreInformationOnly) {
    shell::FM1& window = Start();
    home.Write("tree/film.mov", "not looked at");
    home.Write("tree/notes.txt", "text");
    // Version 0 stands for a movie engine that is not there. The file's content is never needed,
    // since the call stops at the message and still returns true with the file as information
    // only.
    session->app.QuickTimeVersion = 0;
    EXPECT_TRUE(window.Player()->ShowMediaFile(B(tree / "film.mov")));
    EXPECT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::InfoOnly);
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_EQ(handles.prompter->shown[0].text, "QuickTime for Windows not loaded.");
    EXPECT_EQ(handles.prompter->shown[0].title, "QuickTime for Windows");
    EXPECT_EQ(handles.prompter->shown[0].style, platform::kOkOnly);
    Select(window, "sound.wav");
    ASSERT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::PreviewAudioWav);
    EXPECT_TRUE(window.Player()->ShowMediaFile(B(tree / "notes.txt")));
    EXPECT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::InfoOnly);
    // The sound shown before was closed.
    EXPECT_FALSE(Control<QFrame>(window, "Pan_MCI").isVisibleTo(&window));
    // Still the one box from the movie: a text file is shown as information without any message.
    EXPECT_EQ(handles.prompter->shown.size(), 1u);
}

// The toolbar follows what each open shows: pictures mode 2, players mode 3 (a sound and an
// icon have nothing to show at full size, an icon can go full screen), information mode 4,
// and nothing open mode 1.
TEST_F(PreviewPlayer, EachOpenSetsItsToolbarMode) {
    shell::FM1& window = Start();
    home.Write("tree/notes.txt", "text");
    struct Case {
        const char* file;
        int mode;
        bool viewActualSize;
        bool viewFullScreen;
    };
    const Case cases[] = {{"wide.bmp", 2, true, true},
                          {"sound.wav", 3, false, true},
                          {"red.ico", 3, false, true},
                          {"notes.txt", 4, false, false}};
    // The files are opened one after another without closing, so each open must replace the mode
    // and the enabled commands left by the one before.
    for (const Case& c : cases) {
        ASSERT_TRUE(window.Player()->ShowMediaFile(B(tree / c.file))) << c.file;
        EXPECT_EQ(window.ToolbarModeShown(), c.mode) << c.file;
        QAction* actual = window.CommandAction[shell::kViewActualSize];
        QAction* full = window.CommandAction[shell::kViewFullScreen];
        ASSERT_NE(actual, nullptr);
        ASSERT_NE(full, nullptr);
        EXPECT_EQ(actual->isEnabled(), c.viewActualSize) << c.file;
        EXPECT_EQ(full->isEnabled(), c.viewFullScreen) << c.file;
    }
    window.Player()->CloseMedia();
    EXPECT_EQ(window.ToolbarModeShown(), 1);
    EXPECT_FALSE(window.CommandAction[shell::kViewActualSize]->isEnabled());
}

// "Play/Preview Element" plays the open sound; a picture has nothing to play.
TEST_F(PreviewPlayer, PlayElementStartsTheOpenSoundAndLeavesAPicture) {
    shell::FM1& window = Start();
    Select(window, "wide.bmp");
    window.Player()->PlayElement();
    // The call does nothing for a picture, and the play state keeps its resting value.
    EXPECT_EQ(session->playback.PlayState, "Stopped");
    Select(window, "sound.wav");
    ASSERT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::PreviewAudioWav);
    window.Player()->PlayElement();
    EXPECT_EQ(session->playback.PlayState, "Playing");
    // Asked again while it plays, it plays on.
    window.Player()->PlayElement();
    EXPECT_EQ(session->playback.PlayState, "Playing");
}

// Records what the player asks of the separate windows.
struct RecordingViewers final : play::ViewerWindows {
    std::vector<play::ViewerOpen> opened;
    std::vector<info::CurrentPlayer> closed;
    int coversUnloaded = 0;
    // What Open returns. The player takes 1 as opened and 2 as refused without a message, and a
    // test can change it between opens.
    int answer = 1;
    int Open(const play::ViewerOpen& open) override {
        // Keeps a copy of the request, so a test can check the player, path, frame size and
        // extension after the call.
        opened.push_back(open);
        return answer;
    }
    void Close(info::CurrentPlayer player) override { closed.push_back(player); }
    void UnloadCover() override { ++coversUnloaded; }
    void BringToFront(info::CurrentPlayer player) override { raised.push_back(player); }
    QImage ElementPicture(info::CurrentPlayer) override { return QImage(); }
    void ShowImageAgain(int, int, int) override {}
    void PlayElement() override { ++playsAsked; }
    std::vector<info::CurrentPlayer> raised;
    int playsAsked = 0;
};

TEST_F(PreviewPlayer, WindowAndFullScreenViewsGoToTheViewerWindows) {
    test::AviLayout layout;
    layout.streams = {test::VideoStream("cvid", test::FourCC("cvid"), 200, 100, 24)};
    // The size is given for the stream and for the file as a whole. It reaches the viewer as
    // frameSize, although no window ever draws the video.
    layout.width = 200;
    layout.height = 100;
    layout.index = test::VideoIndex(10, 5);
    const auto avi = test::BuildAvi(layout);
    home.Write("tree/clip.avi", std::string(avi.begin(), avi.end()));
    const auto flc = test::EncodeFlic(test::FlicWriteOptions::Sized(true, 16, 8),
                                      test::FlicTestFrames(16, 8, 3, false));
    home.Write("tree/anim.flc", std::string(flc.begin(), flc.end()));
    shell::FM1& window = Start();
    auto* player = dynamic_cast<play::MainPlayer*>(window.Player());
    ASSERT_NE(player, nullptr);
    RecordingViewers viewers;
    // From here the player sends window and full-screen views to the recorder, so no real window
    // opens. It has to be in place before the first selection.
    player->SetViewerWindows(&viewers);
    session->settings.init.videoView = 1;
    Select(window, "clip.avi");
    ASSERT_EQ(viewers.opened.size(), 1u);
    EXPECT_EQ(viewers.opened[0].player, info::CurrentPlayer::WindowVideo);
    EXPECT_EQ(viewers.opened[0].path, B(tree / "clip.avi"));
    // The size comes from the AVI headers, read before the window is asked to open.
    EXPECT_EQ(viewers.opened[0].frameSize, QSize(200, 100));
    EXPECT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::WindowVideo);
    EXPECT_EQ(session->playback.DisplayName, "clip.avi");
    EXPECT_GE(viewers.coversUnloaded, 1);
    // The preview stays empty.
    EXPECT_FALSE(Control<QFrame>(window, "Pan_MCI").isVisibleTo(&window));

    session->settings.init.animationView = 1;
    Select(window, "anim.flc");
    // Selecting the next file closes the window of the last one, and that window only.
    EXPECT_EQ(viewers.closed, std::vector<info::CurrentPlayer>{info::CurrentPlayer::WindowVideo});
    ASSERT_EQ(viewers.opened.size(), 2u);
    EXPECT_EQ(viewers.opened[1].player, info::CurrentPlayer::FullScreenAnimation);
    // The video's handle was given up together with its window.
    EXPECT_FALSE(session->playback.VideoFileHandle);

    // A window that refuses without a message leaves the file as information only.
    viewers.answer = 2;
    session->settings.init.imageView = 2;
    Select(window, "wide.bmp");
    EXPECT_EQ(viewers.opened.back().player, info::CurrentPlayer::FullScreenImage);
    EXPECT_EQ(viewers.opened.back().extension, "BMP");
    // The full-screen window was asked for, but its refusal leaves no player behind, and the
    // program goes on with information only.
    EXPECT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::InfoOnly);
    window.CloseMedia();
    // Three windows were asked for and two were closed. The refused one never opened, so closing
    // the media has nothing more to close.
    EXPECT_EQ(viewers.closed.size(), 2u);
    // The recorder is a local object and ends before the fixture closes the program, so the player
    // must let go of it first.
    player->SetViewerWindows(nullptr);
}

TEST_F(PreviewPlayer, AVrMovieShowsItsWordAndNeverPlays) {
    fixtures::QtMovieSpec panorama;
    // The movie is taken for a VR movie because of this "ctyp" entry in its user data; its name is
    // that of any other movie.
    panorama.userData = {{"ctyp", "qtvr"}};
    const auto bytes = fixtures::MakeMovie(panorama);
    home.Write("tree/pano.mov", std::string(bytes.begin(), bytes.end()));
    shell::FM1& window = Start();
    Select(window, "pano.mov");
    ASSERT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::PreviewMovie);
    EXPECT_EQ(session->playback.MovieKind, play::kMovieVr);
    EXPECT_EQ(Control<QLabel>(window, "MCI_Str").text(), "[QuickTime VR]");
    EXPECT_FALSE(Control<QFrame>(window, "Pan_MCI").isVisibleTo(&window));
    auto* player = dynamic_cast<play::MainPlayer*>(window.Player());
    // A request to play must change nothing: the text keeps its word and the rate stays 0, which
    // means standing still.
    player->ToggleMainPlayback();
    EXPECT_EQ(Control<QLabel>(window, "MCI_Str").text(), "[QuickTime VR]");
    EXPECT_EQ(Control<media::QTMovie>(window, "QTMovie1").Rate(), 0);
}

TEST_F(PreviewPlayer, AVideoOfFortyThousandFramesGetsAScaledSlider) {
    test::AviLayout layout;
    layout.streams = {test::VideoStream("cvid", test::FourCC("cvid"), 160, 120, 24)};
    // The frame count appears in the stream header and in the file header; both are set to the
    // same value so that they agree.
    layout.streams[0].length = 40000;
    layout.totalFrames = 40000;
    layout.index = test::VideoIndex(40000, 100);
    const auto avi = test::BuildAvi(layout);
    home.Write("tree/long.avi", std::string(avi.begin(), avi.end()));
    shell::FM1& window = Start();
    Select(window, "long.avi");
    ASSERT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::PreviewVideo);
    EXPECT_EQ(session->playback.PositionScale, 10);
    // 40000 frames / 10 = 4000 steps. The 15-frame video above keeps a scale of 1, so only long
    // videos lose single-frame steps.
    EXPECT_EQ(Control<QSlider>(window, "Sld_MCI").maximum(), 4000);
}

TEST_F(PreviewPlayer, SamplePlaysOnceWhateverTheLoopSliderSays) {
    shell::FM1& window = Start();
    Select(window, "sound.wav");
    auto& device = Control<media::MCIWND>(window, "AVIplyr");
    int plays = 0;
    QObject counting; // goes before the count, and takes the connection with it
    QObject::connect(&device, &media::MCIWND::ModeChange, &counting,
                     [&](const QString& mode) { plays += mode == "playing" ? 1 : 0; });
    // Three plays would follow from the Play button, as the loop test shows. The Sample button
    // must ignore this setting.
    window.InfoPanel1.SldLoops2->setValue(3);
    ASSERT_NE(window.InfoPanel1.CmdSample, nullptr);
    window.InfoPanel1.CmdSample->click();
    // PlayFinished comes only when no loops are left, so the count below is final.
    EXPECT_TRUE(QTest::qWaitFor([&] { return session->playback.PlayFinished; }, 15'000));
    EXPECT_EQ(plays, 1);
}

} // namespace
} // namespace kv
