#pragma once

#include <QString>
#include <atomic>

namespace kv::files {

// The progress window of a file operation as the operation drives it: the real window, or a
// script in the tests.
class ProgressUi {
public:
    virtual ~ProgressUi() = default;
    // Shown without waiting; its Cancel sets `cancel`.
    virtual void ShowProgress(const QString& caption, const QString& fileLabel, qint64 totalBytes,
                              std::atomic<bool>* cancel) = 0;
    // A delete has no target: the label and the target lines go.
    virtual void HideTargetLines() = 0;
    virtual void ShowFiles(const QString& source, const QString& target) = 0;
    virtual void ShowBlocks(int lit, int percent) = 0;
    virtual void HideProgress() = 0;
};

} // namespace kv::files
