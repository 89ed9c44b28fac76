#include "app/InfoRoutineSet.h"

#include "common/QStringPrinting.h"
#include "fixtures/ImageFixtures.h"
#include "info/FileNames.h"
#include "info/InfoPanel.h"
#include "support/TestDir.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

using kv::info::CurrentPlayer;
using kv::info::InfoRoutineKind;

// The panel's image route for an icon, by the player the file has: the preview's picture box
// shows an icon at 32 x 32 and the lines describe the box (16 colours at its size), while the
// same file under another player is described from the file (its 16 x 16 pixels).
TEST(PanelInfoRoutines, AnIconInThePreviewPictureBoxIsDescribedByTheBox) {
    kv::test::TestDir dir;
    const QByteArray path =
        QByteArray::fromStdString(dir.Write("APP.ICO", kv::fixtures::IcoFile()).string());
    kv::info::InfoPanel panel;
    struct Case {
        CurrentPlayer player;
        const char* width;
        const char* height;
    };
    const Case cases[] = {
        {CurrentPlayer::PreviewIcon, "Width: \t\t\t32 Pixels (0.11 Inch)",
         "Height: \t\t\t32 Pixels (0.11 Inch)"},
        {CurrentPlayer::PreviewImage, "Width: \t\t\t16 Pixels (0.05 Inch)",
         "Height: \t\t\t16 Pixels (0.05 Inch)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.player));
        CurrentPlayer player = c.player;
        const kv::info::InfoRoutines routines = kv::app::PanelInfoRoutines(
            panel, kv::app::InfoDevices{true}, {}, [&player] { return player; });
        kv::info::InfoLines lines;
        lines.Redimension();
        routines.at(InfoRoutineKind::Image)(lines, kv::info::FileNamesOf(path));
        EXPECT_EQ(lines.Line(6), QStringLiteral("Image Format: \t\tWindows Icon File Format"));
        EXPECT_EQ(lines.Line(7), QStringLiteral("Type: \t\t\t16 Colors (4-bit)"));
        EXPECT_EQ(lines.Line(8), QString::fromUtf8(c.width));
        EXPECT_EQ(lines.Line(9), QString::fromUtf8(c.height));
        EXPECT_EQ(lines.Line(10), QStringLiteral("X Resolution: \t\t300 DPI"));
        EXPECT_EQ(lines.InfoLastLine, 11);
        EXPECT_EQ(panel.Label8->text(), QStringLiteral("Image Information"));
    }
}

// Every routine the dispatch can choose is there, in the panel and on the command line.
TEST(InfoRoutineSet, EveryDispatchedKindHasItsRoutine) {
    kv::info::InfoPanel panel;
    const kv::app::InfoDevices devices{true};
    QString failure;
    const auto panelRoutines = kv::app::PanelInfoRoutines(panel, devices);
    const auto lineRoutines = kv::app::CommandLineInfoRoutines(devices, &failure);
    for (const InfoRoutineKind kind :
         {InfoRoutineKind::Animation, InfoRoutineKind::Video, InfoRoutineKind::WaveAudio,
          InfoRoutineKind::Midi, InfoRoutineKind::RiffMidi, InfoRoutineKind::Image,
          InfoRoutineKind::QtPicture, InfoRoutineKind::QtMovie, InfoRoutineKind::ExeVersion}) {
        SCOPED_TRACE(static_cast<int>(kind));
        ASSERT_TRUE(panelRoutines.contains(kind));
        EXPECT_TRUE(panelRoutines.at(kind));
        ASSERT_TRUE(lineRoutines.contains(kind));
        EXPECT_TRUE(lineRoutines.at(kind));
    }
}

} // namespace
