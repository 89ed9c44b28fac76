#include "info/AnimationInfo.h"

#include "common/QStringPrinting.h"
#include "fixtures/FlicFixtures.h"
#include "info/FileNames.h"
#include "info/InfoPanel.h"
#include "support/TestDir.h"

#include <QFrame>
#include <QLabel>
#include <QSlider>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace kv::info;

QByteArray Q(const std::filesystem::path& path) {
    return QByteArray::fromStdString(path.string());
}

// The loop count and the paused flag keep their defaults; a test that needs them sets them on the
// result.
AnimationFacts Facts(int frames, double designMs, double currentMs) {
    AnimationFacts facts;
    facts.frames = frames;
    facts.width = 320;
    facts.height = 200;
    facts.designSpeedMs = designMs;
    facts.currentSpeedMs = currentMs;
    return facts;
}

// The unit of the speed depends on the format, as FileCase notes: 5 means 5 jiffies in an FLI,
// while 70 means 70 milliseconds in an FLC.
std::vector<std::uint8_t> Animation(bool flc, int frames, std::uint32_t speed) {
    auto options = kv::test::FlicWriteOptions::Sized(flc, 32, 20);
    options.speed = speed;
    return kv::test::EncodeFlic(options, kv::test::FlicTestFrames(32, 20, frames, !flc));
}

TEST(AnimationInfo, SeventyMillisecondsTimesOneHundredFrames) {
    InfoLines lines;
    const AnimationInfoShown shown =
        ShowAnimationInfo(lines, "/anims/walk.fli", Facts(100, 70, 70));
    const QStringList expected = {
        QStringLiteral("Format: \t\t\tAutodesk FLI"),
        QStringLiteral("Frames (f): \t\t100"),
        QStringLiteral("Duration (s): \t\t7.000 seconds (0.117 minutes)"),
        QStringLiteral("Design Speed: \t\t14.29 fps  (4.90 Jiffies)"),
        QStringLiteral("Width & Height: \t\t320 x 200"),
    };
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines.Line(6 + i), expected[i]) << "line " << 6 + i;
    }
    EXPECT_EQ(lines.InfoLastLine, 10);
    EXPECT_EQ(shown.heading, QStringLiteral("Animation Information"));
    EXPECT_EQ(shown.settings, SettingsAreaState::AnimationSettings);
    EXPECT_EQ(shown.playState, QStringLiteral("Stopped"));
    // The slider counts tenths of a frame per second: 14.2857 times 10 rounds to 143.
    EXPECT_EQ(shown.speedSlider, 143);
    EXPECT_EQ(shown.speedCaption, QStringLiteral("14.29"));
}

// The last three letters decide, in either case and even without a dot, so a bare "FLC" counts.
// Any other name, the empty one included, is called FLI.
TEST(AnimationInfo, OnlyAnFlcNameIsAFlic) {
    const std::pair<const char*, const char*> cases[] = {
        {"/a/WALK.FLC", "Autodesk FLIC"}, {"/a/walk.flc", "Autodesk FLIC"},
        {"/a/WALK.FLI", "Autodesk FLI"},  {"/a/walk.flx", "Autodesk FLI"},
        {"FLC", "Autodesk FLIC"},         {"", "Autodesk FLI"},
    };
    for (const auto& [name, format] : cases) {
        InfoLines lines;
        ShowAnimationInfo(lines, QByteArrayView(name), Facts(1, 70, 70));
        EXPECT_EQ(lines.Line(6), QStringLiteral("Format: \t\t\t") + QString::fromLatin1(format))
            << name;
    }
}

// A frame time of zero, NaN or infinity has no usable rate. The texts must then show zeros and the
// slider 0, instead of the result of a division by zero.
TEST(AnimationInfo, ZeroSpeedsAreGuarded) {
    const double speeds[] = {0.0, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()};
    for (const double speed : speeds) {
        InfoLines lines;
        const AnimationInfoShown shown = ShowAnimationInfo(lines, "x.flc", Facts(50, speed, speed));
        EXPECT_EQ(lines.Line(8), QStringLiteral("Duration (s): \t\t0.000 seconds (0.000 minutes)"));
        EXPECT_EQ(lines.Line(9), QStringLiteral("Design Speed: \t\t.00 fps  (.00 Jiffies)"));
        EXPECT_EQ(shown.speedSlider, 0);
        EXPECT_EQ(shown.speedCaption, QStringLiteral(".00"));
        EXPECT_EQ(shown.animSpeed, 0.0);
    }

    // A vanishing speed gives the largest slider number rather than an overflow.
    InfoLines lines;
    // 1000 / 1e-300 is far beyond what an int can hold, so the slider number is capped at
    // 1000000000, which still fits in 32 bits.
    const AnimationInfoShown tiny = ShowAnimationInfo(lines, "x.flc", Facts(50, 70, 1e-300));
    EXPECT_EQ(tiny.speedSlider, 1000000000);
}

