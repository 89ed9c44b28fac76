/*
 * Builds the title and text of the box shown when a file cannot be played.
 */
#include "play/OpenRefusal.h"

namespace kv::play {

QString OpenRefusedTitle() {
    return QStringLiteral("Playback Error");
}

QString OpenRefusedText(const QString& name, const QString& reason) {
    QString text = QStringLiteral("\"%1\" could not be opened for playing.").arg(name);
    // A reason of blanks alone adds no empty paragraph.
    if (!reason.trimmed().isEmpty()) {
        text += QStringLiteral("\n\n") + reason.trimmed();
    }
    return text;
}

} // namespace kv::play
