/*
 * Runs whole copy and move operations on real files in a temporary folder, with scripted dialogs,
 * message boxes, sounds and disk faults. A Scene holds the folders and services; a test writes its
 * source files, puts them in the selection, sets replies and faults, and then calls Run. That
 * hands the context and the scripted dialogs to RunFileOperation, after which the test compares
 * the recorded questions and progress with what is on disk. Replies and faults must be in place
 * before Run, because the operation uses them up as it goes. The last tests check the attribute
 * answers and the offer to search again.
 */
#include "files/copy/FileOperation.h"

#include "common/QStringPrinting.h"
#include "files/SoundPlayer.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/desktop/ScriptedServices.h"
#include "platform/fs/FaultyFileIo.h"
#include "platform/fs/copy/SafeCopy.h"
#include "support/TestDir.h"

#include <chrono>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace kv::files;
using kv::platform::ScriptedPrompter;
using kv::test::ReadWholeFile;
using kv::test::TestDir;
namespace style = kv::platform;
namespace stdfs = std::filesystem;

// Answers the operation's dialogs from a script and records what they were shown.
class ScriptedUi final : public FileOperationUi {
public:
    // An empty optional is how the dialog reports Cancel; the caption is recorded in either case.
    std::optional<QByteArray> ChooseTarget(const QString& op) override {
        chooseCaptions.push_back(op);
        return target;
    }
    // Joins the operation, source and target with bars, so a test can check the operation by the
    // start of the entry, such as "Copy|".
    int ConfirmCopy(const QString& op, const QString& source, const QString& target) override {
        copyAsked.push_back(op + "|" + source + "|" + target);
        return Next(copyReplies);
    }
    // The target comes first here, the reverse of ConfirmCopy, and the two further texts are
    // dropped.
    int ConfirmReplace(const QString& target, const QString&, const QString& source,
                       const QString&) override {
        replaceAsked.push_back(target + "|" + source);
        return Next(replaceReplies);
    }
    // Keeps the operation's own cancel flag, so that a fault hook can set it in the middle of a
    // copy. The pointer is null until this call and belongs to the operation, so it is of use only
    // during the run.
    void ShowProgress(const QString& caption, const QString& label, qint64 total,
                      std::atomic<bool>* cancelFlag) override {
        progressCaption = caption;
        progressLabel = label;
        totalBytes = total;
        cancel = cancelFlag;
    }
    void HideTargetLines() override { ++targetLinesHidden; }
    void ShowFiles(const QString&, const QString&) override {}
    // Records just the number of lit blocks; a finished operation is expected to end at 26.
    void ShowBlocks(int lit, int) override { blocks.push_back(lit); }
    void HideProgress() override { ++hidden; }

    std::optional<QByteArray> target;
    std::deque<int> copyReplies, replaceReplies;
    QStringList chooseCaptions, copyAsked, replaceAsked;
    QString progressCaption, progressLabel;
    // Stays at -1 until the progress window opens, which keeps "not opened" apart from a total of
    // 0 bytes.
    qint64 totalBytes = -1;
    int targetLinesHidden = 0;
    std::atomic<bool>* cancel = nullptr;
    std::vector<int> blocks;
    int hidden = 0;

private:
    // Takes the next reply, or kYes once the script has run out. A test therefore lists replies
    // only up to the last one that matters: {kNo} with three files means No, Yes, Yes.
    static int Next(std::deque<int>& replies) {
        if (replies.empty()) {
            return kYes;
        }
        const int reply = replies.front();
        replies.pop_front();
        return reply;
    }
};

QByteArray Bytes(const stdfs::path& path) {
    return QByteArray::fromStdString(path.string());
}

// Adds the closing slash with which this test writes its folders. The comparison with the search
// results folder depends on both sides having it.
QByteArray Folder(const stdfs::path& path) {
    return Bytes(path) + '/';
}

// Lists the copy's temporary files still in a folder, by the same name rule as the copy code. An
// empty list shows that a failed or finished copy has cleaned up after itself.
std::vector<std::string> Temporaries(const stdfs::path& folder) {
    std::vector<std::string> left;
    for (const auto& entry : stdfs::directory_iterator(folder)) {
        if (kv::fs::IsCopyTemporaryName(entry.path().filename().string())) {
            left.push_back(entry.path().filename().string());
        }
    }
    return left;
}

