/*
 * Drives the label dialog as a user would, with recording fakes in place of the label service,
 * message boxes, sounds and help. Open shows the dialog for a removable volume, Type and Click act
 * on child widgets found by object name, and the tests then read what the fakes kept. The service
 * never answers by itself: it holds the callback, so a test can look at the dialog while a change
 * is pending and then finish it with Answer. Code 0 ends the change well; 70 and 68 are used as
 * failures.
 */
#include "common/QStringPrinting.h"
#include "files/attributes/frmLabel.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/desktop/ScriptedServices.h"

#include <QApplication>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace kv::files {
namespace {

// Keeps every request; the test answers them when it likes.
class FakeLabelService final : public fs::LabelService {
public:
    // Stores the callback without running it, which keeps the dialog in its waiting state until
    // the test calls Answer.
    void SetLabel(const fs::Volume& volume, const std::string& label,
                  std::function<void(fs::FileError)> done) override {
        requests.push_back({volume.source, label});
        pending.push_back(std::move(done));
    }
    // Answers the oldest request. The callback is moved out and erased before it runs, because it
    // may call SetLabel again, as Retry does, and that appends to the same vector while the
    // callback is still executing.
    void Answer(int code) {
        ASSERT_FALSE(pending.empty());
        auto done = std::move(pending.front());
        pending.erase(pending.begin());
        done(fs::FileError{code});
    }
    struct Request {
        std::string source;
        std::string label;
        friend bool operator==(const Request&, const Request&) = default;
    };
    // Answer leaves this list alone, so its size counts all calls made, while pending shrinks with
    // each answer.
    std::vector<Request> requests;
    std::vector<std::function<void(fs::FileError)>> pending;
};

class LabelDialog : public ::testing::Test {
protected:
    // A second call in one test replaces the dialog, so a reference returned earlier must not be
    // used afterwards. Events are processed so that showing and focus have taken effect before a
    // test sends keys.
    frmLabel& Open(const char* oldLabel, const char* fsType = "vfat") {
        volume.drive = "/media/me/STICK/";
        volume.source = "/dev/sdb1";
        volume.fsType = fsType;
        volume.label = oldLabel;
        volume.removable = true;
        dialog = std::make_unique<frmLabel>(volume, service, prompter, sounds, &help);
        dialog->show();
        QApplication::processEvents();
        return *dialog;
    }

    // A failed ASSERT leaves only this helper, not the test that called it.
    void Type(const QString& text) {
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("Text1"));
        ASSERT_NE(box, nullptr);
        box->setText(text);
    }
    // QPushButton::click does nothing on a disabled button, so a Click has an effect only while
    // the dialog allows it.
    void Click(const char* name) {
        auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
        QApplication::processEvents();
    }

    fs::Volume volume;
    FakeLabelService service;
    platform::ScriptedPrompter prompter;
    ScriptedSoundPlayer sounds;
    platform::ScriptedHelpEngine help;
    // Declared last and so destroyed first, while the volume and the fakes handed to it still
    // exist.
    std::unique_ptr<frmLabel> dialog;
};

