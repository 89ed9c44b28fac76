/*
 * Turns an MPEG program stream, video elementary stream or audio stream into an MpegInfo. ReadMpeg
 * picks the kind from the first start code near the beginning of the file, or from an audio frame
 * header at byte 0. For a program stream, ScanProgram walks the packets through a BlockWindow and
 * collects clocks, the first payload bytes and a picture count in one Scan, which the header
 * parsers read afterwards. Elementary streams have their headers parsed from the head of the file.
 * Durations come from timestamps or rates first, and a usable picture count replaces them at the
 * end.
 */
#include "platform/formats/mpeg/MpegReader.h"

#include "platform/formats/core/Bytes.h"
#include "platform/formats/mpeg/MpegPictureCounter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

namespace kv::formats {
namespace {

using Span = std::span<const std::uint8_t>;

// The two payload limits cap what Append keeps for header parsing; the picture counter still gets
// the full video payload.
constexpr std::size_t kVideoPayloadLimit = 64 * 1024;
constexpr std::size_t kAudioPayloadLimit = 16 * 1024;
// A first start code at or beyond this offset is not accepted, so only a limited amount of leading
// data may precede the stream.
constexpr std::size_t kStartSearchLimit = 64 * 1024;
// A power of two, so masking with kTimestampWrap - 1 reduces a difference modulo the clock.
constexpr std::uint64_t kTimestampWrap = 1ull << 33;
constexpr double kClock = 90000.0;

// Position of the next 00 00 01 prefix at or after `from`, or the size when there is none.
std::size_t NextStartCode(Span bytes, std::size_t from) {
    // Three bytes past i must exist, so the code byte after a returned prefix can be read. A
    // prefix ending exactly at the end of the span is not reported.
    for (std::size_t i = from; i + 3 < bytes.size(); ++i) {
        if (bytes[i + 2] > 1) {
            i += 2; // no prefix can start in the next two positions either
            continue;
        }
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1) {
            return i;
        }
    }
    return bytes.size();
}

// Joins the 33 bits spread over five bytes as 3, 15 and 15 bits, dropping the marker bits between
// them. For example, 21 00 05 BF 21 gives 2 << 15 | 191 << 7 | 16 = 90000, one second. The caller
// must have five readable bytes at p.
std::uint64_t Timestamp(const std::uint8_t* p) {
    return static_cast<std::uint64_t>((p[0] >> 1) & 7) << 30 |
           static_cast<std::uint64_t>(p[1]) << 22 | static_cast<std::uint64_t>(p[2] >> 1) << 15 |
           static_cast<std::uint64_t>(p[3]) << 7 | static_cast<std::uint64_t>(p[4] >> 1);
}

// Timestamps are kept as distances from the first one of the file, modulo the 33-bit clock,
// so a stream whose clock wraps is still timed; a distance in the upper half of the clock is a
// timestamp a little before the first (a reordered picture) and is ignored.
struct Clock {
    std::optional<std::uint64_t> anchor;
    std::uint64_t maxDistance = 0;

    void Add(std::uint64_t t) {
        if (!anchor) {
            anchor = t;
        }
        // The unsigned subtraction may go below zero; the mask brings it back onto the clock. With
        // an anchor of 2^33 - 90000 and t = 90000 the distance is 180000, two seconds across the
        // wrap.
        const std::uint64_t distance = (t - *anchor) & (kTimestampWrap - 1);
        if (distance < kTimestampWrap / 2) {
            maxDistance = std::max(maxDistance, distance);
        }
    }
};

struct Scan {
    // The pts clock is shared by the audio and video packets of all stream ids, so its distance
    // spans the whole program and not one stream.
    Clock scr, pts;
    std::uint32_t muxRate = 0; // bytes per second
    bool sawPack = false;
    bool mpeg2 = false;
    // -1 means no stream chosen yet. The first packet of each sort with a usable header fixes the
    // id, and later ids of that sort are left out of the payload and the count.
    int videoId = -1, audioId = -1;
    std::vector<std::uint8_t> video, audio; // the first payload bytes, for the headers
    MpegPictureCounter pictures;            // over the whole first video stream
};

// Sequential reading of a source in large blocks: At(pos, n) gives [pos, pos + n) as far as
// the source holds it, keeping what the previous block already holds.
class BlockWindow {
public:
    BlockWindow(const ByteSource& source, std::size_t block) : source_(source), block_(block) {}

