/*
 * Turns what the media layer reports about output device 0 into the contexts that the information
 * routines read. Wave and video lines share one name lookup, while MIDI fills its own
 * capabilities. The `headlessMedia` flag goes along with each query, and nothing is kept between
 * calls.
 */
#include "app/InfoDeviceContexts.h"

#include "platform/media/OutputDevices.h"

namespace kv::app {

namespace {

// The device lines name the output that plays, or say that none opens here.
QString WaveOutName(const InfoDevices& devices) {
    const auto caps = media::waveOutGetDevCaps(0, devices.headlessMedia);
    return caps ? caps->productName : media::NoOutputDeviceName();
}

} // namespace

info::WaveInfoContext WaveContext(const InfoDevices& devices) {
    info::WaveInfoContext context;
    context.waveOutDeviceName = WaveOutName(devices);
    context.outputDescription = WaveOutName(devices);
    return context;
}

info::MidiInfoContext MidiContext(const InfoDevices& devices) {
    info::MidiInfoContext context;
    // Without a device only the name is filled in; voices, notes and channel mask keep the
    // defaults of a fresh context.
    if (const auto caps = media::MidiOutGetDevCaps(0, devices.headlessMedia)) {
        context.caps.name = caps->productName;
        context.caps.voices = static_cast<std::uint16_t>(caps->voices);
        context.caps.notes = static_cast<std::uint16_t>(caps->notes);
        context.caps.channelMask = caps->channelMask;
    } else {
        context.caps.name = media::NoOutputDeviceName();
    }
    // Empty without a device: the line then reads "N/A".
    context.outputDescription = media::MidiSynthesizerName(devices.headlessMedia);
    return context;
}

info::VideoInfoContext VideoContext(const InfoDevices& devices) {
    info::VideoInfoContext context;
    context.waveOutDeviceName = WaveOutName(devices);
    return context;
}

} // namespace kv::app
