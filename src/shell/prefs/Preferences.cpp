/*
 * Runs the preferences dialog, undoes its changes, and carries the stored values to the main
 * window. Showing and resetting here only deal with the session's settings, so a caller follows
 * either one with the apply step, or the window keeps its old behaviour.
 */
#include "shell/prefs/Preferences.h"

#include "app/Session.h"
#include "platform/desktop/WindowEffect.h"
#include "shell/FM1.h"
#include "shell/buttons/HoverTips.h"
#include "shell/buttons/MainToolbar.h"
#include "shell/prefs/KVPref.h"

namespace kv::shell {

bool ShowPreferences(app::Session& session, QWidget* parent) {
    KVPref dialog(session, parent);
    platform::ShowWithEffect(&dialog, 20, true, session.EffectsOn());
    return dialog.Wrote();
}

void ResetPreferences(app::Session& session) {
    session.settings.RestorePreferencesReadAtStart();
}

void ApplyPreferencesToWindow(app::Session& session, FM1& window) {
    const settings::Store& store = session.settings;
    if (store.init.hoverTips == 1) {
        // Starting an active QTimer would begin its interval again, so a running one is left
        // alone.
        if (!window.Timer4.isActive()) {
            window.Timer4.start();
        }
    } else {
        window.Timer4.stop();
        if (window.Toolbar) {
            window.Toolbar->Tips->HideTip();
        }
    }
    window.SetMouseOption(store.DoubleClick);
    // The Program menu is made again from the programs now stored.
    window.RebuildMenus();
}

} // namespace kv::shell
