#pragma once

#include "app/CommandLine.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace kv::app {

// Where a batch run on the command line takes its entries from: the entries of the batch file
// `path` (full paths in list order), or false with the reason. The settings lines are not
// used.
using BatchEntriesReader =
    std::function<bool(const QByteArray& path, std::vector<QByteArray>* entries, QString* error)>;

// The batch file's entries in list order, whole or not at all; entries written by the
// Windows program (upper case, backslashes, drive letters) are looked up as the batch list
// looks them up.
bool ReadBatchEntries(const QByteArray& path, std::vector<QByteArray>* entries, QString* error);

// Runs --batch or --undo-batch without a window and without questions: each question gets
// the answer the command line gives, printed to standard error with the entry lines.
// Returns the exit status.
int RunBatchCommand(const CommandLine& line, const BatchEntriesReader& reader = ReadBatchEntries);

} // namespace kv::app
