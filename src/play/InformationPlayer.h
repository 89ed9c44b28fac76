#pragma once

#include "info/CurrentPlayer.h"
#include "settings/InitOptions.h"

#include <QByteArray>

namespace kv::play {

// The player a file goes to by its kind and the view chosen for that kind: the value the
// information panel dispatches on. Movies need the movie engine; without it, and for kinds
// without a player, the file is information only.
info::CurrentPlayer PlayerForInformation(const QByteArray& path, const settings::InitOptions& views,
                                         bool movieEngineAvailable);

// The preview route of every kind (all views 0), as the information mode of the command line
// opens files: FLI/FLC in the animation window's control.
info::CurrentPlayer PreviewPlayerFor(const QByteArray& path, bool movieEngineAvailable);

} // namespace kv::play
