/*
 * Turns the words of a batch command line into a BatchCommand and holds the help text for them.
 * ParseBatchArguments tries each argument against a chain of known options; those with a value go
 * through OptionValue, bare ones through IsSwitch, and IndexIn turns listed words into numbers.
 * The first message put into error ends the loop. Combinations are checked only after the loop,
 * because the options may come in any order. A caller has to look at error before using the
 * command.
 */
#include "app/BatchCommandLine.h"

#include "app/CommandLine.h"

#include <QFile>

namespace kv::app {

namespace {

// Gives the place of the word in the list, ignoring case, or -1 if it is not there. The callers
// store that place as a number, so the order of their lists matters.
int IndexIn(const QByteArray& value, std::initializer_list<const char*> names) {
    int index = 0;
    for (const char* name : names) {
        if (value.compare(name, Qt::CaseInsensitive) == 0) {
            return index;
        }
        ++index;
    }
    return -1;
}

// Answers true for "--hex=1" as well, with the error set: the option is recognised, so the chain
// does not go on to call it unknown. Unlike the words of IndexIn, the name must match in case.
bool IsSwitch(const QByteArray& argument, const char* name, QString* error) {
    if (argument == name) {
        return true;
    }
    if (argument.startsWith(QByteArray(name) + '=')) {
        *error = QStringLiteral("option %1 takes no value").arg(QLatin1String(name));
        return true;
    }
    return false;
}

// A pattern, base or extension, as typed; the names it makes are checked by the run.
QString TextOf(const QByteArray& value) {
    return QString::fromUtf8(value);
}

} // namespace

// Expects error to be empty on entry; with text in it no argument is read and the command comes
// back with its defaults. The home is written only when --home is among the arguments, so the
// caller's value stays otherwise.
BatchCommand ParseBatchArguments(const QList<QByteArray>& arguments,
                                 const QByteArray& startDirectory, QString* home, QString* error) {
    BatchCommand command;
    bool batchGiven = false;
    bool renameOptionGiven = false;
    for (qsizetype i = 0; i < arguments.size() && error->isEmpty(); ++i) {
        const QByteArray& argument = arguments[i];
        if (const auto value = OptionValue(arguments, i, "--batch", *error)) {
            batchGiven = true;
            command.batchFile = AbsolutePathBytes(*value, startDirectory);
        } else if (IsSwitch(argument, "--undo-batch", error)) {
            command.undo = true;
        } else if (const auto value = OptionValue(arguments, i, "--home", *error)) {
            *home = QFile::decodeName(AbsolutePathBytes(*value, startDirectory));
        } else if (const auto value = OptionValue(arguments, i, "--to", *error)) {
            command.targetDir = AbsolutePathBytes(*value, startDirectory);
            // The slash lets a file name be put straight behind the folder: "/out" becomes
            // "/out/". It also means that targetDir is never empty once --to was read, which the
            // checks after the loop use.
            if (!command.targetDir.endsWith('/')) {
                command.targetDir += '/';
            }
        } else if (const auto value = OptionValue(arguments, i, "--format", *error)) {
            // The place in this list is the format's number, from BMP as 0 to TIF as 5. The last
            // check of this function compares with that 5, so the list cannot be reordered alone.
            const int format = IndexIn(*value, {"BMP", "EPS", "GIF", "JPG", "PCX", "TIF"});
            if (format < 0 && error->isEmpty()) {
                *error = QStringLiteral("--format takes BMP, EPS, GIF, JPG, PCX or TIF");
            }
            // An unknown word stores -1 here, but its message makes the function return right
            // after the loop.
            command.format = format;
        } else if (const auto value = OptionValue(arguments, i, "--quality", *error)) {
            bool ok = false;
            command.quality = value->toInt(&ok);
            // The test for an empty error keeps a message that OptionValue has already set from
            // being replaced by this one. The limits belong to the range: 1 and 100 pass, 0 and
            // 101 do not.
            if ((!ok || command.quality < 1 || command.quality > 100) && error->isEmpty()) {
                *error = QStringLiteral("--quality takes a number from 1 to 100");
            }
        } else if (const auto value = OptionValue(arguments, i, "--tiff", *error)) {
            const int choice =
                IndexIn(*value, {"none", "modccitt", "packbits", "group3", "group4"});
            if (choice < 0 && error->isEmpty()) {
                *error = QStringLiteral("--tiff takes none, modccitt, packbits, group3 or group4");
            }
            // Shifted by one so that "none", at place 0, becomes the -1 that stands for no
            // compression; "packbits" at 2 becomes 1 and "group4" at 4 becomes 3.
            command.tiff = choice - 1;
        } else if (IsSwitch(argument, "--append", error)) {
            command.append = true;
        } else if (IsSwitch(argument, "--rename", error)) {
            command.rename = true;
        } else if (const auto value = OptionValue(arguments, i, "--base", *error)) {
            command.base = TextOf(*value);
            // Noted apart from the value, so that the check after the loop can ask for --rename
            // wherever it stands on the line.
            renameOptionGiven = true;
        } else if (const auto value = OptionValue(arguments, i, "--ext", *error)) {
            command.extension = TextOf(*value);
            renameOptionGiven = true;
        } else if (const auto value = OptionValue(arguments, i, "--counter", *error)) {
            // Splitting gives at least one part, even for an empty value, so parts[0] exists. "5"
            // and "5,2" pass; "5,", ",2" and "1,2,3" are refused.
            const QList<QByteArray> parts = value->split(',');
            if (parts.size() > 2 || parts[0].isEmpty() ||
                (parts.size() == 2 && parts[1].isEmpty())) {
                if (error->isEmpty()) {
                    *error = QStringLiteral("--counter takes START or START,STEP");
                }
            } else {
                // Only the shape was checked: both parts stay text, and whether they are numbers
                // is not decided here. Without a step counterStep stays empty and the home's value
                // holds.
                command.counterStart = TextOf(parts[0]);
                if (parts.size() == 2) {
                    command.counterStep = TextOf(parts[1]);
                }
            }
            renameOptionGiven = true;
        } else if (IsSwitch(argument, "--hex", error)) {
            command.hexadecimal = true;
            renameOptionGiven = true;
        } else if (IsSwitch(argument, "--decrease", error)) {
            command.decreasing = true;
            renameOptionGiven = true;
        } else if (IsSwitch(argument, "--counter-in-extension", error)) {
            command.counterInExtension = true;
            renameOptionGiven = true;
        } else if (IsSwitch(argument, "--long-names", error)) {
            // Does not count as a rename option, so it may be given with --format alone.
            command.longNames = true;
        } else if (IsSwitch(argument, "--replace", error)) {
            command.replace = true;
        } else if (argument == "--") {
            *error = QStringLiteral("a batch run takes no file names");
        } else if (argument.startsWith('-')) {
            *error = QStringLiteral("unknown option ") + QString::fromUtf8(argument);
        } else {
            *error = QStringLiteral("a batch run takes no file names (") +
                     QString::fromUtf8(argument) + ')';
        }
    }
    // Leaves before the checks below, which would overwrite the first message with a less fitting
    // one.
    if (!error->isEmpty()) {
        return command;
    }
    // An undo needs neither a target nor a format, so it returns before the checks that demand
    // them.
    if (command.undo) {
        if (batchGiven || !command.targetDir.isEmpty()) {
            *error = QStringLiteral("--undo-batch cannot be given with --batch or --to");
        }
        return command;
    }
    // One message at most comes out of this chain, the first that fits. The format is tested for
    // being present, not for its value, so BMP with number 0 counts as given. An absent format
    // also differs from 5, so --append without --format is refused, while "--tiff none" leaves -1
    // and passes.
    if (command.targetDir.isEmpty()) {
        *error = QStringLiteral("--batch needs --to DIR");
    } else if (!command.format && !command.rename) {
        *error = QStringLiteral("--batch needs --format, --rename or both");
    } else if (renameOptionGiven && !command.rename) {
        *error = QStringLiteral("--base, --ext and the counter options need --rename");
    } else if (command.format && (command.extension || command.counterInExtension)) {
        *error = QStringLiteral("--ext and --counter-in-extension cannot be given with --format");
    } else if ((command.tiff >= 0 || command.append) && command.format != 5) {
        *error = QStringLiteral("--tiff and --append need --format TIF");
    }
    return command;
}

// Repeats in words what the code does elsewhere: the default quality of BatchCommand, the limits
// and combinations of ParseBatchArguments and the exit statuses of RunBatchCommand. A change there
// has to be made here too.
QByteArray BatchUsageText() {
    return QByteArrayLiteral(
        "Batch runs (no window, no questions):\n"
        "  --batch FILE.KVB --to DIR [OPTION]...\n"
        "                     rename or convert every entry of the batch file into DIR,\n"
        "                     with the same code as the window's run; the log BATCHLOG.TXT\n"
        "                     is written in the home and one line per entry goes to\n"
        "                     standard error\n"
        "  --format BMP|EPS|GIF|JPG|PCX|TIF\n"
        "                     save every picture in that format (without it, no save-as)\n"
        "  --quality N        JPEG quality, 1 to 100 (default 75)\n"
        "  --tiff none|modccitt|packbits|group3|group4\n"
        "                     TIFF compression (default none)\n"
        "  --append           add each picture as a page of the TIFF of its name\n"
        "  --rename           give every entry a new name (without it, names are kept);\n"
        "                     an option below that is not given takes the home's [BATCH]\n"
        "                     value\n"
        "  --base PATTERN     the new name part; \"*\" keeps the tail of the old one\n"
        "  --ext none|old|PATTERN\n"
        "                     the new extension (not with --format)\n"
        "  --counter START[,STEP]\n"
        "                     add a counter from START by STEP\n"
        "  --hex              count in hexadecimal\n"
        "  --decrease         count down\n"
        "  --counter-in-extension\n"
        "                     put the counter into the extension (not with --format)\n"
        "  --long-names       names of up to 255 bytes with any number of dots, instead\n"
        "                     of 8.3 names\n"
        "  --replace          replace existing and protected targets (without it they are\n"
        "                     left alone and the entry counts as skipped)\n"
        "  --undo-batch       put back the names of the last batch rename of the home\n"
        "\n"
        "A batch run ends with status 0 when every entry was done, 1 when an entry failed\n"
        "or was skipped, 2 for a wrong command line, a batch file that does not load or a\n"
        "run refused before anything was written, 130 when interrupted (Ctrl+C).\n"
        "--undo-batch ends with 0 when every name went back, else 1.\n");
}

} // namespace kv::app
