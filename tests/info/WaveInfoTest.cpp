/*
 * Checks how a WAV file is described in the info panel. Layout and the RIFF fixtures produce the
 * bytes, Read parses them, and ShowWaveInfo writes the lines from 6 on and returns the heading,
 * settings area and slider state. A table test calls ApplyWaveFormatTag directly for the values a
 * format tag replaces, and the last test takes files through WaveInfoRoutine into an InfoPanel.
 */
#include "info/WaveInfo.h"

#include "common/QStringPrinting.h"
#include "fixtures/RiffFixtures.h"
#include "info/InfoPanel.h"
#include "info/WaveFormatTags.h"
#include "platform/formats/core/ByteSource.h"
#include "support/TestDir.h"

#include <QLabel>
#include <QSlider>
#include <gtest/gtest.h>

namespace {

using namespace kv::info;
using kv::test::WavLayout;

// Driver text, output device text and a flag that disables the loop slider when true.
const WaveInfoContext kContext{QStringLiteral("Kestrel Wave Out"), QStringLiteral("Speakers"),
                               false};

// The bytes and the source are gone when this returns, so the result is used for its parsed fields
// only. A failed read is reported but does not stop the test, as ASSERT needs a function without a
// result.
kv::formats::WaveFile Read(const WavLayout& layout) {
    const kv::test::Bytes bytes = kv::test::BuildWav(layout);
    const kv::formats::MemorySource source(bytes);
    kv::formats::WaveReadResult read = kv::formats::ReadWaveFile(source);
    EXPECT_TRUE(read.ok()) << read.error;
    return read.file;
}

// An extensible record whose sub-format is `tag`.
kv::test::WaveFormatFields Extensible(std::uint16_t tag, std::uint16_t bits) {
    kv::test::WaveFormatFields format = kv::test::WaveFormatOf(0xFFFE, 2, 48000, bits);
    // The extension of an extensible format is 22 bytes: two for the valid bits, four for the
    // channel mask and sixteen for the sub-format.
    format.extraSize = 22;
    // The numbers are little-endian. The mask 3 stands for front left and front right, and the tag
    // fills the first two bytes of the sub-format, so tag 85 is stored as 85, 0.
    format.extra = {
        static_cast<std::uint8_t>(bits),    0, 3, 0, 0, 0, static_cast<std::uint8_t>(tag),
        static_cast<std::uint8_t>(tag >> 8)};
    // Eight bytes are given above; the other fourteen, the rest of the sub-format, are zero.
    format.extra.resize(22, 0);
    return format;
}

WavLayout Layout(kv::test::WaveFormatFields format, std::uint32_t dataBytes) {
    WavLayout layout;
    layout.format = std::move(format);
    layout.dataBytes = dataBytes;
    return layout;
}

TEST(WaveInfo, PcmMonoShowsItsOwnBitsAndEveryLine) {
    InfoLines lines;
    const InfoOutcome outcome =
        ShowWaveInfo(lines, Read(Layout(kv::test::WaveFormatOf(1, 1, 22050, 8), 33075)), kContext);
    // 33,075 one-byte samples at 22,050 a second last 1.5 seconds, and 0.025 minutes rounds to
    // 0.03. Unlike the sound block of a video, this one names the output device and ends without a
    // separator or a total.
    const QStringList expected = {
        QStringLiteral("Wave Format: \t\tPCM"),
        QStringLiteral("Attributes: \t\t22.050 kHz, 8 Bit Mono"),
        QStringLiteral("Driver: \t\t\tKestrel Wave Out"),
        QStringLiteral("Total Samples: \t\t33,075"),
        QStringLiteral("Ave. Bytes/sec: \t\t22,050"),
        QStringLiteral("Duration: \t\t\t1.5 seconds (0.03 minutes)"),
        QStringLiteral("Channels: \t\t1"),
        QStringLiteral("Audio Data Size: \t\t33,075 bytes"),
        QStringLiteral("Output Device: \t\tSpeakers"),
        QStringLiteral("Block Alignment \t\t1"),
    };
    QStringList shown;
    for (int i = 6; i <= lines.InfoLastLine; ++i) {
        shown << lines.Line(i);
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(lines.InfoLastLine, 15);
    EXPECT_EQ(outcome.heading, QStringLiteral("WaveAudio Information"));
    EXPECT_EQ(outcome.settings, SettingsAreaState::TimedMediaSettings);
    EXPECT_TRUE(outcome.loopSliderEnabled);
}

TEST(WaveInfo, BlockLinesFollowTheFormat) {
    const struct {
        kv::test::WaveFormatFields format;
        const char* name;
        const char* attributes;
        int last;
        const char* line15;
        const char* line16;
    } cases[] = {
        // A zero block alignment shows neither block line.
        {kv::test::WaveFormatOf(1, 1, 22050, 8, 0, 22050), "PCM", "22.050 kHz, 8 Bit Mono", 14, "",
         ""},
        // Microsoft ADPCM has 4 bits whatever the header says.
        {kv::test::WaveFormatOf(2, 1, 22050, 16, 256, 11155), "Microsoft ADPCM",
         "22.050 kHz, 4 Bit Mono", 16, "Block Alignment \t\t256", "Samples Per Block \t\t500"},
        {kv::test::WaveFormatOf(17, 1, 22050, 4, 256, 11100), "Intel\u00AE DVI ADPCM",
         "22.050 kHz, 4 Bit Mono", 16, "Block Alignment \t\t256", "Samples Per Block \t\t505"},
        // Bits of a format other than PCM come only from the table.
        {kv::test::WaveFormatOf(85, 2, 44100, 16, 1, 16000), "UNKNOWN", "44.100 kHz, 0 Bit Stereo",
         15, "Block Alignment \t\t1", ""},
        // Only the samples per block: line 15 stays empty.
        {kv::test::WaveFormatOf(34, 1, 8000, 1, 0, 1067), "DSP Group TrueSpeech",
         "8.000 kHz, 0 Bit Mono", 16, "", "Samples Per Block \t\t240"},
        // Any count but one channel reads "Stereo".
        {kv::test::WaveFormatOf(6, 4, 8000, 8, 4, 32000), "A-Law", "8.000 kHz, 8 Bit Stereo", 15,
         "Block Alignment \t\t4", ""},
        // An extensible record is what its sub-format is.
        {Extensible(1, 24), "PCM", "48.000 kHz, 24 Bit Stereo", 15, "Block Alignment \t\t6", ""},
        {Extensible(85, 16), "UNKNOWN", "48.000 kHz, 0 Bit Stereo", 15, "Block Alignment \t\t4",
         ""},
    };
    for (const auto& c : cases) {
        InfoLines lines;
        // The amount of data is the same for each case, because none of the lines checked depends
        // on it.
        ShowWaveInfo(lines, Read(Layout(c.format, 4096)), kContext);
        EXPECT_EQ(lines.Line(6), QStringLiteral("Wave Format: \t\t") + QString::fromUtf8(c.name));
        EXPECT_EQ(lines.Line(7),
                  QStringLiteral("Attributes: \t\t") + QString::fromLatin1(c.attributes));
        EXPECT_EQ(lines.InfoLastLine, c.last) << c.name;
        EXPECT_EQ(lines.Line(15), QString::fromLatin1(c.line15)) << c.name;
        EXPECT_EQ(lines.Line(16), QString::fromLatin1(c.line16)) << c.name;
    }
}

TEST(WaveInfo, ZeroSampleRateGivesZeroDuration) {
    InfoLines lines;
    // Sample rate and byte rate are both zero, so neither can serve as the divisor for the
    // duration. The 1,000 data bytes are still reported.
    ShowWaveInfo(lines, Read(Layout(kv::test::WaveFormatOf(1, 1, 0, 8, 1, 0), 1000)), kContext);
    EXPECT_EQ(lines.Line(7), QStringLiteral("Attributes: \t\t.000 kHz, 8 Bit Mono"));
    EXPECT_EQ(lines.Line(11), QStringLiteral("Duration: \t\t\t0.0 seconds (0.0 minutes)"));
    EXPECT_EQ(lines.Line(13), QStringLiteral("Audio Data Size: \t\t1,000 bytes"));
}

// Every header byte in turn set to all ones: whatever the reader still accepts is described
// in full, no number spelled "inf" or "nan".
TEST(WaveInfo, DamagedHeadersAreStillDescribed) {
    const kv::test::Bytes good =
        kv::test::BuildWav(Layout(kv::test::WaveFormatOf(2, 1, 22050, 4, 256, 11155), 2048));
    int described = 0;
    // Sixty bytes reach from the RIFF mark into the format data, the part the description is drawn
    // from.
    for (std::size_t at = 0; at < 60; ++at) {
        kv::test::Bytes bytes = good;
        bytes[at] = 0xFF;
        const kv::formats::MemorySource source(bytes);
        const kv::formats::WaveReadResult read = kv::formats::ReadWaveFile(source);
        if (!read.ok()) {
            continue;
        }
        ++described;
        InfoLines lines;
        ShowWaveInfo(lines, read.file, kContext);
        ASSERT_GE(lines.InfoLastLine, 14);
        for (int i = 6; i <= lines.InfoLastLine; ++i) {
            const QString line = lines.Line(i).toLower();
            EXPECT_FALSE(line.contains(QStringLiteral("inf")) ||
                         line.contains(QStringLiteral("nan")))
                << line.toStdString();
        }
    }
    // Makes sure that enough damaged files were accepted for the checks in the loop to mean
    // something.
    EXPECT_GT(described, 30);
}

TEST(WaveFormatTags, NamesAndFixedValuesByTag) {
    const struct {
        std::uint32_t tag;
        std::uint32_t channels;
        std::uint32_t rate;
        std::int64_t blockAlign; // as given
        const char* name;
        // The header's 16 bits stay unless the tag fixes another value, which may be 0. Tag 16
        // chooses by block alignment: 1 gives 4 bits, 3 and 6 give 3, and 2 leaves the header's
        // value.
        std::int64_t bits; // header bits given: 16
        // Tag 5 always gives 2048 here. Tag 48 sets the block by sample rate, and at 22,050, a
        // rate without an entry, keeps the 100 it was given.
        std::int64_t block;
        // Tag 5 takes an eighth of the rate at 19,200 and 38,400 (2400 and 4800) and the header's
        // value at 8,000. Tag 37 takes half the rate for each channel. Tag 48 takes rate x block /
        // 512: 44,100 x 368 / 512 is 31,696.9, rounded to 31,697.
        std::int64_t avg; // header byte rate given: 1000
        // Depends on the block for each channel: for tag 2, 512 bytes in stereo hold (256 - 7) x 2
        // + 2 = 500, the same as 256 bytes in mono.
        std::int64_t samplesPerBlock;
    } cases[] = {
        {1, 1, 22050, 2, "PCM", 16, 2, 1000, 0},
        {2, 1, 22050, 256, "Microsoft ADPCM", 4, 256, 1000, 500},
        {2, 2, 22050, 512, "Microsoft ADPCM", 4, 512, 1000, 500},
        {2, 1, 22050, 0, "Microsoft ADPCM", 4, 0, 1000, 0}, // too short: none, not negative
        {3, 1, 8000, 2, "MV's *UNREGISTERED* ADPCM", 16, 2, 1000, 0},
        {5, 1, 19200, 7, "IBM CVSD", 1, 2048, 2400, 0},
        {5, 1, 38400, 7, "IBM CVSD", 1, 2048, 4800, 0},
        {5, 1, 8000, 7, "IBM CVSD", 1, 2048, 1000, 0},
        {6, 1, 8000, 1, "A-Law", 8, 1, 1000, 0},
        {7, 1, 8000, 1, "u-Law", 8, 1, 1000, 0},
        {16, 1, 8000, 1, "OKI ADPCM", 4, 1, 1000, 0},
        {16, 1, 8000, 3, "OKI ADPCM", 3, 3, 1000, 0},
        {16, 1, 8000, 6, "OKI ADPCM", 3, 6, 1000, 0},
        {16, 1, 8000, 2, "OKI ADPCM", 16, 2, 1000, 0},
        {17, 1, 22050, 256, "Intel\u00AE DVI ADPCM", 4, 256, 1000, 505},
        {17, 2, 22050, 512, "Intel\u00AE DVI ADPCM", 4, 512, 1000, 505},
        {18, 1, 8000, 1, "Media Space ADPCM", 16, 1, 1000, 0},
        {19, 1, 8000, 1, "Sierra ADPCM", 16, 1, 1000, 0},
        {20, 1, 8000, 1, "CCITT G.723 ADPCM", 16, 1, 1000, 0},
        {21, 1, 8000, 1, "DIGI STD", 16, 1, 1000, 0},
        {22, 1, 8000, 1, "DIGI FIX", 16, 1, 1000, 0},
        {32, 1, 8000, 1, "Yamaha ADPCM", 4, 1, 1000, 0},
        {33, 1, 8000, 1, "Sonarc", 16, 1, 1000, 0},
        {34, 1, 8000, 32, "DSP Group TrueSpeech", 0, 32, 1000, 240},
        {35, 1, 8000, 1, "Echo SC1", 0, 1, 1000, 0},
        {36, 1, 8000, 1, "Audiofile AF36", 16, 1, 1000, 0},
        {37, 2, 44100, 1, "APTX", 4, 1, 44100, 0},
        {37, 1, 22051, 1, "APTX", 4, 1, 11026, 0}, // 11025.5 rounded
        {38, 1, 8000, 1, "Audiofile AF10", 16, 1, 1000, 0},
        {48, 2, 44100, 9, "Dolby AC2", 3, 368, 31697, 0},
        {48, 1, 32000, 9, "Dolby AC2", 3, 190, 11875, 0},
        {48, 2, 48000, 9, "Dolby AC2", 3, 336, 31500, 0},
        {48, 1, 22050, 100, "Dolby AC2", 3, 100, 4307, 0},
        {49, 1, 8000, 65, "GSM 6.10", 16, 65, 1000, 0},
        {64, 1, 8000, 1, "CCITT G.721 ADPCM", 16, 1, 1000, 0},
        {512, 1, 8000, 1, "Creative Labs ADPCM", 4, 1, 1000, 0},
        {85, 2, 44100, 1, "UNKNOWN", 16, 1, 1000, 0},
        {0xFFFE, 2, 44100, 4, "UNKNOWN", 16, 4, 1000, 0},
    };
    for (const auto& c : cases) {
        // The tag is taken literally: 0xFFFE is unknown here, because finding the sub-format of an
        // extensible record is not this function's work. Tag 85 keeps the header's 16 bits, though
        // ShowWaveInfo prints 0 for it.
        const WaveFormatFacts facts =
            ApplyWaveFormatTag(c.tag, c.channels, c.rate, 16, c.blockAlign, 1000);
        EXPECT_EQ(facts.name, QString::fromUtf8(c.name)) << c.tag;
        EXPECT_EQ(facts.bits, c.bits) << c.tag;
        EXPECT_EQ(facts.blockAlign, c.block) << c.tag;
        // The rate goes into the message because several rows share a tag and differ in little
        // else.
        EXPECT_EQ(facts.avgBytesPerSec, c.avg) << c.tag << " " << c.rate;
        EXPECT_EQ(facts.samplesPerBlock, c.samplesPerBlock) << c.tag;
    }
}

TEST(WaveInfoRoutine, ReadsTheFileAndSetsThePanel) {
    kv::test::TestDir dir;
    const auto sound = dir.Write("Sound.wav", kv::test::BuildWav(WavLayout{}));
    // Begins with the right mark, so the reader has to look past the first four bytes to refuse
    // it.
    const auto other = dir.Write("Other.wav", std::string_view("RIFF but nothing more"));

    InfoPanel panel;
    panel.Label8->setText(QStringLiteral("File Information"));
    const InfoRoutine routine = WaveInfoRoutine(panel, [] {
        // The empty device text and the set flag are both checked after the second run.
        return WaveInfoContext{QStringLiteral("Out"), QString(), true};
    });

    InfoLines lines;
    // Runs before the good file, so that the heading can be seen to stay as it was.
    routine(lines, FileNamesOf(QByteArray::fromStdString(other.string())));
    EXPECT_EQ(lines.InfoLastLine, 3);
    EXPECT_EQ(panel.Label8->text(), QStringLiteral("File Information"));

    routine(lines, FileNamesOf(QByteArray::fromStdString(sound.string())));
    EXPECT_EQ(lines.Line(9), QStringLiteral("Total Samples: \t\t2,205"));
    // The wave route shows the device description as it stands, even when empty.
    EXPECT_EQ(lines.Line(14), QStringLiteral("Output Device: \t\t"));
    EXPECT_EQ(panel.Label8->text(), QStringLiteral("WaveAudio Information"));
    // The slider is off because the context's flag is true, which shows that the outcome reached
    // the panel.
    EXPECT_FALSE(panel.SldLoops2->isEnabled());
}

} // namespace
