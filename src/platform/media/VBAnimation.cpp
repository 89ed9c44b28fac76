/*
 * Shows an animation in a widget by driving a frame player from a single-shot timer.
 * CountElapsed() hands the time since countedNs_ to the player and reports what came of it, then
 * Schedule() sets the timer for the next frame. The play watch follows the same play by its
 * expected length, so changes of position, speed or loop count pass it a new RemainingMs().
 * Painting is separate: Shown() marks the cached image stale and CurrentImage() rebuilds it when
 * asked.
 */
#include "platform/media/VBAnimation.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace kv::media {

VBAnimation::VBAnimation(QWidget* parent) : QWidget(parent) {
    // paintEvent() covers the whole widget in both of its branches, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    timer_.setTimerType(Qt::PreciseTimer);
    // The wait differs from frame to frame, so Schedule() starts the timer anew each time.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &VBAnimation::OnTimer);
    clock_.start();
    connect(&playWatch_, &PlayEndWatch::Finished, this, &VBAnimation::playFinished);
    // The play has ended already; the animation halts where it stands.
    connect(&playWatch_, &PlayEndWatch::WatchdogExpired, this, [this] {
        timer_.stop();
        player_.SetPlay(false);
    });
}

VBAnimation::~VBAnimation() {
    playWatch_.End(PlayEndReason::Closed);
}

// Counts the rest of this loop, the loops still to come and the frame now on show. With 10 frames,
// frame 3 showing, 2 loops, none played and 50 ms a frame, that is 6 + 10 + 1 = 17 frames, or 850
// ms. Gives -1 when nothing is open.
std::int64_t VBAnimation::RemainingMs() const {
    if (!player_.IsOpen()) {
        return -1;
    }
    const std::int64_t frames = player_.FrameCount();
    const std::int64_t inThisLoop = frames - 1 - player_.CurrentFrame();
    // The lower bound of 0 keeps a loop count that is already used up from shortening the current
    // loop.
    const std::int64_t laterLoops =
        std::max(0, player_.LoopCount() - player_.LoopsPlayed() - 1) * frames;
    return static_cast<std::int64_t>(
        std::ceil(static_cast<double>(inThisLoop + laterLoops + 1) * player_.CurrentSpeed()));
}

void VBAnimation::SetLoopCount(int loops) {
    player_.SetLoopCount(loops);
    playWatch_.Rearm(RemainingMs());
}

bool VBAnimation::SetFileName(const QByteArray& path) {
    playWatch_.End(PlayEndReason::Closed);
    timer_.stop();
    const bool ok = player_.SetFileName(path.toStdString());
    bytes_.clear(); // after the player let go of them
    fileName_ = ok ? path : QByteArray();
    Shown();
    updateGeometry();
    return ok;
}

bool VBAnimation::OpenBytes(std::vector<std::uint8_t> bytes, const QByteArray& name) {
    playWatch_.End(PlayEndReason::Closed);
    timer_.stop();
    player_.Close(); // the decoder reads the bytes it is given: let go of the old ones first
    bytes_ = std::move(bytes);
    const bool ok =
        player_.OpenSource(std::make_unique<formats::MemorySource>(bytes_), name.toStdString());
    if (!ok) {
        bytes_.clear();
    }
    fileName_ = ok ? name : QByteArray();
    Shown();
    updateGeometry();
    return ok;
}

void VBAnimation::SetPlay(bool play) {
    if (!play) {
        timer_.stop();
        player_.SetPlay(false);
        playWatch_.End(PlayEndReason::Stopped);
        return;
    }
    // Starting can move the player to another frame; the view is refreshed and FrameChange sent
    // only if it did.
    const int before = player_.CurrentFrame();
    player_.SetPlay(true);
    // Time spent idle before the start must not count towards the first frame.
    countedNs_ = clock_.nsecsElapsed();
    if (player_.Playing()) {
        // Set again while it plays, the play starts over its loops.
        if (playWatch_.Running()) {
            playWatch_.Rearm(RemainingMs());
        } else {
            playWatch_.Begin(RemainingMs());
        }
    }
    if (player_.CurrentFrame() != before) {
        Shown();
    }
    Schedule();
}

void VBAnimation::SetPause(bool pause) {
    if (pause) {
        // The time since the last frame still counts towards the next one after the pause.
        CountElapsed();
        player_.SetPause(true);
        timer_.stop();
        playWatch_.Hold();
        return;
    }
    player_.SetPause(false);
    // Counting starts again from now, so the length of the pause is not taken for playing time.
    countedNs_ = clock_.nsecsElapsed();
    if (player_.Playing()) {
        playWatch_.Begin(RemainingMs());
    }
    Schedule();
}

bool VBAnimation::SetCurrentFrame(int frame) {
    // A number out of range changes nothing: the watch is not rearmed and no FrameChange is sent.
    if (frame < 0 || frame >= player_.FrameCount()) {
        return false;
    }
    const bool ok = player_.SetCurrentFrame(frame);
    playWatch_.Rearm(RemainingMs());
    Shown();
    return ok;
}

bool VBAnimation::PreviousFrame() {
    const bool ok = player_.PreviousFrame();
    playWatch_.Rearm(RemainingMs());
    if (player_.IsOpen()) {
        Shown();
    }
    return ok;
}

