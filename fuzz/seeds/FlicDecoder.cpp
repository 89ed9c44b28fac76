// Writes a starting corpus of small FLI and FLC files into the folder given as argument.

#include "fixtures/FlicFixtures.h"

#include <cstdio>
#include <fstream>
#include <string>

using namespace kv::test;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    int written = 0;
    // Encodes `count` test frames at the size the options give and counts the file as written only
    // if the stream is still good. The frames are told whether they are meant for FLI, the reverse
    // of the `flc` option.
    const auto write = [&](const std::string& name, const FlicWriteOptions& options, int count) {
        const auto bytes =
            EncodeFlic(options, FlicTestFrames(options.width, options.height, count, !options.flc));
        std::ofstream out(dir + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        written += out.good() ? 1 : 0;
    };
    write("runs-and-words.flc", FlicWriteOptions::Sized(true, 24, 12), 4);
    write("runs-and-bytes.fli", FlicWriteOptions::Sized(false, 24, 12), 4);
    // An odd width, 17, leaves a single pixel over in a row coded in 16-bit words.
    auto odd = FlicWriteOptions::Sized(true, 17, 9);
    odd.prefix = true;
    odd.stamp = true;
    odd.unknownChunk = true;
    write("odd-prefix-stamp.flc", odd, 4);
    auto copies = FlicWriteOptions::Sized(false, 16, 8);
    copies.pixels = {FlicPixels::Copy, FlicPixels::DeltaFlc, FlicPixels::Copy};
    copies.ring = false;
    write("copies.fli", copies, 4);
    // One file mixing run-length coding with both kinds of delta, the FLI kind inside an FLC.
    auto mixed = FlicWriteOptions::Sized(true, 20, 10);
    mixed.pixels = {FlicPixels::ByteRun, FlicPixels::DeltaFli, FlicPixels::DeltaFlc};
    mixed.sixBitColours = true;
    write("mixed.flc", mixed, 3);
    // Must equal the number of write calls above; adding a file without raising it makes the tool
    // report failure.
    return written == 5 ? 0 : 1;
}
