#pragma once

#include "platform/formats/flic/FlicPlayer.h"
#include "platform/media/PlayEnd.h"

#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace kv::media {

// The animation control: plays an FLI or FLC file with the program's own decoder and paints
// the current frame over the whole control.
//
// Assigning a file name opens the file (an empty name closes it); when it cannot be opened
// the name reads back empty and LastError says why. Setting the play flag starts a play of
// LoopCount loops from the current frame; a precise timer shows each frame for the current
// speed, counting the real time that passed, so a play takes its real time and catches up
// after a stall. When the last loop is done the play flag goes off and PlayEnd is signalled;
// a damaged frame stops the play (play flag off) with PlayError. The pause flag holds a play
// where it is.
//
// Each play (from the play flag set until it goes off) ends once with playFinished: at its
// end (before PlayEnd), on a damaged frame (after PlayError), when the play flag is cleared
// (stopped), when another file is opened or the control goes (closed), or by the watchdog
// (the rest of the play at the current speed plus 5 seconds, counted only while it runs; a
// frame, speed or loop change re-arms it).
class VBAnimation final : public QWidget {
    Q_OBJECT
public:
    explicit VBAnimation(QWidget* parent = nullptr);
    ~VBAnimation() override;

    QByteArray FileName() const { return fileName_; }
    bool SetFileName(const QByteArray& path);
    // Opens an animation held in memory; `name` is what FileName reports.
    bool OpenBytes(std::vector<std::uint8_t> bytes, const QByteArray& name);
    QString LastError() const { return QString::fromStdString(player_.LastError()); }

    bool Play() const { return player_.Playing(); }
    void SetPlay(bool play);
    bool Pause() const { return player_.Paused(); }
    void SetPause(bool pause);

    int CurrentFrame() const { return player_.CurrentFrame(); }
    // Shows `frame` (0 to FrameCount() - 1); false and no change for any other value, or
    // false when the frame could not be decoded (LastError says why).
    bool SetCurrentFrame(int frame);
    // From frame 0 to the last frame.
    bool PreviousFrame();
    // From the last frame to frame 0.
    bool NextFrame();

    int FrameCount() const { return player_.FrameCount(); }
    int FrameWidth() const { return player_.FrameWidth(); }
    int FrameHeight() const { return player_.FrameHeight(); }

    int LoopCount() const { return player_.LoopCount(); }
    void SetLoopCount(int loops);
    int LoopsPlayed() const { return player_.LoopsPlayed(); }

    // Milliseconds per frame: the file's own, and the one a play uses.
    double DesignSpeed() const { return player_.DesignSpeed(); }
    double CurrentSpeed() const { return player_.CurrentSpeed(); }
    void SetCurrentSpeed(double milliseconds);

    bool LoadIntoMemory() const { return player_.Options().loadIntoMemory; }
    void SetLoadIntoMemory(bool on);
    bool ColourCycling() const { return player_.Options().colourCycling; }
    void SetColourCycling(bool on);
    bool UseAllColours() const { return player_.Options().useAllColours; }
    void SetUseAllColours(bool on);

    // Frames decoded since the file was opened; a step to a kept frame decodes none.
    long FramesDecoded() const { return player_.FramesDecoded(); }

    // The current frame in the colours it is painted with, at the animation's own size; a
    // null image when nothing is open.
    QImage CurrentImage() const;
    // Puts CurrentImage on the clipboard; false when nothing is open.
    bool CopyToClipboard() const;

    QSize sizeHint() const override;

    const PlayEndWatch& PlayWatch() const { return playWatch_; }
    // Runs a local event loop until the running play ends (at once when none runs).
    std::optional<PlayEndReason> WaitForPlayFinished(std::optional<int> limitMs = {}) const {
        return WaitForPlayEnd(playWatch_, limitMs);
    }

signals:
    void FrameChange(int frame);
    void PlayEnd();
    void PlayError(const QString& reason);
    void playFinished(kv::media::PlayEndReason reason);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnTimer();
    void Schedule();
    // Hands the real time since the last count to the player and reports what it did.
    void CountElapsed();
    void Shown();
    double PendingMs() const;
    // What is left of the play at the current speed, in milliseconds.
    std::int64_t RemainingMs() const;

    formats::FlicPlayer player_;
    std::vector<std::uint8_t> bytes_;
    QByteArray fileName_;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 countedNs_ = 0;
    mutable QImage image_;
    mutable bool imageDirty_ = true;
    mutable std::vector<std::uint32_t> rgb_;
    PlayEndWatch playWatch_;
};

} // namespace kv::media
