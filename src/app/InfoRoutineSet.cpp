#include "app/InfoRoutineSet.h"

#include "info/AnimationInfo.h"
#include "info/ExeInfo.h"
#include "info/ImageInfo.h"
#include "info/InfoPanel.h"
#include "info/MidiInfo.h"
#include "info/QuickTimeInfo.h"
#include "info/VideoInfo.h"
#include "info/WaveInfo.h"
#include "platform/media/OutputDevices.h"

namespace kv::app {

namespace {

// The device lines name the output that plays, or say that none opens here.
QString WaveOutName(const InfoDevices& devices) {
    const auto caps = media::waveOutGetDevCaps(0, devices.headlessMedia);
    return caps ? caps->productName : media::NoOutputDeviceName();
}

info::WaveInfoContext WaveContext(const InfoDevices& devices) {
    info::WaveInfoContext context;
    context.waveOutDeviceName = WaveOutName(devices);
    context.outputDescription = WaveOutName(devices);
    return context;
}

info::MidiInfoContext MidiContext(const InfoDevices& devices) {
    info::MidiInfoContext context;
    if (const auto caps = media::MidiOutGetDevCaps(0, devices.headlessMedia)) {
        context.caps.name = caps->productName;
        context.caps.voices = static_cast<std::uint16_t>(caps->voices);
        context.caps.notes = static_cast<std::uint16_t>(caps->notes);
        context.caps.channelMask = caps->channelMask;
    } else {
        context.caps.name = media::NoOutputDeviceName();
    }
    // Empty without a device: the line then reads "N/A".
    context.outputDescription = media::MidiSynthesizerName(devices.headlessMedia);
    return context;
}

info::VideoInfoContext VideoContext(const InfoDevices& devices) {
    info::VideoInfoContext context;
    context.waveOutDeviceName = WaveOutName(devices);
    return context;
}

// The preview's picture box `Picture1` as it shows an icon: 32 x 32 pixels.
constexpr QSize kIconPictureBoxPixels(32, 32);

} // namespace

info::InfoRoutines PanelInfoRoutines(info::InfoPanel& panel, const InfoDevices& devices,
                                     std::function<void(int)> audioStreams,
                                     std::function<info::CurrentPlayer()> currentPlayer) {
    using Kind = info::InfoRoutineKind;
    info::InfoRoutines routines;
    routines[Kind::Video] = info::VideoInfoRoutine(
        panel, [devices] { return VideoContext(devices); },
        [audioStreams](const info::VideoInfoResult& result) {
            if (audioStreams) {
                audioStreams(result.AudioStreamCount);
            }
        });
    routines[Kind::WaveAudio] =
        info::WaveInfoRoutine(panel, [devices] { return WaveContext(devices); });
    routines[Kind::Midi] = info::MidiInfoRoutine(panel, [devices] { return MidiContext(devices); });
    routines[Kind::RiffMidi] =
        info::RmiInfoRoutine(panel, [devices] { return MidiContext(devices); });
    routines[Kind::ExeVersion] = info::VersionInfoRoutine(panel);
    // Until the preview shows images in its own control, the facts come from the file; an icon
    // in the preview's picture box is described by the box.
    routines[Kind::Image] = info::ImageInfoRoutine(
        panel, [] { return static_cast<const image::ImageMan*>(nullptr); },
        [currentPlayer]() -> std::optional<QSize> {
            if (currentPlayer && currentPlayer() == info::CurrentPlayer::PreviewIcon) {
                return kIconPictureBoxPixels;
            }
            return std::nullopt;
        });
    routines[Kind::QtMovie] = info::QtMovieInfoRoutine(panel);
    routines[Kind::QtPicture] = info::QtPictureFileRoutine(panel);
    routines[Kind::Animation] = info::AnimationInfoRoutine(
        panel, [] { return static_cast<const formats::FlicPlayer*>(nullptr); });
    return routines;
}

info::InfoRoutines CommandLineInfoRoutines(const InfoDevices& devices, QString* openFailure) {
    using Kind = info::InfoRoutineKind;
    info::InfoRoutines routines;
    const auto fail = [openFailure](const QString& why) {
        if (openFailure) {
            *openFailure = why;
        }
    };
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
        if (!info::ShowImageInfoOfFile(lines, names.CurrentFullPath)) {
            fail("not a picture that can be opened");
        }
    };
    routines[Kind::ExeVersion] = [](info::InfoLines& lines, const info::CurrentFileNames& names) {
        // A program without a version resource is described all the same.
        info::ShowExeInfo(lines, info::ReadVersionBlock(names.CurrentFullPath));
    };
    routines[Kind::QtMovie] = [fail](info::InfoLines& lines, const info::CurrentFileNames& names) {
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
