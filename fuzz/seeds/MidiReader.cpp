/*
 * Builds one list of tempo events and one of notes and writes them in several wrappings: formats
 * 0, 1 and 2, a frame-based time division and a RIFF container.
 */
#include "fixtures/RiffFixtures.h"
#include "fixtures/SeedFiles.h"

#include <fstream>
#include <iostream>
#include <string>

using namespace kv::test;

using kv::seeds::Write;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: seed_MidiReader DIRECTORY\n";
        return 2;
    }
    const std::string directory = argv[1];
    const std::vector<MidiEvent> tempo = {Tempo(0, 600'000), Tempo(96, 400'000), EndOfTrack(96)};
    const std::vector<MidiEvent> notes = {
        NoteOn(0, 0, 60, 100),      Running(48, 64, 100), Running(48, 60, 0), Meta(0, 0x03, {'a'}),
        Sysex(10, {1, 2, 3, 0xF7}), Running(10, 64, 0),   {5, {0xC1, 4}},     EndOfTrack(20)};
    Write(directory, "format0.mid", BuildSmf(0, 96, {notes}));
    Write(directory, "format1.mid", BuildSmf(1, 480, {tempo, notes}));
    Write(directory, "format2.mid", BuildSmf(2, 96, {notes, tempo, notes}));
    // By the MIDI file standard 0xE7 is -25 as a signed byte, for 25 frames a second, and 0x28
    // gives 40 ticks a frame: 1000 ticks a second.
    Write(directory, "smpte.mid", BuildSmf(0, 0xE728, {notes}));
    Write(directory, "riff.rmi", BuildRmi(BuildSmf(1, 96, {tempo, notes})));
    return 0;
}
