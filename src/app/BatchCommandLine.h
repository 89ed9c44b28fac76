#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace kv::app {

// A batch run from the command line (--batch) or the undo of the last batch rename
// (--undo-batch). Options not given stay empty and take the home's [BATCH] values.
struct BatchCommand {
    bool undo = false;
    QByteArray batchFile; // absolute
    QByteArray targetDir; // absolute, ending in "/"

    std::optional<int> format; // SaveAsFormat: save-as is on
    int quality = 75;
    int tiff = -1; // TiffChoice, -1: no compression
    bool append = false;

    bool rename = false;
    std::optional<QString> base;
    std::optional<QString> extension; // "none", "old" or a pattern
    std::optional<QString> counterStart;
    std::optional<QString> counterStep;
    bool hexadecimal = false;
    bool decreasing = false;
    bool counterInExtension = false;
    bool longNames = false;

    bool replace = false;
};

// Reads the batch options from `arguments` (from --batch or --undo-batch on). A wrong
// option sets `error` (one line); --home given among them sets `home`.
BatchCommand ParseBatchArguments(const QList<QByteArray>& arguments,
                                 const QByteArray& startDirectory, QString* home, QString* error);

// The lines --help adds for the batch options.
QByteArray BatchUsageText();

} // namespace kv::app
