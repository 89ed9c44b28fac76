/*
 * Opens an AVI file from a byte source and works out its streams, key frames and summary
 * information. Reading goes from the outside in: the top-level RIFF parts, the header list, the
 * stream lists, and the indexes last, because placing key frames needs a stream's start and sample
 * size. StreamBuild carries the reading state of one stream until its AviStream moves into the
 * result, and a single IndexBudget is shared by all indexes of the file. DescribeFile comes at the
 * end, when streams and byte counts are complete. The AviStream methods then answer from the
 * parsed data without going back to the source.
 */
#include "platform/formats/avi/AviReader.h"

#include "platform/formats/core/Bytes.h"
#include "platform/formats/core/Riff.h"

#include <algorithm>
#include <cstdlib>

namespace kv::formats {

namespace {

// 128 bits hold the products of sample numbers, rates and scales below, which can outgrow 64 bits
// before the division brings them back. `__extension__` keeps pedantic builds from complaining
// about the non-standard type.
__extension__ using Wide = __int128;

constexpr std::uint32_t kRiff = MakeFourCC("RIFF");
constexpr std::uint32_t kList = MakeFourCC("LIST");
constexpr std::uint32_t kAvi = MakeFourCC("AVI ");
constexpr std::uint32_t kAviX = MakeFourCC("AVIX");
constexpr std::uint32_t kHdrl = MakeFourCC("hdrl");
constexpr std::uint32_t kAvih = MakeFourCC("avih");
constexpr std::uint32_t kStrl = MakeFourCC("strl");
constexpr std::uint32_t kStrh = MakeFourCC("strh");
constexpr std::uint32_t kStrf = MakeFourCC("strf");
constexpr std::uint32_t kStrn = MakeFourCC("strn");
constexpr std::uint32_t kIndx = MakeFourCC("indx");
constexpr std::uint32_t kOdml = MakeFourCC("odml");
constexpr std::uint32_t kDmlh = MakeFourCC("dmlh");
constexpr std::uint32_t kIdx1 = MakeFourCC("idx1");
constexpr std::uint32_t kMovi = MakeFourCC("movi");
constexpr std::uint32_t kVids = MakeFourCC("vids");
constexpr std::uint32_t kAuds = MakeFourCC("auds");

// Stream numbers in chunk ids have two decimal digits.
constexpr std::size_t kMaxStreams = 100;
constexpr std::uint64_t kMaxFormatBytes = 18 + 65535 + 1024;
constexpr std::size_t kMaxNameBytes = 256;
constexpr std::size_t kNameField = 63;
constexpr std::size_t kMainHeaderBytes = 56;
constexpr std::size_t kMinMainHeaderBytes = 40;
constexpr std::size_t kStreamHeaderBytes = 64;
constexpr std::size_t kMaxTopLevelChunks = 100'000;
// All indexes of one file together: far beyond any real file, small enough to keep in memory.
constexpr std::int64_t kMaxIndexEntries = 8'000'000;
constexpr std::size_t kMaxIndexChunks = 65'536;
// Indexes are read this many entries at a time, so the buffer for 16-byte entries stays at 64 KiB
// however long the index is.
constexpr std::size_t kPieceEntries = 4096;

constexpr std::uint32_t kIndexIsList = 0x1;
constexpr std::uint32_t kIndexKeyFrame = 0x10;
constexpr std::uint32_t kIndexNoTime = 0x100;
constexpr std::uint8_t kIndexOfIndexes = 0;
constexpr std::uint8_t kIndexOfChunks = 1;
// Top bit of a standard index entry's size: set when the chunk is not a key frame. It has to be
// masked off before the size is used, so 0x80000400 is a delta frame of 1024 bytes.
constexpr std::uint32_t kDeltaFrame = 0x80000000u;

// Limits the work that the indexes of one file can cause. `entries` counts index entries and
// `chunks` the parts an index of indexes points at; `capped` records that something was left out
// and ends up in the file's indexCapped.
struct IndexBudget {
    std::int64_t entries = kMaxIndexEntries;
    std::size_t chunks = kMaxIndexChunks;
    bool capped = false;

