#pragma once

class QWidget;

namespace kv::app {
class Session;
}

namespace kv::shell {

class FM1;

// Shows KVPref modally; true when OK put new values into the settings and wrote them.
bool ShowPreferences(app::Session& session, QWidget* parent);
// Every value the preferences edit back to what was read at start; nothing is written until
// the next save, and the window keeps its place and size.
void ResetPreferences(app::Session& session);
// After either of the two: the main window follows the values at once.
void ApplyPreferencesToWindow(app::Session& session, FM1& window);

} // namespace kv::shell
