#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace kv::app {
class Session;
}
namespace kv::formats::kvb {
class BatchWriteIo;
}
namespace kv::shell {
class FM1;
}

namespace kv::batch {

class BatchPage;

// The batch file dialog's three modes.
enum class BatchDialogMode { Open = 1, Save = 2, Append = 3 };

// What the batch list needs from the parts above it; each may stay empty.
struct BatchListHooks {
    // True (after telling the user) while a show runs: the command does nothing.
    std::function<bool()> refuseDuringAutoPlay;
    // "Process": the batch rename / save-as options over the list.
    std::function<void()> process;
    // "Undo Last Rename": the names the last batch run gave go back.
    std::function<void()> undoLastRename;
    // The batch file dialog: the chosen full path, or empty when cancelled. Without it the
    // program's own dialog is shown.
    std::function<QByteArray(BatchDialogMode mode)> chooseBatchFile;
    // After a batch file's settings were taken: the window shows them.
    std::function<void()> settingsApplied;
    // The calls batch files are written with; null: the system's.
    formats::kvb::BatchWriteIo* writeIo = nullptr;
};

// The batch list `LstBatch` and its commands. Each entry holds its full path as bytes in
// Qt::UserRole and shows it through DisplayPath; entries keep their case.
class BatchList final : public QObject {
    Q_OBJECT
public:
    BatchList(app::Session& session, shell::FM1& window, BatchPage& page);

    BatchListHooks hooks;

    void AddSelectionToBatch();
    void RemoveSelectedFromBatch();
    void ClearBatch();
    void MoveBatchEntryUp();
    void MoveBatchEntryDown();
    void OpenBatch();
    void SaveBatch();
    void AppendBatch();
    void Process();
    void Help();
    // The show over the batch list.
    void PlayBatch();
    void UpdateBatchButtons();

    // Adds the entries of the batch file at `path`, whole or not at all; false (after the
    // message) when it does not load. The file's title becomes the batch name when it loads.
    bool LoadBatchFile(const QByteArray& path);
    // Writes the list to `path`; false when nothing was written (the user kept the file there,
    // or writing failed, which was told).
    bool SaveBatchFile(const QByteArray& path);

    // The entries in list order.
    std::vector<QByteArray> Entries() const;
    void AppendEntry(const QByteArray& path);

    // A selected entry of LstBatch whose file is gone: the question, and what its answer
    // does. Returns true when it was asked.
    bool AskAboutMissingEntries();

private:
    // The common start of the commands: refused during a show; the pressed button flashes.
    bool Starting(QWidget* pressed);
    QByteArray ChooseFile(BatchDialogMode mode);
    void Beep();
    void PlayMessageSound(int kind);
    void RemoveRows(const std::vector<int>& steps);
    // Closes the element and removes the selected entries as the removal steps say.
    void RemoveSelectedRows();
    // Move Up (-1) or Move Down (+1).
    void MoveEntry(int direction);

    app::Session& session_;
    shell::FM1& window_;
    BatchPage& page_;
    bool asking_ = false;
};

// The file title (name and extension) of a path, as the batch name shows it.
QString BatchTitleOf(const QByteArray& path);

} // namespace kv::batch
