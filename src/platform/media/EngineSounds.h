#pragma once

#include "platform/desktop/Services.h"

#include <QObject>
#include <QString>

struct mpv_handle;

namespace kv::media {

// Short sounds through the movie engine's audio path. A new sound stops the one playing, as
// the system's sound call did; with `headless` the audio goes to a sink that keeps real time
// and discards it, and when no wave output opens here no sound is played.
class EngineSounds final : public QObject, public platform::Sounds {
    Q_OBJECT
public:
    EngineSounds(QString baseDir, bool headless);
    ~EngineSounds() override;

    void Beep() override;
    void PlayWave(const QString& path, bool wait) override;

    // The file a sound name stands for: a relative name is looked up in the program home.
    QString ResolveSound(const QString& name) const;
    bool Playing() const { return engine_ != nullptr; }

private:
    void DrainEvents();
    void Stop();

    QString baseDir_;
    bool headless_;
    mpv_handle* engine_ = nullptr;
};

} // namespace kv::media
