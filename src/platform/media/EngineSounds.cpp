/*
 * Plays one short sound at a time, with a fresh movie engine for each. PlayWave stops the sound
 * before it, starts an engine and loads the file; then it either blocks until the end or returns
 * and lets the engine's wakeup callback queue DrainEvents on this object's thread. Both ways end
 * in Stop, which destroys the engine, so a non-null `engine_` means that a sound is under way.
 */
#include "platform/media/EngineSounds.h"

#include "platform/media/EngineOptions.h"
#include "platform/media/WaveOutVolume.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMetaObject>
#include <clocale>
#include <mpv/client.h>

namespace kv::media {

namespace {

// A wait for a sound never outlasts this, whatever the file claims.
constexpr int kLongestWaitMs = 60'000;

mpv_handle* StartEngine(bool headless) {
    const EngineAudio audio = EngineAudioFor(headless);
    if (!audio.sound) {
        return nullptr; // no output opens here: the sound is not played
    }
    // mpv_create fails unless the numeric locale is "C", and a Qt application may have taken
    // another from the environment.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* engine = mpv_create();
    if (!engine) {
        return nullptr;
    }
    // Short sounds play through the wave output at its volume.
    const QByteArray volume = QByteArray::number(100.0 * WaveOutLevel());
    // The entries point into `audio.output` and `volume`, so both must live until the options are
    // set.
    const EngineOption options[] = {
        {"config", "no"},
        {"terminal", "no"},
        {"vo", "null"},
        {"video", "no"},
        {"ao", audio.output.constData()},
        {"audio-fallback-to-null", "no"},
        {"volume", volume.constData()},
    };
    if (!SetEngineOptions(engine, options) || mpv_initialize(engine) < 0) {
        mpv_terminate_destroy(engine);
        return nullptr;
    }
    return engine;
}

} // namespace

EngineSounds::EngineSounds(QString baseDir, bool headless)
    : baseDir_(std::move(baseDir)), headless_(headless) {}

EngineSounds::~EngineSounds() {
    Stop();
}

void EngineSounds::Beep() {
    QApplication::beep();
}

QString EngineSounds::ResolveSound(const QString& name) const {
    if (name.isEmpty()) {
        return QString();
    }
    return QDir::isAbsolutePath(name) ? name : QDir(baseDir_).filePath(name);
}

void EngineSounds::Stop() {
    if (engine_) {
        // The callback holds a pointer to this object, so it is taken off before the engine winds
        // down.
        mpv_set_wakeup_callback(engine_, nullptr, nullptr);
        mpv_terminate_destroy(engine_);
        engine_ = nullptr;
    }
}

void EngineSounds::PlayWave(const QString& path, bool wait) {
    Stop();
    const QString file = ResolveSound(path);
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        return;
    }
    engine_ = StartEngine(headless_);
    if (!engine_) {
        return;
    }
    const QByteArray name = QFile::encodeName(file);
    const char* command[] = {"loadfile", name.constData(), nullptr};
    if (mpv_command(engine_, command) < 0) {
        Stop();
        return;
    }
    if (wait) {
        QElapsedTimer waited;
        waited.start();
        while (engine_ && waited.elapsed() < kLongestWaitMs) {
            // The quarter-second limit lets the loop look at the clock again when the engine sends
            // nothing. This blocks the calling thread.
            const mpv_event* event = mpv_wait_event(engine_, 0.25);
            if (event->event_id == MPV_EVENT_END_FILE || event->event_id == MPV_EVENT_SHUTDOWN) {
                break;
            }
        }
        Stop();
        return;
    }
    // The engine calls back on its own thread; the events are read on ours.
    mpv_set_wakeup_callback(
        engine_,
        [](void* context) {
            // The engine's functions must not be called from inside its callback, so the reading
            // is queued to this object's event loop.
            QMetaObject::invokeMethod(static_cast<EngineSounds*>(context),
                                      &EngineSounds::DrainEvents, Qt::QueuedConnection);
        },
        this);
}

void EngineSounds::DrainEvents() {
    // A queued call can arrive after Stop has cleared the engine, and then does nothing. The queue
    // is read until empty, because one wakeup may stand for several events.
    while (engine_) {
        const mpv_event* event = mpv_wait_event(engine_, 0);
        if (event->event_id == MPV_EVENT_NONE) {
            return;
        }
        if (event->event_id == MPV_EVENT_END_FILE || event->event_id == MPV_EVENT_SHUTDOWN) {
            Stop();
            return;
        }
    }
}

} // namespace kv::media
