/*
 * Carries out a parsed batch command without a window and gives back the exit status.
 * RunBatchCommand prepares the process and the home, then either undoes the last renames or loads
 * the entries, lays the command's options over the stored ones and hands both to RunBatch.
 * Questions the run would put to a user go to small classes here that answer from the command line
 * and print what they answered. Ctrl+C reaches the run through one atomic flag. Messages go to
 * standard error.
 */
#include "app/BatchCommandLineRun.h"

#include "batch/options/BatchOptions.h"
#include "batch/run/BatchRun.h"
#include "batch/run/RenameJournal.h"
#include "common/DisplayName.h"
#include "common/PathBytes.h"
#include "files/copy/FileOperation.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/formats/kvb/BatchFile.h"
#include "platform/formats/kvb/BatchFileIo.h"
#include "platform/formats/kvb/EntryLookup.h"
#include "settings/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::app {

namespace {

namespace style = platform;

// Shared by three sides: the signal handler sets it, the run gets its address, and the exit status
// is chosen from it at the end.
std::atomic<bool> interrupted{false};

// Does nothing but store the flag, because a signal handler may interrupt any code and must not
// allocate, lock or print. The run has to notice the flag itself.
void OnInterrupt(int) {
    interrupted.store(true);
}

void Print(const QString& text) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    std::fflush(stderr);
}

// The questions of a run answered as the command line says, each answer printed.
class AnsweringPrompter final : public platform::Prompter {
public:
    // Picks the reply first and then prints question and answer together. Line breaks become " / "
    // so that each question takes one line of the output; a box with only an OK button had no
    // choice to report, so its answer is left out.
    int MessageBox(const QString& text, int boxStyle, const QString& title) override {
        const int reply = Answer(boxStyle, title);
        QString shown = text;
        shown.replace(QChar('\n'), QStringLiteral(" / "));
        const QString answer = AnswerName(reply, boxStyle);
        Print(QStringLiteral("kestrelvista95: ") + title + QStringLiteral(": ") + shown +
              (answer.isEmpty() ? QString() : QStringLiteral(" [answered ") + answer + ']'));
        return reply;
    }

private:
    static int Answer(int boxStyle, const QString& title) {
        switch (style::ButtonsOf(boxStyle)) {
        case style::kOkCancel:
            return style::kReplyOk; // the preview: the command line already said what to do
        case style::kAbortRetryIgnore:
            // Too little space stops the run before that entry; a file error goes on.
            return title == batch::kSpaceTitle ? style::kReplyAbort : style::kReplyIgnore;
        // A yes-or-no question asks for something the command line did not settle, so it is
        // declined.
        case style::kYesNoCancel:
        case style::kYesNo:
            return style::kReplyNo;
        case style::kRetryCancel:
            return style::kReplyCancel;
        default:
            return style::kReplyOk;
        }
    }
    static QString AnswerName(int reply, int boxStyle) {
        if (style::ButtonsOf(boxStyle) == style::kOkOnly) {
            return {};
        }
        switch (reply) {
        case style::kReplyOk:
            return QStringLiteral("OK");
        case style::kReplyCancel:
            return QStringLiteral("Cancel");
        case style::kReplyAbort:
            return QStringLiteral("Abort");
        case style::kReplyIgnore:
            return QStringLiteral("Ignore");
        case style::kReplyNo:
            return QStringLiteral("No");
        default:
            return QStringLiteral("Yes");
        }
    }
};

class SilentSounds final : public files::SoundPlayer {
public:
    void PlaySound(int) const override {}
};

// No progress window: the entry lines say how far the run is. An existing target is kept
// unless --replace was given.
class AnsweringUi final : public files::FileOperationUi {
public:
    explicit AnsweringUi(bool replace) : replace_(replace) {}
    // Nobody is there to pick a folder, so no choice is returned; the target is the one given with
    // --to.
    std::optional<QByteArray> ChooseTarget(const QString&) override { return std::nullopt; }
    // The copy itself is agreed to; whether an existing file may be replaced is settled separately
    // in ConfirmReplace.
    int ConfirmCopy(const QString&, const QString&, const QString&) override { return files::kYes; }
    int ConfirmReplace(const QString& target, const QString&, const QString&,
                       const QString&) override {
        Print(QStringLiteral("kestrelvista95: ") + target +
              (replace_ ? QStringLiteral(" exists [replaced: --replace]")
                        : QStringLiteral(" exists [kept: no --replace]")));
        return replace_ ? files::kYes : files::kNo;
    }
    void ShowProgress(const QString&, const QString&, qint64, std::atomic<bool>*) override {}
    void HideTargetLines() override {}
    void ShowFiles(const QString&, const QString&) override {}
    void ShowBlocks(int, int) override {}
    void HideProgress() override {}

private:
    bool replace_;
};

