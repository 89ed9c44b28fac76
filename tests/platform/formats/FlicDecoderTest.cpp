/*
 * Writes small FLI and FLC animations from known pictures, decodes them and compares the canvas
 * and palette with what was written. The round-trip, seeking and looping tests go through
 * EncodeFlic, OpenBytes and ExpectFrame. The damage tests patch the encoded bytes before opening
 * them. The FlicChunks tests skip the file layer and give hand-written data straight to the chunk
 * decoders, with guard bytes around the canvas to catch stray writes. Frames build on each other,
 * so the order of decoding calls matters in every test that steps through a file.
 */
#include "platform/formats/flic/FlicDecoder.h"

#include "fixtures/FlicFixtures.h"
#include "platform/formats/core/Bytes.h"

#include <gtest/gtest.h>

namespace kv::formats {
namespace {

using test::EncodeFlic;
using test::FlicPicture;
using test::FlicPixels;
using test::FlicTestFrames;
using test::FlicWriteOptions;

// A source that owns its bytes, so a decoder may outlive the test's copy.
class OwnedSource final : public ByteSource {
public:
    explicit OwnedSource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    // Hands each read to a short-lived MemorySource over the owned bytes, so reads at or past the
    // end behave just as they do there.
    std::size_t ReadAt(std::uint64_t offset, void* destination, std::size_t count) const override {
        return MemorySource(bytes_).ReadAt(offset, destination, count);
    }

private:
    std::vector<std::uint8_t> bytes_;
};

// The decoder gets its own copy of the bytes, so changing the vector afterwards does not reach a
// decoder that is already open. Returns null on failure, with the reason in error if one was
// passed.
std::unique_ptr<FlicDecoder> OpenBytes(const std::vector<std::uint8_t>& bytes,
                                       std::string* error = nullptr) {
    return FlicDecoder::Open(std::make_unique<OwnedSource>(bytes), error);
}

// Pixels and colours of the canvas equal the picture that was written.
void ExpectFrame(const FlicDecoder& decoder, const FlicPicture& picture, int frame) {
    // Stops only this helper when the sizes differ; the calling test carries on.
    ASSERT_EQ(decoder.Pixels().size(), picture.pixels.size());
    // Comparing inside EXPECT_TRUE keeps a failure to one line instead of printing both pixel
    // arrays.
    EXPECT_TRUE(decoder.Pixels() == picture.pixels) << "pixels of frame " << frame;
    for (int entry = 0; entry < 256; ++entry) {
        const FlicColour& colour = decoder.Palette()[static_cast<std::size_t>(entry)];
        // The written palette is a flat array with three bytes for each entry, so entry 10 is at
        // bytes 30 to 32.
        const FlicColour wanted{picture.palette[entry * 3u], picture.palette[entry * 3u + 1],
                                picture.palette[entry * 3u + 2]};
        if (!(colour == wanted)) {
            ADD_FAILURE() << "colour " << entry << " of frame " << frame;
            // One wrong colour is enough to report; a shifted palette would otherwise give up to
            // 256 failures for each frame.
            return;
        }
    }
}

// The chunk kinds (after the frame header) of frame `index` of an encoded file.
std::vector<std::uint16_t> ChunkKinds(const std::vector<std::uint8_t>& bytes,
                                      const FlicFrameEntry& entry) {
    std::vector<std::uint16_t> kinds;
    std::uint64_t at = entry.offset + kFlicFrameHeaderSize;
    for (int chunk = 0; chunk < entry.chunkCount; ++chunk) {
        // A chunk starts with a 32-bit size and a 16-bit kind. The size includes this header, so
        // adding it leads to the next chunk. Nothing is checked against the end of the data, so
        // use this on well-formed files only.
        kinds.push_back(GetU16LE(bytes.data() + at + 4));
        at += GetU32LE(bytes.data() + at);
    }
    return kinds;
}

struct RoundTrip {
    const char* name;
    bool flc;
    int width;
    int height;
    int frames;
    // How to store each frame, by index. The list may be shorter than the animation, and an empty
    // one leaves the choice for each frame to the encoder.
    std::vector<FlicPixels> pixels;
    // When empty, the colour depth follows the format: six bits for FLI, eight for FLC.
    std::optional<bool> sixBit;
    std::vector<std::uint16_t> mustContain; // chunk kinds the file must use
    bool extras = false;                    // prefix, postage stamp and an unknown chunk
};

// GoogleTest finds this by argument lookup and shows the case's name; without it a failure would
// print the struct's raw bytes.
void PrintTo(const RoundTrip& c, std::ostream* out) {
    *out << c.name;
}

class FlicDecoderRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(FlicDecoderRoundTrip, EveryFrameEqualsThePictureWritten) {
    const RoundTrip& c = GetParam();
    FlicWriteOptions options = FlicWriteOptions::Sized(c.flc, c.width, c.height);
    options.pixels = c.pixels;
    options.sixBitColours = c.sixBit;
    options.prefix = c.extras;
    options.stamp = c.extras;
    options.unknownChunk = c.extras;
    // Six bits cannot hold every eight-bit colour, so the pictures are made for the depth the file
    // will use. Otherwise a correct decoder could return colours that differ from the originals.
    auto frames = FlicTestFrames(c.width, c.height, c.frames, c.sixBit.value_or(!c.flc));
    for (std::size_t i = 0; i < c.pixels.size() && i < frames.size(); ++i) {
        // A black chunk stores no pixels, it only clears the canvas. The expected picture has to
        // be cleared as well.
        if (c.pixels[i] == FlicPixels::Black) {
            std::fill(frames[i].pixels.begin(), frames[i].pixels.end(), std::uint8_t{0});
        }
    }
    const auto bytes = EncodeFlic(options, frames);

