/*
 * Counts pictures in an MPEG video stream by looking for start codes, without decoding anything.
 * Feed gathers the pieces in a bounded buffer, and Examine runs over it each time it is full and
 * once more from Finish. The counts are therefore complete only after Finish. The wait for a
 * coding extension is kept between runs, so a picture and its extension may fall into different
 * buffers.
 */
#include "platform/formats/mpeg/MpegPictureCounter.h"

#include <algorithm>
#include <cstring>

namespace kv::formats {
namespace {

// Bytes a start code needs to be judged: the prefix, its id and three bytes of extension.
constexpr std::size_t kLookahead = 7;
constexpr std::size_t kHeldBytes = 256 * 1024;

constexpr std::uint8_t kPictureStart = 0x00;
constexpr std::uint8_t kLastSliceStart = 0xAF;
constexpr std::uint8_t kExtensionStart = 0xB5;
constexpr std::uint8_t kPictureCodingExtension = 8;

} // namespace

void MpegPictureCounter::Feed(std::span<const std::uint8_t> piece) {
    while (!piece.empty()) {
        const std::size_t take = std::min(piece.size(), kHeldBytes - used_);
        if (held_.size() < used_ + take) {
            held_.resize(used_ + take); // a short stream never takes the whole bound
        }
        std::memcpy(held_.data() + used_, piece.data(), take);
        used_ += take;
        piece = piece.subspan(take);
        if (used_ == kHeldBytes) {
            // Codes that begin in the last seven bytes are left for the next round: those bytes
            // move to the front, so each code is judged once and with its extension bytes at hand.
            const std::size_t limit = used_ - kLookahead;
            Examine(limit);
            std::memmove(held_.data(), held_.data() + limit, used_ - limit);
            used_ -= limit;
        }
    }
}

void MpegPictureCounter::Finish() {
    if (used_ >= 4) {
        // A start code takes four bytes, so the last place one can begin is used_ - 4.
        Examine(used_ - 3);
    }
    used_ = 0;
}

std::uint64_t MpegPictureCounter::Frames() const {
    // For 10 pictures, 4 of them fields, this gives 6 + 2 = 8. The added 1 rounds a lone field up
    // to a frame.
    return (pictures_ - fieldPictures_) + (fieldPictures_ + 1) / 2;
}

void MpegPictureCounter::Examine(std::size_t limit) {
    const std::uint8_t* d = held_.data();
    std::size_t start = 0;
    // A start code at `start` has its 01 byte at start + 2: search for that byte alone.
    while (start < limit) {
        const void* hit = std::memchr(d + start + 2, 1, limit - start);
        if (hit == nullptr) {
            return;
        }
        const auto one = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - d);
        start = one - 1; // the next prefix cannot begin before this
        if (d[one - 1] != 0 || d[one - 2] != 0) {
            continue;
        }
        const std::size_t code = one - 2;
        const std::uint8_t id = d[one + 1];
        if (id == kPictureStart) {
            ++pictures_;
            // A picture counts as a frame until an extension says otherwise, so a stream without
            // such extensions needs no special case.
            awaitingCodingExtension_ = true;
        } else if (id <= kLastSliceStart) {
            awaitingCodingExtension_ = false;
        } else if (id == kExtensionStart && awaitingCodingExtension_ && code + 6 < used_ &&
                   (d[code + 4] >> 4) == kPictureCodingExtension) {
            const unsigned structure = d[code + 6] & 3u;
            if (structure == 1 || structure == 2) {
                ++fieldPictures_;
            }
            awaitingCodingExtension_ = false;
        }
    }
}

std::uint64_t CountElementaryFrames(std::span<const std::uint8_t> stream) {
    MpegPictureCounter counter;
    counter.Feed(stream);
    counter.Finish();
    return counter.Frames();
}

} // namespace kv::formats
