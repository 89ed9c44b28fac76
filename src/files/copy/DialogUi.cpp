/*
 * Answers a file operation's questions with modal dialogs and passes its progress calls on to one
 * status window. Each question builds a new dialog on the stack, attaches help, runs it and
 * returns the reply, so no answer carries over from one question to the next. The status window is
 * a member and keeps its state between calls.
 */
#include "files/copy/DialogUi.h"

#include "files/copy/ConfirmFileDialog.h"
#include "platform/desktop/help/ContextHelp.h"
#include "platform/desktop/help/HelpContexts.h"

#include <QPushButton>

namespace kv::files {

DialogUi::DialogUi(QWidget* parent, TargetDialog::Services targetServices,
                   platform::HelpEngine* help)
    : parent_(parent), targetServices_(std::move(targetServices)), help_(help),
      progress_(parent, help) {}

DialogUi::~DialogUi() = default;

// Looks the Help button up by object name, so a dialog that names its button differently gets F1
// help only. The confirm dialogs have no such button and take the second branch, which needs a
// help engine because it dereferences the pointer.
void DialogUi::AddHelp(QDialog& dialog) {
    if (auto* button = dialog.findChild<QPushButton*>(QStringLiteral("CmdHelp"))) {
        platform::InstallDialogHelp(dialog, *button, help_, platform::help::kMoveCopyDelete);
    } else if (help_) {
        platform::InstallContextHelp(dialog, *help_, platform::help::kMoveCopyDelete);
    }
}

std::optional<QByteArray> DialogUi::ChooseTarget(const QString& op) {
    TargetDialog dialog(op, targetServices_, parent_);
    AddHelp(dialog);
    // Every result except kYes counts as a cancelled choice, so Target() is read only after the
    // dialog was confirmed.
    if (dialog.exec() != kYes) {
        return std::nullopt;
    }
    return dialog.Target();
}

int DialogUi::ConfirmCopy(const QString& op, const QString& source, const QString& target) {
    ConfirmFileDialog dialog(ConfirmFileDialog::Kind::kCopy, parent_);
    AddHelp(dialog);
    dialog.ShowCopy(op, source, target);
    const int reply = dialog.exec();
    // A dialog that ends with 0, QDialog's plain rejected result, is reported as kCancel, so the
    // operation gets a definite answer.
    return reply == 0 ? kCancel : reply;
}

int DialogUi::ConfirmReplace(const QString& target, const QString& targetFacts,
                             const QString& source, const QString& sourceFacts) {
    ConfirmFileDialog dialog(ConfirmFileDialog::Kind::kReplace, parent_);
    AddHelp(dialog);
    dialog.ShowReplace(target, targetFacts, source, sourceFacts);
    const int reply = dialog.exec();
    return reply == 0 ? kCancel : reply;
}

void DialogUi::ShowProgress(const QString& caption, const QString& fileLabel, qint64 totalBytes,
                            std::atomic<bool>* cancel) {
    // The cancel pointer is handed through as it is; the flag belongs to the caller.
    progress_.ShowProgress(caption, fileLabel, totalBytes, cancel);
}

void DialogUi::HideTargetLines() {
    progress_.HideTargetLines();
}

void DialogUi::ShowFiles(const QString& source, const QString& target) {
    progress_.ShowFiles(source, target);
}

void DialogUi::ShowBlocks(int lit, int percent) {
    progress_.ShowBlocks(lit, percent);
}

void DialogUi::HideProgress() {
    progress_.HideProgress();
}

} // namespace kv::files
