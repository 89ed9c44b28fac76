/*
 * Runs the file search of the search page from the button press to the closing message. RunSearch
 * checks the pattern and the start folder and stores both in last_; RunAgain takes that stored
 * search as it is. Both go through Begin and StartWalk, where a worker does the walk, and zero
 * timers bring its results into the list through Drain. When a walk is done and its results are
 * taken, AfterWalk asks about failed start folders and either starts another walk for a retry or
 * calls Finish. The busy flag and the override cursor set in Begin must be undone once on each way
 * out.
 */
#include "files/search/SearchRun.h"

#include "common/DisplayName.h"
#include "common/PathText.h"
#include "files/FileErrors.h"
#include "files/search/SearchPatterns.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/fs/ErrorCodes.h"
#include "platform/fs/search/SearchRoots.h"
#include "platform/fs/search/SearchWorker.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <cstring>

namespace kv::files {

namespace {

// The clock is read after a batch, not after an item, so up to 256 items go in between two looks
// at the time.
constexpr std::size_t kTakeAtOnce = 256;
// A slice of results put into the list before the window takes its other events again.
constexpr qint64 kSliceMs = 12;

const QString kSearchCaption = QStringLiteral("&Search");
const QString kStopCaption = QStringLiteral("Stop");

} // namespace

SearchRun::SearchRun(SearchControls controls, SearchHost host, QObject* parent)
    : QObject(parent), c_(controls), host_(std::move(host)) {}

SearchRun::~SearchRun() {
    // Override cursors are a stack of the whole application, so the entry pushed by Begin would
    // outlive this object.
    if (running_) {
        QApplication::restoreOverrideCursor();
        if (host_.busy) {
            *host_.busy = false;
        }
    }
    // Deleted here while the members still exist; as a child it would otherwise go in ~QObject,
    // after they are gone. The pointer is null when no walk is open, and deleting null does
    // nothing.
    delete worker_.data();
}

// AfterWalk moves current_ into earlier_, so nothing is counted twice: 40 folders from a finished
// walk and 12 so far in a retry give 52.
fs::search::SearchCounts SearchRun::Counts() const {
    fs::search::SearchCounts counts = earlier_;
    counts += current_;
    return counts;
}

void SearchRun::ErrorBox(const QString& text, const QString& title) {
    if (host_.sounds) {
        host_.sounds->PlaySound(kStopSound);
    }
    host_.prompter->MessageBox(text, platform::kOkOnly | platform::kCritical, title);
}

// Leaves last_ alone, so RunAgain can empty the list and still know what to search.
void SearchRun::EmptyResults() {
    // Read before the clear, as the hook is told only when there was something to remove.
    const bool hadResults = c_.lstFoundFiles->count() > 0;
    c_.lstFoundFiles->clear();
    if (hadResults && host_.resultsEmptied) {
        host_.resultsEmptied();
    }
    earlier_ = {};
    current_ = {};
    c_.FoldersSearched->setText(QStringLiteral("0"));
    c_.FilesFound->setText(QStringLiteral("0"));
    c_.FileFound->setText(kFoundLineEmpty);
    if (c_.FoldersSkipped) {
        c_.FoldersSkipped->clear();
        c_.FoldersSkipped->hide();
    }
}

// Drops a running search without Finish, so no closing message comes and searchFinished is not
// emitted.
void SearchRun::ResetSearch() {
    if (running_) {
        delete worker_.data(); // stops the walk and waits for it
        // A drain still queued at this point finds worker_ null and returns.
        running_ = false;
        pending_.clear();
        c_.CmdSearch->setText(kSearchCaption);
        QApplication::restoreOverrideCursor();
        if (host_.busy) {
            *host_.busy = false;
        }
    }
    EmptyResults();
    last_.reset();
}

void SearchRun::RunSearch() {
    // Tested before the busy flag, because a search of our own sets that flag too and could
    // otherwise not be stopped from the button.
    if (running_) {
        Stop();
        return;
    }
    if (host_.busy && *host_.busy) {
        if (host_.beep) {
            host_.beep();
        }
        return;
    }
    if (host_.beforeReset) {
        host_.beforeReset();
    }
    // The old results go before the checks, so a refused search leaves an empty list. last_ is
    // replaced only after the checks pass.
    EmptyResults();
    const SearchPatternChoice choice = ChooseSearchPatterns(
        c_.SearchSpec->text(), host_.filter ? host_.filter() : FilterPatterns{},
        host_.expandPatterns);
    if (choice.verdict == SearchPatternChoice::kTooLarge) {
        ErrorBox(kSpecTooLarge, kSearchResultsTitle);
        emit searchFinished();
        return;
    }
    if (choice.verdict == SearchPatternChoice::kIllegal) {
        FileErrorMessage(fs::kBadFileName, *host_.prompter, *host_.sounds);
        emit searchFinished();
        return;
    }
    LastSearch search;
    search.patterns = choice.patterns;
    if (c_.ChkAllDrv && c_.ChkAllDrv->isChecked()) {
        search.allDrives = true;
        search.roots =
            fs::search::AllDrivesRoots(host_.volumes ? host_.volumes() : fs::ListVolumes());
        search.caption = QStringLiteral("All Drives");
    } else {
        if (host_.highlightedIsOpen && !host_.highlightedIsOpen()) {
            ErrorBox(kNotCurrentDirectory, kSearchErrorTitle);
            emit searchFinished();
            return;
        }
        // The walk gets the folder's bytes as they are; only the caption goes through the display
        // conversion.
        const QByteArray dir = host_.currentDir();
        search.roots = {dir.toStdString()};
        search.caption = common::ShortenPath(common::DisplayPath(dir));
    }
    last_ = std::move(search);
    Begin();
}

// The roots and patterns are the stored ones, whatever the controls say now. Whether hidden and
// system files count is asked anew in StartWalk.
void SearchRun::RunAgain() {
    if (!last_ || running_ || (host_.busy && *host_.busy)) {
        return;
    }
    if (host_.beforeReset) {
        host_.beforeReset();
    }
    EmptyResults();
    Begin();
}

// Needs last_ to be set. A retry goes to StartWalk directly, so one search pushes the cursor once,
// however many walks it takes.
void SearchRun::Begin() {
    if (host_.effectSound) {
        host_.effectSound(kEffectGo);
    }
    running_ = true;
    stopped_ = false;
    pending_.clear();
    if (host_.busy) {
        *host_.busy = true;
    }
    QApplication::setOverrideCursor(Qt::BusyCursor);
    c_.CmdSearch->setText(kStopCaption);
    StartWalk(last_->roots);
}

void SearchRun::StartWalk(std::vector<std::string> roots) {
    delete worker_.data();
    walkDone_ = false;
    current_ = {};
    auto* worker = new fs::search::SearchWorker(this);
    worker_ = worker;
    connect(worker, &fs::search::SearchWorker::resultsReady, this, &SearchRun::ScheduleDrain);
    // With this object as the context, Qt runs the lambda in its thread. The end is only noted
    // here; results still waiting in the worker are drained before AfterWalk.
    connect(worker, &fs::search::SearchWorker::finished, this, [this] {
        walkDone_ = true;
        ScheduleDrain();
    });
    fs::search::WalkRequest request;
    request.roots = std::move(roots);
    request.patterns = last_->patterns;
    request.includeHidden = host_.hiddenShown && host_.hiddenShown();
    request.includeSystem = host_.systemShown && host_.systemShown();
    // An all-drives search leaves takeUpMount unset, as its roots already come from the volume
    // list.
    if (!last_->allDrives) {
        // Volumes mounted below the start are searched too, except network and FUSE mounts.
        auto volumes = std::make_shared<std::vector<fs::Volume>>(host_.volumes ? host_.volumes()
                                                                               : fs::ListVolumes());
        // The shared pointer keeps the list alive after this function returns, for as long as the
        // worker holds the callback.
        request.takeUpMount = [volumes](dev_t device) {
            return fs::search::TakesUpMountedVolume(device, *volumes);
        };
    }
    worker->Start(std::move(request));
}

// Many signals may come before the timer fires; the flag folds them into one drain.
void SearchRun::ScheduleDrain() {
    if (drainQueued_) {
        return;
    }
    drainQueued_ = true;
    QTimer::singleShot(0, this, &SearchRun::Drain);
}

void SearchRun::Drain() {
    // Cleared first, so that the next slice can be queued from here on.
    drainQueued_ = false;
    if (!worker_ || !running_) {
        return;
    }
    QElapsedTimer slice;
    slice.start();
    QListWidget& list = *c_.lstFoundFiles;
    // Ends when the worker has nothing ready or the slice is used up. With batches of 5 ms the
    // clock reads 5, 10 and 15, so the third batch is the last.
    for (;;) {
        std::vector<fs::search::FoundFile> files = worker_->Take(kTakeAtOnce);
        if (files.empty()) {
            break;
        }
        for (fs::search::FoundFile& file : files) {
            const QByteArray path = QByteArray::fromStdString(file.path);
            auto* item = new QListWidgetItem(common::DisplayPath(path));
            item->setData(Qt::UserRole, path);
            list.addItem(item);
        }
        if (slice.elapsed() >= kSliceMs) {
            break;
        }
    }
    // Replaces the earlier snapshot of this walk; adding it would count the same folders again at
    // each slice.
    current_ = worker_->Counts();
    ShowCounts();
    // Waiting results come before the end of the walk. With neither, the next signal from the
    // worker brings the drain back.
    if (worker_->HasFound()) {
        ScheduleDrain();
    } else if (walkDone_) {
        AfterWalk();
    }
}

void SearchRun::ShowCounts() {
    const fs::search::SearchCounts counts = Counts();
    c_.FoldersSearched->setText(SearchCountText(counts.foldersSearched));
    c_.FilesFound->setText(SearchCountText(counts.filesFound));
    if (c_.FoldersSkipped && counts.foldersUnreadable > 0) {
        c_.FoldersSkipped->setText(SearchCountText(counts.foldersUnreadable) + " skipped");
        c_.FoldersSkipped->setToolTip(
            QStringLiteral("Folders that could not be read and were passed over"));
        c_.FoldersSkipped->show();
    }
}

void SearchRun::AfterWalk() {
    // A copy, since the failures are still read after the worker is given up.
    const fs::search::WalkOutcome outcome = worker_->Outcome();
    earlier_ += current_;
    current_ = {};
    worker_->deleteLater();
    // worker_ is null while the questions below are asked, so a late drain does nothing and Stop
    // has only the waiting questions to clear.
    worker_ = nullptr;
    if (outcome.outOfMemory) {
        ErrorBox(kOutOfMemory, kSearchTitle);
        pending_.clear();
        EmptyResults();
        Finish();
        return;
    }
    if (outcome.stopped || stopped_) {
        Finish();
        return;
    }
    // Failures of this walk come before the ones still waiting from an earlier walk.
    pending_.insert(pending_.begin(), outcome.failures.begin(), outcome.failures.end());
    while (!pending_.empty()) {
        const fs::search::RootFailure failure = pending_.front();
        pending_.erase(pending_.begin());
        const int code = fs::FileErrorFromErrno(failure.error, failure.root);
        // The caller must return right after this, as the new walk reports through Drain. Other
        // failures stay in pending_: with P and Q waiting, P is retried, and Q is asked about
        // after that walk.
        const auto retry = [&] {
            if (earlier_.foldersUnreadable > 0) {
                --earlier_.foldersUnreadable; // counted again if it fails again
            }
            StartWalk({failure.root});
        };
        if (last_->allDrives && code == fs::kDeviceUnavailable) {
            if (host_.sounds) {
                host_.sounds->PlaySound(kWarningSound);
            }
            const int reply = host_.prompter->MessageBox(
                DriveUnavailableText(common::DisplayPath(QByteArray::fromStdString(failure.root))),
                platform::kAbortRetryIgnore | platform::kExclamation, kDriveErrorTitle);
            if (reply == platform::kReplyRetry) {
                retry();
                return;
            }
            if (reply == platform::kReplyIgnore) {
                continue;
            }
            // A reply other than Retry or Ignore gives up the remaining questions; what was found
            // stays listed.
            pending_.clear();
            break;
        }
        const int decision = FileErrorMessage(code, *host_.prompter, *host_.sounds);
        if (decision == kRetryStep) {
            retry();
            return;
        }
        if (decision == kUnknownFileError) {
            // A failure the file errors have no message for: the system's own text.
            host_.prompter->MessageBox(QString::fromLocal8Bit(std::strerror(failure.error)),
                                       platform::kOkOnly | platform::kExclamation, kSearchTitle);
            continue;
        }
        pending_.clear();
        break;
    }
    Finish();
}

// Only asks for the end. running_ stays true until the worker reports back and Drain reaches
// Finish by way of AfterWalk.
void SearchRun::Stop() {
    if (!running_) {
        return;
    }
    stopped_ = true;
    pending_.clear();
    if (worker_) {
        worker_->Stop();
    }
}

void SearchRun::Finish() {
    // The running state is cleared before the hooks and the message box, so code called from them
    // sees the search as over.
    running_ = false;
    if (host_.busy) {
        *host_.busy = false;
    }
    QApplication::restoreOverrideCursor();
    c_.CmdSearch->setText(kSearchCaption);
    // Taken before the hooks run, so the test for an empty result below does not depend on what
    // they do to the run.
    const fs::search::SearchCounts counts = Counts();
    ShowCounts();
    c_.FileFound->setText(FoundLine(counts.totalBytes));
    c_.FileFound->setToolTip(c_.FileFound->text().trimmed()); // the line may be cut off
    if (host_.searchEnded) {
        host_.searchEnded("Search Results: " + (last_ ? last_->caption : QString()));
    }
    if (host_.effectSound) {
        host_.effectSound(stopped_ ? kEffectStop : kEffectComplete);
    }
    if (counts.filesFound == 0) {
        ErrorBox(kNothingFound, kSearchResultsTitle);
        if (host_.focusFileList) {
            host_.focusFileList();
        }
    } else {
        c_.lstFoundFiles->setFocus();
        if (host_.resultsActive) {
            host_.resultsActive();
        }
    }
    emit searchFinished();
}

} // namespace kv::files
