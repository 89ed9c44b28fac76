/*
 * Runs playback, seeking and display colours on top of a FlicDecoder. Tick gathers elapsed time
 * and calls Advance for each frame due; that and the stepping methods go through ShowFrame, which
 * restores a kept snapshot or decodes forward from the best starting point. DecodeOne offers each
 * good frame to Keep, which fills kept_ within a byte budget. ShowFrame ends by refreshing the
 * display palette, from which FrameRgb makes colour pixels. ShowFrame, DecodeOne and Keep need an
 * open decoder, so their callers check for one first.
 */
#include "platform/formats/flic/FlicPlayer.h"

#include <algorithm>
#include <limits>

namespace kv::formats {

namespace {

// Pixels() returns a reference, so it needs an object that outlives the call when no file is open.
const std::vector<std::uint8_t> kNoPixels;

// Squared distance is enough for comparing, and its maximum, 3 * 255 * 255 = 195075, fits an int.
int Distance(const FlicColour& a, const FlicColour& b) {
    const int red = a.red - b.red;
    const int green = a.green - b.green;
    const int blue = a.blue - b.blue;
    return red * red + green * green + blue * blue;
}

} // namespace

FlicPlayer::FlicPlayer() = default;

bool FlicPlayer::Fail(const std::string& reason) {
    lastError_ = reason;
    return false;
}

bool FlicPlayer::SetFileName(const std::string& path) {
    // The old animation goes first, so a failed open leaves the player empty. An empty path just
    // closes and counts as success.
    Close();
    if (path.empty()) {
        return true;
    }
    std::string error;
    auto source = FileSource::Open(path, &error);
    if (!source) {
        return Fail(path + ": " + error);
    }
    auto decoder = FlicDecoder::Open(std::move(source), &error);
    if (!decoder) {
        return Fail(path + ": " + error);
    }
    return Finish(std::move(decoder), path);
}

bool FlicPlayer::OpenSource(std::unique_ptr<ByteSource> source, const std::string& name) {
    Close();
    std::string error;
    auto decoder = FlicDecoder::Open(std::move(source), &error);
    if (!decoder) {
        return Fail(error);
    }
    return Finish(std::move(decoder), name);
}

bool FlicPlayer::Finish(std::unique_ptr<FlicDecoder> decoder, const std::string& name) {
    std::string error;
    // The first frame is decoded before decoder_ is set, so if it fails the player stays closed.
    if (!decoder->DecodeNext(&error)) {
        return Fail(error);
    }
    decoder_ = std::move(decoder);
    fileName_ = name;
    lastError_.clear();
    framesDecoded_ = 1;
    currentSpeed_ = decoder_->Header().speedMs;
    // Taken after frame 0 has been decoded; this is the palette shown throughout while colour
    // cycling is off.
    firstPalette_ = decoder_->Palette();
    // Must follow the first decode. Frame 0 is thus in kept_ from the start, and looping back to
    // it needs no decoding.
    Keep();
    if (options_.loadIntoMemory) {
        Preload();
    }
    UpdateDisplayPalette();
    return true;
}

// Options, loop count, key frame interval and the last error are left alone and carry over to the
// next file.
void FlicPlayer::Close() {
    decoder_.reset();
    fileName_.clear();
    kept_.clear();
    keptBytes_ = 0;
    playing_ = false;
    paused_ = false;
    loopsPlayed_ = 0;
    elapsed_ = 0;
    framesDecoded_ = 0;
    currentSpeed_ = 0;
    displayValid_ = false;
}

int FlicPlayer::FrameCount() const {
    return decoder_ ? decoder_->FrameCount() : 0;
}
int FlicPlayer::FrameWidth() const {
    return decoder_ ? decoder_->Width() : 0;
}
int FlicPlayer::FrameHeight() const {
    return decoder_ ? decoder_->Height() : 0;
}
FlicKind FlicPlayer::Kind() const {
    return decoder_ ? decoder_->Header().kind : FlicKind::Flc;
}
int FlicPlayer::CurrentFrame() const {
    return decoder_ ? decoder_->CurrentFrame() : 0;
}
double FlicPlayer::DesignSpeed() const {
    return decoder_ ? decoder_->Header().speedMs : 0;
}

const std::vector<std::uint8_t>& FlicPlayer::Pixels() const {
    return decoder_ ? decoder_->Pixels() : kNoPixels;
}

void FlicPlayer::SetLoopCount(int loops) {
    loopCount_ = std::max(loops, 1);
}

// The value is the time a frame stays up, so a larger number plays slower.
void FlicPlayer::SetCurrentSpeed(double milliseconds) {
    // NaN falls to the floor as well.
    currentSpeed_ = milliseconds >= 1.0 ? milliseconds : 1.0;
}

void FlicPlayer::SetPlay(bool play) {
    if (play && !decoder_) {
        return;
    }
    playing_ = play;
    paused_ = false;
    elapsed_ = 0;
    if (play) {
        loopsPlayed_ = 0;
        // From the last frame a play would end at once; a replay starts over instead.
        if (FrameCount() > 1 && CurrentFrame() == FrameCount() - 1) {
            ShowFrame(0);
        }
    }
}

void FlicPlayer::SetPause(bool pause) {
    // A pause takes hold only during a play; when stopped, the flag stays false.
    paused_ = playing_ && pause;
}

bool FlicPlayer::FrameDue(double elapsedMs) const {
    return Running() && elapsedMs >= currentSpeed_;
}

double FlicPlayer::MsUntilNextFrame() const {
    return Running() ? std::max(0.0, currentSpeed_ - elapsed_) : 0.0;
}

FlicStep FlicPlayer::Advance() {
    if (!Running()) {
        return FlicStep::Idle;
    }
    const int last = FrameCount() - 1;
    const bool loopDone = CurrentFrame() == last;
    // A loop is counted when the last frame's time is up, not when that frame appears. With 3
    // frames, 2 loops and a start at frame 0, the steps show 1, 2, 0, 1, 2 and the next one
    // returns PlayEnded, leaving the last frame visible.
    if (loopDone && ++loopsPlayed_ >= loopCount_) {
        playing_ = false;
        paused_ = false;
        return FlicStep::PlayEnded;
    }
    if (!ShowFrame(loopDone ? 0 : CurrentFrame() + 1)) {
        playing_ = false;
        paused_ = false;
        return FlicStep::Failed;
    }
    return loopDone ? FlicStep::LoopEnded : FlicStep::Shown;
}

FlicTickResult FlicPlayer::Tick(double elapsedMs) {
    FlicTickResult result;
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!Running() || !(elapsedMs > 0)) {
        return result;
    }
    elapsed_ += elapsedMs;
    // One call shows at most one round of frames. With 100 frames at 10 ms, a tick of 5000 ms
    // takes 100 steps, and the 4000 ms left over is dropped below.
    const int most = std::max(FrameCount(), 1);
    for (int step = 0; step < most && Running() && elapsed_ >= currentSpeed_; ++step) {
        // Subtracting keeps the remainder for the next tick. At 70 ms per frame, a tick of 100
        // shows one frame and leaves 30, so a tick of 50 is then enough for another.
        elapsed_ -= currentSpeed_;
        switch (Advance()) {
        case FlicStep::Shown:
            ++result.framesShown;
            break;
        case FlicStep::LoopEnded:
            ++result.framesShown;
            ++result.loopsEnded;
            break;
        case FlicStep::PlayEnded:
            ++result.loopsEnded;
            result.playEnded = true;
            break;
        case FlicStep::Failed:
            result.failed = true;
            break;
        case FlicStep::Idle:
            break;
        }
    }
    if (!Running()) {
        elapsed_ = 0;
    } else if (elapsed_ >= currentSpeed_) {
        elapsed_ = 0; // too far behind: drop the backlog rather than race through it
    }
    return result;
}

