/*
 * Gives the user an error with its warning sound, and words the current folder for the dialogs.
 */
#include "files/delete/Messages.h"

#include "common/DisplayName.h"
#include "common/PathText.h"
#include "platform/desktop/MessageStyle.h"

namespace kv::files {

// `sounds` and `prompter` are used without a null test, so the context must hold both.
void ShowError(const FileCommandContext& context, const QString& text, const QString& title) {
    context.sounds->PlaySound(kWarningSound);
    context.prompter->MessageBox(text, platform::kOkOnly + platform::kExclamation, title);
}

QString CurrentDirectoryText(const QByteArray& dir) {
    return QStringLiteral("Current Directory is: ") + common::ShortenPath(common::DisplayPath(dir));
}

} // namespace kv::files
