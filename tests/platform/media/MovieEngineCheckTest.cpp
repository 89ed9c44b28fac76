#include "platform/media/MovieEngineCheck.h"

#include "platform/media/MediaDevices.h"

#include <gtest/gtest.h>

using namespace kv::media;

TEST(MediaMovieEngine, StartsAndReportsQuickTimeSupport) {
    const MovieEngineStatus status = InitializeMovieEngine();
    EXPECT_EQ(status.result, MovieEngineStatus::Ok);
    EXPECT_GE(status.version, 1000);
}

TEST(MediaMovieEngine, DemuxerListMustNameMov) {
    EXPECT_TRUE(DemuxerListHasQuickTime("avi,mov,mp4,m4a,3gp,3g2,mj2,wav"));
    EXPECT_TRUE(DemuxerListHasQuickTime("avi\nmov\nwav"));
    EXPECT_FALSE(DemuxerListHasQuickTime("avi,movie,wav"));
    EXPECT_FALSE(DemuxerListHasQuickTime(""));
}

TEST(MediaDevices, SynthesizerNeedsItsSoundFont) {
    // With the discarding sink as the output, only the SoundFont can be missing.
    const EngineDeviceProbe probe(true);
    EXPECT_TRUE(probe.CanPlayWave());
    // The install script installs the SoundFont.
    EXPECT_TRUE(probe.CanPlayMidi());
    EXPECT_TRUE(DefaultSoundFontPath().endsWith(".sf2"));
}
