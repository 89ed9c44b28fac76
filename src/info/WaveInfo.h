#pragma once

#include "info/InfoLines.h"
#include "info/VideoInfo.h"
#include "platform/formats/wav/WavReader.h"

#include <QString>
#include <functional>
#include <optional>

namespace kv::info {

// What the wave routine needs beyond the file: the output device, as its capabilities name
// it ("Driver: ") and as the media control window describes it ("Output Device: ", shown as
// it stands, even when empty), and the window's mode.
struct WaveInfoContext {
    QString waveOutDeviceName;
    QString outputDescription;
    bool paused = false;
};

// Writes lines 6 to 14 (format, attributes, driver, samples, byte rate, duration, channels,
// data size, output device), then the block alignment on 15 and the samples per block on 16
// when they are not 0, and sets InfoLastLine. The bits of a PCM file are its own; any other
// format has only the bits the format table gives it (0 for an unknown tag). An extensible
// record is described as the format of its sub-format.
InfoOutcome ShowWaveInfo(InfoLines& lines, const formats::WaveFile& file,
                         const WaveInfoContext& context);

// Reads `path` as a wave file and writes its lines; nullopt (and only the common lines 0 to
// 3) when it cannot be read.
std::optional<InfoOutcome> ShowWaveInfoOfFile(InfoLines& lines, const QByteArray& path,
                                              const WaveInfoContext& context);

// The wave route bound to `panel`, to register as the WaveAudio routine; `context` is asked
// at each fill.
InfoRoutine WaveInfoRoutine(InfoPanel& panel, std::function<WaveInfoContext()> context);

} // namespace kv::info
