// Writes one file of each kind the image headers fuzz target looks at.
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
    // Needed first, since opening a stream for writing does not create missing folders.
    std::filesystem::create_directories(dir);
    using namespace kv::fixtures;
    // File name and content of each seed. Both JPEGs are a bare frame header between start and end
    // markers: after FF C0 come length 11, 8 bits, height 4, width 6 and one component. In the
    // WebP the canvas size is stored less one, so 99 and 49 mean 100 x 50. Keep such bytes in step
    // with the format when changing a size, as nothing here checks them.
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds{
        {"bmp1", BmpFile(9, 3, 1)},
        {"bmp4rle", BmpFile(9, 3, 4, 2, 3780)},
        {"bmp8rle", BmpFile(9, 3, 8, 1)},
        {"bmp24", BmpFile(9, 3, 24)},
        {"os2", Os2BmpFile(9, 3)},
        {"pcx", PcxFile(9, 3, 1, 4, 150)},
        {"dcx", DcxFile({PcxFile(9, 3, 1, 1), PcxFile(5, 2, 8, 1)})},
        {"tga", TgaFile(4, 3, true, false)},
        {"ico", IcoFile()},
        {"wmf", PlaceableWmfFile()},
        {"wmfodd", PlaceableWmfFile(1000, 700, 576)},
        {"gifnotable", GifFullTableFile(16, 8)},
        {"jpegexif", JpegWithExifResolution(
                         {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0, 4, 0, 6, 1, 1, 0x11, 0, 0xFF, 0xD9},
                         72, 144, 2, true)},
        {"jpegexifintel", JpegWithExifResolution({0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0, 4, 0, 6, 1,
                                                  1, 0x11, 0, 0xFF, 0xD9},
                                                 118, 118, 3, false)},
        {"webpvp8x", {'R', 'I', 'F', 'F', 30, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8',
                      'X', 10,  0,   0,   0,  0, 0, 0, 0,   99,  0,   0,   49,  0,   0}},
        {"eps", DosEpsFile("%!PS-Adobe-3.0 EPSF-3.0\n", {}, TinyTiffStart())},
    };
    for (const auto& [name, bytes] : seeds) {
        // Binary mode keeps line feed bytes inside the pictures from being translated on platforms
        // that do so.
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    return 0;
}