bool FlicPlayer::SetCurrentFrame(int frame) {
    if (!decoder_ || frame < 0 || frame >= FrameCount()) {
        return false;
    }
    return ShowFrame(frame);
}

bool FlicPlayer::PreviousFrame() {
    if (!decoder_) {
        return false;
    }
    const int frame = CurrentFrame();
    return ShowFrame(frame <= 0 ? FrameCount() - 1 : frame - 1);
}

bool FlicPlayer::NextFrame() {
    if (!decoder_) {
        return false;
    }
    const int frame = CurrentFrame();
    return ShowFrame(frame >= FrameCount() - 1 ? 0 : frame + 1);
}

bool FlicPlayer::DecodeOne() {
    std::string error;
    const bool ok = decoder_->DecodeNext(&error);
    ++framesDecoded_;
    // A frame that failed is never offered to Keep, so its partial picture does not become a
    // snapshot.
    if (!ok) {
        return Fail(error);
    }
    Keep();
    return true;
}

bool FlicPlayer::ShowFrame(int frame) {
    const int current = decoder_->CurrentFrame();
    bool ok = true;
    if (frame == current) {
        // nothing to do
    } else if (const auto kept = kept_.find(frame); kept != kept_.end()) {
        decoder_->Restore(kept->second);
    } else {
        // Decode forward from whichever is closer below the target: the canvas or a kept frame.
        auto below = kept_.upper_bound(frame);
        const int from = below == kept_.begin() ? -1 : std::prev(below)->first;
        if (current > frame || current < from) {
            if (from >= 0) {
                decoder_->Restore(std::prev(below)->second);
            } else {
                decoder_->Restart();
            }
        }
        while (ok && decoder_->CurrentFrame() != frame) {
            ok = DecodeOne();
        }
    }
    // Runs after a failure too, because the canvas and palette may have changed before the decoder
    // stopped.
    UpdateDisplayPalette();
    return ok;
}

bool FlicPlayer::WantKept(int frame) const {
    return frame == 0 || options_.loadIntoMemory || frame % keyInterval_ == 0;
}

