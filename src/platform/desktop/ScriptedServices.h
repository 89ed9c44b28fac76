#pragma once

#include "platform/desktop/Services.h"

#include <QStringList>
#include <deque>
#include <vector>

namespace kv::platform {

// Services that answer from a script and record what was asked, for tests and for runs
// without a display (messages then go to standard error).
class ScriptedPrompter final : public Prompter {
public:
    struct Shown {
        QString text;
        int style;
        QString title;
    };
    int MessageBox(const QString& text, int style, const QString& title) override;
    void SetMainWindow(QWidget* window) override { mainWindow = window; }

    std::deque<int> replies; // answered in order; an empty script answers the first button
    std::vector<Shown> shown;
    bool echoToStandardError = false;
    QWidget* mainWindow = nullptr;
};

class ScriptedSounds final : public Sounds {
public:
    void Beep() override { ++beeps; }
    void PlayWave(const QString& path, bool wait) override { played.push_back({path, wait}); }
    int beeps = 0;
    struct Played {
        QString path;
        bool wait;
    };
    std::vector<Played> played;
};

class FixedScreenMetrics final : public ScreenMetrics {
public:
    double LogicalDpiX() const override { return dpiX; }
    double LogicalDpiY() const override { return dpiY; }
    int CaptionHeight() const override { return captionHeight; }
    int MenuHeight() const override { return menuHeight; }
    int FrameWidth() const override { return frameWidth; }
    QColor Highlight() const override { return highlight; }
    QColor HighlightText() const override { return highlightText; }

    double dpiX = 96;
    double dpiY = 96;
    int captionHeight = 20;
    int menuHeight = 22;
    int frameWidth = 4;
    QColor highlight = QColor(0, 0, 128);
    QColor highlightText = QColor(255, 255, 255);
};

class ScriptedInstanceLock final : public InstanceLock {
public:
    bool Acquire() override { return first; }
    bool ActivateOther(const QList<QByteArray>& files) override {
        ++activations;
        forwardedFiles.push_back(files);
        return true;
    }
    bool first = true;
    int activations = 0;
    QList<QList<QByteArray>> forwardedFiles; // what each ActivateOther was given, empty ones too
};

class ScriptedHelpEngine final : public HelpEngine {
public:
    void ShowContents() override { asked.push_back(QStringLiteral("contents")); }
    void ShowKeywordSearch() override { asked.push_back(QStringLiteral("search")); }
    void ShowHowToUseHelp() override { asked.push_back(QStringLiteral("how to use")); }
    void ShowTopic(int context) override {
        asked.push_back(QStringLiteral("topic %1").arg(context));
    }
    QStringList asked; // "contents", "search", "how to use", "topic 1009", in order
};

class ScriptedProgramStarter final : public ProgramStarter {
public:
    struct Started {
        QList<QByteArray> argv;
        QByteArray workingDir;
    };
    int Start(const QList<QByteArray>& argv, const QByteArray& workingDir) override {
        started.push_back({argv, workingDir});
        return startResult;
    }
    int OpenWithDefault(const QByteArray& path) override {
        opened.push_back(path);
        return openResult;
    }
    int startResult = 0;
    int openResult = 0;
    std::vector<Started> started;
    QList<QByteArray> opened;
};

// Facts of a machine as a test sets them; the defaults are an ordinary desktop.
class ScriptedSystemFacts final : public SystemFacts {
public:
    unsigned ProcessorFlags() const override { return processorFlags; }
    int FreeResourcesPercent() const override { return freeResourcesPercent; }
    qint64 FreeMemoryBytes() const override { return freeMemoryBytes; }
    int BitsPerPixel() const override { return bitsPerPixel; }
    int ColourPlanes() const override { return colourPlanes; }
    QSize ScreenPixels() const override { return screenPixels; }

    unsigned processorFlags = kFlagCpu486 | kFlagMathCoprocessor | kFlagEnhancedMode;
    int freeResourcesPercent = 50;
    qint64 freeMemoryBytes = qint64{8} << 30;
    int bitsPerPixel = 24;
    int colourPlanes = 1;
    QSize screenPixels{1280, 1024};
};

struct ScriptedServices {
    ScriptedPrompter* prompter;
    ScriptedSounds* sounds;
    FixedScreenMetrics* screen;
    ScriptedInstanceLock* instance;
    ScriptedHelpEngine* help;
    ScriptedProgramStarter* starter;
    ScriptedSystemFacts* facts;
};

// A bundle of scripted services; the returned pointers stay valid while `services` lives.
ScriptedServices MakeScriptedServices(Services& services);

} // namespace kv::platform
