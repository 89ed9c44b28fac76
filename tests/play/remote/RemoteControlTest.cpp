// The volume slider and the stream menu in the started program, over the headless outputs.
#include "play/remote/RemoteControl.h"

#include "app/Session.h"
#include "app/Startup.h"
#include "fixtures/MovieFixtures.h"
#include "fixtures/RiffFixtures.h"
#include "platform/desktop/ScriptedServices.h"
#include "platform/media/DefaultEngines.h"
#include "platform/media/MCIWND.h"
#include "platform/media/MpvPlaybackEngine.h"
#include "platform/media/QTMovie.h"
#include "platform/media/WaveOutVolume.h"
#include "platform/profile/PrivateProfile.h"
#include "shell/FM1.h"
#include "shell/StartedProgram.h"
#include "support/TestDir.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace kv {
namespace {

using info::CurrentPlayer;

// Drives the started program through its volume slider, player buttons and stream menu, and checks
// what reaches the devices, the wave output and the stored settings. The fixture writes small
// media files and INI files into a test directory; Start then brings up the program on them,
// Select opens a file, and Move changes a slider as a drag does. INI lines and the headless flag
// must be set before Start, which passes them on. The volume slider runs upside down: 0 is
// loudest, and its maximum is silence.
QByteArray B(const std::filesystem::path& p) {
    return QByteArray::fromStdString(p.string());
}

std::string Text(const test::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// `tenths` tenths of a second of 16-bit mono silence.
std::string Wave(int tenths = 3) {
    test::WavLayout layout;
    layout.format = test::WaveFormatOf(1, 1, 22050, 16);
    // Two bytes a sample at 22050 samples a second: 3 tenths give 44100 x 3 / 10 = 13230 bytes.
    // Multiplying before dividing keeps the count exact, and it stays even, so no sample is cut in
    // half.
    layout.dataBytes = 22050 * 2 * static_cast<std::uint32_t>(tenths) / 10;
    return Text(test::BuildWav(layout));
}

std::string ShortSequence() {
    // At 250,000 microseconds a quarter note and 480 ticks to the quarter, the note ends after a
    // quarter of a second.
    const std::vector<test::MidiEvent> notes{test::Tempo(0, 250'000), test::NoteOn(0, 0, 60, 100),
                                             test::NoteOff(480, 0, 60), test::EndOfTrack()};
    return Text(test::BuildSmf(0, 480, {notes}));
}

// A video with `sounds` audio streams.
std::string Video(int sounds) {
    test::AviLayout layout;
    layout.streams = {test::VideoStream("cvid", test::FourCC("cvid"), 160, 120, 24)};
    for (int i = 0; i < sounds; ++i) {
        // The sounds are added behind the video stream, so the video stays the first stream
        // however many there are; 0 gives a silent video.
        layout.streams.push_back(test::AudioStream(test::WaveFormatOf(1, 1, 22050, 8), 100));
    }
    layout.index = test::VideoIndex(10, 5);
    return Text(test::BuildAvi(layout));
}

class Remote : public ::testing::Test {
protected:
    void SetUp() override {
        home.MakeDir("windows");
        tree = home.MakeDir("tree");
        home.Write("tree/sound.wav", Wave());
        home.Write("tree/long.wav", Wave(30));
        home.Write("tree/tune.mid", ShortSequence());
        home.Write("tree/clip.avi", Video(1));
        home.Write("tree/three.avi", Video(3));
        home.Write("tree/film.mov", Text(fixtures::MakeMovie({})));
        home.Write("SYSTEM.INI", "[mci]\nWaveAudio=mciwave.drv\nSequencer=mciseq.drv\n");
        // The output level is set by a free function and not through the session, so it is put
        // back to full before each test. Some tests rely on this when they expect 0xFFFFFFFF to
        // show that nothing touched the output.
        media::waveOutSetVolume(0, 0xFFFFFFFFu);
    }

    void TearDown() override {
        // The program is missing if a test ended before Start, so both pointers are checked.
        if (program && program->MainWindow()) {
            program->MainWindow()->close();
        }
    }

    shell::FM1& Start(settings::WindowsKind kind, const std::string& mainLines = {}) {
        // Written before the start because the program reads its remembered settings then.
        // mainLines land in the [MAIN] section, and a second Start in one test replaces the whole
        // file.
        home.Write("VI95.INI", "[MAIN]\nlp=" + tree.string() + "\n" + mainLines);
        app::StartOptions options;
        options.programHome = QString::fromStdString(home.path().string());
        options.shareDir = QStringLiteral(KV_SOURCE_DIR);
        options.effects = false;
        options.headlessMedia = headless;
        options.windowsKind = kind;
        return kv::test::StartScripted(options, home.path(), handles, session, program);
    }

    void Select(shell::FM1& window, const char* name) {
        window.SelectCommandLineFiles({B(tree / name)});
        // Lets queued events run, so the checks that follow see the file opened.
        QApplication::processEvents();
    }

    template <typename T> T& Control(QObject& owner, const char* name) {
        // Searches the owner's children at every depth by object name. The owner matters: the main
        // window and the video window both have an AVIplyr.
        T* control = owner.findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return *control;
    }

    // The slider moved as the user moves it.
    static void Move(QSlider& slider, int value) {
        // Pressing and releasing around the change gives the pressed and released signals of a
        // real drag. Setting the value the slider already has sends no valueChanged, so a test
        // must move to a different value to cause anything.
        slider.setSliderDown(true);
        slider.setValue(value);
        slider.setSliderDown(false);
    }

    test::TestDir home;
    std::filesystem::path tree;
    // False: the devices are the ones SYSTEM.INI names.
    bool headless = true;
    // Members are destroyed from the last to the first: the program goes before the session and
    // the handles it was started with, and the test directory goes last.
    platform::ScriptedServices handles{};
    std::unique_ptr<app::Session> session;
    std::unique_ptr<app::Program> program;
};

TEST_F(Remote, AWaveFileTakesItsVolumeAndTheSliderSetsTheWaveOutputLevel) {
    // dV holds four volumes of three digits each: 100 for video, 200 for wave sound, 300, and 040
    // for movies. The slider for the wave file therefore opens at 1000 - 200 = 800.
    shell::FM1& window = Start(settings::WindowsKind::Win31, "dV=100200300040\n");
    auto& slider = Control<QSlider>(window, "Sld_Volume");
    EXPECT_FALSE(slider.isEnabled());
    Select(window, "sound.wav");
    ASSERT_EQ(session->playback.CurrentPlayer, CurrentPlayer::PreviewAudioWav);
    EXPECT_TRUE(slider.isEnabled());
    EXPECT_EQ(slider.maximum(), 1000);
    EXPECT_EQ(slider.value(), 800);
    // The open gave the output the remembered level: 64 x 200.
    EXPECT_EQ(media::waveOutGetVolume(0), 12800u << 16 | 12800u);

    // Slider 499 is volume 501, in the upper half of the scale: 65535 - 64 x 499 = 33599, in both
    // channel words. One step further, volume 500 is in the lower half and gives 64 x 500 = 32000.
    Move(slider, 499);
    EXPECT_EQ(media::waveOutGetVolume(0), 33599u << 16 | 33599u);
    EXPECT_EQ(session->settings.volumes.WaveVolume, 501);
    Move(slider, 500);
    EXPECT_EQ(media::waveOutGetVolume(0), 32000u << 16 | 32000u);
    Move(slider, 0);
    EXPECT_EQ(media::waveOutGetVolume(0), 0xFFFFFFFFu);
    Move(slider, 1000);
    EXPECT_EQ(media::waveOutGetVolume(0), 0u);
    // The device's own volume is the video's; the wave output carries the sound's.
    EXPECT_EQ(Control<media::MCIWND>(window, "AVIplyr").Volume(), 1000);
    // The last move left the wave volume at 0; the other three are still the ones read from dV.
    EXPECT_EQ(session->settings.volumes, (settings::Volumes{100, 0, 300, 40}));

    window.CloseMedia();
    EXPECT_FALSE(slider.isEnabled());
    EXPECT_EQ(slider.value(), 1000);
}

// The movie engine's own volume property follows the slider while a sound or a video plays.
TEST_F(Remote, ThePlayingEnginesVolumeFollowsTheSlider) {
    shell::FM1& window = Start(settings::WindowsKind::Win95);
    auto& device = Control<media::MCIWND>(window, "AVIplyr");
    media::MpvPlaybackEngine* engine = nullptr;
    // Wraps the default factory to catch the engine as it is made. The device owns the engine, so
    // the plain pointer is good just until the device replaces it; each newly made engine
    // overwrites it. The cast gives null for another kind of engine, which the assertion after the
    // first play would report.
    device.SetEngineFactory(
        [&engine, factory = media::DefaultEngineFactory(true)](
            const media::PlaybackRequest& request, media::PlaybackEvents events) {
            auto made = factory(request, std::move(events));
            engine = dynamic_cast<media::MpvPlaybackEngine*>(made.get());
            return made;
        });
    auto& slider = Control<QSlider>(window, "Sld_Volume");
    auto& play = Control<QPushButton>(window, "CmdMCI(0)");
    Select(window, "sound.wav");
    play.click();
    ASSERT_NE(engine, nullptr);
    // Full device volume times the wave output's level: 64 x 500 of 65535.
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine->Volume() == 488; }, 5000)) << engine->Volume();
    Move(slider, 750);
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine->Volume() == 244; }, 5000)) << engine->Volume();
    Move(slider, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine->Volume() == 1000; }, 5000))
        << engine->Volume();
    Control<QPushButton>(window, "CmdMCI(1)").click();

    // A video plays at its own volume, whatever the wave output's level.
    Select(window, "clip.avi");
    // Moved before play, so the engine has to start with 1000 - 198 = 802 and not merely follow a
    // later change.
    Move(slider, 198);
    play.click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine->Volume() == 802; }, 5000)) << engine->Volume();
    Move(slider, 600);
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine->Volume() == 400; }, 5000)) << engine->Volume();
    Control<QPushButton>(window, "CmdMCI(1)").click();
}