    // How many of `wanted` entries may still be read.
    std::int64_t Take(std::int64_t wanted) {
        // With 1000 entries left, a request for 1500 gets 1000 and sets `capped`; a later request
        // for more than zero then gets nothing.
        const std::int64_t granted = std::min(wanted, entries);
        if (granted < wanted) {
            capped = true;
        }
        entries -= granted;
        return granted;
    }
};

// One stream while the file is being read. The 'indx' chunk is only noted during the walk of the
// stream list, since reading it needs the finished stream header and the choice between the two
// kinds of index.
struct StreamBuild {
    AviStream stream;
    std::optional<RiffChunk> indx;
    std::int64_t nextSample = 0; // index position while reading
};

// Reads up to `size` bytes of a chunk into a zero-filled buffer of `size` bytes.
std::vector<std::uint8_t> ReadPadded(const ByteSource& source, const RiffChunk& chunk,
                                     std::size_t size) {
    std::vector<std::uint8_t> bytes(size, 0);
    const std::size_t present = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size, size));
    source.ReadAt(chunk.dataOffset, bytes.data(), present);
    return bytes;
}

// A sample size of 0 means that each chunk is one sample whatever its length, as with video
// frames. Otherwise the chunk holds fixed-size samples: 4096 bytes at 4 bytes each are 1024
// samples, and a remainder is dropped.
std::int64_t SamplesInChunk(const AviStream& stream, std::uint32_t length) {
    return stream.info.sampleSize == 0 ? 1 : length / stream.info.sampleSize;
}

// The cursor moves on with each read, so the order of these lines is the layout of the header and
// must not change. A header shorter than the buffer gives zeros for its missing fields.
void ReadStreamHeader(const ByteSource& source, const RiffChunk& chunk, AviStreamInfo& info) {
    const auto bytes = ReadPadded(source, chunk, kStreamHeaderBytes);
    Cursor c(bytes);
    info.type = c.FourCC();
    info.handler = c.FourCC();
    info.flags = c.U32LE();
    info.priority = c.U16LE();
    info.language = c.U16LE();
    info.initialFrames = c.U32LE();
    info.scale = c.U32LE();
    info.rate = c.U32LE();
    info.start = c.U32LE();
    info.length = c.U32LE();
    info.suggestedBufferSize = c.U32LE();
    info.quality = c.I32LE();
    info.sampleSize = c.U32LE();
    info.frame.left = c.I16LE();
    info.frame.top = c.I16LE();
    info.frame.right = c.I16LE();
    info.frame.bottom = c.I16LE();
}

// Copies into a zeroed buffer first, so a format shorter than 40 bytes, even an empty one, gives
// zeros for the fields it lacks. Height is read as signed because a top-down bitmap stores it
// negative.
void ReadBitmapHeader(std::span<const std::uint8_t> format, BitmapInfoHeader& header) {
    std::uint8_t bytes[40] = {};
    std::copy_n(format.begin(), std::min<std::size_t>(format.size(), sizeof bytes), bytes);
    Cursor c(bytes);
    header.size = c.U32LE();
    header.width = c.I32LE();
    header.height = c.I32LE();
    header.planes = c.U16LE();
    header.bitCount = c.U16LE();
    header.compression = c.U32LE();
    header.sizeImage = c.U32LE();
    header.xPelsPerMeter = c.I32LE();
    header.yPelsPerMeter = c.I32LE();
    header.clrUsed = c.U32LE();
    header.clrImportant = c.U32LE();
}

