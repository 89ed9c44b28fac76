/*
 * Writes five EPS files into the given directory as starting inputs: one from the program's own
 * writer, two of plain text, and two built around a metafile or the start of a TIFF.
 */
#include "fixtures/EpsFixtures.h"
#include "fixtures/SeedFiles.h"
#include "platform/formats/eps/DosEpsWriter.h"

#include <fstream>
#include <iostream>
#include <string>

using namespace kv::fixtures;
using namespace kv::formats;

using kv::seeds::Write;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: seed_DosEpsReader DIRECTORY\n";
        return 2;
    }
    const std::string directory = argv[1];
    RgbImage image{6, 4, {}, 96, 96};
    // 24 is 6 x 4 pixels; the first component climbs to 23 * 10 = 230, which still fits a byte.
    for (int i = 0; i < 24; ++i) {
        image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(i * 10), 50, 200});
    }
    DosEpsOptions options;
    options.headerChecksum = true;
    Write(directory, "written.eps", WriteDosEps(image, options));
    const std::string ps = PlainEpsText("%%BoundingBox: 0 0 100 50");
    Write(directory, "plain.eps", TextBytes(ps));
    // "(atend)" puts the bounding box off to a later comment.
    Write(directory, "atend.eps",
          TextBytes(PlainEpsText("%%BoundingBox: (atend)", "%%BoundingBox: 1 2 3 4")));
    Write(directory, "metafile.eps", DosEpsFile(ps, {1, 0, 9, 0, 0, 3}, {}, true));
    Write(directory, "tiff.eps", DosEpsFile(ps, {}, TinyTiffStart()));
    return 0;
}
