/*
 * Measures a Standard MIDI File without playing it: the events and notes of each track, the tempo
 * changes and the length in time. ReadMidiFile locates the SMF, bare or in a RIFF data chunk, and
 * ParseSmf walks its chunks and hands the bytes of each track to ParseEvents. Tempos are collected
 * per track and merged once the tracks are read, because TicksToMicroseconds needs one map sorted
 * by tick. Trouble inside a track is noted on that track and reading goes on, while a header that
 * cannot be used ends in an error string.
 */
#include "platform/formats/midi/MidiReader.h"

#include "platform/formats/core/Bytes.h"
#include "platform/formats/core/Riff.h"

#include <algorithm>
#include <span>

namespace kv::formats {

namespace {

// Ticks are 64 bits wide and a tempo takes up to 24 more, so their product can exceed 64 bits.
__extension__ using Wide = unsigned __int128;

constexpr std::uint32_t kHeaderId = MakeFourCC("MThd");
constexpr std::uint32_t kTrackId = MakeFourCC("MTrk");
constexpr std::uint32_t kRiff = MakeFourCC("RIFF");
constexpr std::uint32_t kRmid = MakeFourCC("RMID");
constexpr std::uint32_t kData = MakeFourCC("data");
// A track longer than this is read up to here and counted as cut short.
constexpr std::uint64_t kMaxTrackBytes = 64ull << 20;
// Chunks of other kinds are skipped, but their number is bounded so that a file full of tiny ones
// cannot keep the reader busy.
constexpr std::size_t kMaxForeignChunks = 10'000;
constexpr std::uint8_t kMetaTempo = 0x51;
constexpr std::uint8_t kMetaEndOfTrack = 0x2F;

struct TrackParse {
    MidiTrack track;
    std::vector<MidiTempoChange> tempos;
};

// A variable-length quantity of at most four bytes. False when the bytes run out or a fifth
// byte would be needed.
bool ReadQuantity(std::span<const std::uint8_t> data, std::size_t& pos, std::uint32_t& value,
                  bool& malformed) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (pos >= data.size()) {
            return false;
        }
        const std::uint8_t byte = data[pos++];
        // Each byte adds seven bits, the highest first: 81 48 gives 1 * 128 + 72 = 200. Four bytes
        // reach at most 0x0FFFFFFF, so the value cannot overflow.
        value = value << 7 | (byte & 0x7F);
        if ((byte & 0x80) == 0) {
            return true;
        }
    }
    malformed = true;
    return false;
}

// Data bytes that follow a status byte; system messages never set running status.
int DataBytesOf(std::uint8_t status) {
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
        return 1;
    case 0xF0:
        return status == 0xF2 ? 2 : (status == 0xF1 || status == 0xF3) ? 1 : 0;
    default:
        return 2;
    }
}

void ParseEvents(std::span<const std::uint8_t> data, TrackParse& out) {
    MidiTrack& track = out.track;
    std::size_t pos = 0;
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (pos < data.size()) {
        std::uint32_t delta = 0;
        bool malformed = false;
        // Running out of bytes ends the track quietly and keeps what was counted so far; only an
        // overlong quantity marks it as damaged. A delta with no event after it is not added to
        // the time.
        if (!ReadQuantity(data, pos, delta, malformed) || pos >= data.size()) {
            track.damaged = track.damaged || malformed;
            return;
        }
        tick += delta;
        const std::uint8_t lead = data[pos];
        if (lead == 0xFF || lead == 0xF0 || lead == 0xF7) {
            ++pos;
            std::uint8_t type = 0;
            if (lead == 0xFF) {
                if (pos >= data.size()) {
                    return;
                }
                type = data[pos++];
            }
            std::uint32_t length = 0;
            // The length is compared with the bytes left, which keeps pos within the data when the
            // payload is skipped below.
            if (!ReadQuantity(data, pos, length, malformed) || length > data.size() - pos) {
                track.damaged = track.damaged || malformed;
                return;
            }
            // The tempo is a 24-bit big-endian number of microseconds per quarter note: 07 A1 20
            // is 500000. A shorter payload is passed over but still counts as an event.
            if (lead == 0xFF && type == kMetaTempo && length >= 3) {
                const std::uint32_t tempo = static_cast<std::uint32_t>(data[pos]) << 16 |
                                            static_cast<std::uint32_t>(data[pos + 1]) << 8 |
                                            data[pos + 2];
                out.tempos.push_back({tick, tempo});
            }
            pos += length;
            ++track.events;
            track.endTick = tick;
            if (lead == 0xFF && type == kMetaEndOfTrack) {
                track.ended = true;
                return;
            }
            // Running status is kept across meta and sysex events: files rely on it.
            continue;
        }
        std::uint8_t status = running;
        if (lead & 0x80) {
            status = lead;
            ++pos;
            // Only channel messages are remembered. A system message in between leaves the earlier
            // running status in force for the data bytes that follow.
            if (status < 0xF0) {
                running = status;
            }
        } else if (running == 0) {
            track.damaged = true; // a data byte with no status before it
            return;
        }
        const int count = DataBytesOf(status);
        if (static_cast<std::size_t>(count) > data.size() - pos) {
            return;
        }
        // A note-on with velocity 0 is a note-off by convention, so it is not counted. The check
        // above makes sure that both data bytes are present.
        if ((status & 0xF0) == 0x90 && data[pos + 1] > 0) {
            ++track.notes;
        }
        pos += static_cast<std::size_t>(count);
        ++track.events;
        track.endTick = tick;
    }
}

