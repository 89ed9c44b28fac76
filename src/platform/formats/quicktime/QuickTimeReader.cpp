/*
 * Reads the structure of a QuickTime movie, which is a tree of atoms (size, type, payload),
 * through a ByteSource and turns it into a QuickTimeInfo. ReadQuickTime walks the top level once
 * to find the movie header and note the media data ranges, then descends into the tracks and user
 * data with WalkAtoms and FindChild. ReadTrack must learn a track's handler before ReadSampleTable
 * can choose the image or sound parser, and MeasureChunks needs the chunk offsets of all tracks
 * before it can bound any of them. Atom sizes and counts stated in the file are cut to what the
 * enclosing range holds, so a damaged movie still yields what can be read. The lookup functions
 * near the end work on the finished QuickTimeInfo and do not touch the file.
 */
#include "platform/formats/quicktime/QuickTimeReader.h"

#include "platform/formats/core/Bytes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <unordered_set>

namespace kv::formats {
namespace {

// Bounds for hostile files: atoms looked at per container, tracks and user data items kept,
// bytes of one small atom read into memory, table entries read per chunk.
constexpr std::size_t kMaxAtomsPerLevel = 1'000'000;
constexpr std::size_t kMaxTracks = 1024;
constexpr std::size_t kMaxUserDataItems = 1024;
constexpr std::uint64_t kUserDataTextLimit = 4096;
constexpr std::uint64_t kSmallAtomLimit = 64 * 1024;
constexpr std::size_t kTableChunkEntries = 8192;

// Offsets are absolute positions in the source, so an atom can be handed on as the parent of a
// further walk without rebasing.
struct Atom {
    std::uint32_t type = 0;
    std::uint64_t dataOffset = 0;
    std::uint64_t size = 0; // payload bytes, cut to what the parent really holds
    bool truncated = false;
    std::uint64_t end() const { return dataOffset + size; }
};

// Done also covers a visitor that asked to stop, a truncated last atom and the limit on atoms per
// level; Malformed means a header could not be read or stated an impossible size.
enum class WalkEnd { Done, Malformed };

// Walks the atoms directly inside [begin, end). A size of 0 runs to the end of the range only
// at the top level; inside a container it ends the list, as the user data terminator does.
WalkEnd WalkAtoms(const ByteSource& source, std::uint64_t begin, std::uint64_t end, bool topLevel,
                  const std::function<bool(const Atom&)>& visit) {
    // Clipping to the source keeps the later subtractions from end within bytes that exist.
    end = std::min(end, source.Size());
    std::uint64_t position = begin;
    for (std::size_t seen = 0; seen < kMaxAtomsPerLevel; ++seen) {
        // Fewer than 8 leftover bytes cannot hold a header, so they count as padding and not as an
        // error. Testing position first keeps the unsigned subtraction from wrapping.
        if (position >= end || end - position < 8) {
            return WalkEnd::Done;
        }
        std::array<std::uint8_t, 16> header{};
        if (!source.ReadExact(position, header.data(), 8)) {
            return WalkEnd::Malformed;
        }
        std::uint64_t size = GetU32BE(header.data());
        std::uint64_t headerSize = 8;
        // A 32-bit size of 1 says that the real size follows the type as a 64-bit number, which
        // makes the header 16 bytes long.
        if (size == 1) {
            if (end - position < 16 || !source.ReadExact(position + 8, header.data() + 8, 8)) {
                return WalkEnd::Malformed;
            }
            size = static_cast<std::uint64_t>(GetU32BE(header.data() + 8)) << 32 |
                   GetU32BE(header.data() + 12);
            headerSize = 16;
        } else if (size == 0) {
            if (!topLevel) {
                return WalkEnd::Done;
            }
            size = end - position;
        }
        // The stated size includes the header, so a smaller one is impossible. Rejecting it also
        // guarantees that the position moves forward by at least 8 bytes per turn.
        if (size < headerSize) {
            return WalkEnd::Malformed;
        }
        Atom atom;
        // The type is read lowest byte first although the sizes are big-endian, so that it
        // compares equal to the MakeFourCC constants.
        atom.type = GetU32LE(header.data() + 4);
        atom.dataOffset = position + headerSize;
        atom.size = size - headerSize;
        // An atom that claims more than its range is kept with a shorter payload. With end 100,
        // position 80 and a stated size of 50, the payload is cut to bytes 88 to 100, which is 12
        // bytes.
        if (size > end - position) {
            atom.truncated = true;
            atom.size = end - atom.dataOffset;
        }
        if (!visit(atom)) {
            return WalkEnd::Done;
        }
        // A truncated atom reaches to the end of the range, so nothing can follow it. Leaving here
        // also avoids adding an oversized 64-bit size to the position, which could wrap.
        if (atom.truncated) {
            return WalkEnd::Done;
        }
        position += size;
    }
    return WalkEnd::Done;
}

// Gives the first direct child of that type; the visitor returns false on a match to end the walk.
// A malformed list looks the same as a missing child, but children before the damage are still
// found.
std::optional<Atom> FindChild(const ByteSource& source, const Atom& parent, std::uint32_t type) {
    std::optional<Atom> found;
    WalkAtoms(source, parent.dataOffset, parent.end(), false, [&](const Atom& atom) {
        if (atom.type == type) {
            found = atom;
            return false;
        }
        return true;
    });
    return found;
}

// Reads at most limit bytes from the start of the payload, so a larger atom gives a prefix and not
// a failure. A failed read gives an empty vector, which callers meet through their own length
// checks.
std::vector<std::uint8_t> ReadSmall(const ByteSource& source, const Atom& atom,
                                    std::uint64_t limit = kSmallAtomLimit) {
    const std::uint64_t count = std::min(atom.size, limit);
    auto bytes = source.ReadBlock(atom.dataOffset, count, limit);
    return bytes ? std::move(*bytes) : std::vector<std::uint8_t>{};
}

bool IsPrintableType(std::uint32_t type) {
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<std::uint8_t>(type >> (8 * i));
        if ((c < 0x20 || c > 0x7E) && c != 0xA9) {
            return false;
        }
    }
    return true;
}

constexpr std::uint32_t kMoov = MakeFourCC("moov");
constexpr std::uint32_t kMdat = MakeFourCC("mdat");
constexpr std::uint32_t kCmov = MakeFourCC("cmov");
constexpr std::uint32_t kMvhd = MakeFourCC("mvhd");
constexpr std::uint32_t kTrak = MakeFourCC("trak");
constexpr std::uint32_t kMdia = MakeFourCC("mdia");
constexpr std::uint32_t kMdhd = MakeFourCC("mdhd");
constexpr std::uint32_t kHdlr = MakeFourCC("hdlr");
constexpr std::uint32_t kMinf = MakeFourCC("minf");
constexpr std::uint32_t kStbl = MakeFourCC("stbl");
constexpr std::uint32_t kStsd = MakeFourCC("stsd");
constexpr std::uint32_t kStts = MakeFourCC("stts");
constexpr std::uint32_t kStsz = MakeFourCC("stsz");
constexpr std::uint32_t kStco = MakeFourCC("stco");
constexpr std::uint32_t kCo64 = MakeFourCC("co64");
constexpr std::uint32_t kUdta = MakeFourCC("udta");
constexpr std::uint32_t kCtyp = MakeFourCC("ctyp");
constexpr std::uint32_t kVide = MakeFourCC("vide");
constexpr std::uint32_t kSoun = MakeFourCC("soun");

// The time scale and duration of a movie or media header (versions 0 and 1).
bool ReadTimeHeader(std::span<const std::uint8_t> bytes, std::uint32_t& scale,
                    std::uint64_t& duration) {
    Cursor cursor(bytes);
    const std::uint8_t version = cursor.U8();
    cursor.Skip(3);
    // Version 1 stores the two times before the scale and the duration itself in 64 bits, so it
    // needs 32 bytes; the other layout needs 20. Callers read up to 64 bytes, which covers both.
    if (version == 1) {
        cursor.Skip(16);
        scale = cursor.U32BE();
        duration = cursor.U64BE();
    } else {
        cursor.Skip(8);
        scale = cursor.U32BE();
        duration = cursor.U32BE();
    }
    // The reads above are not checked one by one, so the outputs may be used only when this
    // returns true.
    return cursor.ok();
}

} // namespace

