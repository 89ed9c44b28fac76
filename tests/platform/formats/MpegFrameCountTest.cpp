// Frame counts and durations of MPEG files that ffmpeg makes, beside ffprobe's count of the
// frames it decodes.
#include "platform/formats/mpeg/MpegReader.h"
#include "support/TestDir.h"

#include <cmath>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves it to the program to declare this variable. It hands the child the parent's
// environment.
extern char** environ;

namespace kv::formats {
namespace {

// A status of -1 covers a pipe that could not be made, a program that could not be started and one
// ended by a signal, so comparing with 0 is enough for callers.
struct ProgramRun {
    int status = -1;
    std::string out;
};

// Runs a program found on PATH without a shell and gathers its standard output.
ProgramRun RunProgram(const std::vector<std::string>& arguments) {
    ProgramRun run;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions run in the child: its standard output becomes the pipe's write end, and the
    // read end, which it has no use for, is closed.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    for (const std::string& a : arguments) {
        // posix_spawnp takes non-const pointers. They point into `arguments`, which must stay
        // unchanged until the spawn call is done.
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Returns an error number instead of setting errno, and 0 means the child was started.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    // The parent's own write end has to be closed before this loop. While it stayed open, read
    // would never report the end of the output and the loop would hang.
    if (spawned == 0) {
        char buffer[4096];
        // The pipe is emptied before waiting for the child. In the other order, a child with more
        // output than the pipe holds would block on writing while the parent waited for it to
        // exit.
        for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
            run.out.append(buffer, static_cast<std::size_t>(n));
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ::close(pipeEnds[0]);
    return run;
}

// `rate` and `framesPerSecond` state the same rate twice, as the text ffmpeg is given and as the
// number the reader must report, so they have to be changed together.
struct ClipCase {
    const char* name;
    const char* file;
    double seconds;
    const char* rate;
    double framesPerSecond;
    bool sound;
    std::vector<std::string> output; // codec and container arguments
};

// GoogleTest finds this by argument type and uses it to show the parameter; otherwise it would
// fall back to dumping the bytes of the struct.
void PrintTo(const ClipCase& c, std::ostream* os) {
    *os << c.name;
}

class MpegFrameCount : public ::testing::TestWithParam<ClipCase> {};

// Makes a clip with ffmpeg, lets ffprobe decode and count its pictures, then reads the same file
// with ReadMpeg. Both programs must be on PATH, or the test fails instead of being skipped.
TEST_P(MpegFrameCount, MatchesTheFramesFfprobeDecodes) {
    const ClipCase& c = GetParam();
    test::TestDir dir;
    const std::string path = (dir.path() / c.file).string();
    std::vector<std::string> make = {
        "ffmpeg", "-v",
        "error",  "-y",
        "-f",     "lavfi",
        "-i",     "testsrc=duration=" + std::to_string(c.seconds) + ":size=160x120:rate=" + c.rate};
    if (c.sound) {
        make.insert(make.end(), {"-f", "lavfi", "-i",
                                 "sine=frequency=440:duration=" + std::to_string(c.seconds)});
    }
    // ffmpeg applies options to the file named after them, so the codec arguments must come after
    // the inputs and before the output path.
    make.insert(make.end(), c.output.begin(), c.output.end());
    make.push_back(path);
    ASSERT_EQ(RunProgram(make).status, 0) << "ffmpeg could not make " << c.file;

    // The output options drop section wrappers and key names, leaving a bare number that std::stol
    // can parse.
    const ProgramRun probe = RunProgram(
        {"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
         "stream=nb_read_frames", "-of", "default=noprint_wrappers=1:nokey=1", path});
    ASSERT_EQ(probe.status, 0);
    const long probed = std::stol(probe.out);
    ASSERT_GT(probed, 0);

    std::string error;
    const auto source = FileSource::Open(path, &error);
    ASSERT_TRUE(source) << error;
    const auto result = ReadMpeg(*source);
    ASSERT_TRUE(result.info) << result.error;
    const MpegInfo& info = *result.info;
    ASSERT_TRUE(info.video);
    EXPECT_NEAR(info.video->frameRate, c.framesPerSecond, 1e-6);
    // The count may differ from the decoded one by a single picture. The cast to a signed type
    // keeps the difference right when the reader counts fewer than ffprobe.
    EXPECT_LE(std::llabs(static_cast<long long>(info.frameCount) - probed), 1)
        << "ffprobe decodes " << probed;
    EXPECT_EQ(info.durationSource, MpegDurationSource::PictureCount);
    // The duration must follow from the reader's own count, not from the requested length: 10
    // pictures at 25 per second give 0.4 s.
    EXPECT_NEAR(info.durationSeconds, info.frameCount / c.framesPerSecond, 1e-9);
    EXPECT_EQ(info.audio.has_value(), c.sound);
}

const std::vector<std::string> kMpeg1Program = {"-c:v", "mpeg1video", "-c:a", "mp2", "-f", "mpeg"};
// With -bf 2 the encoder may place up to two B-pictures between reference pictures, so pictures
// are stored in a different order from the one they are shown in.
const std::vector<std::string> kMpeg2Program = {"-c:v", "mpeg2video", "-bf", "2",
                                                "-c:a", "mp2",        "-f",  "mpeg"};

// The clips range from 5 pictures (0.2 s at 25) to about 959 (40 s at 24000/1001), as bare video
// streams and as program streams with and without sound. The names become part of the test names,
// so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Clips, MpegFrameCount,
    ::testing::Values(
        ClipCase{"Mpeg1ElementaryShort",
                 "short.m1v",
                 0.4,
                 "25",
                 25.0,
                 false,
                 {"-c:v", "mpeg1video", "-f", "mpeg1video"}},
        ClipCase{"Mpeg2ElementaryWithBFrames",
                 "long.m2v",
                 12,
                 "30000/1001",
                 30000.0 / 1001.0,
                 false,
                 {"-c:v", "mpeg2video", "-bf", "2", "-g", "15", "-f", "mpeg2video"}},
        ClipCase{"Mpeg1ProgramFivePictures", "five.mpg", 0.2, "25", 25.0, true, kMpeg1Program},
        ClipCase{"Mpeg1ProgramWithSound", "sound.mpg", 6, "25", 25.0, true, kMpeg1Program},
        ClipCase{"Mpeg2ProgramLonger", "long.mpg", 40, "24000/1001", 24000.0 / 1001.0, true,
                 kMpeg2Program},
        ClipCase{"Mpeg2ProgramWithoutSound",
                 "silent.mpg",
                 3,
                 "50",
                 50.0,
                 false,
                 {"-c:v", "mpeg2video", "-f", "mpeg"}},
        ClipCase{"DvdProgramStream",
                 "dvd.vob",
                 5,
                 "25",
                 25.0,
                 true,
                 {"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "vob"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kv::formats