StreamBuild ReadStreamList(const ByteSource& source, const RiffChunk& list) {
    StreamBuild build;
    AviStream& stream = build.stream;
    WalkRiffChunks(source, list.childrenBegin(), list.end(), [&](const RiffChunk& chunk) {
        if (chunk.id == kStrh) {
            ReadStreamHeader(source, chunk, stream.info);
        } else if (chunk.id == kStrf) {
            // A longer format is cut to the limit, which also bounds the memory a false chunk size
            // can ask for.
            const std::uint64_t size = std::min(chunk.size, kMaxFormatBytes);
            if (auto bytes = source.ReadBlock(chunk.dataOffset, size, kMaxFormatBytes)) {
                stream.format = std::move(*bytes);
            }
        } else if (chunk.id == kStrn) {
            const std::uint64_t size = std::min<std::uint64_t>(chunk.size, kMaxNameBytes);
            if (auto bytes = source.ReadBlock(chunk.dataOffset, size, kMaxNameBytes)) {
                const auto end = std::find(bytes->begin(), bytes->end(), 0);
                std::string name(bytes->begin(), end);
                // The library's name field holds 63 characters and a terminator.
                stream.info.name = name.substr(0, kNameField);
            }
        } else if (chunk.id == kIndx) {
            build.indx = chunk;
        }
        return true;
    });
    // The format is interpreted only after the walk because its meaning depends on the type in
    // 'strh'. This way the two chunks may come in either order.
    if (stream.IsVideo()) {
        ReadBitmapHeader(stream.format, stream.video);
    } else if (stream.IsAudio()) {
        // The wave parser gets at least 16 bytes. storedSize is set after parsing and from the
        // unpadded format, so a 14-byte format is parsed as 16 bytes but still recorded as 14.
        std::vector<std::uint8_t> padded = stream.format;
        if (padded.size() < 16) {
            padded.resize(16, 0);
        }
        ParseWaveFormat(padded, stream.audio);
        stream.audio.storedSize = stream.format.size();
    }
    return build;
}

// Stream number of an index or data chunk id ("01wb" is stream 1), or -1.
int StreamOfChunkId(std::uint32_t id) {
    // The first character of a chunk id sits in the lowest byte. "12dc" gives 1 and 2, so stream
    // 12; in "ix00" the 'i' lies outside the digits and the result is -1.
    const int high = static_cast<int>(id & 0xFF) - '0';
    const int low = static_cast<int>((id >> 8) & 0xFF) - '0';
    if (high < 0 || high > 9 || low < 0 || low > 9) {
        return -1;
    }
    return high * 10 + low;
}

// Matches ids such as "00pc" by their last two characters. They carry a valid stream number, so
// without this test they would be counted as samples.
bool IsPaletteChange(std::uint32_t id) {
    return ((id >> 16) & 0xFF) == 'p' && ((id >> 24) & 0xFF) == 'c';
}

// Goes through the 'idx1' entries in file order. The streams are interleaved there, so each one
// advances its own nextSample. Of the 16 bytes of an entry, the id, flags and length are used; the
// position at byte 8 is not needed to count samples.
void ReadLegacyIndex(const ByteSource& source, const RiffChunk& chunk,
                     std::vector<StreamBuild>& streams, IndexBudget& budget) {
    constexpr std::size_t kEntryBytes = 16;
    const std::int64_t entries = budget.Take(static_cast<std::int64_t>(chunk.size / kEntryBytes));
    std::vector<std::uint8_t> piece(
        static_cast<std::size_t>(std::min<std::int64_t>(entries, kPieceEntries)) * kEntryBytes);
    for (std::int64_t done = 0; done < entries;) {
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::int64_t>(kPieceEntries, entries - done));
        const std::uint64_t at = chunk.dataOffset + static_cast<std::uint64_t>(done) * kEntryBytes;
        // A piece that cannot be read whole ends the index, but what earlier pieces added stays,
        // so an index cut off late still gives key frames for the front of the file.
        if (!source.ReadExact(at, piece.data(), count * kEntryBytes)) {
            break;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* entry = piece.data() + i * kEntryBytes;
            const std::uint32_t id = GetU32LE(entry);
            const std::uint32_t flags = GetU32LE(entry + 4);
            const std::uint32_t length = GetU32LE(entry + 12);
            const int number = StreamOfChunkId(id);
            // 'rec ' lists, palette changes and chunks that take no time are not samples.
            if ((flags & (kIndexIsList | kIndexNoTime)) != 0 || number < 0 ||
                static_cast<std::size_t>(number) >= streams.size() || IsPaletteChange(id)) {
                continue;
            }
            StreamBuild& build = streams[static_cast<std::size_t>(number)];
            const std::int64_t samples = SamplesInChunk(build.stream, length);
            build.stream.dataBytes += length;
            // A chunk that is no key frame adds nothing to the list but still moves nextSample on;
            // otherwise later key frames would land too early. With one sample per chunk and start
            // 0, the chunks key, delta, delta, key put key frames at 0 and 3.
            if (flags & kIndexKeyFrame) {
                build.stream.keyFrames.Add(build.stream.Start() + build.nextSample, samples);
            }
            build.nextSample += samples;
        }
        done += static_cast<std::int64_t>(count);
    }
}

