#pragma once

#include "platform/desktop/Services.h"
#include "play/Playback.h"
#include "settings/Store.h"
#include "settings/WindowsKind.h"
#include "shell/MediaTypes.h"
#include "shell/Selection.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace kv::app {

// The values every part of the program reads, set once at start-up.
struct ProcessValues {
    QString AppTitle = QStringLiteral("Kestrelvista 95");
    settings::WindowsKind WindowsKind = settings::WindowsKind::Win95;
    int TwipsPerPixelX = 15;
    int TwipsPerPixelY = 15;
    double ScaleX = 1.0;
    double ScaleY = 1.0;
    QString WindowsDir;
    bool Loading = false;
    long QuickTimeVersion = 0;
};

// How this run was started.
struct StartOptions {
    QString programHome;
    QString shareDir;
    std::optional<settings::WindowsKind> windowsKind;
    // Absolute, resolved against the start directory; the first one's folder opens.
    QList<QByteArray> commandLineFiles;
    bool effects = true; // --no-effects turns the opening effects off
    bool headlessMedia = false;
    // The desktop's session bus is connected beside the start once it is the only copy (the
    // window program's own starts; a test's start leaves the bus alone).
    bool connectSessionBusAhead = false;
};

// Everything process-wide, owned in one place and handed to each form by reference. A test
// builds its own with a temporary home and scripted services.
class Session {
public:
    Session(StartOptions startOptions, platform::Services platformServices)
        : options(std::move(startOptions)), services(std::move(platformServices)),
          settings(options.programHome) {}

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The opening effects run when the preference and this run allow them.
    bool EffectsOn() const { return options.effects && settings.init.flagA == 1; }

    StartOptions options;
    platform::Services services;
    ProcessValues app;
    settings::Store settings;
    shell::MediaTypeTable mediaTypes;
    shell::Selection selection;
    // The open media element's state.
    play::Playback playback;
    // The current drive and directory of the browser as bytes, ending in "/"; never the
    // process's.
    QByteArray currentDir;
    QString currentBatchName;
    // A copy, move or delete, a batch run or a search is under way: the other file commands
    // beep instead of starting.
    bool FileOperationBusy = false;
};

} // namespace kv::app