TEST(AnimationInfo, CurrentSpeedAndLoopsLoadTheSettings) {
    // The design speed of 70 ms and the current speed of 50 ms differ on purpose: the settings
    // must follow the current one, 20 frames a second and so slider 200.
    AnimationFacts facts = Facts(10, 70, 50);
    facts.loopCount = 3;
    facts.paused = true;
    InfoLines lines;
    const AnimationInfoShown shown = ShowAnimationInfo(lines, "a.fli", facts);
    EXPECT_EQ(shown.animSpeed, 50.0);
    EXPECT_EQ(shown.speedSlider, 200);
    EXPECT_EQ(shown.speedCaption, QStringLiteral("20.00"));
    EXPECT_EQ(shown.loops, 3);
    EXPECT_FALSE(shown.slidersEnabled);

    InfoPanel panel;
    // The panel is switched to its timed media layout first, as the sliders and their captions
    // belong to that layout.
    panel.TimedMediaSettings();
    ApplyAnimationInfo(panel, shown);
    EXPECT_EQ(panel.Label8->text(), QStringLiteral("Animation Information"));
    EXPECT_FALSE(panel.AnimFrame->isHidden());
    EXPECT_EQ(panel.SldSpeed->value(), 200);
    EXPECT_EQ(panel.PanSpeed->text(), QStringLiteral("20.00"));
    EXPECT_EQ(panel.SldLoops->value(), 3);
    EXPECT_EQ(panel.PanLoop->text(), QStringLiteral("3"));
    // Ten frames at 50 milliseconds a frame.
    EXPECT_EQ(panel.PanDuration->text(), QStringLiteral("0.50"));
    EXPECT_FALSE(panel.SldSpeed->isEnabled());
    EXPECT_FALSE(panel.SldLoops->isEnabled());

    facts.paused = false;
    // The same panel is used again, so this also shows that applying an animation that is not
    // paused enables the sliders that the paused one had disabled.
    ApplyAnimationInfo(panel, ShowAnimationInfo(lines, "a.fli", facts));
    EXPECT_TRUE(panel.SldSpeed->isEnabled());
    EXPECT_TRUE(panel.SldLoops->isEnabled());
}

struct FileCase {
    const char* name;
    bool flc;
    int frames;
    std::uint32_t speed; // jiffies for FLI, milliseconds for FLC
    const char* format;
    const char* duration;
    const char* designSpeed;
};

TEST(AnimationInfo, FliAndFlcFilesThroughTheAnimationControl) {
    const FileCase cases[] = {
        {"walk.fli", false, 4, 5, "Format: \t\t\tAutodesk FLI",
         "Duration (s): \t\t0.286 seconds (0.005 minutes)",
         "Design Speed: \t\t14.00 fps  (5.00 Jiffies)"},
        {"walk.flc", true, 3, 70, "Format: \t\t\tAutodesk FLIC",
         "Duration (s): \t\t0.210 seconds (0.004 minutes)",
         "Design Speed: \t\t14.29 fps  (4.90 Jiffies)"},
    };
    kv::test::TestDir dir;
    for (const auto& c : cases) {
        const QByteArray path = Q(dir.Write(c.name, Animation(c.flc, c.frames, c.speed)));
        kv::formats::FlicPlayer control;
        ASSERT_TRUE(control.SetFileName(path.toStdString())) << control.LastError();
        control.SetLoopCount(2);
        control.SetCurrentSpeed(100);

        InfoPanel panel;
        QString playState;
        InfoLines lines;
        // The call builds a routine and runs it at once. The player is passed as a function that
        // returns it, and the play state comes back through the second function.
        AnimationInfoRoutine(
            panel, [&] { return &control; },
            [&](const QString& state) { playState = state; })(lines, FileNamesOf(path));
        EXPECT_EQ(lines.Line(6), QString::fromLatin1(c.format)) << c.name;
        EXPECT_EQ(lines.Line(7), QStringLiteral("Frames (f): \t\t") + QString::number(c.frames));
        EXPECT_EQ(lines.Line(8), QString::fromLatin1(c.duration)) << c.name;
        EXPECT_EQ(lines.Line(9), QString::fromLatin1(c.designSpeed)) << c.name;
        EXPECT_EQ(lines.Line(10), QStringLiteral("Width & Height: \t\t32 x 20"));
        EXPECT_EQ(lines.InfoLastLine, 10);
        EXPECT_EQ(playState, QStringLiteral("Stopped"));
        EXPECT_EQ(panel.SldSpeed->value(), 100);
        EXPECT_EQ(panel.PanSpeed->text(), QStringLiteral("10.00"));
        EXPECT_EQ(panel.SldLoops->value(), 2);

        // Without a control the file's own header gives the design speed, played once.
        InfoLines fromFile;
        InfoPanel other;
        AnimationInfoRoutine(other, [] { return nullptr; })(fromFile, FileNamesOf(path));
        EXPECT_EQ(fromFile.Line(9), QString::fromLatin1(c.designSpeed)) << c.name;
        EXPECT_EQ(other.SldLoops->value(), 1);
        // "Design Speed: " has 14 characters and two tabs follow, so the five characters from
        // position 16 are the rate, such as 14.00. Without a player the current speed is the
        // design speed.
        EXPECT_EQ(other.PanSpeed->text(), lines.Line(9).mid(16, 5)) << c.name;
    }
}

TEST(AnimationInfo, FileThatIsNoAnimationShowsTheCommonLines) {
    kv::test::TestDir dir;
    const QByteArray path = Q(dir.Write("broken.fli", std::string_view("not an animation at all")));
    InfoPanel panel;
    // The heading is set beforehand so that a routine which replaced it for an unreadable file
    // would be noticed.
    panel.Label8->setText(QStringLiteral("File Information"));
    InfoLines lines;
    AnimationInfoRoutine(panel, {})(lines, FileNamesOf(path));
    EXPECT_EQ(lines.InfoLastLine, 3);
    EXPECT_EQ(panel.Label8->text(), QStringLiteral("File Information"));
}

} // namespace
