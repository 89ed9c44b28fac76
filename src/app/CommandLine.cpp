/*
 * Turns the program's arguments into a CommandLine record in one pass from left to right, and
 * holds the help and version texts. ParseCommandLine takes an argument as a file name, a switch,
 * an option with a value or the start of a batch run, whose remaining arguments go to
 * ParseBatchArguments. Help, version, a batch run and a mistake found in the loop return at once,
 * so what follows them is not parsed here. Mistakes are reported only through the error text, so a
 * caller has to look at it before using the other fields.
 */
#include "app/CommandLine.h"

#include <QFile>
#include <optional>

namespace kv::app {

namespace {

// A lone "-" is too short to be an option and counts as a file name, while "--" does pass here and
// is dealt with in the parser.
bool IsOption(const QByteArray& argument) {
    return argument.size() > 1 && argument.startsWith('-');
}

} // namespace

// Works on the text alone and never looks at the disk, so a symbolic link before ".." is not
// followed. With base "/home/u", the path "../pics//x.bmp" is joined to "/home/u/../pics//x.bmp";
// ".." removes "u", the empty part is skipped, and "/home/pics/x.bmp" comes out. An empty path
// gives the cleaned base.
QByteArray AbsolutePathBytes(const QByteArray& path, const QByteArray& base) {
    const QByteArray joined = path.startsWith('/') ? path : base + '/' + path;
    QList<QByteArray> parts;
    for (const QByteArray& part : joined.split('/')) {
        if (part.isEmpty() || part == ".") {
            continue;
        }
        if (part == "..") {
            // A ".." with nothing left to remove is dropped, as the root is its own parent:
            // "/../a" becomes "/a".
            if (!parts.isEmpty()) {
                parts.removeLast();
            }
            continue;
        }
        parts.push_back(part);
    }
    return '/' + parts.join('/');
}

// Has three outcomes: nothing when the argument is not this option, a value, or an empty value
// together with an error. The returned optional is therefore also set for a missing value, and the
// caller has to test the error as well. When nothing is returned, the index and the error are left
// as they were, which lets the parser try one option after another.
std::optional<QByteArray> OptionValue(const QList<QByteArray>& arguments, qsizetype& i,
                                      const QByteArray& name, QString& error) {
    const QByteArray& argument = arguments[i];
    QByteArray value;
    if (argument == name) {
        if (i + 1 >= arguments.size()) {
            error = QString::fromUtf8(name) + QStringLiteral(" needs a value");
            return QByteArray();
        }
        // The next argument is taken whatever it looks like, so "--home --info" makes "--info" the
        // directory.
        value = arguments[++i];
    } else if (argument.startsWith(name + '=')) {
        // Only the "=" right after the name separates: "--home=/a=b" gives "/a=b". "--homes=/a"
        // does not match "--home" at all.
        value = argument.mid(name.size() + 1);
    } else {
        return std::nullopt;
    }
    if (value.isEmpty()) {
        error = QString::fromUtf8(name) + QStringLiteral(" needs a value");
    }
    return value;
}

namespace {

// A switch given a value ("--help=yes") is a mistake GNU programs name.
bool IsSwitchWithValue(const QByteArray& argument) {
    for (const char* name : {"--info", "--help", "--version", "--no-effects", "--headless-media"}) {
        if (argument.startsWith(QByteArray(name) + '=')) {
            return true;
        }
    }
    return false;
}

} // namespace

CommandLine ParseCommandLine(const QList<QByteArray>& arguments, const QByteArray& startDirectory) {
    CommandLine line;
    bool optionsEnded = false;
    // Starts at 1 to pass over the program's own name. OptionValue may also move the index
    // forward, so a value taken from the next argument is not read again as a file or an option.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QByteArray& argument = arguments[i];
        // This test has to stay first: after --info even "--" and "--help" are file names.
        if (line.info) {
            line.infoFiles.push_back(AbsolutePathBytes(argument, startDirectory));
            continue;
        }
        if (optionsEnded || !IsOption(argument)) {
            line.files.push_back(AbsolutePathBytes(argument, startDirectory));
            continue;
        }
        // The rest begins with the batch option itself. Options before it, such as --home, have
        // already been read, and ParseBatchArguments gets the home field too, so it can be given
        // on either side.
        if (argument == "--batch" || argument.startsWith("--batch=") ||
            argument == "--undo-batch" || argument.startsWith("--undo-batch=")) {
            // The rest of the line belongs to the batch run (--help among it still helps).
            const QList<QByteArray> rest = arguments.mid(i);
            if (rest.contains("--help")) {
                line.help = true;
                return line;
            }
            line.batch = ParseBatchArguments(rest, startDirectory, &line.home, &line.error);
            // Catches file names that stood before the batch option. A mistake found by the batch
            // parser is kept in preference to this one.
            if (line.error.isEmpty() && !line.files.isEmpty()) {
                line.error = QStringLiteral("a batch run takes no file names");
            }
            return line;
        }
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--info") {
            line.info = true;
        } else if (argument == "--help") {
            line.help = true;
            return line;
        } else if (argument == "--version") {
            line.version = true;
            // The condition is also true when the value is missing, so the error is tested before
            // the value is used.
            return line;
        } else if (const auto home = OptionValue(arguments, i, "--home", line.error)) {
            if (!line.error.isEmpty()) {
                line.error = QStringLiteral("--home needs a directory");
                return line;
            }
            line.home = QFile::decodeName(AbsolutePathBytes(*home, startDirectory));
        } else if (const auto kind = OptionValue(arguments, i, "--windows-kind", line.error)) {
            // An empty or missing value and an unknown word both end in the same message, which
            // lists the accepted words.
            line.windowsKind = settings::ParseWindowsKind(QString::fromUtf8(*kind));
            if (!line.error.isEmpty() || !line.windowsKind) {
                line.error = QStringLiteral("--windows-kind takes win31, winnt or win95");
                return line;
            }
        } else if (argument == "--no-effects") {
            line.noEffects = true;
        } else if (argument == "--headless-media") {
            // The tests for exact names come before the one for a switch with a value, and that
            // comes before the unknown option, so "--help=yes" is reported as "option --help takes
            // no value".
            line.headlessMedia = true;
        } else if (IsSwitchWithValue(argument)) {
            line.error = QStringLiteral("option ") +
                         QString::fromUtf8(argument.left(argument.indexOf('='))) +
                         QStringLiteral(" takes no value");
            return line;
        } else {
            line.error = QStringLiteral("unknown option ") + QString::fromUtf8(argument);
            return line;
        }
    }
    if (line.info && line.infoFiles.isEmpty()) {
        line.error = QStringLiteral("--info needs at least one file");
    }
    // Comes second on purpose of order: for "a.bmp --info" with nothing after it both conditions
    // hold, and this message replaces the one about the missing file.
    if (line.info && !line.files.isEmpty()) {
        line.error = QStringLiteral("files to select and --info cannot be given together");
    }
    return line;
}

