#include "info/MidiInfo.h"

#include "common/QStringPrinting.h"
#include "fixtures/RiffFixtures.h"
#include "info/InfoPanel.h"
#include "platform/formats/core/ByteSource.h"
#include "support/TestDir.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

using namespace kv::info;
using namespace kv::test;

// Two notes over 1.5 seconds at 120 quarter notes a minute (480 ticks a quarter).
Bytes Tune() {
    // The first argument of the events is the number of ticks since the event before. The two
    // notes follow each other, so 960 + 480 = 1440 ticks, or 3 quarters of 500,000 microseconds:
    // 1.5 seconds.
    return BuildSmf(0, 480,
                    std::vector<std::vector<MidiEvent>>{{
                        Tempo(0, 500000),
                        NoteOn(0, 0, 60, 100),
                        NoteOff(960, 0, 60),
                        NoteOn(0, 9, 36, 100),
                        NoteOff(480, 9, 36),
                        EndOfTrack(),
                    }});
}

kv::formats::MidiFile Read(const Bytes& bytes) {
    const kv::formats::MemorySource source(bytes);
    kv::formats::MidiReadResult read = kv::formats::ReadMidiFile(source);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and so do not
    // compile in a function that returns one. After a failed read the test goes on with whatever
    // the result holds.
    EXPECT_TRUE(read.ok()) << read.error;
    return read.file;
}

// Collects the rows from 6, where the part specific to the format begins, up to and including
// InfoLastLine. A wrong last line therefore shows up as a missing or extra entry.
QStringList Shown(const InfoLines& lines) {
    QStringList shown;
    for (int i = 6; i <= lines.InfoLastLine; ++i) {
        shown << lines.Line(i);
    }
    return shown;
}

TEST(MidiInfo, SequenceLinesFromTheFileAndTheDevice) {
    // The numbers are voices, notes and channels. 0 comes out as "N/A" and 0xFFFF as "Supported.",
    // while the device text is written in capitals.
    const MidiInfoContext context{{QStringLiteral("FluidSynth"), 0, 0, 0xFFFF},
                                  QStringLiteral("Software synthesizer"),
                                  false};
    InfoLines lines;
    const InfoOutcome outcome = ShowMidiInfo(lines, Read(Tune()), context);
    const QStringList expected = {
        QStringLiteral("Sequencer Format: \t\tMIDI"),
        QStringLiteral("Driver: \t\t\tFluidSynth"),
        QStringLiteral("Max Voices: \t\tN/A"),
        QStringLiteral("Max Notes: \t\tN/A"),
        QStringLiteral("Channels: \t\tSupported."),
        QStringLiteral("Duration: \t\t\t1.5 seconds (0.03 minutes)"),
        QStringLiteral("Output Device: \t\tSOFTWARE SYNTHESIZER"),
    };
    EXPECT_EQ(Shown(lines), expected);
    EXPECT_EQ(lines.InfoLastLine, 12);
    EXPECT_EQ(outcome.heading, QStringLiteral("Sequencer Information"));
    EXPECT_EQ(outcome.settings, SettingsAreaState::TimedMediaSettings);
    EXPECT_TRUE(outcome.loopSliderEnabled);
}

TEST(MidiInfo, RiffSequenceNamesItsFormatAndAnEmptyDeviceReadsNA) {
    const MidiInfoContext context{{QStringLiteral("FluidSynth"), 256, 64, 0x00FF}, QString(), true};
    InfoLines lines;
    const InfoOutcome outcome = ShowRmiInfo(lines, Read(BuildRmi(Tune())), context);
    EXPECT_EQ(lines.Line(6),
              QStringLiteral("Sequencer Format: \t\tResource Interchange File Format MIDI"));
    EXPECT_EQ(lines.Line(8), QStringLiteral("Max Voices: \t\t256"));
    EXPECT_EQ(lines.Line(9), QStringLiteral("Max Notes: \t\t64"));
    // The channel value is printed as a plain decimal number, so 0x00FF reads 255; it is not
    // turned into a count of channels.
    EXPECT_EQ(lines.Line(10), QStringLiteral("Channels: \t\t255"));
    EXPECT_EQ(lines.Line(11), QStringLiteral("Duration: \t\t\t1.5 seconds (0.03 minutes)"));
    EXPECT_EQ(lines.Line(12), QStringLiteral("Output Device: \t\tN/A"));
    // The last context field works in reverse: true here disables the loop slider, false in the
    // test before leaves it enabled.
    EXPECT_FALSE(outcome.loopSliderEnabled);
}

