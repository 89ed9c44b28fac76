/*
 * Writes one picture for each listed kind, as picture0.pic to picture4.pic, varying resolution and
 * file header with the kind.
 */
#include "fixtures/PictFixtures.h"
#include "fixtures/SeedFiles.h"

#include <iostream>
#include <string>

using namespace kv::fixtures::pict;

using kv::seeds::Write;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: seed_PictReader DIRECTORY\n";
        return 2;
    }
    const std::string directory = argv[1];
    int n = 0;
    for (const PictKind kind : {PictKind::Bitmap, PictKind::PackedIndexed, PictKind::Direct,
                                PictKind::QuickTime, PictKind::Version1}) {
        PictSpec shape;
        shape.kind = kind;
        // In 16.16 fixed point, as PICT keeps resolutions, 144 in the upper half means 144.0.
        shape.headerRes = kind == PictKind::Direct ? 144u << 16 : 0;
        shape.fileHeader = kind != PictKind::Bitmap;
        Write(directory, "picture" + std::to_string(n++) + ".pic", MakePict(shape));
    }
    return 0;
}