TEST_F(Remote, ThePositionSliderStaysWhileTheVolumeSliderIsHeld) {
    shell::FM1& window = Start(settings::WindowsKind::Win95);
    auto& device = Control<media::MCIWND>(window, "AVIplyr");
    auto& position = Control<QSlider>(window, "Sld_MCI");
    auto& volume = Control<QSlider>(window, "Sld_Volume");
    // The three-second file leaves playing time after the release, in which the position slider
    // must move again.
    Select(window, "long.wav");
    int reports = 0;
    QObject counting; // goes before the count, and takes the connection with it
    QObject::connect(&device, &media::MCIWND::PositionChange, &counting, [&] { ++reports; });
    // Held before play starts, so that no position report can move the other slider first.
    volume.setSliderDown(true);
    Control<QPushButton>(window, "CmdMCI(0)").click();
    const int held = position.value();
    // Waits for a real advance and for at least three reports. Without them an unmoved position
    // slider would prove nothing, as there might have been no report to ignore.
    EXPECT_TRUE(QTest::qWaitFor([&] { return device.Position() > 300 && reports >= 3; }, 5000));
    EXPECT_EQ(position.value(), held);
    volume.setSliderDown(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return position.value() > held; }, 5000));
    Control<QPushButton>(window, "CmdMCI(1)").click();
}

