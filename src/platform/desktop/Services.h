#pragma once

#include "platform/desktop/SystemFacts.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace kv::platform {

// Message boxes. `style` and the reply follow MessageStyle.h.
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual int MessageBox(const QString& text, int style, const QString& title) = 0;
    // The window the boxes belong to and are centred on, once it exists; null before.
    virtual void SetMainWindow(QWidget* window) { (void)window; }
};

class Sounds {
public:
    virtual ~Sounds() = default;
    virtual void Beep() = 0;
    // Plays a wave file; `wait` returns only when it has finished. A file that does not
    // exist or does not play is silent.
    virtual void PlayWave(const QString& path, bool wait) = 0;
};

// What the screen and the window manager measure.
class ScreenMetrics {
public:
    virtual ~ScreenMetrics() = default;
    virtual double LogicalDpiX() const = 0;
    virtual double LogicalDpiY() const = 0;
    virtual int CaptionHeight() const = 0;
    virtual int MenuHeight() const = 0;
    virtual int FrameWidth() const = 0;
    virtual QColor Highlight() const = 0;
    virtual QColor HighlightText() const = 0;
};

// One running program per user and program home.
class InstanceLock {
public:
    virtual ~InstanceLock() = default;
    // True when this is the only instance; it then answers later starts.
    virtual bool Acquire() = 0;
    // Asks the instance that holds the lock to come to the front and, when `files` (absolute
    // paths, bytes as on disk) is not empty, to select them; true when it was told.
    virtual bool ActivateOther(const QList<QByteArray>& files) = 0;
    // Called in the first instance when a later start asks it to come forward.
    std::function<void()> onActivate;
    // Called in the first instance, after onActivate, with the files a later start was given.
    std::function<void(const QList<QByteArray>& files)> onFilesForwarded;
};

// The program's help: topics by context number, the contents, the keyword index and search.
class HelpEngine {
public:
    virtual ~HelpEngine() = default;
    virtual void ShowContents() = 0;
    virtual void ShowKeywordSearch() = 0;
    virtual void ShowHowToUseHelp() = 0;
    // A context number without a topic of its own shows the contents.
    virtual void ShowTopic(int context) = 0;
};

// Starts programs from argument vectors of bytes (never through a shell) and opens documents
// with the desktop's default application for their type.
class ProgramStarter {
public:
    // OpenWithDefault: no application is registered for the file's type.
    static constexpr int kNoDefaultApplication = -1;

    virtual ~ProgramStarter() = default;
    // Starts argv[0] with the arguments `argv` in `workingDir`, in a session of its own; 0 when
    // the program runs, else the errno of the failed start.
    virtual int Start(const QList<QByteArray>& argv, const QByteArray& workingDir) = 0;
    // 0 when the default application was started for `path`, kNoDefaultApplication, or an errno.
    virtual int OpenWithDefault(const QByteArray& path) = 0;
};

struct Services {
    std::unique_ptr<Prompter> prompter;
    std::unique_ptr<Sounds> sounds;
    std::unique_ptr<ScreenMetrics> screen;
    std::unique_ptr<InstanceLock> instance;
    std::unique_ptr<HelpEngine> help;
    std::unique_ptr<ProgramStarter> starter;
    std::unique_ptr<SystemFacts> facts;
};

// The real desktop: Qt message boxes, the primary screen, a per-user local socket named after
// the program home. The sounds come from the media engine (media::EngineSounds).
Services MakeDesktopServices(const QString& programHome);

} // namespace kv::platform
