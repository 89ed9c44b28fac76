#pragma once

#include "files/delete/FileCommandContext.h"

#include <QByteArray>
#include <QList>

namespace kv::files {

// What a delete did, for the window to show.
struct DeleteOutcome {
    bool changed = false;     // something was removed
    QByteArray showDirectory; // the folder the browser shows afterwards; empty: it stays
};

// Asks one delete question: the context's own answer, else the dialog CFD_Msg.
int AskDelete(const FileCommandContext& context, const DeleteQuestion& question);

// Deletes the selected files in order: for each the attribute question, then (while the
// delete switch is on and Yes to All was not chosen) "Confirm File Delete"; No skips a file,
// Cancel ends. With "Move to Trash" the files go to the trash instead. A file error is told
// and, on Retry, the file is tried again; any other answer ends the delete.
DeleteOutcome DeleteSelectedFiles(const FileCommandContext& context,
                                  const QList<QByteArray>& names);

// Delete with nothing selected: the current directory with everything below it, after the
// refusals (a volume's root, a highlighted folder that is not the open one, the home folder,
// the program home and the folders above them). Each folder is asked about
// (ConfirmSubDel, "Confirm Directory Delete") before its files (ConfirmDelete), the deepest
// first; No is not offered. With "Move to Trash" the folder is asked about once and goes to
// the trash whole.
DeleteOutcome DeleteCurrentDirectory(const FileCommandContext& context,
                                     const QByteArray& currentDir,
                                     const QByteArray& highlightedDir);

} // namespace kv::files
