#pragma once

#include "info/CurrentPlayer.h"

#include <QByteArray>

namespace kv::shell {

// The owner of the open media element, as the main window sees it.
class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;
    // Shows the file in its player; false when nothing happened (the file is gone, or its
    // player refused it).
    virtual bool ShowMediaFile(const QByteArray& path) = 0;
    // Closes whatever is open; safe to call again.
    virtual void CloseMedia() = 0;
    virtual info::CurrentPlayer Current() const = 0;
};

} // namespace kv::shell
