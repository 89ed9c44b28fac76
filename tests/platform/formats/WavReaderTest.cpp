/*
 * Feeds RIFF WAVE images built in memory to the reader and checks what comes back. A test
 * describes a file as a WavLayout, BuildWav turns that into bytes, and Read passes them to
 * ReadWaveFile, whose result holds either a parsed file or an error text. The expectations cover
 * the format fields, the sample counts and lengths derived from them, seek positions, and damaged
 * or oddly ordered chunks. Only the last test goes through the disk.
 */
#include "platform/formats/wav/WavReader.h"

#include "fixtures/RiffFixtures.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

namespace kv::formats {
namespace {

using test::BuildWav;
using test::Bytes;
using test::WaveFormatOf;
using test::WavLayout;

WaveReadResult Read(const Bytes& bytes) {
    return ReadWaveFile(MemorySource(bytes));
}

// Rows are filled by position, so inserting or moving a field shifts the meaning of the numbers in
// the table below.
struct StatusCase {
    const char* what;
    WavLayout layout;
    std::uint32_t samplesPerSec;
    std::uint16_t alignment;
    std::uint16_t bitsPerSample;
    std::uint32_t bytesPerSec;
    std::uint16_t channels;
    const char* tagText;
    std::uint64_t samples;
    std::uint64_t lengthMs;
};

// dataBytes is the size of the audio data. Leaving factSamples out gives the case where the reader
// has to work out the sample count itself.
WavLayout Layout(test::WaveFormatFields format, std::uint32_t dataBytes,
                 std::optional<std::uint32_t> factSamples = std::nullopt) {
    WavLayout layout;
    layout.format = std::move(format);
    layout.dataBytes = dataBytes;
    layout.factSamples = factSamples;
    return layout;
}

TEST(WavReader, StatusValuesComeFromTheFormatAndDataChunks) {
    // In order: tag, channels, rate, bits, block size, bytes per second, stated extra size, extra
    // bytes. Only four of the 32 extra bytes are listed, so the resize below pads the rest with
    // zeros.
    test::WaveFormatFields adpcm{2, 1, 22050, 4, 256, 11155, 32, {0xF4, 0x01, 7, 0}};
    adpcm.extra.resize(32, 0);
    // Samples are cut to whole ones and lengths rounded to the nearest millisecond: 529206 bytes
    // at 4 a sample are 132301.5, so 132301, and 5000 samples at 22050 Hz are 226.76 ms, so 227.
    // The byte rate would give that ADPCM row about 229 ms, so the row also shows which source was
    // used. The unknown tag has 8000 bytes at 16000 a second, half a second, hence 22050 samples.
    const StatusCase cases[] = {
        {"8-bit mono PCM", Layout(WaveFormatOf(1, 1, 22050, 8), 44100), 22050, 1, 8, 22050, 1,
         "pcm", 44100, 2000},
        {"16-bit stereo PCM", Layout(WaveFormatOf(1, 2, 44100, 16), 176400 * 3 + 6), 44100, 4, 16,
         176400, 2, "pcm", 132301, 3000},
        // Compressed data: the stored sample count gives samples and length.
        {"ADPCM with a fact chunk", Layout(adpcm, 256 * 10, 5000), 22050, 256, 4, 11155, 1, "2",
         5000, 227},
        // No stored count: estimated from the byte rate (8000 bytes/s of 8000 samples/s).
        {"mu-law without a fact chunk", Layout(WaveFormatOf(7, 1, 8000, 8), 12000), 8000, 1, 8,
         8000, 1, "7", 12000, 1500},
        {"unknown tag", Layout(WaveFormatOf(85, 2, 44100, 0, 1, 16000), 8000), 44100, 1, 0, 16000,
         2, "85", 22050, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = Read(BuildWav(c.layout));
        // A failed ASSERT leaves the whole test, so the rows after it do not run.
        ASSERT_TRUE(result.ok()) << result.error;
        const WaveFile& wave = result.file;
        EXPECT_EQ(wave.format.samplesPerSec, c.samplesPerSec);
        EXPECT_EQ(wave.format.blockAlign, c.alignment);
        EXPECT_EQ(wave.format.bitsPerSample, c.bitsPerSample);
        EXPECT_EQ(wave.format.avgBytesPerSec, c.bytesPerSec);
        EXPECT_EQ(wave.format.channels, c.channels);
        EXPECT_EQ(wave.format.TagText(), c.tagText);
        EXPECT_EQ(wave.dataBytes, c.layout.dataBytes);
        EXPECT_EQ(wave.Samples(), c.samples);
        EXPECT_EQ(wave.LengthMilliseconds(), c.lengthMs);
    }
}

TEST(WavReader, ExtraFormatBytesAreKept) {
    test::WaveFormatFields adpcm{2, 1, 22050, 4, 256, 11155, 32, {0xF4, 0x01, 7, 0}};
    adpcm.extra.resize(32, 0);
    auto result = Read(BuildWav(Layout(adpcm, 512)));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.file.format.extraSize, 32);
    EXPECT_EQ(result.file.format.extra.size(), 32u);
    // Taken from the first two extra bytes, low byte first: 0xF4, 0x01 is 0x01F4, or 500.
    EXPECT_EQ(result.file.format.StoredSamplesPerBlock(), 500);

    // Tag 17 keeps the count in the same place, here 0x01F9 = 505, and has no further extra bytes.
    test::WaveFormatFields ima{17, 1, 22050, 4, 256, 11100, 2, {0xF9, 0x01}};
    result = Read(BuildWav(Layout(ima, 512)));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.file.format.StoredSamplesPerBlock(), 505);