TEST_F(Remote, AWaveFileWithoutADeviceKeepsItsVolume) {
    // Both lines must come before Start: the file names no device, and with headless off the
    // program goes by that file.
    home.Write("SYSTEM.INI", "[mci]\nWaveAudio=none\nSequencer=none\n");
    headless = false;
    shell::FM1& window = Start(settings::WindowsKind::Win31, "dV=100200300040\n");
    auto& slider = Control<QSlider>(window, "Sld_Volume");
    Select(window, "sound.wav");
    ASSERT_EQ(session->playback.CurrentPlayer, CurrentPlayer::PreviewAudioWav);
    EXPECT_EQ(slider.value(), 1000);
    EXPECT_FALSE(slider.isEnabled());
    EXPECT_EQ(session->settings.volumes, (settings::Volumes{100, 200, 300, 40}));
    // Still the level from SetUp: opening the file did not send the remembered 200 to the output.
    EXPECT_EQ(media::waveOutGetVolume(0), 0xFFFFFFFFu);
}

TEST_F(Remote, TheSliderDoesNothingForMidi) {
    shell::FM1& window = Start(settings::WindowsKind::Win31);
    auto& slider = Control<QSlider>(window, "Sld_Volume");
    auto& device = Control<media::MCIWND>(window, "AVIplyr");
    Select(window, "tune.mid");
    ASSERT_EQ(session->playback.CurrentPlayer, CurrentPlayer::PreviewAudioMid);
    EXPECT_EQ(slider.value(), 1000);
    const settings::Volumes before = session->settings.volumes;
    const auto output = media::waveOutGetVolume(0);
    const int volume = device.Volume();
    for (int value : {0, 300, 999}) {
        // Enabled by hand so that the slider can be moved at all. The values 0, 300 and 999 each
        // differ from the one before, beginning at 1000, so every pass sends a change that has to
        // be ignored.
        slider.setEnabled(true);
        Move(slider, value);
        EXPECT_EQ(session->settings.volumes, before) << value;
        EXPECT_EQ(media::waveOutGetVolume(0), output) << value;
        EXPECT_EQ(device.Volume(), volume) << value;
    }
}