// Entries of a standard index ('ix##' chunk or an 'indx' that lists chunks directly).
void ReadStandardEntries(const ByteSource& source, std::uint64_t at, std::int64_t count,
                         std::size_t entryBytes, StreamBuild& build, IndexBudget& budget) {
    // From here on `count` is what the budget granted, so both the buffer and the loop keep to it.
    count = budget.Take(count);
    std::vector<std::uint8_t> piece(
        static_cast<std::size_t>(std::min<std::int64_t>(count, kPieceEntries)) * entryBytes);
    for (std::int64_t done = 0; done < count;) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::int64_t>(kPieceEntries, count - done));
        if (!source.ReadExact(at + static_cast<std::uint64_t>(done) * entryBytes, piece.data(),
                              n * entryBytes)) {
            return;
        }
        for (std::size_t i = 0; i < n; ++i) {
            // The size is the second 4-byte value in 8-byte and 12-byte entries alike, so one read
            // serves both forms.
            const std::uint32_t size = GetU32LE(piece.data() + i * entryBytes + 4);
            const std::int64_t samples = SamplesInChunk(build.stream, size & ~kDeltaFrame);
            build.stream.dataBytes += size & ~kDeltaFrame;
            if ((size & kDeltaFrame) == 0) {
                build.stream.keyFrames.Add(build.stream.Start() + build.nextSample, samples);
            }
            // nextSample lives in the build and not in this function, so the parts of an index of
            // indexes join into one run: if the first part holds 500 samples, the second starts at
            // 500.
            build.nextSample += samples;
        }
        done += static_cast<std::int64_t>(n);
    }
}

// The leading fields shared by an 'indx' chunk and the 'ix##' chunks it may point at.
// longsPerEntry counts units of 4 bytes, so 2 means entries of 8 bytes.
struct IndexHeader {
    std::uint16_t longsPerEntry = 0;
    std::uint8_t subType = 0;
    std::uint8_t type = 0;
    std::uint32_t entriesInUse = 0;
};

constexpr std::size_t kIndexHeaderBytes = 24;
constexpr std::size_t kSuperEntryBytes = 16;

// Offset and size, plus the second field's offset in an index of interlaced fields.
bool IsStandardEntrySize(std::size_t bytes) {
    return bytes == 8 || bytes == 12;
}

IndexHeader ParseIndexHeader(const std::uint8_t* bytes) {
    return {GetU16LE(bytes), bytes[2], bytes[3], GetU32LE(bytes + 4)};
}

// Entries that fit both the stated count and the bytes of the chunk.
std::int64_t EntriesThatFit(const IndexHeader& header, std::uint64_t chunkSize,
                            std::size_t entryBytes) {
    // A chunk of 1000 bytes has room for 976 bytes of entries, which is 122 entries of 8 bytes
    // even when the header claims 200. The callers check entryBytes before they call, so it is
    // never 0 here.
    const std::uint64_t room = chunkSize > kIndexHeaderBytes ? chunkSize - kIndexHeaderBytes : 0;
    return static_cast<std::int64_t>(
        std::min<std::uint64_t>(header.entriesInUse, room / entryBytes));
}