    // A stated extra size larger than the chunk keeps only the bytes present.
    test::WaveFormatFields cut{2, 1, 22050, 4, 256, 11155, 32, {0xF4, 0x01}};
    result = Read(BuildWav(Layout(cut, 512)));
    ASSERT_TRUE(result.ok());
    // extraSize repeats the stated number while extra holds what was there, so code that indexes
    // extra must go by its size().
    EXPECT_EQ(result.file.format.extraSize, 32);
    EXPECT_EQ(result.file.format.extra.size(), 2u);
    EXPECT_EQ(result.file.format.StoredSamplesPerBlock(), 500);

    // PCM keeps no samples per block even with extra bytes.
    test::WaveFormatFields pcm{1, 1, 8000, 8, std::nullopt, std::nullopt, 2, {9, 9}};
    result = Read(BuildWav(Layout(pcm, 80)));
    ASSERT_TRUE(result.ok());
    // If the tag were ignored, the bytes 9, 9 would read as 0x0909 = 2313.
    EXPECT_EQ(result.file.format.StoredSamplesPerBlock(), 0);
}

TEST(WavReader, ExtensibleFormatNamesItsRealTag) {
    test::WaveFormatFields ext{0xFFFE, 2, 48000, 24, 6, 288000, 22, {}};
    // These are 24 valid bits, channel mask 3, then the start of the sub-format, whose first two
    // bytes 1, 0 are the tag EffectiveTag must find.
    ext.extra = {24, 0, 3, 0, 0, 0, 1, 0};
    ext.extra.resize(22, 0);
    const auto result = Read(BuildWav(Layout(ext, 288000)));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.file.format.TagText(), "65534");
    EXPECT_EQ(result.file.format.EffectiveTag(), 1);
    EXPECT_EQ(result.file.LengthMilliseconds(), 1000u);
}

TEST(WavReader, ChunkLayoutsThatRealFilesUse) {
    struct Case {
        const char* what;
        WavLayout layout;
        std::uint16_t bits;
        std::uint64_t dataBytes;
        bool truncated;
    };
    WavLayout longFormat = Layout(WaveFormatOf(1, 1, 11025, 8), 1000);
    longFormat.formatChunkSize = 40;
    WavLayout oldFormat = Layout(WaveFormatOf(1, 1, 11025, 8), 1000);
    // Fourteen bytes end just before the bits-per-sample field, so 0 bits are expected while the
    // other fields still hold.
    oldFormat.formatChunkSize = 14;
    WavLayout dataFirst = Layout(WaveFormatOf(1, 2, 11025, 16), 1000);
    dataFirst.dataBeforeFormat = true;
    WavLayout odd = Layout(WaveFormatOf(1, 1, 11025, 8), 1000);
    // RIFF chunks start at even offsets, and the pad byte after an odd-sized chunk is not counted
    // in its size. A reader that forgets it looks for the next chunk one byte too early.
    odd.oddChunkFirst = true;
    WavLayout cut = Layout(WaveFormatOf(1, 1, 11025, 8), 2000);
    // The header claims 100000 bytes but 2000 follow; the reader reports the 2000 and sets
    // truncated.
    cut.declaredDataBytes = 100000;
    const Case cases[] = {
        {"format record longer than 16 bytes", longFormat, 8, 1000, false},
        {"14-byte format record without bits", oldFormat, 0, 1000, false},
        {"data before format", dataFirst, 16, 1000, false},
        {"odd-sized chunk with its pad byte first", odd, 8, 1000, false},
        {"data chunk cut short", cut, 8, 2000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = Read(BuildWav(c.layout));
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.file.format.bitsPerSample, c.bits);
        EXPECT_EQ(result.file.dataBytes, c.dataBytes);
        EXPECT_EQ(result.file.truncated, c.truncated);
        EXPECT_EQ(result.file.format.samplesPerSec, 11025u);
    }
}

