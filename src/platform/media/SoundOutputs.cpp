/*
 * Finds out which sound outputs open by listing the names whose server or device exists and
 * letting mpv or FluidSynth try them. One process-wide state keeps each probe's answer, and
 * outputs given from outside take precedence over it. The driver getters hold the state's lock
 * while they probe, so a second caller waits and then reads the kept answer. The candidate lists
 * do not touch that state, which lets the probes use them under the lock.
 */
#include "platform/media/SoundOutputs.h"

#include "platform/media/EngineOptions.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <clocale>
#include <fluidsynth.h>
#include <mpv/client.h>
#include <mutex>
#include <unistd.h>

namespace kv::media {

namespace {

// The probe's silence never keeps the program waiting longer than this.
constexpr int kProbeLimitMs = 3'000;

struct OutputState {
    // Not recursive: nothing that runs while it is held, the probes included, may call a function
    // that takes it again.
    std::mutex lock;
    std::optional<SoundOutputs> given;
    // What the probes found, each asked for the first time it is needed.
    std::optional<QByteArray> wave;
    // nullopt means not probed yet; an empty array means probed and nothing opened. The empty
    // answer is kept too, so a failed probe is not repeated.
    std::optional<QByteArray> midi;
};

OutputState& State() {
    static OutputState state;
    return state;
}

// Without XDG_RUNTIME_DIR, user 1000 gets /run/user/1000.
QString RuntimeDir() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? QStringLiteral("/run/user/%1").arg(getuid())
                             : QString::fromLocal8Bit(runtime);
}

bool PulseServerExists() {
    // A set PULSE_SERVER counts without a look at the socket, since it may name a server that has
    // none in the runtime directory.
    return !qgetenv("PULSE_SERVER").isEmpty() ||
           QFileInfo::exists(RuntimeDir() + QStringLiteral("/pulse/native"));
}

bool PipeWireServerExists() {
    return QFileInfo::exists(RuntimeDir() + QStringLiteral("/pipewire-0"));
}

// A kernel sound device that plays: /dev/snd/pcmC<card>D<device>p.
bool PlaybackDeviceExists() {
    // Device nodes are neither plain files nor directories, so QDir lists them only with the
    // System filter. The final p keeps capture devices out: pcmC0D3p matches, pcmC0D3c does not.
    const QStringList devices =
        QDir(QStringLiteral("/dev/snd")).entryList({QStringLiteral("pcmC*D*p")}, QDir::System);
    return !devices.isEmpty();
}

// The order of the checks is the order of preference. With a Pulse server and a kernel device but
// no PipeWire, the wave list is "pulse,alsa"; with none of them it is empty.
QByteArray Candidates(const char* pulse, const char* pipewire, const char* alsa) {
    QList<QByteArray> names;
    if (PulseServerExists()) {
        names.push_back(pulse);
    }
    if (PipeWireServerExists()) {
        names.push_back(pipewire);
    }
    if (PlaybackDeviceExists()) {
        names.push_back(alsa);
    }
    return names.join(',');
}

// The movie engine plays a moment of generated silence through the candidates, without the
// null output to fall back on; the output it opened is the wave output.
QByteArray ProbeWaveOutput() {
    const QByteArray candidates = WaveOutputCandidates();
    if (candidates.isEmpty()) {
        return {};
    }
    // mpv_create returns null unless LC_NUMERIC is "C", and Qt may have set it from the
    // environment. The setting holds for the whole process.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* engine = mpv_create();
    if (!engine) {
        return {};
    }
    const EngineOption options[] = {
        {"config", "no"},
        {"terminal", "no"},
        {"video", "no"},
        {"vo", "null"},
        {"volume", "0"},
        {"ao", candidates.constData()},
        {"audio-fallback-to-null", "no"},
    };
    QByteArray opened;
    if (SetEngineOptions(engine, options) && mpv_initialize(engine) >= 0) {
        // The command returns before the file plays, so success here says nothing about the
        // output; the events below do.
        const char* command[] = {"loadfile", "av://lavfi:anullsrc=d=0.2", nullptr};
        if (mpv_command(engine, command) >= 0) {
            const QDeadlineTimer deadline(kProbeLimitMs);
            while (!deadline.hasExpired()) {
                // The wait is in seconds: 2500 ms left gives 2.501. The extra millisecond keeps
                // the last wait from being zero and carries it past the deadline.
                const mpv_event* event = mpv_wait_event(
                    engine, static_cast<double>(deadline.remainingTime()) / 1000.0 + 0.001);
                if (event->event_id == MPV_EVENT_PLAYBACK_RESTART) {
                    // The output is open once the play has begun.
                    if (char* ao = mpv_get_property_string(engine, "current-ao")) {
                        // The assignment copies the name, so mpv's string can be freed right
                        // after.
                        opened = ao;
                        mpv_free(ao);
                    }
                    break;
                }
                // An end before playback began, or a wait that ran out (MPV_EVENT_NONE), leaves
                // the result empty. Other events go round the loop again.
                if (event->event_id == MPV_EVENT_END_FILE ||
                    event->event_id == MPV_EVENT_SHUTDOWN || event->event_id == MPV_EVENT_NONE) {
                    break;
                }
            }
        }
    }
    mpv_terminate_destroy(engine);
    return opened == "null" ? QByteArray() : opened;
}

// The synthesizer opens each candidate driver in turn; the first that opens is kept.
QByteArray ProbeMidiDriver() {
    const QByteArray candidates = MidiDriverCandidates();
    if (candidates.isEmpty()) {
        return {};
    }
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings) {
        return {};
    }
    // A driver that does not open is no news here: its complaint is not printed.
    const fluid_log_function_t complain = fluid_set_log_function(FLUID_ERR, nullptr, nullptr);
    QByteArray opened;
    if (fluid_synth_t* synth = new_fluid_synth(settings)) {
        for (const QByteArray& name : candidates.split(',')) {
            if (fluid_settings_setstr(settings, "audio.driver", name.constData()) != FLUID_OK) {
                continue;
            }
            if (fluid_audio_driver_t* driver = new_fluid_audio_driver(settings, synth)) {
                // The driver goes before the synthesizer because its thread draws samples from it;
                // the settings go last because both were made from them.
                delete_fluid_audio_driver(driver);
                opened = name;
                break;
            }
        }
        delete_fluid_synth(synth);
    }
    delete_fluid_settings(settings);
    // The log handler is shared by the whole process, so the earlier one is put back once the
    // probe is over.
    fluid_set_log_function(FLUID_ERR, complain, nullptr);
    return opened;
}

} // namespace

