#pragma once

#include "files/copy/ProgressUi.h"
#include "files/copy/StatusDialog.h"

#include <memory>

namespace kv::platform {
class HelpEngine;
}

namespace kv::files {

// The progress window Status_Msg over `parent`, made when the operation shows it, with F1 and
// its Help button on the move/copy/delete topic.
class StatusProgress final : public ProgressUi {
public:
    StatusProgress(QWidget* parent, platform::HelpEngine* help);
    ~StatusProgress() override;

    void ShowProgress(const QString& caption, const QString& fileLabel, qint64 totalBytes,
                      std::atomic<bool>* cancel) override;
    void HideTargetLines() override;
    void ShowFiles(const QString& source, const QString& target) override;
    void ShowBlocks(int lit, int percent) override;
    void HideProgress() override;

private:
    QWidget* parent_;
    platform::HelpEngine* help_;
    std::unique_ptr<StatusDialog> status_;
};

} // namespace kv::files
