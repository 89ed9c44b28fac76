/*
 * Writes four sound files, each from a WavLayout that Layout fills and main may then alter: plain
 * samples, a compressed format with extra bytes, data ahead of the format, and data cut short.
 */
#include "fixtures/RiffFixtures.h"
#include "fixtures/SeedFiles.h"

#include <fstream>
#include <iostream>
#include <string>

using namespace kv::test;

using kv::seeds::Write;

namespace {

WavLayout Layout(WaveFormatFields format, std::uint32_t dataBytes) {
    WavLayout layout;
    layout.format = std::move(format);
    layout.dataBytes = dataBytes;
    return layout;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: seed_WavReader DIRECTORY\n";
        return 2;
    }
    const std::string directory = argv[1];
    Write(directory, "pcm8.wav", BuildWav(Layout(WaveFormatOf(1, 1, 11025, 8), 64)));

    WaveFormatFields adpcm = WaveFormatOf(2, 1, 22050, 4, 256, 11155);
    adpcm.extraSize = 32;
    adpcm.extra = Bytes(32, 0);
    // Low byte first, these two give 0x01F4, that is 500, the same count as factSamples below.
    adpcm.extra[0] = 0xF4;
    adpcm.extra[1] = 0x01;
    WavLayout compressed = Layout(adpcm, 256);
    compressed.factSamples = 500;
    compressed.oddChunkFirst = true;
    Write(directory, "adpcm-fact.wav", BuildWav(compressed));

    WavLayout dataFirst = Layout(WaveFormatOf(1, 2, 44100, 16), 32);
    dataFirst.dataBeforeFormat = true;
    // Fourteen bytes end just before the bits-per-sample field of a standard format chunk.
    dataFirst.formatChunkSize = 14;
    Write(directory, "data-first.wav", BuildWav(dataFirst));

    WavLayout cut = Layout(WaveFormatOf(6, 1, 8000, 8), 40);
    // Promises 8000 bytes where Layout was given 40.
    cut.declaredDataBytes = 8000;
    Write(directory, "truncated.wav", BuildWav(cut));
    return 0;
}
