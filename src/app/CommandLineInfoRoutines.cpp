/*
 * Builds the table that gives each kind of media file the routine describing it for the command
 * line's information mode. A routine takes the path from the current file names, passes the output
 * lines to the matching info function and, where it can fail, leaves a reason in the caller's
 * string. Decoding pictures, and measuring text the width table does not cover, go through the
 * window module's entry points. The routines keep the pointer to the caller's string, so that
 * string has to outlive the table.
 */
#include "app/InfoDeviceContexts.h"
#include "app/InfoRoutineSet.h"
#include "app/WindowModule.h"
#include "info/AnimationInfo.h"
#include "info/ExeInfo.h"
#include "info/ImageInfo.h"
#include "info/PanelFontTable.h"
#include "info/QuickTimeInfo.h"

namespace kv::app {

namespace {

// The information mode runs without Qt's GUI libraries; what needs them comes from the window
// module, opened only then.
image::ImageLoadResult DecodeInModule(std::span<const std::uint8_t> bytes,
                                      std::string_view extension,
                                      const image::LoadRequest& request) {
    QString error;
    // A module that cannot be opened is turned into an ordinary load result with an error, so the
    // caller handles it in the same way as a picture that was not decoded.
    if (const WindowEntryPoints* module = WindowModule(&error)) {
        return module->loadPictureBytes(bytes, extension, request);
    }
    image::ImageLoadResult result;
    result.error = image::ImageError{image::ImageErrorCode::NotDecoded,
                                     "ImageMan Cannot decode: " + error.toStdString()};
    return result;
}

// The panel font's widths: from the table made from the font when it has every character,
// else measured by Qt in the window module (0 without it: nothing is wrapped).
int PanelTextWidth(const QString& text) {
    // The optional is tested, not the number in it, so a tabled width of 0 is an answer too and
    // the module is left alone.
    if (const std::optional<int> width = info::TabledTextWidthPixels(text)) {
        return *width;
    }
    const WindowEntryPoints* module = WindowModule();
    return module ? module->panelTextWidth(text) : 0;
}

} // namespace

info::InfoRoutines CommandLineInfoRoutines(const InfoDevices& devices, QString* openFailure) {
    using Kind = info::InfoRoutineKind;
    info::InfoRoutines routines;
    // Holds the pointer by value and is copied into the routines, so it still works after this
    // function has returned. A null pointer means the reason is not wanted. The string is written
    // only on failure and not cleared on success, so a caller describing several files has to
    // clear it between them.
    const auto fail = [openFailure](const QString& why) {
        if (openFailure) {
            *openFailure = why;
        }
    };
    // The devices are captured by value for the same lifetime reason, and the context is made anew
    // from them for each file.
    routines[Kind::Video] = [devices, fail](info::InfoLines& lines,
                                            const info::CurrentFileNames& names) {
        if (!info::ShowVideoInfoOfFile(lines, names.CurrentFullPath, VideoContext(devices))) {
            fail("not a video file that can be opened");
        }
    };
    routines[Kind::WaveAudio] = [devices, fail](info::InfoLines& lines,
                                                const info::CurrentFileNames& names) {
        if (!info::ShowWaveInfoOfFile(lines, names.CurrentFullPath, WaveContext(devices))) {
            fail("not a wave file that can be opened");
        }
    };
    // Both MIDI kinds share one body: false fills Midi and true fills RiffMidi. The flag is
    // captured by value, so each routine keeps its own.
    for (const bool riff : {false, true}) {
        routines[riff ? Kind::RiffMidi : Kind::Midi] =
            [riff, devices, fail](info::InfoLines& lines, const info::CurrentFileNames& names) {
                if (!info::ShowMidiInfoOfFile(lines, names.CurrentFullPath, riff,
                                              MidiContext(devices))) {
                    fail("not a MIDI file that can be opened");
                }
            };
    }
    routines[Kind::Image] = [fail](info::InfoLines& lines, const info::CurrentFileNames& names) {
        if (!info::ShowImageInfoOfFile(lines, names.CurrentFullPath, &DecodeInModule)) {
            fail("not a picture that can be opened");
        }
    };
    // Takes no failure callback, so this kind never sets the caller's reason.
    routines[Kind::ExeVersion] = [](info::InfoLines& lines, const info::CurrentFileNames& names) {
        // A program without a version resource is described all the same.
        info::ShowExeInfo(lines, info::ReadVersionBlock(names.CurrentFullPath), &PanelTextWidth);
    };
    routines[Kind::QtMovie] = [fail](info::InfoLines& lines, const info::CurrentFileNames& names) {
        // The facts are read before anything is shown, so a file that cannot be opened adds no
        // lines. The picture and animation routines below keep the same order.
        const auto movie = info::ReadQtMovieFacts(names.CurrentFullPath);
        if (!movie) {
            fail("not a movie that can be opened");
            return;
        }
        info::ShowQtMovieInfo(lines, *movie);
    };
    routines[Kind::QtPicture] = [fail](info::InfoLines& lines,
                                       const info::CurrentFileNames& names) {
        const auto picture = info::ReadQtPictureDescription(names.CurrentFullPath);
        if (!picture) {
            fail("not a picture that can be opened");
            return;
        }
        info::ShowQtPictureInfo(lines, *picture);
    };
    routines[Kind::Animation] = [fail](info::InfoLines& lines,
                                       const info::CurrentFileNames& names) {
        const auto animation = info::AnimationFactsOfFile(names.CurrentFullPath);
        if (!animation) {
            fail("not an animation that can be opened");
            return;
        }
        info::ShowAnimationInfo(lines, names.CurrentFullPath, *animation);
    };
    return routines;
}

} // namespace kv::app
