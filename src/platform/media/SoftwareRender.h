#pragma once

#include <cstddef>

struct mpv_render_context;

namespace kv::media {

// Draws the movie engine's current frame into `pixels`: `width` x `height` RGBX pixels in rows
// of `stride` bytes. Returns the engine's result (negative on failure).
int RenderSoftwareFrame(mpv_render_context* render, int width, int height, std::size_t stride,
                        void* pixels);

// Takes a frame that is not to be shown (the engine waits until each frame is taken).
int DiscardSoftwareFrame(mpv_render_context* render);

} // namespace kv::media
