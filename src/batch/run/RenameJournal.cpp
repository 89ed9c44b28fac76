/*
 * Keeps an on-disk record of a run's renames and uses it to put the names back. Begin writes the
 * whole plan to a side file and moves it into place, leaving the descriptor open; MarkDone then
 * appends a line per finished rename, so it works only between a successful Begin and Close.
 * UndoLastRenames reads the record through ReadRenameJournal, but finds out by device and inode
 * where each file is now and does not consult the done marks.
 */
#include "batch/run/RenameJournal.h"

#include "common/DisplayName.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kv::batch {

namespace {

constexpr const char* kHeading = "Kestrelvista 95 rename journal 1";

// One write may take only part of the data, so the loop goes on from `written`; a call interrupted
// by a signal is repeated.
bool WriteAll(int fd, const QByteArray& data) {
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n =
            ::write(fd, data.constData() + written, static_cast<size_t>(data.size() - written));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += n;
    }
    return true;
}

QString ErrnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// "/a/b" gives "/a". For "/b" the slash is at 0 and the cut would leave an empty name, so the root
// is given instead.
QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// A rename changes the directory, so syncing the file alone does not put its new name on disk.
void SyncFolder(const QByteArray& path) {
    const int dir = ::open(FolderOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace

RenameJournal::~RenameJournal() {
    Close();
}

// An open journal is closed first, so after a failure fd_ is -1 and MarkDone returns false. Until
// the rename succeeds, a journal already at `path` stays as it was.
bool RenameJournal::Begin(const QByteArray& path, const std::vector<JournalEntry>& entries,
                          QString* error) {
    Close();
    QByteArray text = QByteArray(kHeading) + '\n';
    for (const JournalEntry& entry : entries) {
        // Base64 keeps spaces and newlines in a name from breaking the line into wrong fields:
        // "/a" to "/b" is written as "R device inode L2E= L2I=".
        text += "R " + QByteArray::number(static_cast<qulonglong>(entry.device)) + ' ' +
                QByteArray::number(static_cast<qulonglong>(entry.inode)) + ' ' +
                entry.oldPath.toBase64() + ' ' + entry.newPath.toBase64() + '\n';
    }
    const QByteArray temporary = path + ".part";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = ErrnoText();
        return false;
    }
    // The data must be synced before the rename; otherwise a crash could leave the journal's name
    // on a file whose content never reached the disk.
    if (!WriteAll(fd, text) || ::fsync(fd) != 0 ||
        ::rename(temporary.constData(), path.constData()) != 0) {
        *error = ErrnoText();
        ::close(fd);
        ::unlink(temporary.constData());
        return false;
    }
    SyncFolder(path);
    fd_ = fd; // still open on the journal, now under its own name
    ::lseek(fd_, 0, SEEK_END);
    return true;
}

bool RenameJournal::MarkDone(std::size_t index) {
    if (fd_ < 0) {
        return false;
    }
    return WriteAll(fd_, "D " + QByteArray::number(static_cast<qulonglong>(index)) + '\n') &&
           ::fsync(fd_) == 0;
}

void RenameJournal::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        // Makes a second Close harmless, such as the destructor's: the number may belong to
        // another open file by then.
        fd_ = -1;
    }
}

// Appends to `contents` without clearing it, so pass an empty one. Lines of any other shape are
// skipped, among them the empty piece after the last newline.
bool ReadRenameJournal(const QByteArray& path, JournalContents* contents, QString* error) {
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.isEmpty() || lines.front() != kHeading) {
        *error = QStringLiteral("not a rename journal");
        return false;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split(' ');
        if (fields.size() == 5 && fields[0] == "R") {
            JournalEntry entry;
            entry.device = static_cast<dev_t>(fields[1].toULongLong());
            entry.inode = static_cast<ino_t>(fields[2].toULongLong());
            entry.oldPath = QByteArray::fromBase64(fields[3]);
            entry.newPath = QByteArray::fromBase64(fields[4]);
            contents->entries.push_back(entry);
            contents->done.push_back(false);
        } else if (fields.size() == 2 && fields[0] == "D") {
            bool ok = false;
            const qulonglong index = fields[1].toULongLong(&ok);
            // A mark counts only for an "R" line already read, which also keeps the index inside
            // the vector.
            if (ok && index < contents->done.size()) {
                contents->done[index] = true;
            }
        }
    }
    return true;
}

UndoReport UndoLastRenames(const QByteArray& journalPath, fs::FileIo& io) {
    UndoReport report;
    JournalContents journal;
    QString error;
    if (!ReadRenameJournal(journalPath, &journal, &error)) {
        report.problems << QStringLiteral("No rename to undo (%1: %2).")
                               .arg(common::DisplayPath(journalPath), error);
        return report;
    }
    report.journalFound = true;
    // Backwards, because a later rename may have taken a name an earlier one freed. After b to c
    // and then a to b, going forwards would find b taken; backwards, b returns to a first and then
    // c to b.
    for (std::size_t i = journal.entries.size(); i-- > 0;) {
        const JournalEntry& entry = journal.entries[i];
        // Lstat looks at a symbolic link itself, not at its target, so a renamed link is
        // recognised too.
        const auto isTheFile = [&](const QByteArray& path) {
            struct stat st {};
            return io.Lstat(path.toStdString(), st) == 0 && st.st_dev == entry.device &&
                   st.st_ino == entry.inode;
        };
        // Equal names must be skipped here: the file would be found at its "new" name and then be
        // renamed onto itself.
        if (entry.oldPath == entry.newPath ||
            (!isTheFile(entry.newPath) && isTheFile(entry.oldPath))) {
            continue; // never renamed, or back already
        }
        const QString shown = common::DisplayPath(entry.oldPath);
        if (!isTheFile(entry.newPath)) {
            report.problems << QStringLiteral("%1: the file is no longer at %2.")
                                   .arg(shown, common::DisplayPath(entry.newPath));
            continue;
        }
        const int r = io.Rename(entry.newPath.toStdString(), entry.oldPath.toStdString(), true);
        if (r == 0) {
            ++report.restored;
        } else if (r == -EEXIST) {
            report.problems << QStringLiteral("%1: the old name is taken.").arg(shown);
        } else {
            report.problems << QStringLiteral("%1: %2").arg(
                shown, QString::fromLocal8Bit(std::strerror(-r)));
        }
    }
    // With a problem left the journal stays, so undo can be run again; entries already back are
    // then passed over.
    if (report.problems.isEmpty()) {
        ::unlink(journalPath.constData());
    }
    return report;
}

} // namespace kv::batch
