/*
 * Exercises the attribute check, the attribute write and the small conversions between bits, flags
 * and names. Files are real ones in a temporary directory, while message boxes, sounds and window
 * hooks are scripted. An AttributeContext carries the state: a check leaves flags, file names and
 * a target mode in it, and the write takes its target and flags from those same fields. Results
 * are read from return values, from the context afterwards, from the recorded boxes and hook
 * calls, and, for writes, from the file's attributes on disk. Replies are scripted before the call
 * that shows the box.
 */
#include "info/FileAttributes.h"

#include "common/PathText.h"
#include "common/QStringPrinting.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/desktop/ScriptedServices.h"
#include "platform/fs/Attributes.h"
#include "support/TestDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

using namespace kv::info;
using kv::files::ScriptedSoundPlayer;
using kv::platform::ScriptedPrompter;
namespace style = kv::platform;

TEST(AttributeCombinationName, NamesOnlyProtectedCombinations) {
    // The archive bit, 32, has no effect on the name: 33 = 32 + 1 reads like 1, and 39 = 32 + 7
    // reads like 7. Word order differs between rows, "Hidden and Read-Only" for 3 but "Read-Only
    // and System" for 5, so joining the words in one fixed order would not give these strings.
    const std::pair<int, const char*> cases[] = {
        {0, ""},
        {1, "Read-Only"},
        {2, "Hidden"},
        {3, "Hidden and Read-Only"},
        {4, "System"},
        {5, "Read-Only and System"},
        {6, "Hidden and System"},
        {7, "Read-Only, Hidden, and System"},
        {32, ""}, // archive alone is not offered
        {33, "Read-Only"},
        {34, "Hidden"},
        {39, "Read-Only, Hidden, and System"},
    };
    for (const auto& [bits, name] : cases) {
        // The streamed bits identify the failing row, which the loop would otherwise hide.
        EXPECT_EQ(AttributeCombinationName(bits), QString::fromLatin1(name)) << bits;
    }
}

TEST(AttributeFlags, BitsAndFlagsRoundTrip) {
    for (unsigned bits : {0u, 1u, 2u, 4u, 32u, 33u, 39u, 7u}) {
        EXPECT_EQ(BitsFromFlags(FlagsFromBits(bits)), bits);
    }
    // A round trip would still pass if two flags were swapped in both directions, so one value is
    // also checked flag by flag: 33 = 32 + 1 must set archive and read-only and nothing else.
    const AttributeFlags flags = FlagsFromBits(33);
    EXPECT_TRUE(flags.AttrReadOnly);
    EXPECT_TRUE(flags.AttrArchive);
    EXPECT_FALSE(flags.AttrHidden);
    EXPECT_FALSE(flags.AttrSystem);
}

// A context over scripted services, its hooks counting their calls.
struct Scripted {
    ScriptedPrompter prompter;
    ScriptedSoundPlayer sounds;
    // Points at the two members above, and its hooks capture this. A Scripted must therefore stay
    // where it was built: a copy's hooks would still count into the original.
    AttributeContext context;
    int dialogShown = 0;
    // Starts at a value no test expects, so a dialog that was not shown can't pass for one that
    // saw reply 0.
    int replyWhenDialogShown = -99;
    int closed = 0;
    int captions = 0;
    int totals = 0;
    int refreshed = 0;

    Scripted() {
        context.prompter = &prompter;
        context.sounds = &sounds;
        context.showPropertiesDialog = [this] {
            ++dialogShown;
            // Taken while the dialog hook runs, because DialogReply may change again before the
            // test can look at it.
            replyWhenDialogShown = context.DialogReply;
        };
        context.closeMedia = [this] { ++closed; };
        context.updateMainCaption = [this] { ++captions; };
        context.showDirectoryTotals = [this] { ++totals; };
        context.refreshFileList = [this] { ++refreshed; };
    }
};

QByteArray Q(const std::filesystem::path& p) {
    return QByteArray::fromStdString(p.string());
}

