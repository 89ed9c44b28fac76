#pragma once

#include <QByteArray>
#include <QList>
#include <cstdio>

namespace kv::app {

// Prints the information panel's lines of each file (TABs kept, one panel line per line, an
// empty line after each file), opening each as the preview would. Messages an open would show
// go to `errors`. Returns 0 when every file was described, 1 when one could not be read or
// opened.
int RunInfoMode(const QList<QByteArray>& files, bool headlessMedia, std::FILE* out,
                std::FILE* errors);

} // namespace kv::app
