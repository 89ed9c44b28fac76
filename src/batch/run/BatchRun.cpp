/*
 * Carries out a planned batch run from its first checks to the closing questions, either moving
 * files or converting pictures. RunBatch builds a Run and calls Go, which refuses or abandons
 * early and otherwise hands the plan to Process. Process takes the entries in list order:
 * ProcessEntry asks what must be asked, then Rename moves the file on the spot, or Save passes the
 * picture to a worker pool and FinishOldestSave later puts the result in place. Questions, logging
 * and the final renames of converted files stay on the calling thread; workers only decode and
 * encode. Outcomes gather in result_, while stopped_ and the cancel flags end the loop.
 */
#include "batch/run/BatchRun.h"

#include "batch/run/BatchLog.h"
#include "batch/run/BatchPlan.h"
#include "batch/run/ImageConversion.h"
#include "batch/run/RenameJournal.h"
#include "batch/run/WorkerPool.h"
#include "common/PathBytes.h"
#include "files/FileErrors.h"
#include "files/copy/CopyMessages.h"
#include "files/copy/OffThread.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/fs/ErrorCodes.h"
#include "platform/fs/copy/CopyChunks.h"
#include "platform/fs/copy/SafeCopy.h"

#include <QCoreApplication>
#include <chrono>
#include <deque>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

