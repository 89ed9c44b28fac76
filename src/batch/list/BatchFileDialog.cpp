/*
 * Asks the user for a batch file and hands back its path as bytes. One Qt dialog serves three
 * modes: Save may name a new file, while Open and Append accept only an existing one. Cancelling
 * gives an empty array, which callers must test before using the path.
 */
#include "batch/list/BatchFileDialog.h"

#include "platform/desktop/help/ContextHelp.h"
#include "platform/desktop/help/HelpContexts.h"

#include <QFile>
#include <QFileDialog>

namespace kv::batch {

QString BatchDialogTitle(BatchDialogMode mode) {
    switch (mode) {
    case BatchDialogMode::Open:
        return QStringLiteral("Open Kestrelvista 95 Batch");
    case BatchDialogMode::Save:
        return QStringLiteral("Save Kestrelvista 95 Batch");
    case BatchDialogMode::Append:
        return QStringLiteral("Append Batch to Current Batch");
    }
    // Reached only by a value outside the three enumerators, which gets an empty caption.
    return {};
}

QByteArray ShowBatchFileDialog(QWidget* parent, BatchDialogMode mode, const QByteArray& folder,
                               const QString& proposedName, platform::HelpEngine* help) {
    QFileDialog dialog(parent, BatchDialogTitle(mode), QFile::decodeName(folder));
    dialog.setObjectName("BatchFileDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(QStringLiteral("KV Batch (*.kvb)"));
    // Qt adds this only to a typed name without an extension: SHOW comes back as SHOW.KVB, while
    // SHOW.TXT stays as typed.
    dialog.setDefaultSuffix(QStringLiteral("KVB"));
    if (mode == BatchDialogMode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The replace question is the program's own.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    dialog.selectFile(proposedName);
    if (help) {
        platform::InstallContextHelp(dialog, *help, platform::help::kBatch);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    // The dialog works in text; its answer goes back to the bytes the name has on disk.
    return QFile::encodeName(dialog.selectedFiles().front());
}

} // namespace kv::batch
