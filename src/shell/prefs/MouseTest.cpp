/*
 * Picks the message for a test click: button 2 reports the opposite action to button 1 under the
 * same setting, and a number other than 2 is taken as button 1.
 */
#include "shell/prefs/MouseTest.h"

namespace kv::shell {

QString MouseTestText(bool doubleClickPlays, int button) {
    if (button == 2) {
        return doubleClickPlays
                   ? QStringLiteral("Button-2 Single Click:  This file shall be LAUNCHED.")
                   : QStringLiteral("Button-2 Single Click:  This file shall be PLAYED/PREVIEWED.");
    }
    return doubleClickPlays
               ? QStringLiteral("Button-1 Double-Click:  This file shall be PLAYED/PREVIEWED.")
               : QStringLiteral("Button-1 Double-Click:  This file shall be LAUNCHED.");
}

} // namespace kv::shell