// A source and a target folder, the services scripted.
struct Scene {
    // Must stay ahead of from and to: members are initialised in the order they are declared, and
    // both folders are made through dir.
    TestDir dir;
    stdfs::path from = dir.MakeDir("from");
    stdfs::path to = dir.MakeDir("to");
    ScriptedPrompter prompter;
    ScriptedSoundPlayer sounds;
    kv::fs::test::FaultyFileIo io;
    ScriptedUi ui;
    FileOperationContext context;
    int refreshed = 0;
    int cleared = 0;

    // Sets up a run in which the selection comes from the file list folder and the target is the
    // other folder. The lambdas hold this, so a Scene must stay where it was built and not be
    // copied or moved.
    Scene() {
        context.prompter = &prompter;
        context.sounds = &sounds;
        context.io = &io;
        context.fileListDir = Folder(from);
        context.refreshLists = [this] { ++refreshed; };
        context.clearSelection = [this] { ++cleared; };
        context.driveOf = [](const QByteArray&) { return QStringLiteral("/media/disk/"); };
        ui.target = Folder(to);
    }
    // Writes a file into the source folder and returns its path ready for the selection; it does
    // not select the file by itself.
    QByteArray Source(const std::string& name, const std::string& data) {
        return Bytes(dir.Write("from/" + name, data));
    }
    FileOperationResult Run(const QString& op) { return RunFileOperation(op, context, ui); }
};

// The check comes before the target dialog, so no caption is recorded, and the box takes its title
// from the operation.
TEST(FileOperation, AnEmptySelectionSaysSoAndAsksNothing) {
    for (const QString& op : {QStringLiteral("Move"), QStringLiteral("Copy")}) {
        Scene s;
        s.Run(op);
        ASSERT_EQ(s.prompter.shown.size(), 1u);
        EXPECT_EQ(s.prompter.shown[0].text, QStringLiteral("No file(s) selected."));
        EXPECT_EQ(s.prompter.shown[0].title, op);
        EXPECT_EQ(s.sounds.asked, std::vector<int>{kWarningSound});
        EXPECT_TRUE(s.ui.chooseCaptions.isEmpty());
    }
}

TEST(FileOperation, CancelInTheTargetDialogDoesNothing) {
    Scene s;
    s.context.selection = {s.Source("a", "x")};
    // Stands for Cancel; the selection is filled so that the run gets as far as asking for a
    // target.
    s.ui.target.reset();
    const FileOperationResult result = s.Run(QStringLiteral("Copy"));
    EXPECT_EQ(s.ui.chooseCaptions, QStringList{QStringLiteral("Copy")});
    EXPECT_EQ(result.filesDone, 0);
    EXPECT_FALSE(stdfs::exists(s.to / "a"));
    EXPECT_EQ(s.ui.totalBytes, -1) << "no progress window";
}

TEST(FileOperation, CopiesEachFileWithItsQuestionsAndProgress) {
    Scene s;
    s.context.selection = {s.Source("a", "alpha"), s.Source("b", "beta!")};
    const FileOperationResult result = s.Run(QStringLiteral("Copy"));
    EXPECT_EQ(result.filesDone, 2);
    EXPECT_EQ(ReadWholeFile(s.to / "a"), "alpha");
    EXPECT_EQ(ReadWholeFile(s.to / "b"), "beta!");
    EXPECT_EQ(ReadWholeFile(s.from / "a"), "alpha");
    EXPECT_EQ(s.ui.copyAsked.size(), 2);
    EXPECT_TRUE(s.ui.copyAsked[0].startsWith(QStringLiteral("Copy|")));
    EXPECT_EQ(s.ui.progressCaption, QStringLiteral("Copying..."));
    EXPECT_EQ(s.ui.progressLabel, QStringLiteral("Copy File:"));
    // Five bytes in each of the two files.
    EXPECT_EQ(s.ui.totalBytes, 10);
    // The first entry is the empty bar. After the first file 5 of 10 bytes are done, which is 13
    // of 26 blocks, and the second file fills the bar. Files this small add no steps of their own.
    EXPECT_EQ(s.ui.blocks, (std::vector<int>{0, 13, 26}));
    EXPECT_TRUE(s.prompter.shown.empty());
    // Clearing and refreshing happen once per operation, not once per file.
    EXPECT_EQ(s.cleared, 1);
    EXPECT_EQ(s.refreshed, 1) << "the selection came from the file list";
}

