#pragma once

#include "files/SoundPlayer.h"
#include "files/search/SearchPatterns.h"
#include "platform/desktop/Services.h"
#include "platform/fs/Volumes.h"
#include "platform/fs/search/SearchWalk.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kv::fs::search {
class SearchWorker;
}

namespace kv::files {

// The search page's controls; the page's owner keeps them alive longer than the run.
struct SearchControls {
    QLineEdit* SearchSpec = nullptr;
    QPushButton* CmdSearch = nullptr; // reads "Stop" while a search runs
    QCheckBox* ChkAllDrv = nullptr;
    QListWidget* lstFoundFiles = nullptr; // the paths as bytes in Qt::UserRole
    QLabel* FileFound = nullptr;          // the total line
    QLabel* FoldersSearched = nullptr;    // Label2(0)
    QLabel* FilesFound = nullptr;         // Label2(1)
    QLabel* FoldersSkipped = nullptr;     // folders that could not be read, when there are any
};

// The effect sounds a search plays.
enum SearchEffect : int { kEffectGo = 1, kEffectStop = 2, kEffectComplete = 3 };

// What the search needs of the window and the session around it.
struct SearchHost {
    platform::Prompter* prompter = nullptr;
    const SoundPlayer* sounds = nullptr; // the message sounds (silent when sounds are off)
    bool* busy = nullptr;                // set while a file operation, a batch or a search runs
    std::function<void()> beep;
    std::function<QByteArray()> currentDir;
    // False when the folder highlighted in the directory list is not the open one.
    std::function<bool()> highlightedIsOpen;
    // The media filter's patterns, used when nothing is typed or the filter's text stands
    // in the field.
    std::function<FilterPatterns()> filter;
    std::function<QString(const QString&)> expandPatterns;
    std::function<bool()> hiddenShown;
    std::function<bool()> systemShown;
    std::function<std::vector<fs::Volume>()> volumes;
    std::function<void(int effect)> effectSound;
    // Before the results are emptied: the open element closes, the active list's selection goes.
    std::function<void()> beforeReset;
    // The results list is emptied while it is the active list.
    std::function<void()> resultsEmptied;
    // The search has ended: the window's caption text after the program's title, the totals.
    std::function<void(const QString& caption)> searchEnded;
    // Files were found: the results list becomes the active list, with the focus.
    std::function<void()> resultsActive;
    // Nothing was found: the focus goes back to the file list.
    std::function<void()> focusFileList;
};

// The search of the main window's search page: the checks and messages, the walk on its
// worker, the results coming into the list in slices that keep the window answering.
class SearchRun : public QObject {
    Q_OBJECT
public:
    SearchRun(SearchControls controls, SearchHost host, QObject* parent = nullptr);
    ~SearchRun() override;

    // The Search button and the File Search command: starts a search, or stops the running one.
    void RunSearch();
    // Ends the running search soon; what was found stays.
    void Stop();
    // The last search again, over the same folders with the same patterns; nothing when no
    // search has run or one is running.
    void RunAgain();
    // Empties the results and the counters, and forgets the last search; a running search
    // is stopped and dropped.
    void ResetSearch();
    // A search has run (or runs) and its results stand in the list.
    bool HasResults() const { return last_.has_value(); }

    bool Running() const { return running_; }
    fs::search::SearchCounts Counts() const;

signals:
    // A search has ended (found, nothing found, stopped or refused).
    void searchFinished();

private:
    struct LastSearch {
        std::vector<std::string> roots;
        std::vector<std::string> patterns;
        bool allDrives = false;
        QString caption;
    };

    void EmptyResults();
    void Begin();
    void StartWalk(std::vector<std::string> roots);
    void Drain();
    void ScheduleDrain();
    // The last results of a walk are in: its failures are told, the search ends or goes on.
    void AfterWalk();
    void ShowCounts();
    void Finish();
    void ErrorBox(const QString& text, const QString& title);

    SearchControls c_;
    SearchHost host_;
    QPointer<fs::search::SearchWorker> worker_;
    std::optional<LastSearch> last_;
    fs::search::SearchCounts earlier_; // the counts of the walks before the current one
    fs::search::SearchCounts current_;
    // Start folders that failed and whose question is still to come.
    std::vector<fs::search::RootFailure> pending_;
    bool running_ = false;
    bool walkDone_ = false;
    bool drainQueued_ = false;
    bool stopped_ = false;
};

} // namespace kv::files
