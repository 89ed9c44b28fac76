/*
 * Checks case by case which device type a file path gives: wave audio, sequencer or digital video,
 * picked by the extension in upper or lower case. A path ending in .mpeg or .txt, or without an
 * extension, must give an empty optional instead of a default device.
 */
#include "platform/media/MciMedia.h"

#include <gtest/gtest.h>

namespace {

using kv::media::DeviceTypeForFile;
using kv::media::MciDeviceType;

// The device a file opens on follows its type, whatever spelling its extension has.
TEST(MediaDeviceType, FollowsTheTypeOfTheExtension) {
    struct Case {
        const char* path;
        std::optional<MciDeviceType> type;
    };
    const Case cases[] = {
        {"/s/tone.wav", MciDeviceType::WaveAudio},
        {"/s/tone.WAVE", MciDeviceType::WaveAudio},
        {"/s/song.mid", MciDeviceType::Sequencer},
        {"/s/song.midi", MciDeviceType::Sequencer},
        {"/s/song.RMI", MciDeviceType::Sequencer},
        {"/s/clip.avi", MciDeviceType::DigitalVideo},
        {"/s/clip.mpeg", std::nullopt},
        {"/s/notes.txt", std::nullopt},
        {"/s/noextension", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeviceTypeForFile(c.path), c.type) << c.path;
    }
}

} // namespace
