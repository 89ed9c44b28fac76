#pragma once

#include <QString>

namespace kv::shell {

inline const QString kMouseTestTitle = QStringLiteral("Mouse Control");

// What the test list of the Mouse page says a click would do: `doubleClickPlays` is the
// chosen double-click action, `button` 1 for a double click, 2 for a single button-2 click,
// which does the opposite.
QString MouseTestText(bool doubleClickPlays, int button);

} // namespace kv::shell
