/*
 * Decodes GEM IMG pictures, which hold each scan line as one to eight run-length packed bit
 * planes, into one palette index per pixel. ReadGemImg takes the checked fields from
 * ReadGemImgHeader, lays the file's colours over DefaultGemPalette, then calls DecodePlane plane
 * by plane and merges the planes into a row. One DataReader serves the whole picture, and its
 * position alone tells where the next plane starts, so planes and lines must be decoded in order
 * and each run must consume exactly its own bytes. LooksLikeGemImg stands apart as a quick test on
 * the first bytes.
 */
#include "platform/formats/gem/GemImgReader.h"

#include "platform/formats/core/Bytes.h"

#include <algorithm>
#include <array>

namespace kv::formats {

namespace {

constexpr std::uint8_t kPatternOrReplication = 0x00;
constexpr std::uint8_t kBitString = 0x80;
constexpr std::uint8_t kReplicationMarker = 0xFF;
constexpr std::size_t kXimgPaletteOffset = 22;
constexpr std::size_t kReadChunk = 64 * 1024;

bool Fail(std::string* error, const char* text) {
    if (error) {
        *error = text;
    }
    return false;
}

// Hands out the compressed data a byte at a time while reading the file in chunks.
class DataReader {
public:
    // Keeps a reference, so the source must outlive the reader. The buffer starts empty, which
    // makes the first Next load a chunk.
    DataReader(const ByteSource& source, std::uint64_t begin) : source_(source), next_(begin) {}

    // The next byte, or -1 at the end of the file.
    int Next() {
        if (position_ == buffer_.size() && !Refill()) {
            return -1;
        }
        return buffer_[position_++];
    }

    // Gives back the byte just read.
    void Unread() {
        // Works only straight after a Next that gave a byte: position_ is then at least 1, even
        // when that call has just loaded a new chunk. A second Unread at a chunk's start does
        // nothing.
        if (position_ > 0) {
            --position_;
        }
    }

private:
    bool Refill() {
        if (next_ >= source_.Size()) {
            return false;
        }
        const std::uint64_t left = source_.Size() - next_;
        buffer_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(left, kReadChunk)));
        const std::size_t got = source_.ReadAt(next_, buffer_.data(), buffer_.size());
        buffer_.resize(got);
        next_ += got;
        position_ = 0;
        return got > 0;
    }

    const ByteSource& source_;
    std::uint64_t next_;
    std::vector<std::uint8_t> buffer_;
    std::size_t position_ = 0;
};

// Scales 0-1000 to 0-255, rounded to the nearest: 500 gives (127500 + 500) / 1000 = 128. Larger
// values count as 1000, so the result fits a byte.
std::uint8_t PerMilleToByte(std::uint16_t value) {
    const unsigned clamped = std::min<unsigned>(value, 1000);
    return static_cast<std::uint8_t>((clamped * 255 + 500) / 1000);
}

enum class PlaneResult { Done, Truncated };

// Decodes one plane of one scan line into `line`. Every run stops at the line's end, so a
// run that claims more bytes than are left only fills the line. A vertical replication met
// at the start of the first plane sets `repeat`.
PlaneResult DecodePlane(DataReader& data, const GemImgHeader& header, bool firstPlane,
                        std::vector<std::uint8_t>& line, std::vector<std::uint8_t>& pattern,
                        int& repeat) {
    const std::size_t lineBytes = line.size();
    std::size_t x = 0;
    auto put = [&](std::uint8_t value) {
        if (x < lineBytes) {
            line[x++] = value;
        }
    };
    while (x < lineBytes) {
        const int op = data.Next();
        if (op < 0) {
            return PlaneResult::Truncated;
        }
        if (op == kPatternOrReplication) {
            const int count = data.Next();
            if (count < 0) {
                return PlaneResult::Truncated;
            }
            if (count == 0) {
                // "00 00 FF n": the scan line that follows is shown n times.
                const int marker = data.Next();
                if (marker < 0) {
                    return PlaneResult::Truncated;
                }
                if (marker == kReplicationMarker) {
                    const int times = data.Next();
                    if (times < 0) {
                        return PlaneResult::Truncated;
                    }
                    // The count covers the whole scan line with its planes, so it is taken only
                    // before any data of the line; met elsewhere, its bytes are consumed and
                    // ignored. A count of 0 shows the line once.
                    if (firstPlane && x == 0) {
                        repeat = std::max(1, times);
                    }
                    continue;
                }
                // A pattern run of no repetitions: its pattern bytes are skipped.
                if (header.patternLength == 0) {
                    data.Unread();
                }
                // Starts at 1 because the byte read as marker was already the first pattern byte;
                // a pattern length of 2 drops one more.
                for (std::size_t i = 1; i < header.patternLength; ++i) {
                    if (data.Next() < 0) {
                        return PlaneResult::Truncated;
                    }
                }
                continue;
            }
            // The caller sized `pattern` to the header's pattern length, so this reads exactly
            // that many bytes. With length 2, 00 03 AA 55 writes AA 55 three times, six bytes in
            // all.
            for (auto& byte : pattern) {
                const int value = data.Next();
                if (value < 0) {
                    return PlaneResult::Truncated;
                }
                byte = static_cast<std::uint8_t>(value);
            }
            if (pattern.empty()) {
                continue;
            }
            for (int i = 0; i < count && x < lineBytes; ++i) {
                for (std::uint8_t byte : pattern) {
                    put(byte);
                }
            }
        } else if (op == kBitString) {
            const int count = data.Next();
            if (count < 0) {
                return PlaneResult::Truncated;
            }
            // Reads all the run's bytes even when the line is already full, so that the next
            // opcode is found: with 3 bytes of line left, a run of 5 stores three and discards
            // two.
            for (int i = 0; i < count; ++i) {
                const int value = data.Next();
                if (value < 0) {
                    return PlaneResult::Truncated;
                }
                put(static_cast<std::uint8_t>(value));
            }
        } else {
            // The top bit gives the fill and the low seven the length: 0x83 is three bytes of
            // 0xFF, 0x05 five bytes of 0x00. 0x00 and 0x80 were handled above, so the length is at
            // least 1.
            const std::uint8_t fill = (op & 0x80) ? 0xFF : 0x00;
            const int count = op & 0x7F;
            for (int i = 0; i < count; ++i) {
                put(fill);
            }
        }
    }
    return PlaneResult::Done;
}

} // namespace

