// The plays of the MCI window control with a scripted engine: each play ends once, for the
// right reason, and a wait for the end always ends.
#include "fixtures/RiffFixtures.h"
#include "platform/media/MCIWND.h"
#include "support/TestDir.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kv::media {
namespace {

using test::Bytes;

// 8-bit mono at 22050 per second, `ms` long.
Bytes Wave(int ms) {
    test::WavLayout layout;
    layout.format = test::WaveFormatOf(1, 1, 22050, 8);
    layout.dataBytes = static_cast<std::uint32_t>(22050 * ms / 1000);
    return test::BuildWav(layout);
}

Bytes Avi() {
    test::AviLayout layout;
    layout.streams.push_back(test::VideoStream("cvid", test::FourCC("cvid"), 160, 120));
    layout.index = test::VideoIndex(30, 5);
    return test::BuildAvi(layout);
}

Bytes Midi() {
    return test::BuildSmf(
        0, 480, {{test::NoteOn(0, 0, 60, 100), test::NoteOff(480, 0, 60), test::EndOfTrack()}});
}

// An engine that behaves like the real ones towards the control (mode reports as it is told
// to play, pause and stop) and reports an end or a failure only when the test says so.
struct ScriptedEngine final : PlaybackEngine {
    struct Log {
        int made = 0;
        int destroyed = 0;
        std::vector<QByteArray> loads;
        std::vector<std::string> calls;
        PlaybackEvents events;
        std::int64_t lengthMs = 0;
    };
    ScriptedEngine(Log& log, MciDeviceType type) : log(log), type(type) {}
    ~ScriptedEngine() override { ++log.destroyed; }
    // Like the real engines: one plays sound and video, the other sequences.
    bool CanLoad(MciDeviceType other) const override {
        return (other == MciDeviceType::Sequencer) == (type == MciDeviceType::Sequencer);
    }
    bool Load(const PlaybackRequest& request) override {
        log.loads.push_back(request.path);
        return true;
    }
    void Unload() override { log.calls.push_back("unload"); }
    bool Play(bool) override {
        log.calls.push_back("play");
        log.events.modeChanged(MciMode::Playing);
        return true;
    }
    bool Pause() override {
        log.calls.push_back("pause");
        log.events.modeChanged(MciMode::Paused);
        return true;
    }
    bool Stop() override {
        log.calls.push_back("stop");
        log.events.modeChanged(MciMode::Stopped);
        return true;
    }
    bool Seek(std::int64_t) override { return true; }
    bool SetAudioStream(int) override { return false; }
    void SetVolume(int) override {}
    std::optional<std::uintptr_t> PaletteHandle() const override { return std::nullopt; }
    Log& log;
    MciDeviceType type;
};

class MediaPlayEnd : public ::testing::Test {
protected:
    MediaPlayEnd() {
        control_.SetHeadlessMedia(true);
        control_.SetEngineFactory([this](const PlaybackRequest& request, PlaybackEvents events) {
            ++log_.made;
            log_.events = std::move(events);
            return std::make_unique<ScriptedEngine>(log_, request.type);
        });
        QObject::connect(&control_, &MCIWND::playFinished, [this](PlayEndReason reason) {
            order_.push_back("finished " + PlayEndReasonWord(reason).toStdString());
            reasons_.push_back(reason);
        });
        QObject::connect(&control_, &MCIWND::ModeChange, [this](const QString& mode) {
            order_.push_back("mode " + mode.toStdString());
        });
        QObject::connect(&control_, &MCIWND::EngineError, [this](int error, const QString& text) {
            order_.push_back("error " + std::to_string(error) + " " + text.toStdString());
        });
    }

