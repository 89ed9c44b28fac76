/*
 * Turns a wave format tag and the header's numbers into the values shown for that format.
 * ApplyWaveFormatTag copies the caller's numbers into a WaveFormatFacts, takes the name from
 * TagName, and then overwrites only what the tag's case fixes. For two of the ADPCM tags,
 * AdpcmSamplesPerBlock works out the samples per block from the block alignment. Nothing is kept
 * between calls, so the result depends on the arguments alone.
 */
#include "info/WaveFormatTags.h"

#include <cmath>

namespace kv::info {

namespace {

// Samples in a block of ADPCM whose header takes `headerPerChannel` bytes per channel and
// already holds `headerSamples` samples.
std::int64_t AdpcmSamplesPerBlock(std::int64_t blockAlign, std::uint32_t channels,
                                  std::int64_t bits, int headerPerChannel, int headerSamples) {
    // The product is taken in 64 bits, so a large channel count can't wrap, and a block shorter
    // than its headers gives a negative number for the check below.
    const std::int64_t coded = blockAlign - static_cast<std::int64_t>(headerPerChannel) * channels;
    const std::int64_t perSample = bits * channels;
    // No channels would mean dividing by zero. A block that holds exactly its headers passes and
    // yields just `headerSamples`.
    if (coded < 0 || perSample == 0) {
        return 0;
    }
    return std::llround(static_cast<double>(coded * 8) / static_cast<double>(perSample)) +
           headerSamples;
}

// Every path returns a string literal, so the pointer is never null and stays valid.
const char16_t* TagName(std::uint32_t tag) {
    switch (tag) {
    case 1:
        return u"PCM";
    case 2:
        return u"Microsoft ADPCM";
    case 3:
        return u"MV's *UNREGISTERED* ADPCM";
    case 5:
        return u"IBM CVSD";
    case 6:
        return u"A-Law";
    case 7:
        return u"u-Law";
    case 16:
        return u"OKI ADPCM";
    case 17:
        return u"Intel® DVI ADPCM";
    case 18:
        return u"Media Space ADPCM";
    case 19:
        return u"Sierra ADPCM";
    case 20:
        return u"CCITT G.723 ADPCM";
    case 21:
        return u"DIGI STD";
    case 22:
        return u"DIGI FIX";
    case 32:
        return u"Yamaha ADPCM";
    case 33:
        return u"Sonarc";
    case 34:
        return u"DSP Group TrueSpeech";
    case 35:
        return u"Echo SC1";
    case 36:
        return u"Audiofile AF36";
    case 37:
        return u"APTX";
    case 38:
        return u"Audiofile AF10";
    case 48:
        return u"Dolby AC2";
    case 49:
        return u"GSM 6.10";
    case 64:
        return u"CCITT G.721 ADPCM";
    case 512:
        return u"Creative Labs ADPCM";
    default:
        return u"UNKNOWN";
    }
}

} // namespace

WaveFormatFacts ApplyWaveFormatTag(std::uint32_t tag, std::uint32_t channels,
                                   std::uint32_t samplesPerSec, std::int64_t bits,
                                   std::int64_t blockAlign, std::int64_t avgBytesPerSec) {
    // samplesPerBlock starts at 0, which means not shown; only the cases that know a count set it.
    WaveFormatFacts facts{QString::fromUtf16(TagName(tag)), bits, blockAlign, avgBytesPerSec, 0};
    switch (tag) {
    case 2:
        facts.bits = 4;
        // With one channel and a block of 256 bytes: 256 - 7 = 249 bytes, 1992 bits, 498 samples
        // of 4 bits, plus 2 from the header, gives 500.
        facts.samplesPerBlock = AdpcmSamplesPerBlock(facts.blockAlign, channels, 4, 7, 2);
        break;
    case 5:
        facts.bits = 1;
        facts.blockAlign = 2048;
        // Each listed byte rate is the sample rate divided by 8, one bit a sample: 14400 gives
        // 1800. The channel count plays no part, and at other rates the caller's byte rate stays.
        switch (samplesPerSec) {
        case 14400:
            facts.avgBytesPerSec = 1800;
            break;
        case 19200:
            facts.avgBytesPerSec = 2400;
            break;
        case 24000:
            facts.avgBytesPerSec = 3000;
            break;
        case 28800:
            facts.avgBytesPerSec = 3600;
            break;
        case 33600:
            facts.avgBytesPerSec = 4200;
            break;
        case 38400:
            facts.avgBytesPerSec = 4800;
            break;
        default:
            break;
        }
        break;
    case 6:
    case 7:
        facts.bits = 8;
        break;
    case 16:
        // The block alignment picks the bits here; with any value but 1, 3 or 6 the caller's bits
        // stay.
        if (facts.blockAlign == 1) {
            facts.bits = 4;
        } else if (facts.blockAlign == 3 || facts.blockAlign == 6) {
            facts.bits = 3;
        }
        break;
    case 17:
        facts.bits = 4;
        // One channel and 256 bytes: 252 coded bytes hold 504 samples, plus 1 from the header,
        // gives 505.
        facts.samplesPerBlock = AdpcmSamplesPerBlock(facts.blockAlign, channels, 4, 4, 1);
        break;
    case 32:
    case 512:
        facts.bits = 4;
        break;
    case 34:
        facts.bits = 0;
        facts.samplesPerBlock = 240;
        break;
    case 35:
        facts.bits = 0;
        break;
    case 37:
        facts.bits = 4;
        // Four bits are half a byte for each sample and channel: 2 channels at 44100 give 44100
        // bytes a second.
        facts.avgBytesPerSec =
            std::llround(static_cast<double>(channels) * static_cast<double>(samplesPerSec) / 2.0);
        break;
    case 48:
        // The block alignment has to be settled before the byte rate, which is computed from it.
        // Two channels at 48000 give 336, then 48000 * 336 / 512 = 31500. At an unlisted rate the
        // caller's alignment goes into that formula.
        switch (samplesPerSec) {
        case 32000:
            facts.blockAlign = static_cast<std::int64_t>(channels) * 190;
            break;
        case 44100:
            facts.blockAlign = static_cast<std::int64_t>(channels) * 184;
            break;
        case 48000:
            facts.blockAlign = static_cast<std::int64_t>(channels) * 168;
            break;
        default:
            break;
        }
        facts.bits = 3;
        facts.avgBytesPerSec = std::llround(static_cast<double>(samplesPerSec) *
                                            static_cast<double>(facts.blockAlign) / 512.0);
        break;
    default:
        break;
    }
    return facts;
}

} // namespace kv::info