// The filesDone value also tells whether the second file was reached, as the first one is not
// copied in either row.
struct SameRow {
    const char* name;
    int reply;
    int filesDone;
};

TEST(FileOperation, TheSourceFolderAsTargetOffersToSkipOnlyThatFile) {
    const SameRow rows[] = {{"OkSkipsThisFile", style::kReplyOk, 1},
                            {"CancelEnds", style::kReplyCancel, 0}};
    for (const SameRow& row : rows) {
        SCOPED_TRACE(row.name);
        Scene s;
        // This file already lies in the target folder, so its source path and target path are
        // equal.
        const QByteArray inTarget = Bytes(s.dir.Write("to/same", "1"));
        // The clashing file must come first: only then does the reply to its box decide whether
        // "other" is still copied.
        s.context.selection = {inTarget, s.Source("other", "2")};
        s.prompter.replies = {row.reply};
        const FileOperationResult result = s.Run(QStringLiteral("Copy"));
        ASSERT_EQ(s.prompter.shown.size(), 1u);
        EXPECT_EQ(s.prompter.shown[0].title, QStringLiteral("Error Copying File"));
        EXPECT_TRUE(s.prompter.shown[0].text.startsWith(QStringLiteral("Cannot Copy: \n")));
        EXPECT_TRUE(s.prompter.shown[0].text.contains(
            QStringLiteral("Source and destination are the same.  \nOK to skip this file or "
                           "Cancel operation?")));
        EXPECT_EQ(s.prompter.shown[0].style, style::kOkCancel + style::kExclamation);
        EXPECT_EQ(result.filesDone, row.filesDone);
        EXPECT_EQ(stdfs::exists(s.to / "other"), row.filesDone == 1);
        EXPECT_EQ(ReadWholeFile(s.to / "same"), "1");
    }
}

// The two paths differ here, so comparing names would miss the match; the operation has to
// recognise the file itself. Copying onto it could destroy the only data there is.
TEST(FileOperation, ATargetThatIsTheSourceThroughALinkIsTheSameFile) {
    for (const bool symbolic : {true, false}) {
        SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
        Scene s;
        const QByteArray source = s.Source("f", "data");
        const std::string link = (s.to / "f").string();
        ASSERT_EQ(symbolic ? ::symlink(source.constData(), link.c_str())
                           : ::link(source.constData(), link.c_str()),
                  0);
        s.context.selection = {source};
        s.prompter.replies = {style::kReplyOk};
        EXPECT_EQ(s.Run(QStringLiteral("Copy")).filesDone, 0);
        ASSERT_EQ(s.prompter.shown.size(), 1u);
        EXPECT_TRUE(s.prompter.shown[0].text.contains(QStringLiteral("are the same")));
        // Sameness is settled before the replace question, since a Yes there would make no sense
        // for one and the same file.
        EXPECT_TRUE(s.ui.replaceAsked.isEmpty());
        EXPECT_EQ(ReadWholeFile(source.toStdString()), "data");
        EXPECT_TRUE(Temporaries(s.to).empty());
    }
}

// Each dialog has its own Yes to All. The one reply covers the replace question for b and c, while
// the copy question still comes for all three files.
TEST(FileOperation, YesToAllInTheReplaceDialogKeepsTheCopyQuestions) {
    Scene s;
    for (const char* name : {"a", "b", "c"}) {
        s.context.selection.push_back(s.Source(name, "new"));
        s.dir.Write(std::string("to/") + name, "old");
    }
    s.ui.replaceReplies = {kYesToAll};
    EXPECT_EQ(s.Run(QStringLiteral("Copy")).filesDone, 3);
    EXPECT_EQ(s.ui.copyAsked.size(), 3);
    EXPECT_EQ(s.ui.replaceAsked.size(), 1);
    EXPECT_EQ(ReadWholeFile(s.to / "c"), "new");
}

