#include "platform/media/OutputDevices.h"

#include "platform/media/MediaDevices.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <fluidsynth.h>
#include <unistd.h>

namespace kv::media {

namespace {

// The first card of the kernel's sound card list: " 0 [PCH ]: HDA-Intel - HDA Intel PCH".
QString FirstSoundCard() {
    QFile cards(QStringLiteral("/proc/asound/cards"));
    if (!cards.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return QString();
    }
    static const QRegularExpression kCard(
        QStringLiteral("^\\s*\\d+\\s*\\[[^\\]]*\\]:\\s*.*? - (.+)$"));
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

QString WaveOutputName(bool headless) {
    if (headless) {
        return QStringLiteral("Headless audio");
    }
    // The sound server the movie engine tries first, then the card it would fall back to.
    const QString runtime = QStringLiteral("/run/user/%1/").arg(getuid());
    if (QFileInfo::exists(runtime + QStringLiteral("pipewire-0"))) {
        return QStringLiteral("PipeWire audio");
    }
    if (QFileInfo::exists(runtime + QStringLiteral("pulse/native"))) {
        return QStringLiteral("PulseAudio sound server");
    }
    const QString card = FirstSoundCard();
    return card.isEmpty() ? QStringLiteral("Default audio output") : card;
}

QString MidiSynthesizerName() {
    const QString soundFont = DefaultSoundFontPath();
    if (soundFont.isEmpty()) {
        return QString();
    }
    return QStringLiteral("FluidSynth with ") + QFileInfo(soundFont).fileName();
}

int waveOutGetNumDevs() {
    return 1;
}

int midiOutGetNumDevs() {
    return DefaultSoundFontPath().isEmpty() ? 0 : 1;
}

std::optional<WaveOutCaps> waveOutGetDevCaps(int device, bool headless) {
    if (device < 0 || device >= waveOutGetNumDevs()) {
        return std::nullopt;
    }
    return WaveOutCaps{WaveOutputName(headless)};
}

std::optional<MidiOutCaps> MidiOutGetDevCaps(int device) {
    if (device < 0 || device >= midiOutGetNumDevs()) {
        return std::nullopt;
    }
    MidiOutCaps caps;
    caps.productName = MidiSynthesizerName();
    caps.voices = SynthesizerPolyphony();
    caps.notes = caps.voices;
    caps.channelMask = 0xFFFF; // the synthesizer plays all 16 channels
    return caps;
}

} // namespace kv::media
