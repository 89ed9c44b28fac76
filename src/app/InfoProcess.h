#pragma once

#include <QByteArray>
#include <QList>

namespace kv::app {

// The whole process of `--info FILE...`: starts Qt off screen (no window is ever shown, so no
// display is needed or used), prints the information of `files` and ends the process with
// the information mode's status. Never returns.
[[noreturn]] void RunInfoProcess(const QList<QByteArray>& files, bool headlessMedia);

} // namespace kv::app
