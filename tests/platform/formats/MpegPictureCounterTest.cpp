/*
 * Feeds hand-built MPEG video streams to the picture counter in pieces of many sizes and checks
 * that the totals stay the same. A builder strings together a sequence header, pictures and an end
 * code, with or without the extension that tells whole frames from single fields. For each piece
 * size the parameterized test feeds a new counter, finishes it and only then reads its totals. A
 * last test checks the one-call helper on a whole stream and on an empty one.
 */
#include "platform/formats/mpeg/MpegPictureCounter.h"

#include "fixtures/MovieFixtures.h"

#include <gtest/gtest.h>
#include <string>

namespace kv::formats {
namespace {

using fixtures::Bytes;
using fixtures::Cat;

// The picture coding extension of MPEG-2 with the given picture structure.
Bytes CodingExtension(unsigned structure) {
    // The structure sits in the low two bits of the third byte: 1 is a top field, 2 a bottom field
    // and 3 a whole frame, so 3 gives 0xF3.
    return Cat({fixtures::StartCode(0xB5),
                Bytes{0x8F, 0xFF, static_cast<std::uint8_t>(0xF0 | structure), 0x80}});
}

// `count` pictures, each with its slice and filler of `spacing` bytes.
Bytes Pictures(unsigned count, std::size_t spacing, int structure = -1) {
    Bytes out = fixtures::SequenceHeader(352, 288, 2, 3);
    for (unsigned i = 0; i < count; ++i) {
        out = Cat({out, fixtures::PictureHeader()});
        // A negative structure leaves the extension out, as in an MPEG-1 stream, where each
        // picture is a whole frame.
        if (structure >= 0) {
            out = Cat({out, CodingExtension(static_cast<unsigned>(structure))});
        }
        // The filler holds no zero bytes, so it cannot form a start code that would add to the
        // count.
        out = Cat({out, fixtures::StartCode(0x01), Bytes(spacing, 0x22)});
    }
    return Cat({out, fixtures::StartCode(0xB7)});
}

struct CounterCase {
    const char* name;
    Bytes stream;
    std::uint64_t pictures;
    std::uint64_t frames;
};

void PrintTo(const CounterCase& c, std::ostream* os) {
    *os << c.name;
}

class MpegPictureCounting : public ::testing::TestWithParam<CounterCase> {};

// Every piece size puts some start code across the seam between two pieces.
TEST_P(MpegPictureCounting, CountsTheSameWhateverThePieces) {
    const auto& c = GetParam();
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5},
                                    std::size_t{7}, std::size_t{4093}, c.stream.size()}) {
        SCOPED_TRACE(piece);
        MpegPictureCounter counter;
        for (std::size_t at = 0; at < c.stream.size(); at += piece) {
            const std::size_t n = std::min(piece, c.stream.size() - at);
            counter.Feed(std::span(c.stream).subspan(at, n));
        }
        // One case ends on a bare picture start code and still expects that picture in the totals,
        // so they are read only after Finish.
        counter.Finish();
        EXPECT_EQ(counter.Pictures(), c.pictures);
        EXPECT_EQ(counter.Frames(), c.frames);
    }
}

// Two fields make one frame: 12 field pictures give 6 frames, and 3 give 2, since the last field
// has no partner.
INSTANTIATE_TEST_SUITE_P(
    Cases, MpegPictureCounting,
    ::testing::Values(CounterCase{"Mpeg1Frames", Pictures(25, 100), 25, 25},
                      // 997 bytes apart: the pictures fall on every side of the held block.
                      CounterCase{"LongerThanTheHeldBytes", Pictures(700, 997), 700, 700},
                      CounterCase{"Mpeg2FramePictures", Pictures(12, 50, 3), 12, 12},
                      CounterCase{"Mpeg2TopFieldsPairUp", Pictures(12, 50, 1), 12, 6},
                      CounterCase{"Mpeg2BottomFieldsPairUp", Pictures(12, 50, 2), 12, 6},
                      CounterCase{"LoneFieldCountsAsAFrame", Pictures(3, 50, 1), 3, 2},
                      CounterCase{"EndsInsideAPictureHeader",
                                  Cat({Pictures(4, 10), fixtures::StartCode(0x00)}), 5, 5},
                      CounterCase{"NoPictures", Bytes(5000, 0), 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MpegPictureCounter, WholeStreamHelperAgreesWithThePieces) {
    EXPECT_EQ(CountElementaryFrames(Pictures(40, 300, 1)), 20u);
    EXPECT_EQ(CountElementaryFrames({}), 0u);
}

} // namespace
} // namespace kv::formats