TEST(FileOperation, YesToAllInTheCopyDialogKeepsTheReplaceQuestions) {
    Scene s;
    for (const char* name : {"a", "b"}) {
        s.context.selection.push_back(s.Source(name, "new"));
        s.dir.Write(std::string("to/") + name, "old");
    }
    s.ui.copyReplies = {kYesToAll};
    // With the copy question settled for both files, a is replaced and b is kept, hence one file
    // done.
    s.ui.replaceReplies = {kYes, kNo};
    EXPECT_EQ(s.Run(QStringLiteral("Copy")).filesDone, 1);
    EXPECT_EQ(s.ui.copyAsked.size(), 1);
    EXPECT_EQ(s.ui.replaceAsked.size(), 2);
    EXPECT_EQ(ReadWholeFile(s.to / "a"), "new");
    EXPECT_EQ(ReadWholeFile(s.to / "b"), "old");
}

TEST(FileOperation, NoSkipsAFileAndCancelEndsInTheConfirmDialogs) {
    Scene s;
    s.context.selection = {s.Source("a", "1"), s.Source("b", "2"), s.Source("c", "3")};
    // No leaves out a and goes on, Yes copies b, and Cancel ends the run at c, so the count is 1.
    s.ui.copyReplies = {kNo, kYes, kCancel};
    EXPECT_EQ(s.Run(QStringLiteral("Copy")).filesDone, 1);
    EXPECT_FALSE(stdfs::exists(s.to / "a"));
    EXPECT_TRUE(stdfs::exists(s.to / "b"));
    EXPECT_FALSE(stdfs::exists(s.to / "c"));
}

// The two confirmation settings silence only their own dialogs. The attribute question is a
// separate callback that they do not switch off.
TEST(FileOperation, ReplaceConfirmationOffReplacesButStillAsksAboutProtectedTargets) {
    Scene s;
    s.context.confirmReplace = 0;
    s.context.confirmCopy = 0;
    s.context.selection = {s.Source("a", "new"), s.Source("b", "new")};
    s.dir.Write("to/a", "old");
    QList<QByteArray> asked;
    s.context.askAttributes = [&](const QByteArray& path, bool isTarget) {
        EXPECT_TRUE(isTarget);
        asked.push_back(path);
        return AttributeAnswer::Continue;
    };
    EXPECT_EQ(s.Run(QStringLiteral("Copy")).filesDone, 2);
    EXPECT_TRUE(s.ui.replaceAsked.isEmpty());
    EXPECT_TRUE(s.ui.copyAsked.isEmpty());
    // Only a is asked about, because b has no file in the target folder that could be protected.
    EXPECT_EQ(asked, QList<QByteArray>{Bytes(s.to / "a")});
    EXPECT_EQ(ReadWholeFile(s.to / "a"), "new");
}

// Stop ends the whole run and not just this file: b would have met no obstacle in the target
// folder, yet it is not copied.
TEST(FileOperation, AProtectedTargetNotChangedEndsTheOperation) {
    Scene s;
    s.context.selection = {s.Source("a", "new"), s.Source("b", "new")};
    s.dir.Write("to/a", "old");
    s.context.askAttributes = [](const QByteArray&, bool) { return AttributeAnswer::Stop; };
    EXPECT_EQ(s.Run(QStringLiteral("Copy")).filesDone, 0);
    EXPECT_EQ(ReadWholeFile(s.to / "a"), "old");
    EXPECT_FALSE(stdfs::exists(s.to / "b"));
}