// The path as the messages show it.
QString Shown(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

// Mode 0444 drops every write bit, which the check then reports as read-only. The file lives
// inside dir, so dir must outlast the returned path.
std::filesystem::path ReadOnlyFile(const kv::test::TestDir& dir, const std::string& name) {
    const auto file = dir.Write(name, "data");
    ::chmod(file.c_str(), 0444);
    return file;
}

TEST(CheckFileAttributes, YesShowsThePropertiesDialogWithTheReplyReset) {
    kv::test::TestDir dir;
    const auto file = ReadOnlyFile(dir, "Locked.TXT");
    Scripted s;
    s.prompter.replies = {style::kReplyYes};
    EXPECT_EQ(CheckFileAttributes(true, 0, kCheckPath, Q(file), s.context), -1);
    ASSERT_EQ(s.prompter.shown.size(), 1u);
    EXPECT_EQ(s.prompter.shown[0].text,
              kv::common::ShortenPath(Shown(file)) +
                  QStringLiteral(" is a Read-Only file.\nDo you wish to change these attributes?"));
    EXPECT_EQ(s.prompter.shown[0].style, 48 + 3);
    EXPECT_EQ(s.prompter.shown[0].title, QStringLiteral("File Error: Attributes"));
    // The sound is asked for with the 48 alone, not with the whole style sum of 51.
    EXPECT_EQ(s.sounds.played, std::vector<int>{48});
    EXPECT_EQ(s.dialogShown, 1);
    // The Yes answer must be gone from DialogReply by the time the dialog opens, so that a value
    // found there later comes from the dialog and not from the message box.
    EXPECT_EQ(s.replyWhenDialogShown, 0);
    EXPECT_EQ(s.context.AttrTargetMode, kTargetPath);
    EXPECT_EQ(s.context.AttrTargetPath, Q(file));
    EXPECT_TRUE(s.context.flags.AttrReadOnly);
}

TEST(CheckFileAttributes, NoAndCancelGiveThreeWithoutTheDialog) {
    kv::test::TestDir dir;
    const auto file = ReadOnlyFile(dir, "a.txt");
    // Both answers return 3, so a caller can tell No from Cancel only by DialogReply. A new
    // Scripted for each pass keeps the first answer's state out of the second.
    for (const int reply : {style::kReplyNo, style::kReplyCancel}) {
        Scripted s;
        s.prompter.replies = {reply};
        EXPECT_EQ(CheckFileAttributes(true, 0, kCheckPath, Q(file), s.context), 3);
        EXPECT_EQ(s.context.DialogReply, reply);
        EXPECT_EQ(s.dialogShown, 0);
    }
}

TEST(CheckFileAttributes, WithoutADialogYesCountsAsCancelled) {
    kv::test::TestDir dir;
    const auto file = ReadOnlyFile(dir, "a.txt");
    Scripted s;
    s.context.showPropertiesDialog = nullptr;
    s.prompter.replies = {style::kReplyYes};
    // The return value is the same -1 as when the dialog does open. Only the 4 in DialogReply
    // shows that no dialog took over.
    EXPECT_EQ(CheckFileAttributes(true, 0, kCheckPath, Q(file), s.context), -1);
    EXPECT_EQ(s.context.DialogReply, 4);
}

TEST(CheckFileAttributes, UnprotectedFilesAndUnaskedChecksShowNoBox) {
    kv::test::TestDir dir;
    const auto plain = dir.Write("plain.txt", "x");
    const auto locked = ReadOnlyFile(dir, "locked.txt");
    Scripted s;
    // The result 0 covers two cases, a file without protection and a protected file checked
    // without asking. The flags tell them apart, since they are filled in both.
    EXPECT_EQ(CheckFileAttributes(true, 0, kCheckPath, Q(plain), s.context), 0);
    EXPECT_FALSE(s.context.flags.AttrReadOnly);
    // Although a path was passed in, the target mode is not kTargetPath here, as it is after the
    // Yes answer for a read-only file.
    EXPECT_EQ(s.context.AttrTargetMode, kTargetSelection);
    EXPECT_EQ(CheckFileAttributes(false, 0, kCheckPath, Q(locked), s.context), 0);
    EXPECT_TRUE(s.context.flags.AttrReadOnly);
    EXPECT_TRUE(s.prompter.shown.empty());
    EXPECT_TRUE(s.sounds.asked.empty());
}

TEST(CheckFileAttributes, ModesChooseTheirFileAndKeepItsCase) {
    kv::test::TestDir dir;
    const auto media = dir.Write("Sub Dir/Movie.MOV", "x");
    const auto second = ReadOnlyFile(dir, "Second.bmp");
    Scripted s;
    s.context.CurrentMediaFile = Q(media);
    // The media file is also entry 0, so the later check of index 1 must count from zero to reach
    // Second.bmp.
    s.context.SelectedNames = {Q(media), Q(second)};

    EXPECT_EQ(CheckFileAttributes(false, 0, kCheckMediaFile, {}, s.context), 0);
    EXPECT_EQ(s.context.names.CurrentFileName, QByteArray("Movie.MOV"));
    // The directory keeps its trailing slash, so directory and file name joined give the full
    // path.
    EXPECT_EQ(s.context.names.CurrentDir, Q(dir.path()) + "/Sub Dir/");
    EXPECT_EQ(s.context.names.CurrentFullPath, Q(media));

    s.prompter.replies = {style::kReplyNo};
    EXPECT_EQ(CheckFileAttributes(true, 1, kCheckSelectionEntry, {}, s.context), 3);
    EXPECT_EQ(s.context.names.CurrentFileName, QByteArray("Second.bmp"));
    EXPECT_EQ(s.context.AttrTargetMode, kTargetCurrentFile);

    // Mode True reads the current file as it stands.
    s.prompter.replies = {style::kReplyNo};
    // Depends on the check just before it, which left Second.bmp as the current file; no path is
    // passed here, so the order of these calls matters.
    EXPECT_EQ(CheckFileAttributes(true, 0, kCheckCurrentFile, {}, s.context), 3);
    EXPECT_TRUE(s.prompter.shown.back().text.startsWith(Shown(second)));

    // An entry outside the selection reads nothing.
    EXPECT_EQ(CheckFileAttributes(true, 5, kCheckSelectionEntry, {}, s.context), 0);
    // Index 5 is past the two selected names, and the names from the earlier check stay in place.
    EXPECT_EQ(s.context.names.CurrentFileName, QByteArray("Second.bmp"));
}

TEST(CheckFileAttributes, ALongPathIsShortenedButNotUpperCased) {
    kv::test::TestDir dir;
    const auto file = ReadOnlyFile(dir, "Photos/Summer Holiday/Beach Days/Sunset.bmp");
    Scripted s;
    s.prompter.replies = {style::kReplyNo};
    CheckFileAttributes(true, 0, kCheckPath, Q(file), s.context);
    ASSERT_EQ(s.prompter.shown.size(), 1u);
    const QString text = s.prompter.shown[0].text;
    EXPECT_TRUE(text.startsWith(kv::common::ShortenPath(Shown(file)) + QStringLiteral(" is a ")));
    // The line above compares against ShortenPath itself and would pass even if nothing were
    // shortened. This one spells out the result: the middle collapses to "..." while the last
    // directory and the file name keep their case.
    EXPECT_TRUE(text.contains(QStringLiteral("/.../Beach Days/Sunset.bmp is a Read-Only")))
        << text.toStdString();
}

TEST(CheckFileAttributes, AReadErrorGoesToTheFileErrorMessage) {
    kv::test::TestDir dir;
    Scripted s;
    // Starting with all three protection bits set makes the last expectation meaningful: the
    // failed read must clear them, not merely leave an empty set alone.
    s.context.flags = FlagsFromBits(7);
    s.prompter.replies = {style::kReplyOk};
    EXPECT_EQ(CheckFileAttributes(true, 0, kCheckPath, Q(dir.path() / "missing.txt"), s.context),
              0);
    ASSERT_EQ(s.prompter.shown.size(), 1u);
    EXPECT_EQ(s.prompter.shown[0].text, QStringLiteral("File not found."));
    EXPECT_EQ(s.prompter.shown[0].title, QStringLiteral("File Error"));
    EXPECT_EQ(s.context.flags, AttributeFlags{});
}

// Retry reads again: the prompter puts the missing directory and file in place, then retries.
TEST(CheckFileAttributes, RetryReadsTheFileAgain) {
    kv::test::TestDir dir;
    // The directory is missing as well as the file, which is why the first message speaks of the
    // path and not of the file.
    const auto file = dir.path() / "later" / "file.txt";
    struct FixingPrompter final : style::Prompter {
        const kv::test::TestDir* dir = nullptr;
        std::vector<QString> texts;
        int MessageBox(const QString& text, int, const QString&) override {
            texts.push_back(text);
            // Only the first box creates the file and answers Retry. The second answers No, which
            // ends the check with 3 and proves that the file was read again and found read-only.
            if (texts.size() == 1) {
                ::chmod(dir->Write("later/file.txt", "x").c_str(), 0444);
                return style::kReplyRetry;
            }
            return style::kReplyNo;
        }
    } prompter;
    prompter.dir = &dir;
    Scripted s;
    s.context.prompter = &prompter;
    EXPECT_EQ(CheckFileAttributes(true, 0, kCheckPath, Q(file), s.context), 3);
    ASSERT_EQ(prompter.texts.size(), 2u);
    EXPECT_EQ(prompter.texts[0], QStringLiteral("That path doesn't exist."));
    EXPECT_TRUE(
        prompter.texts[1].endsWith(QStringLiteral("Do you wish to change these attributes?")));
}

// Probes by writing a one-byte attribute and removing it again, so the file carries no trace of
// the probe into the test. Any failure to write counts as no support.
bool StoresUserAttributes(const std::filesystem::path& file) {
    if (::setxattr(file.c_str(), "user.kvprobe", "1", 1, 0) != 0) {
        return false;
    }
    ::removexattr(file.c_str(), "user.kvprobe");
    return true;
}

// Reads the attributes back from disk, independent of the context's flags, and masks the directory
// bit. A failed read is recorded as a test failure but does not stop the caller.
unsigned BitsOf(const std::filesystem::path& file) {
    const auto read = kv::fs::GetAttributes(file.string());
    EXPECT_TRUE(read.ok());
    return read.value & ~kv::fs::kAttrDirectory;
}

TEST(ApplyFileAttributes, SetsAndClearsReadOnlyOfTheCheckedFile) {
    kv::test::TestDir dir;
    const auto file = dir.Write("a.txt", "x");
    Scripted s;
    // Fills the names directly in place of a preceding check, since the current-file target is
    // taken from them.
    s.context.names = FileNamesOf(Q(file));
    s.context.AttrTargetMode = kTargetCurrentFile;
    s.context.flags.AttrReadOnly = true;
    ApplyFileAttributes(s.context);
    EXPECT_EQ(BitsOf(file), kv::fs::kAttrReadOnly);
    EXPECT_EQ(s.closed, 1);
    EXPECT_EQ(s.context.DialogReply, 1);

    s.context.flags.AttrReadOnly = false;
    // Cleared so that the 1 expected below must come from the second call and not be left over
    // from the first.
    s.context.DialogReply = 0;
    ApplyFileAttributes(s.context);
    EXPECT_EQ(BitsOf(file), 0u);
    EXPECT_EQ(s.context.DialogReply, 1);
    EXPECT_TRUE(s.prompter.shown.empty());
    // A single file leaves the main window's list alone.
    EXPECT_EQ(s.refreshed, 0);
}

TEST(ApplyFileAttributes, StoresTheArchiveAndSystemBits) {
    kv::test::TestDir dir;
    const auto file = dir.Write("a.txt", "x");
    // Archive and system have no counterpart in the POSIX mode bits, so the test needs a file
    // system that accepts user extended attributes.
    if (!StoresUserAttributes(file)) {
        GTEST_SKIP() << "the temporary file system keeps no user extended attributes";
    }
    Scripted s;
    s.context.AttrTargetMode = kTargetPath;
    s.context.AttrTargetPath = Q(file);
    s.context.flags = FlagsFromBits(kv::fs::kAttrArchive | kv::fs::kAttrSystem);
    ApplyFileAttributes(s.context);
    EXPECT_EQ(BitsOf(file), kv::fs::kAttrArchive | kv::fs::kAttrSystem);
    EXPECT_TRUE(s.prompter.shown.empty());
}

TEST(ApplyFileAttributes, ClearingTheHiddenBitOfADotNameIsAFileError) {
    kv::test::TestDir dir;
    const auto file = dir.Write(".profile", "x");
    Scripted s;
    s.context.AttrTargetMode = kTargetPath;
    s.context.AttrTargetPath = Q(file);
    // The leading dot makes the file hidden, so empty flags ask for something that cannot be done
    // without renaming it. The file stays hidden, the error is shown, and DialogReply still ends
    // at 1.
    s.context.flags = AttributeFlags{};
    s.prompter.replies = {style::kReplyOk};
    ApplyFileAttributes(s.context);
    ASSERT_EQ(s.prompter.shown.size(), 1u);
    EXPECT_EQ(s.prompter.shown[0].text, QStringLiteral("File access error."));
    EXPECT_EQ(s.prompter.shown[0].title, QStringLiteral("File Error"));
    EXPECT_EQ(BitsOf(file), kv::fs::kAttrHidden);
    EXPECT_EQ(s.context.DialogReply, 1);
}

TEST(ApplyFileAttributes, ASelectionIsWrittenFileByFileAndARefusedDiskSkipsOnlyItsFile) {
    kv::test::TestDir dir;
    const auto a = dir.Write("a.txt", "x");
    const auto b = dir.Write("stick/b.txt", "x");
    const auto c = dir.Write("c.txt", "x");
    Scripted s;
    s.context.SelectedNames = {Q(a), Q(b), Q(c)};
    s.context.AttrTargetMode = kTargetSelection;
    s.context.flags.AttrReadOnly = true;
    // Refuses only the file under stick, which sits in the middle of the selection; c.txt being
    // written afterwards shows that the loop carries on.
    s.context.diskState = [&](const QByteArray& path) {
        const bool onStick = path.contains("/stick/");
        return kv::files::DiskState{onStick, kv::fs::FileError{onStick ? 61 : 0}};
    };
    ApplyFileAttributes(s.context);
    EXPECT_EQ(BitsOf(a), kv::fs::kAttrReadOnly);
    EXPECT_EQ(BitsOf(b), 0u);
    EXPECT_EQ(BitsOf(c), kv::fs::kAttrReadOnly);
    ASSERT_EQ(s.prompter.shown.size(), 1u);
    EXPECT_EQ(s.prompter.shown[0].title, QStringLiteral("Disk Write Error"));
    EXPECT_EQ(s.prompter.shown[0].text,
              QStringLiteral("Cannot change the attributes.\nMake sure the disk is not "
                             "write-protected."));
    EXPECT_EQ(s.context.names.CurrentFullPath, Q(c));
    // Three files were selected, yet each window hook runs once for the whole run, not once per
    // file.
    EXPECT_EQ(s.captions, 1);
    EXPECT_EQ(s.totals, 1);
    EXPECT_EQ(s.refreshed, 1);
    EXPECT_EQ(s.context.DialogReply, 1);
}

TEST(ApplyFileAttributes, OtherListsRefreshTheFileListOnlyWhenItShowsTheDirectory) {
    kv::test::TestDir dir;
    const auto a = dir.Write("a.txt", "x");
    struct Case {
        int activeList;
        QByteArray fileListPath;
        int refreshed;
    };
    // List 1 refreshes whatever directory is shown. List 2 refreshes only when FileListPath
    // matches the file's directory written without a trailing slash; the same directory with a
    // slash does not count. List 3 does not refresh for an unrelated directory.
    const Case cases[] = {
        {1, "/elsewhere", 1},
        {2, Q(dir.path()), 1},
        {2, Q(dir.path()) + "/", 0},
        {3, "/elsewhere", 0},
    };
    for (const auto& c : cases) {
        Scripted s;
        s.context.SelectedNames = {Q(a)};
        s.context.ActiveList = c.activeList;
        s.context.FileListPath = c.fileListPath;
        ApplyFileAttributes(s.context);
        EXPECT_EQ(s.refreshed, c.refreshed) << c.activeList << " " << c.fileListPath.toStdString();
    }
}

} // namespace
