#include "app/InfoRoutineSet.h"

#include "app/InfoDeviceContexts.h"
#include "info/AnimationInfo.h"
#include "info/ExeInfo.h"
#include "info/ImageInfo.h"
#include "info/InfoPanel.h"
#include "info/MidiInfo.h"
#include "info/QuickTimeInfo.h"
#include "info/VideoInfo.h"
#include "info/WaveInfo.h"
#include "platform/image/ImageFile.h"

namespace kv::app {

namespace {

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

} // namespace kv::app
