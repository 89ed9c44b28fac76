#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kv::formats {

// Counts the coded pictures of an MPEG video stream handed over in pieces of any size, so a
// start code split between two packets is still seen. A pair of field pictures (MPEG-2
// picture structure 1 or 2) makes one frame.
class MpegPictureCounter {
public:
    void Feed(std::span<const std::uint8_t> piece);
    // Looks at the bytes still held back; call once after the last piece.
    void Finish();

    std::uint64_t Pictures() const { return pictures_; }
    std::uint64_t FieldPictures() const { return fieldPictures_; }
    // Frames shown: frame pictures plus one for each pair of fields (a lone field counts).
    std::uint64_t Frames() const;

private:
    // Examines every start code beginning before `limit` in the held bytes.
    void Examine(std::size_t limit);

    std::vector<std::uint8_t> held_; // grows to a fixed bound, filled from the front
    std::size_t used_ = 0;
    std::uint64_t pictures_ = 0;
    std::uint64_t fieldPictures_ = 0;
    bool awaitingCodingExtension_ = false;
};

// Frames of a whole video elementary stream (one that holds no system layer).
std::uint64_t CountElementaryFrames(std::span<const std::uint8_t> stream);

} // namespace kv::formats
