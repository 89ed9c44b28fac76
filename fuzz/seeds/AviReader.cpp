/*
 * Writes four small AVI files into the given directory as starting inputs for the AVI reader. Two
 * are built from one layout, which is changed between them, and two are OpenDML files.
 */
#include "fixtures/RiffFixtures.h"
#include "fixtures/SeedFiles.h"

#include <fstream>
#include <iostream>
#include <string>

using namespace kv::test;

using kv::seeds::Write;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: seed_AviReader DIRECTORY\n";
        return 2;
    }
    const std::string directory = argv[1];

    AviLayout movie;
    AviStreamLayout video = VideoStream("cvid", FourCC("cvid"), 160, 120, 24);
    video.name = "Video";
    AviStreamLayout sound = AudioStream(WaveFormatOf(2, 1, 22050, 4, 256, 11155), 40);
    sound.name = "Sound";
    movie.streams = {video, sound};
    movie.index = VideoIndex(12, 4);
    // Entry for stream 1, the sound, next to the video entries; "wb" is the AVI code for audio
    // data.
    movie.index.push_back({1, "wb", 0x10, 256});
    Write(directory, "video-audio.avi", BuildAvi(movie));

    AviLayout three = movie;
    three.streams.push_back(AudioStream(WaveFormatOf(1, 2, 44100, 16), 100));
    // Replaces the video in the copied layout. A negative height is the bitmap convention for rows
    // stored top-down, here 48 of them.
    three.streams[0] = VideoStream("mrle", 1, 64, -48, 8);
    three.legacyIndex = false;
    Write(directory, "three-streams-no-index.avi", BuildAvi(three));

    Write(directory, "opendml.avi",
          BuildOpenDmlAvi(VideoStream("MJPG", FourCC("MJPG"), 32, 32, 24),
                          {{true, false, true}, {false, true}}, false));
    Write(directory, "opendml-idx1.avi",
          BuildOpenDmlAvi(VideoStream("cvid", FourCC("cvid"), 32, 32, 24),
                          {{true, false}, {true}, {false, false, true}}, true));
    return 0;
}
