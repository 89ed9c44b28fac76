#pragma once

#include "info/InfoLines.h"
#include "info/VideoInfo.h"
#include "platform/formats/midi/MidiReader.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace kv::info {

// The MIDI output device's capabilities as the sequencer lines show them. `voices` is the
// synthesizer's polyphony, `notes` the notes it can play at once, `channelMask` one bit per
// channel it answers on (0xFFFF: all sixteen). 0 reads "N/A".
struct MidiOutputCaps {
    QString name;
    std::uint16_t voices = 0;
    std::uint16_t notes = 0;
    std::uint16_t channelMask = 0;
};

struct MidiInfoContext {
    MidiOutputCaps caps;
    // How the media control window describes its output device; upper-cased on the
    // "Output Device: " line, "N/A" when empty.
    QString outputDescription;
    bool paused = false;
};

// A 16-bit capability: nullopt or 0 "N/A", all bits set "Supported.", else the number.
QString FormatCapability(std::optional<std::uint16_t> value);

// Writes lines 6 to 12 of a MIDI sequence (format, driver, voices, notes, channels,
// duration, output device) and sets InfoLastLine.
InfoOutcome ShowMidiInfo(InfoLines& lines, const formats::MidiFile& file,
                         const MidiInfoContext& context);

// The same for a MIDI sequence in a RIFF file.
InfoOutcome ShowRmiInfo(InfoLines& lines, const formats::MidiFile& file,
                        const MidiInfoContext& context);

// Reads `path` as a MIDI sequence (bare or in RIFF) and writes the lines of ShowMidiInfo or,
// for `riff`, ShowRmiInfo; nullopt (and only the common lines 0 to 3) when it cannot be read.
std::optional<InfoOutcome> ShowMidiInfoOfFile(InfoLines& lines, const QByteArray& path, bool riff,
                                              const MidiInfoContext& context);

// The MIDI routes bound to `panel`, to register as the Midi and RiffMidi routines; `context`
// is asked at each fill.
InfoRoutine MidiInfoRoutine(InfoPanel& panel, std::function<MidiInfoContext()> context);
InfoRoutine RmiInfoRoutine(InfoPanel& panel, std::function<MidiInfoContext()> context);

} // namespace kv::info
