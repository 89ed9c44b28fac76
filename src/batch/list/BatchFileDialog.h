#pragma once

#include "batch/list/BatchList.h"

#include <QByteArray>
#include <QString>

class QWidget;

namespace kv::platform {
class HelpEngine;
}

namespace kv::batch {

// The caption of the batch file dialog in each mode.
QString BatchDialogTitle(BatchDialogMode mode);

// The batch file dialog: "KV Batch (*.kvb)", the default extension ".KVB", starting in
// `folder` with `proposedName`; F1 opens the batch topic. The chosen path, or empty when
// cancelled. The session's current directory is not changed.
QByteArray ShowBatchFileDialog(QWidget* parent, BatchDialogMode mode, const QByteArray& folder,
                               const QString& proposedName, platform::HelpEngine* help);

} // namespace kv::batch