TEST_F(LabelDialog, OpensWithTheWholeLabelAsReadAndSelected) {
    frmLabel& box = Open("HOLIDAYPICS");
    auto* text = box.findChild<QLineEdit*>(QStringLiteral("Text1"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "HOLIDAYPICS") << "no dot after the eighth character";
    EXPECT_EQ(text->selectedText(), "HOLIDAYPICS");
    EXPECT_EQ(box.windowTitle(), "Label Disk");
}

TEST_F(LabelDialog, AltLSelectsTheWholeText) {
    frmLabel& box = Open("HOLIDAY");
    auto* text = box.findChild<QLineEdit*>(QStringLiteral("Text1"));
    // Focus is moved away and the selection cleared below, so the shortcut itself has to bring
    // back both.
    box.CmdOK.setFocus();
    text->setText(QStringLiteral("SUMMER"));
    text->deselect();
    QTest::keyClick(&box, Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(text->hasFocus());
    EXPECT_EQ(text->selectedText(), "SUMMER");
}

// With an empty old label there is nothing to remove, so the empty text is an error and not a
// question.
TEST_F(LabelDialog, NothingTypedAndNothingToRemoveIsAnError) {
    Open("");
    Type("");
    Click("CmdOK");
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "No Disk Label choosen.");
    EXPECT_EQ(prompter.shown[0].title, "Label Disk Error");
    EXPECT_EQ(prompter.shown[0].style, platform::kCritical);
    EXPECT_EQ(sounds.asked, std::vector<int>{kStopSound});
    EXPECT_TRUE(service.requests.empty());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(LabelDialog, RemovingALabelIsAskedFirst) {
    Open("HOLIDAY");
    Type("");
    // Used up in order: the first OK gets No and sends nothing, the second gets Yes.
    prompter.replies = {platform::kReplyNo, platform::kReplyYes};
    Click("CmdOK");
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Are you sure you want\nto remove the Disk Label?");
    EXPECT_EQ(prompter.shown[0].title, "Label Disk");
    EXPECT_EQ(prompter.shown[0].style, platform::kYesNo + platform::kQuestion);
    EXPECT_EQ(sounds.asked, std::vector<int>{kQuestionSound});
    EXPECT_TRUE(service.requests.empty()) << "No keeps the label";
    EXPECT_TRUE(dialog->isVisible());

    Click("CmdOK");
    ASSERT_EQ(service.requests.size(), 1u);
    // An empty label is how a removal is sent. The extra parentheses keep the macro from splitting
    // the braces at the comma.
    EXPECT_EQ(service.requests[0], (FakeLabelService::Request{"/dev/sdb1", ""}));
}

TEST_F(LabelDialog, RefusedTextsAreNeverSentAndTheDialogStays) {
    struct Row {
        const char* fsType;
        const char* text;
        const char* message;
    };
    const Row rows[] = {
        {"vfat", "MY DISK",
         "Labels cannot contain the following characters: \n"
         "[space] * ? / \\ | . , ; : + = [ ] ( ) & ^ < > \""},
        {"vfat", "A.B",
         "Labels cannot contain the following characters: \n"
         "[space] * ? / \\ | . , ; : + = [ ] ( ) & ^ < > \""},
        {"vfat", "HOLIDAYPICSX", "Labels of vfat disks can be at most 11 characters long."},
        {"xfs", "THIRTEENCHARS", "Labels of xfs disks can be at most 12 bytes long."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // The fakes outlive each row, so their records are emptied here. The service's requests
        // are not, which lets the check after the loop cover all rows.
        prompter.shown.clear();
        sounds.asked.clear();
        Open("OLD", row.fsType);
        Type(QString::fromUtf8(row.text));
        Click("CmdOK");
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].text, row.message);
        EXPECT_EQ(prompter.shown[0].title, "Label Disk Error");
        EXPECT_EQ(sounds.asked, std::vector<int>{kStopSound});
        EXPECT_TRUE(dialog->isVisible());
    }
    EXPECT_TRUE(service.requests.empty());
}

TEST_F(LabelDialog, TheWordsWrittenTogetherAreSetAndTheDialogWaitsForTheAnswer) {
    frmLabel& box = Open("OLD");
    Type("MYDISK");
    Click("CmdOK");
    ASSERT_EQ(service.requests.size(), 1u);
    EXPECT_EQ(service.requests[0], (FakeLabelService::Request{"/dev/sdb1", "MYDISK"}));
    EXPECT_TRUE(box.Changing());
    EXPECT_FALSE(box.findChild<QPushButton*>(QStringLiteral("CmdOK"))->isEnabled());
    EXPECT_FALSE(box.findChild<QPushButton*>(QStringLiteral("CmdCancel"))->isEnabled());
    // Both buttons are disabled by now; Esc is the remaining way out, and it must not close the
    // dialog before the answer arrives.
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_TRUE(box.isVisible()) << "Esc does not leave a change unanswered";

    service.Answer(0);
    QApplication::processEvents();
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_TRUE(prompter.shown.empty());
}

// After a failure the dialog stays open and leaves the changing state, and OK works again, so the
// user can correct the text or try once more.
TEST_F(LabelDialog, AFailedChangeIsShownAndNeverTakenForDone) {
    frmLabel& box = Open("OLD");
    Type("MYDISK");
    Click("CmdOK");
    service.Answer(70);
    QApplication::processEvents();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].title, "File Error");
    EXPECT_TRUE(prompter.shown[0].text.startsWith("Permission denied."));
    EXPECT_TRUE(box.isVisible());
    EXPECT_NE(box.result(), QDialog::Accepted);
    EXPECT_FALSE(box.Changing());
    EXPECT_TRUE(box.findChild<QPushButton*>(QStringLiteral("CmdOK"))->isEnabled());
}

TEST_F(LabelDialog, RetryAsksTheServiceAgain) {
    frmLabel& box = Open("OLD");
    Type("MYDISK");
    Click("CmdOK");
    // Set before Answer, because the callback shows the error box and sends the label again within
    // that call; the count is checked with no event processing in between.
    prompter.replies = {platform::kReplyRetry};
    service.Answer(68); // the device was away
    ASSERT_EQ(service.requests.size(), 2u);
    EXPECT_EQ(service.requests[1].label, "MYDISK");
    service.Answer(0);
    QApplication::processEvents();
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

TEST_F(LabelDialog, CancelChangesNothing) {
    frmLabel& box = Open("OLD");
    Type("NEW");
    Click("CmdCancel");
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Rejected);
    EXPECT_TRUE(service.requests.empty());
}

TEST_F(LabelDialog, HelpAndF1ShowTheLabelTopic) {
    frmLabel& box = Open("OLD");
    Click("CmdHelp");
    // The key goes to the text box, not to the dialog, so F1 has to work while the user is typing.
    QTest::keyClick(box.findChild<QLineEdit*>(QStringLiteral("Text1")), Qt::Key_F1);
    EXPECT_EQ(help.asked, (QStringList{"topic 1005", "topic 1005"}));
}

} // namespace
} // namespace kv::files
