/*
 * Checks that the right icon image is pulled out of an executable or icon file and comes back as a
 * one-image icon file. Most tests build a container in memory, run it through Extract and let
 * ExpectSingleIcon compare the bytes with the image built from the same spec. The parameterised
 * cases repeat one icon list in four containers, so that the choice of image cannot depend on the
 * container. The ranking rule is also tested directly on directory entries, and the last tests
 * damage or cut the input.
 */
#include "platform/formats/exe/IconReader.h"

#include "fixtures/ExeFixtures.h"
#include "platform/formats/core/Bytes.h"

#include <gtest/gtest.h>

namespace kv::formats {
namespace {

namespace fx = fixtures::exe;
using fx::Bytes;
using fx::IconSpec;

std::optional<Bytes> Extract(const Bytes& file) {
    MemorySource source(file);
    return ExtractFirstIcon(source);
}

// The icon file holds exactly one image: the one built from `expected`.
void ExpectSingleIcon(const std::optional<Bytes>& icon, const IconSpec& expected) {
    // The ASSERT lines leave only this helper, not the test that called it, so code after a call
    // still runs when they fail.
    ASSERT_TRUE(icon);
    const Bytes image = fx::IconImage(expected);
    // 22 bytes are the 6-byte icon directory plus one 16-byte entry, which is why the offset field
    // at 18 must also read 22. The size has to be asserted first because the reads below index
    // straight into the buffer.
    ASSERT_EQ(icon->size(), 22 + image.size());
    EXPECT_EQ(GetU16LE(icon->data()), 0);
    EXPECT_EQ(GetU16LE(icon->data() + 2), 1);
    EXPECT_EQ(GetU16LE(icon->data() + 4), 1);
    // Width and height have one byte each in the entry, so 256 is stored as 0; the remainder gives
    // the same value.
    EXPECT_EQ((*icon)[6], expected.width % 256);
    EXPECT_EQ((*icon)[7], expected.height % 256);
    EXPECT_EQ(GetU16LE(icon->data() + 12), expected.bits);
    EXPECT_EQ(GetU32LE(icon->data() + 14), image.size());
    EXPECT_EQ(GetU32LE(icon->data() + 18), 22u);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), icon->begin() + 22));
}

enum class Container { Pe32, Pe64, Ne, IconFile };

Bytes Wrap(Container container, const std::vector<IconSpec>& icons) {
    switch (container) {
    case Container::Pe32:
        return fx::MakePe(fx::IconResources(icons));
    case Container::Pe64:
        return fx::MakePe(fx::IconResources(icons), {.pe64 = true});
    case Container::Ne:
        return fx::MakeNe(fx::IconResources(icons));
    case Container::IconFile:
        break;
    }
    // IconFile breaks out of the switch to reach this return. With no default label, a compiler
    // can still warn about an enumerator that has no case.
    return fx::MakeIconFile(icons);
}

class IconContainers : public ::testing::TestWithParam<Container> {};

TEST_P(IconContainers, StandardSizeWithMostColoursIsChosen) {
    // Entries 1 and 2 both measure 32 and differ only in depth, so 8 bits beat 4. The 48-pixel
    // image is just as deep but 16 pixels off, which shows that size is weighed before colours.
    const std::vector<IconSpec> icons = {
        {16, 16, 4, 0x01}, {32, 32, 4, 0x02}, {32, 32, 8, 0x03}, {48, 48, 8, 0x04}};
    ExpectSingleIcon(Extract(Wrap(GetParam(), icons)), icons[2]);
}

TEST_P(IconContainers, WithoutThirtyTwoTheNearestSizeIsChosen) {
    // The distances from 32 are 16, 32 and 8, so the 24-pixel image wins even though its single
    // bit is the lowest depth here.
    const std::vector<IconSpec> icons = {{16, 16, 4, 0x01}, {64, 64, 4, 0x02}, {24, 24, 1, 0x03}};
    ExpectSingleIcon(Extract(Wrap(GetParam(), icons)), icons[2]);
}

INSTANTIATE_TEST_SUITE_P(Containers, IconContainers,
                         ::testing::Values(Container::Pe32, Container::Pe64, Container::Ne,
                                           Container::IconFile),
                         [](const auto& info) {
                             switch (info.param) {
                             case Container::Pe32:
                                 return std::string("Pe32");
                             case Container::Pe64:
                                 return std::string("Pe32Plus");
                             case Container::Ne:
                                 return std::string("Ne");
                             case Container::IconFile:
                                 break;
                             }
                             return std::string("IconFile");
                         });