// Adds a change to the map; a later change at the same tick replaces the earlier one.
void PutTempo(std::vector<MidiTempoChange>& map, MidiTempoChange change) {
    // Changes must arrive in tick order, since only the last entry is compared. A change to the
    // tempo already in force adds nothing, so the map stays short.
    if (!map.empty() && map.back().tick == change.tick) {
        map.back() = change;
    } else if (map.empty() || map.back().microsecondsPerQuarter != change.microsecondsPerQuarter) {
        map.push_back(change);
    }
}

std::string ParseSmf(const ByteSource& source, std::uint64_t begin, std::uint64_t end,
                     MidiFile& midi) {
    // The end may come from a RIFF chunk header that claims more than the file holds, so it is cut
    // to the real size first.
    end = std::min(end, source.Size());
    std::uint8_t header[14];
    // Eight bytes of chunk head and six of header data are the least an SMF can start with. If
    // they cannot be read, the id alone decides which of the two errors is reported.
    if (end < begin || end - begin < 14 || !source.ReadExact(begin, header, sizeof header)) {
        std::uint8_t id[4];
        const bool isMidi = end >= begin && end - begin >= 4 && source.ReadExact(begin, id, 4) &&
                            GetU32LE(id) == kHeaderId;
        return isMidi ? "truncated header" : "not a MIDI file";
    }
    if (GetU32LE(header) != kHeaderId) {
        return "not a MIDI file";
    }
    const std::uint32_t headerSize = GetU32BE(header + 4);
    // A header longer than six bytes is accepted: the extra bytes are skipped, because the first
    // track is looked for at 8 + headerSize.
    if (headerSize < 6) {
        return "truncated header";
    }
    midi.smfOffset = begin;
    midi.smfSize = end - begin;
    midi.format = GetU16BE(header + 8);
    midi.declaredTracks = GetU16BE(header + 10);
    midi.division = GetU16BE(header + 12);
    if (midi.format > 2) {
        return "unknown MIDI file format " + std::to_string(midi.format);
    }

    // Runs parallel to midi.tracks, with one list for each track, even an empty one. The format 2
    // branch below relies on the matching index.
    std::vector<std::vector<MidiTempoChange>> trackTempos;
    std::uint64_t at = begin + 8 + headerSize;
    std::size_t foreign = 0;
    while (midi.tracks.size() < midi.declaredTracks && at < end && end - at >= 8) {
        std::uint8_t chunk[8];
        if (!source.ReadExact(at, chunk, sizeof chunk)) {
            break;
        }
        const std::uint64_t declared = GetU32BE(chunk + 4);
        const std::uint64_t dataOffset = at + 8;
        // The loop condition guarantees eight bytes before the end, so this subtraction cannot
        // wrap. A chunk that claims 500 bytes with 300 left is read as 300 and marked truncated.
        const std::uint64_t present = std::min(declared, end - dataOffset);
        if (GetU32LE(chunk) == kTrackId) {
            TrackParse parse;
            parse.track.dataOffset = dataOffset;
            parse.track.size = present;
            parse.track.truncated = declared > present;
            const std::uint64_t readable = std::min(present, kMaxTrackBytes);
            parse.track.truncated = parse.track.truncated || readable < present;
            if (auto bytes = source.ReadBlock(dataOffset, readable, kMaxTrackBytes)) {
                ParseEvents(*bytes, parse);
            } else {
                parse.track.damaged = true;
            }
            midi.tracks.push_back(parse.track);
            trackTempos.push_back(std::move(parse.tempos));
        } else if (++foreign > kMaxForeignChunks) {
            break;
        }
        // The step uses the full chunk size, not the part that was read, so a track over the limit
        // does not hide the next one. SMF chunks have no padding byte.
        at = dataOffset + present;
    }

    // The default holds until a file says otherwise. A tempo event at tick 0 replaces this entry,
    // because PutTempo overwrites a change at the same tick.
    midi.tempoMap.push_back({0, MidiFile::kDefaultTempo});
    if (midi.format == 2) {
        std::uint64_t start = 0;
        for (std::size_t i = 0; i < midi.tracks.size(); ++i) {
            // Each track starts again from the default tempo at the tick where the one before
            // ended. If the first ends at 960, a change at tick 100 of the second is entered at
            // 1060.
            PutTempo(midi.tempoMap, {start, MidiFile::kDefaultTempo});
            for (const auto& change : trackTempos[i]) {
                PutTempo(midi.tempoMap, {start + change.tick, change.microsecondsPerQuarter});
            }
            start += midi.tracks[i].endTick;
        }
        midi.totalTicks = start;
    } else {
        std::vector<MidiTempoChange> all;
        for (const auto& tempos : trackTempos) {
            all.insert(all.end(), tempos.begin(), tempos.end());
        }
        // The sort has to be stable: of several changes at one tick the last is kept, so the later
        // track wins, and within a track the later event.
        std::stable_sort(all.begin(), all.end(),
                         [](const auto& a, const auto& b) { return a.tick < b.tick; });
        for (const auto& change : all) {
            PutTempo(midi.tempoMap, change);
        }
        for (const auto& track : midi.tracks) {
            midi.totalTicks = std::max(midi.totalTicks, track.endTick);
        }
    }
    // Adding 500 rounds to the nearest millisecond, so 1499 microseconds become 1 and 1500 become
    // 2. The tempo map and totalTicks must be complete before this call.
    midi.durationMs = (midi.TicksToMicroseconds(midi.totalTicks) + 500) / 1000;
    return {};
}

} // namespace

