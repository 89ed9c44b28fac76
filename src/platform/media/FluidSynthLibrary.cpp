// The synthesizer's functions, bound when the first of them is called.
#include "platform/media/EngineLibraries.h"
#include "platform/modules/LazyLibrary.h"

#include <fluidsynth.h>

namespace {

// The one library object that the bindings below and SynthesizerInstalled share; it has to stand
// above them because they name it. It is given two file names, the configured one and the plain
// "libfluidsynth.so", together with a configured directory. The unnamed namespace keeps the object
// private to these bindings, so other code reaches the synthesizer through the ordinary fluidsynth
// functions.
kv::modules::LazyLibrary fluidSynthLibrary({KV_FLUIDSYNTH_SONAME, "libfluidsynth.so"},
                                           KV_FLUIDSYNTH_DIR);

} // namespace

// Asks the library object and calls no synthesizer function, so the question does not itself bind
// one. That keeps the promise in the header that the answer comes without an open.
bool kv::media::SynthesizerInstalled() {
    return fluidSynthLibrary.Installed();
}

// An entry gives the library, a result value, the return type, the name, the parameters and the
// arguments passed on. The parameters must match the declaration in fluidsynth.h, and the last
// list must repeat their names in the same order. The result value follows the function's own way
// of reporting failure: nullptr for those that return a pointer, FLUID_FAILED for the integer
// ones, blank for void. The player's status has FLUID_PLAYER_DONE instead, so that code polling it
// sees a finished player, not one still playing.
KV_LAZY_FUNCTION(fluidSynthLibrary, nullptr, fluid_settings_t*, new_fluid_settings, (void), ())
KV_LAZY_FUNCTION(fluidSynthLibrary, , void, delete_fluid_settings, (fluid_settings_t * settings),
                 (settings))
KV_LAZY_FUNCTION(fluidSynthLibrary, FLUID_FAILED, int, fluid_settings_setstr,
                 (fluid_settings_t * settings, const char* name, const char* str),
                 (settings, name, str))
KV_LAZY_FUNCTION(fluidSynthLibrary, FLUID_FAILED, int, fluid_settings_setnum,
                 (fluid_settings_t * settings, const char* name, double val), (settings, name, val))
KV_LAZY_FUNCTION(fluidSynthLibrary, FLUID_FAILED, int, fluid_settings_getint_default,
                 (fluid_settings_t * settings, const char* name, int* val), (settings, name, val))
KV_LAZY_FUNCTION(fluidSynthLibrary, nullptr, fluid_synth_t*, new_fluid_synth,
                 (fluid_settings_t * settings), (settings))
KV_LAZY_FUNCTION(fluidSynthLibrary, , void, delete_fluid_synth, (fluid_synth_t * synth), (synth))
KV_LAZY_FUNCTION(fluidSynthLibrary, FLUID_FAILED, int, fluid_synth_sfload,
                 (fluid_synth_t * synth, const char* filename, int reset_presets),
                 (synth, filename, reset_presets))
KV_LAZY_FUNCTION(fluidSynthLibrary, , void, fluid_synth_set_gain,
                 (fluid_synth_t * synth, float gain), (synth, gain))
KV_LAZY_FUNCTION(fluidSynthLibrary, FLUID_FAILED, int, fluid_synth_all_sounds_off,
                 (fluid_synth_t * synth, int chan), (synth, chan))
KV_LAZY_FUNCTION(fluidSynthLibrary, FLUID_FAILED, int, fluid_synth_write_float,
                 (fluid_synth_t * synth, int len, void* lout, int loff, int lincr, void* rout,
                  int roff, int rincr),
                 (synth, len, lout, loff, lincr, rout, roff, rincr))
KV_LAZY_FUNCTION(fluidSynthLibrary, nullptr, fluid_audio_driver_t*, new_fluid_audio_driver,
                 (fluid_settings_t * settings, fluid_synth_t* synth), (settings, synth))
KV_LAZY_FUNCTION(fluidSynthLibrary, , void, delete_fluid_audio_driver,
                 (fluid_audio_driver_t * driver), (driver))
KV_LAZY_FUNCTION(fluidSynthLibrary, nullptr, fluid_player_t*, new_fluid_player,
                 (fluid_synth_t * synth), (synth))
KV_LAZY_FUNCTION(fluidSynthLibrary, , void, delete_fluid_player, (fluid_player_t * player),
                 (player))
KV_LAZY_FUNCTION(fluidSynthLibrary, FLUID_FAILED, int, fluid_player_add_mem,
                 (fluid_player_t * player, const void* buffer, size_t len), (player, buffer, len))
KV_LAZY_FUNCTION(fluidSynthLibrary, FLUID_FAILED, int, fluid_player_play, (fluid_player_t * player),
                 (player))
KV_LAZY_FUNCTION(fluidSynthLibrary, FLUID_FAILED, int, fluid_player_stop, (fluid_player_t * player),
                 (player))
KV_LAZY_FUNCTION(fluidSynthLibrary, FLUID_FAILED, int, fluid_player_seek,
                 (fluid_player_t * player, int ticks), (player, ticks))
KV_LAZY_FUNCTION(fluidSynthLibrary, FLUID_PLAYER_DONE, int, fluid_player_get_status,
                 (fluid_player_t * player), (player))
KV_LAZY_FUNCTION(fluidSynthLibrary, FLUID_FAILED, int, fluid_player_get_current_tick,
                 (fluid_player_t * player), (player))
KV_LAZY_FUNCTION(fluidSynthLibrary, FLUID_FAILED, int, fluid_player_get_total_ticks,
                 (fluid_player_t * player), (player))
KV_LAZY_FUNCTION(fluidSynthLibrary, nullptr, fluid_log_function_t, fluid_set_log_function,
                 (int level, fluid_log_function_t fun, void* data), (level, fun, data))
