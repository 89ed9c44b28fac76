#pragma once

#include "files/delete/FileCommandContext.h"
#include "platform/fs/tree/NameChange.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

namespace kv::files {

// One file renamed: its old and new full paths.
struct Renamed {
    QByteArray from;
    QByteArray to;
};

struct RenameOutcome {
    std::vector<Renamed> renamed;
    QByteArray showDirectory; // a renamed directory's new path; empty: the browser stays
    bool cancelled = false;
};

// The OK step of "Rename" for a file `from` (a name) in `dir` (ending in "/") and the typed
// `to`: the name rules, the "*" rules, refusals and messages. True with `done` filled when
// the file was renamed; false when the dialog stays open.
bool RenameFileStep(const FileCommandContext& context, const QByteArray& dir,
                    const QByteArray& from, const QString& to, Renamed& done,
                    const fs::NameCalls& calls = fs::SystemNameCalls());

// Rename with files selected: for each, the attribute question (anything but Continue
// ends), then "Rename" with the file in From; Cancel ends.
RenameOutcome RenameSelection(const FileCommandContext& context, const QList<QByteArray>& names);

// Rename with nothing selected: asks whether the current directory is meant, refuses a root,
// the home folder, the program home and the folders above them, then "Rename Directory" with
// its name.
RenameOutcome RenameCurrentDirectory(const FileCommandContext& context,
                                     const QByteArray& currentDir);

// The OK step of "Rename Directory": true when `dir` (without closing "/") was renamed to
// the typed name in its parent; `renamedTo` is then its new path.
bool RenameDirectoryStep(const FileCommandContext& context, const QByteArray& dir,
                         const QString& typed, QByteArray& renamedTo);

// The OK step of "Create Directory" in `currentDir` (ending in "/"): true when it was made.
bool CreateDirectoryStep(const FileCommandContext& context, const QByteArray& currentDir,
                         const QString& typed);

// "Create Directory" over the current directory; true when a folder was made.
bool CreateDirectoryIn(const FileCommandContext& context, const QByteArray& currentDir);

} // namespace kv::files