// Loading the settings asks for a device probe; this one says no to both without looking for any
// sound device.
struct NoDevices final : settings::MediaDeviceProbe {
    bool CanPlayWave() const override { return false; }
    bool CanPlayMidi() const override { return false; }
};

// A home from --home wins; without one it is the folder kestrelvista95 in the user's configuration
// directory, on Linux normally ~/.config.
QString HomeOf(const CommandLine& line) {
    return line.home.isEmpty()
               ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                     QStringLiteral("/kestrelvista95")
               : line.home;
}

// The home's [BATCH] options with what the command line says over them.
batch::BatchOptions OptionsOf(const BatchCommand& command, const settings::Store& store) {
    // Starts from the home's values. What follows is of two sorts: save-as, rename, hexadecimal,
    // decreasing and the counter's place are set from the command line even when not given there,
    // while base, extension and counter replace the stored values only when given.
    batch::BatchOptions options = batch::LoadBatchOptions(store);
    options.saveAs = command.format.has_value();
    options.rename = command.rename;
    options.overwritePrompt = false;
    if (command.format) {
        options.format = *command.format;
        options.jpegQuality = command.quality;
        options.tiffCompress = command.tiff >= 0;
        // For -1 the switch above is off and the kind is set to Group 3, so the -1 itself is not
        // passed on as a compression.
        options.tiffCompression = command.tiff >= 0 ? command.tiff : batch::kGroup3;
        options.tiffAppend = command.append;
    }
    if (command.base) {
        options.useBasePattern = true;
        options.basePattern = *command.base;
    }
    if (command.extension) {
        if (command.extension->compare(QStringLiteral("none"), Qt::CaseInsensitive) == 0) {
            options.extensionMode = batch::kNoExtension;
        } else if (command.extension->compare(QStringLiteral("old"), Qt::CaseInsensitive) == 0) {
            options.extensionMode = batch::kOldExtension;
        } else {
            options.extensionMode = batch::kExtensionPattern;
            options.extensionPattern = *command.extension;
        }
    }
    // A step is looked at only together with a start, which is how the parser delivers it:
    // "--counter 5" switches the counter on and keeps the stored step.
    if (command.counterStart) {
        options.counter = true;
        options.counterStart = *command.counterStart;
        if (command.counterStep) {
            options.counterStep = *command.counterStep;
        }
    }
    options.hexadecimal = command.hexadecimal;
    options.decreasing = command.decreasing;
    // The two flags have opposite sense: without --counter-in-extension the counter goes into the
    // name, whatever the home says.
    options.counterInName = !command.counterInExtension;
    // A counter in the extension needs an extension to stand in, so "none", whether typed or
    // stored in the home, gives way to the old one.
    if (command.counterInExtension && options.extensionMode == batch::kNoExtension) {
        options.extensionMode = batch::kOldExtension;
    }
    // The command line can only switch long names on; a home that has them on keeps them.
    options.longNames = options.longNames || command.longNames;
    options.targetDir = command.targetDir;
    return options;
}

// Works from the journal in the home alone, so it needs no batch file. Names that could not be put
// back are listed one by one, and the status is 0 only if there are none left over.
int UndoBatch(const QByteArray& home) {
    const batch::UndoReport report =
        batch::UndoLastRenames(common::WithSlash(home) + batch::kRenameJournalName, fs::SystemIo());
    Print(QStringLiteral("kestrelvista95: %1 names put back").arg(report.restored));
    for (const QString& problem : report.problems) {
        Print(QStringLiteral("kestrelvista95: not put back: ") + problem);
    }
    return report.AllBack() ? 0 : 1;
}

