/*
 * Reads a file's attribute bits into the shared context, can ask the user about changing them, and
 * later writes the flags back. CheckFileAttributes picks the file, fills context.flags and leaves
 * in AttrTargetMode, and after a Yes in AttrTargetPath, which files are meant. ApplyFileAttributes
 * takes its bits and targets from those same fields, so its effect depends on the check that ran
 * before it. Reads and writes both pass through WithRetry, which lets the user repeat a failed
 * step.
 */
#include "info/FileAttributes.h"

#include "common/DisplayName.h"
#include "common/PathText.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/fs/Attributes.h"

#include <QCoreApplication>

namespace kv::info {

namespace {

// Archive is kept apart because on its own it never leads to a question: AttributeCombinationName
// has no name for 32.
constexpr unsigned kProtectedBits = fs::kAttrReadOnly | fs::kAttrHidden | fs::kAttrSystem;

// Event handlers run inside this call, so whatever they change in the context is already changed
// when the caller goes on. Without an application object there is no queue to serve and the call
// is skipped.
void LetPendingMessagesRun() {
    if (QCoreApplication::instance()) {
        QCoreApplication::processEvents();
    }
}

// Calling an empty std::function throws std::bad_function_call, so an unset hook is passed over
// here.
void Call(const std::function<void()>& hook) {
    if (hook) {
        hook();
    }
}

// Runs a file step until it succeeds or the user stops retrying; true when it succeeded.
template <class Step> bool WithRetry(AttributeContext& context, Step step) {
    for (;;) {
        const fs::FileError error = step();
        if (!error) {
            return true;
        }
        // Only the retry answer goes round the loop again, and there is no limit on the number of
        // tries.
        if (files::FileErrorMessage(error.code, *context.prompter, *context.sounds) !=
            files::kRetryStep) {
            return false;
        }
    }
}

QString AttributeErrorText() {
    return QStringLiteral("Cannot change the attributes.") + QLatin1Char('\n') +
           QStringLiteral("Make sure the disk is not write-protected.");
}

// Checks the disk and writes the bits; false when a file error was given up on.
bool WriteAttributes(AttributeContext& context, const QByteArray& path, unsigned bits) {
    // A true result means the write is refused. It is still reported as handled, because a false
    // would make the loop over the selection in ApplyFileAttributes stop.
    if (files::CheckDiskWritable(path, AttributeErrorText(), *context.prompter, *context.sounds,
                                 context.diskState)) {
        return true; // this file stays as it is; the others still go ahead
    }
    const std::string native = path.toStdString();
    return WithRetry(context, [&] { return fs::SetAttributes(native, bits); });
}

// The file list shows the directory of the current file: the directory without its closing
// separator, a root as it stands.
bool FileListShowsCurrentDir(const AttributeContext& context) {
    QByteArray dir = context.names.CurrentDir;
    if (dir.size() > 1 && dir.endsWith('/')) {
        dir.chop(1);
    }
    return dir == context.FileListPath;
}

} // namespace

// Bits outside these four, such as the directory bit, are dropped, so BitsFromFlags cannot give
// them back.
AttributeFlags FlagsFromBits(unsigned bits) {
    AttributeFlags flags;
    flags.AttrReadOnly = (bits & fs::kAttrReadOnly) != 0;
    flags.AttrHidden = (bits & fs::kAttrHidden) != 0;
    flags.AttrSystem = (bits & fs::kAttrSystem) != 0;
    flags.AttrArchive = (bits & fs::kAttrArchive) != 0;
    return flags;
}

// Adding equals a bitwise or here because the flags stand for different bits: read-only, system
// and archive give 1 + 4 + 32 = 37.
unsigned BitsFromFlags(const AttributeFlags& flags) {
    return (flags.AttrReadOnly ? fs::kAttrReadOnly : 0u) +
           (flags.AttrArchive ? fs::kAttrArchive : 0u) + (flags.AttrHidden ? fs::kAttrHidden : 0u) +
           (flags.AttrSystem ? fs::kAttrSystem : 0u);
}

QString AttributeCombinationName(int bits) {
    // 35 (archive, hidden, read-only) becomes 3 and is named; 32 becomes 0 and falls to the
    // default. A remaining bit above 7 also ends in the default.
    if (bits > 7) {
        bits -= static_cast<int>(fs::kAttrArchive);
    }
    switch (bits) {
    case 1:
        return QStringLiteral("Read-Only");
    case 2:
        return QStringLiteral("Hidden");
    case 3:
        return QStringLiteral("Hidden and Read-Only");
    case 4:
        return QStringLiteral("System");
    case 5:
        return QStringLiteral("Read-Only and System");
    case 6:
        return QStringLiteral("Hidden and System");
    case 7:
        return QStringLiteral("Read-Only, Hidden, and System");
    default:
        return {};
    }
}

int CheckFileAttributes(bool Ask, int ListIndex, int Mode, const QByteArray& PathName,
                        AttributeContext& context) {
    int result = 0;
    // Reset first, so a check that ends early or offers nothing leaves the selection as the target
    // of the next apply.
    context.AttrTargetMode = kTargetSelection;

    QByteArray target;
    switch (Mode) {
    case kCheckCurrentFile:
        target = context.names.CurrentFullPath;
        break;
    case kCheckSelectionEntry:
        if (ListIndex < 0 || ListIndex >= context.SelectedNames.size()) {
            return result; // no such entry: nothing to read or offer
        }
        // This replaces the names in the shared context, so the entry remains the current file
        // after the check.
        context.names = FileNamesOf(context.SelectedNames[ListIndex]);
        target = context.names.CurrentFullPath;
        break;
    // The current names stay untouched in this mode; the path reaches the apply step through
    // AttrTargetPath instead.
    case kCheckPath:
        target = PathName;
        break;
    case kCheckMediaFile:
        context.names = FileNamesOf(context.CurrentMediaFile);
        target = context.names.CurrentFullPath;
        break;
    default:
        return result;
    }

    unsigned bits = 0;
    const std::string native = target.toStdString();
    // Each retry runs the lambda afresh and overwrites bits, which count only when the last try
    // succeeded.
    const bool read = WithRetry(context, [&] {
        const auto attributes = fs::GetAttributes(native);
        bits = attributes.value;
        return attributes.error;
    });
    // Flags of a file that could not be read are all off rather than the previous file's.
    context.flags = read ? FlagsFromBits(bits) : AttributeFlags{};
    if (!read) {
        return result;
    }

    // Other bits are masked off because AttributeCombinationName removes only archive: a directory
    // bit left in would keep a hidden directory from being named.
    const int named = static_cast<int>(bits & (kProtectedBits | fs::kAttrArchive));
    const QString combination = AttributeCombinationName(named);
    // With Ask false the check ends here with the flags filled in, which is all that FillFileInfo
    // needs from it.
    if (!Ask || combination.isEmpty()) {
        return result;
    }

    // The target is narrowed before the question, so it stays that way after a No. In the modes
    // other than kCheckPath the file is already in context.names.
    context.AttrTargetMode = Mode == kCheckPath ? kTargetPath : kTargetCurrentFile;
    // The path keeps its case: another case would name another file here.
    const QString message = common::ShortenPath(common::DisplayPath(target)) +
                            QStringLiteral(" is a ") + combination + QStringLiteral(" file.") +
                            QLatin1Char('\n') +
                            QStringLiteral("Do you wish to change these attributes?");
    context.sounds->PlaySound(files::kWarningSound);
    context.DialogReply =
        context.prompter->MessageBox(message, platform::kExclamation + platform::kYesNoCancel,
                                     QStringLiteral("File Error: Attributes"));
    LetPendingMessagesRun();

    if (context.DialogReply == platform::kReplyYes) {
        result = -1;
        // The Yes is cleared, and the path stored, before the dialog opens: an apply made while it
        // is open reads AttrTargetPath and leaves its own reply.
        context.DialogReply = 0;
        context.AttrTargetPath = target;
        if (context.showPropertiesDialog) {
            context.showPropertiesDialog();
            LetPendingMessagesRun();
        } else {
            context.DialogReply = 4;
        }
    } else {
        // No and Cancel share this result; DialogReply still tells them apart.
        result = 3;
    }
    return result;
}

void ApplyFileAttributes(AttributeContext& context) {
    Call(context.closeMedia);
    // Worked out once, so each file of a selection is written with the same set.
    const unsigned bits = BitsFromFlags(context.flags);

    switch (context.AttrTargetMode) {
    case kTargetCurrentFile:
        WriteAttributes(context, context.names.CurrentFullPath, bits);
        break;
    case kTargetPath:
        WriteAttributes(context, context.AttrTargetPath, bits);
        break;
    default: {
        for (const QByteArray& entry : std::as_const(context.SelectedNames)) {
            // The current names follow the loop, so the refresh test below looks at the directory
            // of the last entry reached.
            context.names = FileNamesOf(entry);
            if (!WriteAttributes(context, context.names.CurrentFullPath, bits)) {
                break; // the user gave up on a file error: the rest is left alone
            }
        }
        // The break above leaves only the loop. These updates run after a give-up too, since
        // earlier entries may already have been written.
        Call(context.updateMainCaption);
        Call(context.showDirectoryTotals);
        if (context.ActiveList == 1 || FileListShowsCurrentDir(context)) {
            Call(context.refreshFileList);
        }
        break;
    }
    }
    context.DialogReply = 1;
}

} // namespace kv::info
