#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <span>

namespace kv::formats {

// Chunk kinds inside a frame.
inline constexpr std::uint16_t kFlicColour256 = 4;
inline constexpr std::uint16_t kFlicDeltaFlc = 7;
inline constexpr std::uint16_t kFlicColour64 = 11;
inline constexpr std::uint16_t kFlicDeltaFli = 12;
inline constexpr std::uint16_t kFlicBlack = 13;
inline constexpr std::uint16_t kFlicByteRun = 15;
inline constexpr std::uint16_t kFlicCopy = 16;
inline constexpr std::uint16_t kFlicStamp = 18;

struct FlicColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const FlicColour&) const = default;
};

using FlicPalette = std::array<FlicColour, 256>;

// Pixels of one 8-bit picture, a row after the other without padding.
struct FlicCanvasView {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

enum class FlicChunkResult {
    Ok,
    Truncated, // the packets promised more data than the chunk holds; decoding stopped there
    Damaged,   // an opcode that no writer produces
};

// Colour chunks: packets of (skip, count, count RGB triples); a count of 0 means 256. Six-bit
// components are widened to eight bits. `changed` gains every entry whose colour changed.
FlicChunkResult DecodeColourChunk(std::span<const std::uint8_t> data, bool sixBit,
                                  FlicPalette& palette, std::bitset<256>& changed);
// Whole picture, each row as runs and literals of bytes.
FlicChunkResult DecodeByteRun(std::span<const std::uint8_t> data, FlicCanvasView canvas);
// Changed rows from a start row, byte packets after column skips.
FlicChunkResult DecodeDeltaFli(std::span<const std::uint8_t> data, FlicCanvasView canvas);
// Changed rows with row skips, packets of two-byte words, and an odd last column.
FlicChunkResult DecodeDeltaFlc(std::span<const std::uint8_t> data, FlicCanvasView canvas);
// Raw pixels of the whole picture.
FlicChunkResult DecodeCopy(std::span<const std::uint8_t> data, FlicCanvasView canvas);
void DecodeBlack(FlicCanvasView canvas);

// A six-bit colour component as eight bits, so 63 becomes 255.
constexpr std::uint8_t WidenSixBits(std::uint8_t value) {
    value &= 0x3F;
    return static_cast<std::uint8_t>(value << 2 | value >> 4);
}

} // namespace kv::formats
