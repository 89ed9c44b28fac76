#pragma once

#include <QString>

namespace kv::play {

// The box of a file whose player control refused it after the open checks had passed (the
// device or the movie loader could not read it): the element is closed and this is shown.
QString OpenRefusedTitle();
// `name` as it is shown (DisplayName), `reason` the control's own words (may be empty).
QString OpenRefusedText(const QString& name, const QString& reason);

} // namespace kv::play
