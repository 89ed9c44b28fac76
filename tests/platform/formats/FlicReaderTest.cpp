/*
 * Checks what a FLIC reader reports about a file without decoding a picture: its header, its table
 * of frames, the ring frame at the end and its error texts. Each test encodes a small animation,
 * often patches bytes of the result, and passes it to Read, which opens it from memory. Patches
 * use the byte positions of the file format, and where a position depends on the content a first
 * read supplies it. The error tests look for a part of the message, so the rest of the wording can
 * change freely.
 */
#include "platform/formats/flic/FlicReader.h"

#include "fixtures/FlicFixtures.h"
#include "platform/formats/core/Bytes.h"

#include <gtest/gtest.h>

namespace kv::formats {
namespace {

using test::EncodeFlic;
using test::FlicTestFrames;
using test::FlicWriteOptions;

// The source is local and is gone when this returns, so callers may use just what Open has already
// gathered, such as the header and the frame table.
std::optional<FlicReader> Read(const std::vector<std::uint8_t>& bytes, std::string* error,
                               const FlicLimits& limits = {}) {
    MemorySource source(bytes);
    return FlicReader::Open(source, error, limits);
}

// One file to write and the frame time expected from it. `speed` is the raw stored number,
// `speedMs` its meaning in milliseconds: 5 in an FLI is 5 / 70 s = 71.43 ms.
struct HeaderCase {
    const char* name;
    bool flc;
    int width;
    int height;
    int frames;
    std::uint32_t speed;
    double speedMs;
};

// GoogleTest finds this overload by the argument's type and prints the name where it would
// otherwise dump the raw bytes of the struct.
void PrintTo(const HeaderCase& c, std::ostream* out) {
    *out << c.name;
}

class FlicReaderHeader : public testing::TestWithParam<HeaderCase> {};

// The raw speed and the time derived from it are checked apart, because the reader must keep a
// stored zero as zero even though it plays as one unit.
TEST_P(FlicReaderHeader, ReportsTheStoredValues) {
    const HeaderCase& c = GetParam();
    FlicWriteOptions options;
    options.flc = c.flc;
    options.width = c.width;
    options.height = c.height;
    options.speed = c.speed;
    const auto bytes = EncodeFlic(options, FlicTestFrames(c.width, c.height, c.frames));
    std::string error;
    const auto reader = Read(bytes, &error);
    ASSERT_TRUE(reader) << error;
    const FlicHeader& header = reader->Header();
    EXPECT_EQ(header.kind, c.flc ? FlicKind::Flc : FlicKind::Fli);
    EXPECT_EQ(header.magic, c.flc ? kFlcMagic : kFliMagic);
    EXPECT_EQ(header.frameCount, c.frames);
    EXPECT_EQ(header.width, c.width);
    EXPECT_EQ(header.height, c.height);
    EXPECT_EQ(header.depth, 8);
    EXPECT_EQ(header.speed, c.speed);
    // The table holds rounded values, 14.29 for 1000 / 70 = 14.2857, hence the tolerance.
    EXPECT_NEAR(header.speedMs, c.speedMs, 0.01);
    EXPECT_EQ(header.fileSize, bytes.size());
    EXPECT_EQ(header.flags, c.flc ? 3 : 0);
}

// Both kinds appear with a speed of zero, which counts as one unit: a seventieth of a second in an
// FLI, a millisecond in an FLC. The names become part of the test names and so must be plain
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FlicReaderHeader,
    testing::Values(HeaderCase{"Fli", false, 320, 200, 3, 5, 71.43},
                    HeaderCase{"FliOneJiffy", false, 16, 10, 1, 1, 14.29},
                    HeaderCase{"FliSpeedZeroIsOneJiffy", false, 16, 10, 2, 0, 14.29},
                    HeaderCase{"Flc", true, 33, 17, 4, 70, 70.0},
                    HeaderCase{"FlcSpeedZeroIsOneMillisecond", true, 8, 8, 2, 0, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FlicReader, FrameTableNamesEveryFrameChunkAndTheRingFrame) {
    for (const bool flc : {false, true}) {
        FlicWriteOptions options;
        options.flc = flc;
        const auto bytes = EncodeFlic(options, FlicTestFrames(32, 20, 5));
        std::string error;
        const auto reader = Read(bytes, &error);
        ASSERT_TRUE(reader) << error;
        ASSERT_EQ(reader->Frames().size(), 5u);
        // Walks the chain of frames: the first starts right after the file header, and each next
        // one where the size of the previous one ends.
        std::uint64_t expected = kFlicHeaderSize;
        for (const FlicFrameEntry& entry : reader->Frames()) {
            EXPECT_EQ(entry.offset, expected);
            // A frame starts with its size in four bytes, followed by its type in two; both are
            // read from the file itself to confirm the table.
            EXPECT_EQ(GetU16LE(bytes.data() + entry.offset + 4), kFlicFrameChunk);
            EXPECT_EQ(GetU32LE(bytes.data() + entry.offset), entry.size);
            EXPECT_GE(entry.chunkCount, 1);
            expected += entry.size;
        }
        // The ring frame, which leads from the last picture back to the first, is kept out of the
        // table: five frames were written and five are listed. It begins where the last one ends
        // and fills the rest of the file.
        ASSERT_TRUE(reader->RingFrame());
        EXPECT_EQ(reader->RingFrame()->offset, expected);
        EXPECT_EQ(reader->RingFrame()->offset + reader->RingFrame()->size, bytes.size());
    }
}

TEST(FlicReader, NoRingFrameWhenTheFileEndsAfterTheLastFrame) {
    FlicWriteOptions options;
    options.ring = false;
    auto bytes = EncodeFlic(options, FlicTestFrames(32, 20, 3));
    std::string error;
    auto reader = Read(bytes, &error);
    ASSERT_TRUE(reader) << error;
    EXPECT_FALSE(reader->RingFrame());
    // A few stray bytes after the last frame are not a ring frame either.
    bytes.insert(bytes.end(), {1, 2, 3});
    reader = Read(bytes, &error);
    ASSERT_TRUE(reader) << error;
    EXPECT_FALSE(reader->RingFrame());
    EXPECT_EQ(reader->Frames().size(), 3u);
}

// The prefix takes 16 bytes between the header and the first frame. With stored offsets the header
// says where the frames begin; without them the reader has to step over the prefix itself.
TEST(FlicReader, PrefixChunkIsPassedOverWithOrWithoutFrameOffsets) {
    for (const bool offsets : {true, false}) {
        FlicWriteOptions options;
        options.prefix = true;
        options.frameOffsets = offsets;
        const auto bytes = EncodeFlic(options, FlicTestFrames(32, 20, 2));
        std::string error;
        const auto reader = Read(bytes, &error);
        ASSERT_TRUE(reader) << error;
        EXPECT_TRUE(reader->HasPrefix());
        ASSERT_EQ(reader->Frames().size(), 2u);
        EXPECT_EQ(reader->Frames()[0].offset, kFlicHeaderSize + 16);
        // The header value is reported as stored, so it stays 0 without offsets although the first
        // frame was found at the same place.
        EXPECT_EQ(reader->Header().firstFrameOffset, offsets ? kFlicHeaderSize + 16 : 0);
        EXPECT_TRUE(reader->RingFrame());
    }
}

TEST(FlicReader, StoredFrameDelayIsKeptForFlcFrames) {
    auto bytes = EncodeFlic(FlicWriteOptions::Sized(true, 16, 8), FlicTestFrames(16, 8, 2));
    std::string error;
    auto reader = Read(bytes, &error);
    ASSERT_TRUE(reader) << error;
    // Frame sizes depend on the encoded content, so the position of the second frame is taken from
    // a first read.
    const std::uint64_t second = reader->Frames()[1].offset;
    // The delay sits at byte 8 of the frame header, low byte first, and the high byte is already
    // zero.
    bytes[second + 8] = 40;
    reader = Read(bytes, &error);
    ASSERT_TRUE(reader) << error;
    EXPECT_EQ(reader->Frames()[0].delay, 0);
    EXPECT_EQ(reader->Frames()[1].delay, 40);
}

// One damaged header: a single 16-bit field is overwritten in an otherwise valid file of two
// frames, so the refusal can have just one cause.
struct RejectCase {
    const char* name;
    std::size_t at;      // header offset to patch
    std::uint16_t value; // 16-bit value written there
    const char* reason;  // part of the error text
};

void PrintTo(const RejectCase& c, std::ostream* out) {
    *out << c.name;
}

class FlicReaderRejects : public testing::TestWithParam<RejectCase> {};

TEST_P(FlicReaderRejects, WithAReadableReason) {
    const RejectCase& c = GetParam();
    auto bytes = EncodeFlic(FlicWriteOptions::Sized(true, 16, 8), FlicTestFrames(16, 8, 2));
    // Written low byte first, as the format stores it: 0x1234 at offset 4 becomes 0x34, then 0x12.
    bytes[c.at] = static_cast<std::uint8_t>(c.value);
    bytes[c.at + 1] = static_cast<std::uint8_t>(c.value >> 8);
    std::string error;
    EXPECT_FALSE(Read(bytes, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
}

// The offsets are those of the header fields: 4 magic, 6 frame count, 8 width, 10 height, 12
// depth. In the last case the file holds two frames and a ring frame, three chunks in all, so a
// header that promises nine fails before frame 4.
INSTANTIATE_TEST_SUITE_P(
    Headers, FlicReaderRejects,
    testing::Values(RejectCase{"WrongMagic", 4, 0x1234, "not an FLI or FLC"},
                    RejectCase{"CompressedFrames", 4, kFlcCompressedMagic, "not supported"},
                    RejectCase{"DeepColour", 12, 16, "16 bits per pixel"},
                    RejectCase{"NoFrames", 6, 0, "no frames"},
                    RejectCase{"ZeroWidth", 8, 0, "empty frame size"},
                    RejectCase{"ZeroHeight", 10, 0, "empty frame size"},
                    RejectCase{"TooWide", 8, 4097, "too large"},
                    RejectCase{"MoreFramesThanStored", 6, 9, "file ends before frame 4 of 9"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FlicReader, DeepMagicWithEightBitFramesReadsAsFlc) {
    auto bytes = EncodeFlic(FlicWriteOptions::Sized(true, 16, 8), FlicTestFrames(16, 8, 2));
    // Changes the low byte of the magic number alone, from 0xAF12 to 0xAF44. The depth field still
    // says 8 bits, and that decides that the file is readable.
    bytes[4] = 0x44;
    std::string error;
    const auto reader = Read(bytes, &error);
    ASSERT_TRUE(reader) << error;
    EXPECT_EQ(reader->Header().kind, FlicKind::Flc);
    EXPECT_EQ(reader->Frames().size(), 2u);
}

// The limits are maximum width, height and frame count, in that order. First 64 exceeds a width of
// 32, then 3 frames exceed a count of 2.
TEST(FlicReader, LimitsRefuseLargeHeadersBeforeReadingFrames) {
    const auto bytes = EncodeFlic(FlicWriteOptions::Sized(true, 64, 8), FlicTestFrames(64, 8, 3));
    std::string error;
    EXPECT_FALSE(Read(bytes, &error, FlicLimits{32, 4096, 65535}));
    EXPECT_NE(error.find("64 x 8 is too large"), std::string::npos) << error;
    EXPECT_FALSE(Read(bytes, &error, FlicLimits{4096, 4096, 2}));
    EXPECT_NE(error.find("too many frames"), std::string::npos) << error;
}

TEST(FlicReader, TruncatedFilesGiveCleanErrors) {
    const auto whole = EncodeFlic(FlicWriteOptions::Sized(true, 32, 20), FlicTestFrames(32, 20, 4));
    std::string error;
    const auto reader = Read(whole, &error);
    ASSERT_TRUE(reader) << error;
    // The dividing line for the cuts below: up to here bytes are required, after it they belong to
    // the ring frame.
    const std::uint64_t lastEnd = reader->Frames().back().offset + reader->Frames().back().size;
    // Every cut before the end of the last frame fails; a cut inside the ring frame only
    // loses the ring frame.
    for (std::size_t cut = 0; cut < whole.size(); cut += 7) {
        const std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + cut);
        error.clear();
        const auto cutReader = Read(bytes, &error);
        if (cut < lastEnd) {
            EXPECT_FALSE(cutReader) << "cut at " << cut;
            // Below the header size the file is "too short"; after that the message must say that
            // the file ends within its frames.
            const bool named = cut < kFlicHeaderSize ? error.find("too short") != std::string::npos
                                                     : error.find("file ends") != std::string::npos;
            EXPECT_TRUE(named) << "cut at " << cut << ": " << error;
        } else {
            ASSERT_TRUE(cutReader) << "cut at " << cut << ": " << error;
            EXPECT_FALSE(cutReader->RingFrame());
        }
    }
}

TEST(FlicReader, DamagedFrameSizeIsRefused) {
    auto bytes = EncodeFlic(FlicWriteOptions::Sized(true, 32, 20), FlicTestFrames(32, 20, 3));
    // A frame chunk claiming fewer bytes than its own header.
    bytes[kFlicHeaderSize] = 8;
    bytes[kFlicHeaderSize + 1] = 0;
    bytes[kFlicHeaderSize + 2] = 0;
    bytes[kFlicHeaderSize + 3] = 0;
    std::string error;
    EXPECT_FALSE(Read(bytes, &error));
    EXPECT_NE(error.find("impossible size"), std::string::npos) << error;
}

} // namespace
} // namespace kv::formats