TEST(FileOperation, AMoveOnOneVolumeIsARenameWithoutSpaceCheck) {
    Scene s;
    s.io.freeBytes = 0; // a space check would complain
    const QByteArray source = s.Source("big", std::string(100000, 'b'));
    // The inode number is taken before the move. A rename keeps it, while a copy followed by a
    // delete would give the target a new one.
    struct stat before {};
    ASSERT_EQ(::stat(source.constData(), &before), 0);
    s.context.selection = {source};
    QList<QByteArray> asked;
    s.context.askAttributes = [&](const QByteArray& path, bool isTarget) {
        // The attribute question concerns the source here, since a move takes it away and no
        // target file exists yet.
        EXPECT_FALSE(isTarget);
        asked.push_back(path);
        return AttributeAnswer::Continue;
    };
    const FileOperationResult result = s.Run(QStringLiteral("Move"));
    EXPECT_EQ(result.filesDone, 1);
    EXPECT_TRUE(result.mainListChanged);
    EXPECT_TRUE(s.prompter.shown.empty());
    EXPECT_EQ(asked, QList<QByteArray>{source});
    struct stat after {};
    ASSERT_EQ(::stat((s.to / "big").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_FALSE(stdfs::exists(source.toStdString()));
    // The file is over the 65000 bytes from which a copy reports its steps, so a bar that jumps
    // from 0 to 26 is a further sign that nothing was copied.
    EXPECT_EQ(s.ui.blocks, (std::vector<int>{0, 26})) << "no progress from a copy";
}

TEST(FileOperation, AMoveAcrossVolumesCopiesThenRemovesAndNamesTheMove) {
    Scene s;
    // Makes the target folder look like another device, which rules out a plain rename.
    s.io.otherDeviceFolder = s.to.string();
    const QByteArray source = s.Source("f", "moving");
    s.context.selection = {source};
    EXPECT_EQ(s.Run(QStringLiteral("Move")).filesDone, 1);
    EXPECT_EQ(s.ui.progressCaption, QStringLiteral("Moving..."));
    EXPECT_TRUE(s.ui.copyAsked[0].startsWith(QStringLiteral("Move|")));
    EXPECT_EQ(ReadWholeFile(s.to / "f"), "moving");
    EXPECT_FALSE(stdfs::exists(source.toStdString()));
}

TEST(FileOperation, TheSpaceCheckRetriesIgnoresAndAborts) {
    struct Row {
        const char* name;
        std::deque<int> replies;
        std::vector<bool> copied; // of a, b
    };
    const Row rows[] = {
        {"RetryAfterADiskChange", {style::kReplyRetry}, {true, true}},
        {"IgnoreSkipsTheFile", {style::kReplyIgnore}, {false, true}},
        {"AbortEnds", {style::kReplyAbort}, {false, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene s;
        s.context.selection = {s.Source("a", std::string(5000, 'a')), s.Source("b", "b")};
        // File a needs 5000 bytes and does not fit into 1000; b needs a single byte and would.
        s.io.freeBytes = 1000;
        s.prompter.replies = row.replies;
        // The box is the moment the user changes the disk.
        s.context.driveOf = [&s](const QByteArray&) {
            // The drive name is needed for the text of the box, so this runs after the free space
            // was read but before the reply counts. Retry then finds the limit gone and copies a,
            // and b meets no limit either.
            s.io.freeBytes = -1;
            return QStringLiteral("/media/disk/");
        };
        s.Run(QStringLiteral("Copy"));
        ASSERT_GE(s.prompter.shown.size(), 1u);
        EXPECT_EQ(s.prompter.shown[0].text,
                  QStringLiteral("1,000 bytes free on Drive /media/disk/.  Not enough space on "
                                 "Drive for this file.\nInsert new disk and Retry, or Ignore "
                                 "this file?"));
        EXPECT_EQ(s.prompter.shown[0].title, QStringLiteral("Copying..."));
        EXPECT_EQ(s.prompter.shown[0].style, style::kAbortRetryIgnore + style::kExclamation);
        // One box in each row: Retry does not fail a second time, and b does not bring up another.
        EXPECT_EQ(s.prompter.shown.size(), 1u);
        EXPECT_EQ(stdfs::exists(s.to / "a"), row.copied[0]);
        EXPECT_EQ(stdfs::exists(s.to / "b"), row.copied[1]);
    }
}

// The fault table again, as the user meets it: the message, then nothing lost.
struct UserFaultRow {
    const char* name;
    // Called once the files and settings are in place, just before the run, so it may remove the
    // source or set a fault.
    std::function<void(Scene&, const QByteArray& source)> arrange;
    QString message; // empty: no box at all
    int style;
};

std::vector<UserFaultRow> UserFaultRows() {
    return {
        {"DiskFull", [](Scene& s, const QByteArray&) { s.io.failWritesAfter = 100; },
         QStringLiteral("Destination drive full.  Insert a new disk to continue."),
         style::kRetryCancel + style::kExclamation},
        {"ReadOnlyTarget", [](Scene& s, const QByteArray&) { s.io.createError = EROFS; },
         QStringLiteral("Permission denied.  An attempt was made to write to a write-protected "
                        "disk or to access a locked file."),
         style::kOkOnly + style::kExclamation},
        {"SourceGone", [](Scene&, const QByteArray& source) { ::unlink(source.constData()); },
         QStringLiteral("File not found."), style::kOkOnly + style::kExclamation},
        {"SourceShrinking",
         [](Scene& s, const QByteArray& source) {
             // The path is copied into the hook because the hook runs later, during the copy.
             // Cutting the file to 3 bytes after a write leaves the next read short of the size
             // seen at the start.
             s.io.afterWrite = [path = source.toStdString()](long long) {
                 ::truncate(path.c_str(), 3);
             };
         },
         QStringLiteral("The file changed while it was read; nothing was written."),
         style::kOkCancel + style::kExclamation},
        {"CancelAfterTheFirstChunk",
         [](Scene& s, const QByteArray&) {
             // The flag is looked up when the hook runs and not when it is set, as ui.cancel is
             // still null before the progress window opens.
             s.io.afterWrite = [&s](long long) { s.ui.cancel->store(true); };
         },
         QString(), 0},
    };
}

// GoogleTest finds this through the namespace of the row type and prints the name; otherwise it
// would dump the bytes of the struct.
void PrintTo(const UserFaultRow& row, std::ostream* out) {
    *out << row.name;
}

// Empty on purpose: it only carries the row, and each run builds its own Scene so that Copy and
// Move do not share files.
class UserSeesAndLosesNothing : public ::testing::TestWithParam<UserFaultRow> {};

// Puts each fault in the way of both operations and expects the same end: at most one box, no file
// done, the old target whole, the next file untouched and no temporary left behind.
TEST_P(UserSeesAndLosesNothing, InCopyAndMove) {
    const UserFaultRow& row = GetParam();
    for (const QString& op : {QStringLiteral("Copy"), QStringLiteral("Move")}) {
        SCOPED_TRACE(op.toStdString());
        Scene s;
        s.io.otherDeviceFolder = s.to.string(); // a move copies
        // With chunks of 65536 bytes this makes four writes, three full ones and a last one of
        // 3392 bytes, so a fault after the first write strikes with data still to come.
        const std::string data(200000, 'd');
        const QByteArray source = s.Source("file.bin", data);
        s.dir.Write("to/file.bin", "old target");
        s.context.selection = {source, s.Source("next", "n")};
        s.context.chunkBytes = 65536;
        // A single reply is enough, as each fault may bring up one box at most. Cancel ends the
        // run, which is why "next" must not appear either.
        s.prompter.replies = {style::kReplyCancel};
        row.arrange(s, source);
        const FileOperationResult result = s.Run(op);

        EXPECT_EQ(result.filesDone, 0);
        if (row.message.isEmpty()) {
            EXPECT_TRUE(s.prompter.shown.empty());
        } else {
            ASSERT_EQ(s.prompter.shown.size(), 1u);
            EXPECT_TRUE(s.prompter.shown[0].text.contains(row.message))
                << s.prompter.shown[0].text.toStdString();
            EXPECT_EQ(s.prompter.shown[0].style, row.style);
            if (QStringLiteral("SourceShrinking") == QLatin1String(row.name)) {
                EXPECT_TRUE(s.prompter.shown[0].text.contains(QStringLiteral("file.bin")));
            }
        }
        // Two rows damage the source themselves: one deletes it and one cuts it to 3 bytes. In the
        // others its content must be unchanged, for Move as well as for Copy.
        if (stdfs::exists(source.toStdString()) &&
            QStringLiteral("SourceShrinking") != QLatin1String(row.name)) {
            EXPECT_EQ(ReadWholeFile(source.toStdString()), data);
        }
        if (QStringLiteral("SourceGone") != QLatin1String(row.name)) {
            EXPECT_TRUE(stdfs::exists(source.toStdString()));
        }
        // The old target can only survive a fault in mid-copy if the new data is written elsewhere
        // until it is complete.
        EXPECT_EQ(ReadWholeFile(s.to / "file.bin"), "old target");
        EXPECT_FALSE(stdfs::exists(s.to / "next"));
        EXPECT_TRUE(Temporaries(s.to).empty());
    }
}

// The row names become part of the test names, so they must be unique and keep to letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, UserSeesAndLosesNothing, ::testing::ValuesIn(UserFaultRows()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileOperation, RetryAfterADiskFullTriesTheFileAgain) {
    Scene s;
    const QByteArray source = s.Source("f", std::string(50000, 'r'));
    s.context.selection = {source};
    // The write fails after 10 of 50000 bytes, which leads to the disk full box with its Retry
    // button.
    s.io.failWritesAfter = 10;
    s.prompter.replies = {style::kReplyRetry};
    s.context.driveOf = [](const QByteArray&) { return QString(); };
    // The box is where the user makes room.
    s.io.afterWrite = nullptr;
    s.context.askAttributes = nullptr;
    bool roomMade = false;
    s.sounds.soundsOn = true;
    // Uses the warning sound as the moment to act. It is heard before the box shows, so the write
    // limit is already lifted when the Retry reply comes back and the second attempt succeeds.
    struct Room final : SoundPlayer {
        kv::fs::test::FaultyFileIo* io;
        bool* made;
        void PlaySound(int) const override {
            io->failWritesAfter = -1;
            *made = true;
        }
    } room;
    room.io = &s.io;
    room.made = &roomMade;
    s.context.sounds = &room;
    EXPECT_EQ(s.Run(QStringLiteral("Copy")).filesDone, 1);
    EXPECT_TRUE(roomMade);
    EXPECT_EQ(s.prompter.shown.size(), 1u);
    EXPECT_EQ(ReadWholeFile(s.to / "f"), std::string(50000, 'r'));
    EXPECT_TRUE(Temporaries(s.to).empty());
}

TEST(FileOperation, ANameInAnotherCaseIsNoConflictUnlessTheVolumeFoldsCase) {
    for (const bool folds : {false, true}) {
        SCOPED_TRACE(folds ? "vfat" : "ext4");
        Scene s;
        s.io.caseInsensitiveNames = folds;
        s.context.selection = {s.Source("photo.jpg", "new")};
        s.dir.Write("to/PHOTO.JPG", "old");
        // Used only if the names clash. Without case folding the question does not come up and
        // both files end up side by side; with it, No keeps the old file and photo.jpg is not
        // created.
        s.ui.replaceReplies = {kNo};
        s.Run(QStringLiteral("Copy"));
        EXPECT_EQ(s.ui.replaceAsked.size(), folds ? 1 : 0);
        EXPECT_EQ(ReadWholeFile(s.to / "PHOTO.JPG"), "old");
        EXPECT_EQ(stdfs::exists(s.to / "photo.jpg"), !folds);
    }
}

TEST(FileOperation, ANameThatIsNotUtf8IsCopiedMovedAndShownEscaped) {
    for (const QString& op : {QStringLiteral("Copy"), QStringLiteral("Move")}) {
        Scene s;
        // The byte 0xE9 followed by a dot is not valid UTF-8, so a detour of the name through
        // QString could change it on disk.
        const std::string name = "caf\xe9.wav";
        const QByteArray source = s.Source(name, "sound");
        s.context.selection = {source};
        EXPECT_EQ(s.Run(op).filesDone, 1);
        EXPECT_EQ(ReadWholeFile(s.to / name), "sound");
        EXPECT_EQ(stdfs::exists(source.toStdString()), op == QLatin1String("Copy"));
        ASSERT_EQ(s.ui.copyAsked.size(), 1);
        // Shown as a backslash and three octal digits: 0xE9 is 233, which is 3*64 + 5*8 + 1, hence
        // 351. Only the displayed text is escaped; the copied file keeps the raw byte.
        EXPECT_TRUE(s.ui.copyAsked[0].contains(QStringLiteral("caf\\351.wav")));
    }
}

TEST(FileOperation, FilesFrom65000BytesOnShowTheirProgressStepByStep) {
    struct Row {
        qint64 size;
        bool stepwise;
    };
    // One size just below the limit, one on it and one above. With chunks of 16384 bytes, the
    // first chunk of a 65000-byte file is about a quarter, or some 6 of 26 blocks, so a report in
    // between is there to be seen.
    const Row rows[] = {{64999, false}, {65000, true}, {65535, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size);
        Scene s;
        s.context.selection = {s.Source("f", std::string(static_cast<size_t>(row.size), 'p'))};
        s.context.chunkBytes = 16384;
        // Each chunk waits a moment on the copying thread, so that the window takes every
        // report (it keeps only the newest of those not yet shown).
        s.io.afterWrite = [](long long) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        };
        EXPECT_EQ(s.Run(QStringLiteral("Copy")).filesDone, 1);
        EXPECT_EQ(stdfs::file_size(s.to / "f"), static_cast<std::uintmax_t>(row.size));
        ASSERT_GE(s.ui.blocks.size(), 2u);
        EXPECT_EQ(s.ui.blocks.front(), 0);
        EXPECT_EQ(s.ui.blocks.back(), 26);
        // Only whether some step lies strictly between empty and full is checked, as the exact
        // steps depend on the timing of the two threads.
        const bool between = std::any_of(s.ui.blocks.begin(), s.ui.blocks.end(),
                                         [](int lit) { return lit > 0 && lit < 26; });
        EXPECT_EQ(between, row.stepwise);
    }
}

// A first value of 0 goes on for source and target alike. After any other value in these rows, Yes
// goes on and Cancel stops, while No skips a source but stops at a target.
TEST(AttributeAnswer, OnlyOkGoesOnAndNoSkipsOnlyASource) {
    struct Row {
        int checked, reply;
        bool isTarget;
        AttributeAnswer answer;
    };
    const Row rows[] = {
        {0, 0, false, AttributeAnswer::Continue},
        {0, 0, true, AttributeAnswer::Continue},
        {-1, kYes, false, AttributeAnswer::Continue},
        {-1, kYes, true, AttributeAnswer::Continue},
        {-1, kCancel, false, AttributeAnswer::Stop},
        {-1, kCancel, true, AttributeAnswer::Stop},
        {3, style::kReplyNo, false, AttributeAnswer::Skip},
        {3, style::kReplyNo, true, AttributeAnswer::Stop},
        {3, style::kReplyCancel, false, AttributeAnswer::Stop},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << row.checked << "/" << row.reply << "/" << row.isTarget);
        EXPECT_EQ(AttributeAnswerOf(row.checked, row.reply, row.isTarget), row.answer);
    }
}

// The question needs both conditions, and only Yes starts the search again. The drive information
// is refreshed exactly once in each row, even when nothing is asked.
TEST(AskRefreshSearch, AsksOnlyWhenTheResultsChangedAndExist) {
    struct Row {
        bool changed, exist;
        int reply;
        bool asked, rerun;
    };
    const Row rows[] = {{true, true, style::kReplyYes, true, true},
                        {true, true, style::kReplyNo, true, false},
                        {false, true, style::kReplyYes, false, false},
                        {true, false, style::kReplyYes, false, false}};
    for (const Row& row : rows) {
        ScriptedPrompter prompter;
        ScriptedSoundPlayer sounds;
        FileOperationContext context;
        context.prompter = &prompter;
        context.sounds = &sounds;
        bool rerun = false;
        int refreshed = 0;
        context.searchResultsExist = [&] { return row.exist; };
        context.rerunSearch = [&] { rerun = true; };
        context.refreshDriveInfo = [&] { ++refreshed; };
        // The last two rows also have Yes waiting, so a question asked by mistake would show up as
        // a search run again.
        prompter.replies = {row.reply};
        AskRefreshSearch(row.changed, context);
        EXPECT_EQ(refreshed, 1);
        EXPECT_EQ(rerun, row.rerun);
        ASSERT_EQ(prompter.shown.size(), row.asked ? 1u : 0u);
        if (row.asked) {
            EXPECT_EQ(prompter.shown[0].text,
                      QStringLiteral("The contents of this drive have changed.\nDo you want to "
                                     "update the Search Results window?"));
            EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Search Results:"));
            EXPECT_EQ(prompter.shown[0].style, style::kYesNo + style::kQuestion);
            EXPECT_EQ(sounds.asked, std::vector<int>{kQuestionSound});
        }
    }
}

TEST(FileOperation, ACopyIntoAFolderOfTheSearchResultsOffersToSearchAgain) {
    Scene s;
    s.context.selection = {s.Source("a", "1")};
    // Only the target folder counts as part of the search results, so the change must be noticed
    // from where the copy went and not from where it came.
    s.context.inSearchResults = [&s](const QByteArray& folder) { return folder == Folder(s.to); };
    s.context.searchResultsExist = [] { return true; };
    bool rerun = false;
    s.context.rerunSearch = [&] { rerun = true; };
    // Answers the offer to search again, the one message box of this run; the copy question goes
    // to the scripted dialogs instead.
    s.prompter.replies = {style::kReplyYes};
    const FileOperationResult result = s.Run(QStringLiteral("Copy"));
    EXPECT_TRUE(result.searchResultsChanged);
    // A copy leaves its source folder as it was, and the target is not the folder of the file
    // list, so the main list has nothing new to show.
    EXPECT_FALSE(result.mainListChanged);
    EXPECT_TRUE(rerun);
}

} // namespace
