#pragma once

#include "platform/formats/flic/FlicDecoder.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kv::formats {

// The animation control's three playback options.
struct FlicPlayOptions {
    bool loadIntoMemory = false; // keep every decoded frame, so any frame is shown at once
    bool colourCycling = false;  // follow the palette changes of later frames
    bool useAllColours = false;  // also use the 20 entries the display reserves for itself
    bool operator==(const FlicPlayOptions&) const = default;
};

// What one step of a play did.
enum class FlicStep {
    Idle,      // not playing, or paused: nothing changed
    Shown,     // the next frame is on the canvas
    LoopEnded, // the last frame's time ran out and frame 0 is shown again
    PlayEnded, // the last loop is done; the last frame stays, the play flag is off
    Failed,    // a frame could not be decoded; the play flag is off, LastError says why
};

struct FlicTickResult {
    int framesShown = 0;
    int loopsEnded = 0;
    bool playEnded = false;
    bool failed = false;
};

// The animation control without its window: it opens a file, holds the play and pause
// flags, the current frame, loops and speeds, and decides when the next frame is due. A
// timer of the window calls Tick (or FrameDue and Advance) and paints Pixels with
// DisplayPalette.
class FlicPlayer {
public:
    static constexpr int kReservedLow = 10;   // entries 0-9 belong to the display
    static constexpr int kReservedHigh = 246; // and so do 246-255

    FlicPlayer();

    // Assigning a name opens that file; an empty name closes. When the file cannot be
    // opened the name reads back empty and LastError says why.
    bool SetFileName(const std::string& path);
    // Opens an animation held elsewhere (tests, memory); `name` is what FileName reports.
    bool OpenSource(std::unique_ptr<ByteSource> source, const std::string& name);
    void Close();
    const std::string& FileName() const { return fileName_; }
    bool IsOpen() const { return decoder_ != nullptr; }
    const std::string& LastError() const { return lastError_; }

    int FrameCount() const;
    int FrameWidth() const;
    int FrameHeight() const;
    FlicKind Kind() const;

    int CurrentFrame() const;
    // Shows `frame` (0 to FrameCount() - 1); false and no change for any other value.
    bool SetCurrentFrame(int frame);
    // One frame back; from frame 0 to the last frame.
    bool PreviousFrame();
    // One frame on; from the last frame to frame 0.
    bool NextFrame();

    int LoopCount() const { return loopCount_; }
    // How many times a play runs through the animation; below 1 counts as 1.
    void SetLoopCount(int loops);
    int LoopsPlayed() const { return loopsPlayed_; }

    // Milliseconds per frame: as the file gives it, and as it plays now.
    double DesignSpeed() const;
    double CurrentSpeed() const { return currentSpeed_; }
    // Below one millisecond counts as one.
    void SetCurrentSpeed(double milliseconds);

    bool Playing() const { return playing_; }
    bool Paused() const { return paused_; }
    // Setting the play flag starts a play from the current frame (from frame 0 when the
    // current frame is the last) with its loops counted from 0; clearing it stops and the
    // current frame stays.
    void SetPlay(bool play);
    void SetPause(bool pause);
    bool Running() const { return playing_ && !paused_; }

    // True when a frame shown `elapsedMs` ago has had its time at the current speed.
    bool FrameDue(double elapsedMs) const;
    // Time left before the next frame is due, from the time Tick has counted.
    double MsUntilNextFrame() const;
    // Moves the play one frame on, whatever the time.
    FlicStep Advance();
    // Counts `elapsedMs` more of play time and advances as many frames as are due (at most
    // one pass through the animation per call; a longer stall drops the rest).
    FlicTickResult Tick(double elapsedMs);

    const FlicPlayOptions& Options() const { return options_; }
    void SetOptions(const FlicPlayOptions& options);
    void SetLoadIntoMemory(bool on);
    void SetColourCycling(bool on);
    void SetUseAllColours(bool on);

    // Without "load into memory", every this-many-th frame is kept to step back from.
    int KeyFrameInterval() const { return keyInterval_; }
    void SetKeyFrameInterval(int frames);
    // Kept frames never take more than this many bytes together (frame 0 is always kept).
    void SetMemoryBudget(std::size_t bytes) { budget_ = bytes; }
    std::size_t KeptFrameCount() const { return kept_.size(); }
    bool IsKept(int frame) const { return kept_.count(frame) != 0; }
    // Frames decoded since the file was opened (stepping to a kept frame decodes none).
    long FramesDecoded() const { return framesDecoded_; }

    // The current frame as palette indexes, FrameWidth() × FrameHeight() bytes.
    const std::vector<std::uint8_t>& Pixels() const;
    // The colours to paint the indexes with, after the options.
    const FlicPalette& DisplayPalette() const { return display_; }
    // The current frame as 0xFFRRGGBB pixels, row after row.
    void FrameRgb(std::vector<std::uint32_t>& out) const;

private:
    bool Finish(std::unique_ptr<FlicDecoder> decoder, const std::string& name);
    bool Fail(const std::string& reason);
    bool ShowFrame(int frame);
    bool DecodeOne();
    void Keep();
    bool WantKept(int frame) const;
    void Preload();
    void DropUnwanted();
    void UpdateDisplayPalette();

    std::unique_ptr<FlicDecoder> decoder_;
    std::string fileName_;
    std::string lastError_;
    FlicPlayOptions options_;
    int loopCount_ = 1;
    int loopsPlayed_ = 0;
    double currentSpeed_ = 0;
    double elapsed_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    int keyInterval_ = 16;
    std::size_t budget_ = std::size_t{256} << 20;
    std::size_t keptBytes_ = 0;
    long framesDecoded_ = 0;
    std::map<int, FlicFrameState> kept_;
    FlicPalette firstPalette_{};
    FlicPalette shownSource_{};
    FlicPalette display_{};
    std::array<std::uint32_t, 256> rgb_{};
    bool displayValid_ = false;
};

} // namespace kv::formats
