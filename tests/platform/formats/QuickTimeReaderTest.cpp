/*
 * Assembles QuickTime movies atom by atom in memory and checks what the reader reports about
 * tracks, formats, durations, frame counts, data sizes, user data and VR movies. Plain movies come
 * from a shared fixture; tests that need unusual tables or an odd order of atoms put the movie
 * header together themselves. The data size tests use an interleaved movie whose chunk offsets
 * point at real places in its media data. The last tests hand in unreadable and cut files, for
 * which an error must replace the description.
 */
#include "platform/formats/quicktime/QuickTimeReader.h"

#include "fixtures/MovieFixtures.h"
#include "platform/formats/core/Bytes.h"

#include <gtest/gtest.h>

namespace kv::formats {
namespace {

using fixtures::Atom;
using fixtures::Bytes;
using fixtures::Cat;
using fixtures::MakeMovie;
using fixtures::QtMovieSpec;

QuickTimeResult Read(const Bytes& bytes) {
    MemorySource source(bytes);
    return ReadQuickTime(source);
}

// Reports a failed read without stopping, because ASSERT cannot be used in a function that returns
// a value. The empty description handed back then makes the checks of the caller fail instead of
// crashing them.
QuickTimeInfo ReadOk(const Bytes& bytes) {
    auto result = Read(bytes);
    EXPECT_TRUE(result.info.has_value()) << result.error;
    return result.info.value_or(QuickTimeInfo{});
}

TEST(QuickTimeReader, ReadsTheVideoDescriptionDurationAndFrames) {
    QtMovieSpec shape;
    shape.videoSpec.codec = "rle ";
    shape.videoSpec.compressorName = "Animation";
    shape.videoSpec.width = 320;
    shape.videoSpec.height = 240;
    shape.videoSpec.depth = 8;
    shape.videoSpec.hres = 96u << 16;
    shape.videoSpec.vres = 0x00488000; // 72.5 dpi
    shape.videoSpec.dataSize = 4321;
    const auto info = ReadOk(MakeMovie(shape));
    EXPECT_EQ(info.timeScale, 600u);
    EXPECT_EQ(info.duration, 6000u);
    // 6000 units at 600 units a second are 10 seconds.
    EXPECT_DOUBLE_EQ(info.Seconds(), 10.0);
    ASSERT_EQ(info.tracks.size(), 1u);
    EXPECT_EQ(info.tracks[0].handlerType, MakeFourCC("vide"));
    ASSERT_TRUE(info.video);
    EXPECT_EQ(FourCCChars(info.video->compressionType), "rle ");
    EXPECT_EQ(info.video->compressorName, "Animation");
    EXPECT_EQ(info.video->width, 320);
    EXPECT_EQ(info.video->height, 240);
    EXPECT_EQ(info.video->depth, 8);
    EXPECT_EQ(info.video->horizontalResolution, 96u << 16);
    EXPECT_EQ(info.video->verticalResolution, 0x00488000u);
    EXPECT_EQ(info.video->dataSize, 4321u);
    EXPECT_EQ(info.frameCount, 100u);
    // The size of the movie data adds up the samples, 100 frames of 1000 bytes, and has nothing to
    // do with the 4321 stored in the image description.
    EXPECT_EQ(info.movieDataSize, 100u * 1000u);
    EXPECT_FALSE(info.sound);
    EXPECT_FALSE(info.isVr);
    EXPECT_EQ(info.openError, 0);
}

TEST(QuickTimeReader, ReadsTheSoundDescriptionAndCountsItsBytes) {
    QtMovieSpec shape;
    shape.sound = true;
    // The rate is 16.16 fixed point here; the last value is the floating-point rate that the
    // version 2 description test uses instead.
    shape.soundSpec = {"twos", 2, 16, 22050u << 16, 0.0};
    shape.soundSamples = 1000;
    const auto info = ReadOk(MakeMovie(shape));
    ASSERT_EQ(info.tracks.size(), 2u);
    EXPECT_EQ(info.tracks[1].handlerType, MakeFourCC("soun"));
    ASSERT_TRUE(info.sound);
    EXPECT_EQ(FourCCChars(info.sound->compressionType), "twos");
    EXPECT_EQ(info.sound->channels, 2);
    EXPECT_EQ(info.sound->sampleSize, 16);
    EXPECT_DOUBLE_EQ(info.sound->SampleRateHz(), 22050.0);
    // Uncompressed sound lists one-byte samples; the data is frames of 2 channels x 2 bytes.
    EXPECT_EQ(info.movieDataSize, 100u * 1000u + 1000u * 4u);
    EXPECT_EQ(info.frameCount, 100u);
}

// An interleaved movie: `chunks` pairs of a 1,000-byte video chunk (one frame) and a sound
// chunk, all in one media data atom followed by the movie header.
struct InterleavedSpec {
    fixtures::QtSoundSpec sound;
    std::uint32_t soundChunkBytes = 0;
    // Counts samples as the sound tables do, one for each moment and not for each channel. For
    // compressed sound this is far from the number of bytes.
    std::uint32_t samplesPerChunk = 0;
    std::uint32_t chunks = 10;
    bool wideOffsets = false;
    bool soundOffsets = true;            // false: the sound track has no chunk offset table
    std::uint64_t offsetsPastTheEnd = 0; // added to the sound chunks' offsets
};

Bytes InterleavedMovie(const InterleavedSpec& m) {
    constexpr std::uint32_t kVideoChunk = 1000;
    std::vector<std::uint64_t> video, sound;
    Bytes data;
    for (std::uint32_t i = 0; i < m.chunks; ++i) {
        // Offsets count from the start of the file, and the 8 is the header of the media data
        // atom. With sound chunks of 340 bytes the first video chunk is at 8, the first sound
        // chunk at 1008 and the second video chunk at 1348.
        video.push_back(8 + data.size());
        data.resize(data.size() + kVideoChunk, 0x11);
        // The offset has to be taken before the chunk is appended, while the end of the data is
        // still the start of the chunk.
        sound.push_back(8 + data.size() + m.offsetsPastTheEnd);
        data.resize(data.size() + m.soundChunkBytes, 0x22);
    }
    const std::uint32_t samples = m.chunks * m.samplesPerChunk;
    const Bytes videoTrak =
        fixtures::Trak("vide", Cat({fixtures::VideoStsd({}), fixtures::Stts({{m.chunks, 60}}),
                                    fixtures::Stsz(kVideoChunk, m.chunks), fixtures::Stsc(1),
                                    fixtures::ChunkOffsets(video, m.wideOffsets)}));
    // The size table claims one byte a sample, as is usual for sound. Ten chunks of 640 samples
    // would then be 6400 bytes, while the chunks hold 3400, so the reader cannot simply add up
    // this table.
    Bytes soundTables = Cat({fixtures::SoundStsd(m.sound), fixtures::Stts({{samples, 1}}),
                             fixtures::Stsz(1, samples), fixtures::Stsc(m.samplesPerChunk)});
    if (m.soundOffsets) {
        soundTables = Cat({soundTables, fixtures::ChunkOffsets(sound, m.wideOffsets)});
    }
    const Bytes soundTrak = fixtures::Trak("soun", soundTables, 22050, samples);
    const Bytes moov =
        Atom("moov", Cat({fixtures::TimeHeader("mvhd", 600, m.chunks * 60), videoTrak, soundTrak}));
    // The media data must come first, since the offsets above assume that it starts at the
    // beginning of the file.
    return Cat({Atom("mdat", data), moov});
}

// Zeros in the last two arguments mean that the description says nothing about packets.
fixtures::QtSoundSpec Sound(const char* codec, unsigned channels, unsigned bits,
                            std::uint32_t samplesPerPacket = 0, std::uint32_t bytesPerFrame = 0) {
    fixtures::QtSoundSpec sound;
    sound.codec = codec;
    sound.channels = channels;
    sound.sampleSize = bits;
    sound.samplesPerPacket = samplesPerPacket;
    sound.bytesPerFrame = bytesPerFrame;
    return sound;
}

// The expected size covers the video and the sound of the whole movie.
struct DataSizeCase {
    const char* name;
    InterleavedSpec movie;
    std::uint64_t dataSize;
};

void PrintTo(const DataSizeCase& c, std::ostream* os) {
    *os << c.name;
}

class QuickTimeDataSize : public ::testing::TestWithParam<DataSizeCase> {};

TEST_P(QuickTimeDataSize, NeverExceedsTheBytesOfTheChunks) {
    const auto& c = GetParam();
    const Bytes file = InterleavedMovie(c.movie);
    const auto info = ReadOk(file);
    EXPECT_EQ(info.movieDataSize, c.dataSize);
    // Holds whatever the tables claim, since samples cannot take up more room than the file has.
    EXPECT_LE(info.movieDataSize, file.size());
}

// IMA 4:1 keeps 64 samples of one channel in 34 bytes: ten packets a chunk are 340 bytes.
InterleavedSpec Ima(bool wide = false) {
    InterleavedSpec m;
    m.sound = Sound("ima4", 1, 16);
    m.soundChunkBytes = 340;
    // Ten packets of 64 samples.
    m.samplesPerChunk = 640;
    m.wideOffsets = wide;
    return m;
}

// Adds the packet layout, 64 samples in 34 bytes. Without offsets the size can come only from
// there: 6400 samples are 100 packets, or 3400 bytes. With offsets both ways must lead to the same
// size.
InterleavedSpec ImaDescribed(bool offsets) {
    InterleavedSpec m = Ima();
    m.sound = Sound("ima4", 1, 16, 64, 34);
    m.soundOffsets = offsets;
    return m;
}

InterleavedSpec Pcm() {
    InterleavedSpec m;
    m.sound = Sound("twos", 2, 16);
    // 100 frames of 2 channels with 2 bytes each.
    m.soundChunkBytes = 400;
    m.samplesPerChunk = 100;
    return m;
}

InterleavedSpec OffsetsPastTheEnd() {
    InterleavedSpec m = Ima();
    // One MiB lies far beyond this movie of about 13 KB, so no sound chunk starts inside the file.
    m.offsetsPastTheEnd = 1u << 20;
    return m;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuickTimeDataSize,
    ::testing::Values(
        DataSizeCase{"CompressedSoundByItsChunks", Ima(), 10 * (1000 + 340)},
        DataSizeCase{"SixtyFourBitChunkOffsets", Ima(true), 10 * (1000 + 340)},
        DataSizeCase{"CompressedSoundByItsPackets", ImaDescribed(false), 10 * (1000 + 340)},
        DataSizeCase{"PacketsAndChunksAgree", ImaDescribed(true), 10 * (1000 + 340)},
        DataSizeCase{"UncompressedSoundByItsFrames", Pcm(), 10 * (1000 + 400)},
        // The video chunks then run on to the end of the media data.
        DataSizeCase{"ChunksBeyondTheFileHoldNothing", OffsetsPastTheEnd(), 10 * 1000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuickTimeReader, VersionTwoSoundDescriptionKeepsRatesAboveSixteenBits) {
    QtMovieSpec shape;
    shape.sound = true;
    // A 16.16 field ends just below 65,536 Hz, so 96,000 fits only into the floating-point rate,
    // and the fixed-point one stays zero.
    shape.soundSpec = {"lpcm", 6, 24, 0, 96000.0};
    const auto info = ReadOk(MakeMovie(shape));
    ASSERT_TRUE(info.sound);
    EXPECT_EQ(FourCCChars(info.sound->compressionType), "lpcm");
    EXPECT_DOUBLE_EQ(info.sound->SampleRateHz(), 96000.0);
    EXPECT_EQ(info.sound->channels, 6);
    EXPECT_EQ(info.sound->sampleSize, 24);
}

TEST(QuickTimeReader, VersionOneHeaderHasSixtyFourBitDuration) {
    QtMovieSpec shape;
    shape.headerVersion = 1;
    shape.timeScale = 1000;
    // This is 2^32 + 16. A reader that kept only 32 bits would report 16.
    shape.duration = 0x1'0000'0010ull;
    const auto info = ReadOk(MakeMovie(shape));
    EXPECT_EQ(info.timeScale, 1000u);
    EXPECT_EQ(info.duration, 0x1'0000'0010ull);
}

TEST(QuickTimeReader, ZeroTimeScaleGivesZeroSeconds) {
    QtMovieSpec shape;
    shape.timeScale = 0;
    // The time scale is the divisor for the seconds, so zero needs an answer of its own.
    EXPECT_EQ(ReadOk(MakeMovie(shape)).Seconds(), 0.0);
}

TEST(QuickTimeReader, UserDataItemsKeepTheirTypesAndText) {
    QtMovieSpec shape;
    // The literal is split because a hex escape takes in every hex digit that follows, and the c
    // of the type would be one of them.
    shape.userData = {{"\xA9"
                       "cpy",
                       "\xA9 1995 Maker"},
                      {"name", "Flight"},
                      {"\xA9"
                       "inf",
                       "first"},
                      {"\xA9"
                       "inf",
                       "second"}};
    const auto info = ReadOk(MakeMovie(shape));
    const std::uint32_t cpy = MakeFourCC("\xA9"
                                         "cpy");
    const std::uint32_t inf = MakeFourCC("\xA9"
                                         "inf");
    EXPECT_EQ(GetMovieUserData(info, cpy).value_or("?"), "\u00A9 1995 Maker");
    EXPECT_EQ(GetMovieUserData(info, MakeFourCC("name")).value_or("?"), "Flight");
    EXPECT_EQ(CountUserDataType(info, inf), 2u);
    // Items of one type are counted from 1, so 2 is the last of the two and 3 finds nothing.
    EXPECT_EQ(GetMovieUserData(info, inf, 2).value_or("?"), "second");
    EXPECT_FALSE(GetMovieUserData(info, inf, 3));
    // The walk starts with 0 and ends with 0. It follows the order of the file and names each type
    // once, so the type with two items does not come up again.
    EXPECT_EQ(GetNextUserDataType(info, 0), cpy);
    EXPECT_EQ(GetNextUserDataType(info, cpy), MakeFourCC("name"));
    EXPECT_EQ(GetNextUserDataType(info, MakeFourCC("name")), inf);
    EXPECT_EQ(GetNextUserDataType(info, inf), 0u);
}

TEST(QuickTimeReader, MacRomanTextBecomesUtf8) {
    const std::uint8_t text[] = {'C', 0x8E, 0xA5, 0xDB};
    // The length is passed along because the array has no terminating zero.
    EXPECT_EQ(MacRomanToUtf8(text, 4), "C\u00E9\u2022\u20AC");
}

// Each case sets one of the two strings, so the two signs of a VR movie are tested apart from each
// other.
struct VrCase {
    const char* name;
    std::string ctyp;       // controller type in the user data, or empty
    std::string extraTrack; // handler of an extra track, or empty
    bool vr;
};

class QuickTimeVr : public ::testing::TestWithParam<VrCase> {};

TEST_P(QuickTimeVr, IsRecognisedFromControllerTypeOrTrackHandler) {
    const auto& c = GetParam();
    QtMovieSpec shape;
    if (!c.ctyp.empty()) {
        shape.userData = {{"ctyp", c.ctyp}};
    }
    Bytes movie = MakeMovie(shape);
    if (!c.extraTrack.empty()) {
        // Rebuild with an extra track inside moov.
        Bytes moovPayload = fixtures::TimeHeader("mvhd", 600, 6000);
        const Bytes video = fixtures::VideoTrak(shape);
        // The extra track has a handler but no sample tables; the handler alone must be enough.
        const Bytes extra = fixtures::Trak(c.extraTrack, {});
        moovPayload = Cat({moovPayload, video, extra});
        movie = Atom("moov", moovPayload);
    }
    const auto info = ReadOk(movie);
    EXPECT_EQ(info.isVr, c.vr);
    // A VR movie is still described in full, and the error code only goes along with the
    // description.
    EXPECT_EQ(info.openError, c.vr ? kQtVrOpenError : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuickTimeVr,
                         ::testing::Values(VrCase{"ControllerQtvr", "qtvr", "", true},
                                           VrCase{"ControllerPanorama", "STpn", "", true},
                                           VrCase{"ControllerObject", "stna", "", true},
                                           VrCase{"ControllerStandard", "std ", "", false},
                                           VrCase{"PanoramaTrack", "", "pano", true},
                                           VrCase{"QtvrTrack", "", "qtvr", true},
                                           VrCase{"OldPanoramaTrack", "", "STpn", true},
                                           VrCase{"TextTrack", "", "text", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QuickTimeReader, FindsTheMovieHeaderBeforeOrAfterTheData) {
    for (bool first : {true, false}) {
        QtMovieSpec shape;
        shape.moovFirst = first;
        // The data has a size of its own here, so that finding it can be checked in both orders.
        shape.mdatBytes = 300;
        const auto info = ReadOk(MakeMovie(shape));
        EXPECT_EQ(info.duration, 6000u) << first;
        EXPECT_EQ(info.mdatBytes, 300u) << first;
    }
}

TEST(QuickTimeReader, HandlesLargeSizeAndSizeZeroAtoms) {
    QtMovieSpec shape;
    shape.video = true;
    // These atoms carry their size in a 64-bit field after the type, which makes their header 16
    // bytes long instead of 8.
    const Bytes moov = fixtures::LargeAtom(
        "moov", Cat({fixtures::TimeHeader("mvhd", 600, 1200), fixtures::VideoTrak(shape)}));
    const Bytes bigData = fixtures::LargeAtom("mdat", Bytes(40, 1));
    // Size 0: the last atom runs to the end of the file.
    Bytes tail;
    fixtures::PutU32BE(tail, 0);
    fixtures::PutText(tail, "mdat");
    tail.resize(tail.size() + 70, 2);
    // The atom of size zero has to be the last one, as it swallows whatever follows it.
    const auto info = ReadOk(Cat({Atom("ftyp", {'q', 't', ' ', ' '}), bigData, moov, tail}));
    EXPECT_EQ(info.duration, 1200u);
    // Only the payload counts, without the headers, and the two media data atoms are added up.
    EXPECT_EQ(info.mdatBytes, 40u + 70u);
    EXPECT_EQ(info.frameCount, 100u);
}

TEST(QuickTimeReader, DeeplyNestedAtomsAreNotFollowed) {
    // Thousands of containers inside the track; only the known path is ever walked.
    Bytes nest = Atom("free", {});
    for (int i = 0; i < 3000; ++i) {
        // The last round has an odd number, so the outermost container is a track and the reader
        // does visit it.
        nest = Atom(i % 2 ? "trak" : "mdia", nest);
    }
    QtMovieSpec shape;
    const Bytes movie = Atom(
        "moov", Cat({fixtures::TimeHeader("mvhd", 600, 600), nest, fixtures::VideoTrak(shape)}));
    const auto info = ReadOk(movie);
    ASSERT_EQ(info.tracks.size(), 2u);
    // The nested track counts as a track, but it has no handler at the place where one belongs, so
    // its type stays zero.
    EXPECT_EQ(info.tracks[0].handlerType, 0u);
    EXPECT_EQ(info.frameCount, 100u);
}

TEST(QuickTimeReader, FramesComeFromTheFirstVideoTrackEvenWithoutItsDescription) {
    QtMovieSpec second;
    second.frames = 40;
    const Bytes movie = Atom(
        "moov", Cat({fixtures::TimeHeader("mvhd", 600, 600),
                     fixtures::Trak("vide", Cat({fixtures::Stts({{7, 1}}), fixtures::Stsz(9, 7)})),
                     fixtures::VideoTrak(second)}));
    const auto info = ReadOk(movie);
    EXPECT_EQ(info.frameCount, 7u);
    // The description of the second track must not be paired with the frame count of the first.
    EXPECT_FALSE(info.video);
    // The data size, unlike the frames, takes in both tracks: 7 * 9 and 40 * 1000 bytes.
    EXPECT_EQ(info.movieDataSize, 63u + 40u * 1000u);
}

TEST(QuickTimeReader, TablesClaimingMoreEntriesThanTheyHoldAreCut) {
    const Bytes tables =
        Cat({fixtures::VideoStsd({}), fixtures::Stts({{7, 1}, {5, 2}}, 0xFFFFFFFF), [] {
                 Bytes stsz = fixtures::Stsz(0, 0, {10, 20, 30});
                 // Claim 2^32 - 1 sizes where three are present.
                 stsz[16] = stsz[17] = stsz[18] = stsz[19] = 0xFF;
                 return stsz;
             }()});
    const Bytes movie =
        Atom("moov", Cat({fixtures::TimeHeader("mvhd", 600, 600), fixtures::Trak("vide", tables)}));
    const auto info = ReadOk(movie);
    // Only the entries present are used: 7 + 5 frames, and 10 + 20 + 30 bytes.
    EXPECT_EQ(info.frameCount, 12u);
    EXPECT_EQ(info.movieDataSize, 60u);
}

TEST(QuickTimeReader, FallsBackToSizeTableAndMediaData) {
    // No time-to-sample table: frames come from the size table.
    const Bytes sized = Cat({fixtures::VideoStsd({}), fixtures::Stsz(0, 0, {5, 6, 7, 8})});
    auto info = ReadOk(
        Cat({Atom("mdat", Bytes(99, 0)), Atom("moov", Cat({fixtures::TimeHeader("mvhd", 600, 600),
                                                           fixtures::Trak("vide", sized)}))}));
    EXPECT_EQ(info.frameCount, 4u);
    // The four sizes add up to 26, and that sum is preferred to the 99 bytes of media data.
    EXPECT_EQ(info.movieDataSize, 26u);
    // No size table at all: the data size is what the media data atoms hold.
    const Bytes bare = Cat({fixtures::VideoStsd({}), fixtures::Stts({{3, 1}})});
    info = ReadOk(
        Cat({Atom("mdat", Bytes(99, 0)), Atom("moov", Cat({fixtures::TimeHeader("mvhd", 600, 600),
                                                           fixtures::Trak("vide", bare)}))}));
    EXPECT_EQ(info.frameCount, 3u);
    EXPECT_EQ(info.movieDataSize, 99u);
}

// The expected text is only a part of the message, so the rest of the wording may change without
// breaking the test.
struct ErrorCase {
    const char* name;
    Bytes file;
    std::string errorPart;
};

class QuickTimeErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(QuickTimeErrors, FileThatCannotBeReadGivesAClearError) {
    const auto result = Read(GetParam().file);
    EXPECT_FALSE(result.info);
    EXPECT_NE(result.error.find(GetParam().errorPart), std::string::npos) << result.error;
}

// The errors tell files of another kind from movies whose header is absent, compressed or cut off,
// and each case ties one kind of input to its message.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuickTimeErrors,
    ::
        testing::Values(ErrorCase{"Empty", {}, "Not a QuickTime movie"},
                        ErrorCase{"Riff",
                                  {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '},
                                  "Not a QuickTime movie"},
                        ErrorCase{"NoMovieHeader", Atom("mdat", Bytes(20, 0)), "no movie header"},
                        ErrorCase{"Compressed",
                                  Atom("moov", Atom("cmov", Cat({Atom("dcom", {'z', 'l', 'i', 'b'}),
                                                                 Atom("cmvd", Bytes(12, 0))}))),
                                  "compressed"},
                        ErrorCase{
                            "CutInsideHeader",
                            [] {
                                QtMovieSpec shape;
                                shape.moovFirst = true;
                                Bytes movie = MakeMovie(shape);
                                // With the movie header in front, 30 bytes are enough to recognize
                                // it but not to hold it.
                                movie.resize(30);
                                return movie;
                            }(),
                            "cut short"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuickTimeReader, EveryTruncationGivesInfoOrAnError) {
    QtMovieSpec shape;
    shape.sound = true;
    shape.soundSamples = 50;
    shape.userData = {{"\xA9"
                       "cpy",
                       "x"}};
    // With the header in front, cuts in the media data leave it whole, and those files can still
    // be described.
    shape.moovFirst = true;
    const Bytes movie = MakeMovie(shape);
    std::size_t withInfo = 0;
    // Goes up byte by byte, so every field is cut at each of its bytes, and the last round reads
    // the whole movie.
    for (std::size_t length = 0; length <= movie.size(); ++length) {
        const Bytes prefix(movie.begin(), movie.begin() + static_cast<std::ptrdiff_t>(length));
        const auto result = Read(prefix);
        EXPECT_TRUE(result.info.has_value() != !result.error.empty()) << length;
        if (result.info) {
            ++withInfo;
            // A cut table may give fewer frames than the movie has, but never more.
            EXPECT_LE(result.info->frameCount, 100u);
        }
    }
    // From the end of the movie header on, a cut file still describes the movie.
    EXPECT_GT(withInfo, movie.size() / 2);
}

} // namespace
} // namespace kv::formats