    // The returned span points into buffer_, so a later call that loads may move or overwrite it.
    // Take what is needed from one span before asking for the next. The span is shorter than count
    // when the source ends first.
    Span At(std::uint64_t pos, std::size_t count) {
        if (pos < start_ || pos + count > start_ + length_) {
            Load(pos, count);
        }
        const std::size_t from = static_cast<std::size_t>(pos - start_);
        return Span(buffer_).subspan(from, std::min(count, length_ - from));
    }

private:
    void Load(std::uint64_t pos, std::size_t count) {
        std::size_t kept = 0;
        if (pos >= start_ && pos < start_ + length_) {
            kept = static_cast<std::size_t>(start_ + length_ - pos);
            // The kept bytes move to the front, possibly over themselves, which is why this is
            // memmove. The read below then continues right after them.
            std::memmove(buffer_.data(), buffer_.data() + (pos - start_), kept);
        }
        // A block, or what is left of the file when that is less.
        const std::uint64_t left = pos < source_.Size() ? source_.Size() - pos : 0;
        // Never less than kept, so want - kept cannot wrap around when little or nothing is left
        // to read.
        const std::size_t want = std::max(
            kept, static_cast<std::size_t>(std::min<std::uint64_t>(std::max(count, block_), left)));
        // The buffer only grows. Its tail may hold old bytes, so length_ and not buffer_.size()
        // tells how much is valid.
        if (buffer_.size() < want) {
            buffer_.resize(want);
        }
        start_ = pos;
        length_ = kept + source_.ReadAt(pos + kept, buffer_.data() + kept, want - kept);
    }