// Handles both forms of 'indx': one that lists the chunks itself, and one whose entries point at
// 'ix##' chunks that do. Another type or entry size leaves the stream without index data. Samples
// are added in the order of the entries.
void ReadOpenDmlIndex(const ByteSource& source, const RiffChunk& indx, StreamBuild& build,
                      IndexBudget& budget) {
    std::uint8_t head[kIndexHeaderBytes];
    if (indx.size < kIndexHeaderBytes || !source.ReadExact(indx.dataOffset, head, sizeof head)) {
        return;
    }
    const IndexHeader header = ParseIndexHeader(head);
    const std::size_t entryBytes = header.longsPerEntry * std::size_t{4};
    const std::uint64_t entriesAt = indx.dataOffset + kIndexHeaderBytes;
    if (header.type == kIndexOfChunks && IsStandardEntrySize(entryBytes)) {
        ReadStandardEntries(source, entriesAt, EntriesThatFit(header, indx.size, entryBytes),
                            entryBytes, build, budget);
        return;
    }
    if (header.type != kIndexOfIndexes || entryBytes != kSuperEntryBytes) {
        return;
    }
    const std::int64_t parts = EntriesThatFit(header, indx.size, entryBytes);
    std::vector<std::uint8_t> entry(entryBytes);
    for (std::int64_t i = 0; i < parts; ++i) {
        // Parts have a budget of their own because a part with no entries costs a read yet takes
        // nothing from the entry budget.
        if (budget.chunks == 0) {
            budget.capped = true;
            return;
        }
        --budget.chunks;
        if (!source.ReadExact(entriesAt + static_cast<std::uint64_t>(i) * entryBytes, entry.data(),
                              entryBytes)) {
            return;
        }
        // Each entry points at the header of an 'ix##' chunk.
        const std::uint64_t chunkAt =
            GetU32LE(entry.data()) | static_cast<std::uint64_t>(GetU32LE(entry.data() + 4)) << 32;
        // Eight bytes of chunk id and size, then the index header.
        std::uint8_t chunkHead[8 + kIndexHeaderBytes];
        if (!source.ReadExact(chunkAt, chunkHead, sizeof chunkHead)) {
            continue;
        }
        // The stated size is limited to what the file holds after the chunk's own head. The read
        // above has shown that 32 bytes exist at chunkAt, so the subtraction cannot wrap below
        // zero.
        const std::uint64_t chunkSize =
            std::min<std::uint64_t>(GetU32LE(chunkHead + 4), source.Size() - (chunkAt + 8));
        const IndexHeader part = ParseIndexHeader(chunkHead + 8);
        const std::size_t partEntryBytes = part.longsPerEntry * std::size_t{4};
        if (part.type != kIndexOfChunks || !IsStandardEntrySize(partEntryBytes)) {
            continue;
        }
        ReadStandardEntries(source, chunkAt + 8 + kIndexHeaderBytes,
                            EntriesThatFit(part, chunkSize, partEntryBytes), partEntryBytes, build,
                            budget);
    }
}

// Clamps instead of converting directly, which would keep just the low 64 bits and could turn a
// huge time into a negative one.
std::int64_t SaturateSigned(Wide value) {
    if (value > INT64_MAX) {
        return INT64_MAX;
    }
    return value < INT64_MIN ? INT64_MIN : static_cast<std::int64_t>(value);
}

std::uint32_t Saturate(Wide value) {
    if (value < 0) {
        return 0;
    }
    return value > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(value);
}

// value * multiplier / divisor rounded to the nearest; 0 for a zero divisor.
std::uint32_t MulDivRounded(std::uint64_t value, std::uint64_t multiplier, std::uint64_t divisor) {
    if (divisor == 0) {
        return 0;
    }
    // Half the divisor is added before dividing, so 7 * 1 / 2 becomes (7 + 1) / 2 = 4 where plain
    // division gives 3. Results beyond 32 bits are held at the largest value.
    return Saturate((static_cast<Wide>(value) * multiplier + divisor / 2) / divisor);
}

