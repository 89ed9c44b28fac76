/*
 * Checks the info text in three layers: DispatchOf maps a player and a file name to a routine,
 * FillFileInfo writes the common lines and lets that routine add more, and ShowFileInfo puts the
 * result into a panel. The fill tests work on a path in a TestDir of their own, handed over in a
 * Fixture whose context also carries the scripted services. The filled InfoLines and the returned
 * FileInfoFill are then compared with exact texts, tabs included.
 */
#include "info/FileInfo.h"

#include "common/QStringPrinting.h"
#include "info/InfoPanel.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/desktop/ScriptedServices.h"
#include "support/TestDir.h"

#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace kv::info;
using P = CurrentPlayer;
using K = InfoRoutineKind;

// Sizes and dates are formatted through this locale, so the expected "1,500 bytes" and "1:45 PM"
// do not depend on the machine's settings.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);

// The table fixes two independent answers. WindowVideo and PreviewVideo share K::Video, but only
// the window player records its source, so recordsSource cannot be derived from the routine.
TEST(DispatchOf, EveryPlayerFindsItsRoutine) {
    struct Case {
        P player;
        const char* name;
        std::optional<K> routine;
        bool recordsSource;
    };
    // For InfoOnly the name decides, without regard to case: "sound.Drv" gets ExeVersion. The bare
    // name "exe" gets it too, so no dot is required before the ending.
    const Case cases[] = {
        {P::WindowAnimation, "a.flc", K::Animation, false},
        {P::FullScreenAnimation, "a.fli", K::Animation, false},
        {P::WindowVideo, "a.avi", K::Video, true},
        {P::PreviewVideo, "a.avi", K::Video, false},
        {P::PreviewAudioWav, "a.wav", K::WaveAudio, false},
        {P::PreviewAudioMid, "a.mid", K::Midi, false},
        {P::PreviewAudioRmi, "a.rmi", K::RiffMidi, false},
        {P::PreviewIcon, "a.ico", K::Image, false},
        {P::PreviewImage, "a.bmp", K::Image, false},
        {P::WindowImage, "a.bmp", K::Image, true},
        {P::PreviewImagePict, "a.pic", K::QtPicture, false},
        {P::WindowImagePict, "a.pic", K::QtPicture, true},
        {P::PreviewMovie, "a.mov", K::QtMovie, false},
        {P::WindowMovie, "a.mov", K::QtMovie, true},
        {P::InfoOnly, "SETUP.EXE", K::ExeVersion, false},
        {P::InfoOnly, "libfoo.dll", K::ExeVersion, false},
        {P::InfoOnly, "sound.Drv", K::ExeVersion, false},
        {P::InfoOnly, "notes.txt", std::nullopt, false},
        {P::InfoOnly, "exe", K::ExeVersion, false},
        {P::NoPlayer, "a.avi", std::nullopt, false},
        {P::FullScreenAudio, "a.wav", std::nullopt, false},
        {P::FullScreenVideo, "a.avi", std::nullopt, false},
        {P::FullScreenImage, "a.bmp", std::nullopt, false},
        {P::FullScreenImagePict, "a.pic", std::nullopt, false},
        {P::FullScreenIcon, "a.ico", std::nullopt, false},
        {P::FullScreenMovie, "a.mov", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.player) << " " << c.name);
        const InfoDispatch d = DispatchOf(c.player, c.name);
        EXPECT_EQ(d.routine, c.routine);
        EXPECT_EQ(d.recordsSource, c.recordsSource);
    }
}

// The context holds the addresses of this object's own members, so a copied or moved Fixture would
// still point into the old one.
struct Fixture {
    kv::platform::ScriptedPrompter prompter;
    kv::files::ScriptedSoundPlayer sounds;
    AttributeContext context;
    InfoLines lines;

    explicit Fixture(const std::filesystem::path& media) {
        context.prompter = &prompter;
        context.sounds = &sounds;
        context.CurrentMediaFile = QByteArray::fromStdString(media.string());
    }
};

TEST(FillFileInfo, WithoutRoutinesEveryPlayerShowsTheFourCommonLines) {
    kv::test::TestDir dir;
    const auto file = dir.Write("Clip.AVI", std::string(1500, 'x'));
    for (const P player : {P::PreviewVideo, P::WindowMovie, P::InfoOnly, P::FullScreenVideo}) {
        Fixture f(file);
        const FileInfoFill fill = FillFileInfo(player, f.context, f.lines, {}, kUs);
        EXPECT_EQ(f.lines.InfoLastLine, 3);
        ASSERT_EQ(fill.pieces.size(), 1);
        const QStringList shown = fill.pieces[0].split(QStringLiteral("\r\n"));
        ASSERT_EQ(shown.size(), 4);
        EXPECT_EQ(shown[0], QStringLiteral("File Name: \t\tClip.AVI"));
        EXPECT_EQ(shown[1],
                  QStringLiteral("Path: \t\t\t") + QString::fromStdString(dir.path().string()));
        EXPECT_EQ(shown[2], QStringLiteral("File Size: \t\t\t1,500 bytes"));
        EXPECT_TRUE(shown[3].startsWith(QStringLiteral("Last Change: \t\t")));
        EXPECT_EQ(f.context.names.CurrentFileName, QStringLiteral("Clip.AVI"));
        // The source kind follows the player alone: WindowMovie is recorded although no routine
        // was supplied to run.
        EXPECT_EQ(fill.InfoSourceKind, player == P::WindowMovie ? P::WindowMovie : P::NoPlayer);
    }
}

