/*
 * Checks that AVI files are read into file facts, stream headers, formats and key frame lookups.
 * Tests start from a layout, change what matters, have the fixtures build the bytes and open them
 * from memory. The reader may take a fact from the main header, the streams, the legacy idx1
 * index, the OpenDML indexes or the data list, and many tests remove or spoil one source to show
 * which one is used next. Damaged input must give an error with a reason, or whatever part can
 * still be read.
 */
#include "platform/formats/avi/AviReader.h"

#include "fixtures/RiffFixtures.h"
#include "support/TestDir.h"

#include <cmath>
#include <gtest/gtest.h>

namespace kv::formats {
namespace {

using test::AudioStream;
using test::AviIndexEntry;
using test::AviLayout;
using test::AviStreamLayout;
using test::BuildAvi;
using test::Bytes;
using test::FourCC;
using test::VideoStream;
using test::WaveFormatOf;

// The next and previous searches include the starting position: from key frame 20, the next key
// frame is 20 itself.
constexpr std::uint32_t kNextKey = AviStream::kFindNext | AviStream::kFindKey;
constexpr std::uint32_t kPrevKey = AviStream::kFindPrev | AviStream::kFindKey;

AviReadResult Read(const Bytes& bytes) {
    return OpenAviFile(MemorySource(bytes));
}

// The common starting point, returned by value so that a test can change its copy. Many expected
// numbers below follow from it: 30 frames at 15 per second are 2 s, and so are 44,100 sound
// samples at 22,050 per second. A change here shifts them all.
AviLayout MovieWithSound() {
    AviLayout layout;
    layout.microSecPerFrame = 66'667;
    layout.maxBytesPerSec = 150'000;
    layout.totalFrames = 30;
    AviStreamLayout video = VideoStream("cvid", FourCC("cvid"));
    video.quality = 7500;
    video.name = "Clip Video";
    AviStreamLayout audio = AudioStream(WaveFormatOf(1, 2, 22050, 16), 44100);
    audio.name = "Clip Audio";
    audio.start = 3;
    layout.streams = {video, audio};
    for (int i = 0; i < 30; ++i) {
        // 0x10 marks a key frame, so frames 0, 10 and 20 are keys.
        layout.index.push_back({0, "dc", i % 10 == 0 ? 0x10u : 0u, 8});
        // Sound is added at frames 0 and 15. Each chunk is one second: 22,050 samples of 4 bytes
        // are 88,200 bytes. The index thus has 32 entries.
        if (i % 15 == 0) {
            layout.index.push_back({1, "wb", 0x10, 88200});
        }
    }
    return layout;
}

TEST(AviReader, FileInfoComesFromTheMainHeader) {
    const auto result = Read(BuildAvi(MovieWithSound()));
    ASSERT_TRUE(result.ok()) << result.error;
    const AviFileInfo& info = result.file.info;
    EXPECT_EQ(info.maxBytesPerSec, 150'000u);
    EXPECT_EQ(info.streams, 2u);
    // Scale over rate is the time of one frame in seconds: 66,667 / 1,000,000 is 0.066667.
    EXPECT_EQ(info.scale, 66'667u);
    EXPECT_EQ(info.rate, 1'000'000u);
    EXPECT_EQ(info.length, 30u);
    EXPECT_EQ(info.width, 320u);
    EXPECT_EQ(info.height, 240u);
    EXPECT_EQ(info.flags & AviFileInfo::kHasIndex, AviFileInfo::kHasIndex);
    EXPECT_EQ(info.fileType, "Audio/Visual Interleaved");
    EXPECT_EQ(result.file.riffParts, 1);
    EXPECT_TRUE(result.file.hasLegacyIndex);
}

TEST(AviReader, FileInfoFallsBackToTheStreamsWhereTheMainHeaderIsEmpty) {
    AviLayout layout = MovieWithSound();
    layout.maxBytesPerSec = 0;
    layout.totalFrames = 0;
    layout.width = 0;
    layout.height = 0;
    // The main header no longer has a usable value for the facts zeroed above, so each must come
    // from a stream. The length still uses the main header's frame time, which is kept until the
    // second half.
    layout.streams[0].suggestedBufferSize = 10'000;
    auto result = Read(BuildAvi(layout));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.file.info.suggestedBufferSize, 10'000u);
    // 30 frames at 15/s are 2 s, that is 30 frames of 66,667 microseconds.
    EXPECT_EQ(result.file.info.length, 30u);
    EXPECT_EQ(result.file.info.width, 320u);
    EXPECT_EQ(result.file.info.height, 240u);

    // No frame time at all: the first video stream gives the time base.
    layout.microSecPerFrame = 0;
    layout.streams[0].scale = 2;
    layout.streams[0].rate = 25;
    result = Read(BuildAvi(layout));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.file.info.scale, 2u);
    EXPECT_EQ(result.file.info.rate, 25u);
    // 30 frames of 2/25 s last 2.4 s, which is again 30 in the new time base. The sound lasts only
    // about 2 s and must not shorten it.
    EXPECT_EQ(result.file.info.length, 30u);
}

// One file and the numbers its rate follows from. A headerRate other than zero wins over the other
// two, so dataBytes and seconds then play no part in the expected value.
struct DataRateCase {
    const char* name;
    AviLayout layout;
    std::uint64_t dataBytes; // what the stream chunks hold
    double seconds;
    std::uint32_t headerRate = 0;
};

void PrintTo(const DataRateCase& c, std::ostream* os) {
    *os << c.name;
}

class AviDataRate : public ::testing::TestWithParam<DataRateCase> {};

// Without a rate in the main header the rate is the stream data over the duration, never a
// rate made up from buffer sizes.
TEST_P(AviDataRate, IsTheStreamDataOverTheDuration) {
    const auto& c = GetParam();
    AviLayout layout = c.layout;
    layout.maxBytesPerSec = c.headerRate;
    // A large buffer size makes a rate derived from it stand out: a million bytes 15 times a
    // second is far above the roughly 88,000 expected from the data.
    layout.streams[0].suggestedBufferSize = 1'000'000;
    const auto result = Read(BuildAvi(layout));
    ASSERT_TRUE(result.ok()) << result.error;
    // With the index, 176,640 bytes over 2.00001 s round to 88,320. With no duration the expected
    // rate is 0, which also avoids dividing by zero.
    const double expected = c.headerRate != 0 ? c.headerRate
                            : c.seconds > 0   ? std::round(c.dataBytes / c.seconds)
                                              : 0.0;
    EXPECT_EQ(result.file.info.maxBytesPerSec, static_cast<std::uint32_t>(expected));
}

// Without idx1 the size must come from the data list, where chunk headers count too: a sound chunk
// is then 88,208 bytes instead of 88,200.
AviLayout Unindexed(AviLayout layout) {
    layout.legacyIndex = false;
    return layout;
}

// Clears both sources of a duration. Clearing totalFrames alone would not do, as the reader falls
// back to the stream lengths.
AviLayout Untimed(AviLayout layout) {
    layout.totalFrames = 0;
    for (auto& stream : layout.streams) {
        stream.length = 0;
    }
    return layout;
}

// MovieWithSound: 30 video chunks of 8 bytes and 2 sound chunks of 88,200 in 30 frames of
// 66,667 microseconds; every chunk has an 8-byte header in the data list.
INSTANTIATE_TEST_SUITE_P(
    Cases, AviDataRate,
    ::testing::Values(DataRateCase{"FromTheIndex", MovieWithSound(), 30 * 8 + 2 * 88'200,
                                   30 * 0.066667},
                      DataRateCase{"FromTheDataListWithoutAnIndex", Unindexed(MovieWithSound()),
                                   30 * 16 + 2 * 88'208, 30 * 0.066667},
                      DataRateCase{"NoDurationNoRate", Untimed(MovieWithSound()), 0, 0.0},
                      DataRateCase{"TheHeaderRateStands", MovieWithSound(), 0, 2.0, 150'000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AviReader, StreamHeadersAndNamesAreReadInFileOrder) {
    AviLayout layout = MovieWithSound();
    AviStreamLayout third = AudioStream(WaveFormatOf(2, 1, 22050, 4, 256, 11155), 100);
    // Longer than a name may be: 63 of the 80 characters are expected back.
    third.name = std::string(80, 'n');
    // Neither video nor sound and without a name. Such a stream must still be listed, so that
    // later streams keep their numbers.
    AviStreamLayout text;
    text.type = "txts";
    text.handler = "abcd";
    layout.streams.push_back(third);
    layout.streams.push_back(text);
    const auto result = Read(BuildAvi(layout));
    ASSERT_TRUE(result.ok());
    const auto& streams = result.file.streams;
    ASSERT_EQ(streams.size(), 4u);
    EXPECT_TRUE(streams[0].IsVideo());
    EXPECT_EQ(streams[0].info.handler, FourCC("cvid"));
    EXPECT_EQ(streams[0].info.quality, 7500);
    EXPECT_EQ(streams[0].info.scale, 1u);
    EXPECT_EQ(streams[0].info.rate, 15u);
    EXPECT_EQ(streams[0].info.length, 30u);
    EXPECT_EQ(streams[0].info.name, "Clip Video");
    EXPECT_TRUE(streams[1].IsAudio());
    EXPECT_EQ(streams[1].info.start, 3u);
    // The rate is in bytes, with 4 bytes to a sample: 88,200 / 4 gives 22,050 samples per second.
    EXPECT_EQ(streams[1].info.rate, 88'200u);
    EXPECT_EQ(streams[1].info.sampleSize, 4u);
    EXPECT_EQ(streams[1].info.name, "Clip Audio");
    EXPECT_EQ(streams[2].info.quality, -1);
    EXPECT_EQ(streams[2].info.name, std::string(63, 'n'));
    EXPECT_FALSE(streams[3].IsVideo());
    EXPECT_FALSE(streams[3].IsAudio());
    EXPECT_EQ(streams[3].info.type, FourCC("txts"));
    EXPECT_EQ(streams[3].info.name, "");
    EXPECT_EQ(result.file.info.streams, 4u);
}

TEST(AviReader, FormatsAreTheBitmapHeaderAndTheWaveFormat) {
    AviLayout layout = MovieWithSound();
    layout.streams[0] = VideoStream("mrle", 1, 160, -120, 8);
    layout.streams[1] = AudioStream(WaveFormatOf(17, 1, 22050, 4, 256, 11100), 1000);
    layout.streams[1].format.resize(16); // a record without its extra size
    const auto result = Read(BuildAvi(layout));
    ASSERT_TRUE(result.ok());
    const BitmapInfoHeader& video = result.file.streams[0].video;
    EXPECT_EQ(video.size, 40u);
    EXPECT_EQ(video.width, 160);
    EXPECT_EQ(video.height, -120);
    EXPECT_EQ(video.bitCount, 8);
    EXPECT_EQ(video.compression, 1u);
    // The size is positive although the height is -120: 160 * 120 is 19,200 bytes at 8 bits per
    // pixel.
    EXPECT_EQ(video.sizeImage, 160u * 120u);
    const WaveFormat& audio = result.file.streams[1].audio;
    EXPECT_EQ(audio.formatTag, 17);
    EXPECT_EQ(audio.channels, 1);
    EXPECT_EQ(audio.samplesPerSec, 22050u);
    EXPECT_EQ(audio.avgBytesPerSec, 11100u);
    EXPECT_EQ(audio.blockAlign, 256);
    EXPECT_EQ(audio.bitsPerSample, 4);
    // The format ends before this field, so it must read as 0 and not pick up bytes that follow in
    // the file.
    EXPECT_EQ(audio.extraSize, 0);
    // Reading 18 bytes of a 16-byte format gives zeros past the end.
    const Bytes format = result.file.streams[1].ReadFormat(18);
    ASSERT_EQ(format.size(), 18u);
    EXPECT_EQ(format[0], 17);
    EXPECT_EQ(format[16], 0);
    EXPECT_EQ(format[17], 0);
}

TEST(AviReader, KeyFramesComeFromTheIndex) {
    struct Case {
        const char* what;
        std::vector<AviIndexEntry> index;
        std::int64_t from;
        std::uint32_t flags;
        std::int64_t found;
    };
    std::vector<AviIndexEntry> mixed = test::VideoIndex(30, 10);
    // Sound, a 'rec ' list entry and a palette change between the frames are no frames.
    mixed.insert(mixed.begin() + 3, {1, "wb", 0x10, 88200});
    mixed.insert(mixed.begin() + 4, {0, "pc", 0x0, 12});
    // Same stream and chunk type as a key frame, and the key flag is set too. Only the extra low
    // bit tells this list entry apart.
    mixed.insert(mixed.begin() + 5, AviIndexEntry{0, "dc", 0x11, 8});
    // An interval of 0x7FFF is longer than the 30 frames, which leaves frame 0 as the only key. A
    // search that finds nothing gives -1, and without kFindKey an ordinary frame such as 7 is a
    // match.
    const Case cases[] = {
        {"key frame every 10 frames", test::VideoIndex(30, 10), 1, kNextKey, 10},
        {"at a key frame", test::VideoIndex(30, 10), 20, kNextKey, 20},
        {"only the first frame is key", test::VideoIndex(30, 0x7FFF), 1, kNextKey, -1},
        {"every frame is key", test::VideoIndex(30, 1), 1, kNextKey, 1},
        {"previous key frame", test::VideoIndex(30, 10), 19, kPrevKey, 10},
        {"past the last frame", test::VideoIndex(30, 1), 30, kNextKey, -1},
        {"any frame", test::VideoIndex(30, 10), 7, AviStream::kFindNext, 7},
        {"entries of other streams", mixed, 1, kNextKey, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AviLayout layout = MovieWithSound();
        layout.index = c.index;
        const auto result = Read(BuildAvi(layout));
        ASSERT_TRUE(result.ok());
        const AviStream& video = result.file.streams[0];
        EXPECT_EQ(video.indexKind, AviIndexKind::Legacy);
        EXPECT_EQ(video.indexedSamples, 30);
        EXPECT_EQ(video.FindSample(c.from, c.flags), c.found);
    }
}

TEST(AviReader, IndexCountsFixedSizeSamplesAndTheStreamStart) {
    const auto result = Read(BuildAvi(MovieWithSound()));
    ASSERT_TRUE(result.ok());
    const AviStream& audio = result.file.streams[1];
    // Two chunks of 88,200 bytes in 4-byte samples, numbered from the start of 3.
    EXPECT_EQ(audio.indexedSamples, 44'100);
    EXPECT_EQ(audio.FindSample(0, kNextKey), 3);
    EXPECT_EQ(audio.FindSample(30'000, kNextKey), 30'000);
    EXPECT_EQ(audio.FindSample(44'103, kNextKey), -1);
    // Both sound chunks carry the key flag, so each sample inside them counts as a key.
    EXPECT_EQ(audio.keyFrames.KeyCount(), 44'100);
}

TEST(AviReader, WithoutAnIndexEveryFrameIsAKeyFrame) {
    AviLayout layout = MovieWithSound();
    layout.legacyIndex = false;
    const auto result = Read(BuildAvi(layout));
    ASSERT_TRUE(result.ok());
    const AviStream& video = result.file.streams[0];
    EXPECT_EQ(video.indexKind, AviIndexKind::None);
    // With no index to tell frames apart, each position from 0 to 29 is its own match, and the
    // stream length still ends the search at 30.
    EXPECT_EQ(video.FindSample(1, kNextKey), 1);
    EXPECT_EQ(video.FindSample(29, kNextKey), 29);
    EXPECT_EQ(video.FindSample(30, kNextKey), -1);
    EXPECT_FALSE(result.file.hasLegacyIndex);
}

TEST(AviReader, SampleTimesUseTheStreamRate) {
    AviLayout layout = MovieWithSound();
    AviStreamLayout stalled = VideoStream("cvid", FourCC("cvid"));
    // A rate of zero leaves no way to work out a time, so the answer is 0 and no division takes
    // place.
    stalled.rate = 0;
    layout.streams.push_back(stalled);
    const auto result = Read(BuildAvi(layout));
    ASSERT_TRUE(result.ok());
    const auto& streams = result.file.streams;
    EXPECT_EQ(streams[0].SampleToTime(30), 2000);
    EXPECT_EQ(streams[0].SampleToTime(1), 67); // 66.67 ms rounds up
    // Times convert to samples rounding down: 1.999 s at 15 per second is 29.985, which is still
    // frame 29.
    EXPECT_EQ(streams[0].TimeToSample(1999), 29);
    EXPECT_EQ(streams[1].SampleToTime(44'100), 2000);
    EXPECT_EQ(streams[1].SampleToTime(streams[1].Length()), 2000);
    EXPECT_EQ(streams[2].SampleToTime(30), 0);
}

TEST(AviReader, OpenDmlFilesReadTheirStandardIndexes) {
    // Two RIFF parts of 8 and 6 frames, 14 together. Frame numbers run on across the parts, so the
    // keys are 0, 5 and 8 + 2 = 10.
    const std::vector<std::vector<bool>> parts = {
        {true, false, false, false, false, true, false, false},
        {false, false, true, false, false, false},
    };
    struct Case {
        const char* what;
        bool legacyIndex;
    };
    for (const Case c : {Case{"OpenDML indexes only", false}, Case{"with idx1 too", true}}) {
        SCOPED_TRACE(c.what);
        const Bytes bytes =
            test::BuildOpenDmlAvi(VideoStream("cvid", FourCC("cvid")), parts, c.legacyIndex);
        const auto result = Read(bytes);
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.file.riffParts, 2);
        EXPECT_EQ(result.file.dmlTotalFrames, 14u);
        EXPECT_EQ(result.file.info.length, 14u);
        const AviStream& video = result.file.streams.at(0);
        // The legacy index covers only the first part, so the OpenDML one is used.
        EXPECT_EQ(video.indexKind, AviIndexKind::OpenDml);
        EXPECT_EQ(video.indexedSamples, 14);
        EXPECT_EQ(video.FindSample(1, kNextKey), 5);
        // This search starts in the first part and finds its key in the second, so the indexes of
        // both parts must be joined into one list.
        EXPECT_EQ(video.FindSample(6, kNextKey), 10);
        EXPECT_EQ(video.FindSample(11, kNextKey), -1);
        EXPECT_EQ(video.FindSample(13, kPrevKey), 10);
    }
}

TEST(AviReader, SinglePartFileWithBothIndexesUsesTheLegacyOne) {
    Bytes bytes = test::BuildOpenDmlAvi(VideoStream("cvid", FourCC("cvid")),
                                        {{true, false, false, false, false, true, false}}, true);
    // Mark frame 3 key in idx1 only: where the lookup lands shows which index was read.
    const std::size_t idx1 = std::string(bytes.begin(), bytes.end()).find("idx1");
    ASSERT_NE(idx1, std::string::npos);
    // Skips the 8-byte chunk header and three 16-byte entries; the flags begin 4 bytes into an
    // entry. That is byte 60 from the start of idx1.
    bytes[idx1 + 8 + 3 * 16 + 4] = 0x10;
    const auto result = Read(bytes);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.file.riffParts, 1);
    EXPECT_EQ(result.file.streams[0].indexKind, AviIndexKind::Legacy);
    // The OpenDML index has its next key at 5, so an answer of 3 can only come from idx1.
    EXPECT_EQ(result.file.streams[0].FindSample(1, kNextKey), 3);
}

TEST(AviReader, HostileSizesAndOffsetsStayInsideTheFile) {
    // An idx1 that claims four gigabytes, and a super index pointing far past the end.
    Bytes bytes = BuildAvi(MovieWithSound());
    // The index is the last chunk: 32 entries of 16 bytes and an 8-byte header, 520 bytes before
    // the end. The check that follows catches a change in the layout that would move it.
    const std::size_t idx1 = bytes.size() - (16 * 32 + 8);
    ASSERT_EQ(std::string(bytes.begin() + static_cast<long>(idx1),
                          bytes.begin() + static_cast<long>(idx1) + 4),
              "idx1");
    bytes[idx1 + 4] = bytes[idx1 + 5] = bytes[idx1 + 6] = bytes[idx1 + 7] = 0xFF;
    auto result = Read(bytes);
    ASSERT_TRUE(result.ok());
    // The claimed size is cut down to what the file holds, so all 30 frames are still counted.
    EXPECT_EQ(result.file.streams[0].indexedSamples, 30);

    Bytes odml =
        test::BuildOpenDmlAvi(VideoStream("cvid", FourCC("cvid")), {{true, false}, {true}}, false);
    const std::string text(odml.begin(), odml.end());
    const std::size_t indx = text.find("indx");
    ASSERT_NE(indx, std::string::npos);
    // Entries in use: a huge count; first entry's offset: far beyond the end.
    odml[indx + 12] = odml[indx + 13] = odml[indx + 14] = odml[indx + 15] = 0xFF;
    // The highest byte of a little-endian 64-bit offset. 0x7F keeps it positive when read as
    // signed, so it tests the check against the file's end and not one for negative values.
    odml[indx + 32 + 7] = 0x7F;
    result = Read(odml);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.file.streams[0].indexKind, AviIndexKind::OpenDml);
    // The first entry is lost with its two frames, but reading goes on to the next one. The huge
    // entry count must not run past the index either.
    EXPECT_EQ(result.file.streams[0].indexedSamples, 1); // only the second part was found
}

TEST(AviReader, UnfinishedRecordingWithoutARiffSizeIsRead) {
    Bytes bytes = BuildAvi(MovieWithSound());
    // These four bytes hold the RIFF size. Zero must not be taken to mean an empty file: the
    // streams and the index after it are still found.
    bytes[4] = bytes[5] = bytes[6] = bytes[7] = 0;
    const auto result = Read(bytes);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.file.streams.size(), 2u);
    EXPECT_TRUE(result.file.hasLegacyIndex);
    EXPECT_EQ(result.file.streams[0].FindSample(1, kNextKey), 10);
}

TEST(AviReader, FilesItCannotReadSayWhy) {
    AviLayout noStreams = MovieWithSound();
    Bytes wave = test::BuildWav({});
    Bytes noHeaderList = BuildAvi(noStreams);
    // The RIFF header takes 12 bytes; the list's own tag and size take 8 more, so the list type
    // starts at byte 20.
    noHeaderList[12 + 8] = 'x'; // 'hdrl' becomes 'xdrl'
    Bytes noMainHeader = BuildAvi(noStreams);
    noMainHeader[24] = 'x'; // 'avih' becomes 'xvih'
    Bytes shortMainHeader = BuildAvi(noStreams);
    // The low byte of the main header's size. The bytes are all still in the file, so the claimed
    // size alone must be enough to refuse it.
    shortMainHeader[28] = 20; // 'avih' of 20 bytes
    Bytes cut = BuildAvi(noStreams);
    // The main header's data starts at byte 32, which leaves only 8 bytes of it.
    cut.resize(40);
    const struct {
        const char* what;
        Bytes bytes;
        AviError code;
        const char* error;
    } cases[] = {
        {"empty", {}, AviError::BadFormat, "not a RIFF file"},
        {"text", Bytes(100, 't'), AviError::BadFormat, "not a RIFF file"},
        {"eight bytes", Bytes{'R', 'I', 'F', 'F', 0, 1, 0, 0}, AviError::BadFormat,
         "truncated header"},
        {"a wave file", wave, AviError::NoHandler, "not a RIFF AVI file"},
        {"no header list", noHeaderList, AviError::BadFormat, "no header list"},
        {"no main header", noMainHeader, AviError::BadFormat, "no main header"},
        {"short main header", shortMainHeader, AviError::BadFormat, "truncated header"},
        {"cut inside the main header", cut, AviError::BadFormat, "truncated header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = Read(c.bytes);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.error, c.error);
    }
}

TEST(KeyFrameList, LookupsFindTheNearestKeyInEachDirection) {
    KeyFrameList list;
    list.Add(0, 1);
    list.Add(10, 1);
    list.Add(11, 4); // joins the run at 10: 10..14
    list.Add(12, 2); // already listed: ignored
    list.Add(40, 1);
    // Three runs remain: 0 alone, 10 to 14, and 40 alone, so 1 + 5 + 1 keys. Counting the ignored
    // addition again would give 9.
    EXPECT_EQ(list.KeyCount(), 7);
    const struct {
        std::int64_t position;
        std::int64_t next;
        std::int64_t previous;
    } cases[] = {
        {-3, 0, -1},  {0, 0, 0},    {1, 10, 0},   {12, 12, 12},
        {14, 14, 14}, {15, 40, 14}, {40, 40, 40}, {41, -1, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(list.NextAtOrAfter(c.position), c.next);
        EXPECT_EQ(list.PreviousAtOrBefore(c.position), c.previous);
        // A position is a key exactly when the forward search stops where it started, so the table
        // needs no column for it.
        EXPECT_EQ(list.IsKey(c.position), c.next == c.position);
    }
    const KeyFrameList none;
    EXPECT_EQ(none.NextAtOrAfter(0), -1);
    EXPECT_EQ(none.PreviousAtOrBefore(100), -1);
    // A list covering zero samples is empty, even with a start of 5.
    EXPECT_EQ(KeyFrameList::All(5, 0).KeyCount(), 0);
}

TEST(AviReader, ReadsFromAPath) {
    test::TestDir dir;
    const auto path = dir.Write("movie.avi", BuildAvi(MovieWithSound()));
    const auto result = OpenAviFile(path.string());
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.file.streams.size(), 2u);
    const auto missing = OpenAviFile((dir.path() / "missing.avi").string());
    EXPECT_EQ(missing.code, AviError::FileOpen);
    // Only the code is fixed for a file that cannot be opened; the message just has to say
    // something.
    EXPECT_FALSE(missing.error.empty());
}

} // namespace
} // namespace kv::formats
