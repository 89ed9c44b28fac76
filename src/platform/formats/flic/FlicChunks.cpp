/*
 * Turns the payload of one chunk into palette entries or pixels, written straight into the
 * caller's buffers. The packet formats are read front to back through one Packets reader, with Has
 * asked before bytes are taken. The row decoders advance a column by a packet's full length even
 * past the right edge, while PutBytes, FillBytes and FillWords clip the writing, so reader and
 * column stay in step. The delta decoders touch only changed pixels, so the canvas must still hold
 * the preceding frame. Whatever was written before a Truncated or Damaged result stays in place.
 */
#include "platform/formats/flic/FlicChunks.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace kv::formats {

namespace {

// A forward reader over one chunk's data; every take is checked against the end.
class Packets {
public:
    explicit Packets(std::span<const std::uint8_t> data)
        : at_(data.data()), end_(data.data() + data.size()) {}

    // Compares with the bytes left instead of forming at_ + count, which could point beyond the
    // buffer. The reads below do no checking of their own, so a caller must ask Has for the full
    // amount first.
    bool Has(std::size_t count) const { return static_cast<std::size_t>(end_ - at_) >= count; }
    std::uint8_t U8() { return *at_++; }
    std::int8_t I8() { return static_cast<std::int8_t>(*at_++); }
    std::uint16_t U16() {
        // Low byte first: the bytes 0x34 0x12 give 0x1234.
        const auto value = static_cast<std::uint16_t>(at_[0] | at_[1] << 8);
        at_ += 2;
        return value;
    }
    // The pointer refers to the chunk's own data, so it lives only as long as the span given to
    // the constructor.
    const std::uint8_t* Take(std::size_t count) {
        const std::uint8_t* start = at_;
        at_ += count;
        return start;
    }

private:
    const std::uint8_t* at_;
    const std::uint8_t* end_;
};

// Writes `count` bytes at column `x` of `row`, dropping what falls outside the row.
void PutBytes(std::uint8_t* row, int width, long x, const std::uint8_t* bytes, long count) {
    if (x < 0) {
        // With x = -3 and count = 10, the first 3 source bytes are skipped and 7 are written from
        // column 0.
        bytes -= x;
        count += x;
        x = 0;
    }
    if (x >= width || count <= 0) {
        return;
    }
    // At width 320, x = 318 and count = 5, only 2 bytes are copied; the caller still moves its
    // column by 5.
    const long fit = std::min<long>(count, width - x);
    std::memcpy(row + x, bytes, static_cast<std::size_t>(fit));
}

void FillBytes(std::uint8_t* row, int width, long x, std::uint8_t value, long count) {
    if (x >= width || count <= 0) {
        return;
    }
    const long fit = std::min<long>(count, width - x);
    std::memset(row + x, value, static_cast<std::size_t>(fit));
}

void FillWords(std::uint8_t* row, int width, long x, std::uint8_t low, std::uint8_t high,
               long words) {
    // An odd width can cut the last word in half. At width 5, x = 2 and two words, end is 5:
    // columns 2 and 3 get a full word and column 4 gets the low byte only.
    const long end = std::min<long>(x + words * 2, width);
    for (long at = x; at < end; at += 2) {
        row[at] = low;
        if (at + 1 < end) {
            row[at + 1] = high;
        }
    }
}

} // namespace

