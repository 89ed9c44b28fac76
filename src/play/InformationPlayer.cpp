#include "play/InformationPlayer.h"

#include "common/PathBytes.h"
#include "shell/MediaTypes.h"

namespace kv::play {

using info::CurrentPlayer;

namespace {

CurrentPlayer ByView(int view, CurrentPlayer preview, CurrentPlayer window,
                     CurrentPlayer fullScreen) {
    switch (view) {
    case 1:
        return window;
    case 2:
        return fullScreen;
    default:
        return preview;
    }
}

} // namespace

CurrentPlayer PlayerForInformation(const QByteArray& path, const settings::InitOptions& views,
                                   bool movieEngineAvailable) {
    const QString extension = shell::CanonicalExtension(common::ExtensionOf(path));
    switch (shell::MediaKindOf(extension)) {
    case shell::MediaKind::KindVideo:
        if (extension == "AVI") {
            return ByView(views.videoView, CurrentPlayer::PreviewVideo, CurrentPlayer::WindowVideo,
                          CurrentPlayer::FullScreenVideo);
        }
        if (!movieEngineAvailable) {
            return CurrentPlayer::InfoOnly;
        }
        return ByView(views.videoView, CurrentPlayer::PreviewMovie, CurrentPlayer::WindowMovie,
                      CurrentPlayer::FullScreenMovie);
    case shell::MediaKind::KindAnimation:
        return views.animationView == 1 ? CurrentPlayer::FullScreenAnimation
                                        : CurrentPlayer::WindowAnimation;
    case shell::MediaKind::KindWave:
    case shell::MediaKind::KindMidi:
        if (views.soundView == 1) {
            return CurrentPlayer::FullScreenAudio;
        }
        if (extension == "WAV") {
            return CurrentPlayer::PreviewAudioWav;
        }
        return extension == "RMI" ? CurrentPlayer::PreviewAudioRmi : CurrentPlayer::PreviewAudioMid;
    case shell::MediaKind::KindImage:
        if (extension == "ICO") {
            // Icons show 1:1 in the preview for the window view too.
            return views.imageView == 2 ? CurrentPlayer::FullScreenIcon
                                        : CurrentPlayer::PreviewIcon;
        }
        if (extension == "PIC") {
            return ByView(views.imageView, CurrentPlayer::PreviewImagePict,
                          CurrentPlayer::WindowImagePict, CurrentPlayer::FullScreenImagePict);
        }
        return ByView(views.imageView, CurrentPlayer::PreviewImage, CurrentPlayer::WindowImage,
                      CurrentPlayer::FullScreenImage);
    default:
        return CurrentPlayer::InfoOnly;
    }
}

CurrentPlayer PreviewPlayerFor(const QByteArray& path, bool movieEngineAvailable) {
    settings::InitOptions previews;
    previews.videoView = 0;
    previews.animationView = 0;
    previews.soundView = 0;
    previews.imageView = 0;
    return PlayerForInformation(path, previews, movieEngineAvailable);
}

} // namespace kv::play
