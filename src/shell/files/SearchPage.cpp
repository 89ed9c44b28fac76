/*
 * Runs the file search page of the main window and answers questions about its results. A
 * SearchPage object, a child of the window, adds the extra controls, creates the SearchRun and
 * gives it a SearchHost of callbacks through which it reaches the window and session. The free
 * functions keep no pointer to the page but look it up by object name each time, so they also work
 * before it is installed. RunSearchCommand installs it when needed, brings the tab to the front
 * and starts the search.
 */
#include "shell/files/SearchPage.h"

#include "app/Session.h"
#include "common/PathBytes.h"
#include "files/search/SearchRun.h"
#include "platform/desktop/help/HelpContexts.h"
#include "shell/FM1.h"
#include "shell/MediaTypes.h"
#include "shell/commands/EventHook.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>

namespace kv::shell {

namespace {

// The page's own controls and its search, owned by the window.
class SearchPage final : public QObject {
public:
    SearchPage(FM1& window, app::Session& session)
        : QObject(&window), window_(window), session_(session) {
        // PageOf finds the page by this name. The class has no Q_OBJECT of its own, so the name is
        // what tells it apart, and no other direct child of the window may carry it.
        setObjectName("SearchPage");
        QFrame& page = window.PanTab[0];
        ChkAllDrv = new QCheckBox("&All Drives", &page);
        ChkAllDrv->setObjectName("ChkAllDrv");
        Skipped = new QLabel(&page);
        Skipped->setObjectName("LblFoldersSkipped");
        Skipped->hide();
        // The list holds many rows: rows of one height are laid out without measuring each.
        window.lstFoundFiles.setUniformItemSizes(true);
        // Rows are laid out 500 at a time with the event loop running in between, so a long list
        // does not hold up the window: 1200 rows take three rounds.
        window.lstFoundFiles.setLayoutMode(QListView::Batched);
        window.lstFoundFiles.setBatchSize(500);
        window.Label2[0].setToolTip("Folders searched");
        window.Label2[1].setToolTip("Files found");

        files::SearchControls controls;
        controls.SearchSpec = &window.SearchSpec;
        controls.CmdSearch = &window.CmdSearch;
        controls.ChkAllDrv = ChkAllDrv;
        controls.lstFoundFiles = &window.lstFoundFiles;
        controls.FileFound = &window.FileFound;
        controls.FoldersSearched = &window.Label2[0];
        controls.FilesFound = &window.Label2[1];
        controls.FoldersSkipped = Skipped;
        // Created after the controls it is given, and owned by this page.
        run = new files::SearchRun(controls, Host(), this);

        connect(&window.CmdSearch, &QPushButton::clicked, run, &files::SearchRun::RunSearch);
        connect(&window.SearchSpec, &QLineEdit::returnPressed, run, [this] {
            // Return obeys the same condition as a click, so it starts nothing while the button is
            // disabled.
            if (window_.CmdSearch.isEnabled()) {
                run->RunSearch();
            }
        });
        window.resetSearch = [this] { run->ResetSearch(); };

        // The page's controls follow the button and the counters when the window grows.
        auto* follow = new EventHook(this, [this](QObject*, QEvent* event) {
            if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
                Place();
            }
            // The hook only watches; the event goes on to the control as usual.
            return false;
        });
        window.CmdSearch.installEventFilter(follow);
        window.Label2[1].installEventFilter(follow);
        // The hook reacts to later changes only, so the first placing is done by hand.
        Place();

        // F1 on the page is its own topic, not the window's contents.
        auto* help = new EventHook(this, [this](QObject*, QEvent* event) {
            if (!session_.services.help) {
                return false;
            }
            // The type is tested before the casts, since other events are not key events.
            const bool f1 =
                (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
                static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
                static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
            if (!f1) {
                return false;
            }
            // Accepting the ShortcutOverride makes Qt deliver F1 as a key press instead of firing
            // a window shortcut. The topic is shown on that key press alone, otherwise it would
            // open twice.
            event->accept();
            if (event->type() == QEvent::KeyPress) {
                session_.services.help->ShowTopic(platform::help::kFileSearch);
            }
            return true;
        });
        for (QWidget* control : std::initializer_list<QWidget*>{
                 &window.SearchSpec, &window.CmdSearch, ChkAllDrv, &window.lstFoundFiles}) {
            control->installEventFilter(help);
        }
    }

    files::SearchRun* run = nullptr;
    QCheckBox* ChkAllDrv = nullptr;
    QLabel* Skipped = nullptr;

private:
    void Place() {
        // QRect::right() is left + width - 1, so a button at x 200 and 80 wide gives 279 and the
        // box starts at 287.
        const QRect button = window_.CmdSearch.geometry();
        ChkAllDrv->setGeometry(button.right() + 8, button.y(), 104, button.height());
        const QRect count = window_.Label2[1].geometry();
        Skipped->setGeometry(count.right() + 6, count.y(), 80, count.height());
    }

