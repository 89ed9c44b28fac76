// Writes one header of each kind the picture facts target reads.
#include "fixtures/EpsFixtures.h"
#include "fixtures/ImageEdgeFixtures.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        return 1;
    }
    const std::filesystem::path dir = argv[1];
    // An output stream does not create missing folders, so they have to exist before the loop
    // opens its files.
    std::filesystem::create_directories(dir);
    using namespace kv::fixtures;
    // The first string is the whole file name, with no extension added, so two equal names would
    // leave only the later picture.
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds{
        {"bmp", BmpFile(9, 3, 8, 1)},
        {"pcx", PcxFile(9, 3, 1, 4, 150)},
        {"dcx", DcxFile({PcxFile(9, 3, 1, 1), PcxFile(5, 2, 8, 1)})},
        {"tga", Tga16GreyFile(5, 3, true)},
        {"gif", GifFullTableFile(8, 4)},
        {"ico", IcoFile()},
        {"wmf", PlaceableWmfFile(1000, 700, 576)},
        {"eps", DosEpsFile("%!PS-Adobe-3.0 EPSF-3.0\n", {}, TinyTiffStart())},
        {"epswmf", DosEpsFile("%!PS-Adobe-3.0 EPSF-3.0\n", PlaceableWmfFile(), {})},
    };
    for (const auto& [name, bytes] : seeds) {
        // Binary mode and the explicit size keep zero and line-feed bytes in the headers
        // unchanged.
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    return 0;
}