// stat follows links, so a link to a folder counts as one; a path that is missing or cannot be
// reached gives false.
bool IsFolder(const QByteArray& path) {
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

// Adds to entries without clearing it first, and only after reading and parsing have both
// succeeded, so a failure leaves the list as it was and sets error.
bool ReadBatchEntries(const QByteArray& path, std::vector<QByteArray>* entries, QString* error) {
    namespace kvb = formats::kvb;
    const kvb::BatchRead read = kvb::ReadBatchBytes(path.toStdString());
    if (read.error != 0) {
        *error = QString::fromLocal8Bit(std::strerror(read.error));
        return false;
    }
    const kvb::ParsedBatch parsed = kvb::ParseBatchText(read.text);
    if (!parsed.ok()) {
        *error = QStringLiteral("not a batch file with entries");
        return false;
    }
    // Entries written by the Windows program are found as the batch list finds them.
    const std::string folder = common::DirectoryOf(path).toStdString();
    // Each entry is looked up with the folder of the batch file at hand, not the current
    // directory.
    for (const std::string& entry : parsed.file.entries) {
        entries->push_back(QByteArray::fromStdString(kvb::ResolveBatchEntry(entry, folder)));
    }
    return true;
}

// The line must hold a batch command. The steps run from cheap to costly: home, entries and target
// folder are checked first, and each failure returns 2 before the run has begun.
int RunBatchCommand(const CommandLine& line, const BatchEntriesReader& reader) {
    const BatchCommand& command = *line.batch;
    // Whole pictures are allocated and freed by every worker: kept in the allocator's arenas
    // they are reused, where fresh mappings cost a page fault per page and a lock on the
    // process's memory map that the workers would queue for.
    ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
    ::mallopt(M_ARENA_MAX, 4);
    // Qt's core application for the picture readers and the copy threads; no window.
    static int argc = 1;
    // Qt keeps using argc and argv as long as the application object lives, so they are static and
    // not plain locals. The name is an array because argv needs writable characters.
    static char name[] = "kestrelvista95";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> application;
    // Only one core application may exist in a process: one that is already there is used and left
    // alone, one made here goes when the function returns.
    if (!QCoreApplication::instance()) {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    const QString home = HomeOf(line);
    if (!QDir().mkpath(home)) {
        Print(QStringLiteral("kestrelvista95: cannot create the program home ") + home);
        return 2;
    }
    const QByteArray homeBytes = QFile::encodeName(home);
    // Placed before the batch file is read, since an undo comes without one and without a target
    // folder.
    if (command.undo) {
        return UndoBatch(homeBytes);
    }
    std::vector<QByteArray> entries;
    QString error;
    if (!reader(command.batchFile, &entries, &error)) {
        Print(QStringLiteral("kestrelvista95: Unable to load Batch! (%1: %2)")
                  .arg(common::DisplayPath(command.batchFile), error));
        return 2;
    }
    // The folder is not created here: a mistyped path is reported and nothing is written to it.
    if (!IsFolder(command.targetDir)) {
        Print(QStringLiteral("kestrelvista95: the target folder %1 does not exist")
                  .arg(common::DisplayPath(command.targetDir)));
        return 2;
    }
    // Read, never written: a run leaves VI95.INI as it was.
    settings::Store store(home);
    store.LoadMainSettings(home);
    store.LoadSettings(line.windowsKind.value_or(settings::WindowsKind::Win95), NoDevices());
    const batch::BatchOptions options = OptionsOf(command, store);

    AnsweringPrompter prompter;
    SilentSounds sounds;
    AnsweringUi ui(command.replace);
    // Holds plain pointers to the three objects above and to the flag, so those objects have to
    // live until RunBatch returns.
    batch::BatchRunContext context;
    context.prompter = &prompter;
    context.sounds = &sounds;
    context.ui = &ui;
    context.home = homeBytes;
    context.batchFile = command.batchFile;
    context.confirmReplace = 1;
    const bool replace = command.replace;
    // Goes on without a word when the file is writable or --replace was given; otherwise it prints
    // the path and skips that entry. The flag is captured by value, so the callback does not
    // depend on the command.
    context.askAttributes = [replace](const QByteArray& path) {
        if (::access(path.constData(), W_OK) == 0 || replace) {
            return files::AttributeAnswer::Continue;
        }
        Print(QStringLiteral("kestrelvista95: ") + common::DisplayPath(path) +
              QStringLiteral(" is protected [kept: no --replace]"));
        return files::AttributeAnswer::Skip;
    };
    context.interrupt = &interrupted;
    context.entryDone = [](qsizetype index, qsizetype count, const QByteArray& source,
                           const QByteArray& target, const QString& outcome) {
        // The index counts from zero, so the first of 12 entries shows as [1/12]. Paths and
        // outcome go in through a single arg call, which keeps a "%5" inside a file name from
        // being taken for a placeholder.
        Print(QStringLiteral("[%1/%2] %3 -> %4: %5")
                  .arg(index + 1)
                  .arg(count)
                  .arg(common::DisplayPath(source), common::DisplayPath(target), outcome));
    };

    // The handler is in place only while the run lasts; previous keeps the old one, which is put
    // back right after it. The zeroed structure sets no flags, so without SA_RESTART a blocking
    // system call may return early when Ctrl+C arrives.
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &previous);
    const batch::BatchRunResult result = batch::RunBatch(entries, options, context);
    ::sigaction(SIGINT, &previous, nullptr);

    Print(QStringLiteral("kestrelvista95: %1 done, %2 failed, %3 skipped; log %4")
              .arg(result.done)
              .arg(result.failed)
              .arg(result.skipped)
              .arg(common::DisplayPath(result.logPath)));
    // Tested before the interrupt flag, so a refused run gives 2 even if Ctrl+C was pressed as
    // well.
    if (result.refused) {
        return 2;
    }
    if (interrupted.load()) {
        return 130;
    }
    // The number done is compared with the number of entries too, so that an entry counted nowhere
    // cannot pass for success: 9 done out of 10 gives 1 even with no failure and no skip.
    return result.failed == 0 && result.skipped == 0 && !result.stopped && !result.cancelled &&
                   result.done == static_cast<int>(entries.size())
               ? 0
               : 1;
}

} // namespace kv::app