    files::SearchHost Host() {
        files::SearchHost host;
        // The callbacks capture these references by reference, which binds them to the window and
        // session themselves, so they stay valid after this function returns. Both objects must
        // outlive the search.
        FM1& w = window_;
        app::Session& s = session_;
        host.prompter = s.services.prompter.get();
        host.sounds = &window_.MessageSoundPlayer();
        // The address, not the value, so that the search and the file commands share one flag.
        host.busy = &s.FileOperationBusy;
        host.beep = [&s] { s.services.sounds->Beep(); };
        host.currentDir = [&s] { return s.currentDir; };
        // True as well when no folder is highlighted. Both paths get a closing slash first, so
        // "/a" and "/a/" count as the same folder.
        host.highlightedIsOpen = [&w, &s] {
            const QListWidgetItem* item = w.Dir1.currentItem();
            return !item || common::WithSlash(item->data(Qt::UserRole).toByteArray()) ==
                                common::WithSlash(s.currentDir);
        };
        host.filter = [&w, &s] {
            // With no current entry in the box, type row 0 is used.
            const int row = w.Combo1.currentIndex() < 0 ? 0 : w.Combo1.currentData().toInt();
            return files::FilterPatterns{
                s.mediaTypes.FilterPattern(row),
                w.File3Pattern.isEmpty() ? w.File2Pattern : w.File2Pattern + ";" + w.File3Pattern};
        };
        host.expandPatterns = [](const QString& list) { return ListingPatterns(list); };
        host.hiddenShown = [&w] { return w.HiddenShown(); };
        host.systemShown = [&w] { return w.SystemShown(); };
        host.effectSound = [&w, &s](int effect) {
            if (s.settings.windowsIni.soundsOn) {
                w.PlaySound(effect == files::kEffectGo     ? kSoundGo
                            : effect == files::kEffectStop ? kSoundStop
                                                           : kSoundComplete);
            }
        };
        // An open element is closed first; with no player, or with information only, there is
        // nothing to close. The selection is cleared in either case.
        host.beforeReset = [&w, &s] {
            const info::CurrentPlayer player = w.CurrentPlayerValue();
            if (player != info::CurrentPlayer::NoPlayer &&
                player != info::CurrentPlayer::InfoOnly) {
                w.CloseMedia();
            }
            w.ClearListSelection(s.selection.ActiveList);
        };
        // The rows the selection stood for are gone.
        host.resultsEmptied = [&w, &s] {
            // A selection in another list does not depend on the results and is left alone.
            if (s.selection.ActiveList == kFoundFiles) {
                w.ClearListSelection(kFoundFiles);
                w.Label1.clear();
            }
        };
        host.searchEnded = [&w, &s](const QString& caption) {
            w.ShowDirectoryTotals();
            w.setWindowTitle(s.app.AppTitle + " - " + caption);
        };
        host.resultsActive = [&w, &s] {
            // The old list is cleared while ActiveList still names it; the frames are painted
            // after the switch so that they show the new list.
            if (s.selection.ActiveList != kFoundFiles) {
                w.ClearListSelection(s.selection.ActiveList);
                s.selection.ActiveList = kFoundFiles;
            }
            w.PaintActiveListFrames();
            w.lstFoundFiles.setFocus();
        };
        host.focusFileList = [&w] { w.File1.setFocus(); };
        return host;
    }

    FM1& window_;
    app::Session& session_;
};

SearchPage* PageOf(FM1& window) {
    return window.findChild<SearchPage*>("SearchPage", Qt::FindDirectChildrenOnly);
}

} // namespace

// May be called repeatedly: a second call finds the page and does nothing. The window owns the new
// object as its parent.
void InstallSearchPage(FM1& window, app::Session& session) {
    if (!PageOf(window)) {
        new SearchPage(window, session);
    }
}

void RunSearchCommand(FM1& window, app::Session& session) {
    if (session.FileOperationBusy) {
        session.services.sounds->Beep();
        return;
    }
    // Must come before PageOf is used below, whose result is not tested there.
    InstallSearchPage(window, session);
    if (!window.ExpandedLayout()) {
        window.ToggleExpandedLayout();
    }
    if (window.VisibleTab() != 0) {
        window.SelectTab(0);
        // The pattern of the chosen type is filled in only when the tab is being brought up and
        // the field is empty, so text already typed is kept.
        if (window.SearchSpec.text().isEmpty()) {
            const int row =
                window.Combo1.currentIndex() < 0 ? 0 : window.Combo1.currentData().toInt();
            window.SearchSpec.setText(session.mediaTypes.FilterPattern(row));
        }
    }
    window.CmdSearch.setEnabled(true);
    PageOf(window)->run->RunSearch();
}

void RefreshSearch(FM1& window) {
    if (SearchPage* page = PageOf(window)) {
        page->run->RunAgain();
    }
}

bool HasSearchResults(FM1& window) {
    const SearchPage* page = PageOf(window);
    return page && page->run->HasResults();
}

void RefreshSearchLater(FM1& window) {
    // Posted to the window, so that a window that goes first takes it with it.
    QMetaObject::invokeMethod(
        &window, [&window] { RefreshSearch(window); }, Qt::QueuedConnection);
}

// Tells whether a search result lies directly in `folder` or, with `below`, anywhere under it. The
// closing slash keeps similar names apart: "/a/pics2/" does not start with "/a/pics/", while
// "/a/pics/old/" does and counts only with `below`.
bool SearchResultsHold(FM1& window, const QByteArray& folder, bool below) {
    const QByteArray wanted = common::WithSlash(folder);
    for (int row = 0; row < window.lstFoundFiles.count(); ++row) {
        const QByteArray path = window.lstFoundFiles.item(row)->data(Qt::UserRole).toByteArray();
        const QByteArray where = common::WithSlash(common::DirectoryOf(path));
        if (below ? where.startsWith(wanted) : where == wanted) {
            return true;
        }
    }
    return false;
}

} // namespace kv::shell
