/*
 * Answers which wave and MIDI outputs exist and what they are called. The names start from the
 * driver lookups and the SoundFont path; the MIDI count is derived from the synthesizer's name,
 * the wave count from the driver. The capability queries check the device number against those
 * counts before they fill anything in. No device state is kept here between calls.
 */
#include "platform/media/OutputDevices.h"

#include "platform/media/MediaDevices.h"
#include "platform/media/SoundOutputs.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <fluidsynth.h>

namespace kv::media {

namespace {

// The first card of the kernel's sound card list: " 0 [PCH ]: HDA-Intel - HDA Intel PCH".
QString FirstSoundCard() {
    QFile cards(QStringLiteral("/proc/asound/cards"));
    if (!cards.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return QString();
    }
    // For "0 [PCH ]: HDA-Intel - HDA Intel PCH" the capture is "HDA Intel PCH". The lazy part
    // stops at the first " - ", so a card name that itself contains " - " stays whole.
    static const QRegularExpression kCard(
        QStringLiteral("^\\s*\\d+\\s*\\[[^\\]]*\\]:\\s*.*? - (.+)$"));
    // Both the number of lines and their length are bounded, so the read ends whatever the list
    // holds.
    for (int lines = 0; lines < 64 && !cards.atEnd(); ++lines) {
        const QString line = QString::fromUtf8(cards.readLine(1024)).trimmed();
        const QRegularExpressionMatch match = kCard.match(line);
        if (match.hasMatch()) {
            return match.captured(1).trimmed();
        }
    }
    return QString();
}

// The polyphony the synthesizer is set up with, from its settings defaults (no synthesizer
// is started for this).
int SynthesizerPolyphony() {
    fluid_settings_t* settings = new_fluid_settings();
    int polyphony = 0;
    if (settings) {
        if (fluid_settings_getint_default(settings, "synth.polyphony", &polyphony) != FLUID_OK) {
            polyphony = 0;
        }
        delete_fluid_settings(settings);
    }
    return polyphony;
}

} // namespace

QString NoOutputDeviceName() {
    return QStringLiteral("None");
}

QString WaveOutputName(bool headless) {
    if (headless) {
        return QStringLiteral("Headless audio");
    }
    const QByteArray driver = WaveOutputDriver();
    if (driver == "pipewire") {
        return QStringLiteral("PipeWire audio");
    }
    if (driver == "pulse") {
        return QStringLiteral("PulseAudio sound server");
    }
    if (driver.isEmpty()) {
        return QString();
    }
    const QString card = FirstSoundCard();
    // Any other driver plays straight to a card, named from the kernel's list when that can be
    // read.
    return card.isEmpty() ? QStringLiteral("Default audio output") : card;
}

QString MidiSynthesizerName(bool headless) {
    const QString soundFont = DefaultSoundFontPath();
    // The SoundFont is needed even when headless; only the audio driver is waived then.
    if (soundFont.isEmpty() || (!headless && MidiOutputDriver().isEmpty())) {
        return QString();
    }
    return QStringLiteral("FluidSynth with ") + QFileInfo(soundFont).fileName();
}

int waveOutGetNumDevs(bool headless) {
    return headless || !WaveOutputDriver().isEmpty() ? 1 : 0;
}

int midiOutGetNumDevs(bool headless) {
    return MidiSynthesizerName(headless).isEmpty() ? 0 : 1;
}

std::optional<WaveOutCaps> waveOutGetDevCaps(int device, bool headless) {
    // At most one device exists, so 0 is the only number that can pass.
    if (device < 0 || device >= waveOutGetNumDevs(headless)) {
        return std::nullopt;
    }
    return WaveOutCaps{WaveOutputName(headless)};
}

std::optional<MidiOutCaps> MidiOutGetDevCaps(int device, bool headless) {
    if (device < 0 || device >= midiOutGetNumDevs(headless)) {
        return std::nullopt;
    }
    MidiOutCaps caps;
    caps.productName = MidiSynthesizerName(headless);
    // Stays 0 when the library gives no default; the notes take the same figure.
    caps.voices = SynthesizerPolyphony();
    caps.notes = caps.voices;
    caps.channelMask = 0xFFFF; // the synthesizer plays all 16 channels
    return caps;
}

} // namespace kv::media
