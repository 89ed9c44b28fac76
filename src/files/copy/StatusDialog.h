#pragma once

#include <QDialog>
#include <QString>
#include <atomic>

class QLabel;
class QFrame;

namespace kv::files {

// The progress window of a file operation (Status_Msg): the file and its target, the
// percentage, 26 blocks and Cancel. It is shown without waiting and keeps the other windows
// from input while it is up; Cancel (or Esc) sets the operation's cancel flag and hides it.
class StatusDialog final : public QDialog {
public:
    static constexpr int kBlocks = 26;

    explicit StatusDialog(QWidget* parent);

    void Start(const QString& caption, const QString& fileLabel, qint64 totalBytes,
               std::atomic<bool>* cancel);
    void ShowFiles(const QString& source, const QString& target);
    void ShowBlocks(int lit, int percent);
    // For a delete: no target lines.
    void HideTargetLines();

    void reject() override;

private:
    QLabel* label2_;
    QLabel* source_;
    QLabel* label3_;
    QLabel* target_;
    QLabel* percent_;
    QLabel* total_;
    QFrame* blocks_[kBlocks];
    std::atomic<bool>* cancel_ = nullptr;
};

} // namespace kv::files