TEST(FormatCapability, NotApplicableSupportedOrTheNumber) {
    // Just the two ends of the range and a missing value have words. The neighbours 1 and 0xFFFE
    // check that they are still printed as numbers.
    const std::pair<std::optional<std::uint16_t>, const char*> cases[] = {
        {std::nullopt, "N/A"}, {0, "N/A"}, {0xFFFF, "Supported."}, {1, "1"}, {32, "32"},
        {0xFFFE, "65534"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(FormatCapability(value), QString::fromLatin1(text));
    }
}

TEST(MidiInfo, DurationWithoutTicksIsZero) {
    // A division of 0 gives the sequence no time at all.
    InfoLines lines;
    ShowMidiInfo(lines,
                 Read(BuildSmf(0, 0,
                               std::vector<std::vector<MidiEvent>>{
                                   {NoteOn(0, 0, 60, 100), NoteOff(960, 0, 60), EndOfTrack()}})),
                 {});
    EXPECT_EQ(lines.Line(11), QStringLiteral("Duration: \t\t\t0.0 seconds (0.0 minutes)"));
    // With an empty context the driver line keeps its label and tabs with nothing after them,
    // whereas an empty output device reads "N/A".
    EXPECT_EQ(lines.Line(7), QStringLiteral("Driver: \t\t\t"));
}

TEST(MidiInfoRoutine, ReadsBareAndRiffSequencesAndSetsThePanel) {
    TestDir dir;
    const auto mid = dir.Write("Tune.mid", Tune());
    const auto rmi = dir.Write("Tune.rmi", BuildRmi(Tune()));
    // Holds the four signature bytes and nothing more, so reading it as a sequence fails.
    const auto other = dir.Write("Other.mid", std::string_view("MThd"));

    InfoPanel panel;
    panel.Label8->setText(QStringLiteral("File Information"));
    const auto context = [] {
        return MidiInfoContext{{QStringLiteral("FluidSynth"), 0, 0, 0xFFFF}, QString(), false};
    };
    // The routines change the panel later, when they are called, so the panel has to outlive them.
    const InfoRoutine midi = MidiInfoRoutine(panel, context);
    const InfoRoutine riff = RmiInfoRoutine(panel, context);

    InfoLines lines;
    midi(lines, FileNamesOf(QByteArray::fromStdString(other.string())));
    EXPECT_EQ(lines.InfoLastLine, 3);
    EXPECT_EQ(panel.Label8->text(), QStringLiteral("File Information"));

    midi(lines, FileNamesOf(QByteArray::fromStdString(mid.string())));
    EXPECT_EQ(lines.Line(6), QStringLiteral("Sequencer Format: \t\tMIDI"));
    EXPECT_EQ(lines.InfoLastLine, 12);
    EXPECT_EQ(panel.Label8->text(), QStringLiteral("Sequencer Information"));

    riff(lines, FileNamesOf(QByteArray::fromStdString(rmi.string())));
    EXPECT_EQ(lines.Line(6),
              QStringLiteral("Sequencer Format: \t\tResource Interchange File Format MIDI"));
    EXPECT_EQ(lines.Line(11), QStringLiteral("Duration: \t\t\t1.5 seconds (0.03 minutes)"));
}

} // namespace
