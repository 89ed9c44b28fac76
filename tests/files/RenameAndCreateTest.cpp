/*
 * Tests renaming and folder creation on real files in a temporary directory, with message boxes
 * and help scripted. The step functions are tested first without a dialog: each makes one change
 * or shows one box saying why not. The dialog tests then run the whole commands, where a handler
 * registered with WhenShown must be in place before the command starts, because the command
 * returns only after its dialogs are answered. Besides the outcome, the tests check that files
 * which must not be touched keep their content.
 */
#include "files/delete/RenameAndCreate.h"

#include "DeleteTestSupport.h"
#include "common/PathText.h"
#include "files/delete/DeleteDialogs.h"
#include "platform/desktop/MessageStyle.h"

#include <QLineEdit>
#include <QTest>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

namespace kv::files {
namespace {

using test::Bytes;
using test::ScriptedCommand;
namespace stdfs = std::filesystem;

// One rename of a file called from, with to as the user would type it. Either expectedName or
// message is filled, never both.
struct RenameRow {
    const char* name;
    QByteArray from;
    QString to;
    QByteArray expectedName; // empty: nothing renamed
    QString message;         // the box shown, if any
    QString title;
};

std::string RenameName(const testing::TestParamInfo<RenameRow>& info) {
    return info.param.name;
}

class RenameFile : public testing::TestWithParam<RenameRow> {};

TEST_P(RenameFile, RenamesOrSaysWhyNot) {
    const RenameRow& row = GetParam();
    kv::test::TestDir dir;
    dir.Write(row.from.toStdString(), "content");
    // Present in each row, so a rename that overwrites an existing name shows up in the last check
    // of the test.
    dir.Write("TAKEN.TXT", "other");
    ScriptedCommand run;
    Renamed done;
    // The folder is passed with its closing slash, and the full paths in done are this text with
    // the name appended.
    const QByteArray folder = Bytes(dir.path()) + "/";
    const bool renamed = RenameFileStep(run.Context(), folder, row.from, row.to, done);
    EXPECT_EQ(renamed, !row.expectedName.isEmpty());
    if (renamed) {
        EXPECT_EQ(done.from, folder + row.from);
        EXPECT_EQ(done.to, folder + row.expectedName);
        EXPECT_EQ(dir.Read(row.expectedName.toStdString()), "content");
        EXPECT_TRUE(run.prompter.shown.empty());
    } else {
        // A refused rename must leave the source under its old name with its content.
        EXPECT_EQ(dir.Read(row.from.toStdString()), "content");
        ASSERT_EQ(run.prompter.shown.size(), 1u);
        EXPECT_EQ(run.prompter.shown[0].text, row.message);
        EXPECT_EQ(run.prompter.shown[0].title, row.title);
    }
    EXPECT_EQ(dir.Read("TAKEN.TXT"), "other");
}

// OwnName expands *.* to the name the file already has, which is reported as illegal and not as
// taken. In NameTakenThroughStar the clash appears only after the star is filled: TAKEN.DOC with
// *.TXT becomes TAKEN.TXT. CaseOnly counts as a new name, because the comparison respects case.
INSTANTIATE_TEST_SUITE_P(
    Table, RenameFile,
    testing::Values(
        RenameRow{"StarExtension", "LETTER.TXT", "*.BAK", "LETTER.BAK", "", ""},
        RenameRow{"PrefixStar", "LETTER.TXT", "NEW*.*", "NEWTER.TXT", "", ""},
        RenameRow{"LeadingSlashDropped", "LETTER.TXT", "/memo.txt", "memo.txt", "", ""},
        RenameRow{"CaseOnly", "letter.txt", "LETTER.TXT", "LETTER.TXT", "", ""},
        RenameRow{"BlankAndSemicolonAreNames", "a.txt", "my file;2.txt", "my file;2.txt", "", ""},
        RenameRow{"NonUtf8Source", "caf\xE9.txt", "*.bak", "caf\xE9.bak", "", ""},
        RenameRow{"Empty", "LETTER.TXT", "", "", "No file name chosen.", "Rename Error"},
        RenameRow{"SlashInside", "LETTER.TXT", "a/b", "", "That file name is illegal.",
                  "File Error"},
        RenameRow{"DotDot", "LETTER.TXT", "..", "", "That file name is illegal.", "File Error"},
        RenameRow{"OwnName", "LETTER.TXT", "*.*", "", "That file name is illegal.", "File Error"},
        RenameRow{"NameTaken", "LETTER.TXT", "TAKEN.TXT", "", "That name already exists.",
                  "Rename Error"},
        RenameRow{"NameTakenThroughStar", "TAKEN.DOC", "*.TXT", "", "That name already exists.",
                  "Rename Error"}),
    RenameName);

// Covers file systems that reject the rename call which refuses to replace a file. The step then
// has to find out by other means whether the name is taken, and must not pass the EINVAL on to the
// user as an illegal name.
TEST(RenameFile, AFileSystemWithoutTheNoReplaceFlagStillRenamesAndNeverCallsItIllegal) {
    kv::test::TestDir dir;
    dir.Write("old.txt", "o");
    dir.Write("taken.txt", "t");
    ScriptedCommand run;
    // Starts from the real calls and replaces one, so the fallback still works on the disk.
    fs::NameCalls calls = fs::SystemNameCalls();
    int refused = 0;
    calls.renameNoReplace = [&refused](const char*, const char*) {
        ++refused;
        errno = EINVAL;
        return -1;
    };
    const QByteArray folder = Bytes(dir.path()) + "/";
    Renamed done;
    EXPECT_FALSE(RenameFileStep(run.Context(), folder, "old.txt", "taken.txt", done, calls));
    ASSERT_EQ(run.prompter.shown.size(), 1u);
    EXPECT_EQ(run.prompter.shown[0].text, "That name already exists.");
    EXPECT_TRUE(RenameFileStep(run.Context(), folder, "old.txt", "new.txt", done, calls));
    // One refusal for each step: the call that cannot overwrite is tried first both times, and the
    // fallback comes after it.
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(dir.Read("new.txt"), "o");
    EXPECT_EQ(dir.Read("taken.txt"), "t");
    // Still the one box from the taken name; the successful rename added none.
    EXPECT_EQ(run.prompter.shown.size(), 1u);
}

// made is the name expected on disk, which differs from typed when a leading slash is dropped.
struct CreateRow {
    const char* name;
    QString typed;
    QByteArray made; // empty: nothing made
    QString message;
};

std::string CreateName(const testing::TestParamInfo<CreateRow>& info) {
    return info.param.name;
}

class CreateDirectory : public testing::TestWithParam<CreateRow> {};

TEST_P(CreateDirectory, MakesTheFolderOrSaysWhyNot) {
    const CreateRow& row = GetParam();
    kv::test::TestDir dir;
    // The folder and the file below are both in the way of rows that ask for their names; a plain
    // file blocks a new folder just as a folder does.
    dir.MakeDir("Existing");
    dir.Write("afile", "f");
    ScriptedCommand run;
    const bool made = CreateDirectoryStep(run.Context(), Bytes(dir.path()) + "/", row.typed);
    EXPECT_EQ(made, !row.made.isEmpty());
    if (made) {
        EXPECT_TRUE(stdfs::is_directory(dir.path() / row.made.toStdString()));
        EXPECT_TRUE(run.prompter.shown.empty());
    } else {
        ASSERT_EQ(run.prompter.shown.size(), 1u);
        EXPECT_EQ(run.prompter.shown[0].text, row.message);
    }
    EXPECT_EQ(dir.Read("afile"), "f");
}

// An empty name gets its own message with the empty quotes in it, while a dot or an inner slash
// gets the general one for illegal names.
INSTANTIATE_TEST_SUITE_P(
    Table, CreateDirectory,
    testing::Values(CreateRow{"Plain", "New Folder", "New Folder", ""},
                    CreateRow{"CaseKept", "MixedCase", "MixedCase", ""},
                    CreateRow{"LeadingSlash", "/sub", "sub", ""},
                    CreateRow{"Existing", "Existing", "", "That name already exists."},
                    CreateRow{"ExistingFile", "afile", "", "That name already exists."},
                    CreateRow{"Empty", "", "", "Cannot create \"\" directory."},
                    CreateRow{"Dot", ".", "", "That file name is illegal."},
                    CreateRow{"Nested", "a/b", "", "That file name is illegal."}),
    CreateName);

// One handler plays the whole visit: help twice, a refused name, then a good one. What it reads
// from the dialog goes into locals, because the dialog may be gone once the command returns.
TEST(CreateDirectoryDialog, ShowsTheDirectoryAndCreatesWhatIsTyped) {
    kv::test::TestDir dir;
    ScriptedCommand run;
    const QByteArray current = Bytes(dir.path()) + "/";
    QString caption, label;
    // The handler is found by the dialog's object name and runs while CreateDirectoryIn is still
    // waiting below.
    test::WhenShown("CD_Input", [&](QDialog& dialog) {
        caption = dialog.windowTitle();
        label = dialog.findChild<QLabel*>("Label1")->text();
        auto* name = dialog.findChild<QLineEdit*>("Text1");
        QTest::keyClick(&dialog, Qt::Key_F1);
        dialog.findChild<QPushButton*>("CmdHelp")->click();
        // A taken name keeps the dialog open for another.
        dir.MakeDir("taken");
        name->setText("taken");
        dialog.findChild<QPushButton*>("CmdOK")->click();
        EXPECT_TRUE(dialog.isVisible());
        name->setText("fresh");
        // Return in the text box has to act like OK, and this time it ends the dialog.
        QTest::keyClick(name, Qt::Key_Return);
    });
    EXPECT_TRUE(CreateDirectoryIn(run.Context(), current));
    EXPECT_EQ(caption, "Create Directory");
    EXPECT_EQ(label, "Current Directory is: " + common::ShortenPath(QString::fromUtf8(current)));
    EXPECT_TRUE(stdfs::is_directory(dir.path() / "fresh"));
    // The single box comes from the taken name, so neither help nor the good name raised one.
    ASSERT_EQ(run.prompter.shown.size(), 1u);
    EXPECT_EQ(run.prompter.shown[0].title, "Create Directory Error");
    EXPECT_EQ(run.help.asked, (QStringList{"topic 1001", "topic 1001"}));
}

// A name is typed before Cancel, so there would be something to create if Cancel were taken for
// OK.
TEST(CreateDirectoryDialog, CancelMakesNothing) {
    kv::test::TestDir dir;
    ScriptedCommand run;
    test::WhenShown("CD_Input", [](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("Text1")->setText("never");
        dialog.findChild<QPushButton*>("CmdCancel")->click();
    });
    EXPECT_FALSE(CreateDirectoryIn(run.Context(), Bytes(dir.path()) + "/"));
    EXPECT_FALSE(stdfs::exists(dir.path() / "never"));
}

TEST(RenameDialog, TakesEachSelectedFileInTurn) {
    kv::test::TestDir dir;
    const auto a = dir.Write("LETTER.TXT", "a");
    const auto b = dir.Write("notes.md", "b");
    ScriptedCommand run;
    QStringList froms;
    // Builds a handler for one dialog. The new name is copied into it because the handler runs
    // after this call has returned; froms is shared by reference so that both dialogs add to one
    // list in order.
    const auto answer = [&](const QString& to) {
        return [&froms, to](QDialog& dialog) {
            froms << dialog.findChild<QLineEdit*>("Text1")->text();
            EXPECT_EQ(dialog.windowTitle(), "Rename");
            EXPECT_TRUE(
                dialog.findChild<QLabel*>("Label1")->text().startsWith("Current Directory is: "));
            dialog.findChild<QLineEdit*>("Text2")->setText(to);
            dialog.findChild<QPushButton*>("CmdOK")->click();
        };
    };
    // The second handler is registered from within the first, since both dialogs have the same
    // object name and the second must meet the second file only.
    test::WhenShown("R_Input", [&](QDialog& first) {
        answer("*.BAK")(first);
        test::WhenShown("R_Input", answer("old*.*"));
    });
    const RenameOutcome outcome = RenameSelection(run.Context(), {Bytes(a), Bytes(b)});
    EXPECT_EQ(froms, (QStringList{"LETTER.TXT", "notes.md"}));
    ASSERT_EQ(outcome.renamed.size(), 2u);
    EXPECT_EQ(dir.Read("LETTER.BAK"), "a");
    // The prefix "old" skips three characters of "notes" and keeps "es", so notes.md becomes
    // oldes.md.
    EXPECT_EQ(dir.Read("oldes.md"), "b");
    EXPECT_FALSE(outcome.cancelled);
}

TEST(RenameDialog, CancelStopsAndTheAttributeQuestionCanEndIt) {
    kv::test::TestDir dir;
    const auto a = dir.Write("a.txt", "a");
    const auto b = dir.Write("b.txt", "b");
    ScriptedCommand run;
    // Only one handler is registered for two files: Esc in the first dialog must end the command
    // without asking about the second.
    test::WhenShown("R_Input", [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_TRUE(RenameSelection(run.Context(), {Bytes(a), Bytes(b)}).cancelled);

    FileCommandContext context = run.Context();
    // Answers Skip for each file. No dialog handler is registered for this part, so both files
    // have to be passed over before a rename dialog is needed.
    context.attributeQuestion = [](const QByteArray&, int) { return AttributeAnswer::Skip; };
    const RenameOutcome outcome = RenameSelection(context, {Bytes(a), Bytes(b)});
    EXPECT_TRUE(outcome.renamed.empty());
    EXPECT_EQ(dir.Read("a.txt"), "a");
    EXPECT_EQ(dir.Read("b.txt"), "b");
}

// The question comes first and uses the scripted Yes. The handler then presses OK three times in
// one dialog: a taken name and an empty one each show a box and leave it open, and the third
// closes it. With the question, that makes three boxes.
TEST(RenameDirectory, AsksFirstThenRenamesInTheParent) {
    kv::test::TestDir dir;
    dir.Write("Old Name/inside.txt", "i");
    dir.MakeDir("Taken");
    ScriptedCommand run;
    run.prompter.replies = {platform::kReplyYes};
    QString caption, shownName, label;
    bool allSelected = false;
    test::WhenShown("CD_Input", [&](QDialog& dialog) {
        caption = dialog.windowTitle();
        auto* name = dialog.findChild<QLineEdit*>("Text1");
        shownName = name->text();
        // The old name must come up fully selected, so that typing replaces it.
        allSelected = name->selectedText() == name->text();
        label = dialog.findChild<QLabel*>("Label1")->text();
        name->setText("Taken");
        dialog.findChild<QPushButton*>("CmdOK")->click();
        name->setText("");
        dialog.findChild<QPushButton*>("CmdOK")->click();
        name->setText("New Name");
        dialog.findChild<QPushButton*>("CmdOK")->click();
    });
    // The current directory carries a closing slash, but the question and the name field show it
    // without one.
    const QByteArray current = Bytes(dir.path() / "Old Name") + "/";
    const RenameOutcome outcome = RenameCurrentDirectory(run.Context(), current);
    ASSERT_EQ(run.prompter.shown.size(), 3u);
    EXPECT_EQ(run.prompter.shown[0].text, "No file(s) selected.  Rename Directory: " +
                                              QString::fromUtf8(Bytes(dir.path() / "Old Name")) +
                                              "?");
    EXPECT_EQ(run.prompter.shown[0].title, "Rename");
    EXPECT_EQ(run.prompter.shown[1].text, "That name already exists.");
    EXPECT_EQ(run.prompter.shown[1].title, "Rename Directory Error");
    EXPECT_EQ(run.prompter.shown[2].text, "Cannot rename directory to \"\".");
    EXPECT_EQ(caption, "Rename Directory");
    EXPECT_EQ(shownName, "Old Name");
    EXPECT_TRUE(allSelected);
    // The label names the parent, where the rename takes place, and not the folder being renamed.
    EXPECT_EQ(label, "Current Directory is: " +
                         common::ShortenPath(QString::fromUtf8(Bytes(dir.path()) + "/")));
    EXPECT_EQ(dir.Read("New Name/inside.txt"), "i");
    EXPECT_TRUE(stdfs::is_directory(dir.path() / "Taken"));
    // The folder on show no longer exists under its old path, so the outcome gives the new one,
    // again with a closing slash.
    EXPECT_EQ(outcome.showDirectory, Bytes(dir.path() / "New Name") + "/");
}

TEST(RenameDirectory, TheRootIsNotRenamedAndNoAnswerChangesNothing) {
    ScriptedCommand run;
    // Yes is needed even here: the root is refused only after the question, so the refusal is the
    // second box.
    run.prompter.replies = {platform::kReplyYes};
    EXPECT_TRUE(RenameCurrentDirectory(run.Context(), "/").cancelled);
    ASSERT_EQ(run.prompter.shown.size(), 2u);
    EXPECT_EQ(run.prompter.shown[1].text, "Cannot Rename the root directory.");
    EXPECT_EQ(run.prompter.shown[1].title, "Error: Rename");

    kv::test::TestDir dir;
    dir.MakeDir("keep");
    // A No to the question ends the command as cancelled, before a name is asked for.
    run.prompter.replies = {platform::kReplyNo};
    EXPECT_TRUE(RenameCurrentDirectory(run.Context(), Bytes(dir.path() / "keep") + "/").cancelled);
    EXPECT_TRUE(stdfs::is_directory(dir.path() / "keep"));
}

// Renaming a folder above a protected one would move that one too, so the whole chain upward is
// refused. The folder "users" holds both protected folders, and the text about the home folder is
// the one shown for it.
TEST(RenameDirectory, TheHomeFolderTheProgramHomeAndTheFoldersAboveThemKeepTheirNames) {
    kv::test::TestDir dir;
    dir.MakeDir("users/me/.config/kv");
    const struct {
        const char* folder;
        const char* text;
    } rows[] = {
        {"users/me", "Cannot rename your home folder or a folder that holds it."},
        {"users", "Cannot rename your home folder or a folder that holds it."},
        {"users/me/.config/kv",
         "Cannot rename the folder that holds this program's settings, or a folder above it."},
        {"users/me/.config",
         "Cannot rename the folder that holds this program's settings, or a folder above it."},
    };
    for (const auto& row : rows) {
        // A new command for each row, so the box count starts at zero and the single Yes is there
        // again.
        ScriptedCommand run;
        run.prompter.replies = {platform::kReplyYes};
        FileCommandContext context = run.Context();
        // The home folder comes first and the settings folder second; the expected texts tell the
        // two apart.
        context.protectedFolders = {(dir.path() / "users/me").string(),
                                    (dir.path() / "users/me/.config/kv").string()};
        EXPECT_TRUE(
            RenameCurrentDirectory(context, Bytes(dir.path() / row.folder) + "/").cancelled);
        ASSERT_EQ(run.prompter.shown.size(), 2u) << row.folder;
        EXPECT_EQ(run.prompter.shown[1].text, row.text) << row.folder;
        EXPECT_EQ(run.prompter.shown[1].title, "Error: Rename");
    }
    EXPECT_TRUE(stdfs::is_directory(dir.path() / "users/me/.config/kv"));
}

// One dialog object is used for several questions. Ask sets the texts and whether No is offered,
// and it has to come before each exec; Reply is read after exec returns.
TEST(ConfirmDeleteDialog, EnterIsYesEscapeIsCancelAndNoCanBeTakenAway) {
    CFD_Msg dialog;
    // The last argument takes No away: the button stays in the dialog but is disabled.
    dialog.Ask("Confirm Directory Delete", "Delete Directory:", "/tmp/x", false);
    EXPECT_EQ(dialog.windowTitle(), "Confirm Directory Delete");
    EXPECT_FALSE(dialog.findChild<QPushButton*>("CmdNo")->isEnabled());
    EXPECT_EQ(dialog.findChild<QPushButton*>("CmdYesAll")->text(), "Yes to &All");
    // Registered before exec, which blocks until the dialog is closed.
    test::WhenShown("CFD_Msg", [](QDialog& shown) { QTest::keyClick(&shown, Qt::Key_Return); });
    dialog.exec();
    EXPECT_EQ(dialog.Reply(), kReplyYesOk);
    dialog.Ask("Confirm File Delete", "Delete File: ", "/tmp/y", true);
    test::WhenShown("CFD_Msg", [](QDialog& shown) { QTest::keyClick(&shown, Qt::Key_Escape); });
    dialog.exec();
    EXPECT_EQ(dialog.Reply(), kReplyCancelled);
    // The two remaining buttons are tested by click, each with its own reply; Yes and Cancel were
    // covered by the keys above.
    for (const auto& [button, reply] :
         {std::pair{"CmdYesAll", kReplyYesToAll}, std::pair{"CmdNo", kReplyNoSkip}}) {
        dialog.Ask("Confirm File Delete", "Delete File: ", "/tmp/y", true);
        const QString name = QString::fromLatin1(button);
        test::WhenShown("CFD_Msg",
                        [name](QDialog& shown) { shown.findChild<QPushButton*>(name)->click(); });
        dialog.exec();
        EXPECT_EQ(dialog.Reply(), reply) << button;
    }
}

} // namespace
} // namespace kv::files