    QByteArray Write(const std::string& name, const Bytes& bytes) {
        return QByteArray::fromStdString(dir_.Write(name, bytes).string());
    }
    void Open(const QByteArray& path) {
        control_.SetCommand("Open");
        control_.SetFileName(path);
        ASSERT_EQ(control_.Error(), 0) << control_.ErrorText().toStdString();
    }
    // The engine plays to the end on its own, as the real ones report it.
    void EngineEnds() {
        log_.events.positionChanged(control_.Media()->Length(MciTimeFormat::Milliseconds));
        log_.events.modeChanged(MciMode::Stopped);
    }
    // Lets the event loop run for `ms`, on a timer.
    static void RunFor(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    test::TestDir dir_;
    ScriptedEngine::Log log_;
    std::vector<PlayEndReason> reasons_;
    std::vector<std::string> order_;
    // Last, so it goes first: its end still reports to the records above.
    MCIWND control_;
};

struct Sequence {
    const char* name;
    std::vector<std::string> steps; // commands, or "end", "fail", "other file" for events
    std::vector<PlayEndReason> reasons;
};

TEST_F(MediaPlayEnd, EachPlayEndsOnceWhateverTheSequence) {
    using R = PlayEndReason;
    const Sequence sequences[] = {
        {"play stop play end", {"Play", "Stop", "Play", "end"}, {R::Stopped, R::End}},
        {"play twice pause play stop",
         {"Play", "Play", "pause", "Play", "Stop", "Stop"},
         {R::Stopped}},
        {"rapid",
         {"Play", "Stop", "Play", "Stop", "Play", "Stop", "Play"},
         {R::Stopped, R::Stopped, R::Stopped, R::Closed}},
        {"play close", {"Play", "Close"}, {R::Closed}},
        {"pause close", {"Play", "pause", "Close"}, {R::Closed}},
        {"play other file", {"Play", "other file"}, {R::Closed}},
        {"play fail stop", {"Play", "fail", "Stop", "Play", "end", "end"}, {R::Error, R::End}},
        {"end then stop",
         {"Play", "end", "Stop", "Seek to start", "Play", "end"},
         {R::End, R::End}},
        {"nothing plays", {"Stop", "pause", "Seek to start"}, {}},
    };
    const QByteArray first = Write("first.wav", Wave(2000));
    const QByteArray second = Write("second.wav", Wave(2000));
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        reasons_.clear();
        Open(first);
        const int begunBefore = control_.PlayWatch().PlaysBegun();
        for (const std::string& step : sequence.steps) {
            if (step == "end") {
                EngineEnds();
            } else if (step == "fail") {
                log_.events.failed({mcierr::kInvalidFile, "bad block"});
            } else if (step == "other file") {
                Open(second);
            } else {
                control_.SetCommand(QString::fromStdString(step));
            }
        }
        control_.SetCommand("Close");
        EXPECT_EQ(reasons_, sequence.reasons);
        EXPECT_EQ(control_.PlayWatch().PlaysBegun() - begunBefore,
                  static_cast<int>(sequence.reasons.size()));
        EXPECT_EQ(control_.PlayWatch().PlaysEnded(), control_.PlayWatch().PlaysBegun());
    }
    // One engine served every file.
    EXPECT_EQ(log_.made, 1);
}

TEST_F(MediaPlayEnd, EngineErrorComesBeforeTheEndAndTheStoppedMode) {
    Open(Write("e.wav", Wave(2000)));
    control_.SetCommand("Play");
    order_.clear();
    log_.events.failed({mcierr::kInvalidFile, "bad block"});
    EXPECT_EQ(order_,
              (std::vector<std::string>{
                  "error 296 " + MciErrorText(mcierr::kInvalidFile).toStdString() + " (bad block)",
                  "finished error", "mode stopped"}));
    EXPECT_EQ(control_.Mode(), "stopped");
    // The engine is asked to load the file again for the next play.
    control_.SetCommand("Play");
    EXPECT_EQ(control_.Error(), 0);
    EXPECT_EQ(log_.loads.size(), 2u);
    // An end the engine reports is signalled before its mode.
    order_.clear();
    EngineEnds();
    EXPECT_EQ(order_, (std::vector<std::string>{"finished end", "mode stopped"}));
}

TEST_F(MediaPlayEnd, WaitForTheEndEndsOnCloseOrErrorAndGivesTheReason) {
    const QByteArray path = Write("w.wav", Wave(2000));
    struct Case {
        const char* name;
        std::function<void()> ender;
        PlayEndReason reason;
    };
    const Case cases[] = {
        {"close", [&] { control_.SetCommand("Close"); }, PlayEndReason::Closed},
        {"new file",
         [&] {
             control_.SetCommand("Open");
             control_.SetFileName(Write("w2.wav", Wave(500)));
         },
         PlayEndReason::Closed},
        {"error",
         [&] {
             log_.events.failed({mcierr::kDeviceNotReady, "gone"});
         },
         PlayEndReason::Error},
        {"end", [&] { EngineEnds(); }, PlayEndReason::End},
        {"stop", [&] { control_.SetCommand("Stop"); }, PlayEndReason::Stopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(path);
        control_.SetCommand("Play");
        ASSERT_TRUE(control_.PlayWatch().Running());
        QTimer::singleShot(20, &control_, c.ender);
        EXPECT_EQ(control_.WaitForPlayFinished(10'000), c.reason);
        // Asked again with no play running, the wait gives the last end at once.
        EXPECT_EQ(control_.WaitForPlayFinished(0), c.reason);
    }
}

TEST_F(MediaPlayEnd, WaitEndsWhenTheControlGoes) {
    auto control = std::make_unique<MCIWND>();
    control->SetHeadlessMedia(true);
    control->SetEngineFactory([this](const PlaybackRequest& request, PlaybackEvents events) {
        log_.events = std::move(events);
        return std::make_unique<ScriptedEngine>(log_, request.type);
    });
    control->SetCommand("Open");
    control->SetFileName(Write("gone.wav", Wave(2000)));
    control->SetCommand("Play");
    ASSERT_TRUE(control->PlayWatch().Running());
    QTimer::singleShot(20, [&] { control.reset(); });
    EXPECT_EQ(WaitForPlayEnd(control->PlayWatch(), 10'000), PlayEndReason::Closed);
    EXPECT_EQ(control, nullptr);
}

TEST_F(MediaPlayEnd, WatchdogCountsOnlyWhilePlayingAndEndsASilentEngine) {
    // The engine never reports the end of this 100 ms sound.
    Open(Write("short.wav", Wave(100)));
    control_.SetCommand("Play");
    control_.SetCommand("pause");
    // Held far longer than the clip and the watchdog's margin: the play is still on.
    RunFor(static_cast<int>(kPlayWatchdogMarginMs) + 1'000);
    EXPECT_TRUE(reasons_.empty());
    EXPECT_TRUE(control_.PlayWatch().Held());
    control_.SetCommand("Play");
    log_.calls.clear();
    EXPECT_EQ(control_.WaitForPlayFinished(30'000), PlayEndReason::Watchdog);
    EXPECT_EQ(reasons_, (std::vector<PlayEndReason>{PlayEndReason::Watchdog}));
    // The engine was halted and the device reads stopped.
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"stop"}));
    EXPECT_EQ(control_.Mode(), "stopped");
}

TEST_F(MediaPlayEnd, SeekArmsTheWatchdogAnew) {
    // 100 ms of sound whose end the engine never reports: the watchdog would end the play
    // 5.1 s after it began; a seek 3 s in gives it 5.1 s from there.
    Open(Write("seek.wav", Wave(100)));
    control_.SetCommand("Play");
    RunFor(3'000);
    control_.SetCommand("seek to 0");
    ASSERT_EQ(control_.Error(), 0);
    RunFor(static_cast<int>(kPlayWatchdogMarginMs) - 2'000);
    EXPECT_TRUE(reasons_.empty());
    EXPECT_EQ(control_.WaitForPlayFinished(30'000), PlayEndReason::Watchdog);
}

TEST_F(MediaPlayEnd, EngineThatCannotStartFailsThePlayWithItsReason) {
    int asked = 0;
    control_.SetEngineFactory([&](const PlaybackRequest&, PlaybackEvents) {
        ++asked;
        return std::unique_ptr<PlaybackEngine>();
    });
    Open(Write("k.wav", Wave(500)));
    control_.SetCommand("Play");
    EXPECT_EQ(control_.Error(), mcierr::kDeviceNotReady);
    EXPECT_NE(control_.ErrorText(), MciErrorText(mcierr::kDeviceNotReady));
    EXPECT_TRUE(control_.ErrorText().startsWith(MciErrorText(mcierr::kDeviceNotReady)));
    EXPECT_EQ(control_.Mode(), "stopped");
    EXPECT_FALSE(control_.PlayWatch().Running());
    EXPECT_EQ(control_.PlayWatch().PlaysBegun(), 0);
    // Each play tries again.
    control_.SetCommand("Play");
    EXPECT_EQ(asked, 2);
}

TEST_F(MediaPlayEnd, FiftyOpensOfAlternatingFilesKeepOneEngine) {
    const QByteArray files[] = {Write("a.avi", Avi()), Write("b.wav", Wave(500))};
    for (int i = 0; i < 50; ++i) {
        Open(files[i % 2]);
        control_.SetCommand("Seek to start");
        control_.SetCommand("Play");
        ASSERT_EQ(control_.Error(), 0) << i;
        control_.SetCommand("Stop");
    }
    EXPECT_EQ(log_.made, 1);
    EXPECT_EQ(log_.destroyed, 0);
    ASSERT_EQ(log_.loads.size(), 50u);
    for (std::size_t i = 0; i < log_.loads.size(); ++i) {
        EXPECT_EQ(log_.loads[i], files[i % 2]) << i;
    }
    // A sequence needs the other engine: that one replaces the first.
    Open(Write("c.mid", Midi()));
    control_.SetCommand("Play");
    EXPECT_EQ(log_.made, 2);
    EXPECT_EQ(log_.destroyed, 1);
}

} // namespace
} // namespace kv::media