FlicChunkResult DecodeColourChunk(std::span<const std::uint8_t> data, bool sixBit,
                                  FlicPalette& palette, std::bitset<256>& changed) {
    Packets in(data);
    if (!in.Has(2)) {
        return FlicChunkResult::Truncated;
    }
    const int packets = in.U16();
    int index = 0;
    for (int packet = 0; packet < packets; ++packet) {
        if (!in.Has(2)) {
            return FlicChunkResult::Truncated;
        }
        // The skip counts from the end of the previous packet, not from entry 0. Skip 2 with count
        // 3 fills entries 2 to 4, and a following skip of 1 continues at entry 6.
        index += in.U8();
        int count = in.U8();
        if (count == 0) {
            count = 256;
        }
        for (int i = 0; i < count; ++i, ++index) {
            if (!in.Has(3)) {
                return FlicChunkResult::Truncated;
            }
            const std::uint8_t* rgb = in.Take(3);
            if (index >= 256) {
                // The triple has already been taken, so later packets are still read from the
                // right position.
                continue; // entries past the table are dropped
            }
            FlicColour colour{rgb[0], rgb[1], rgb[2]};
            if (sixBit) {
                colour = {WidenSixBits(rgb[0]), WidenSixBits(rgb[1]), WidenSixBits(rgb[2])};
            }
            // Only a real difference sets the bit; a chunk that repeats the present colours leaves
            // `changed` as it was.
            if (!(palette[index] == colour)) {
                palette[index] = colour;
                changed.set(index);
            }
        }
    }
    return FlicChunkResult::Ok;
}

FlicChunkResult DecodeByteRun(std::span<const std::uint8_t> data, FlicCanvasView canvas) {
    Packets in(data);
    for (int y = 0; y < canvas.height; ++y) {
        std::uint8_t* row = canvas.pixels + static_cast<std::ptrdiff_t>(y) * canvas.width;
        // The stored packet count overflows on wide pictures, so the row width decides.
        if (!in.Has(1)) {
            return FlicChunkResult::Truncated;
        }
        // The packet count byte must be consumed even though its value is not used, or it would be
        // read as the first run length.
        in.U8();
        long x = 0;
        while (x < canvas.width) {
            if (!in.Has(1)) {
                return FlicChunkResult::Truncated;
            }
            // Here a positive count is a run of one value and a negative one is that many literal
            // bytes; the delta decoders use the opposite signs. A count of 0 writes nothing but
            // uses up its byte, so the loop still ends, at the latest when the data does.
            const int count = in.I8();
            if (count > 0) {
                if (!in.Has(1)) {
                    return FlicChunkResult::Truncated;
                }
                FillBytes(row, canvas.width, x, in.U8(), count);
                x += count;
            } else if (count < 0) {
                if (!in.Has(static_cast<std::size_t>(-count))) {
                    return FlicChunkResult::Truncated;
                }
                PutBytes(row, canvas.width, x, in.Take(static_cast<std::size_t>(-count)), -count);
                x += -count;
            }
        }
    }
    return FlicChunkResult::Ok;
}

// Rows outside the stored range, and columns passed over by skips, keep the pixels of the frame
// before.
FlicChunkResult DecodeDeltaFli(std::span<const std::uint8_t> data, FlicCanvasView canvas) {
    Packets in(data);
    if (!in.Has(4)) {
        return FlicChunkResult::Truncated;
    }
    const int firstRow = in.U16();
    const int rows = in.U16();
    for (int line = 0; line < rows; ++line) {
        const int y = firstRow + line;
        if (y >= canvas.height) {
            break; // rows below the picture are clipped
        }
        std::uint8_t* row = canvas.pixels + static_cast<std::ptrdiff_t>(y) * canvas.width;
        if (!in.Has(1)) {
            return FlicChunkResult::Truncated;
        }
        const int packets = in.U8();
        long x = 0;
        for (int packet = 0; packet < packets; ++packet) {
            if (!in.Has(2)) {
                return FlicChunkResult::Truncated;
            }
            // The skip is relative to the column after the previous packet. Starting at 0, skip 10
            // with 4 literals leaves x at 14, so a next skip of 6 writes from column 20.
            x += in.U8();
            const int count = in.I8();
            if (count > 0) {
                if (!in.Has(static_cast<std::size_t>(count))) {
                    return FlicChunkResult::Truncated;
                }
                PutBytes(row, canvas.width, x, in.Take(static_cast<std::size_t>(count)), count);
                x += count;
            } else if (count < 0) {
                if (!in.Has(1)) {
                    return FlicChunkResult::Truncated;
                }
                FillBytes(row, canvas.width, x, in.U8(), -count);
                x += -count;
            }
        }
    }
    return FlicChunkResult::Ok;
}

