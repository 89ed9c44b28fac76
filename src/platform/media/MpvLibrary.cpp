// The movie engine's client functions, bound when the first of them is called.
#include "platform/media/EngineLibraries.h"
#include "platform/modules/LazyLibrary.h"

#include <mpv/client.h>
#include <mpv/render.h>

namespace {

// Stands between the program and libmpv: callers use the ordinary mpv function names, and the
// definitions below pass each call on through this one shared library object. Because the library
// may be absent, each entry that returns a value also names a fallback result. The fallbacks fit
// the checks callers already make, so a missing library looks like a failed mpv call: a null
// handle from mpv_create leads InitializeMovieEngine to report SystemNotFound.
kv::modules::LazyLibrary mpvLibrary({KV_MPV_SONAME, "libmpv.so"}, KV_MPV_DIR);

} // namespace

// Lets EngineDeviceProbe rule out wave audio without creating an engine.
bool kv::media::MovieEngineInstalled() {
    return mpvLibrary.Installed();
}

// The arguments are the library, the fallback, the return type, the name, the parameters and the
// same parameters as passed on, in the same order. Void functions leave the fallback empty.
// MPV_ERROR_UNINITIALIZED is negative, so tests such as "< 0" catch it. The null fallback of
// mpv_wait_event is different: its callers read the event without a null test, so they must hold a
// handle from mpv_create first.
KV_LAZY_FUNCTION(mpvLibrary, 0, unsigned long, mpv_client_api_version, (void), ())
KV_LAZY_FUNCTION(mpvLibrary, nullptr, mpv_handle*, mpv_create, (void), ())
KV_LAZY_FUNCTION(mpvLibrary, MPV_ERROR_UNINITIALIZED, int, mpv_initialize, (mpv_handle * ctx),
                 (ctx))
KV_LAZY_FUNCTION(mpvLibrary, , void, mpv_terminate_destroy, (mpv_handle * ctx), (ctx))
KV_LAZY_FUNCTION(mpvLibrary, , void, mpv_free, (void* data), (data))
KV_LAZY_FUNCTION(mpvLibrary, MPV_ERROR_UNINITIALIZED, int, mpv_command,
                 (mpv_handle * ctx, const char** args), (ctx, args))
KV_LAZY_FUNCTION(mpvLibrary, MPV_ERROR_UNINITIALIZED, int, mpv_set_option_string,
                 (mpv_handle * ctx, const char* name, const char* data), (ctx, name, data))
KV_LAZY_FUNCTION(mpvLibrary, MPV_ERROR_UNINITIALIZED, int, mpv_set_property,
                 (mpv_handle * ctx, const char* name, mpv_format format, void* data),
                 (ctx, name, format, data))
KV_LAZY_FUNCTION(mpvLibrary, MPV_ERROR_UNINITIALIZED, int, mpv_set_property_string,
                 (mpv_handle * ctx, const char* name, const char* data), (ctx, name, data))
KV_LAZY_FUNCTION(mpvLibrary, MPV_ERROR_UNINITIALIZED, int, mpv_get_property,
                 (mpv_handle * ctx, const char* name, mpv_format format, void* data),
                 (ctx, name, format, data))
KV_LAZY_FUNCTION(mpvLibrary, nullptr, char*, mpv_get_property_string,
                 (mpv_handle * ctx, const char* name), (ctx, name))
KV_LAZY_FUNCTION(mpvLibrary, MPV_ERROR_UNINITIALIZED, int, mpv_observe_property,
                 (mpv_handle * mpv, uint64_t reply_userdata, const char* name, mpv_format format),
                 (mpv, reply_userdata, name, format))
KV_LAZY_FUNCTION(mpvLibrary, , void, mpv_set_wakeup_callback,
                 (mpv_handle * ctx, void (*cb)(void* d), void* d), (ctx, cb, d))
KV_LAZY_FUNCTION(mpvLibrary, nullptr, mpv_event*, mpv_wait_event,
                 (mpv_handle * ctx, double timeout), (ctx, timeout))
KV_LAZY_FUNCTION(mpvLibrary, MPV_ERROR_UNINITIALIZED, int, mpv_render_context_create,
                 (mpv_render_context * *res, mpv_handle* mpv, mpv_render_param* params),
                 (res, mpv, params))
KV_LAZY_FUNCTION(mpvLibrary, , void, mpv_render_context_free, (mpv_render_context * ctx), (ctx))
KV_LAZY_FUNCTION(mpvLibrary, MPV_ERROR_UNINITIALIZED, int, mpv_render_context_render,
                 (mpv_render_context * ctx, mpv_render_param* params), (ctx, params))
KV_LAZY_FUNCTION(mpvLibrary, , void, mpv_render_context_set_update_callback,
                 (mpv_render_context * ctx, mpv_render_update_fn callback, void* callback_ctx),
                 (ctx, callback, callback_ctx))
KV_LAZY_FUNCTION(mpvLibrary, 0, uint64_t, mpv_render_context_update, (mpv_render_context * ctx),
                 (ctx))
KV_LAZY_FUNCTION(mpvLibrary, "the movie engine is not installed", const char*, mpv_error_string,
                 (int error), (error))
KV_LAZY_FUNCTION(mpvLibrary, MPV_ERROR_UNINITIALIZED, int, mpv_request_log_messages,
                 (mpv_handle * ctx, const char* min_level), (ctx, min_level))
KV_LAZY_FUNCTION(mpvLibrary, MPV_ERROR_UNINITIALIZED, int, mpv_command_async,
                 (mpv_handle * ctx, uint64_t reply_userdata, const char** args),
                 (ctx, reply_userdata, args))