// The file information the library gives, worked out from the main header and the streams.
AviFileInfo DescribeFile(const AviFile& file) {
    const AviMainHeader& main = file.mainHeader;
    AviFileInfo info;
    info.flags = main.flags;
    info.caps = AviFileInfo::kCanRead;
    info.fileType = kAviFileType;
    // The streams that can be opened: the stream lists really present.
    info.streams = static_cast<std::uint32_t>(file.streams.size());

    const AviStream* firstVideo = nullptr;
    for (const AviStream& stream : file.streams) {
        if (stream.IsVideo()) {
            firstVideo = &stream;
            break;
        }
    }
    // The stream that stands in when the main header lacks a time base or a length: the first
    // video stream, else the first stream of the file, else null.
    const AviStream* timing =
        firstVideo ? firstVideo : (file.streams.empty() ? nullptr : &file.streams.front());

    // Buffer size from the main header; when it leaves it 0, the largest of the streams.
    info.suggestedBufferSize = main.suggestedBufferSize;
    if (info.suggestedBufferSize == 0) {
        for (const AviStream& stream : file.streams) {
            info.suggestedBufferSize =
                std::max(info.suggestedBufferSize, stream.info.suggestedBufferSize);
        }
    }

    // Frame size from the main header, else from the first video stream's bitmap.
    info.width = main.width;
    info.height = main.height;
    // One missing dimension replaces both, so that a width from the header is never paired with a
    // height from the bitmap.
    if ((info.width == 0 || info.height == 0) && firstVideo) {
        // A top-down bitmap stores its height negative.
        info.width = static_cast<std::uint32_t>(std::llabs(firstVideo->video.width));
        // llabs works on a wider type, so even the lowest 32-bit value, which has no positive
        // counterpart in 32 bits, gives a correct size.
        info.height = static_cast<std::uint32_t>(std::llabs(firstVideo->video.height));
    }

    // Time base: one unit per frame of the main header (scale = microseconds per frame over
    // a rate of a million); length = the frames of the whole file, which for a file in
    // several RIFF parts only the extended header counts. Without a frame time, the first
    // video stream (or the first stream) gives the time base and the length.
    const std::uint32_t frames = std::max(main.totalFrames, file.dmlTotalFrames);
    if (main.microSecPerFrame != 0) {
        info.scale = main.microSecPerFrame;
        info.rate = 1'000'000;
        info.length = frames;
        // 300 frames at scale 1001 and rate 30000, with 33367 microseconds per frame, come to 300
        // * 1001 * 1000000 / (30000 * 33367), about 299.997. Rounding makes that 300, where
        // cutting off would lose a frame.
        if (info.length == 0 && timing) {
            // Stream length in its own units, carried over into frames of the main header.
            info.length = MulDivRounded(
                static_cast<std::uint64_t>(timing->info.length) * timing->info.scale, info.rate,
                static_cast<std::uint64_t>(timing->info.rate) * info.scale);
        }
    } else if (timing) {
        info.scale = timing->info.scale;
        info.rate = timing->info.rate;
        info.length = std::max(frames, timing->info.length);
    }

    // Bytes per second from the main header; when it leaves them 0, the bytes of the
    // streams' chunks (the index's sizes, else the data list) over the file's duration.
    info.maxBytesPerSec = main.maxBytesPerSec;
    if (info.maxBytesPerSec == 0) {
        std::uint64_t data = 0;
        for (const AviStream& stream : file.streams) {
            data += stream.dataBytes;
        }
        // For example, 5,000,000 bytes over 250 frames of 40,000 microseconds last 10 seconds and
        // give 500,000 bytes per second. A length or scale of 0 makes the divisor 0, and the
        // result stays 0.
        if (data == 0) {
            data = file.moviBytes;
        }
        // data over (length × scale ÷ rate) seconds
        info.maxBytesPerSec =
            MulDivRounded(data, info.rate, static_cast<std::uint64_t>(info.length) * info.scale);
    }
    return info;
}

AviReadResult Fail(AviError code, std::string text) {
    AviReadResult result;
    result.code = code;
    result.error = std::move(text);
    return result;
}

} // namespace

bool AviStream::IsVideo() const {
    return info.type == kVids;
}
bool AviStream::IsAudio() const {
    return info.type == kAuds;
}

// Returns exactly `size` bytes: a longer format is cut, a shorter one is filled up with zeros.
std::vector<std::uint8_t> AviStream::ReadFormat(std::size_t size) const {
    std::vector<std::uint8_t> bytes(size, 0);
    std::copy_n(format.begin(), std::min(size, format.size()), bytes.begin());
    return bytes;
}

// Finds the sample, or with kFindKey the key frame, at or next to `position`, forwards unless
// kFindPrev is set. Returns -1 when the stream is empty or nothing lies in that direction.
// Positions count from Start(), not from 0.
std::int64_t AviStream::FindSample(std::int64_t position, std::uint32_t flags) const {
    // The index may list more samples than a header that was never updated admits to.
    const std::int64_t count = std::max<std::int64_t>(Length(), indexedSamples);
    if (count <= 0) {
        return -1;
    }
    const std::int64_t first = Start();
    const std::int64_t last = first + count - 1;
    const bool backwards = (flags & kFindPrev) != 0;
    // Only a position beyond the end the search moves towards fails. With samples 0 to 99,
    // searching backwards from 150 begins at 99, while searching forwards from 150 gives -1.
    if (backwards ? position < first : position > last) {
        return -1;
    }
    const std::int64_t from = std::clamp(position, first, last);
    if ((flags & kFindKey) == 0) {
        return from;
    }
    const std::int64_t found =
        backwards ? keyFrames.PreviousAtOrBefore(from) : keyFrames.NextAtOrAfter(from);
    return found > last ? -1 : found;
}

