#pragma once

#include "platform/media/PlaybackEngine.h"

namespace kv::media {

class MCIWND;

// The engine factory for the files the control opens: wave audio and AVI video through the
// movie engine, MID and RMI through the synthesizer. With `headless` no sound device is used
// and video goes only to the control's frame.
PlaybackEngineFactory DefaultEngineFactory(bool headless);

// Gives the control the default engines and names the matching wave output.
void InstallDefaultEngines(MCIWND& control, bool headless);

} // namespace kv::media
