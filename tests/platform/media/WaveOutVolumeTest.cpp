/*
 * Checks how a slider position becomes a volume word for two channels, and how device 0 keeps its
 * volume and calls listeners when it changes. The last step puts back the full volume that the
 * test expects at its start.
 */
#include "platform/media/WaveOutVolume.h"

#include <gtest/gtest.h>

using namespace kv::media;

TEST(MediaWaveOutVolume, SliderValuesGiveTheLevelInBothChannels) {
    struct Case {
        int slider;
        std::uint32_t level;
    };
    // Expected levels are 65535 - 64 * slider below 500 and 64 * (1000 - slider) from there: 499
    // gives 65535 - 31936 = 33599, 500 gives 32000. Positions outside 0 to 1000 count as the
    // nearer end.
    for (const Case& c : {Case{0, 65535}, Case{499, 33599}, Case{500, 32000}, Case{750, 16000},
                          Case{1000, 0}, Case{-5, 65535}, Case{1200, 0}}) {
        EXPECT_EQ(WaveVolumeWord(c.slider), c.level << 16 | c.level) << c.slider;
    }
}

TEST(MediaWaveOutVolume, TheOneDeviceKeepsItsVolumeAndTellsThePlayers) {
    ASSERT_EQ(waveOutGetVolume(0), 0xFFFFFFFFu);
    EXPECT_DOUBLE_EQ(WaveOutLevel(), 1.0);
    int told = 0;
    const int listener = AddWaveVolumeListener([&] { ++told; });
    // One channel at 65535 and the other at 0 average to half, hence 0.5 below.
    EXPECT_TRUE(waveOutSetVolume(0, 0x0000FFFFu)); // left channel only
    EXPECT_EQ(told, 1);
    EXPECT_DOUBLE_EQ(WaveOutLevel(), 0.5);
    EXPECT_TRUE(waveOutSetVolume(0, 0x0000FFFFu));
    EXPECT_EQ(told, 1); // no change, no call
    EXPECT_FALSE(waveOutSetVolume(1, 0));
    EXPECT_FALSE(waveOutGetVolume(1).has_value());
    RemoveWaveVolumeListener(listener);
    EXPECT_TRUE(waveOutSetVolume(0, 0xFFFFFFFFu));
    EXPECT_EQ(told, 1);
}