namespace {

QByteArray UsageOfTheWindowAndInfo() {
    return QByteArrayLiteral(
        "usage: kestrelvista95 [OPTION]... [--] [FILE]...\n"
        "       kestrelvista95 [OPTION]... --info FILE...\n"
        "       kestrelvista95 [--home DIR] --batch FILE.KVB --to DIR [BATCH OPTION]...\n"
        "       kestrelvista95 [--home DIR] --undo-batch\n"
        "\n"
        "Browses, describes and plays the media files of your folders. The first FILE's\n"
        "folder opens with every FILE of that folder selected and the first one shown.\n"
        "When the program is already running with the same home, the files are handed\n"
        "to it and its window comes forward.\n"
        "\n"
        "  --home DIR         keep the settings (VI95.INI and the other INI files) in DIR\n"
        "                     instead of $XDG_CONFIG_HOME/kestrelvista95\n"
        "  --windows-kind=win31|winnt|win95\n"
        "                     behave as that system (defaults, features)\n"
        "  --no-effects       open windows without the opening effect\n"
        "  --headless-media   play no sound and draw no video (for tests)\n"
        "  --info FILE...     print the information lines of each FILE and end; every\n"
        "                     argument after --info is a file name\n"
        "  --help             print this text and end\n"
        "  --version          print the version and end\n"
        "  --                 end the options: what follows is a file name\n"
        "\n"
        "Options that take a value accept it as the next argument or after \"=\".\n"
        "\n"
        "Exit status: 0 when all went well; 1 when the program could not start or could\n"
        "not save its settings, or (with --info) when a file could not be read or opened;\n"
        "2 for a wrong command line.\n");
}

} // namespace

QByteArray UsageText() {
    // The first text already ends its last line, so the added newline makes an empty line between
    // the two parts.
    return UsageOfTheWindowAndInfo() + '\n' + BatchUsageText();
}

QByteArray VersionText() {
    return QByteArrayLiteral("kestrelvista95 " KV_VERSION "\n"
                             "Copyright (C) 2026 the Kestrelvista 95 developers.\n"
                             "There is NO WARRANTY, to the extent permitted by law.\n");
}

} // namespace kv::app
