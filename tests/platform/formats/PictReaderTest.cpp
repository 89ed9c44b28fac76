/*
 * Builds PICT files of several kinds in memory and checks the image description the reader derives
 * from them: codec, name, size, depth and resolution. Small functions vary one basic shape, and
 * the parameterized test compares each result with its expected values. Two further tests cover
 * input that is no picture and files cut at many lengths, where an error must stand in for the
 * description.
 */
#include "platform/formats/quicktime/PictReader.h"

#include "fixtures/PictFixtures.h"
#include "platform/formats/core/Bytes.h"

#include <gtest/gtest.h>
#include <string>

namespace kv::formats {
namespace {

using fixtures::pict::MakePict;
using fixtures::pict::PictKind;
using fixtures::pict::PictSpec;

// The size is compared with the shape itself, so only the derived values are listed here. The
// resolution is 16.16 fixed point, in which 72 dpi is 72 << 16.
struct PictCase {
    const char* name;
    PictSpec shape;
    const char* code;
    const char* compressor;
    unsigned depth;
    std::uint32_t resolution;
};

void PrintTo(const PictCase& c, std::ostream* os) {
    *os << c.name;
}

class PictDescription : public ::testing::TestWithParam<PictCase> {};

TEST_P(PictDescription, ComesFromTheFrameHeaderAndFirstPixels) {
    const auto& c = GetParam();
    const auto bytes = MakePict(c.shape);
    const auto result = ReadPictDescription(MemorySource(bytes));
    // Stops the test on failure, since the reference below needs a description to refer to.
    ASSERT_TRUE(result.description) << result.error;
    const QtImageDescription& d = *result.description;
    EXPECT_EQ(FourCCChars(d.compressionType), c.code);
    EXPECT_EQ(d.compressorName, c.compressor);
    EXPECT_EQ(d.width, c.shape.width);
    EXPECT_EQ(d.height, c.shape.height);
    EXPECT_EQ(d.depth, c.depth);
    EXPECT_EQ(d.horizontalResolution, c.resolution);
    EXPECT_EQ(d.verticalResolution, c.resolution);
}

// The defaults leave the header resolution at zero, so the resolution of the pixel map is the one
// that counts.
PictSpec Shape(PictKind kind, bool fileHeader = true, std::uint32_t headerRes = 0,
               std::uint32_t pixmapRes = 72u << 16) {
    PictSpec s;
    s.kind = kind;
    s.fileHeader = fileHeader;
    s.headerRes = headerRes;
    s.pixmapRes = pixmapRes;
    s.width = 120;
    s.height = 90;
    return s;
}

// Takes its argument by value, so the caller's shape keeps its leading opcodes.
PictSpec Bare(PictSpec s) {
    s.leadingOpcodes = false;
    return s;
}

// A header resolution that is not zero beats the pixel map: with 300 and 150 dpi the result is
// 300. The version 1 picture is expected with a depth of 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictDescription,
    ::testing::Values(
        PictCase{"Bitmap", Shape(PictKind::Bitmap), "qdrw", "QuickDraw", 1, 72u << 16},
        PictCase{"PackedIndexed", Shape(PictKind::PackedIndexed), "qdrw", "QuickDraw", 8,
                 72u << 16},
        PictCase{"DirectWithPixelMapResolution", Shape(PictKind::Direct, true, 0, 150u << 16),
                 "qdrw", "QuickDraw", 32, 150u << 16},
        PictCase{"ExtendedHeaderResolutionWins",
                 Shape(PictKind::Direct, true, 300u << 16, 150u << 16), "qdrw", "QuickDraw", 32,
                 300u << 16},
        PictCase{"WithoutTheFileHeader", Shape(PictKind::PackedIndexed, false), "qdrw", "QuickDraw",
                 8, 72u << 16},
        PictCase{"PixelsRightAfterTheHeader", Bare(Shape(PictKind::PackedIndexed)), "qdrw",
                 "QuickDraw", 8, 72u << 16},
        PictCase{"CompressedByQuickTime", Shape(PictKind::QuickTime, true, 0, 96u << 16), "jpeg",
                 "Photo - JPEG", 24, 96u << 16},
        PictCase{"VersionOne", Shape(PictKind::Version1), "qdrw", "QuickDraw", 0, 72u << 16}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictReader, OtherFilesAreNoPictures) {
    const std::vector<std::uint8_t> none;
    EXPECT_FALSE(ReadPictDescription(MemorySource(none)).description);
    const std::vector<std::uint8_t> noise(2000, 0x42);
    const auto result = ReadPictDescription(MemorySource(noise));
    EXPECT_FALSE(result.description);
    // A refusal has to come with a text.
    EXPECT_FALSE(result.error.empty());
}

TEST(PictReader, EveryTruncationGivesADescriptionOrAnError) {
    const auto bytes = MakePict(Shape(PictKind::QuickTime));
    for (std::size_t length = 0; length <= bytes.size(); length += 5) {
        const std::vector<std::uint8_t> cut(bytes.begin(),
                                            bytes.begin() + static_cast<std::ptrdiff_t>(length));
        const auto result = ReadPictDescription(MemorySource(cut));
        // The two sides must differ, so a result with both a description and an error fails, and
        // so does one with neither.
        EXPECT_NE(result.description.has_value(), !result.error.empty()) << length;
    }
}

} // namespace
} // namespace kv::formats