// Reads fixed offsets: the type at 4, width at 32, the 32-byte name at 50 and depth at 82. An
// entry shorter than 84 bytes therefore gives nothing; extensions after that are ignored.
std::optional<QtImageDescription> ParseImageDescription(std::span<const std::uint8_t> entry) {
    Cursor cursor(entry);
    cursor.Skip(4);
    QtImageDescription image;
    image.compressionType = cursor.FourCC();
    cursor.Skip(6 + 2 + 2 + 2 + 4 + 4 + 4);
    image.width = cursor.U16BE();
    image.height = cursor.U16BE();
    image.horizontalResolution = cursor.U32BE();
    image.verticalResolution = cursor.U32BE();
    image.dataSize = cursor.U32BE();
    image.frameCount = cursor.U16BE();
    const auto name = cursor.Take(32);
    image.depth = cursor.U16BE();
    // This check must come before the name is indexed, because a short entry does not supply the
    // 32 name bytes.
    if (!cursor.ok()) {
        return std::nullopt;
    }
    // The name is a length byte followed by up to 31 characters in a fixed 32-byte field, so a
    // larger stated length is cut to 31.
    const std::size_t length = std::min<std::size_t>(name[0], 31);
    image.compressorName = MacRomanToUtf8(name.data() + 1, length);
    return image;
}