// Judges by plausible field values, since no signature is looked for. It is stricter than
// ReadGemImgHeader, which accepts any version and pattern length, so a file refused here may still
// decode.
bool LooksLikeGemImg(std::span<const std::uint8_t> head) {
    if (head.size() < kGemImgBaseHeaderSize) {
        return false;
    }
    const std::uint16_t version = GetU16BE(head.data());
    const std::uint16_t headerWords = GetU16BE(head.data() + 2);
    const std::uint16_t planes = GetU16BE(head.data() + 4);
    const std::uint16_t patternLength = GetU16BE(head.data() + 6);
    const std::uint16_t width = GetU16BE(head.data() + 12);
    const std::uint16_t height = GetU16BE(head.data() + 14);
    return version >= 1 && version <= 3 && headerWords >= 8 && headerWords <= 4096 && planes >= 1 &&
           planes <= 8 && patternLength >= 1 && patternLength <= 8 && width > 0 && height > 0;
}

// Adding half the divisor rounds to the nearest: 85 microns give 25442 / 85 = 299. Pixels above
// 50800 microns also come out as 0.
int DpiFromMicrons(std::uint16_t microns) {
    if (microns == 0) {
        return 0;
    }
    return static_cast<int>((25400u + microns / 2) / microns);
}

std::vector<PaletteColor> DefaultGemPalette(int planes) {
    static constexpr std::array<PaletteColor, 16> kStandard = {{
        {255, 255, 255},
        {0, 0, 0},
        {255, 0, 0},
        {0, 255, 0},
        {0, 0, 255},
        {0, 255, 255},
        {255, 255, 0},
        {255, 0, 255},
        {192, 192, 192},
        {128, 128, 128},
        {128, 0, 0},
        {0, 128, 0},
        {0, 0, 128},
        {0, 128, 128},
        {128, 128, 0},
        {128, 0, 128},
    }};
    if (planes < 1 || planes > 8) {
        return {};
    }
    const std::size_t count = std::size_t{1} << planes;
    if (planes <= 4) {
        return {kStandard.begin(), kStandard.begin() + static_cast<std::ptrdiff_t>(count)};
    }
    std::vector<PaletteColor> ramp(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Index 0 gets 255 and the last index 0, in integer steps: for 5 planes index 1 is 255 -
        // 255 / 31 = 247.
        const auto level = static_cast<std::uint8_t>(255 - (i * 255) / (count - 1));
        ramp[i] = {level, level, level};
    }
    return ramp;
}

