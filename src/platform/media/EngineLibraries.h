#pragma once

namespace kv::media {

// Whether the engines' libraries are there to be opened, answered without opening them (an
// open costs tens of milliseconds; the information mode asks once per movie).
bool MovieEngineInstalled();
bool SynthesizerInstalled();

} // namespace kv::media
