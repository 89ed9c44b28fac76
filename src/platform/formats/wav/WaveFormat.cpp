/*
 * Turns the raw bytes of a format chunk into a WaveFormat and answers questions about its tag.
 * ParseWaveFormat fills the record, copying the extra bytes out of the input. The tag queries then
 * work from those fields alone, and where the extra bytes are too short they fall back to 0 or to
 * the plain tag.
 */
#include "platform/formats/wav/WaveFormat.h"

#include "platform/formats/core/Bytes.h"

#include <algorithm>

namespace kv::formats {

namespace {
constexpr std::size_t kOldRecordSize = 14;
constexpr std::size_t kBaseRecordSize = 16;
constexpr std::uint16_t kMicrosoftAdpcm = 2;
constexpr std::uint16_t kImaAdpcm = 17;
constexpr std::uint16_t kTrueSpeech = 34;
constexpr std::uint16_t kGsm610 = 49;
} // namespace

std::string WaveFormat::TagText() const {
    return IsPcm() ? std::string("pcm") : std::to_string(formatTag);
}

std::uint16_t WaveFormat::StoredSamplesPerBlock() const {
    // The ADPCM and GSM records start their extra part with the count; TrueSpeech keeps a
    // revision word first.
    std::size_t at = 0;
    switch (formatTag) {
    case kMicrosoftAdpcm:
    case kImaAdpcm:
    case kGsm610:
        at = 0;
        break;
    case kTrueSpeech:
        at = 2;
        break;
    default:
        return 0;
    }
    if (extra.size() < at + 2) {
        return 0;
    }
    return GetU16LE(extra.data() + at);
}

std::uint16_t WaveFormat::EffectiveTag() const {
    // Extensible extra part: valid bits (2), channel mask (4), then the sub-format GUID whose
    // first two bytes are the tag it stands for.
    if (formatTag == kExtensible && extra.size() >= 8) {
        return GetU16LE(extra.data() + 6);
    }
    return formatTag;
}

bool ParseWaveFormat(std::span<const std::uint8_t> bytes, WaveFormat& format) {
    // Reset first, so a record that is too short leaves default values and nothing from an earlier
    // parse.
    format = WaveFormat{};
    if (bytes.size() < kOldRecordSize) {
        return false;
    }
    // The zero padding lets the cursor read all the fields of a short record: with 14 bytes,
    // bitsPerSample comes from padding and is 0.
    std::uint8_t base[kBaseRecordSize + 2] = {};
    std::copy_n(bytes.begin(), std::min(bytes.size(), sizeof base), base);
    Cursor cursor(base);
    format.formatTag = cursor.U16LE();
    format.channels = cursor.U16LE();
    format.samplesPerSec = cursor.U32LE();
    format.avgBytesPerSec = cursor.U32LE();
    format.blockAlign = cursor.U16LE();
    format.bitsPerSample = cursor.U16LE();
    format.storedSize = bytes.size();
    if (bytes.size() >= kBaseRecordSize + 2) {
        format.extraSize = cursor.U16LE();
        const std::size_t present = bytes.size() - (kBaseRecordSize + 2);
        // The stored size may claim more than the chunk holds: 20 bytes claiming 22 extra leave 2
        // present, so 2 are kept.
        const std::size_t kept = std::min<std::size_t>(present, format.extraSize);
        format.extra.assign(bytes.begin() + kBaseRecordSize + 2,
                            bytes.begin() +
                                static_cast<std::ptrdiff_t>(kBaseRecordSize + 2 + kept));
    }
    return true;
}

} // namespace kv::formats
