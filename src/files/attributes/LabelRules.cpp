/*
 * Holds the decisions and texts of disk labelling, apart from any window. LabelRefusal judges the
 * volume, while NextLabelStep judges the typed text and names the step the dialog has to take.
 * Nothing here shows a box or changes a label, and no state is kept between calls.
 */
#include "files/attributes/LabelRules.h"

#include "common/DisplayName.h"
#include "platform/fs/LabelLimits.h"

namespace kv::files {

bool HasIllegalLabelCharacters(const QString& text) {
    static const QString kIllegal = QStringLiteral(" *?/\\|.,;:+=[]()&^<>\"");
    for (const QChar c : text) {
        if (kIllegal.contains(c)) {
            return true;
        }
    }
    return false;
}

LabelStep NextLabelStep(const QString& text, const QString& oldLabel, const std::string& fsType) {
    // Empty text is settled first, as it means removal and needs no character or length check.
    if (text.isEmpty()) {
        return oldLabel.isEmpty() ? LabelStep::NoLabelChosen : LabelStep::AskRemove;
    }
    if (HasIllegalLabelCharacters(text)) {
        return LabelStep::IllegalCharacters;
    }
    // A file system without a known limit skips the length check, so TooLong arises only where
    // LabelTooLongText has a limit to report.
    if (const auto limit = fs::LabelLimitOf(fsType)) {
        const QByteArray utf8 = text.toUtf8();
        // The unit matters beyond ASCII: "é" is one character but two bytes in UTF-8.
        if (fs::LabelLength({utf8.constData(), static_cast<std::size_t>(utf8.size())},
                            limit->unit) > limit->length) {
            return LabelStep::TooLong;
        }
    }
    return LabelStep::Set;
}

QString LabelRefusal(const fs::Volume& volume) {
    const QString drive = common::DisplayPath(QByteArray::fromStdString(volume.drive));
    // The first reason that applies wins. A source such as "tmpfs" is turned away here, before the
    // removable and read-only flags are looked at.
    if (!volume.source.starts_with("/dev/")) {
        return QStringLiteral("The drive ") + drive +
               QStringLiteral(" is not a disk and has no label to change.");
    }
    if (!volume.removable) {
        return QStringLiteral("The drive ") + drive + QStringLiteral(" is a fixed disk.") +
               QLatin1Char('\n') +
               QStringLiteral("Its label is changed with the system's disk tool.");
    }
    if (volume.readOnly) {
        return QStringLiteral("The drive ") + drive +
               QStringLiteral(" is write-protected: its label cannot be changed.");
    }
    return {};
}

QString NoLabelChosenText() {
    return QStringLiteral("No Disk Label choosen.");
}

QString RemoveLabelQuestion() {
    return QStringLiteral("Are you sure you want") + QLatin1Char('\n') +
           QStringLiteral("to remove the Disk Label?");
}

QString IllegalLabelText() {
    return QStringLiteral("Labels cannot contain the following characters: ") + QLatin1Char('\n') +
           QStringLiteral("[space] * ? / \\ | . , ; : + = [ ] ( ) & ^ < > \"");
}

QString LabelTooLongText(const std::string& fsType) {
    const auto limit = fs::LabelLimitOf(fsType);
    if (!limit) {
        return {};
    }
    const QString unit = limit->unit == fs::LabelUnit::Bytes ? QStringLiteral("bytes")
                                                             : QStringLiteral("characters");
    // Each arg() fills the lowest-numbered marker still left, so the calls must stay in the order
    // file system, length, unit.
    return QStringLiteral("Labels of %1 disks can be at most %2 %3 long.")
        .arg(QString::fromStdString(fsType))
        .arg(limit->length)
        .arg(unit);
}

} // namespace kv::files
