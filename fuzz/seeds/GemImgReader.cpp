/*
 * Writes four GEM images into the given directory as starting inputs, with one, four, eight and
 * two planes.
 */
#include "fixtures/GemFixtures.h"
#include "fixtures/SeedFiles.h"

#include <fstream>
#include <iostream>
#include <string>

using namespace kv::fixtures;

using kv::seeds::Write;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: seed_GemImgReader DIRECTORY\n";
        return 2;
    }
    const std::string directory = argv[1];
    Write(directory, "mono.img", EncodeGemImg(GemSamplePicture(64, 24, 1, 1)));
    Write(directory, "four-planes.img", EncodeGemImg(GemSamplePicture(40, 20, 4, 2)));
    // 33 pixels are four full bytes and one bit per plane, so rows end in a partly used byte.
    Write(directory, "eight-planes.img", EncodeGemImg(GemSamplePicture(33, 16, 8, 3)));
    GemImgPicture colour = GemSamplePicture(24, 12, 2, 2);
    // Two planes give four indices, hence four colours.
    colour.ximgPalette = {{1000, 1000, 1000}, {1000, 0, 0}, {0, 500, 0}, {0, 0, 1000}};
    Write(directory, "ximg.img", EncodeGemImg(colour));
    return 0;
}
