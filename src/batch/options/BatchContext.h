#pragma once

#include "files/AttributeAnswer.h"
#include "files/SoundPlayer.h"
#include "platform/desktop/Services.h"
#include "platform/fs/copy/FileIo.h"

#include <QByteArray>
#include <functional>

class QWidget;

namespace kv::settings {
class Store;
}

namespace kv::batch {

// What the options dialog and the batch run take from the session and the main window.
// app/ fills it; the hooks left empty do nothing.
struct BatchContext {
    settings::Store* settings = nullptr;
    platform::Prompter* prompter = nullptr;
    platform::Sounds* beeper = nullptr;
    const files::SoundPlayer* sounds = nullptr;
    platform::HelpEngine* help = nullptr;
    fs::FileIo* io = &fs::SystemIo();
    // The session's file-operation flag: while it is set other file commands beep.
    bool* busy = nullptr;
    // The program's home (BATCHLOG.TXT, BATCHUNDO.TXT).
    QByteArray home;
    // The main window's folder (ending in "/") and the batch file last chosen.
    std::function<QByteArray()> currentDir;
    std::function<QByteArray()> batchFile;
    // The folder the last save or run went to; kept for the next opening.
    QByteArray lastTarget;
    bool hiddenShown = false;
    QWidget* mainWindow = nullptr;

    std::function<void()> closeMedia;
    std::function<void()> clearHighlight;
    std::function<void()> refreshLists;
    std::function<void()> refreshDriveInfo;
    std::function<files::AttributeAnswer(const QByteArray& path)> askAttributes;
    // Creates a folder under `parent` through the create-directory dialog; true when made.
    std::function<bool(const QByteArray& parent)> createDirectory;
    // Opens the error log with the desktop's text viewer.
    std::function<void(const QByteArray& path)> openLog;
    // A file the single-image save wrote (the search results take it).
    std::function<void(const QByteArray& path, qint64 size)> fileSaved;
};

} // namespace kv::batch