TEST_F(Remote, AVideoInThePreviewTakesTheSliderAsItsDevicesVolume) {
    shell::FM1& window = Start(settings::WindowsKind::Win95);
    auto& slider = Control<QSlider>(window, "Sld_Volume");
    auto& device = Control<media::MCIWND>(window, "AVIplyr");
    Select(window, "clip.avi");
    ASSERT_EQ(session->playback.CurrentPlayer, CurrentPlayer::PreviewVideo);
    EXPECT_TRUE(slider.isEnabled());
    // No dV line was written, so the default video volume of 500 applies: 1000 - 500 = 500.
    EXPECT_EQ(slider.value(), 500);
    EXPECT_EQ(device.Volume(), 500);
    Move(slider, 198);
    EXPECT_EQ(device.Volume(), 802);
    EXPECT_EQ(session->settings.volumes.VideoVolume, 802);
    // The wave output belongs to the sounds.
    EXPECT_EQ(media::waveOutGetVolume(0), 0xFFFFFFFFu);
    // The next video starts at the volume left.
    Select(window, "three.avi");
    EXPECT_EQ(slider.value(), 198);
    EXPECT_EQ(device.Volume(), 802);
}

TEST_F(Remote, TheMovieSettingCarriesOverAVideoToTheNextMovie) {
    shell::FM1& window = Start(settings::WindowsKind::Win95);
    auto& slider = Control<QSlider>(window, "Sld_Volume");
    Select(window, "film.mov");
    ASSERT_EQ(session->playback.CurrentPlayer, CurrentPlayer::PreviewMovie);
    EXPECT_EQ(slider.maximum(), 256);
    EXPECT_EQ(slider.pageStep(), 51);
    EXPECT_EQ(slider.singleStep(), 8);
    EXPECT_TRUE(slider.isEnabled());
    // The movie scale ends at 256, so the default movie volume of 150 stands at 256 - 150 = 106.
    EXPECT_EQ(slider.value(), 106);
    auto& movie = Control<media::QTMovie>(window, "QTMovie1");
    EXPECT_EQ(movie.Volume(), 150);
    Move(slider, 56);
    EXPECT_EQ(movie.Volume(), 200);
    Move(slider, 106);
    EXPECT_EQ(movie.Volume(), 150);

    // Opening a video leaves the movie scale. The movie volume is kept as 256 - 106 = 150 and the
    // slider takes the video's own 500, so the next movie finds its 106 again.
    Select(window, "clip.avi");
    EXPECT_EQ(session->settings.volumes.MovieVolume, 150);
    EXPECT_EQ(slider.maximum(), 1000);
    EXPECT_EQ(slider.pageStep(), 198);
    EXPECT_EQ(slider.value(), 500);
    Select(window, "film.mov");
    EXPECT_EQ(slider.maximum(), 256);
    EXPECT_EQ(slider.value(), 106);
    EXPECT_EQ(movie.Volume(), 150);
}

TEST_F(Remote, TheVolumesAreReadAtStartAndWrittenOnExit) {
    {
        shell::FM1& window = Start(settings::WindowsKind::Win95, "dV=100200300040\n");
        Select(window, "sound.wav");
        EXPECT_EQ(Control<QSlider>(window, "Sld_Volume").value(), 1000 - 200);
        Move(Control<QSlider>(window, "Sld_Volume"), 250);
        window.close();
        EXPECT_TRUE(program->SettingsSaved());
        // Slider 250 stored wave volume 750 in the second group. The movie's 40 is padded to 040,
        // which keeps every group three digits wide.
        EXPECT_EQ(profile::GetPrivateProfileString("MAIN", "dV", "", home.path() / "VI95.INI").text,
                  "100750300040");
    }
    // The first program must be gone before a second one starts in the same members. The block
    // above ends the window reference before the window it names is destroyed.
    program.reset();
    session.reset();
    shell::FM1& window = Start(settings::WindowsKind::Win31, "dV=100200300040\n");
    Select(window, "clip.avi");
    auto& slider = Control<QSlider>(window, "Sld_Volume");
    EXPECT_EQ(slider.value(), 900);
    Move(slider, 0);
    Select(window, "film.mov");
    EXPECT_EQ(slider.value(), 256 - 40);
    Move(slider, 6);
    window.close();
    // Slider 0 is volume 1000, which does not fit three digits and is written as 999. The movie's
    // slider 6 gives 256 - 6 = 250.
    EXPECT_EQ(profile::GetPrivateProfileString("MAIN", "dV", "", home.path() / "VI95.INI").text,
              "999200300250");
}