TEST(FillFileInfo, TheLastChangeIsTheFilesWriteTime) {
    kv::test::TestDir dir;
    const auto file = dir.Write("a.wav", "RIFF");
    QFile qfile(QString::fromStdString(file.string()));
    ASSERT_TRUE(qfile.open(QIODevice::ReadWrite));
    // A QDateTime without a zone means local time, so the expected 1:45 PM is 13:45 on the
    // machine's own clock. Setting the time needs the file open, hence the close only afterwards.
    ASSERT_TRUE(qfile.setFileTime(QDateTime(QDate(2024, 2, 29), QTime(13, 45)),
                                  QFileDevice::FileModificationTime));
    qfile.close();
    Fixture f(file);
    FillFileInfo(P::PreviewAudioWav, f.context, f.lines, {}, kUs);
    EXPECT_EQ(f.lines.Line(3),
              QStringLiteral("Last Change: \t\tThursday, February 29, 2024, 1:45 PM"));
}

TEST(FillFileInfo, TheRoutineOfThePlayerWritesTheRestAndLongBlocksComeInGroups) {
    kv::test::TestDir dir;
    const auto file = dir.Write("Multi.avi", "x");
    Fixture f(file);
    std::vector<K> called;
    InfoRoutines routines;
    routines[K::Video] = [&](InfoLines& lines, const CurrentFileNames& names) {
        called.push_back(K::Video);
        EXPECT_EQ(names.CurrentFileName, QStringLiteral("Multi.avi"));
        EXPECT_EQ(lines.Line(5), QStringLiteral("\t\t- File Specifications -"));
        for (int i = 6; i <= 40; ++i) {
            lines[i] = QStringLiteral("Stream line %1").arg(i);
        }
        lines.InfoLastLine = 40;
    };
    // Registered only to show that it stays uncalled for WindowVideo.
    routines[K::WaveAudio] = [&](InfoLines&, const CurrentFileNames&) {
        called.push_back(K::WaveAudio);
    };
    const FileInfoFill fill = FillFileInfo(P::WindowVideo, f.context, f.lines, routines, kUs);
    EXPECT_EQ(called, std::vector<K>{K::Video});
    EXPECT_EQ(fill.pieces.size(), 6); // 0-7, 8-14, 15-21, 22-28, 29-35, 36-40
    EXPECT_TRUE(fill.pieces.back().endsWith(QStringLiteral("\r\nStream line 40")));
    EXPECT_EQ(fill.InfoSourceKind, P::WindowVideo);
}

TEST(FillFileInfo, EachFillStartsFromAnEmptyTable) {
    kv::test::TestDir dir;
    const auto file = dir.Write("a.avi", "x");
    Fixture f(file);
    // Index 50 lies beyond the 31 lines a fill leaves, indices 0 to 30, so both the stale text and
    // the stale end must disappear.
    f.lines[50] = QStringLiteral("left over");
    f.lines.InfoLastLine = 50;
    FillFileInfo(P::PreviewVideo, f.context, f.lines, {}, kUs);
    EXPECT_EQ(f.lines.Count(), 31);
    EXPECT_EQ(f.lines.InfoLastLine, 3);
}

TEST(FillFileInfo, AFileThatIsGoneIsReportedAndTheFillGoesOn) {
    kv::test::TestDir dir;
    Fixture f(dir.path() / "gone.wav");
    f.prompter.replies = {kv::platform::kReplyOk};
    const FileInfoFill fill = FillFileInfo(P::PreviewAudioWav, f.context, f.lines, {}, kUs);
    ASSERT_EQ(f.prompter.shown.size(), 1u);
    EXPECT_EQ(f.prompter.shown[0].text, QStringLiteral("File not found."));
    // The name comes from the path and is still shown; size and date need the file and fall back
    // to N/A.
    EXPECT_EQ(f.lines.Line(0), QStringLiteral("File Name: \t\tgone.wav"));
    EXPECT_EQ(f.lines.Line(2),
              QStringLiteral("File Size: \t\t\tN/A (the file can no longer be read)"));
    EXPECT_EQ(f.lines.Line(3), QStringLiteral("Last Change: \t\tN/A"));
    EXPECT_EQ(fill.flags, AttributeFlags{});
}

TEST(ShowFileInfo, FillsThePanelAndTicksTheAttributeBoxes) {
    kv::test::TestDir dir;
    const auto file = dir.Write("Locked.bmp", "BM");
    ::chmod(file.c_str(), 0444);
    Fixture f(file);
    InfoPanel panel;
    int cleared = 0;
    panel.onCleared = [&] { ++cleared; };
    const FileInfoFill fill = ShowFileInfo(panel, P::PreviewImage, f.context, f.lines, {}, kUs);
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(panel.InfoShown);
    // Mode 0444 grants no write permission, which is what sets the flag and ticks its box, index
    // 0.
    EXPECT_TRUE(fill.flags.AttrReadOnly);
    EXPECT_TRUE(panel.Check3D1[0]->isChecked());
    EXPECT_FALSE(panel.Check3D1[2]->isChecked());
    const QString text = panel.Text1->toPlainText();
    // The pieces use \r\n, but QPlainTextEdit hands its text back with plain \n, so four lines
    // contain three breaks.
    EXPECT_TRUE(text.startsWith(QStringLiteral("File Name: \t\tLocked.bmp\nPath: \t\t\t")));
    EXPECT_EQ(text.count(QLatin1Char('\n')), 3);
    // An unasked attribute check never shows a question.
    EXPECT_TRUE(f.prompter.shown.empty());
}

} // namespace
