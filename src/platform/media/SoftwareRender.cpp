/*
 * Fills in libmpv's software render parameters from a plain size, stride and pixel pointer, and
 * takes unwanted frames through the same call.
 */
#include "platform/media/SoftwareRender.h"

#include <cstdint>
#include <mpv/render.h>

namespace kv::media {

int RenderSoftwareFrame(mpv_render_context* render, int width, int height, std::size_t stride,
                        void* pixels) {
    int size[2] = {width, height};
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                 {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("rgb0")},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, pixels},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    return mpv_render_context_render(render, params);
}

int DiscardSoftwareFrame(mpv_render_context* render) {
    // One rgb0 pixel is four bytes, so this single word holds the whole 1x1 frame and its size
    // serves as the stride.
    std::uint32_t spare = 0;
    return RenderSoftwareFrame(render, 1, 1, sizeof spare, &spare);
}

} // namespace kv::media
