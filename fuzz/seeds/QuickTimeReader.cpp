/*
 * Writes QuickTime inputs of two sorts: movies that MakeMovie builds from a filled-in QtMovieSpec,
 * and files put together atom by atom with Cat, Atom and LargeAtom.
 */
#include "fixtures/MovieFixtures.h"
#include "fixtures/SeedFiles.h"

#include <fstream>
#include <iostream>
#include <string>

using namespace kv::fixtures;

using kv::seeds::Write;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: seed_QuickTimeReader DIRECTORY\n";
        return 2;
    }
    const std::string directory = argv[1];
    QtMovieSpec plain;
    plain.frames = 20;
    Write(directory, "video.mov", MakeMovie(plain));

    QtMovieSpec sound;
    sound.sound = true;
    sound.soundSamples = 300;
    sound.moovFirst = true;
    sound.headerVersion = 1;
    // \xA9 has a literal of its own because the c of cpy is a hex digit and would join the escape.
    sound.userData = {{"\xA9"
                       "cpy",
                       "(c) 1995"},
                      {"name", "Seed"},
                      {"\xA9"
                       "inf",
                       "info"}};
    Write(directory, "sound-udta.mov", MakeMovie(sound));

    QtMovieSpec vr;
    vr.userData = {{"ctyp", "qtvr"}};
    Write(directory, "vr.mov", MakeMovie(vr));

    const Bytes large =
        Cat({Atom("ftyp", {'q', 't', ' ', ' '}), LargeAtom("mdat", Bytes(32, 1)),
             LargeAtom("moov", Cat({TimeHeader("mvhd", 600, 1200), VideoTrak(plain)}))});
    Write(directory, "large-atoms.mov", large);

    // The movie names zlib as its method, yet its data are twelve zero bytes, which are no valid
    // zlib stream, so unpacking it has to fail.
    Write(directory, "cmov.mov",
          Atom("moov", Atom("cmov", Cat({Atom("dcom", {'z', 'l', 'i', 'b'}),
                                         Atom("cmvd", Bytes(12, 0))}))));
    return 0;
}