QByteArray WaveOutputCandidates() {
    return Candidates("pulse", "pipewire", "alsa");
}

// Same checks and order as the wave list; only the Pulse name differs between the two libraries.
QByteArray MidiDriverCandidates() {
    return Candidates("pulseaudio", "pipewire", "alsa");
}

QByteArray WaveOutputDriver() {
    OutputState& state = State();
    const std::lock_guard guard(state.lock);
    if (state.given) {
        return state.given->waveDriver;
    }
    if (!state.wave) {
        state.wave = ProbeWaveOutput();
    }
    return *state.wave;
}

QByteArray MidiOutputDriver() {
    OutputState& state = State();
    const std::lock_guard guard(state.lock);
    if (state.given) {
        return state.given->midiDriver;
    }
    if (!state.midi) {
        state.midi = ProbeMidiDriver();
    }
    return *state.midi;
}

bool WaveOutputLikely() {
    {
        OutputState& state = State();
        const std::lock_guard guard(state.lock);
        if (state.given) {
            return !state.given->waveDriver.isEmpty();
        }
    }
    // Looked up afresh on each call and without the lock. It ignores what a probe found, so this
    // can be true while WaveOutputDriver() returns an empty name.
    return !WaveOutputCandidates().isEmpty();
}

bool MidiOutputLikely() {
    {
        OutputState& state = State();
        const std::lock_guard guard(state.lock);
        if (state.given) {
            return !state.given->midiDriver.isEmpty();
        }
    }
    return !MidiDriverCandidates().isEmpty();
}

void UseSoundOutputs(std::optional<SoundOutputs> outputs) {
    OutputState& state = State();
    const std::lock_guard guard(state.lock);
    // The probes' answers stay in place, so a later nullopt brings them back without probing
    // again. Given outputs with an empty name mean that nothing opens, not that a probe is wanted.
    state.given = std::move(outputs);
}

} // namespace kv::media