FlicChunkResult DecodeDeltaFlc(std::span<const std::uint8_t> data, FlicCanvasView canvas) {
    Packets in(data);
    if (!in.Has(2)) {
        return FlicChunkResult::Truncated;
    }
    const int lines = in.U16();
    long y = 0;
    for (int line = 0; line < lines; ++line) {
        // Opcode words before the packets: row skips and the odd last column.
        int packets = -1;
        // One line may have several opcode words; the loop ends only at a word whose top two bits
        // are clear, which is the packet count. That count may be 0, and the line then still uses
        // up a row.
        while (packets < 0) {
            if (!in.Has(2)) {
                return FlicChunkResult::Truncated;
            }
            const std::uint16_t word = in.U16();
            switch (word & 0xC000) {
            case 0x0000:
                packets = word;
                break;
            case 0xC000:
                // The word is a 16-bit negative number: 0xFFFE is 65534, and 65536 - 65534 skips 2
                // rows.
                y += 0x10000 - word; // a negative row count: skip that many rows
                break;
            case 0x8000:
                // A preceding skip may have moved y below the picture, and this write comes before
                // the check that ends decoding there.
                if (y < canvas.height) {
                    canvas
                        .pixels[static_cast<std::ptrdiff_t>(y) * canvas.width + canvas.width - 1] =
                        static_cast<std::uint8_t>(word & 0xFF);
                }
                break;
            default:
                return FlicChunkResult::Damaged;
            }
        }
        if (y >= canvas.height) {
            return FlicChunkResult::Ok; // the rest would land below the picture
        }
        std::uint8_t* row = canvas.pixels + static_cast<std::ptrdiff_t>(y) * canvas.width;
        long x = 0;
        for (int packet = 0; packet < packets; ++packet) {
            if (!in.Has(2)) {
                return FlicChunkResult::Truncated;
            }
            x += in.U8();
            const int count = in.I8();
            if (count > 0) {
                // Counts are in words here but column skips are in bytes, so 3 words take 6 bytes
                // and move x by 6.
                const auto bytes = static_cast<std::size_t>(count) * 2;
                if (!in.Has(bytes)) {
                    return FlicChunkResult::Truncated;
                }
                PutBytes(row, canvas.width, x, in.Take(bytes), static_cast<long>(bytes));
                x += static_cast<long>(bytes);
            } else if (count < 0) {
                if (!in.Has(2)) {
                    return FlicChunkResult::Truncated;
                }
                const std::uint8_t low = in.U8();
                const std::uint8_t high = in.U8();
                FillWords(row, canvas.width, x, low, high, -count);
                x += -count * 2L;
            }
        }
        // Every encoded line moves down one row, on top of the skips made by its opcodes.
        ++y;
    }
    return FlicChunkResult::Ok;
}

FlicChunkResult DecodeCopy(std::span<const std::uint8_t> data, FlicCanvasView canvas) {
    const std::size_t total =
        static_cast<std::size_t>(canvas.width) * static_cast<std::size_t>(canvas.height);
    // A short chunk still fills the top of the picture before Truncated is returned; bytes beyond
    // the picture are ignored.
    const std::size_t fit = std::min(total, data.size());
    std::memcpy(canvas.pixels, data.data(), fit);
    return fit == total ? FlicChunkResult::Ok : FlicChunkResult::Truncated;
}

void DecodeBlack(FlicCanvasView canvas) {
    std::memset(canvas.pixels, 0,
                static_cast<std::size_t>(canvas.width) * static_cast<std::size_t>(canvas.height));
}

} // namespace kv::formats
