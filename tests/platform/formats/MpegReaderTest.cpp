/*
 * Builds program streams and bare video or audio streams in memory, runs the MPEG reader on them
 * and checks the description that comes back. Most tests go through two small helpers, one that
 * returns the raw result and one that also expects success. The duration checks form a ladder:
 * pictures decide when there is video, then timestamps, then the size of the file over a rate.
 * Other tests limit how much is read from the source, and feed noise or cut files to see that an
 * error takes the place of the description.
 */
#include "platform/formats/mpeg/MpegReader.h"

#include "fixtures/MovieFixtures.h"
#include "platform/formats/core/Bytes.h"

#include <cmath>
#include <gtest/gtest.h>

namespace kv::formats {
namespace {

using fixtures::Bytes;
using fixtures::Cat;
using fixtures::MakeProgramStream;
using fixtures::MpegSpec;

// Counts the bytes a reader gets and its reads, to show it reads a file through once.
class CountingSource final : public ByteSource {
public:
    // Each read is passed on to the memory source and then counted. The counters are mutable
    // because ReadAt is const, and they add up the bytes really copied, not the bytes asked for,
    // so a short read at the end of the file counts for what it gave.
    explicit CountingSource(const Bytes& bytes) : inner_(bytes) {}
    std::uint64_t Size() const override { return inner_.Size(); }
    std::size_t ReadAt(std::uint64_t offset, void* destination, std::size_t count) const override {
        const std::size_t copied = inner_.ReadAt(offset, destination, count);
        bytesRead += copied;
        ++reads;
        return copied;
    }
    mutable std::uint64_t bytesRead = 0;
    mutable std::uint64_t reads = 0;

private:
    MemorySource inner_;
};

MpegResult Read(const Bytes& bytes) {
    MemorySource source(bytes);
    return ReadMpeg(source);
}

// A failed read is reported with EXPECT, since ASSERT works only in functions that return void.
// The caller then gets an empty description and goes on, so tests assert on the optional parts
// before they use them.
MpegInfo ReadOk(const Bytes& bytes) {
    auto result = Read(bytes);
    EXPECT_TRUE(result.info.has_value()) << result.error;
    return result.info.value_or(MpegInfo{});
}

// The shape drives the generator, and the remaining fields are what the reader must report for it.
struct StreamCase {
    const char* name;
    MpegSpec shape;
    unsigned width, height;
    double frameRate;
    bool mpeg2;
    const char* compressor;
};

class MpegProgramStreams : public ::testing::TestWithParam<StreamCase> {};

TEST_P(MpegProgramStreams, GiveSequenceHeaderDurationAndMovieDescription) {
    const auto& c = GetParam();
    const Bytes file = MakeProgramStream(c.shape);
    const auto info = ReadOk(file);
    EXPECT_EQ(info.kind, MpegStreamKind::Program);
    EXPECT_EQ(info.mpeg2System, c.shape.mpeg2);
    ASSERT_TRUE(info.video);
    EXPECT_EQ(info.video->width, c.width);
    EXPECT_EQ(info.video->height, c.height);
    EXPECT_NEAR(info.video->frameRate, c.frameRate, 1e-3);
    EXPECT_EQ(info.video->mpeg2, c.mpeg2);
    // One picture a pack, each shown for one frame period.
    EXPECT_EQ(info.durationSource, MpegDurationSource::PictureCount);
    EXPECT_EQ(info.frameCount, c.shape.packs);
    // The expected time comes from the number of packs and the frame rate alone, so the length in
    // seconds set in the shape must not show up here.
    EXPECT_NEAR(info.durationSeconds, c.shape.packs / c.frameRate, 1e-9);
    EXPECT_EQ(info.compressorName, c.compressor);
    EXPECT_EQ(FourCCChars(info.compressionType), "MPEG");
    EXPECT_EQ(info.depth, 24);
    EXPECT_EQ(info.dataSize, file.size());
    // The stream stores its mux rate in units of 50 bytes per second, while the reader reports
    // plain bytes per second.
    EXPECT_EQ(info.muxRate, c.shape.muxRate50 * 50u);
}

// The last two arguments are the frame rate extension. The rate of the code is multiplied by (n +
// 1) / (d + 1), so both at zero leave it as it is.
MpegSpec Mpeg2(unsigned width, unsigned height, unsigned rateCode, unsigned n = 0, unsigned d = 0) {
    MpegSpec shape;
    shape.mpeg2 = true;
    shape.width = width;
    shape.height = height;
    shape.rateCode = rateCode;
    shape.aspect = 2;
    shape.extN = n;
    shape.extD = d;
    shape.seconds = 4.5;
    return shape;
}

// A width of 4100 does not fit the 12 bits of the sequence header, which end at 4095, so the upper
// bits must come from the extension. Rate code 5 is 30 frames a second, and an n of 1 doubles it
// to 60.
INSTANTIATE_TEST_SUITE_P(Cases, MpegProgramStreams,
                         ::testing::Values(StreamCase{"Mpeg1Ntsc", MpegSpec{}, 352, 240,
                                                      30000.0 / 1001.0, false, "MPEG-1 Video"},
                                           StreamCase{"Mpeg2Pal", Mpeg2(720, 576, 3), 720, 576,
                                                      25.0, true, "MPEG-2 Video"},
                                           StreamCase{"Mpeg2SizeExtension", Mpeg2(4100, 4200, 2),
                                                      4100, 4200, 24.0, true, "MPEG-2 Video"},
                                           StreamCase{"Mpeg2RateExtension",
                                                      Mpeg2(720, 480, 5, 1, 0), 720, 480, 60.0,
                                                      true, "MPEG-2 Video"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MpegReader, FirstAudioFrameGivesTheSoundDescription) {
    for (bool mono : {false, true}) {
        MpegSpec shape;
        shape.monoAudio = mono;
        const auto info = ReadOk(MakeProgramStream(shape));
        ASSERT_TRUE(info.audio);
        EXPECT_EQ(info.audio->sampleRate, 44100u);
        // Only the channel count may change with the mono flag; the other values are the same in
        // both rounds.
        EXPECT_EQ(info.audio->channels, mono ? 1 : 2);
        EXPECT_EQ(info.audio->layer, 2);
        EXPECT_EQ(info.audio->version, 1);
        EXPECT_EQ(info.audio->bitRate, 192000u);
        EXPECT_EQ(info.audio->bitsPerSample, 16);
    }
}

TEST(MpegReader, BigFileIsReadThroughOnceInLargeBlocks) {
    MpegSpec shape;
    shape.packs = 300;
    shape.paddingPerPack = 40000; // 12 MB, three read blocks
    const Bytes file = MakeProgramStream(shape);
    // The limits below would prove little for a file that fits into one or two blocks.
    ASSERT_GT(file.size(), 2 * kMpegReadBlock);
    CountingSource source(file);
    const auto result = ReadMpeg(source);
    ASSERT_TRUE(result.info) << result.error;
    EXPECT_EQ(result.info->frameCount, 300u);
    // The slack of two scan windows leaves room to look at parts of the file again, but not to
    // read it all a second time.
    EXPECT_LE(source.bytesRead, file.size() + 2 * kMpegScanWindow);
    // The division rounds down, so the 3 covers a partly filled last block and two further reads.
    EXPECT_LE(source.reads, file.size() / kMpegReadBlock + 3);
}

TEST(MpegReader, SystemPacketStuffingAndBufferFieldsAreSkipped) {
    // MPEG-1 packets may start with stuffing bytes and a buffer size field before the PTS.
    auto packet = [](std::uint64_t pts, const Bytes& payload) {
        Bytes header = {0xFF, 0xFF, 0xFF, 0x60, 0x2E};
        fixtures::PutTimestamp(header, 0x2, pts);
        Bytes out = fixtures::StartCode(0xE0);
        // The length field counts the header and the payload, but not the start code or itself.
        fixtures::PutU16BE(out, static_cast<unsigned>(header.size() + payload.size()));
        return Cat({out, header, payload});
    };
    Bytes systemHeader = fixtures::StartCode(0xBB);
    fixtures::PutU16BE(systemHeader, 6);
    // The body must have exactly the six bytes declared above, or the next packet would not start
    // where the length says.
    systemHeader.resize(systemHeader.size() + 6, 0x80);
    const Bytes file = Cat(
        {fixtures::PackHeader(1000, 2000, false), systemHeader,
         packet(9000, Cat({fixtures::SequenceHeader(320, 240, 1, 3), fixtures::PictureHeader()})),
         fixtures::PackHeader(2000, 2000, false),
         packet(9000 + 5 * 90000, fixtures::PictureHeader()), fixtures::StartCode(0xB9)});
    const auto info = ReadOk(file);
    ASSERT_TRUE(info.video);
    EXPECT_EQ(info.video->width, 320);
    EXPECT_DOUBLE_EQ(info.video->frameRate, 25.0);
    EXPECT_EQ(info.frameCount, 2u);
    // The two timestamps lie 5 seconds apart at 90,000 ticks a second, yet two pictures at 25
    // frames a second last 0.08 seconds. The picture count must win over the timestamps.
    EXPECT_NEAR(info.durationSeconds, 2 / 25.0, 1e-9);
    EXPECT_FALSE(info.audio);
}

TEST(MpegReader, SoundOnlyProgramStreamIsTimedByItsTimestamps) {
    MpegSpec shape;
    shape.video = false;
    const auto info = ReadOk(MakeProgramStream(shape));
    EXPECT_FALSE(info.video);
    EXPECT_EQ(info.durationSource, MpegDurationSource::Timestamps);
    EXPECT_NEAR(info.durationSeconds, 10.0, 1e-3);
    EXPECT_EQ(info.frameCount, 0u);
}

TEST(MpegReader, WithoutTimestampsSoundOnlyDurationIsSizeOverMuxRate) {
    MpegSpec shape;
    shape.video = false;
    shape.timestamps = false;
    const Bytes file = MakeProgramStream(shape);
    const auto info = ReadOk(file);
    EXPECT_EQ(info.durationSource, MpegDurationSource::MuxRate);
    // With neither pictures nor timestamps the mux rate is what remains: 3528 units of 50 bytes
    // are 176,400 bytes a second.
    EXPECT_NEAR(info.durationSeconds, file.size() / (3528.0 * 50.0), 1e-9);
}

TEST(MpegReader, TimestampsThatWrapStillGiveTheDuration) {
    MpegSpec shape;
    shape.video = false;
    // Timestamps have 33 bits. After the wrap the last one is near 7 * 90000 and so smaller than
    // the first; only a difference taken modulo 2^33 gives 900,000 ticks, or 10 seconds.
    shape.startPts = (1ull << 33) - 3 * 90000; // wraps after 3 of its 10 seconds
    const auto info = ReadOk(MakeProgramStream(shape));
    EXPECT_NEAR(info.durationSeconds, 10.0, 1e-3);
}

TEST(MpegReader, VideoElementaryStreamIsTimedByItsPictures) {
    // Eight seconds at 25 frames a second are 200 pictures, and the result must be the same with
    // and without time codes.
    for (const bool timeCodes : {true, false}) {
        SCOPED_TRACE(timeCodes);
        const auto info = ReadOk(fixtures::MakeVideoElementary(8, 25, 3, 2500, timeCodes));
        EXPECT_EQ(info.kind, MpegStreamKind::Video);
        ASSERT_TRUE(info.video);
        EXPECT_EQ(info.video->width, 352);
        EXPECT_EQ(info.video->height, 288);
        EXPECT_DOUBLE_EQ(info.video->frameRate, 25.0);
        // The header counts the bit rate in units of 400 bits per second, so 2500 stands for
        // 1,000,000.
        EXPECT_EQ(info.video->bitRate, 2500u * 400u);
        EXPECT_EQ(info.durationSource, MpegDurationSource::PictureCount);
        EXPECT_EQ(info.frameCount, 200u);
        EXPECT_NEAR(info.durationSeconds, 8.0, 1e-9);
    }
}

TEST(MpegReader, VideoElementaryStreamWithoutPicturesUsesTheBitRate) {
    // Zero seconds leave no pictures to count, so the duration falls back to the bits of the file
    // over the declared bit rate.
    const Bytes file = fixtures::MakeVideoElementary(0, 25);
    const auto info = ReadOk(file);
    EXPECT_EQ(info.durationSource, MpegDurationSource::BitRate);
    EXPECT_NEAR(info.durationSeconds, file.size() * 8.0 / (2500 * 400), 1e-9);
}

TEST(MpegReader, AudioOnlyStreamIsDescribedByItsFrameHeader) {
    Bytes file;
    for (int i = 0; i < 20; ++i) {
        file = Cat({file, fixtures::Layer2Frame(true)});
    }
    const auto info = ReadOk(file);
    EXPECT_EQ(info.kind, MpegStreamKind::Audio);
    EXPECT_FALSE(info.video);
    ASSERT_TRUE(info.audio);
    EXPECT_EQ(info.audio->channels, 1);
    EXPECT_TRUE(info.compressorName.empty());
    EXPECT_NEAR(info.durationSeconds, file.size() * 8.0 / 192000.0, 1e-9);
}

TEST(MpegReader, AudioFrameHeadersOfOtherVersionsAndLayers) {
    struct Case {
        unsigned versionBits, layerBits, rateIndex, sampleIndex;
        std::size_t length;
        std::uint8_t version, layer;
        std::uint32_t sampleRate, bitRate;
    };
    const Case cases[] = {
        {3, 1, 9, 1, 384, 1, 3, 48000, 128000}, // MPEG-1 layer III, 48 kHz: 144 * 128000 / 48000
        {2, 1, 8, 0, 208, 2, 3, 22050, 64000},  // MPEG-2 layer III, 22.05 kHz: 72 * 64000 / 22050
        {3, 3, 4, 2, 192, 1, 1, 32000, 128000}, // MPEG-1 layer I: (12 * 128000 / 32000) * 4
        {0, 2, 8, 2, 1152, 25, 2, 8000, 64000}, // MPEG-2.5 layer II, 8 kHz
    };
    for (const auto& c : cases) {
        Bytes file;
        for (int i = 0; i < 4; ++i) {
            // The length follows from the rates in the header, rounded down (208.98 becomes 208),
            // so that each frame starts right where the one before it ends.
            file = Cat({file, fixtures::AudioFrame(c.versionBits, c.layerBits, c.rateIndex,
                                                   c.sampleIndex, false, c.length)});
        }
        const auto info = ReadOk(file);
        ASSERT_TRUE(info.audio) << c.sampleRate;
        EXPECT_EQ(info.audio->version, c.version);
        EXPECT_EQ(info.audio->layer, c.layer);
        EXPECT_EQ(info.audio->sampleRate, c.sampleRate);
        EXPECT_EQ(info.audio->bitRate, c.bitRate);
    }
}

TEST(MpegReader, DisplayAspectRatioFollowsTheStreamVersion) {
    MpegVideoInfo video;
    video.width = 720;
    video.height = 576;
    // In MPEG-2 code 3 names the shape of the whole display. In MPEG-1 the same code gives the
    // shape of one pel, so the size counts too: 720 / 576 / 0.7031 is about 1.778.
    video.aspectRatioCode = 3;
    video.mpeg2 = true;
    EXPECT_DOUBLE_EQ(video.DisplayAspectRatio(), 16.0 / 9.0);
    video.mpeg2 = false; // pel ratio 0.7031: a 16:9 picture of 625 lines
    EXPECT_NEAR(video.DisplayAspectRatio(), 16.0 / 9.0, 0.01);
    video.aspectRatioCode = 15;
    EXPECT_EQ(video.DisplayAspectRatio(), 0.0);
    // Without a height there is no ratio to compute, and zero is the answer, as for an unknown
    // code.
    video.height = 0;
    video.aspectRatioCode = 1;
    EXPECT_EQ(video.DisplayAspectRatio(), 0.0);
}

TEST(MpegReader, StreamsWithoutPicturesOrSoundAreRejected) {
    EXPECT_EQ(Read({}).error, "Not an MPEG stream");
    EXPECT_EQ(Read(Bytes(1000, 0x42)).error, "Not an MPEG stream");
    // A pack header and a padding packet do make an MPEG stream, so the error must differ from the
    // one for noise.
    const Bytes onlyPadding = Cat({fixtures::PackHeader(0, 100, false), [] {
                                       Bytes pad = fixtures::StartCode(0xBE);
                                       fixtures::PutU16BE(pad, 10);
                                       pad.resize(pad.size() + 10, 0xFF);
                                       return pad;
                                   }()});
    EXPECT_NE(Read(onlyPadding).error.find("No MPEG video"), std::string::npos);
}

TEST(MpegReader, EveryTruncationGivesInfoOrAnError) {
    MpegSpec shape;
    shape.packs = 6;
    shape.mpeg2 = true;
    const Bytes file = MakeProgramStream(shape);
    for (std::size_t length = 0; length <= file.size(); length += 7) {
        const auto result =
            Read(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length)));
        // Exactly one of the two must be there: a description without an error, or an error
        // without a description.
        EXPECT_TRUE(result.info.has_value() != !result.error.empty()) << length;
        if (result.info && result.info->video) {
            // A cut inside the sequence header must not let a half-read width through.
            EXPECT_EQ(result.info->video->width, 352) << length;
        }
    }
}

} // namespace
} // namespace kv::formats
