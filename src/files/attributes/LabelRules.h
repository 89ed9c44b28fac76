#pragma once

#include "platform/fs/Volumes.h"

#include <QByteArray>
#include <QString>

namespace kv::files {

// What OK in the label dialog does with the text typed.
enum class LabelStep {
    NoLabelChosen,     // nothing typed and nothing to remove
    AskRemove,         // nothing typed: the old label goes once the user agrees
    IllegalCharacters, // a character labels cannot hold
    TooLong,           // longer than the volume's file system takes
    Set,               // the text becomes the label
};

LabelStep NextLabelStep(const QString& text, const QString& oldLabel, const std::string& fsType);

// True when `text` holds a blank or one of * ? / \ | . , ; : + = [ ] ( ) & ^ < > ".
bool HasIllegalLabelCharacters(const QString& text);

// Why the label of `volume` cannot be changed here; empty when it can. Only removable disks
// are labelled by the program: a fixed one is the system disk tool's business, and a volume
// without a disk behind it has no label.
QString LabelRefusal(const fs::Volume& volume);

// The messages of the label dialog.
QString NoLabelChosenText();
QString RemoveLabelQuestion();
QString IllegalLabelText();
QString LabelTooLongText(const std::string& fsType);
inline QString LabelErrorTitle() {
    return QStringLiteral("Label Disk Error");
}
inline QString LabelTitle() {
    return QStringLiteral("Label Disk");
}

} // namespace kv::files