TEST_F(Remote, TheThirdStreamOfAVideoInItsWindowIsSentAndAloneChecked) {
    shell::FM1& window = Start(settings::WindowsKind::Win95);
    // Set after the start and before the file is opened; the video then goes to its own window and
    // not to the preview.
    session->settings.init.videoView = 1;
    auto& button = Control<QPushButton>(window, "CmdAudStream");
    auto& panel = Control<QFrame>(window, "PanEx1(3)");
    auto& label = Control<QLabel>(window, "Label10");
    EXPECT_FALSE(panel.isVisibleTo(&window));
    Select(window, "three.avi");
    ASSERT_EQ(session->playback.CurrentPlayer, CurrentPlayer::WindowVideo);
    EXPECT_TRUE(panel.isVisibleTo(&window));
    EXPECT_TRUE(label.isVisibleTo(&window));

    auto& menu = Control<QMenu>(window, "mnuSetAudio");
    // Sends the signal without a mouse press, so the button is down below because the handler set
    // it so. The call returns with the menu still open, which lets the test go on.
    button.pressed();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_TRUE(button.isDown());
    const QPoint under = button.mapToGlobal(QPoint(0, button.height()));
    EXPECT_LE((menu.pos() - under).manhattanLength(), 2);
    auto& first = Control<QAction>(window, "mnuSA(1)");
    auto& third = Control<QAction>(window, "mnuSA(3)");
    EXPECT_TRUE(first.isChecked());
    third.trigger();
    menu.hide();
    EXPECT_FALSE(button.isDown());

    QWidget* videoWindow = nullptr;
    // The video window is looked for among the top-level widgets, since it is a window of its own.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == "AVI") {
            videoWindow = top;
        }
    }
    ASSERT_NE(videoWindow, nullptr);
    auto& device = Control<media::MCIWND>(*videoWindow, "AVIplyr");
    EXPECT_EQ(device.Command(), "setaudio stream to 3");
    // Counts the check marks over the whole menu, so an old mark left beside the third item would
    // show up as 2.
    int checked = 0;
    for (QAction* item : menu.actions()) {
        checked += item->isChecked() ? 1 : 0;
    }
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(third.isChecked());
    // Choosing the checked item again keeps its check mark.
    third.trigger();
    EXPECT_TRUE(third.isChecked());
    // The preview's device was not asked.
    EXPECT_NE(Control<media::MCIWND>(window, "AVIplyr").Command(), "setaudio stream to 3");

    window.CloseMedia();
    // The menu shrinks from three items to one, so it is read afresh here and not through the
    // third item's reference.
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions()[0]->text(), "Stream 1");
    EXPECT_FALSE(menu.actions()[0]->isChecked());
    EXPECT_FALSE(panel.isVisibleTo(&window));
    EXPECT_FALSE(label.isVisibleTo(&window));
}

TEST_F(Remote, WithAnyOtherPlayerAStreamChoiceOnlyMovesTheCheckMark) {
    shell::FM1& window = Start(settings::WindowsKind::Win95);
    Select(window, "three.avi");
    ASSERT_EQ(session->playback.CurrentPlayer, CurrentPlayer::PreviewVideo);
    auto& device = Control<media::MCIWND>(window, "AVIplyr");
    Control<QAction>(window, "mnuSA(2)").trigger();
    EXPECT_EQ(device.Command(), "setaudio stream to 2");
    // The element now held by no device player: the check moves, no command goes out.
    session->playback.CurrentPlayer = CurrentPlayer::InfoOnly;
    Control<QAction>(window, "mnuSA(3)").trigger();
    // Still the command of the earlier choice; a command sent for the third stream would have
    // replaced it.
    EXPECT_EQ(device.Command(), "setaudio stream to 2");
    EXPECT_TRUE(Control<QAction>(window, "mnuSA(3)").isChecked());
    EXPECT_FALSE(Control<QAction>(window, "mnuSA(2)").isChecked());
    // Puts back the player that really holds the file before TearDown closes the window.
    session->playback.CurrentPlayer = CurrentPlayer::PreviewVideo;
}

} // namespace
} // namespace kv
