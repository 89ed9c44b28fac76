#pragma once

#include "files/delete/FileCommandContext.h"

#include <QString>

namespace kv::files {

// An error of the user's command: the warning sound, then the text in an OK box.
void ShowError(const FileCommandContext& context, const QString& text, const QString& title);

// "Current Directory is: " and the folder, shortened to fit.
QString CurrentDirectoryText(const QByteArray& dir);

} // namespace kv::files