bool VBAnimation::NextFrame() {
    const bool ok = player_.NextFrame();
    playWatch_.Rearm(RemainingMs());
    if (player_.IsOpen()) {
        Shown();
    }
    return ok;
}

void VBAnimation::SetCurrentSpeed(double milliseconds) {
    // Frames already due at the old speed are shown first; the new speed counts from here.
    CountElapsed();
    player_.SetCurrentSpeed(milliseconds);
    playWatch_.Rearm(RemainingMs());
    // The running timer was set for the old speed, so it is worked out again.
    Schedule();
}

void VBAnimation::SetLoadIntoMemory(bool on) {
    player_.SetLoadIntoMemory(on);
    // The frame number stays the same, so the image is only marked stale and repainted, without
    // the FrameChange that Shown() would send.
    imageDirty_ = true;
    update();
}

void VBAnimation::SetColourCycling(bool on) {
    player_.SetColourCycling(on);
    imageDirty_ = true;
    update();
}

void VBAnimation::SetUseAllColours(bool on) {
    player_.SetUseAllColours(on);
    imageDirty_ = true;
    update();
}

// Time that has passed but has not yet been handed to the player.
double VBAnimation::PendingMs() const {
    return static_cast<double>(clock_.nsecsElapsed() - countedNs_) / 1e6;
}

void VBAnimation::Schedule() {
    if (!player_.Running()) {
        timer_.stop();
        return;
    }
    // With 40 ms to the next frame and 12.3 ms pending, the wait is 27.7, rounded up to 28 so that
    // the timer does not fire just before the frame is due. An overdue frame gives 0, and the cap
    // keeps the value within an int.
    const double wait = std::max(0.0, player_.MsUntilNextFrame() - PendingMs());
    timer_.start(static_cast<int>(std::min(std::ceil(wait), 1e9)));
}

void VBAnimation::OnTimer() {
    // Slots of the signals sent from CountElapsed() may delete this widget, so it is checked
    // before members are used again.
    QPointer<VBAnimation> alive(this);
    CountElapsed();
    if (alive) {
        Schedule();
    }
}

void VBAnimation::CountElapsed() {
    if (!player_.Running()) {
        return;
    }
    const qint64 now = clock_.nsecsElapsed();
    const double elapsed = static_cast<double>(now - countedNs_) / 1e6;
    // Moved forward before any signal goes out, so a slot that calls back into this widget does
    // not count the same time twice.
    countedNs_ = now;
    const formats::FlicTickResult result = player_.Tick(elapsed);
    if (result.framesShown == 0 && !result.failed && !result.playEnded) {
        return;
    }
    if (!player_.Running()) {
        timer_.stop();
    }
    QPointer<VBAnimation> alive(this);
    // One call may pass several frames, but only the last is shown and reported.
    if (result.framesShown > 0 || result.failed) {
        Shown();
    }
    if (alive && result.failed) {
        emit PlayError(LastError());
        if (alive) {
            playWatch_.End(PlayEndReason::Error);
        }
    }
    // PlayEnd goes out only if the watch accepts this end. The widget is checked again after End()
    // because slots run from there may delete it.
    if (alive && result.playEnded && playWatch_.End(PlayEndReason::End) && alive) {
        emit PlayEnd();
    }
}

void VBAnimation::Shown() {
    // Set before the signal, so a slot that asks for CurrentImage() gets the new frame. The
    // repaint itself comes later from the event loop.
    imageDirty_ = true;
    update();
    if (player_.IsOpen()) {
        emit FrameChange(player_.CurrentFrame());
    }
}

// Rebuilds the cached image only when it is stale. The returned QImage shares its pixels, but
// scanLine() detaches before the next write, so copies handed out earlier keep their frame.
QImage VBAnimation::CurrentImage() const {
    if (!player_.IsOpen()) {
        return {};
    }
    if (imageDirty_) {
        const int width = player_.FrameWidth();
        const int height = player_.FrameHeight();
        player_.FrameRgb(rgb_);
        if (image_.width() != width || image_.height() != height) {
            image_ = QImage(width, height, QImage::Format_RGB32);
        }
        for (int y = 0; y < height; ++y) {
            // The source offset counts pixels and the length counts bytes: at width 320, row 2
            // starts at pixel 640 and takes 1280 bytes.
            std::memcpy(image_.scanLine(y), rgb_.data() + static_cast<std::size_t>(y) * width,
                        static_cast<std::size_t>(width) * sizeof(std::uint32_t));
        }
        imageDirty_ = false;
    }
    return image_;
}

bool VBAnimation::CopyToClipboard() const {
    const QImage image = CurrentImage();
    if (image.isNull()) {
        return false;
    }
    QGuiApplication::clipboard()->setImage(image);
    return true;
}

QSize VBAnimation::sizeHint() const {
    if (!player_.IsOpen()) {
        // A placeholder size while nothing is open; the opening methods call updateGeometry() so
        // that layouts ask again.
        return {64, 64};
    }
    return {player_.FrameWidth(), player_.FrameHeight()};
}

void VBAnimation::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QImage image = CurrentImage();
    if (image.isNull()) {
        // With the background left uncleared, the empty widget has to be filled here.
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // Animations are pixel art: scaled pixels stay sharp.
    painter.drawImage(rect(), image);
}

} // namespace kv::media
