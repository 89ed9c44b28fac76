// Opens arbitrary bytes as an animation and decodes its frames, then steps the player about.

#include "platform/formats/flic/FlicDecoder.h"

#include "platform/formats/flic/FlicPlayer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

using namespace kv::formats;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    FlicLimits limits;
    limits.maxWidth = 4096;
    limits.maxHeight = 4096;
    auto decoder = FlicDecoder::Open(std::make_unique<MemorySource>(bytes), nullptr, limits);
    if (!decoder) {
        return 0;
    }
    const int frames = std::min(decoder->FrameCount(), 64);
    std::string error;
    // The bound is inclusive, so the loop asks for one frame past the count: 4 frames give 5
    // calls, and the cap of 64 gives 65.
    for (int frame = 0; frame <= frames; ++frame) {
        decoder->DecodeNext(&error);
    }
    // Widened to 64 bits before multiplying. At 320 x 200 an animation of 262 frames stays under 1
    // << 24 and goes on to the player, while 263 frames stop here.
    const std::uint64_t area = static_cast<std::uint64_t>(decoder->Width()) * decoder->Height();
    if (area * static_cast<std::uint64_t>(decoder->FrameCount()) > (std::uint64_t{1} << 24)) {
        return 0; // the player part walks every frame; keep each run short
    }
    FlicPlayer player;
    player.SetKeyFrameInterval(3);
    // The parity of the input length picks the loading mode, so both are reached without spending
    // an input byte on the choice.
    player.SetLoadIntoMemory(size % 2 == 0);
    if (!player.OpenSource(std::make_unique<MemorySource>(bytes), "fuzz")) {
        return 0;
    }
    player.PreviousFrame();
    player.SetCurrentFrame(player.FrameCount() / 2);
    player.PreviousFrame();
    player.SetColourCycling(true);
    // Play is switched on before the tick, so the huge step meets a playing animation.
    player.SetPlay(true);
    player.Tick(1e9);
    std::vector<std::uint32_t> rgb;
    player.FrameRgb(rgb);
    return 0;
}