void FlicPlayer::Keep() {
    const int frame = decoder_->CurrentFrame();
    if (!WantKept(frame) || kept_.count(frame) != 0) {
        return;
    }
    // Costs one byte per pixel plus the palette: 320 x 200 takes 64000 + 768 bytes. DropUnwanted
    // must subtract the same sum or keptBytes_ drifts.
    const std::size_t bytes = decoder_->Pixels().size() + sizeof(FlicPalette);
    // Frame 0 is kept whatever the budget, though its bytes count towards it.
    if (frame != 0 && keptBytes_ + bytes > budget_) {
        return;
    }
    kept_.emplace(frame, decoder_->Snapshot());
    keptBytes_ += bytes;
}

void FlicPlayer::Preload() {
    const int back = CurrentFrame();
    const int count = FrameCount();
    for (int frame = 0; frame < count; ++frame) {
        if (kept_.count(frame) == 0 && !ShowFrame(frame)) {
            break; // what decoded stays kept; the damaged rest is decoded when reached
        }
    }
    // Loading moved the canvas along, so the frame that was visible is put back.
    ShowFrame(back);
}

void FlicPlayer::DropUnwanted() {
    for (auto it = kept_.begin(); it != kept_.end();) {
        if (WantKept(it->first)) {
            ++it;
        } else {
            keptBytes_ -= it->second.pixels.size() + sizeof(FlicPalette);
            it = kept_.erase(it);
        }
    }
}

void FlicPlayer::SetOptions(const FlicPlayOptions& options) {
    if (options == options_) {
        return;
    }
    // Both flags compare old with new and so must be worked out before options_ is overwritten;
    // DropUnwanted and Preload, through WantKept, need the new value.
    const bool preload = options.loadIntoMemory && !options_.loadIntoMemory;
    const bool drop = !options.loadIntoMemory && options_.loadIntoMemory;
    options_ = options;
    if (decoder_) {
        if (drop) {
            DropUnwanted();
        }
        if (preload) {
            Preload();
        }
        // A change of useAllColours alters the display but not the source palette, so the
        // comparison in UpdateDisplayPalette would not notice it.
        displayValid_ = false;
        UpdateDisplayPalette();
    }
}

void FlicPlayer::SetLoadIntoMemory(bool on) {
    FlicPlayOptions options = options_;
    options.loadIntoMemory = on;
    SetOptions(options);
}

void FlicPlayer::SetColourCycling(bool on) {
    FlicPlayOptions options = options_;
    options.colourCycling = on;
    SetOptions(options);
}

void FlicPlayer::SetUseAllColours(bool on) {
    FlicPlayOptions options = options_;
    options.useAllColours = on;
    SetOptions(options);
}

void FlicPlayer::SetKeyFrameInterval(int frames) {
    keyInterval_ = std::max(frames, 1);
    if (decoder_) {
        // Only removes snapshots. Those that a smaller interval calls for are added as their
        // frames are next decoded.
        DropUnwanted();
    }
}

void FlicPlayer::UpdateDisplayPalette() {
    if (!decoder_) {
        return;
    }
    const FlicPalette& source = options_.colourCycling ? decoder_->Palette() : firstPalette_;
    if (displayValid_ && source == shownSource_) {
        return;
    }
    shownSource_ = source;
    display_ = source;
    if (!options_.useAllColours) {
        // The display keeps its 20 reserved entries, so those indexes show the closest of
        // the colours the animation may really use.
        const auto remap = [&](int entry) {
            int best = kReservedLow;
            int bestDistance = std::numeric_limits<int>::max();
            for (int other = kReservedLow; other < kReservedHigh; ++other) {
                const int distance = Distance(source[entry], source[other]);
                // On a tie the lowest index wins. Distances are measured on `source`, not
                // display_, so entries already remapped do not affect later ones.
                if (distance < bestDistance) {
                    best = other;
                    bestDistance = distance;
                }
            }
            display_[entry] = source[best];
        };
        for (int entry = 0; entry < kReservedLow; ++entry) {
            remap(entry);
        }
        for (int entry = kReservedHigh; entry < 256; ++entry) {
            remap(entry);
        }
    }
    for (std::size_t entry = 0; entry < display_.size(); ++entry) {
        const FlicColour& colour = display_[entry];
        // Packs opaque alpha, red, green and blue from the top byte down: (255, 128, 0) becomes
        // 0xFFFF8000.
        rgb_[entry] = 0xFF000000u | static_cast<std::uint32_t>(colour.red) << 16 |
                      static_cast<std::uint32_t>(colour.green) << 8 | colour.blue;
    }
    displayValid_ = true;
}

void FlicPlayer::FrameRgb(std::vector<std::uint32_t>& out) const {
    const std::vector<std::uint8_t>& pixels = Pixels();
    out.resize(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // A pixel is one byte, so it cannot index past the 256 entries. With no file open, `out`
        // ends up empty.
        out[i] = rgb_[pixels[i]];
    }
}

} // namespace kv::formats