namespace {

// The common part ends at byte 36 and has to be complete. What follows depends on the version:
// version 1 adds packet sizes and version 2 replaces the basic values. Other versions keep the
// common fields as read.
std::optional<QtSoundDescription> ParseSoundDescription(std::span<const std::uint8_t> entry) {
    Cursor cursor(entry);
    cursor.Skip(4);
    QtSoundDescription sound;
    sound.compressionType = cursor.FourCC();
    cursor.Skip(6 + 2);
    const std::uint16_t version = cursor.U16BE();
    cursor.Skip(2 + 4);
    sound.channels = cursor.U16BE();
    sound.sampleSize = cursor.U16BE();
    cursor.Skip(4);
    sound.sampleRate = cursor.U32BE();
    if (!cursor.ok()) {
        return std::nullopt;
    }
    // Dividing by 65536 turns 16.16 fixed point into hertz: 0xAC440000 gives 44100.0.
    sound.rateHz = sound.sampleRate / 65536.0;
    if (version == 1) {
        sound.samplesPerPacket = cursor.U32BE();
        cursor.Skip(4); // bytes per packet of one channel
        sound.bytesPerFrame = cursor.U32BE();
        // The version 1 extension is optional here. If it is cut short both values go back to 0,
        // the mark for not stored, and the common fields stay usable.
        if (!cursor.ok()) {
            sound.samplesPerPacket = 0;
            sound.bytesPerFrame = 0;
        }
    } else if (version == 2) {
        // Version 2 keeps the rate as a double and the channels and bits as 32-bit fields.
        cursor.Skip(4);
        const double rate = std::bit_cast<double>(cursor.U64BE());
        const std::uint32_t channels = cursor.U32BE();
        cursor.Skip(4);
        const std::uint32_t bits = cursor.U32BE();
        // Unlike version 1, a short version 2 entry is refused, since its real rate, channels and
        // bits are in the part that is missing.
        if (!cursor.ok()) {
            return std::nullopt;
        }
        // The double comes straight from the file, so NaN, infinity, negative and absurdly large
        // rates become 0 before the conversion to an integer below, which would be undefined for
        // them.
        sound.rateHz = (std::isfinite(rate) && rate > 0 && rate < 1e9) ? rate : 0.0;
        // Higher rates saturate in the fixed-point field: 96000 Hz keeps rateHz at 96000 but
        // stores sampleRate as 65535.0, or 0xFFFF0000.
        sound.sampleRate = static_cast<std::uint32_t>(std::min(sound.rateHz, 65535.0) * 65536.0);
        sound.channels = static_cast<std::uint16_t>(std::min<std::uint32_t>(channels, 0xFFFF));
        sound.sampleSize = static_cast<std::uint16_t>(std::min<std::uint32_t>(bits, 0xFFFF));
    }
    return sound;
}

// The first entry of a sample description table.
std::span<const std::uint8_t> FirstDescription(std::span<const std::uint8_t> stsd) {
    Cursor cursor(stsd);
    cursor.Skip(4);
    const std::uint32_t count = cursor.U32BE();
    const std::uint32_t entrySize = cursor.U32BE();
    // An entry needs at least its 16-byte common header. The successful reads also prove that stsd
    // holds 12 bytes, so the subtraction of 8 below cannot wrap.
    if (!cursor.ok() || count == 0 || entrySize < 16) {
        return {};
    }
    const std::size_t available = stsd.size() - 8;
    return stsd.subspan(8, std::min<std::size_t>(entrySize, available));
}

// Calls `visit` for each record of a table of `recordSize`-byte entries after `headerSize`
// bytes of header, reading in chunks; the count stated in the file is cut to the atom's size.
void ForEachRecord(const ByteSource& source, const Atom& atom, std::uint64_t headerSize,
                   std::uint64_t stated, std::size_t recordSize,
                   const std::function<void(const std::uint8_t*)>& visit) {
    if (atom.size < headerSize) {
        return;
    }
    // Division drops a partial last record: a 28-byte atom with an 8-byte header and 8-byte
    // records holds 2 of them, whatever count the file states.
    const std::uint64_t fits = (atom.size - headerSize) / recordSize;
    std::uint64_t left = std::min(stated, fits);
    std::uint64_t offset = atom.dataOffset + headerSize;
    std::vector<std::uint8_t> chunk;
    while (left > 0) {
        // With records of at most 8 bytes a chunk takes up to 64 KiB, so memory use does not grow
        // with the table.
        const std::uint64_t n = std::min<std::uint64_t>(left, kTableChunkEntries);
        chunk.resize(static_cast<std::size_t>(n * recordSize));
        // A failed read ends the table quietly; records already passed to the visitor still count
        // in the caller's totals.
        if (!source.ReadExact(offset, chunk.data(), chunk.size())) {
            return;
        }
        for (std::size_t i = 0; i < n; ++i) {
            visit(chunk.data() + i * recordSize);
        }
        offset += n * recordSize;
        left -= n;
    }
}

struct Range {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

bool IsUncompressedSound(std::uint32_t code) {
    return code == MakeFourCC("raw ") || code == MakeFourCC("twos") || code == MakeFourCC("sowt") ||
           code == MakeFourCC("NONE") || code == 0;
}

// Fills the description, sample counts, byte total and chunk offsets of one track. The handler
// type must already be set, and the description is read first because the sample size step below
// depends on track.sound.
void ReadSampleTable(const ByteSource& source, const Atom& stbl, QtTrack& track) {
    if (auto stsd = FindChild(source, stbl, kStsd)) {
        const auto bytes = ReadSmall(source, *stsd);
        const auto entry = FirstDescription(bytes);
        if (!entry.empty() && track.handlerType == kVide) {
            track.image = ParseImageDescription(entry);
        } else if (!entry.empty() && track.handlerType == kSoun) {
            track.sound = ParseSoundDescription(entry);
        }
    }
    std::optional<std::uint64_t> timedSamples;
    if (auto stts = FindChild(source, stbl, kStts)) {
        std::array<std::uint8_t, 8> head{};
        if (stts->size >= 8 && source.ReadExact(stts->dataOffset, head.data(), 8)) {
            std::uint64_t total = 0;
            ForEachRecord(source, *stts, 8, GetU32BE(head.data() + 4), 8,
                          [&](const std::uint8_t* record) { total += GetU32BE(record); });
            // Each record is a run of samples with equal duration, and its first field is the run
            // length. Runs of 10 and 5 make 15 samples.
            timedSamples = total;
        }
    }
    std::optional<std::uint64_t> sizedSamples;
    if (auto stsz = FindChild(source, stbl, kStsz)) {
        std::array<std::uint8_t, 12> head{};
        if (stsz->size >= 12 && source.ReadExact(stsz->dataOffset, head.data(), 12)) {
            const std::uint64_t constant = GetU32BE(head.data() + 4);
            const std::uint64_t count = GetU32BE(head.data() + 8);
            std::uint64_t bytes = 0;
            // A nonzero constant means that all samples share this size and no per-sample table
            // follows. Both factors are 32-bit, so the 64-bit product cannot overflow.
            if (constant != 0) {
                bytes = constant * count;
                // Sound stored with a size of 1 counts its samples, not its bytes: whole
                // frames for uncompressed sound, packets by the description for compressed
                // sound (without one, the chunks' extent below bounds it).
                if (constant == 1 && track.sound &&
                    IsUncompressedSound(track.sound->compressionType)) {
                    // One frame holds one sample of every channel. For 1000 samples of 16-bit
                    // stereo this is 2 * 2 = 4 bytes, giving 4000; the floors of 1 keep missing
                    // channel or bit values from making the total 0.
                    const std::uint64_t frame =
                        std::max<std::uint64_t>(1, track.sound->channels) *
                        std::max<std::uint64_t>(1, track.sound->sampleSize / 8);
                    bytes = count * frame;
                } else if (constant == 1 && track.sound && track.sound->samplesPerPacket > 0 &&
                           track.sound->bytesPerFrame > 0) {
                    const std::uint64_t perPacket = track.sound->samplesPerPacket;
                    // Rounds up to whole packets, as a partly filled last packet still takes its
                    // full size. With 64 samples and 68 bytes per packet, 1000 samples need 16
                    // packets, or 1088 bytes.
                    bytes = (count + perPacket - 1) / perPacket * track.sound->bytesPerFrame;
                }
                sizedSamples = count;
            } else {
                // Counts the records actually read and not the stated count, so a shortened table
                // reports the samples it really lists.
                std::uint64_t listed = 0;
                ForEachRecord(source, *stsz, 12, count, 4, [&](const std::uint8_t* record) {
                    bytes += GetU32BE(record);
                    ++listed;
                });
                sizedSamples = listed;
            }
            track.sampleBytes = bytes;
            track.hasSampleSizes = true;
        }
    }
    // The time-to-sample table wins whenever its header was readable, even if its total is 0; the
    // sample size table only fills in when it was not.
    track.sampleCount = timedSamples ? *timedSamples : sizedSamples.value_or(0);

    const auto stco = FindChild(source, stbl, kStco);
    // The 64-bit table is looked up only when there is no 32-bit one, so offsets from two tables
    // are not mixed in one track.
    const auto co64 = stco ? std::nullopt : FindChild(source, stbl, kCo64);
    if (const auto& table = stco ? stco : co64) {
        const std::size_t width = stco ? 4 : 8;
        std::array<std::uint8_t, 8> head{};
        if (table->size >= 8 && source.ReadExact(table->dataOffset, head.data(), 8)) {
            ForEachRecord(source, *table, 8, GetU32BE(head.data() + 4), width,
                          [&](const std::uint8_t* record) {
                              track.chunkOffsets.push_back(
                                  width == 4 ? GetU32BE(record)
                                             : std::uint64_t{GetU32BE(record)} << 32 |
                                                   GetU32BE(record + 4));
                          });
        }
    }
}

// The bytes each track's chunks can occupy: from a chunk's offset to the next chunk of any
// track, the last one to the end of the media data that holds it (or of the file).
void MeasureChunks(std::vector<QtTrack>& tracks, const std::vector<Range>& mediaData,
                   std::uint64_t fileSize) {
    // Chunks of different tracks are usually interleaved, so the offsets of all tracks are merged;
    // the next chunk in the file often belongs to another track.
    std::vector<std::uint64_t> starts;
    for (const QtTrack& track : tracks) {
        starts.insert(starts.end(), track.chunkOffsets.begin(), track.chunkOffsets.end());
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    // Media data ranges are half-open. An offset outside all of them is bounded by the file size
    // instead.
    const auto endOfData = [&](std::uint64_t offset) {
        for (const Range& range : mediaData) {
            if (offset >= range.begin && offset < range.end) {
                return range.end;
            }
        }
        return fileSize;
    };
    for (QtTrack& track : tracks) {
        if (track.chunkOffsets.empty()) {
            continue;
        }
        std::uint64_t total = 0;
        for (const std::uint64_t offset : track.chunkOffsets) {
            // upper_bound finds the first strictly larger offset, so chunks sharing an offset are
            // measured to the next distinct one. With chunks at 100 and 300 in one track, 200 in
            // another and data ending at 400, the first track gets 100 + 100 = 200 bytes.
            const auto next = std::upper_bound(starts.begin(), starts.end(), offset);
            const std::uint64_t dataEnd = endOfData(offset);
            const std::uint64_t end = next == starts.end() ? dataEnd : std::min(*next, dataEnd);
            // An offset at or past the end of the file contributes 0 instead of wrapping around.
            total += end > offset ? end - offset : 0;
        }
        track.chunkBytes = total;
        if (track.hasSampleSizes) {
            // Stated sample sizes cannot exceed the room between chunks, which corrects totals
            // built from a wrong constant size or an inflated count.
            track.sampleBytes = std::min(track.sampleBytes, total);
        }
    }
}

// Missing parts leave their fields at the defaults, so a damaged track still takes a place in the
// list, with handler type 0 if that could not be read.
QtTrack ReadTrack(const ByteSource& source, const Atom& trak) {
    QtTrack track;
    auto mdia = FindChild(source, trak, kMdia);
    if (!mdia) {
        return track;
    }
    if (auto mdhd = FindChild(source, *mdia, kMdhd)) {
        ReadTimeHeader(ReadSmall(source, *mdhd, 64), track.mediaTimeScale, track.mediaDuration);
    }
    if (auto hdlr = FindChild(source, *mdia, kHdlr)) {
        const auto bytes = ReadSmall(source, *hdlr, 64);
        if (bytes.size() >= 12) {
            // The handler type follows 4 bytes of version and flags and a 4-byte component type.
            // It is read lowest byte first to match the type constants, and must be set before
            // ReadSampleTable runs.
            track.handlerType = GetU32LE(bytes.data() + 8);
        }
    }
    if (auto minf = FindChild(source, *mdia, kMinf)) {
        if (auto stbl = FindChild(source, *minf, kStbl)) {
            ReadSampleTable(source, *stbl, track);
        }
    }
    return track;
}

QtUserDataItem ReadUserDataItem(const ByteSource& source, const Atom& atom) {
    QtUserDataItem item;
    item.type = atom.type;
    const auto bytes = ReadSmall(source, atom, kUserDataTextLimit);
    // Types are stored lowest byte first, so the low byte is the first character of the type.
    if ((atom.type & 0xFF) == 0xA9) {
        // International text: a list of (length, language, text); the first one is the text.
        if (bytes.size() >= 4) {
            const std::size_t length =
                std::min<std::size_t>(GetU16BE(bytes.data()), bytes.size() - 4);
            item.text = MacRomanToUtf8(bytes.data() + 4, length);
        }
        return item;
    }
    // Plain items end at the first zero byte or, without one, at the end of the bytes read, which
    // also lets IsVrControllerType compare a zero-padded type exactly.
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    item.text = MacRomanToUtf8(bytes.data(), static_cast<std::size_t>(end - bytes.begin()));
    return item;
}

bool IsVrControllerType(const std::string& text) {
    return text == "qtvr" || text == "STpn" || text == "stna";
}

bool IsVrHandler(std::uint32_t handler) {
    return handler == MakeFourCC("qtvr") || handler == MakeFourCC("pano") ||
           handler == MakeFourCC("STpn");
}

} // namespace

double QuickTimeInfo::Seconds() const {
    return timeScale == 0 ? 0.0 : static_cast<double>(duration) / timeScale;
}

// On failure info stays empty and error says why. The checks run from general to specific, so the
// message names the first thing that stopped the reading.
QuickTimeResult ReadQuickTime(const ByteSource& source) {
    QuickTimeResult result;
    std::optional<Atom> moov;
    bool sawAtom = false;
    bool firstPlausible = false;
    QuickTimeInfo info;
    std::vector<Range> mediaData;
    const WalkEnd walked = WalkAtoms(source, 0, source.Size(), true, [&](const Atom& atom) {
        if (!sawAtom) {
            sawAtom = true;
            // The first atom decides whether this can be a movie at all: a type with unprintable
            // bytes ends the walk at once, before unrelated data is followed as if it were atoms.
            firstPlausible = IsPrintableType(atom.type);
            if (!firstPlausible) {
                return false;
            }
        }
        if (atom.type == kMdat) {
            info.mdatBytes += atom.size;
            // The walk goes on after the movie header because media data may be stored on either
            // side of it, and MeasureChunks needs all the ranges.
            mediaData.push_back({atom.dataOffset, atom.end()});
        } else if (atom.type == kMoov && !moov) {
            moov = atom;
        }
        return true;
    });
    // Damage at the top level is fatal only when no movie header was found before it.
    if (!sawAtom || !firstPlausible || (walked == WalkEnd::Malformed && !moov)) {
        result.error = "Not a QuickTime movie";
        return result;
    }
    if (!moov) {
        result.error = "The movie has no movie header (moov atom)";
        return result;
    }
    // Checked before the movie header's own atom, since a compressed header would otherwise be
    // reported as having no mvhd.
    if (FindChild(source, *moov, kCmov)) {
        result.error = "The movie header is compressed (cmov) and cannot be read";
        return result;
    }
    auto mvhd = FindChild(source, *moov, kMvhd);
    if (!mvhd || !ReadTimeHeader(ReadSmall(source, *mvhd, 64), info.timeScale, info.duration)) {
        result.error = moov->truncated ? "The movie header is cut short"
                                       : "The movie has no readable movie header (mvhd atom)";
        return result;
    }

    WalkAtoms(source, moov->dataOffset, moov->end(), false, [&](const Atom& atom) {
        // Tracks beyond the limit are skipped while the walk continues, so user data stored after
        // them is still collected.
        if (atom.type == kTrak && info.tracks.size() < kMaxTracks) {
            info.tracks.push_back(ReadTrack(source, atom));
        } else if (atom.type == kUdta) {
            WalkAtoms(source, atom.dataOffset, atom.end(), false, [&](const Atom& item) {
                if (info.userData.size() >= kMaxUserDataItems) {
                    // Ends only this user data list. The limit counts items across all user data
                    // atoms, so later lists stop at once too.
                    return false;
                }
                info.userData.push_back(ReadUserDataItem(source, item));
                return true;
            });
        }
        return true;
    });

    MeasureChunks(info.tracks, mediaData, source.Size());
    bool anySizes = false;
    bool sawVideo = false;
    for (const auto& track : info.tracks) {
        // The first video track supplies both image and frame count even if its description was
        // unreadable, so the two always describe the same track. Sound instead takes the first
        // sound track whose description could be parsed.
        if (track.handlerType == kVide && !sawVideo) {
            sawVideo = true;
            info.video = track.image;
            info.frameCount = track.sampleCount;
        }
        if (track.handlerType == kSoun && !info.sound && track.sound) {
            info.sound = track.sound;
        }
        if (track.hasSampleSizes) {
            anySizes = true;
            info.movieDataSize += track.sampleBytes;
        }
        info.isVr = info.isVr || IsVrHandler(track.handlerType);
    }
    // Without sample sizes in any track, the payload of all media data atoms stands in for the
    // movie's data size.
    if (!anySizes) {
        info.movieDataSize = info.mdatBytes;
    }
    for (const auto& item : info.userData) {
        if (item.type == kCtyp && IsVrControllerType(item.text)) {
            info.isVr = true;
        }
    }
    // A VR movie still counts as read: info is filled as usual and the error code is only recorded
    // in it.
    info.openError = info.isVr ? kQtVrOpenError : 0;
    result.info = std::move(info);
    return result;
}

std::size_t CountUserDataType(const QuickTimeInfo& info, std::uint32_t type) {
    return static_cast<std::size_t>(
        std::count_if(info.userData.begin(), info.userData.end(),
                      [type](const QtUserDataItem& item) { return item.type == type; }));
}

std::optional<std::string> GetMovieUserData(const QuickTimeInfo& info, std::uint32_t type,
                                            std::size_t index) {
    std::size_t seen = 0;
    for (const auto& item : info.userData) {
        // The counter moves only on items of the wanted type, and it is raised before the
        // comparison, so index 0 matches nothing and valid indexes run from 1 to
        // CountUserDataType.
        if (item.type == type && ++seen == index) {
            return item.text;
        }
    }
    return std::nullopt;
}

std::uint32_t GetNextUserDataType(const QuickTimeInfo& info, std::uint32_t type) {
    // Types in order of first appearance, each once; one pass, so walking all types stays cheap.
    std::unordered_set<std::uint32_t> seen;
    bool passed = type == 0;
    for (const auto& item : info.userData) {
        // For items A, B, A, C, asking after B gives C, because the second A is no longer fresh. A
        // type that does not occur leaves passed false and gives 0.
        const bool fresh = seen.insert(item.type).second;
        if (passed && fresh) {
            return item.type;
        }
        // Set after the return test, so the type that was asked about is not returned as its own
        // successor.
        if (item.type == type) {
            passed = true;
        }
    }
    return 0;
}

// Converts exactly count bytes, zero bytes included; bytes below 0x80 are ASCII and pass through,
// while the others go through the table of 128 code points.
std::string MacRomanToUtf8(const std::uint8_t* bytes, std::size_t count) {
    static constexpr std::array<char16_t, 128> kHigh = {
        0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4,
        0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF,
        0x00F1, 0x00F3, 0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020,
        0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4,
        0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202,
        0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF, 0x00A1,
        0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3,
        0x00D5, 0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
        0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A,
        0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC,
        0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, 0x00AF,
        0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};
    std::string text;
    text.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t b = bytes[i];
        const char32_t c = b < 0x80 ? b : kHigh[b - 0x80];
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Table entries are 16-bit and none is a surrogate, so three bytes are the longest
            // form needed: U+20AC becomes E2 82 AC.
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

} // namespace kv::formats
