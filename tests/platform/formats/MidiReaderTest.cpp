/*
 * Checks the MIDI reader against sequences assembled in memory from event lists or raw track
 * bytes. Most tests build a file, pass it to Read and compare the tracks, tick counts, tempo map
 * and duration in the result with values worked out by hand. Damage inside a track still gives a
 * readable file with flags on that track, whereas a file that cannot be read at all gives an error
 * text. The last test goes through a real file on disk instead of a memory source.
 */
#include "platform/formats/midi/MidiReader.h"

#include "fixtures/RiffFixtures.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

namespace kv::formats {
namespace {

using test::BuildRmi;
using test::BuildSmf;
using test::Bytes;
using test::EndOfTrack;
using test::MidiEvent;
using test::NoteOff;
using test::NoteOn;
using test::Running;
using test::Tempo;

using Track = std::vector<MidiEvent>;

MidiReadResult Read(const Bytes& bytes) {
    return ReadMidiFile(MemorySource(bytes));
}

// A track of `quarters` notes, each a quarter note long at `division` ticks per quarter.
Track Notes(int quarters, std::uint32_t division, std::uint32_t lead = 0) {
    Track track;
    for (int i = 0; i < quarters; ++i) {
        // Only the first note waits for `lead`; later ones start at delta 0, right where the
        // previous note-off ended. The track therefore lasts lead + quarters * division ticks, and
        // Notes(4, 480) ends at 1920.
        track.push_back(NoteOn(i == 0 ? lead : 0, 0, 60 + i % 12, 100));
        track.push_back(NoteOff(division, 0, 60 + i % 12));
    }
    track.push_back(EndOfTrack());
    return track;
}

TEST(MidiReader, DurationFollowsTheTempoMapInEveryFormat) {
    struct Case {
        const char* what;
        Bytes file;
        std::uint16_t format;
        std::size_t tracks;
        std::uint64_t totalTicks;
        std::uint64_t durationMs;
    };
    // At 96 ticks per quarter the change at tick 192 comes after two quarters. Those take 2 s, and
    // the two left at 0.25 s take 0.5 s, which gives the 2500 ms expected below.
    Track slowThenFast = {Tempo(0, 1'000'000), Tempo(192, 250'000), EndOfTrack()};
    Track slow = {Tempo(0, 1'000'000)};
    // The copied events bring their own end-of-track along, so `slow` must not add another.
    for (const auto& e : Notes(1, 96)) {
        slow.push_back(e);
    }
    // Ticks turn into time by quarters at 500 ms unless a tempo says otherwise: 1920 / 480 is 4
    // quarters, or 2000 ms, and the trailing rest makes 96 + 192 = 288 ticks, 3 quarters, or 1500
    // ms. In SMPTE divisions the high byte is the negative frame rate and the low byte the ticks
    // per frame: 0xE728 is -25 and 40, 0xE364 is -29 and 100, so 2997 ticks at 29.97 * 100 per
    // second last 1000 ms. A division of zero still counts ticks but yields a duration of 0
    // instead of dividing by it.
    const Case cases[] = {
        // Four quarters at the default 120 per minute.
        {"format 0 at the default tempo", BuildSmf(0, 480, {Notes(4, 480)}), 0, 1, 1920, 2000},
        // Tempo track: 192 ticks at 1 s per quarter, then 192 at 0.25 s.
        {"format 1 with a tempo track", BuildSmf(1, 96, {slowThenFast, Notes(4, 96)}), 1, 2, 384,
         2500},
        // End-of-track time counts: a rest of 2 quarters after the last note.
        {"trailing rest",
         BuildSmf(0, 96, {{NoteOn(0, 0, 60, 90), NoteOff(96, 0, 60), EndOfTrack(192)}}), 0, 1, 288,
         1500},
        // Tracks in sequence: 1 s (own tempo), then 0.5 s (back to the default tempo).
        {"format 2 tracks play in turn", BuildSmf(2, 96, {slow, Notes(1, 96)}), 2, 2, 192, 1500},
        // 25 frames of 40 ticks: 1000 ticks per second whatever the tempo says.
        {"SMPTE timing",
         BuildSmf(
             0, 0xE728,
             {{Tempo(0, 2'000'000), NoteOn(0, 0, 60, 90), NoteOff(2500, 0, 60), EndOfTrack()}}),
         0, 1, 2500, 2500},
        // 29 stands for 29.97 frames per second.
        {"SMPTE drop-frame timing",
         BuildSmf(0, 0xE364, {{NoteOn(0, 0, 60, 90), NoteOff(2997, 0, 60), EndOfTrack()}}), 0, 1,
         2997, 1000},
        {"zero division", BuildSmf(0, 0, {Notes(4, 96)}), 0, 1, 384, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = Read(c.file);
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.file.format, c.format);
        EXPECT_EQ(result.file.tracks.size(), c.tracks);
        EXPECT_EQ(result.file.totalTicks, c.totalTicks);
        EXPECT_EQ(result.file.durationMs, c.durationMs);
        EXPECT_FALSE(result.file.Damaged());
    }
}

TEST(MidiReader, DivisionIsTicksPerQuarterOrSmpte) {
    auto result = Read(BuildSmf(1, 480, {Notes(1, 480)}));
    ASSERT_TRUE(result.ok());
    EXPECT_FALSE(result.file.IsSmpte());
    EXPECT_EQ(result.file.TicksPerQuarter(), 480);
    // 0xE7 is -25 as a signed byte and 0x28 is 40. The set top bit is what marks the division as
    // SMPTE.
    result = Read(BuildSmf(0, 0xE728, {Notes(1, 40)}));
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.file.IsSmpte());
    EXPECT_EQ(result.file.SmpteFramesPerSecond(), 25);
    EXPECT_EQ(result.file.TicksPerFrame(), 40);
    // SMPTE ticks have no fixed relation to quarters, so callers get 0 here and must not divide by
    // it.
    EXPECT_EQ(result.file.TicksPerQuarter(), 0);
}

TEST(MidiReader, TempoMapMergesTracksOntoOneTimeLine) {
    // Tempo changes in a second track count too; at the same tick the later one wins.
    Track first = {Tempo(0, 600'000), Tempo(96, 400'000), EndOfTrack(96)};
    // Both tempo events here fall on tick 96, where the first track already sets 400'000. Taken in
    // track order that tick sees 400'000, 300'000 and 800'000, and the last one stands.
    Track second = {Tempo(96, 300'000), Tempo(0, 800'000), NoteOn(0, 0, 60, 1), NoteOff(96, 0, 60),
                    EndOfTrack()};
    const auto result = Read(BuildSmf(1, 96, {first, second}));
    ASSERT_TRUE(result.ok());
    const auto& map = result.file.tempoMap;
    // One entry per tick: the three changes at tick 96 have become one.
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map[0].tick, 0u);
    EXPECT_EQ(map[0].microsecondsPerQuarter, 600'000u);
    EXPECT_EQ(map[1].tick, 96u);
    EXPECT_EQ(map[1].microsecondsPerQuarter, 800'000u);
    // Tick 48 is half a quarter at 600'000. Tick 192 adds a whole quarter at 600'000 to one at
    // 800'000, which makes 1'400'000.
    EXPECT_EQ(result.file.TicksToMicroseconds(48), 300'000u);
    EXPECT_EQ(result.file.TicksToMicroseconds(192), 1'400'000u);
    EXPECT_EQ(result.file.durationMs, 1400u);

    // Format 2: each track begins at the default tempo on the shared line.
    Track fast = {Tempo(0, 250'000), NoteOn(0, 0, 60, 1), NoteOff(96, 0, 60), EndOfTrack()};
    // The second track sets no tempo, yet the map needs an entry at tick 96 where it starts;
    // otherwise its two quarters would run on at 250'000 and last 500 ms instead of 1000.
    const auto sequence = Read(BuildSmf(2, 96, {fast, Notes(2, 96)}));
    ASSERT_TRUE(sequence.ok());
    ASSERT_EQ(sequence.file.tempoMap.size(), 2u);
    EXPECT_EQ(sequence.file.tempoMap[1].tick, 96u);
    EXPECT_EQ(sequence.file.tempoMap[1].microsecondsPerQuarter, MidiFile::kDefaultTempo);
    EXPECT_EQ(sequence.file.durationMs, 250u + 1000u);
}

TEST(MidiReader, RunningStatusMetaAndSysexEventsAreDecoded) {
    // The deltas add up to 50: 10 + 10 + 10 + 5 + 3 + 7 + 1 + 4. The four notes are keys 60, 64,
    // 72 and 50; key 67 has velocity 0 and does not count. The Running event after the pitch bend
    // repeats that status, so its two data bytes must not be taken for a note. Meta, sysex and
    // end-of-track events count towards the 11.
    Track track = {
        NoteOn(0, 3, 60, 100),
        Running(10, 64, 100),            // note on, running status
        Running(10, 67, 0),              // velocity 0: a note off
        test::Meta(0, 0x03, {'t', 'x'}), // a name between keeps running status going
        Running(10, 72, 90),
        test::Sysex(5, Bytes(200, 0x11)), // a length that needs two bytes
        {3, {0xC3, 5}},                   // program change: one data byte
        {0, {0xE3, 0, 64}},               // pitch bend: two
        Running(7, 1, 2),
        NoteOn(1, 3, 50, 10),
        EndOfTrack(4),
    };
    const auto result = Read(BuildSmf(0, 96, {track}));
    ASSERT_TRUE(result.ok());
    const MidiTrack& t = result.file.tracks.at(0);
    EXPECT_EQ(t.events, 11u);
    EXPECT_EQ(t.notes, 4u);
    EXPECT_EQ(t.endTick, 50u);
    EXPECT_TRUE(t.ended);
    EXPECT_FALSE(t.damaged);
}

TEST(MidiReader, DamagedTracksEndWhereTheDamageIs) {
    struct Case {
        const char* what;
        Bytes track;
        std::uint64_t events;
        bool damaged;
    };
    Bytes longQuantity = test::TrackBytes({NoteOn(0, 0, 60, 1)});
    // Each of the first four bytes has its top bit set, so the delta time runs on into a fifth,
    // one more than a MIDI quantity may have.
    longQuantity.insert(longQuantity.end(), {0x81, 0x82, 0x83, 0x84, 0x05, 0x80, 60, 0});
    // After the delta of 0 comes 0x40, a data byte, with no earlier status to run on. The
    // end-of-track behind it is never reached, so `ended` stays false.
    Bytes noStatus = {0x00, 0x40, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    Bytes metaPastEnd = test::TrackBytes({NoteOn(0, 0, 60, 1)});
    // The length byte 0x7F promises 127 bytes of text and one follows.
    metaPastEnd.insert(metaPastEnd.end(), {0x00, 0xFF, 0x01, 0x7F, 'a'});
    Bytes cutEvent = test::TrackBytes({NoteOn(0, 0, 60, 1)});
    cutEvent.insert(cutEvent.end(), {0x10, 0x90, 61});
    // Bytes that break the encoding set `damaged`; a track that merely runs out of bytes does not.
    // Either way the events before that point are kept, and the unfinished event is not counted.
    const Case cases[] = {
        {"a delta time of five bytes", longQuantity, 1, true},
        {"a data byte with no status", noStatus, 0, true},
        {"a meta event longer than the track", metaPastEnd, 1, false},
        {"an event cut off at the end", cutEvent, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Spelling out the vector type passes the track as raw bytes, which event lists could not
        // express for these broken streams.
        const auto result = Read(BuildSmf(0, 96, std::vector<Bytes>{c.track}));
        ASSERT_TRUE(result.ok()) << result.error;
        const MidiTrack& t = result.file.tracks.at(0);
        EXPECT_EQ(t.events, c.events);
        EXPECT_EQ(t.damaged, c.damaged);
        EXPECT_FALSE(t.ended);
    }
}

TEST(MidiReader, TrackLongerThanTheFileIsReadUpToTheEnd) {
    Bytes file = BuildSmf(1, 96, {Notes(4, 96), Notes(8, 96)});
    file.resize(file.size() - 20); // cuts the second track inside its events
    const auto result = Read(file);
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result.file.tracks.size(), 2u);
    EXPECT_FALSE(result.file.tracks[0].truncated);
    EXPECT_TRUE(result.file.tracks[1].truncated);
    EXPECT_TRUE(result.file.Damaged());
    EXPECT_GT(result.file.tracks[1].notes, 0u);
    EXPECT_LT(result.file.tracks[1].notes, 8u);
    // Ticks advance at the note-off, 96 for each note. The equality therefore needs a cut that
    // leaves no note-on without its note-off, so take care when changing the number of bytes
    // removed above.
    EXPECT_EQ(result.file.tracks[1].endTick, 96u * result.file.tracks[1].notes);
}

TEST(MidiReader, TrackCountFollowsTheHeaderAndForeignChunksAreSkipped) {
    std::vector<Bytes> tracks = {test::TrackBytes(Notes(1, 96)), test::TrackBytes(Notes(2, 96)),
                                 test::TrackBytes(Notes(3, 96))};
    // Header says two: the third track is not part of the sequence.
    auto result = Read(BuildSmf(1, 96, tracks, 2));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.file.declaredTracks, 2);
    EXPECT_EQ(result.file.tracks.size(), 2u);
    EXPECT_EQ(result.file.durationMs, 1000u);
    // Header says five: only the three present are read.
    result = Read(BuildSmf(1, 96, tracks, 5));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.file.tracks.size(), 3u);

    Bytes file = BuildSmf(0, 96, std::vector<Bytes>{});
    // Byte 11 is the low byte of the big-endian track count, after the 8-byte chunk head and the
    // 2-byte format.
    file[11] = 1; // one track
    // The length of 3 is odd on purpose. MIDI chunks have no padding byte, so the next chunk must
    // be looked for directly after the third data byte.
    file.insert(file.end(), {'X', 'F', 'I', 'H', 0, 0, 0, 3, 1, 2, 3});
    const Bytes track = BuildSmf(0, 96, {Notes(2, 96)});
    // Skips the 14-byte file header, so that only the track chunk is appended.
    file.insert(file.end(), track.begin() + 14, track.end());
    result = Read(file);
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result.file.tracks.size(), 1u);
    EXPECT_EQ(result.file.tracks[0].notes, 2u);
}

TEST(MidiReader, RiffMidiGivesWhereItsSequenceLies) {
    const Bytes smf = BuildSmf(1, 96, {Notes(2, 96), Notes(4, 96)});
    const Bytes rmi = BuildRmi(smf);
    const auto result = Read(rmi);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(result.file.riff);
    EXPECT_EQ(result.file.smfSize, smf.size());
    // Must hold before the comparison below, which would otherwise read beyond the end of `rmi`.
    ASSERT_LE(result.file.smfOffset + result.file.smfSize, rmi.size());
    EXPECT_TRUE(std::equal(smf.begin(), smf.end(), rmi.begin() + result.file.smfOffset));
    EXPECT_EQ(result.file.durationMs, 2000u);

    const auto bare = Read(smf);
    ASSERT_TRUE(bare.ok());
    EXPECT_FALSE(bare.file.riff);
    EXPECT_EQ(bare.file.smfOffset, 0u);
    EXPECT_EQ(bare.file.durationMs, result.file.durationMs);
}

TEST(MidiReader, FilesItCannotReadSayWhy) {
    Bytes shortHeader = BuildSmf(0, 96, {Notes(1, 96)});
    // Byte 7 is the low byte of the header length; 4 is less than the 6 bytes that format, track
    // count and division take.
    shortHeader[7] = 4;
    test::RiffWriter emptyRmi;
    const std::size_t riff = emptyRmi.Begin("RIFF", "RMID");
    emptyRmi.Chunk("LIST", {'I', 'N', 'F', 'O'});
    emptyRmi.End(riff);
    // The errors are compared word for word, so rewording a message in the reader means changing
    // it here. Nine bytes with the right signature count as a truncated header, not as a foreign
    // file, and the same holds when a bare signature sits inside a RIFF wrapper.
    const struct {
        Bytes bytes;
        const char* error;
    } cases[] = {
        {{}, "not a MIDI file"},
        {Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0}, "truncated header"},
        {Bytes(100, 'z'), "not a MIDI file"},
        {shortHeader, "truncated header"},
        {BuildSmf(3, 96, {Notes(1, 96)}), "unknown MIDI file format 3"},
        {emptyRmi.bytes, "no MIDI data in RIFF MIDI file"},
        {BuildRmi(Bytes{'M', 'T', 'h', 'd'}), "truncated header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const auto result = Read(c.bytes);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error, c.error);
    }
}

TEST(MidiReader, LargeFileIsReadWhole) {
    // About 10 MB of notes in running status over two tracks.
    Bytes big = test::TrackBytes({NoteOn(0, 0, 60, 100)});
    // Each turn adds a delta of 1, a key and a velocity with no status byte, all leaning on the
    // note-on above. Even turns start a note and odd turns have velocity 0, so half of the
    // 2'500'000 events count as notes.
    for (int i = 0; i < 2'500'000; ++i) {
        big.insert(big.end(), {1, static_cast<std::uint8_t>(60 + i % 12),
                               static_cast<std::uint8_t>(i % 2 ? 0 : 100)});
    }
    const Bytes end = test::TrackBytes({EndOfTrack()});
    big.insert(big.end(), end.begin(), end.end());
    test::TestDir dir;
    const auto path =
        dir.Write("big.mid", BuildSmf(1, 480, {test::TrackBytes(Notes(1, 480)), big}));
    const auto result = ReadMidiFile(path.string());
    ASSERT_TRUE(result.ok()) << result.error;
    // The opening note-on and the end-of-track are the two extra events.
    EXPECT_EQ(result.file.tracks[1].events, 2'500'002u);
    EXPECT_EQ(result.file.tracks[1].notes, 1u + 1'250'000u);
    EXPECT_EQ(result.file.totalTicks, 2'500'000u);
    // A path that cannot be opened comes back as a failed result like any other unreadable file.
    EXPECT_FALSE(ReadMidiFile((dir.path() / "none.mid").string()).ok());
}

} // namespace
} // namespace kv::formats
