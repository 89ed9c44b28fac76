#pragma once

#include <QByteArray>

namespace kv::app {
class Session;
}

namespace kv::shell {

class FM1;

// Gives the main window's search page what it lacks as layout: the "All Drives" box
// (`ChkAllDrv`), the count of folders passed over, the search itself behind `CmdSearch` and
// Enter in `SearchSpec`, F1 on the page and the reset of the layout switch. Once per window.
void InstallSearchPage(FM1& window, app::Session& session);

// The File Search command: the search page comes into view and the search starts; while a
// file operation, a batch run or a search is under way it beeps.
void RunSearchCommand(FM1& window, app::Session& session);

// Runs the last search of `window` again (after files were copied or moved into the
// searched tree); nothing when none has run or one is running.
void RefreshSearch(FM1& window);

// True when a search has run and its results are listed (none since the layout switch).
bool HasSearchResults(FM1& window);

// RefreshSearch once the command under way has let go of the busy flag, which a search waits
// for: for the questions at the end of a file operation.
void RefreshSearchLater(FM1& window);

// True when a result of the search lies in `folder`; with `below`, in it or under it.
bool SearchResultsHold(FM1& window, const QByteArray& folder, bool below = false);

} // namespace kv::shell
