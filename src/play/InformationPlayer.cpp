/*
 * Works out which player a path belongs to from its extension, the view settings and whether the
 * movie engine is there, without opening the file.
 */
#include "play/InformationPlayer.h"

#include "common/PathBytes.h"
#include "play/PlayerRoute.h"
#include "shell/MediaTypes.h"

namespace kv::play {

using info::CurrentPlayer;

CurrentPlayer PlayerForInformation(const QByteArray& path, const settings::InitOptions& views,
                                   bool movieEngineAvailable) {
    const QString extension = shell::CanonicalExtension(common::ExtensionOf(path));
    return RouteOf(
               shell::MediaKindOf(extension), extension,
               ViewModesOf(views.videoView, views.imageView, views.soundView, views.animationView),
               movieEngineAvailable)
        .player;
}

CurrentPlayer PreviewPlayerFor(const QByteArray& path, bool movieEngineAvailable) {
    // A local copy of the options is changed, so the user's own views stay as they are and the
    // routing code is shared with PlayerForInformation.
    settings::InitOptions previews;
    previews.videoView = 0;
    previews.animationView = 0;
    previews.soundView = 0;
    previews.imageView = 0;
    return PlayerForInformation(path, previews, movieEngineAvailable);
}

} // namespace kv::play
