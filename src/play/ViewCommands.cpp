/*
 * Maps an element's current player to the one that takes it at actual size or full screen, and
 * puts colour choices on an image control. The two target functions are plain lookups that open
 * nothing; an empty optional means the command does not apply. Nothing is remembered between
 * calls: the colour choices go straight to the control passed in.
 */
#include "play/ViewCommands.h"

#include "platform/image/ImageMan.h"

namespace kv::play {

using info::CurrentPlayer;

std::optional<CurrentPlayer> ActualSizeTargetOf(CurrentPlayer player) {
    switch (player) {
    case CurrentPlayer::PreviewImage:
        return CurrentPlayer::WindowImage;
    case CurrentPlayer::PreviewImagePict:
        return CurrentPlayer::WindowImagePict;
    case CurrentPlayer::PreviewVideo:
        return CurrentPlayer::WindowVideo;
    case CurrentPlayer::PreviewMovie:
        return CurrentPlayer::WindowMovie;
    case CurrentPlayer::WindowAnimation:
    case CurrentPlayer::WindowVideo:
    case CurrentPlayer::WindowMovie:
    case CurrentPlayer::WindowImage:
    case CurrentPlayer::WindowImagePict:
        return player;
    default:
        return std::nullopt;
    }
}

// Of the separate windows only the animation one has a full-screen target, so WindowVideo gives
// nothing while PreviewVideo gives FullScreenVideo.
std::optional<CurrentPlayer> FullScreenTargetOf(CurrentPlayer player) {
    switch (player) {
    case CurrentPlayer::WindowAnimation:
        return CurrentPlayer::FullScreenAnimation;
    case CurrentPlayer::PreviewVideo:
        return CurrentPlayer::FullScreenVideo;
    case CurrentPlayer::PreviewImage:
        return CurrentPlayer::FullScreenImage;
    case CurrentPlayer::PreviewImagePict:
        return CurrentPlayer::FullScreenImagePict;
    case CurrentPlayer::PreviewIcon:
        return CurrentPlayer::FullScreenIcon;
    case CurrentPlayer::PreviewAudioMid:
    case CurrentPlayer::PreviewAudioRmi:
    case CurrentPlayer::PreviewAudioWav:
        return CurrentPlayer::FullScreenAudio;
    case CurrentPlayer::PreviewMovie:
        return CurrentPlayer::FullScreenMovie;
    default:
        return std::nullopt;
    }
}

// The comparison is exact: the extension has to come in capitals and without a dot, as "eps" or
// ".EPS" gives false.
bool IsDrawnPictureKind(const QString& extension) {
    return extension == u"EPS" || extension == u"WMF" || extension == u"WPG";
}

bool ApplyColourChoices(image::ImageMan& image, int dither, int reduce, int increase) {
    if (!image.IsLoaded() || !image.SetDitherMethod(dither)) {
        return false;
    }
    // As the image window applies them when it opens a picture: an increase after a reduction
    // starts again from the picture as loaded.
    bool ok = true;
    // With both choices 0 this still runs, and the reduction of 0 brings back the loaded picture.
    if (reduce != 0 || increase == 0) {
        ok = image.SetColourReduction(reduce);
    }
    if (increase != 0) {
        // The call stands before "&& ok" so that the increase is tried even after a refused
        // reduction.
        ok = image.SetColourIncrease(increase) && ok;
    }
    image.update();
    return ok;
}

} // namespace kv::play
