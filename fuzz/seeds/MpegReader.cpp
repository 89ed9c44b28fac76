/*
 * Writes MPEG inputs: three program streams whose descriptions start from the same one, a bare
 * video stream and a run of audio frames.
 */
#include "fixtures/MovieFixtures.h"
#include "fixtures/SeedFiles.h"

#include <fstream>
#include <iostream>
#include <string>

using namespace kv::fixtures;

using kv::seeds::Write;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: seed_MpegReader DIRECTORY\n";
        return 2;
    }
    const std::string directory = argv[1];
    MpegSpec mpeg1;
    mpeg1.packs = 8;
    Write(directory, "mpeg1.mpg", MakeProgramStream(mpeg1));

    // The copy keeps the eight packs; untimed below starts from mpeg1 again, so nothing set here
    // reaches it.
    MpegSpec mpeg2 = mpeg1;
    mpeg2.mpeg2 = true;
    mpeg2.width = 720;
    mpeg2.height = 576;
    mpeg2.rateCode = 3;
    mpeg2.extN = 1;
    Write(directory, "mpeg2.mpg", MakeProgramStream(mpeg2));

    MpegSpec untimed = mpeg1;
    untimed.timestamps = false;
    untimed.audio = false;
    Write(directory, "untimed.mpg", MakeProgramStream(untimed));

    Write(directory, "elementary.m1v", MakeVideoElementary(3, 5));

    Bytes audio;
    // Each turn puts one more equal frame behind those gathered so far, three in the end.
    for (int i = 0; i < 3; ++i) {
        audio = Cat({audio, AudioFrame(3, 1, 9, 1, false, 384)});
    }
    Write(directory, "audio.mp3", audio);
    return 0;
}
