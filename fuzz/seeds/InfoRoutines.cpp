// One file of each route the information fuzz target takes, behind its route byte.
#include "fixtures/ExeFixtures.h"
#include "fixtures/FlicFixtures.h"
#include "fixtures/MovieFixtures.h"
#include "fixtures/RiffFixtures.h"
#include "fixtures/SeedFiles.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Puts the route byte in front of the file. The target strips it again and takes it modulo 7, so
// `route` has to match the case there that reads this kind of file.
void WriteRouted(const std::string& directory, const std::string& name, std::uint8_t route,
                 const std::vector<std::uint8_t>& file) {
    std::vector<std::uint8_t> bytes{route};
    bytes.insert(bytes.end(), file.begin(), file.end());
    kv::seeds::Write(directory, name, bytes);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: seed_InfoRoutines DIRECTORY\n");
        return 2;
    }
    const std::string directory = argv[1];
    namespace t = kv::test;
    namespace f = kv::fixtures;

    t::AviLayout movie;
    movie.streams = {t::VideoStream("cvid", t::FourCC("cvid"), 160, 120, 24),
                     t::AudioStream(t::WaveFormatOf(2, 1, 22050, 4, 256, 11155), 40)};
    movie.index = t::VideoIndex(12, 4);
    WriteRouted(directory, "video.avi", 0, t::BuildAvi(movie));

    t::WavLayout wave;
    wave.format = t::WaveFormatOf(1, 1, 22050, 8);
    WriteRouted(directory, "sound.wav", 1, t::BuildWav(wave));

    // Two tracks at 96 ticks a quarter note, the first holding only the tempo of 500000
    // microseconds a quarter. The note ends at tick 192, two quarters on, which makes one second.
    WriteRouted(directory, "song.mid", 2,
                t::BuildSmf(1, 96,
                            {{t::Tempo(0, 500000), t::EndOfTrack()},
                             {t::NoteOn(0, 0, 60, 90), t::NoteOff(192, 0, 60), t::EndOfTrack()}}));

    f::QtMovieSpec quicktime;
    quicktime.frames = 20;
    quicktime.sound = true;
    WriteRouted(directory, "movie.mov", 3, f::MakeMovie(quicktime));

    f::MpegSpec mpeg;
    mpeg.packs = 8;
    WriteRouted(directory, "movie.mpg", 4, f::MakeProgramStream(mpeg));

    f::exe::VersionSpec version;
    // The pair and the table key below name the same language and code page, 0409 and 04E4 in
    // hexadecimal. Change them together, or the description is no longer found under the declared
    // translation.
    version.translations = {{0x0409, 0x04E4}};
    version.tables.push_back({"040904E4", {{"FileDescription", "Seed program"}}});
    WriteRouted(directory, "program.exe", 5,
                f::exe::MakePe({{16, 1, f::exe::MakeVersionResource(version, true)}}));

    const auto flc = t::FlicWriteOptions::Sized(true, 24, 12);
    // Route 6 falls to the target's default case. The frame size repeats the 24 x 12 of the
    // options, and the last argument is false because this is an FLC.
    WriteRouted(directory, "anim.flc", 6, t::EncodeFlic(flc, t::FlicTestFrames(24, 12, 4, false)));
    return 0;
}