    const ByteSource& source_;
    std::size_t block_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t start_ = 0;
    std::size_t length_ = 0;
};

void Append(std::vector<std::uint8_t>& to, Span piece, std::size_t limit) {
    // The inner min keeps the subtraction from wrapping when the vector is already at or over the
    // limit; room is then 0 and nothing is added.
    const std::size_t room = limit - std::min(limit, to.size());
    to.insert(to.end(), piece.begin(), piece.begin() + std::min(room, piece.size()));
}

// Length of a pack header at `p` (with `left` bytes), filling SCR and mux rate; 0 when cut.
std::size_t ParsePack(const std::uint8_t* p, std::size_t left, Scan& scan) {
    std::uint64_t scr = 0;
    std::uint32_t mux = 0;
    std::size_t length = 0;
    // The top bits of the fifth byte tell the two layouts apart: 01 for MPEG-2, 0010 for MPEG-1.
    // The length is tested first so that a cut header is not read past its end.
    if (left >= 14 && (p[4] & 0xC0) == 0x40) {
        scr = static_cast<std::uint64_t>((p[4] >> 3) & 7) << 30 |
              static_cast<std::uint64_t>(p[4] & 3) << 28 | static_cast<std::uint64_t>(p[5]) << 20 |
              static_cast<std::uint64_t>(p[6] >> 3) << 15 |
              static_cast<std::uint64_t>(p[6] & 3) << 13 | static_cast<std::uint64_t>(p[7]) << 5 |
              static_cast<std::uint64_t>(p[8] >> 3);
        mux = static_cast<std::uint32_t>(p[10]) << 14 | static_cast<std::uint32_t>(p[11]) << 6 |
              static_cast<std::uint32_t>(p[12] >> 2);
        // The low three bits of the last fixed byte count stuffing bytes, so the header takes 14
        // to 21 bytes. The caller's request for 24 covers the longest one.
        length = 14 + (p[13] & 7);
        scan.mpeg2 = true;
    } else if (left >= 12 && (p[4] & 0xF0) == 0x20) {
        scr = Timestamp(p + 4);
        mux = static_cast<std::uint32_t>(p[9] & 0x7F) << 15 |
              static_cast<std::uint32_t>(p[10]) << 7 | static_cast<std::uint32_t>(p[11] >> 1);
        length = 12;
    } else {
        return 0;
    }
    scan.scr.Add(scr);
    if (scan.muxRate == 0) {
        // The field counts units of 50 bytes per second: 3528 becomes 176400. The 22-bit field
        // times 50 fits in 32 bits. The first nonzero rate is kept.
        scan.muxRate = mux * 50;
    }
    scan.sawPack = true;
    return length;
}

// The PES header of an audio or video packet: records its PTS, returns the payload offset
// inside the packet (0 when the header is malformed).
std::size_t ParsePesHeader(Span packet, Scan& scan) {
    std::size_t i = 6;
    std::optional<std::uint64_t> pts;
    // A leading 10 marks the MPEG-2 layout: flags in byte 7, the length of the optional fields in
    // byte 8, and the payload after them. A header length of 5, just a PTS, puts the payload at
    // 14.
    if (packet.size() > 8 && (packet[6] & 0xC0) == 0x80) {
        const std::size_t headerLength = packet[8];
        if ((packet[7] & 0x80) && packet.size() >= 14) {
            pts = Timestamp(packet.data() + 9);
        }
        i = 9 + headerLength;
    } else {
        // The MPEG-1 layout has no length field, so it is stepped through: up to 16 stuffing bytes
        // of FF, an optional two-byte buffer size starting with 01, then the timestamps or a
        // single 0F.
        for (int stuffing = 0; i < packet.size() && packet[i] == 0xFF && stuffing < 16;
             ++stuffing) {
            ++i;
        }
        if (i < packet.size() && (packet[i] & 0xC0) == 0x40) {
            i += 2;
        }
        if (i >= packet.size()) {
            return 0;
        }
        if ((packet[i] & 0xE0) == 0x20) {
            if (i + 5 <= packet.size()) {
                pts = Timestamp(packet.data() + i);
            }
            // Bit 0x10 says that a five-byte decoding timestamp follows the PTS. It is skipped and
            // not recorded.
            i += (packet[i] & 0x10) ? 10 : 5;
        } else if (packet[i] == 0x0F) {
            i += 1;
        } else {
            return 0;
        }
    }
    if (pts) {
        scan.pts.Add(*pts);
    }
    // An offset equal to the packet size is valid and means an empty payload. Zero is free to mean
    // failure because a real payload starts after the six fixed bytes.
    return i <= packet.size() ? i : 0;
}

// Walks every pack and packet of a program stream. It starts at the first pack header and
// falls back to searching for the next one whenever the packet chain breaks. The payload of
// the first video stream goes to the picture counter; the first bytes of it and of the first
// audio stream are kept for their headers.
void ScanProgram(const ByteSource& source, Scan& scan) {
    BlockWindow window(source, kMpegReadBlock);
    const std::uint64_t size = source.Size();
    std::uint64_t pos = 0;
    bool synced = false;
    while (pos + 4 <= size) {
        if (!synced) {
            const Span block = window.At(pos, kMpegReadBlock);
            const std::size_t found = NextStartCode(block, 0);
            if (found + 4 > block.size()) {
                if (block.size() < 4) {
                    return;
                }
                // Steps to the last three bytes, the positions the search could not test, so a
                // start code lying across two blocks is still found.
                pos += block.size() - 3;
                continue;
            }
            pos += found;
            if (block[found + 3] != 0xBA) {
                // Start codes other than a pack header are passed over, since the walk may begin
                // only at a pack.
                pos += 3;
                continue;
            }
            synced = true;
        }
        const Span head = window.At(pos, 6);
        if (head.size() < 4) {
            return;
        }
        if (head[0] != 0 || head[1] != 0 || head[2] != 1) {
            // pos stays where it is. The search starts from this same byte and moves forward,
            // because the prefix is known not to be here.
            synced = false;
            continue;
        }
        const std::uint8_t id = head[3];
        if (id == 0xBA) {
            const Span pack = window.At(pos, 24);
            const std::size_t length = ParsePack(pack.data(), pack.size(), scan);
            if (length == 0) {
                // Moving past this start code is what makes progress; otherwise the search would
                // find the same unreadable pack header again.
                synced = false;
                pos += 4;
                continue;
            }
            pos += length;
        } else if (id == 0xB9) {
            // The end code is four bytes with no length. The walk goes on after it, so a further
            // program joined to the file is scanned as well.
            pos += 4;
        } else if (id >= 0xBB) {
            if (head.size() < 6) {
                return;
            }
            // The length is copied out before the next At call, which may invalidate head. It
            // counts the bytes after the six-byte packet start.
            const std::size_t length = GetU16BE(head.data() + 4);
            const Span packet = window.At(pos, 6 + length);
            const bool isAudio = id >= 0xC0 && id <= 0xDF;
            const bool isVideo = id >= 0xE0 && id <= 0xEF;
            if (isAudio || isVideo) {
                const std::size_t payload = ParsePesHeader(packet, scan);
                if (payload > 0) {
                    if (isVideo && (scan.videoId < 0 || scan.videoId == id)) {
                        scan.videoId = id;
                        Append(scan.video, packet.subspan(payload), kVideoPayloadLimit);
                        scan.pictures.Feed(packet.subspan(payload));
                    } else if (isAudio && (scan.audioId < 0 || scan.audioId == id)) {
                        scan.audioId = id;
                        Append(scan.audio, packet.subspan(payload), kAudioPayloadLimit);
                    }
                }
            }
            // The packet length moves the walk on whatever the id and even if the header was
            // malformed, so one bad header does not cost the sync.
            pos += 6 + length;
        } else {
            synced = false;
            pos += 4;
        }
    }
}

// Frames of a video elementary stream, read through in large blocks.
std::uint64_t CountElementaryFrames(const ByteSource& source) {
    MpegPictureCounter counter;
    std::vector<std::uint8_t> block(
        static_cast<std::size_t>(std::min<std::uint64_t>(kMpegReadBlock, source.Size())));
    for (std::uint64_t pos = 0; pos < source.Size();) {
        const std::size_t got = source.ReadAt(pos, block.data(), block.size());
        if (got == 0) {
            break;
        }
        // Only the bytes just read are fed, in file order. Blocks are cut without regard to where
        // pictures begin or end.
        counter.Feed(Span(block).first(got));
        pos += got;
    }
    // Finish comes after the last Feed and before Frames, the same order ReadMpeg uses for a
    // program stream.
    counter.Finish();
    return counter.Frames();
}

double FrameRateOf(unsigned code) {
    static constexpr std::array<double, 9> kRates = {
        0.0, 24000.0 / 1001.0, 24.0, 25.0, 30000.0 / 1001.0, 30.0, 50.0, 60000.0 / 1001.0, 60.0};
    // The code comes from a four-bit field, so 9 to 15 fall outside the table and give 0, as code
    // 0 does.
    return code < kRates.size() ? kRates[code] : 0.0;
}

std::optional<MpegVideoInfo> ParseSequence(Span bytes) {
    // When no start code is left NextStartCode returns the size, which fails the length test and
    // ends the loop. The 12 bytes are the start code and the eight fixed header bytes.
    for (std::size_t pos = NextStartCode(bytes, 0); pos + 12 <= bytes.size();
         pos = NextStartCode(bytes, pos + 3)) {
        if (bytes[pos + 3] != 0xB3) {
            continue;
        }
        const std::uint8_t* p = bytes.data() + pos + 4;
        MpegVideoInfo video;
        // Width and height are 12 bits each, sharing the middle byte. Bytes 16 01 20 give 0x160 =
        // 352 by 0x120 = 288.
        video.width = static_cast<std::uint16_t>(p[0] << 4 | p[1] >> 4);
        video.height = static_cast<std::uint16_t>((p[1] & 0x0F) << 8 | p[2]);
        video.aspectRatioCode = p[3] >> 4;
        video.frameRateCode = p[3] & 0x0F;
        std::uint32_t rate = static_cast<std::uint32_t>(p[4]) << 10 |
                             static_cast<std::uint32_t>(p[5]) << 2 | p[6] >> 6;
        if (video.width == 0 || video.height == 0) {
            continue;
        }
        double frameRate = FrameRateOf(video.frameRateCode);
        // The sequence extension follows at once (after any quantiser matrices).
        const std::size_t searchEnd = std::min(bytes.size(), pos + 12 + 2 * 64 + 16);
        for (std::size_t ext = NextStartCode(bytes.first(searchEnd), pos + 4);
             ext + 10 <= searchEnd; ext = NextStartCode(bytes.first(searchEnd), ext + 3)) {
            const std::uint8_t* e = bytes.data() + ext + 4;
            // B5 introduces several kinds of extension, told apart by the next four bits; 1 is the
            // sequence extension. Another kind is stepped over, while a start code other than B5
            // ends the search and leaves the stream as MPEG-1.
            if (bytes[ext + 3] == 0xB5 && (e[0] >> 4) == 1) {
                video.mpeg2 = true;
                // The extension supplies bits 12 and 13 above the 12 already read: a base width of
                // 1024 with extension bits 01 becomes 5120.
                video.width =
                    static_cast<std::uint16_t>(video.width | ((e[1] & 1) << 1 | e[2] >> 7) << 12);
                video.height = static_cast<std::uint16_t>(video.height | ((e[2] >> 5) & 3) << 12);
                rate |= static_cast<std::uint32_t>((e[2] & 0x1F) << 7 | e[3] >> 1) << 18;
                const unsigned n = (e[5] >> 5) & 3;
                const unsigned d = e[5] & 0x1F;
                // The extension scales the table rate: 30 with n = 1 and d = 0 becomes 60.
                frameRate = frameRate * (n + 1) / (d + 1);
                break;
            }
            if (bytes[ext + 3] != 0xB5) {
                break;
            }
        }
        video.frameRate = frameRate;
        // The field counts units of 400 bits per second, so 2875 is 1150000. In MPEG-1 all 18 bits
        // set means variable rate; the 0 stored then keeps ReadMpeg from deriving a duration from
        // it.
        video.bitRate = (!video.mpeg2 && rate == 0x3FFFF) ? 0 : rate * 400;
        return video;
    }
    return std::nullopt;
}

struct AudioHeader {
    MpegAudioInfo info;
    std::size_t frameLength = 0; // 0 for free format
};

// Needs four readable bytes at p. Besides refusing reserved values, the checks keep rateIndex
// within 14 and sampleIndex within 2, the bounds of the tables below.
std::optional<AudioHeader> ParseAudioHeader(const std::uint8_t* p) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) {
        return std::nullopt;
    }
    const unsigned versionBits = (p[1] >> 3) & 3;
    const unsigned layerBits = (p[1] >> 1) & 3;
    const unsigned rateIndex = p[2] >> 4;
    const unsigned sampleIndex = (p[2] >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || rateIndex == 15 || sampleIndex == 3) {
        return std::nullopt;
    }
    static constexpr std::array<std::array<std::uint16_t, 15>, 5> kBitRates = {{
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    }};
    static constexpr std::array<std::uint32_t, 3> kSampleRates = {44100, 48000, 32000};
    AudioHeader header;
    auto& info = header.info;
    info.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    info.layer = static_cast<std::uint8_t>(4 - layerBits);
    const unsigned divisor = info.version == 1 ? 1 : info.version == 2 ? 2 : 4;
    info.sampleRate = kSampleRates[sampleIndex] / divisor;
    info.channels = (p[3] >> 6) == 3 ? 1 : 2;
    // Rows 0 to 2 are layers 1 to 3 of version 1, row 3 is layer 1 of the lower versions, and row
    // 4 is their layers 2 and 3.
    const std::size_t table = info.version == 1 ? info.layer - 1u : info.layer == 1 ? 3u : 4u;
    info.bitRate = kBitRates[table][rateIndex] * 1000u;
    const unsigned padding = (p[2] >> 1) & 1;
    if (info.bitRate != 0) {
        if (info.layer == 1) {
            // Layer 1 counts in four-byte slots, so the division must round down before the
            // multiplication by 4.
            header.frameLength = (12 * info.bitRate / info.sampleRate + padding) * 4;
        } else {
            // Layer 3 frames of the lower versions hold half as many samples, hence half the
            // factor. A version 1 layer 3 frame at 128000 bits and 44100 Hz is 144 * 128000 /
            // 44100 = 417 bytes, or 418 with padding.
            const unsigned factor = (info.layer == 3 && info.version != 1) ? 72 : 144;
            header.frameLength = factor * info.bitRate / info.sampleRate + padding;
        }
    }
    return header;
}

