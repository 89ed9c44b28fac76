/*
 * Forwards the progress calls of an operation to a StatusDialog that exists only from the first
 * ShowProgress on. Calls made before that do nothing. HideProgress merely hides the window, so a
 * later ShowFiles can bring it back unless Cancel was pressed.
 */
#include "files/copy/StatusProgress.h"

#include "platform/desktop/help/ContextHelp.h"
#include "platform/desktop/help/HelpContexts.h"

namespace kv::files {

StatusProgress::StatusProgress(QWidget* parent, platform::HelpEngine* help)
    : parent_(parent), help_(help) {}

StatusProgress::~StatusProgress() = default;

void StatusProgress::ShowProgress(const QString& caption, const QString& fileLabel,
                                  qint64 totalBytes, std::atomic<bool>* cancel) {
    // A new window for each operation, so target lines hidden by a delete are back for the next
    // copy.
    status_ = std::make_unique<StatusDialog>(parent_);
    if (help_) {
        platform::InstallContextHelp(*status_, *help_, platform::help::kMoveCopyDelete);
    }
    status_->Start(caption, fileLabel, totalBytes, cancel);
}

void StatusProgress::HideTargetLines() {
    if (status_) {
        status_->HideTargetLines();
    }
}

void StatusProgress::ShowFiles(const QString& source, const QString& target) {
    if (status_) {
        status_->ShowFiles(source, target);
    }
}

void StatusProgress::ShowBlocks(int lit, int percent) {
    if (status_) {
        status_->ShowBlocks(lit, percent);
    }
}

void StatusProgress::HideProgress() {
    if (status_) {
        status_->hide();
    }
}

} // namespace kv::files