int MidiFile::SmpteFramesPerSecond() const {
    if (!IsSmpte()) {
        return 0;
    }
    // The high byte holds the frame rate as a negative number: 0xE7 is -25 and gives 25.
    return -static_cast<int>(static_cast<std::int8_t>(division >> 8));
}

bool MidiFile::Damaged() const {
    return std::any_of(tracks.begin(), tracks.end(),
                       [](const MidiTrack& t) { return t.damaged || t.truncated; });
}

std::uint64_t MidiFile::TicksToMicroseconds(std::uint64_t tick) const {
    if (IsSmpte()) {
        // 29 stands for 30 drop-frame, that is 29.97 frames per second.
        const int fps = SmpteFramesPerSecond();
        // The rate is counted in frames per 100 seconds so that 29.97 stays a whole number. The
        // 100'000'000 below is the same span in microseconds.
        const std::uint64_t framesPer100s =
            fps == 29 ? 2997 : static_cast<std::uint64_t>(fps) * 100;
        const Wide divisor =
            static_cast<Wide>(framesPer100s) * static_cast<std::uint64_t>(TicksPerFrame());
        if (fps <= 0 || divisor == 0) {
            return 0;
        }
        // Half the divisor is added to round to the nearest. At 25 frames of 40 ticks the divisor
        // is 100000, so tick 1000 comes to 1000000 microseconds.
        const Wide us = (static_cast<Wide>(tick) * 100'000'000 + divisor / 2) / divisor;
        return us > UINT64_MAX ? UINT64_MAX : static_cast<std::uint64_t>(us);
    }
    if (division == 0) {
        return 0;
    }
    // Sum of ticks times tempo over the segments, divided once so nothing is lost to rounding.
    Wide sum = 0;
    std::uint64_t from = 0;
    std::uint32_t tempo = kDefaultTempo;
    for (const auto& change : tempoMap) {
        // A change at the asked tick or after it has no effect on the time before it. The rest of
        // the span is added after the loop at the tempo last in force.
        if (change.tick >= tick) {
            break;
        }
        sum += static_cast<Wide>(change.tick - from) * tempo;
        from = change.tick;
        tempo = change.microsecondsPerQuarter;
    }
    sum += static_cast<Wide>(tick - from) * tempo;
    // With 480 ticks per quarter, 480 ticks at 500000 and 480 at 250000 sum to 360000000, which
    // gives 750000 microseconds.
    const Wide us = (sum + division / 2) / division;
    return us > UINT64_MAX ? UINT64_MAX : static_cast<std::uint64_t>(us);
}

MidiReadResult ReadMidiFile(const ByteSource& source) {
    MidiReadResult result;
    std::uint8_t head[12];
    // A file too short for these twelve bytes fails the read and goes on to ParseSmf, which
    // reports the error.
    if (source.ReadExact(0, head, sizeof head) && GetU32LE(head) == kRiff &&
        GetU32LE(head + 8) == kRmid) {
        result.file.riff = true;
        // The RIFF size may be short; the SMF is looked for up to the end of the file.
        const auto data = FindRiffChunk(source, 12, source.Size(), kData);
        if (!data) {
            result.error = "no MIDI data in RIFF MIDI file";
            return result;
        }
        result.error = ParseSmf(source, data->dataOffset, data->end(), result.file);
        return result;
    }
    result.error = ParseSmf(source, 0, source.Size(), result.file);
    return result;
}

MidiReadResult ReadMidiFile(const std::string& path) {
    std::string error;
    const auto source = FileSource::Open(path, &error);
    if (!source) {
        MidiReadResult result;
        result.error = error;
        return result;
    }
    return ReadMidiFile(*source);
}

} // namespace kv::formats