// The first audio frame header that the next frame confirms (or that ends the window).
std::optional<MpegAudioInfo> FindAudioHeader(Span bytes, std::size_t searchLimit) {
    // The limit bounds where a header may start, while the confirming frame is looked for in all
    // the bytes. A limit of 4 therefore tests offset 0 alone.
    const std::size_t end = std::min(bytes.size(), searchLimit);
    for (std::size_t i = 0; i + 4 <= end; ++i) {
        const auto header = ParseAudioHeader(bytes.data() + i);
        if (!header) {
            continue;
        }
        const std::size_t next = i + header->frameLength;
        if (header->frameLength == 0 || next + 4 > bytes.size()) {
            return header->info;
        }
        const auto following = ParseAudioHeader(bytes.data() + next);
        // Sample rate and layer must agree, but bit rate and padding may differ from frame to
        // frame. This weeds out payload bytes that merely look like a header.
        if (following && following->info.sampleRate == header->info.sampleRate &&
            following->info.layer == header->info.layer) {
            return header->info;
        }
    }
    return std::nullopt;
}

std::vector<std::uint8_t> ReadWindow(const ByteSource& source, std::uint64_t offset,
                                     std::uint64_t count) {
    auto bytes = source.ReadBlock(offset, count, kMpegScanWindow);
    // A failed read becomes an empty window, in which no start code or audio header is found, so
    // ReadMpeg reports that the file is not an MPEG stream.
    return bytes ? std::move(*bytes) : std::vector<std::uint8_t>{};
}

} // namespace

