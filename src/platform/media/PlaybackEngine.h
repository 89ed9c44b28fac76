#pragma once

#include "platform/media/MciMedia.h"
#include "platform/media/MciStrings.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace kv::media {

struct PlaybackRequest;

// Why an engine could not do what it was asked: an error value of the control and the
// engine's own words.
struct EngineFailure {
    int error = mcierr::kNone;
    QString text;
};

// What plays the open file for the MCI window control. The control makes one only when a
// command needs it (play, seek, audio stream, palette) and keeps it: each next file is loaded
// into the same engine, and a close only unloads it. Every length, format and status answer
// comes from the readers, so browsing files never starts an engine. Times are milliseconds
// of the media; the control converts them to its current time format.
class PlaybackEngine {
public:
    virtual ~PlaybackEngine() = default;

    // Whether this engine can take files of `type`; the control makes another one when not.
    virtual bool CanLoad(MciDeviceType type) const = 0;
    // True while the engine is still starting off the user-interface thread; it calls
    // `started` when it is done. Load waits for the start.
    virtual bool Starting() const { return false; }
    // Loads the request's file, stopped at its start position, in place of any other; false
    // when it cannot, with Failure() saying why.
    virtual bool Load(const PlaybackRequest& request) = 0;
    // The file is closed; the engine stays for the next one.
    virtual void Unload() = 0;
    // Why the last Load or command failed.
    virtual EngineFailure Failure() const { return {}; }

    // Each returns false when the engine could not carry the command out.
    virtual bool Play(bool fullScreen) = 0;
    virtual bool Pause() = 0;
    virtual bool Stop() = 0;
    virtual bool Seek(std::int64_t milliseconds) = 0;
    virtual bool SetAudioStream(int stream) = 0;
    virtual void SetVolume(int volume) = 0; // 0 to 1000
    // The palette the video is drawn with, for the palette window; nothing when it has none.
    virtual std::optional<std::uintptr_t> PaletteHandle() const = 0;
    // The video frame on show at the video's own size, for the control to paint and copy;
    // null for sound and before the first frame.
    virtual QImage Frame() const { return QImage(); }
};

// How an engine tells the control what happens while it plays; called on the control's thread.
struct PlaybackEvents {
    std::function<void(MciMode)> modeChanged;
    std::function<void(std::int64_t milliseconds)> positionChanged;
    std::function<void()> frameShown; // a new video frame is ready to paint
    // The engine failed on its own (while playing, or with a file it had loaded): it has
    // halted and reports no end for this play.
    std::function<void(const EngineFailure&)> failed;
    // An engine that started off the user-interface thread is ready (or could not start).
    std::function<void()> started;
};

struct PlaybackRequest {
    QByteArray path; // as stored on disk
    MciDeviceType type = MciDeviceType::WaveAudio;
    QWidget* surface = nullptr; // the control itself: video is drawn into it
    int volume = 1000;
    std::int64_t startMilliseconds = 0; // where the control's position stands
};

// Makes an engine for files of the request's type, with no file loaded yet (the control loads
// the request's file next); null when no engine can be started.
using PlaybackEngineFactory = std::function<std::unique_ptr<PlaybackEngine>(
    const PlaybackRequest& request, PlaybackEvents events)>;

} // namespace kv::media