TEST(IconReader, ChoiceRanksDistanceThenSizeThenColours) {
    struct Case {
        std::vector<IconImageEntry> entries;
        std::size_t chosen;
    };
    // In the first row the sizes match and 32 bits beat 4. In the second, 16 and 48 are both 16
    // away from 32. In the third, a stored 0 means 256, which is 224 away against 16. In the
    // fourth the bit depth is 0, so the third field, 2 against 16 colours, decides.
    const std::vector<Case> cases = {
        {{{32, 32, 16, 1, 4, 0}, {32, 32, 0, 1, 32, 0}}, 1},
        {{{16, 16, 16, 1, 4, 0}, {48, 48, 16, 1, 4, 0}}, 1}, // equally far: the larger
        {{{0, 0, 0, 1, 32, 0}, {16, 16, 16, 1, 4, 0}}, 1},   // 256 is far from 32
        {{{32, 32, 2, 0, 0, 0}, {32, 32, 16, 0, 0, 0}}, 1},  // colours from the colour count
        {{{32, 32, 0, 1, 8, 0}, {32, 32, 0, 1, 8, 0}}, 0},   // a tie keeps the first
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(ChooseIconImage(cases[i].entries), cases[i].chosen) << i;
    }
}

TEST(IconReader, FirstGroupIsTheFileIcon) {
    auto resources = fx::IconResources({{32, 32, 4, 0x0A}}, 1, 1);
    // Same size but deeper than the first icon: if the images of both groups were ranked together,
    // this one would win.
    const auto second = fx::IconResources({{32, 32, 8, 0x0B}}, 2, 10);
    resources.insert(resources.end(), second.begin(), second.end());
    ExpectSingleIcon(Extract(fx::MakePe(resources)), {32, 32, 4, 0x0A});
}

TEST(IconReader, FilesWithoutAUsableIconGiveNothing) {
    EXPECT_FALSE(Extract({}));
    EXPECT_FALSE(Extract(Bytes(64, 'x')));
    // A well-formed executable whose one resource is of type 16, version information, so there is
    // no icon group to follow.
    EXPECT_FALSE(Extract(fx::MakePe({{16, 1, fx::MakeVersionResource({}, true)}})));
    // A group naming an image that is not there.
    auto resources = fx::IconResources({{32, 32, 4, 0x01}});
    resources.erase(resources.begin()); // drop the image, keep the group
    EXPECT_FALSE(Extract(fx::MakePe(resources)));
    EXPECT_FALSE(Extract(fx::MakeNe(resources)));
    // An icon file whose only image lies past its end.
    Bytes ico = fx::MakeIconFile({{32, 32, 4, 0x01}});
    // The entry follows the 6-byte directory and keeps its image offset at byte 12, the field
    // ExpectSingleIcon reads at 18.
    fx::Set32(ico, 6 + 12, 0x7FFFFFF0);
    EXPECT_FALSE(Extract(ico));
}

TEST(IconReader, IconFileEntryPastTheEndIsSkipped) {
    Bytes ico = fx::MakeIconFile({{32, 32, 8, 0x01}, {32, 32, 4, 0x02}});
    // The 8-bit image would win on colours if it were not skipped. Its offset is so near the top
    // of 32 bits that adding a size of 256 or more wraps round, so a bounds check done in 32 bits
    // could miss it.
    fx::Set32(ico, 6 + 12, 0xFFFFFF00); // the 8-bit image's offset
    ExpectSingleIcon(Extract(ico), {32, 32, 4, 0x02});
}

TEST(IconReader, CutFilesGiveAWholeImageOrNothing) {
    const std::vector<IconSpec> icons = {{16, 16, 4, 0x05}, {32, 32, 4, 0x06}};
    for (const Bytes& file : {fx::MakePe(fx::IconResources(icons)),
                              fx::MakeNe(fx::IconResources(icons)), fx::MakeIconFile(icons)}) {
        std::size_t found = 0;
        // The step of 3 keeps the run short while still cutting at many places in headers, tables
        // and pixels. The full length is left to the check after the loop.
        for (std::size_t length = 0; length < file.size(); length += 3) {
            const Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
            const auto icon = Extract(prefix);
            if (!icon) {
                continue;
            }
            ++found;
            // Whichever image is still whole, never a part of one.
            const Bytes small = fx::IconImage(icons[0]);
            const Bytes large = fx::IconImage(icons[1]);
            const Bytes image(icon->begin() + 22, icon->end());
            EXPECT_TRUE(image == small || image == large) << length;
        }
        // Without this count the loop would also pass if every prefix gave nothing.
        EXPECT_GT(found, 0u);
        ExpectSingleIcon(Extract(file), icons[1]);
    }
}

} // namespace
} // namespace kv::formats
