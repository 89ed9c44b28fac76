/*
 * Unpacks two stored picture formats into plain byte arrays, one byte a pixel. Both decoders fill
 * a zeroed buffer through a local `put`, which turns the position in stored order into the
 * picture's own row and column, while an offset walks the input and is checked against its end
 * before bytes are read. Input that stops early ends the loop and keeps what was decoded so far.
 * The two functions share no state.
 */
#include "platform/image/pixels/RunLengthPictures.h"

#include <algorithm>

namespace kv::image {

std::optional<std::vector<std::uint8_t>> DecodeBmpRunLength(std::span<const std::uint8_t> data,
                                                            int width, int height, int bits,
                                                            bool topDown) {
    if (width <= 0 || height <= 0 || (bits != 4 && bits != 8) || data.size() < 2) {
        return std::nullopt;
    }
    const auto w = static_cast<std::size_t>(width);
    std::vector<std::uint8_t> out(w * static_cast<std::size_t>(height), 0);
    // Position in stored order: row 0 is the first stored row (the bottom one unless top-down).
    std::size_t x = 0;
    int row = 0;
    // The column advances even where nothing is written, so the surplus pixels of an absolute run
    // are dropped at the right edge instead of wrapping into the next row.
    auto put = [&](std::uint8_t index) {
        if (x < w && row < height) {
            const int y = topDown ? row : height - 1 - row;
            out[static_cast<std::size_t>(y) * w + x] = index;
        }
        ++x;
    };
    std::size_t at = 0;
    while (at + 2 <= data.size() && row < height) {
        const std::uint8_t count = data[at];
        const std::uint8_t value = data[at + 1];
        at += 2;
        if (count > 0) {
            // An encoded run: RLE4 alternates the two nibbles.
            for (int i = 0; i < count && x < w; ++i) {
                // In RLE4 the pair 05 AB gives the indices A, B, A, B, A: even steps take the high
                // nibble, odd steps the low one.
                put(bits == 8 ? value
                              : static_cast<std::uint8_t>(i % 2 == 0 ? value >> 4 : value & 0x0F));
            }
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++row;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // delta: right and up (in stored order)
            if (at + 2 > data.size()) {
                break;
            }
            // A delta may land outside the picture: `put` ignores a column past the width, and a
            // row past the height ends the loop.
            x += data[at];
            row += data[at + 1];
            at += 2;
        } else { // an absolute run of `value` pixels, padded to a whole word
            // Five RLE4 pixels take (5 + 1) / 2 = 3 bytes and one pad byte, so the offset moves by
            // 4.
            const std::size_t bytes = bits == 8 ? value : (value + 1u) / 2u;
            const std::size_t available = std::min(bytes, data.size() - at);
            for (int i = 0; i < value; ++i) {
                const std::size_t byte =
                    bits == 8 ? static_cast<std::size_t>(i) : static_cast<std::size_t>(i / 2);
                if (byte >= available) {
                    break;
                }
                const std::uint8_t b = data[at + byte];
                put(bits == 8 ? b : static_cast<std::uint8_t>(i % 2 == 0 ? b >> 4 : b & 0x0F));
            }
            // Moves by the declared length even if the data was cut short; the offset then lies
            // past the end and the loop stops.
            at += bytes + (bytes % 2);
        }
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> DecodeTargaGrey16(std::span<const std::uint8_t> pixels,
                                                           int width, int height, bool runLength,
                                                           std::uint8_t descriptor) {
    if (width <= 0 || height <= 0 || pixels.size() < 2) {
        return std::nullopt;
    }
    const auto w = static_cast<std::size_t>(width);
    const std::size_t total = w * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> grey(total, 0);
    const bool right = (descriptor & 0x10) != 0;
    const bool top = (descriptor & 0x20) != 0;
    std::size_t done = 0;
    // `done` counts pixels across row ends, so a packet may run on into the next row. In a 4 x 3
    // picture stored from the bottom right, done = 5 is stored row 1, column 1, and lands at y = 3
    // - 1 - 1 = 1, x = 4 - 1 - 1 = 2.
    auto put = [&](std::uint8_t level) {
        const std::size_t storedRow = done / w;
        const std::size_t storedColumn = done % w;
        const std::size_t y = top ? storedRow : static_cast<std::size_t>(height) - 1 - storedRow;
        const std::size_t x = right ? w - 1 - storedColumn : storedColumn;
        grey[y * w + x] = level;
        ++done;
    };
    std::size_t at = 0;
    while (done < total && at < pixels.size()) {
        if (!runLength) {
            if (at + 2 > pixels.size()) {
                break;
            }
            put(pixels[at]);
            at += 2;
            continue;
        }
        const std::uint8_t packet = pixels[at++];
        // Packet byte 0x83 has its high bit set, so one pixel follows and is repeated 3 + 1 = 4
        // times; 0x03 is followed by four separate pixels.
        const std::size_t count = (packet & 0x7Fu) + 1u;
        if ((packet & 0x80) != 0) {
            if (at + 2 > pixels.size()) {
                break;
            }
            const std::uint8_t level = pixels[at];
            at += 2;
            for (std::size_t i = 0; i < count && done < total; ++i) {
                put(level);
            }
        } else {
            for (std::size_t i = 0; i < count && done < total && at + 2 <= pixels.size(); ++i) {
                put(pixels[at]);
                at += 2;
            }
        }
    }
    if (done == 0) {
        return std::nullopt;
    }
    return grey;
}

} // namespace kv::image
