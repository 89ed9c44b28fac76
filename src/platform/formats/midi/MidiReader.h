#pragma once

#include "platform/formats/core/ByteSource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kv::formats {

struct MidiTempoChange {
    std::uint64_t tick = 0;
    std::uint32_t microsecondsPerQuarter = 0;
};

struct MidiTrack {
    std::uint64_t dataOffset = 0; // first event byte in the file
    std::uint64_t size = 0;       // event bytes really present
    std::uint64_t endTick = 0;    // time of the last event, end-of-track included
    std::uint64_t events = 0;
    std::uint64_t notes = 0; // note-ons with a velocity above 0
    bool truncated = false;  // the track chunk runs past the end of the file
    bool damaged = false;    // an event could not be decoded; the track ends there
    bool ended = false;      // an end-of-track event was seen
};

// Header facts, tempo map and length of a Standard MIDI File, bare or inside RIFF RMID.
struct MidiFile {
    bool riff = false;           // stored in a RIFF RMID wrapper
    std::uint64_t smfOffset = 0; // where the Standard MIDI File starts in the file
    std::uint64_t smfSize = 0;   // its bytes really present
    std::uint16_t format = 0;    // 0 one track, 1 parallel tracks, 2 tracks in sequence
    std::uint16_t declaredTracks = 0;
    std::uint16_t division = 0; // as stored
    std::vector<MidiTrack> tracks;
    // Tempo changes on one time line in ticks, sorted, starting with the tempo at tick 0. In
    // format 2 the tracks follow one another on that line, each from the default tempo.
    std::vector<MidiTempoChange> tempoMap;
    std::uint64_t totalTicks = 0; // end of the last track (format 2: of all tracks in turn)
    std::uint64_t durationMs = 0;

    bool IsSmpte() const { return (division & 0x8000) != 0; }
    std::uint16_t TicksPerQuarter() const { return IsSmpte() ? 0 : division; }
    // SMPTE timing: frames per second (24, 25, 29 for 30 drop-frame, 30) and ticks per frame.
    int SmpteFramesPerSecond() const;
    int TicksPerFrame() const { return IsSmpte() ? (division & 0xFF) : 0; }
    bool Damaged() const;

    // Time of a tick through the tempo map (or the SMPTE rate); 0 when the division is 0.
    std::uint64_t TicksToMicroseconds(std::uint64_t tick) const;

    static constexpr std::uint32_t kDefaultTempo = 500000; // 120 quarter notes per minute
};

struct MidiReadResult {
    MidiFile file;
    std::string error; // empty when the file was read

    bool ok() const { return error.empty(); }
};

MidiReadResult ReadMidiFile(const ByteSource& source);
MidiReadResult ReadMidiFile(const std::string& path);

} // namespace kv::formats