namespace kv::batch {

namespace {

using namespace std::chrono_literals;
namespace style = platform;

constexpr const char* kLockName = ".batchrun.lock";

std::string Native(const QByteArray& path) {
    return path.toStdString();
}

QDateTime ModifiedOf(const struct stat& st) {
    return QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec);
}

// Keeps the window answering (Cancel) while a worker finishes.
template <class T> T WaitAnswering(std::future<T>& result) {
    // The short wait alternates with event handling, so handlers can run while an entry is half
    // done. Without an application object, as in a plain process, it simply waits.
    while (result.wait_for(10ms) != std::future_status::ready) {
        if (QCoreApplication::instance()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    // Taking the result empties the future, so each future can be waited on here once only.
    return result.get();
}

// One home's log and journal belong to one run at a time.
class HomeLock {
public:
    // The lock is tried without waiting: a second run on the same home gets Held() == false at
    // once. A lock file that cannot be opened counts as not held too. Close-on-exec keeps a
    // program started during the run from inheriting the descriptor and holding the lock after the
    // run ends.
    explicit HomeLock(const QByteArray& home) {
        fd_ = ::open((common::WithSlash(home) + kLockName).constData(),
                     O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    ~HomeLock() {
        if (fd_ >= 0) {
            ::close(fd_); // the lock goes with the descriptor
        }
    }
    // A copy would close the same descriptor twice and drop the lock while the other object still
    // relied on it.
    HomeLock(const HomeLock&) = delete;
    HomeLock& operator=(const HomeLock&) = delete;
    bool Held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

// A picture being encoded on a worker into a file beside its target.
struct PendingSave {
    // Position in the run's entry list; FinishOldestSave uses it to find the source path again and
    // to log the outcome under the right entry.
    qsizetype index = 0;
    QByteArray target;
    QByteArray targetName;
    QByteArray temporary;
    // The answer given before encoding began, kept because the target is touched only later, in
    // Commit.
    bool replace = false;
    std::future<image::ImageError> result;
};

class Run {
public:
    Run(const std::vector<QByteArray>& entries, const BatchOptions& options,
        BatchRunContext& context)
        : entries_(entries), options_(options), context_(context), io_(*context.io),
          prompter_(*context.prompter), sounds_(*context.sounds) {}

    // Each check that fails returns before an entry is touched. Once Process has run, the closing
    // steps follow even after a cancel or stop, so the caller gets its refresh and the user sees
    // the final box.
    BatchRunResult Go() {
        const BatchPlan plan = PlanBatch(entries_, options_);
        if (plan.Refused()) {
            return Refuse(plan.refusal->title, plan.refusal->text);
        }
        targetDir_ = common::WithSlash(options_.targetDir);
        if (DestinationRefused()) {
            return Refuse(kInvalidEntryTitle, InvalidEntryText({}));
        }
        // Taken before the log and journal are opened, since two runs writing them would mix their
        // records. It lives until Go returns, so it also covers the closing questions.
        HomeLock lock(context_.home);
        if (!lock.Held()) {
            return Refuse(kInvalidEntryTitle,
                          QStringLiteral("Another batch run is using the error log of this home."));
        }
        if (options_.rename) {
            sounds_.PlaySound(files::kQuestionSound);
            const int reply =
                prompter_.MessageBox(plan.previewText, style::kOkCancel + style::kQuestion,
                                     QStringLiteral("Confirm Batch Counter Settings"));
            if (reply != style::kReplyOk) {
                // Declining the preview sets abandoned alone; Refuse sets refused as well, which
                // lets a caller tell a user's choice from a run that could not start.
                result_.abandoned = true;
                return result_;
            }
        }
        if (context_.beforeEntries) {
            context_.beforeEntries();
        }
        QString error;
        result_.logPath = common::WithSlash(context_.home) + kBatchLogName;
        if (!log_.Open(result_.logPath, context_.batchFile, context_.now(), &error)) {
            return Refuse(kInvalidEntryTitle,
                          QStringLiteral("The error log %1 cannot be written: %2")
                              .arg(files::ShownPath(result_.logPath), error));
        }
        // Save As writes new files and moves no source, so only a pure rename run gets a journal.
        const bool renames = options_.rename && !options_.saveAs;
        if (renames && !BeginJournal(plan, &error)) {
            log_.Close();
            return Refuse(kInvalidEntryTitle,
                          QStringLiteral("The rename journal cannot be written: ") + error);
        }
        Process(plan);
        journal_.Close();
        // Closed before Finish, which may hand the log's path to a viewer.
        log_.Close();
        context_.ui->HideProgress();
        if (context_.afterEntries) {
            context_.afterEntries(result_.done > 0);
        }
        Finish();
        return result_;
    }

private:
    BatchRunResult Refuse(const QString& title, const QString& text) {
        sounds_.PlaySound(files::kStopSound);
        prompter_.MessageBox(text, style::kOkOnly + style::kCritical, title);
        result_.abandoned = true;
        result_.refused = true;
        return result_;
    }

    bool DestinationRefused() {
        if (context_.destinationRefused) {
            return context_.destinationRefused(targetDir_);
        }
        return files::CheckDiskWritable(
            targetDir_,
            QStringLiteral("Cannot write to Destination drive.\n"
                           "Make sure the disk is not write-protected."),
            prompter_, sounds_);
    }

    // Records every intended move before the first one happens, with the device and inode of each
    // source while it still has its old name. A source that cannot be examined keeps 0 for both.
    // The lines follow the plan's order because Rename marks them done by index.
    bool BeginJournal(const BatchPlan& plan, QString* error) {
        std::vector<JournalEntry> entries;
        for (const PlannedEntry& entry : plan.entries) {
            struct stat st {};
            JournalEntry line{entry.source, entry.target, 0, 0};
            if (io_.Stat(Native(entry.source), st) == 0) {
                line.device = st.st_dev;
                line.inode = st.st_ino;
            }
            entries.push_back(line);
        }
        return journal_.Begin(common::WithSlash(context_.home) + kRenameJournalName, entries,
                              error);
    }

    bool Cancelled() const {
        return cancel_.load() || (context_.interrupt && context_.interrupt->load());
    }

    // Sizes are read once up front and the same numbers are used to advance the progress, so the
    // sum of finished entries cannot drift from the total if a file changes during the run. A
    // source that cannot be examined counts as 0.
    void Process(const BatchPlan& plan) {
        qint64 total = 0;
        std::vector<qint64> sizes;
        for (const PlannedEntry& entry : plan.entries) {
            struct stat st {};
            sizes.push_back(io_.Stat(Native(entry.source), st) == 0 ? st.st_size : 0);
            total += sizes.back();
        }
        total_ = total;
        confirmReplace_ = context_.confirmReplace != 0;
        context_.ui->ShowProgress(plan.progressTitle, QStringLiteral("Processing File:"), total,
                                  &cancel_);
        context_.ui->ShowBlocks(0, 0);

        std::optional<WorkerPool> pool;
        if (options_.saveAs) {
            const int threads = context_.workers > 0 ? context_.workers : WorkerPool::Cores();
            pool.emplace(threads);
            settings_.format = options_.format;
            settings_.jpegQuality = options_.jpegQuality;
            settings_.saveOptions = SaveOptionsText(options_).toStdString();
            settings_.dither = context_.dither;
        }
        const qsizetype count = static_cast<qsizetype>(plan.entries.size());
        // Enough decoded ahead to keep every thread busy, and no more: each is a whole picture.
        const qsizetype ahead = pool ? pool->Threads() : 0;
        // With 4 threads and 10 entries, the first pass queues decodes 0 to 3, the next adds
        // number 4, and so on until number 9 is queued at i = 6. One decode is taken off per pass,
        // so the front of decodes_ belongs to entry i.
        for (qsizetype i = 0; i < count && !stopped_; ++i) {
            if (Cancelled()) {
                result_.cancelled = true;
                break;
            }
            if (pool) {
                // Pictures are decoded ahead of their questions.
                while (nextDecode_ < std::min(count, i + ahead)) {
                    // The path is copied into the task because the task may run after this pass
                    // has ended.
                    const std::string source = Native(plan.entries[nextDecode_].source);
                    decodes_.push_back(
                        pool->Submit([source] { return image::ImageFile::Load(source); }));
                    ++nextDecode_;
                }
            }
            std::optional<std::future<image::ImageLoadResult>> decoded;
            if (pool) {
                // Removed even if the entry is later skipped or fails; leaving it would pair the
                // next entry with the wrong picture.
                decoded = std::move(decodes_.front());
                decodes_.pop_front();
            }
            ProcessEntry(i, plan.entries[i], sizes[i], pool ? &*pool : nullptr, decoded);
            if (pool) {
                // Limits how many encoded or waiting pictures exist at once: with 4 threads, a
                // fifth pending save makes the loop wait for the oldest. Taking the oldest first
                // commits saves in list order.
                while (static_cast<int>(pending_.size()) > pool->Threads()) {
                    FinishOldestSave();
                }
            }
            if (QCoreApplication::instance()) {
                QCoreApplication::processEvents();
            }
        }
        // Catches a cancel that arrived during the last entry, when the loop's own check no longer
        // runs.
        if (Cancelled()) {
            result_.cancelled = true;
        }
        // After a stop, saves already handed over are still committed, as they were agreed to
        // earlier; after a cancel, FinishOldestSave deletes their temporary files instead.
        while (!pending_.empty()) {
            FinishOldestSave();
        }
        // A loop that ended early leaves decodes nobody will use. They are waited for, and their
        // pictures then dropped.
        for (auto& decode : decodes_) {
            decode.wait();
        }
        decodes_.clear();
    }

    void Report(qsizetype index, const PlannedEntry& entry, const QString& outcome) {
        if (context_.entryDone) {
            context_.entryDone(index, static_cast<qsizetype>(entries_.size()), entry.source,
                               entry.target, outcome);
        }
    }

    void Fail(qsizetype index, const PlannedEntry& entry, int code, const QString& text) {
        ++result_.failed;
        log_.AddError(index, entry.targetName, code, text);
        Report(index, entry, QStringLiteral("failed: ") + text);
    }

    // Skips go into the log through AddError just as failures do, but are counted separately in
    // the result.
    void Skip(qsizetype index, const PlannedEntry& entry, const QString& why) {
        ++result_.skipped;
        log_.AddError(index, entry.targetName, fs::kFileAccessError,
                      QStringLiteral("Skipped: ") + why);
        Report(index, entry, QStringLiteral("skipped: ") + why);
    }

    void Advance(qint64 size) {
        done_ += size;
        context_.ui->ShowBlocks(fs::LitBlocks(done_, total_), fs::PercentDone(done_, total_));
    }

    // The questions about an existing target; nullopt stops the run, false skips the entry.
    std::optional<bool> AskAboutTarget(qsizetype index, const PlannedEntry& entry,
                                       const struct stat& source, bool* replace) {
        // A target that cannot be examined is taken as free and *replace stays false. Should a
        // file turn up there before the move, it is then not overwritten on the strength of a
        // question nobody was asked.
        struct stat existing {};
        if (io_.Stat(Native(entry.target), existing) != 0) {
            return true;
        }
        if (!options_.saveAs && fs::SameFile(io_, Native(entry.source), Native(entry.target))) {
            *replace = true; // a rename that changes the case of the name alone
            return true;
        }
        // No replace question is needed, because the existing pages are kept. AppendPage passes
        // its own replace value to Commit, so the flag can stay false.
        if (options_.saveAs && options_.TiffOptionsApply() && options_.tiffAppend) {
            return true; // pages are added to it
        }
        if (context_.askAttributes) {
            switch (context_.askAttributes(entry.target)) {
            case files::AttributeAnswer::Continue:
                break;
            case files::AttributeAnswer::Skip:
                Skip(index, entry, QStringLiteral("the target is protected"));
                return false;
            case files::AttributeAnswer::Stop:
                return std::nullopt;
            }
        }
        // At most one of the two replace questions is put for an entry: the Save As prompt is
        // reached only when the general confirmation is off.
        if (confirmReplace_) {
            switch (context_.ui->ConfirmReplace(
                files::ShownPath(entry.target),
                files::SizeAndDateText(existing.st_size, ModifiedOf(existing)),
                files::ShownPath(entry.source),
                files::SizeAndDateText(source.st_size, ModifiedOf(source)))) {
            case files::kYes:
                break;
            case files::kYesToAll:
                confirmReplace_ = false;
                break;
            case files::kNo:
                Skip(index, entry, QStringLiteral("the target exists"));
                return false;
            // Any other answer, such as closing the box with Cancel, ends the whole run rather
            // than this entry.
            default:
                return std::nullopt;
            }
        } else if (options_.saveAs && options_.overwritePrompt) {
            sounds_.PlaySound(files::kQuestionSound);
            const int reply = prompter_.MessageBox(
                files::ShownPath(entry.target) + QStringLiteral("\nalready exists. Replace it?"),
                style::kYesNo + style::kQuestion, QStringLiteral("Batch Save As..."));
            if (reply != style::kReplyYes) {
                Skip(index, entry, QStringLiteral("the target exists"));
                return false;
            }
        }
        *replace = true;
        return true;
    }

    // Paths that finish with the entry advance the progress by its size, whether it was done,
    // skipped or failed; paths that end the run return without advancing. For a save, progress
    // moves when the encoding is handed over, not when the file is in place.
    void ProcessEntry(qsizetype index, const PlannedEntry& entry, qint64 size, WorkerPool* pool,
                      std::optional<std::future<image::ImageLoadResult>>& decoded) {
        context_.ui->ShowFiles(files::ShownPath(entry.source), files::ShownPath(entry.target));
        struct stat source {};
        if (io_.Stat(Native(entry.source), source) != 0) {
            Fail(index, entry, fs::kFileNotFound, QStringLiteral("File not found"));
            Advance(size);
            return;
        }
        bool replace = false;
        const std::optional<bool> goOn = AskAboutTarget(index, entry, source, &replace);
        if (!goOn) {
            Stop();
            return;
        }
        if (!*goOn) {
            Advance(size);
            return;
        }
        // A rename within one device moves no data, so free space does not matter and the check
        // below is left out.
        const bool staysOnItsDevice =
            !options_.saveAs && fs::OnSameDevice(io_, Native(entry.source), Native(targetDir_));
        // OK goes on, Ignore skips the entry and Abort ends the run. Another reply, such as Retry,
        // measures the space again, giving the user time to free some.
        while (!staysOnItsDevice) {
            const int space = files::CheckTargetSpace(size, targetDir_, kSpaceTitle, io_, prompter_,
                                                      sounds_, context_.driveOf);
            if (space == style::kReplyOk) {
                break;
            }
            if (space == style::kReplyIgnore) {
                Skip(index, entry, QStringLiteral("not enough space"));
                Advance(size);
                return;
            }
            if (space == style::kReplyAbort) {
                context_.ui->HideProgress();
                Stop();
                return;
            }
        }
        // The boxes above may have stayed open for a while, so cancel is looked at once more
        // before the target is touched.
        if (Cancelled()) {
            result_.cancelled = true;
            stopped_ = true;
            return;
        }
        if (pool) {
            Save(index, entry, replace, *pool, *decoded);
        } else {
            Rename(index, entry, replace);
        }
        Advance(size);
    }

    void Stop() {
        result_.stopped = true;
        stopped_ = true;
    }

    // The file sits in the target folder so that the final rename stays on one filesystem. Process
    // id and index keep names apart: entry 3 of process 4711 with target a.png gives
    // .kvbatch-4711-3-a.png.
    QByteArray TemporaryFor(const PlannedEntry& entry, qsizetype index) const {
        return targetDir_ + ".kvbatch-" + QByteArray::number(::getpid()) + '-' +
               QByteArray::number(index) + '-' + entry.targetName;
    }

    // Waits for this entry's decode, then either appends a page here and now or queues the
    // encoding. A picture that failed to decode is logged and creates no temporary file.
    void Save(qsizetype index, const PlannedEntry& entry, bool replace, WorkerPool& pool,
              std::future<image::ImageLoadResult>& decoded) {
        image::ImageLoadResult picture = WaitAnswering(decoded);
        if (!picture.Ok()) {
            Fail(index, entry, static_cast<int>(picture.error.code),
                 QString::fromStdString(picture.error.text));
            return;
        }
        const QByteArray temporary = TemporaryFor(entry, index);
        if (options_.TiffOptionsApply() && options_.tiffAppend) {
            AppendPage(index, entry, temporary, picture.image);
            return;
        }
        PendingSave save;
        save.index = index;
        save.target = entry.target;
        save.targetName = entry.targetName;
        save.temporary = temporary;
        save.replace = replace;
        // The task shares ownership of the picture, so it stays alive after this method returns.
        // Target path and settings are copied into the task for the same reason.
        auto shared = std::make_shared<image::LoadedImage>(std::move(picture.image));
        save.result = pool.Submit([shared, target = Native(temporary), settings = settings_] {
            return ConvertPicture(*shared, target, settings);
        });
        pending_.push_back(std::move(save));
    }

    // A page added to a copy of the TIFF, which then takes the TIFF's place.
    void AppendPage(qsizetype index, const PlannedEntry& entry, const QByteArray& temporary,
                    const image::LoadedImage& picture) {
        struct stat st {};
        if (io_.Stat(Native(entry.target), st) == 0) {
            // Working on a copy leaves the existing TIFF as it was if the conversion fails
            // halfway. All of this runs on the calling thread, so when several entries add to one
            // file, each sees the pages of those before it.
            const fs::CopyOutcome copied =
                fs::CopyFileSafely(io_, Native(entry.target), Native(temporary));
            if (!copied.ok()) {
                Fail(index, entry, fs::FileErrorFromErrno(copied.err, copied.path),
                     QString::fromLocal8Bit(std::strerror(copied.err)));
                io_.Unlink(Native(temporary));
                return;
            }
        }
        const image::ImageError error = ConvertPicture(picture, Native(temporary), settings_, true);
        if (error) {
            io_.Unlink(Native(temporary));
            Fail(index, entry, static_cast<int>(error.code), QString::fromStdString(error.text));
            return;
        }
        Commit(index, {entry.source, entry.target, entry.targetName}, temporary, true);
    }

    void FinishOldestSave() {
        PendingSave save = std::move(pending_.front());
        pending_.pop_front();
        // The wait comes before the cancel check on purpose: the worker may still be writing the
        // temporary file, which can be deleted for good only once it has finished.
        const image::ImageError error = WaitAnswering(save.result);
        const PlannedEntry entry{entries_[static_cast<std::size_t>(save.index)], save.target,
                                 save.targetName};
        if (Cancelled()) {
            // What Cancel stopped leaves nothing behind.
            result_.cancelled = true;
            io_.Unlink(Native(save.temporary));
            return;
        }
        if (error) {
            io_.Unlink(Native(save.temporary));
            Fail(save.index, entry, static_cast<int>(error.code),
                 QString::fromStdString(error.text));
            return;
        }
        Commit(save.index, entry, save.temporary, save.replace);
    }

    void Commit(qsizetype index, const PlannedEntry& entry, const QByteArray& temporary,
                bool replace) {
        // The result is 0 or a negative error number, hence the sign changes below. Passing
        // !replace makes the rename fail if a target exists that nobody agreed to replace.
        const int r = io_.Rename(Native(temporary), Native(entry.target), !replace);
        if (r != 0) {
            io_.Unlink(Native(temporary));
            const int code = fs::FileErrorFromErrno(-r, Native(entry.target));
            Fail(index, entry, code != 0 ? code : fs::kFileAccessError,
                 QString::fromLocal8Bit(std::strerror(-r)));
            return;
        }
        ++result_.done;
        Report(index, entry, QStringLiteral("done"));
    }

    // Each retry builds its options and paths anew and checks the device again. Only a completed
    // move is marked in the journal, so entries that failed, were skipped or were cancelled stay
    // unmarked there.
    void Rename(qsizetype index, const PlannedEntry& entry, bool replace) {
        while (true) {
            fs::CopyOptions copyOptions;
            copyOptions.replace = replace;
            copyOptions.cancel = &cancel_;
            const std::string from = Native(entry.source);
            const std::string to = Native(entry.target);
            fs::CopyOutcome outcome;
            // On one device the move is a quick rename and runs directly. Across devices the
            // contents have to be copied, which can take long, so it runs off this thread.
            if (fs::OnSameDevice(io_, from, Native(targetDir_))) {
                outcome = fs::MoveFileSafely(io_, from, to, copyOptions);
            } else {
                outcome = files::RunOffThread(
                    [&io = io_, copyOptions, from, to](const std::function<void(std::int64_t)>&) {
                        return fs::MoveFileSafely(io, from, to, copyOptions);
                    },
                    [](std::int64_t) {});
            }
            if (outcome.ok()) {
                journal_.MarkDone(static_cast<std::size_t>(index));
                ++result_.done;
                Report(index, entry, QStringLiteral("done"));
                return;
            }
            if (outcome.status == fs::CopyStatus::kCancelled) {
                result_.cancelled = true;
                stopped_ = true;
                return;
            }
            // Something took the name between the check in AskAboutTarget and the final step. The
            // entry is skipped without an error box and the source is left alone.
            if (outcome.step == fs::CopyStep::kCommit && outcome.err == EEXIST) {
                Skip(index, entry, QStringLiteral("the target appeared"));
                return;
            }
            int code = fs::FileErrorFromErrno(outcome.err, outcome.path);
            if (code == 0) {
                code = fs::kFileAccessError;
            }
            // Retry repeats the move with the same replace answer. Ignore logs the failure and
            // lets the run go on; other decisions log it too, then stop the run.
            const int decision = files::FileErrorMessage(code, prompter_, sounds_);
            if (decision == files::kRetryStep) {
                continue;
            }
            Fail(index, entry, code, QString::fromLocal8Bit(std::strerror(outcome.err)));
            if (decision != files::kIgnoreError) {
                Stop();
            }
            return;
        }
    }

    // The error question depends on the log's count rather than result_.failed, so a run with
    // skipped entries alone can also offer the log.
    void Finish() {
        if (context_.beep) {
            context_.beep();
        }
        prompter_.MessageBox(QStringLiteral("Done!"), style::kOkOnly + style::kInformation,
                             QStringLiteral("Batch Complete"));
        if (log_.Errors() > 0) {
            sounds_.PlaySound(files::kQuestionSound);
            const int reply = prompter_.MessageBox(
                QStringLiteral("There were ") + QString::number(log_.Errors()).prepend(' ') +
                    QStringLiteral(" errors.\nWould you like to view the Error Log?"),
                style::kYesNo + style::kQuestion, QStringLiteral("Batch Rename/Save As..."));
            if (reply == style::kReplyYes && context_.openLog) {
                context_.openLog(result_.logPath);
            }
        }
    }

    // These references are not copies: the list, options and context must outlive the Run, as they
    // do in RunBatch. A Run serves for one Go, since its counters and queues are not reset.
    const std::vector<QByteArray>& entries_;
    const BatchOptions& options_;
    BatchRunContext& context_;
    fs::FileIo& io_;
    platform::Prompter& prompter_;
    const files::SoundPlayer& sounds_;
    QByteArray targetDir_;
    BatchLog log_;
    RenameJournal journal_;
    BatchRunResult result_;
    // Handed to the progress window and to file moves by address; atomic because a move may read
    // it on another thread.
    std::atomic<bool> cancel_{false};
    bool stopped_ = false;
    // Set from the context at the start of Process and cleared by Yes to All for the rest of the
    // run.
    bool confirmReplace_ = true;
    qint64 total_ = 0;
    qint64 done_ = 0;
    ConversionSettings settings_;
    std::deque<std::future<image::ImageLoadResult>> decodes_;
    qsizetype nextDecode_ = 0;
    std::deque<PendingSave> pending_;
};

} // namespace

BatchRunResult RunBatch(const std::vector<QByteArray>& entries, const BatchOptions& options,
                        BatchRunContext& context) {
    Run run(entries, options, context);
    return run.Go();
}

} // namespace kv::batch
