// Any bytes as a video, wave, MIDI, movie, MPEG, program or animation file, through its reader
// and the information lines the panel shows for it: no crash, no infinite or NaN text.
#include "info/AnimationInfo.h"
#include "info/ExeInfo.h"
#include "info/MidiInfo.h"
#include "info/QuickTimeInfo.h"
#include "info/VideoInfo.h"
#include "info/WaveInfo.h"
#include "platform/formats/avi/AviReader.h"
#include "platform/formats/core/ByteSource.h"
#include "platform/formats/exe/ExeVersionReader.h"
#include "platform/formats/flic/FlicPlayer.h"
#include "platform/formats/midi/MidiReader.h"
#include "platform/formats/mpeg/MpegReader.h"
#include "platform/formats/quicktime/QuickTimeReader.h"
#include "platform/formats/wav/WavReader.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

using namespace kv;

namespace {

// Whether the file spells `word` (any case, 8-bit or UTF-16LE text): names, codes and strings
// are copied from the file, so such a word on a line proves nothing about the arithmetic.
bool Spells(const std::vector<std::uint8_t>& bytes, std::string_view word) {
    // Step 1 looks for 8-bit text, step 2 for UTF-16LE, where an ASCII letter is followed by a
    // zero byte.
    for (const std::size_t step : {std::size_t{1}, std::size_t{2}}) {
        // Distance from the first letter's byte to the last one's, both counted: for "inf" 3 at
        // step 1 and 5 at step 2. The last letter's high byte is left out.
        const std::size_t span = (word.size() - 1) * step + 1;
        // Adding to `at` rather than subtracting from the size keeps a file shorter than the word
        // from wrapping round.
        for (std::size_t at = 0; at + span <= bytes.size(); ++at) {
            bool same = true;
            for (std::size_t i = 0; i < word.size() && same; ++i) {
                // Only the file's byte is lowered, so `word` must be given in lower case. The zero
                // byte is not looked at after the last letter: for "inf" at step 2 it would be at
                // + 5, which can lie past the end.
                same = std::tolower(bytes[at + i * step]) == word[i] &&
                       (step == 1 || i + 1 == word.size() || bytes[at + i * step + 1] == 0);
            }
            if (same) {
                return true;
            }
        }
    }
    return false;
}

// Aborts when a line holds "nan" or "inf" as a whole word. Call it only once Spells has ruled both
// words out of the file.
void CheckLines(const info::InfoLines& lines) {
    // Guarded divisions never print a "nan" or "inf" number.
    static const QRegularExpression notANumber("\\b-?(nan|inf)\\b",
                                               QRegularExpression::CaseInsensitiveOption);
    // InfoLastLine is itself a line, hence the inclusive bound.
    for (int i = 0; i <= lines.InfoLastLine; ++i) {
        if (notANumber.match(lines.Line(i)).hasMatch()) {
            std::abort();
        }
    }
}

} // namespace

// Runs once before the first input. The platform is set first because QGuiApplication reads it
// while being constructed, and "offscreen" needs no display. The object is static so that it
// outlives this function.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    // The first byte only picks the route, so 8 takes the wave route like 1; the file itself
    // starts at the second byte and may be empty.
    const std::uint8_t route = data[0] % 7;
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    const formats::MemorySource source(bytes);
    info::InfoLines lines;
    switch (route) {
    case 0:
        if (const auto avi = formats::OpenAviFile(source); avi.ok()) {
            info::ShowVideoInfo(lines, avi.file, {"Headless audio", false});
        }
        break;
    case 1:
        if (const auto wave = formats::ReadWaveFile(source); wave.ok()) {
            info::ShowWaveInfo(lines, wave.file, {"Headless audio", "Headless audio", false});
        }
        break;
    case 2:
        if (const auto midi = formats::ReadMidiFile(source); midi.ok()) {
            info::MidiInfoContext context;
            context.caps.voices = 256;
            info::ShowMidiInfo(lines, midi.file, context);
            info::ShowRmiInfo(lines, midi.file, context);
        }
        break;
    case 3:
        if (const auto movie = formats::ReadQuickTime(source); movie.info) {
            info::ShowQtMovieInfo(lines, info::QtMovieFactsOf(*movie.info));
        }
        break;
    case 4:
        if (const auto mpeg = formats::ReadMpeg(source); mpeg.info) {
            // MPEG and QuickTime facts are brought into one form and shown by the same routine.
            info::ShowQtMovieInfo(lines, info::QtMovieFactsOf(*mpeg.info));
        }
        break;
    case 5:
        // Called without testing the block, so the lines for a program that has no version data
        // are exercised too. The measure is a plain 7 per UTF-16 unit: "abcd" gives 28.
        info::ShowExeInfo(lines, formats::GetFileVersionInfo(source).block,
                          [](const QString& text) { return static_cast<int>(text.size()) * 7; });
        break;
    // Route 6, the one remainder the cases above leave.
    default: {
        formats::FlicPlayer player;
        if (player.OpenSource(std::make_unique<formats::MemorySource>(bytes), "fuzz.flc")) {
            info::ShowAnimationInfo(lines, "fuzz.flc", info::AnimationFactsOf(player));
        }
        break;
    }
    }
    if (!Spells(bytes, "inf") && !Spells(bytes, "nan")) {
        CheckLines(lines);
    }
    return 0;
}