double MpegVideoInfo::DisplayAspectRatio() const {
    if (height == 0) {
        return 0.0;
    }
    const double frame = static_cast<double>(width) / height;
    // The same code has two meanings: in MPEG-2 it names the shape of the shown picture, except
    // that 1 stands for square samples, while in MPEG-1 it names the shape of a pel.
    if (mpeg2) {
        switch (aspectRatioCode) {
        case 1:
            return frame;
        case 2:
            return 4.0 / 3.0;
        case 3:
            return 16.0 / 9.0;
        case 4:
            return 2.21;
        default:
            return 0.0;
        }
    }
    // MPEG-1 gives the height-to-width ratio of one pel.
    static constexpr std::array<double, 15> kPel = {0.0,    1.0,    0.6735, 0.7031, 0.7615,
                                                    0.8055, 0.8437, 0.8935, 0.9157, 0.9815,
                                                    1.0255, 1.0695, 1.0950, 1.1575, 1.2015};
    if (aspectRatioCode == 0 || aspectRatioCode >= kPel.size()) {
        return 0.0;
    }
    // The table holds height over width, so the frame ratio is divided by it: 352 by 288 with code
    // 8 gives 1.2222 / 0.9157, about 1.33.
    return frame / kPel[aspectRatioCode];
}

MpegResult ReadMpeg(const ByteSource& source) {
    MpegResult result;
    const std::uint64_t size = source.Size();
    const auto head = ReadWindow(source, 0, std::min(size, kMpegScanWindow));

    MpegInfo info;
    info.fileSize = size;
    info.dataSize = size;
    info.compressionType = MakeFourCC("MPEG");

    std::uint64_t frames = 0;
    const std::size_t first = NextStartCode(head, 0);
    // The second test also covers the case of no start code, where first equals the head size, and
    // it makes the code byte at first + 3 readable.
    const bool startsWithCode = first < kStartSearchLimit && first + 4 <= head.size();
    if (startsWithCode && head[first + 3] == 0xBA) {
        info.kind = MpegStreamKind::Program;
        Scan scan;
        ScanProgram(source, scan);
        scan.pictures.Finish();
        frames = scan.pictures.Frames();
        info.mpeg2System = scan.mpeg2;
        info.muxRate = scan.muxRate;
        info.video = ParseSequence(scan.video);
        info.audio = FindAudioHeader(scan.audio, scan.audio.size());
        const std::uint64_t span =
            scan.pts.maxDistance > 0 ? scan.pts.maxDistance : scan.scr.maxDistance;
        if (span > 0) {
            info.durationSeconds = span / kClock;
            info.durationSource = MpegDurationSource::Timestamps;
        } else if (info.muxRate > 0) {
            info.durationSeconds = static_cast<double>(size) / info.muxRate;
            info.durationSource = MpegDurationSource::MuxRate;
        }
    } else if (startsWithCode && head[first + 3] == 0xB3) {
        info.kind = MpegStreamKind::Video;
        info.video = ParseSequence(head);
        frames = CountElementaryFrames(source);
        if (info.video && info.video->bitRate > 0) {
            info.durationSeconds = static_cast<double>(size) * 8 / info.video->bitRate;
            info.durationSource = MpegDurationSource::BitRate;
        }
    } else if (auto audio = FindAudioHeader(head, 4)) {
        info.kind = MpegStreamKind::Audio;
        info.audio = audio;
        if (audio->bitRate > 0) {
            info.durationSeconds = static_cast<double>(size) * 8 / audio->bitRate;
            info.durationSource = MpegDurationSource::BitRate;
        }
    } else {
        result.error = "Not an MPEG stream";
        return result;
    }
    // Reached when the start code named a kind of stream but no header could be parsed from it.
    // info is not yet moved into the result, so the caller gets just the error.
    if (!info.video && !info.audio) {
        result.error = "No MPEG video sequence header or audio frame found";
        return result;
    }
    if (info.video) {
        info.compressorName = info.video->mpeg2 ? "MPEG-2 Video" : "MPEG-1 Video";
        if (frames > 0 && info.video->frameRate > 0) {
            // Every coded picture is shown for one frame period, the last one included.
            info.frameCount = frames;
            // Replaces the duration set above from timestamps or rates: 250 pictures at 25 per
            // second last 10 seconds.
            info.durationSeconds = static_cast<double>(frames) / info.video->frameRate;
            info.durationSource = MpegDurationSource::PictureCount;
        } else {
            // A duration from a hostile mux rate can be absurd; keep the count representable.
            const double estimate = std::min(info.durationSeconds * info.video->frameRate, 1e15);
            info.frameCount = static_cast<std::uint64_t>(std::llround(estimate));
        }
    }
    result.info = std::move(info);
    return result;
}

} // namespace kv::formats