    std::string error;
    auto decoder = OpenBytes(bytes, &error);
    ASSERT_TRUE(decoder) << error;
    // Matching pixels alone would not show which chunk kinds were exercised. The kinds of all
    // listed frames are pooled, so a required kind may turn up in any of them.
    std::vector<std::uint16_t> used;
    for (const FlicFrameEntry& entry : decoder->Reader().Frames()) {
        const auto kinds = ChunkKinds(bytes, entry);
        used.insert(used.end(), kinds.begin(), kinds.end());
    }
    for (const std::uint16_t kind : c.mustContain) {
        EXPECT_NE(std::find(used.begin(), used.end(), kind), used.end()) << "chunk " << kind;
    }
    // The encoder also writes a ring frame unless told not to, and that one must not be counted.
    ASSERT_EQ(decoder->FrameCount(), c.frames);
    for (int frame = 0; frame < c.frames; ++frame) {
        // Frames are taken strictly in order, because a delta chunk changes only part of what the
        // previous frame left on the canvas.
        ASSERT_TRUE(decoder->DecodeNext(&error)) << error;
        EXPECT_EQ(decoder->CurrentFrame(), frame);
        ExpectFrame(*decoder, frames[static_cast<std::size_t>(frame)], frame);
    }
}

using P = FlicPixels;
// The kinds are FLIC chunk numbers: 4 and 11 are eight- and six-bit colours, 7 and 12 word and
// byte changes, 13 black, 15 runs, 16 a raw copy and 18 the postage stamp. The 700-pixel rows
// matter because a packet's skip is one byte and reaches 255 columns at most, so crossing such a
// row takes several packets.
INSTANTIATE_TEST_SUITE_P(
    Files, FlicDecoderRoundTrip,
    testing::Values(
        RoundTrip{"FlcRunsAndWordChanges", true, 40, 24, 12, {}, {}, {4, 15, 7}},
        RoundTrip{"FlcOddWidthLastColumn", true, 33, 17, 10, {}, {}, {4, 15, 7}},
        RoundTrip{"FliRunsAndByteChanges", false, 40, 24, 12, {}, {}, {11, 15, 12}},
        RoundTrip{"FliEightBitColours", false, 31, 9, 6, {}, false, {4, 15, 12}},
        RoundTrip{"FlcSixBitColours", true, 16, 16, 4, {}, true, {11}},
        RoundTrip{"RawCopies", true, 20, 10, 5, {P::Copy, P::Delta, P::Copy, P::Copy}, {}, {16}},
        RoundTrip{"BlackFrame", false, 24, 12, 4, {P::Auto, P::Black, P::Delta}, {}, {13}},
        RoundTrip{"ByteChangesInAnFlc",
                  true,
                  25,
                  12,
                  5,
                  {P::Auto, P::DeltaFli, P::DeltaFli},
                  {},
                  {12, 7}},
        RoundTrip{
            "WordChangesInAnFli", false, 26, 12, 5, {P::Auto, P::DeltaFlc, P::Auto}, {}, {7, 12}},
        RoundTrip{
            "StampPrefixAndUnknownChunksSkipped", true, 32, 20, 4, {}, {}, {18, 0x3F3F}, true},
        RoundTrip{"WideRowsOverflowThePacketCount", true, 700, 3, 3, {}, {}, {15, 7}},
        RoundTrip{"WideFliRowsSkipFar", false, 700, 3, 3, {}, {}, {15, 12}},
        RoundTrip{"SingleFrame", false, 8, 8, 1, {}, {}, {15}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FlicDecoder, RingFrameLeadsBackToFrameZero) {
    for (const bool flc : {false, true}) {
        const auto frames = FlicTestFrames(30, 14, 6, !flc);
        const auto bytes = EncodeFlic(FlicWriteOptions::Sized(flc, 30, 14), frames);
        std::string error;
        auto decoder = OpenBytes(bytes, &error);
        ASSERT_TRUE(decoder) << error;
        ASSERT_TRUE(decoder->Reader().RingFrame());
        // Frame 5 is the last of six, so the next step has to use the ring frame, which turns the
        // last picture back into the first.
        ASSERT_TRUE(decoder->SeekTo(5, &error)) << error;
        ASSERT_TRUE(decoder->DecodeNext(&error)) << error;
        EXPECT_EQ(decoder->CurrentFrame(), 0);
        ExpectFrame(*decoder, frames[0], 0);
        // The ring frame only carries what differs from the last frame.
        EXPECT_TRUE(decoder->ChangedColours().test(32));
        // Entry 32 is in the range 32 to 47 that rotates from frame to frame; entry 100 is not.
        // Loading the first frame afresh would instead mark every entry that is not black.
        EXPECT_FALSE(decoder->ChangedColours().test(100));
        // Frame 1 is a change on top of frame 0, so it comes out right only if the ring frame
        // restored the canvas exactly.
        ASSERT_TRUE(decoder->DecodeNext(&error)) << error;
        ExpectFrame(*decoder, frames[1], 1);
    }
}

TEST(FlicDecoder, WithoutARingFrameDecodingStartsOver) {
    const auto frames = FlicTestFrames(30, 14, 3);
    FlicWriteOptions options = FlicWriteOptions::Sized(true, 30, 14);
    options.ring = false;
    auto decoder = OpenBytes(EncodeFlic(options, frames));
    ASSERT_TRUE(decoder);
    // Seven steps over three frames give 0, 1, 2, 0, 1, 2, 0 and so pass the end twice. The last
    // argument of ExpectFrame is only a label, here the step number.
    for (int frame = 0; frame < 7; ++frame) {
        ASSERT_TRUE(decoder->DecodeNext());
        EXPECT_EQ(decoder->CurrentFrame(), frame % 3);
        ExpectFrame(*decoder, frames[static_cast<std::size_t>(frame % 3)], frame);
    }
}

TEST(FlicDecoder, ChangedColoursNameTheEntriesAFrameChanged) {
    const auto frames = FlicTestFrames(16, 8, 3);
    auto decoder = OpenBytes(EncodeFlic(FlicWriteOptions::Sized(true, 16, 8), frames));
    ASSERT_TRUE(decoder);
    ASSERT_TRUE(decoder->DecodeNext());
    // Frame 0 changes every entry that is not black.
    for (int entry = 0; entry < 256; ++entry) {
        const bool black = frames[0].palette[entry * 3u] == 0 &&
                           frames[0].palette[entry * 3u + 1] == 0 &&
                           frames[0].palette[entry * 3u + 2] == 0;
        // A fresh decoder starts from a black palette, and an entry counts as changed only if its
        // value differs. Black entries therefore stay unmarked even though the first frame is a
        // complete one.
        EXPECT_EQ(decoder->ChangedColours().test(static_cast<std::size_t>(entry)), !black);
    }
    ASSERT_TRUE(decoder->DecodeNext());
    std::bitset<256> rotated;
    for (int entry = 32; entry < 48; ++entry) {
        rotated.set(static_cast<std::size_t>(entry));
    }
    // Comparing the whole set also proves that the marks from frame 0 were dropped; they describe
    // the latest frame only.
    EXPECT_EQ(decoder->ChangedColours(), rotated);
}

TEST(FlicDecoder, SeekingBackGivesTheSamePixelsAsAStraightDecode) {
    const auto frames = FlicTestFrames(30, 14, 9);
    auto decoder = OpenBytes(EncodeFlic(FlicWriteOptions::Sized(true, 30, 14), frames));
    ASSERT_TRUE(decoder);
    ASSERT_TRUE(decoder->SeekTo(7));
    // The snapshot has to hold canvas, palette and position together. Restoring it after a jump to
    // frame 2 must let frame 8 decode as if frame 7 had just been shown.
    const FlicFrameState seven = decoder->Snapshot();
    ASSERT_TRUE(decoder->SeekTo(2));
    ExpectFrame(*decoder, frames[2], 2);
    ASSERT_TRUE(decoder->Restore(seven));
    EXPECT_EQ(decoder->CurrentFrame(), 7);
    ASSERT_TRUE(decoder->DecodeNext());
    ExpectFrame(*decoder, frames[8], 8);
    // Nine frames are numbered 0 to 8, so 9 is out of range even though a ring frame follows the
    // last one.
    EXPECT_FALSE(decoder->SeekTo(9));
    FlicFrameState wrong = seven;
    // One pixel short of the canvas size. A state that does not fit this animation is refused.
    wrong.pixels.pop_back();
    EXPECT_FALSE(decoder->Restore(wrong));
    decoder->Restart();
    // Before the first frame the position is -1, so the next DecodeNext gives frame 0.
    EXPECT_EQ(decoder->CurrentFrame(), -1);
    EXPECT_TRUE(std::all_of(decoder->Pixels().begin(), decoder->Pixels().end(),
                            [](std::uint8_t p) { return p == 0; }));
}

// Frame 1 of a small FLC with its first chunk after the colour chunk patched by `patch`.
struct DamageCase {
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture anything. The second argument
    // is the offset of the chunk's first size byte.
    void (*patch)(std::vector<std::uint8_t>& bytes, std::size_t chunk);
    // Only a part of the message; the test looks for it anywhere in the error text.
    const char* reason;
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

class FlicDecoderDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(FlicDecoderDamage, GivesAnErrorAndKeepsGoingSafely) {
    const auto frames = FlicTestFrames(30, 14, 4);
    auto bytes = EncodeFlic(FlicWriteOptions::Sized(true, 30, 14), frames);
    // The intact file is opened once to find the chunk to damage. In the second frame a colour
    // chunk comes first and its size leads to the pixel chunk. The asserts on both kinds stop the
    // test if the encoder's layout changes, instead of patching the wrong bytes.
    std::size_t pixelChunk = 0;
    {
        auto decoder = OpenBytes(bytes);
        ASSERT_TRUE(decoder);
        const FlicFrameEntry& second = decoder->Reader().Frames()[1];
        const std::size_t colours = second.offset + kFlicFrameHeaderSize;
        ASSERT_EQ(GetU16LE(bytes.data() + colours + 4), kFlicColour256);
        pixelChunk = colours + GetU32LE(bytes.data() + colours);
        ASSERT_EQ(GetU16LE(bytes.data() + pixelChunk + 4), kFlicDeltaFlc);
    }
    GetParam().patch(bytes, pixelChunk);
    std::string error;
    auto decoder = OpenBytes(bytes, &error);
    // The damage is inside a chunk, so opening succeeds and the first frame still decodes. It
    // shows only when the second frame is reached.
    ASSERT_TRUE(decoder) << error;
    ASSERT_TRUE(decoder->DecodeNext(&error)) << error;
    EXPECT_FALSE(decoder->DecodeNext(&error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    // Messages count frames from one, while CurrentFrame counts from zero: "frame 2" is index 1.
    EXPECT_NE(error.find("frame 2"), std::string::npos) << error;
    // The position moves on even though the frame failed, so the next call tries the following
    // frame instead of the same one again.
    EXPECT_EQ(decoder->CurrentFrame(), 1);
    // Later frames and a restart still work.
    decoder->DecodeNext(&error);
    // A failed frame may leave the canvas half changed. Restart has to clear that, or frame 0
    // would not match.
    decoder->Restart();
    ASSERT_TRUE(decoder->DecodeNext(&error)) << error;
    ExpectFrame(*decoder, frames[0], 0);
}

// Overwrites the chunk's size field, low byte first: 0x7FFFFFF0 is stored as F0 FF FF 7F. The data
// itself keeps its length, so the size no longer fits it.
void SetSize(std::vector<std::uint8_t>& bytes, std::size_t chunk, std::uint32_t size) {
    bytes[chunk] = static_cast<std::uint8_t>(size);
    bytes[chunk + 1] = static_cast<std::uint8_t>(size >> 8);
    bytes[chunk + 2] = static_cast<std::uint8_t>(size >> 16);
    bytes[chunk + 3] = static_cast<std::uint8_t>(size >> 24);
}

// The header takes 6 bytes, so a size of 3 cannot even cover that, while 12 is a valid size that
// leaves only 6 bytes of data for the packets.
INSTANTIATE_TEST_SUITE_P(
    Chunks, FlicDecoderDamage,
    testing::Values(
        DamageCase{"SizePastTheFrame",
                   [](auto& bytes, std::size_t chunk) { SetSize(bytes, chunk, 0x7FFFFFF0); },
                   "damaged chunk"},
        DamageCase{"SizeBelowTheChunkHeader",
                   [](auto& bytes, std::size_t chunk) { SetSize(bytes, chunk, 3); },
                   "damaged chunk"},
        DamageCase{"PacketsPastTheChunk",
                   [](auto& bytes, std::size_t chunk) { SetSize(bytes, chunk, 12); }, "ends early"},
        DamageCase{"UnknownOpcode",
                   [](auto& bytes, std::size_t chunk) {
                       // Data begins at offset 6, after the size and the kind. With a single line,
                       // the word at offset 8 is read as its opcode, and the bytes 00 40 make
                       // 0x4000.
                       bytes[chunk + 6] = 1; // one line
                       bytes[chunk + 7] = 0;
                       bytes[chunk + 8] = 0x00;
                       bytes[chunk + 9] = 0x40; // top bits 01: no such opcode
                   },
                   "damaged"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FlicDecoder, ChunkCountBeyondTheFrameIsAnError) {
    auto bytes = EncodeFlic(FlicWriteOptions::Sized(true, 16, 8), FlicTestFrames(16, 8, 2));
    auto decoder = OpenBytes(bytes);
    ASSERT_TRUE(decoder);
    // Offset 6 in the frame header is the low byte of the chunk count. The open decoder reads its
    // own copy, so its frame table stays usable while the vector is changed.
    bytes[decoder->Reader().Frames()[0].offset + 6] = 50;
    std::string error;
    decoder = OpenBytes(bytes, &error);
    // The count is not checked on opening; the error comes when the frame is decoded and its
    // chunks run out.
    ASSERT_TRUE(decoder) << error;
    EXPECT_FALSE(decoder->DecodeNext(&error));
    EXPECT_NE(error.find("ends inside its chunk list"), std::string::npos) << error;
}

// A 6 × 4 canvas inside a larger buffer whose guard bytes must never change.
struct GuardedCanvas {
    static constexpr int kWidth = 6;
    static constexpr int kHeight = 4;
    // 64 guard bytes, 24 pixels and 64 more guard bytes. The pixels start as 0xEE too, so a pixel
    // that was never written can be told apart.
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(64 + kWidth * kHeight + 64, 0xEE);
    // Points into the buffer behind the front guard, so the view is valid only while this object
    // lives.
    FlicCanvasView View() { return {buffer.data() + 64, kWidth, kHeight}; }
    bool GuardsIntact() const {
        return std::all_of(buffer.begin(), buffer.begin() + 64,
                           [](std::uint8_t b) { return b == 0xEE; }) &&
               std::all_of(buffer.end() - 64, buffer.end(),
                           [](std::uint8_t b) { return b == 0xEE; });
    }
    // Skips the front guard: (2, 2) is byte 64 + 2 * 6 + 2 = 78.
    std::uint8_t At(int x, int y) const { return buffer[64 + y * kWidth + x]; }
};

TEST(FlicChunks, PacketsPastTheCanvasAreClipped) {
    {
        GuardedCanvas canvas;
        // Rows 2..9 of a 4-row picture: a 56-pixel fill and a literal past the row end, then
        // rows below the picture that are never reached.
        std::vector<std::uint8_t> data = {2, 0, 8, 0, 2, 3, 0xC8, 7, 2, 2, 1, 2, 0};
        // Row 2 has two packets. The first skips 3 columns and its count 0xC8 is -56, a fill with
        // 7, of which columns 3 to 5 are visible. The second is a literal of two bytes far
        // outside. Row 3 has no packets, and the data ends there although eight rows were
        // announced, which is fine because the other six are below the canvas.
        EXPECT_EQ(DecodeDeltaFli(data, canvas.View()), FlicChunkResult::Ok);
        EXPECT_TRUE(canvas.GuardsIntact());
        EXPECT_EQ(canvas.At(2, 2), 0xEE);
        EXPECT_EQ(canvas.At(3, 2), 7);
        EXPECT_EQ(canvas.At(5, 2), 7);
        EXPECT_EQ(canvas.At(0, 3), 0xEE);
        data.back() = 1; // row 3 promises a packet that is not there
        EXPECT_EQ(DecodeDeltaFli(data, canvas.View()), FlicChunkResult::Truncated);
    }
    {
        GuardedCanvas canvas;
        // Runs longer than a row: each row is clipped at its end.
        std::vector<std::uint8_t> data;
        for (int y = 0; y < GuardedCanvas::kHeight; ++y) {
            // One packet for each row: a positive count of 100 repeats the value y + 1. In the
            // byte-change chunk above it is the other way round, where a positive count means
            // literal bytes.
            data.insert(data.end(), {1, 100, static_cast<std::uint8_t>(y + 1)});
        }
        EXPECT_EQ(DecodeByteRun(data, canvas.View()), FlicChunkResult::Ok);
        EXPECT_TRUE(canvas.GuardsIntact());
        EXPECT_EQ(canvas.At(5, 3), 4);
        EXPECT_EQ(canvas.At(0, 0), 1);
    }
    {
        GuardedCanvas canvas;
        // Skip 9000 rows, then a last-column write and word packets far to the right.
        const std::vector<std::uint8_t> data = {2,    0, 0xD8, 0xDC, 0x09, 0x80, 1, 0, 4,
                                                0x80, 1, 2,    1,    0,    0,    3, 0};
        // 0xDCD8 is -9000 as a signed word, a skip that lands far below the canvas. The last
        // packet asks for three words with one byte left, yet the result is Ok, so lines out of
        // reach are not read to the end.
        EXPECT_EQ(DecodeDeltaFlc(data, canvas.View()), FlicChunkResult::Ok);
        EXPECT_TRUE(canvas.GuardsIntact());
        // Row 0: last column, then 128 words from column 4; row 1: last column, then a
        // literal of 127 words that the chunk does not hold.
        const std::vector<std::uint8_t> near = {2, 0, 0x01, 0x80, 1, 0, 4, 0x80,
                                                7, 8, 0x09, 0x80, 1, 0, 0, 0x7F};
        // What was decoded before the data ran out stays on the canvas: the run in row 0 and the
        // last column of row 1.
        EXPECT_EQ(DecodeDeltaFlc(near, canvas.View()), FlicChunkResult::Truncated);
        EXPECT_TRUE(canvas.GuardsIntact());
        // The run repeats the word 7, 8 from column 4, so only its first copy fits. The value 1
        // that the opcode put in column 5 is replaced by the 8.
        EXPECT_EQ(canvas.At(4, 0), 7);
        EXPECT_EQ(canvas.At(5, 0), 8); // the run wrote over the last column
        EXPECT_EQ(canvas.At(5, 1), 9);
        EXPECT_EQ(canvas.At(0, 1), 0xEE);
    }
    {
        GuardedCanvas canvas;
        // Ten of the 24 pixels. They are copied before the shortage is reported, so the last one
        // written is index 9, which is column 3 of row 1.
        const std::vector<std::uint8_t> data(10, 3);
        EXPECT_EQ(DecodeCopy(data, canvas.View()), FlicChunkResult::Truncated);
        EXPECT_TRUE(canvas.GuardsIntact());
        EXPECT_EQ(canvas.At(3, 1), 3);
        EXPECT_EQ(canvas.At(5, 3), 0xEE);
    }
}

TEST(FlicChunks, ColourPacketsPastTheTableAreDroppedAndSixBitsWiden) {
    FlicPalette palette{};
    std::bitset<256> changed;
    // Skip to entry 254, then four colours: two fit, two fall off the end.
    std::vector<std::uint8_t> data = {1, 0, 254, 4};
    for (int i = 0; i < 4; ++i) {
        data.insert(data.end(), {63, 32, 1});
    }
    EXPECT_EQ(DecodeColourChunk(data, true, palette, changed), FlicChunkResult::Ok);
    // Widening repeats the top bits at the bottom: 32 becomes 32 * 4 + 2 = 130, and 63 reaches the
    // full 255, which a plain shift would leave at 252.
    EXPECT_EQ(palette[254], (FlicColour{255, 130, 4}));
    EXPECT_EQ(palette[255], (FlicColour{255, 130, 4}));
    // Only the two stored entries are marked; the dropped ones must not wrap round to entries 0
    // and 1.
    EXPECT_EQ(changed.count(), 2u);
    EXPECT_EQ(WidenSixBits(0), 0);
    EXPECT_EQ(WidenSixBits(63), 255);
    // Ten colour bytes remain, three whole colours and one byte. The missing part belongs to a
    // colour past the table, but the chunk still counts as truncated.
    data.resize(data.size() - 2);
    EXPECT_EQ(DecodeColourChunk(data, false, palette, changed), FlicChunkResult::Truncated);
}

} // namespace
} // namespace kv::formats
