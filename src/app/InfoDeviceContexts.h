#pragma once

#include "app/InfoRoutineSet.h"
#include "info/MidiInfo.h"
#include "info/VideoInfo.h"
#include "info/WaveInfo.h"

namespace kv::app {

// What the information routines know of the output devices, for each kind of line.
info::WaveInfoContext WaveContext(const InfoDevices& devices);
info::MidiInfoContext MidiContext(const InfoDevices& devices);
info::VideoInfoContext VideoContext(const InfoDevices& devices);

} // namespace kv::app