// A sample lasts scale / rate seconds. The result is rounded to the nearest millisecond: at scale
// 1001 and rate 30000, sample 2 lies at 66.73 ms and gives 67. A rate of 0 gives 0 instead of
// dividing by it.
std::int64_t AviStream::SampleToTime(std::int64_t sample) const {
    if (info.rate == 0) {
        return 0;
    }
    const Wide scaled = static_cast<Wide>(sample) * info.scale * 1000;
    const Wide half = info.rate / 2;
    // Division cuts towards zero, so a negative value is negated, rounded and negated back. Sample
    // -2 then gives -67, the mirror of sample 2.
    const Wide ms = scaled >= 0 ? (scaled + half) / info.rate : -((-scaled + half) / info.rate);
    return SaturateSigned(ms);
}

// Cuts off instead of rounding, so a time of 0 or more inside a sample gives that sample. At scale
// 1001 and rate 30000, 66 ms is still sample 1 (1.98) and 67 ms is sample 2 (2.01).
std::int64_t AviStream::TimeToSample(std::int64_t ms) const {
    if (info.scale == 0) {
        return 0;
    }
    return SaturateSigned(static_cast<Wide>(ms) * info.rate /
                          (static_cast<Wide>(info.scale) * 1000));
}

// Opening fails only for a wrong signature, a missing header list or an unusable main header.
// Trouble in an index does not fail it; the streams then just have fewer key frames.
AviReadResult OpenAviFile(const ByteSource& source) {
    std::uint8_t head[12];
    if (!source.ReadExact(0, head, sizeof head)) {
        // Fewer than 12 bytes could be read. Trying the first four again tells a cut-off RIFF file
        // from something else entirely.
        const bool riff = source.ReadExact(0, head, 4) && GetU32LE(head) == kRiff;
        return Fail(AviError::BadFormat, riff ? "truncated header" : "not a RIFF file");
    }
    if (GetU32LE(head) != kRiff) {
        return Fail(AviError::BadFormat, "not a RIFF file");
    }
    // A RIFF file of another kind, such as a WAVE file, is well formed but not for this reader,
    // hence a code different from the one for damaged data.
    if (GetU32LE(head + 8) != kAvi) {
        return Fail(AviError::NoHandler, "not a RIFF AVI file");
    }

    AviReadResult result;
    AviFile& file = result.file;
    std::optional<RiffChunk> first;
    // Counts the RIFF parts: one 'RIFF' chunk followed by two of type 'AVIX' gives 3. The chunk at
    // offset 0 is kept as `first`, and the searches below depend on it.
    WalkRiffChunks(
        source, 0, source.Size(),
        [&](const RiffChunk& chunk) {
            if (!first) {
                first = chunk;
                file.riffParts = 1;
            } else if (chunk.id == kRiff && chunk.listType == kAviX) {
                ++file.riffParts;
            }
            return true;
        },
        kMaxTopLevelChunks);

    std::optional<RiffChunk> hdrl;
    std::optional<RiffChunk> idx1;
    // Takes the end as a parameter so that it can run a second time over a wider range. The first
    // match of each kind is kept, so going over the same chunks again changes nothing already
    // found.
    const auto findTopChunks = [&](std::uint64_t end) {
        WalkRiffChunks(source, first->childrenBegin(), end, [&](const RiffChunk& chunk) {
            if (chunk.id == kList && chunk.listType == kHdrl && !hdrl) {
                hdrl = chunk;
            } else if (chunk.id == kIdx1 && !idx1) {
                idx1 = chunk;
            } else if (chunk.id == kList && chunk.listType == kMovi && file.moviBytes == 0) {
                // The size of a list includes its 4-byte type, which is not stream data.
                file.moviBytes = chunk.size > 4 ? chunk.size - 4 : 0;
            }
            return true;
        });
    };
    findTopChunks(first->end());
    // A recording that was never finished leaves the RIFF size short or 0; its chunks follow.
    if (!hdrl && first->end() < source.Size()) {
        findTopChunks(source.Size());
    }
    if (!hdrl) {
        return Fail(AviError::BadFormat, first->truncated ? "truncated header" : "no header list");
    }

    std::optional<RiffChunk> avih;
    std::vector<StreamBuild> builds;
    WalkRiffChunks(source, hdrl->childrenBegin(), hdrl->end(), [&](const RiffChunk& chunk) {
        if (chunk.id == kAvih && !avih) {
            avih = chunk;
        } else if (chunk.id == kList && chunk.listType == kStrl && builds.size() < kMaxStreams) {
            builds.push_back(ReadStreamList(source, chunk));
        } else if (chunk.id == kList && chunk.listType == kOdml) {
            if (auto dmlh = FindRiffChunk(source, chunk.childrenBegin(), chunk.end(), kDmlh)) {
                std::uint8_t total[4];
                if (dmlh->size >= 4 && source.ReadExact(dmlh->dataOffset, total, 4)) {
                    file.dmlTotalFrames = GetU32LE(total);
                }
            }
        }
        return true;
    });
    // The required 40 bytes are just the ten 4-byte fields read below, so none of them comes from
    // padding.
    if (!avih || avih->size < kMinMainHeaderBytes) {
        return Fail(AviError::BadFormat,
                    (avih || hdrl->truncated) ? "truncated header" : "no main header");
    }
    const auto mainBytes = ReadPadded(source, *avih, kMainHeaderBytes);
    Cursor c(mainBytes);
    AviMainHeader& main = file.mainHeader;
    main.microSecPerFrame = c.U32LE();
    main.maxBytesPerSec = c.U32LE();
    main.paddingGranularity = c.U32LE();
    main.flags = c.U32LE();
    main.totalFrames = c.U32LE();
    main.initialFrames = c.U32LE();
    main.streams = c.U32LE();
    main.suggestedBufferSize = c.U32LE();
    main.width = c.U32LE();
    main.height = c.U32LE();

    // Key frames: the legacy index when there is one, except that a file continued in
    // further RIFF parts is covered whole only by its OpenDML indexes.
    IndexBudget budget;
    file.hasLegacyIndex = idx1.has_value();
    const bool continued = file.riffParts > 1;
    if (idx1) {
        // Fills all streams in one pass because their entries are mixed, which is why it runs
        // before the loop over the streams.
        ReadLegacyIndex(source, *idx1, builds, budget);
    }
    for (StreamBuild& build : builds) {
        AviStream& stream = build.stream;
        // An OpenDML index is used when there is no legacy index or the file has further parts. A
        // stream without one in a continued file still keeps the legacy result.
        if (build.indx && (!idx1 || continued)) {
            // The legacy index may already have added to this stream. Without the reset, its
            // samples and bytes would count twice and the OpenDML key frames would start after
            // them.
            stream.keyFrames = KeyFrameList{};
            stream.dataBytes = 0;
            build.nextSample = 0;
            ReadOpenDmlIndex(source, *build.indx, build, budget);
            stream.indexKind = AviIndexKind::OpenDml;
        } else if (idx1) {
            stream.indexKind = AviIndexKind::Legacy;
        } else {
            // With no index to consult, every sample counts as a key frame. The index kind stays
            // None and indexedSamples becomes 0, so searches rely on the header's length alone.
            stream.keyFrames = KeyFrameList::All(stream.Start(), stream.Length());
        }
        stream.indexedSamples = stream.indexKind == AviIndexKind::None ? 0 : build.nextSample;
        // `stream` is emptied by the move, so this has to remain its last use in the loop.
        file.streams.push_back(std::move(stream));
    }
    file.indexCapped = budget.capped;
    // Must follow the loop: it reads the finished stream list and the byte totals that the indexes
    // left in it.
    file.info = DescribeFile(file);
    return result;
}

AviReadResult OpenAviFile(const std::string& path) {
    std::string error;
    const auto source = FileSource::Open(path, &error);
    // A file that cannot be opened reports the message from FileSource, under a code apart from
    // those for bad content.
    if (!source) {
        return Fail(AviError::FileOpen, error);
    }
    return OpenAviFile(*source);
}

} // namespace kv::formats
