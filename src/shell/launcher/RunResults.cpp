/*
 * Translates between three sets of numbers and texts: the errno of a failed start becomes a small
 * result value, and the result value becomes the message shown to the user. RunResultOfErrno
 * yields 0, 2, 3, 5, 8, 11, 31 or 32, and RunResultMessage has a text for each of these except 32.
 * A new value needs its message too, or the failure would pass in silence.
 */
#include "shell/launcher/RunResults.h"

#include "common/PathBytes.h"
#include "platform/desktop/Services.h"

#include <cerrno>
#include <sys/stat.h>

namespace kv::shell {

namespace {

bool FolderExists(const QByteArray& path) {
    const QByteArray folder = common::DirectoryOf(path);
    if (folder.isEmpty()) {
        return true; // a bare name is looked for where the system looks, not in a folder
    }
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts as one. A folder that cannot be
    // examined counts as missing.
    return ::stat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

int RunResultOfErrno(int error, const QByteArray& path) {
    switch (error) {
    case 0:
        return kRunStarted;
    // Shares the switch with the errno values, so this constant has to differ from each of those
    // listed or the switch does not compile.
    case platform::ProgramStarter::kNoDefaultApplication:
        return kNoAssociation;
    case ENOENT:
        // For "/usr/bin/nope" the folder /usr/bin exists and the value is 2; for "/nowhere/nope"
        // without a folder /nowhere it is 3.
        return FolderExists(path) ? 2 : 3;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return 3;
    case EACCES:
    case EPERM:
    case ETXTBSY:
    case EISDIR:
        return 5;
    // Limits on processes, open files and argument size are told as a lack of memory, the nearest
    // message in the table.
    case ENOMEM:
    case EAGAIN:
    case E2BIG:
    case EMFILE:
    case ENFILE:
        return 8;
    case ENOEXEC:
    case ELIBBAD:
    case EINVAL:
        return 11;
    default:
        // Every failure has a message: one the table does not name is the general one.
        return 0;
    }
}

QString RunResultMessage(int value) {
    switch (value) {
    case 0:
        return QStringLiteral("Insufficient system memory or corrupt program file.");
    case 2:
        return QStringLiteral("File not found.");
    case 3:
        return QStringLiteral("Invalid path.");
    case 5:
        return QStringLiteral("Sharing or protection error.");
    case 6:
        return QStringLiteral("Separate data segments are required for each task.");
    case 8:
        return QStringLiteral("Insufficient memory to run the program.");
    case 10:
        return QStringLiteral("Incorrect Windows version.");
    case 11:
        return QStringLiteral("Invalid program file.");
    case 12:
        return QStringLiteral("Program file requires a different operating system.");
    case 13:
        return QStringLiteral("Program requires MS_DOS 4.0.");
    case 14:
        return QStringLiteral("Unknown program file type.");
    case 15:
        return QStringLiteral("Windows program does not support protected memory mode.");
    case 16:
        return QStringLiteral(
            "Invalid use of data segments when loading a second instance of a program.");
    case 19:
        return QStringLiteral("Attempt to run a compressed program file.");
    case 20:
        return QStringLiteral("Invalid dynamic link library.");
    case 21:
        return QStringLiteral("Program requires Windows 32-bit extensions.");
    case kNoAssociation:
        return QStringLiteral("There is no application associated with this file.  \n"
                              "Choose Associate from the Options Menu to create an association.");
    // kRunStarted ends here, and its empty text is what keeps Report from showing a box.
    default:
        return {};
    }
}

} // namespace kv::shell
