#pragma once

#include "info/FileInfo.h"
#include "info/InfoLines.h"
#include "platform/formats/avi/AviReader.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace kv::info {

class InfoPanel;

// The playback-settings area state an information routine asks for (InfoPanel's three).
enum class SettingsAreaState { StillMediaSettings, TimedMediaSettings, AnimationSettings };

// What the panel does after a routine has written its lines: the heading of Label8, the
// settings area state, and whether the loop slider SldLoops2 stays enabled (not while the
// media control window is paused).
struct InfoOutcome {
    QString heading;
    SettingsAreaState settings = SettingsAreaState::TimedMediaSettings;
    bool loopSliderEnabled = true;
};

// Sets the heading and the settings area of `panel` from an outcome.
void ApplyInfoOutcome(InfoPanel& panel, const InfoOutcome& outcome);

// Brings the panel's settings area into `state`.
void ApplySettingsArea(InfoPanel& panel, SettingsAreaState state);

// What the video routine needs beyond the file.
struct VideoInfoContext {
    // The driver name of the wave output device the audio streams play through (the
    // device's capabilities; empty when there is none).
    QString waveOutDeviceName;
    // The media control window's mode is "paused".
    bool paused = false;
};

// An item of the audio remote control's stream menu mnuSA: the caption and the tag, the
// stream number sent with "setaudio stream to ".
struct StreamMenuItem {
    int tag = 0;
    QString caption;
};

struct VideoInfoResult {
    InfoOutcome outcome;
    int AudioStreamCount = 0;
    // Items 2 to AudioStreamCount when the file has more than one audio stream (item 1 is the
    // menu's own and is checked); empty otherwise. With items, the main window also shows
    // Label10 and PanEx1(3).
    std::vector<StreamMenuItem> streamMenu;
};

// Writes the block of every video and audio stream from line 6 on, the streams separated by
// empty lines, then the total number of streams, and sets InfoLastLine. Streams of other
// kinds write nothing but still count in the stream numbers. "Total Samples: " of a sound
// stream counts sample frames, as the wave lines do. Every rate and scale from the file is
// guarded: a zero gives 0 on its line.
VideoInfoResult ShowVideoInfo(InfoLines& lines, const formats::AviFile& file,
                              const VideoInfoContext& context);

// Opens `path` with the AVI reader and writes its lines; nullopt (and only the common lines
// 0 to 3) when the file cannot be read as AVI.
std::optional<VideoInfoResult> ShowVideoInfoOfFile(InfoLines& lines, const QByteArray& path,
                                                   const VideoInfoContext& context);

// The video route bound to `panel`, to register as the Video routine: `context` is asked at
// each fill; `streams` receives the result, so the main window can build the stream menu.
InfoRoutine VideoInfoRoutine(InfoPanel& panel, std::function<VideoInfoContext()> context,
                             std::function<void(const VideoInfoResult&)> streams = {});

} // namespace kv::info
