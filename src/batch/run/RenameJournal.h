#pragma once

#include "platform/fs/copy/FileIo.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <sys/types.h>
#include <vector>

namespace kv::batch {

// The journal's name in the program's home.
inline constexpr const char* kRenameJournalName = "BATCHUNDO.TXT";

// One rename of a run: the file (by device and inode) and its two full names.
struct JournalEntry {
    QByteArray oldPath;
    QByteArray newPath;
    dev_t device = 0;
    ino_t inode = 0;
};

// The journal of the renames of one run. Every rename is listed before the first one is made,
// and each one done is noted after it; every write reaches the disk before the next rename.
class RenameJournal {
public:
    RenameJournal() = default;
    ~RenameJournal();
    RenameJournal(const RenameJournal&) = delete;
    RenameJournal& operator=(const RenameJournal&) = delete;

    // Replaces the journal at `path` with `entries` (atomically); false with the reason.
    bool Begin(const QByteArray& path, const std::vector<JournalEntry>& entries, QString* error);
    // Notes that rename `index` was made.
    bool MarkDone(std::size_t index);
    void Close();

private:
    int fd_ = -1;
};

// What the journal says: its renames in the order they were made (done or not).
struct JournalContents {
    std::vector<JournalEntry> entries;
    std::vector<bool> done;
};

// Reads a journal; false when it is missing or not one.
bool ReadRenameJournal(const QByteArray& path, JournalContents* contents, QString* error);

// What undoing the last run's renames did.
struct UndoReport {
    bool journalFound = false;
    int restored = 0;
    // One line for each name that did not go back, made fit to show.
    QStringList problems;
    bool AllBack() const { return journalFound && problems.isEmpty(); }
};

// Puts back, last rename first, every name whose file (same device and inode) is still at its
// new name while the old name is free; reports the rest and removes the journal when all went
// back.
UndoReport UndoLastRenames(const QByteArray& journalPath, fs::FileIo& io);

} // namespace kv::batch
