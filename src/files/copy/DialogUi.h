/*
 * Declares the on-screen implementation of the interface through which a file operation asks and
 * reports. The operation calls it through FileOperationUi, so the same steps can run against
 * another implementation without windows.
 */
#pragma once

#include "files/copy/FileOperation.h"
#include "files/copy/StatusProgress.h"
#include "files/copy/TargetDialog.h"

#include <QPointer>
#include <memory>

namespace kv::files {

// The operation's questions as the real dialogs over `parent`, each with F1 and its Help
// button on the move/copy/delete topic.
class DialogUi final : public FileOperationUi {
public:
    DialogUi(QWidget* parent, TargetDialog::Services targetServices, platform::HelpEngine* help);
    ~DialogUi() override;

    std::optional<QByteArray> ChooseTarget(const QString& op) override;
    int ConfirmCopy(const QString& op, const QString& source, const QString& target) override;
    int ConfirmReplace(const QString& target, const QString& targetFacts, const QString& source,
                       const QString& sourceFacts) override;
    void ShowProgress(const QString& caption, const QString& fileLabel, qint64 totalBytes,
                      std::atomic<bool>* cancel) override;
    void HideTargetLines() override;
    void ShowFiles(const QString& source, const QString& target) override;
    void ShowBlocks(int lit, int percent) override;
    void HideProgress() override;

private:
    // Must be called before exec(), which blocks until the dialog is closed.
    void AddHelp(QDialog& dialog);

    QWidget* parent_;
    TargetDialog::Services targetServices_;
    // May be null; AddHelp then installs no F1 help on a dialog without a Help button.
    platform::HelpEngine* help_;
    // Lives as long as this object, unlike the question dialogs, which exist for one call each.
    StatusProgress progress_;
};

} // namespace kv::files
