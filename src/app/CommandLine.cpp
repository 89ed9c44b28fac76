#include "app/CommandLine.h"

#include <QFile>

namespace kv::app {

namespace {

bool IsOption(const QByteArray& argument) {
    return argument.size() > 1 && argument.startsWith('-');
}

} // namespace

QByteArray AbsolutePathBytes(const QByteArray& path, const QByteArray& base) {
    const QByteArray joined = path.startsWith('/') ? path : base + '/' + path;
    QList<QByteArray> parts;
    for (const QByteArray& part : joined.split('/')) {
        if (part.isEmpty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (!parts.isEmpty()) {
                parts.removeLast();
            }
            continue;
        }
        parts.push_back(part);
    }
    return '/' + parts.join('/');
}

CommandLine ParseCommandLine(const QList<QByteArray>& arguments, const QByteArray& startDirectory) {
    CommandLine line;
    bool optionsEnded = false;
    auto takeFile = [&](const QByteArray& argument) {
        if (!line.file.isEmpty()) {
            line.error = QStringLiteral("only one file can be named");
            return false;
        }
        line.file = AbsolutePathBytes(argument, startDirectory);
        return true;
    };
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QByteArray& argument = arguments[i];
        if (line.info) {
            line.infoFiles.push_back(AbsolutePathBytes(argument, startDirectory));
        } else if (optionsEnded || !IsOption(argument)) {
            if (!takeFile(argument)) {
                return line;
            }
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--info") {
            line.info = true;
        } else if (argument == "--help") {
            line.help = true;
            return line;
        } else if (argument == "--home" || argument.startsWith("--home=")) {
            QByteArray dir;
            if (argument == "--home") {
                if (i + 1 >= arguments.size()) {
                    line.error = QStringLiteral("--home needs a directory");
                    return line;
                }
                dir = arguments[++i];
            } else {
                dir = argument.mid(7);
            }
            if (dir.isEmpty()) {
                line.error = QStringLiteral("--home needs a directory");
                return line;
            }
            line.home = QFile::decodeName(AbsolutePathBytes(dir, startDirectory));
        } else if (argument.startsWith("--windows-kind=")) {
            line.windowsKind = settings::ParseWindowsKind(QString::fromUtf8(argument.mid(15)));
            if (!line.windowsKind) {
                line.error = QStringLiteral("--windows-kind takes win31, winnt or win95");
                return line;
            }
        } else if (argument == "--no-effects") {
            line.noEffects = true;
        } else if (argument == "--headless-media") {
            line.headlessMedia = true;
        } else {
            line.error = QStringLiteral("unknown option ") + QString::fromUtf8(argument);
            return line;
        }
    }
    if (line.info && line.infoFiles.isEmpty()) {
        line.error = QStringLiteral("--info needs at least one file");
    }
    if (line.info && !line.file.isEmpty()) {
        line.error = QStringLiteral("a file to select and --info cannot be given together");
    }
    return line;
}

QByteArray UsageText() {
    return QByteArrayLiteral(
        "usage: kestrelvista95 [OPTION]... [--] [FILE]\n"
        "       kestrelvista95 [OPTION]... --info FILE...\n"
        "\n"
        "Browses, describes and plays the media files of your folders; FILE is selected\n"
        "at start. When the program is already running with the same home, FILE is\n"
        "handed to it and its window comes forward.\n"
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
        "  --                 end the options: what follows is a file name\n"
        "\n"
        "With --info the exit status is 1 when a file could not be read or opened; a wrong\n"
        "command line ends with status 2.\n");
}

} // namespace kv::app
