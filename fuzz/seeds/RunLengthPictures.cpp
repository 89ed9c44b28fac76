// Writes the starting inputs of the run-length decoders target: the edge bitmaps and Targas of
// the tests, each behind the four bytes that choose the decoder.
#include "fixtures/ImageEdgeFixtures.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Puts four bytes before the pixels: mode, width less one, height less one, descriptor. Storing
// one less lets a byte hold sizes from 1 to 256: 21 by 8 becomes 20 and 7, while a size of 0 would
// wrap to 255.
std::vector<std::uint8_t> Input(std::uint8_t mode, int width, int height, std::uint8_t descriptor,
                                const std::vector<std::uint8_t>& pixels) {
    std::vector<std::uint8_t> out{mode, static_cast<std::uint8_t>(width - 1),
                                  static_cast<std::uint8_t>(height - 1), descriptor};
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return 1;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    using namespace kv::fixtures;
    const auto tga = [](bool runLength) {
        std::vector<std::uint8_t> file = Tga16GreyFile(19, 6, runLength);
        // A Targa header is 18 bytes long; only what follows it is kept, since Input puts its own
        // four bytes in front.
        return std::vector<std::uint8_t>(file.begin() + 18, file.end());
    };
    // Width and height are given twice and must agree, or the rows would not fit the size bytes.
    // In a Targa descriptor 0x28 is 8 attribute bits plus bit 5, rows from the top.
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds{
        {"rle8", Input(0, 21, 8, 0, RleEdgeRows(21, 8, 8))},
        {"rle4", Input(2, 23, 9, 0, RleEdgeRows(23, 9, 4))},
        {"rle8topdown", Input(4, 30, 10, 0, BmpRleRows(30, 10, 8))},
        {"tga", Input(1, 19, 6, 8, tga(false))},
        {"tgarle", Input(3, 19, 6, 0x28, tga(true))},
    };
    for (const auto& [name, bytes] : seeds) {
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    return 0;
}
