#pragma once

class QWidget;

namespace kv::app {
class Session;
}

namespace kv::shell {

// The About box, modal over `parent`, with the report on this machine; "Sys Info..." starts
// the system-information program when one is installed.
void ShowAbout(app::Session& session, QWidget* parent);

} // namespace kv::shell