TEST(WavReader, TruncatedDataGivesTheLengthOfWhatIsThere) {
    WavLayout layout = Layout(WaveFormatOf(1, 2, 44100, 16), 17640);
    layout.declaredDataBytes = 176400 * 60;
    const auto result = Read(BuildWav(layout));
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.file.truncated);
    EXPECT_EQ(result.file.declaredBytes, 176400u * 60);
    // 17640 bytes at 4 a sample; trusting the declared size would give a minute instead of 100 ms.
    EXPECT_EQ(result.file.Samples(), 4410u);
    EXPECT_EQ(result.file.LengthMilliseconds(), 100u);
}

TEST(WavReader, ShortRiffSizeStillFindsTheChunks) {
    // Bytes 4 to 7 hold the RIFF size. A reader that took the 0 as the end of the file would find
    // no chunks.
    Bytes bytes = BuildWav(Layout(WaveFormatOf(1, 1, 8000, 8), 800));
    // A streaming writer leaves the RIFF size 0.
    bytes[4] = bytes[5] = bytes[6] = bytes[7] = 0;
    const auto result = Read(bytes);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.file.dataBytes, 800u);
    EXPECT_EQ(result.file.LengthMilliseconds(), 100u);
}

TEST(WavReader, ZeroRatesGiveZeroLengths) {
    // Channels, rate, block size and byte rate are all 0, so a formula that divides by one of them
    // needs a guard.
    const auto result = Read(BuildWav(Layout(WaveFormatOf(2, 0, 0, 4, 0, 0), 1000)));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.file.Samples(), 0u);
    EXPECT_EQ(result.file.LengthMilliseconds(), 0u);
    EXPECT_EQ(result.file.BytesForMilliseconds(500), 0u);
}

TEST(WavReader, SeekBytesStayOnBlockBoundaries) {
    const auto result = Read(BuildWav(Layout(WaveFormatOf(1, 2, 44100, 16), 176400)));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.file.BytesForMilliseconds(500), 88200u);
    // One millisecond is 176.4 bytes, which has to be brought to a multiple of the 4-byte block.
    EXPECT_EQ(result.file.BytesForMilliseconds(1) % 4, 0u);
    EXPECT_EQ(result.file.BytesForMilliseconds(5000), 176400u); // never past the data
}

TEST(WavReader, FilesItCannotReadSayWhy) {
    WavLayout noFormat = Layout(WaveFormatOf(1, 1, 8000, 8), 80);
    noFormat.withFormat = false;
    WavLayout noData = Layout(WaveFormatOf(1, 1, 8000, 8), 80);
    noData.withData = false;
    WavLayout tiny = Layout(WaveFormatOf(1, 1, 8000, 8), 80);
    tiny.formatChunkSize = 10;
    // Bytes 8 to 11 hold the form type, so this is a RIFF file of another kind.
    Bytes avi = BuildWav(Layout(WaveFormatOf(1, 1, 8000, 8), 80));
    avi[8] = 'A', avi[9] = 'V', avi[10] = 'I', avi[11] = ' ';
    // The RIFF mark decides between the first two messages: an empty file lacks it, while the
    // eight-byte one has it and merely ends too soon.
    const struct {
        Bytes bytes;
        const char* error;
    } cases[] = {
        {{}, "not a RIFF WAVE file"},
        {Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0}, "truncated header"},
        {Bytes(64, 'x'), "not a RIFF WAVE file"},
        {avi, "not a RIFF WAVE file"},
        {BuildWav(noFormat), "no format chunk"},
        {BuildWav(noData), "no data chunk"},
        {BuildWav(tiny), "truncated format chunk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const auto result = Read(c.bytes);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error, c.error);
    }
}

TEST(WavReader, ReadsFromAPath) {
    test::TestDir dir;
    const auto path = dir.Write("tone.wav", BuildWav(Layout(WaveFormatOf(1, 1, 22050, 8), 22050)));
    const auto result = ReadWaveFile(path.string());
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.file.LengthMilliseconds(), 1000u);
    // A file that cannot be opened is reported through the same result, not by an exception.
    EXPECT_FALSE(ReadWaveFile((dir.path() / "missing.wav").string()).ok());
}

} // namespace
} // namespace kv::formats
