#pragma once

namespace kv::info {

// Which player holds the open file and in which window. The image values come twice: once
// for pictures the image control loaded, once (…Pict) for pictures that went through the
// separate picture loader (QuickTime pictures).
enum class CurrentPlayer : int {
    NoPlayer,
    InfoOnly,
    PreviewAudioMid,
    PreviewAudioRmi,
    PreviewAudioWav,
    FullScreenAudio,
    PreviewVideo,
    WindowVideo,
    FullScreenVideo,
    PreviewMovie,
    WindowMovie,
    FullScreenMovie,
    WindowAnimation,
    FullScreenAnimation,
    PreviewImage,
    PreviewImagePict,
    WindowImage,
    WindowImagePict,
    FullScreenImage,
    FullScreenImagePict,
    PreviewIcon,
    FullScreenIcon,
};

inline bool IsAnimationPlayer(CurrentPlayer player) {
    return player == CurrentPlayer::WindowAnimation || player == CurrentPlayer::FullScreenAnimation;
}

} // namespace kv::info
