/*
 * Writes four batch files into the given directory as starting inputs for the batch reader: three
 * through FormatBatchText and one put together by hand.
 */
#include "fixtures/SeedFiles.h"
#include "platform/formats/kvb/BatchFile.h"

#include <iostream>
#include <span>
#include <string>

using namespace kv::formats::kvb;

namespace {

// Passes the characters on as unsigned bytes without copying them, so `text` has to live until
// Write returns.
void WriteText(const std::string& directory, const std::string& name, const std::string& text) {
    kv::seeds::Write(directory, name,
                     std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: seed_BatchFileReader DIRECTORY\n";
        return 2;
    }
    const std::string directory = argv[1];
    const std::string options = "111011000000000401010101000000000000010000";
    const std::string volumes = "500500500150";
    WriteText(directory, "two-entries.kvb",
              FormatBatchText({options, volumes, {"/pics/a.bmp", "/pics/B.JPG"}}));
    // The empty string puts a blank entry between two real ones.
    WriteText(directory, "windows.kvb",
              FormatBatchText({options, volumes, {"C:\\PICS\\A.BMP", "", "C:\\B.GIF"}}));
    WriteText(directory, "empty-list.kvb", FormatBatchText({options, volumes, {}}));
    // Spelled out here to fix bare line feeds and a last line without an ending.
    WriteText(directory, "line-feeds.kvb",
              "D95095 by hand\n" + options + "\n" + volumes + "\n/x/y.tif");
    return 0;
}
