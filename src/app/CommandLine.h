#pragma once

#include "app/BatchCommandLine.h"
#include "settings/WindowsKind.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace kv::app {

// What the command line asks for. File names stay the bytes the shell gave; a relative one
// is made absolute against the start directory.
struct CommandLine {
    QString home;
    std::optional<settings::WindowsKind> windowsKind;
    QList<QByteArray> files; // to select at start; the first one's folder opens
    bool info = false;       // --info: print the information of every file that follows
    QList<QByteArray> infoFiles;
    bool noEffects = false;
    bool headlessMedia = false;
    // --batch or --undo-batch: a run without a window.
    std::optional<BatchCommand> batch;
    bool help = false;
    bool version = false;
    QString error; // one line; the caller names --help after it and ends with status 2
};

// Reads `arguments` (the first one is the program's own name). Options come first and "--"
// ends them; after --info every argument is a file name, whatever it looks like.
CommandLine ParseCommandLine(const QList<QByteArray>& arguments, const QByteArray& startDirectory);

// The text --help prints.
QByteArray UsageText();

// The text --version prints: the program and its version, then the copyright lines.
QByteArray VersionText();

// `path` made absolute against `base` and cleaned of ".", ".." and doubled slashes, as bytes.
QByteArray AbsolutePathBytes(const QByteArray& path, const QByteArray& base);

// The option `name` at `arguments[i]` when it takes a value, in both of its long forms
// ("--name VALUE", which moves `i` past the value, and "--name=VALUE"); nothing when the
// argument is another option. `error` is set when the value is missing or empty.
std::optional<QByteArray> OptionValue(const QList<QByteArray>& arguments, qsizetype& i,
                                      const QByteArray& name, QString& error);

} // namespace kv::app
