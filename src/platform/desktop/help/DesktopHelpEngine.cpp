/*
 * Answers requests for help by steering one window. The Show methods get it through Window(),
 * which builds it from the parsed index on first use, then pick a topic or tab and bring it
 * forward. ShowTopic first looks its context number up in the index and falls back to the contents
 * page when there is no entry. FindHelpDir works out a folder that an engine can be given.
 */
#include "platform/desktop/help/DesktopHelpEngine.h"

#include "platform/desktop/help/HelpWindow.h"

#include <QCoreApplication>
#include <QDir>

namespace kv::platform {

DesktopHelpEngine::DesktopHelpEngine(QString helpDir) : helpDir_(std::move(helpDir)) {}

DesktopHelpEngine::~DesktopHelpEngine() {
    // The window has no parent to delete it, so the engine does; the pointer reads null if the
    // window is already gone.
    delete window_.data();
}

// Read once: the topics are the program's own and do not change while it runs.
const HelpIndex& DesktopHelpEngine::Index() {
    if (!index_) {
        // A failed read is kept too, as an index with a problem, so it is not tried again.
        index_ = ReadHelpIndex(helpDir_);
    }
    return *index_;
}

HelpWindow& DesktopHelpEngine::Window() {
    if (!window_) {
        window_ = new HelpWindow(helpDir_, Index());
        // Closing only hides the window, so its history and typed words are there next time.
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    return *window_;
}

void DesktopHelpEngine::ShowContents() {
    HelpWindow& window = Window();
    window.ShowContentsTab();
    window.ShowTopicFile(kContentsTopic);
    window.BringToFront();
}

void DesktopHelpEngine::ShowKeywordSearch() {
    HelpWindow& window = Window();
    if (!window.ShowsATopic()) {
        window.ShowTopicFile(kContentsTopic);
    }
    // The tab comes after the window is shown, so that its text field ends up with the keyboard.
    window.BringToFront();
    window.ShowIndexTab();
}

void DesktopHelpEngine::ShowHowToUseHelp() {
    HelpWindow& window = Window();
    window.ShowTopicFile(kHowToUseHelpTopic);
    window.BringToFront();
}

void DesktopHelpEngine::ShowTopic(int context) {
    const HelpIndex& index = Index();
    const auto found = index.topicOfContext.find(context);
    if (found == index.topicOfContext.end()) {
        ShowContents();
        return;
    }
    HelpWindow& window = Window();
    window.ShowTopicFile(found->second);
    window.BringToFront();
}

QString FindHelpDir() {
    return FindHelpDir(QCoreApplication::applicationDirPath());
}

QString FindHelpDir(const QString& programDir) {
    const QDir bin(programDir);
    for (const QString& candidate :
         {bin.filePath(QStringLiteral("share/kestrelvista95/help")),
          bin.filePath(QStringLiteral("../share/kestrelvista95/help"))}) {
        // For a program in /opt/app/bin the second candidate lies under /opt/app/bin/../share,
        // which cleanPath turns into /opt/app/share.
        if (QDir(candidate).exists()) {
            return QDir::cleanPath(candidate);
        }
    }
    return QDir::cleanPath(bin.filePath(QStringLiteral("share/kestrelvista95/help")));
}

} // namespace kv::platform