std::optional<GemImgHeader> ReadGemImgHeader(const ByteSource& source, std::string* error) {
    std::array<std::uint8_t, kGemImgBaseHeaderSize> base{};
    if (!source.ReadExact(0, base.data(), base.size())) {
        Fail(error, "file too short for an IMG header");
        return std::nullopt;
    }
    GemImgHeader header;
    Cursor cursor(base);
    header.version = cursor.U16BE();
    header.headerWords = cursor.U16BE();
    header.planes = cursor.U16BE();
    header.patternLength = cursor.U16BE();
    header.pixelWidthMicrons = cursor.U16BE();
    header.pixelHeightMicrons = cursor.U16BE();
    header.lineWidth = cursor.U16BE();
    header.lineCount = cursor.U16BE();
    if (header.headerWords < 8) {
        Fail(error, "bad IMG header length");
        return std::nullopt;
    }
    const std::uint64_t headerBytes = std::uint64_t{header.headerWords} * 2;
    if (!source.Contains(0, headerBytes)) {
        Fail(error, "IMG header runs past the end of the file");
        return std::nullopt;
    }
    if (header.planes < 1 || header.planes > 8) {
        Fail(error, "unsupported number of planes");
        return std::nullopt;
    }
    if (headerBytes >= kXimgPaletteOffset) {
        std::array<std::uint8_t, 6> tag{};
        source.ReadExact(kGemImgBaseHeaderSize, tag.data(), tag.size());
        if (tag[0] == 'X' && tag[1] == 'I' && tag[2] == 'M' && tag[3] == 'G') {
            header.extended = true;
            header.colorModel = GetU16BE(tag.data() + 4);
        }
    }
    if (header.extended && header.colorModel == 0) {
        // Only the entries that lie wholly inside the header count.
        const std::size_t wanted = std::size_t{1} << header.planes;
        // For 4 planes 16 entries are wanted, but a 58-byte header has room for (58 - 22) / 6 = 6.
        // The subtraction cannot wrap, as `extended` is set only from 22 bytes up.
        const std::size_t room = static_cast<std::size_t>((headerBytes - kXimgPaletteOffset) / 6);
        const std::size_t count = std::min(wanted, room);
        auto bytes = source.ReadBlock(kXimgPaletteOffset, count * 6, 6 * 256);
        if (bytes) {
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint8_t* entry = bytes->data() + i * 6;
                header.palette.push_back({PerMilleToByte(GetU16BE(entry)),
                                          PerMilleToByte(GetU16BE(entry + 2)),
                                          PerMilleToByte(GetU16BE(entry + 4))});
            }
        }
    }
    return header;
}

std::optional<IndexedImage> ReadGemImg(const ByteSource& source, std::string* error,
                                       const GemImgLimits& limits) {
    auto header = ReadGemImgHeader(source, error);
    if (!header) {
        return std::nullopt;
    }
    const int width = header->lineWidth;
    const int height = header->lineCount;
    if (width == 0 || height == 0) {
        Fail(error, "image has no pixels");
        return std::nullopt;
    }
    if (width > limits.maxWidth || height > limits.maxHeight ||
        std::uint64_t(width) * std::uint64_t(height) > limits.maxPixels) {
        Fail(error, "image too large");
        return std::nullopt;
    }

    IndexedImage image;
    image.width = width;
    image.height = height;
    image.bitsPerPixel = header->planes;
    image.xDpi = DpiFromMicrons(header->pixelWidthMicrons);
    image.yDpi = DpiFromMicrons(header->pixelHeightMicrons);
    image.palette = DefaultGemPalette(header->planes);
    // Colours the file does not supply keep their default, so the palette has an entry for each
    // index the planes can form.
    for (std::size_t i = 0; i < header->palette.size() && i < image.palette.size(); ++i) {
        image.palette[i] = header->palette[i];
    }

    const std::size_t lineBytes = (static_cast<std::size_t>(width) + 7) / 8;
    std::vector<std::vector<std::uint8_t>> planes(header->planes,
                                                  std::vector<std::uint8_t>(lineBytes));
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
    std::vector<std::uint8_t> pattern(header->patternLength);
    DataReader data(source, std::uint64_t{header->headerWords} * 2);
    // Rows are appended as they are decoded, so a short file never costs the full size.
    int y = 0;
    while (y < height) {
        int repeat = 1;
        for (std::size_t p = 0; p < planes.size(); ++p) {
            if (DecodePlane(data, *header, p == 0, planes[p], pattern, repeat) !=
                PlaneResult::Done) {
                Fail(error, "IMG data is truncated");
                return std::nullopt;
            }
        }
        // Planes are merged with OR, so bits of the previous line must go first. The plane buffers
        // need no such clearing, since DecodePlane fills a line to its end before it reports Done.
        std::fill(row.begin(), row.end(), 0);
        for (std::size_t p = 0; p < planes.size(); ++p) {
            // Plane 0 is the lowest index bit: a pixel set in planes 0 and 2 gets index 5. Within
            // a byte the leftmost pixel is the highest bit, so x = 10 tests mask 0x20 of byte 1.
            const std::uint8_t bit = static_cast<std::uint8_t>(1u << p);
            const std::uint8_t* bits = planes[p].data();
            for (int x = 0; x < width; ++x) {
                if (bits[x >> 3] & (0x80 >> (x & 7))) {
                    row[static_cast<std::size_t>(x)] |= bit;
                }
            }
        }
        // A replication count may run past the picture; with 3 lines left a count of 10 adds 3, so
        // the pixels end at exactly width x height.
        const int times = std::min(repeat, height - y);
        const std::size_t needed = image.pixels.size() + row.size() * std::size_t(times);
        if (needed > image.pixels.capacity()) {
            const std::size_t total = row.size() * std::size_t(height);
            image.pixels.reserve(std::min(total, std::max(needed, image.pixels.capacity() * 2)));
        }
        for (int i = 0; i < times; ++i) {
            image.pixels.insert(image.pixels.end(), row.begin(), row.end());
        }
        y += times;
    }
    return image;
}

} // namespace kv::formats
