/*
 * Drives the save and rename dialog the way a user would, finding controls by object name,
 * ticking, typing and clicking, then checks captions, messages, written files and stored options.
 * DialogScene supplies the surroundings for one case: a temporary home and picture folder, a
 * settings store and scripted services, which the dialog reaches through the pointers in
 * BatchContext. A test fills the store first, then builds the dialog, then hands it a batch or an
 * image where it needs one, and only then works the controls. Messages are not answered by hand:
 * the scripted prompter records them in its shown list, which the tests read by position.
 */
#include "batch/options/BatchOptionsDialog.h"

#include "common/QStringPrinting.h"
#include "files/SoundPlayer.h"
#include "fixtures/ImageFixtures.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/desktop/ScriptedServices.h"
#include "platform/image/ImageFile.h"
#include "platform/image/ImageMan.h"
#include "settings/Store.h"
#include "support/TestDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace kv::batch;
namespace stdfs = std::filesystem;
namespace style = kv::platform;

QByteArray Bytes(const stdfs::path& path) {
    return QByteArray::fromStdString(path.string());
}

// Member order matters here: home and pics are made inside dir, and store opens on home, so each
// must follow what it is built from. The context holds raw pointers to the sibling members and a
// lambda that captures this, so a scene must not be copied or moved and has to outlive the dialog.
// Declaring the scene before the dialog ensures that, since locals are destroyed in reverse order.
struct DialogScene {
    kv::test::TestDir dir;
    stdfs::path home = dir.MakeDir("home");
    stdfs::path pics = dir.MakeDir("pics");
    kv::settings::Store store{QString::fromStdString(home.string())};
    kv::platform::ScriptedPrompter prompter;
    kv::platform::ScriptedSounds beeper;
    kv::files::ScriptedSoundPlayer sounds;
    // Shared with the code under test through context.busy, so a test can set it beforehand and
    // also see that a run has cleared it.
    bool busy = false;
    BatchContext context;

    DialogScene() {
        context.settings = &store;
        context.prompter = &prompter;
        context.beeper = &beeper;
        context.sounds = &sounds;
        context.busy = &busy;
        context.home = Bytes(home);
        // The folder is given with its closing slash, the same form that TargetDir() is expected
        // to return.
        context.currentDir = [this] { return Bytes(pics) + '/'; };
        // One digit for each choice, in the order that InitDigitsOf() writes them: here only the
        // overwrite prompt, the old extension (mode 1) and the counter in the name are on.
        store.batch.Init = "001001100"; // as every start leaves it
    }

    // Writes a small 24-bit bitmap into pics and returns its full path, ready to be used as a
    // batch entry. The file really exists, so a run can rename or load it.
    QByteArray Picture(const std::string& name) {
        const auto bytes = kv::fixtures::BmpFile(16, 8, 24);
        return Bytes(dir.Write("pics/" + name, std::span<const std::uint8_t>(bytes)));
    }
};

// findChild() matches the widget type as well as the object name, so asking for the right name
// with the wrong T also yields null. The check is an EXPECT because ASSERT macros can only return
// from void functions, and the streamed name tells which control was not found.
template <class T> T* Find(QWidget& dialog, const char* name) {
    T* control = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

TEST(SaveAsOptions, BatchModeOpensWithItsCaptionTheBatchNameAndTheStoredOptions) {
    DialogScene s;
    // The store is filled before the dialog is built, so the controls start from these values. The
    // digits turn on rename (second), the overwrite prompt (third) and the counter (fourth), with
    // extension mode 1 (sixth) and decimal counting (eighth is 0).
    s.store.batch.Init = "011101100";
    s.store.batch.Prefix = "TRIP";
    // A hexadecimal text under the decimal base: it is expected to appear unchanged, as opening
    // the dialog does not correct it.
    s.store.batch.Start = "0F";
    frmSave dialog(frmSave::Mode::kBatch, s.context, nullptr);
    dialog.SetBatch({s.Picture("a.bmp")}, "HOLIDAY.KVB");
    EXPECT_EQ(dialog.windowTitle(), "Batch Rename/Save As...");
    EXPECT_EQ(Find<QLabel>(dialog, "Label1(0)")->text(), "Current Batch Name:");
    EXPECT_EQ(Find<QLabel>(dialog, "Label1(10)")->text(), "HOLIDAY.KVB");
    EXPECT_TRUE(Find<QCheckBox>(dialog, "ChkRename")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(dialog, "ChkCounter")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(dialog, "Text2")->text(), "TRIP");
    EXPECT_EQ(Find<QLineEdit>(dialog, "Text3")->text(), "0F");
    EXPECT_TRUE(Find<QRadioButton>(dialog, "ChkOrigName(1)")->isChecked());
    EXPECT_EQ(Find<QComboBox>(dialog, "Combo1")->count(), 6);
    EXPECT_EQ(Find<QComboBox>(dialog, "Combo1")->itemText(3), "JPG   JPEG 24-Bit Image");
    EXPECT_EQ(dialog.TargetDir(), Bytes(s.pics) + '/');
    EXPECT_TRUE(Find<QRadioButton>(dialog, "OptTIF(2)")->isChecked()); // Group 3
}

TEST(SaveAsOptions, OkWithNothingChosenSaysNothingToDoAndStays) {
    DialogScene s;
    frmSave dialog(frmSave::Mode::kBatch, s.context, nullptr);
    dialog.SetBatch({s.Picture("a.bmp")}, "");
    Find<QCheckBox>(dialog, "ChkRename")->setChecked(false);
    Find<QCheckBox>(dialog, "ChkSaveAs")->setChecked(false);
    // click() works on an enabled button even though the dialog was never shown.
    Find<QPushButton>(dialog, "CmdOK")->click();
    ASSERT_EQ(s.prompter.shown.size(), 1u);
    EXPECT_EQ(s.prompter.shown[0].text, "Nothing to do!");
    EXPECT_EQ(s.prompter.shown[0].title, "Batch Error");
    // QDialog's result is 0 until accept() would make it 1, so this shows that OK did not close
    // the dialog as accepted.
    EXPECT_EQ(dialog.result(), 0);
}

TEST(SaveAsOptions, AWrongCounterTextIsResetWhenTheBaseChanges) {
    struct Row {
        const char* field;
        const char* text;
        const char* base; // the button clicked
        const char* message;
        const char* reset;
    };
    // The message names the base whose check failed, and the text is tested against the base being
    // left first. "G" already fails as decimal, and "1x" already fails as hexadecimal. "1F" is
    // good hexadecimal, so it fails only against the decimal base being switched to. A wrong start
    // is reset to 0 and a wrong step to 1.
    const Row rows[] = {
        {"Text3", "G", "ChkBase(1)", "Invalid Entry.\nCorrect values are: 0-9", "0"},
        {"Text4", "1x", "ChkBase(0)", "Invalid Entry.\nCorrect values are:\n0-9, a-f, and A-F",
         "1"},
        {"Text3", "1F", "ChkBase(0)", "Invalid Entry.\nCorrect values are: 0-9", "0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        DialogScene s;
        frmSave dialog(frmSave::Mode::kBatch, s.context, nullptr);
        Find<QCheckBox>(dialog, "ChkRename")->setChecked(true);
        Find<QCheckBox>(dialog, "ChkCounter")->setChecked(true);
        // The dialog opens in decimal, and clicking a radio button that is already checked changes
        // nothing. The rows that switch to decimal therefore have to go to hexadecimal first.
        if (QStringLiteral("ChkBase(0)") == QLatin1String(row.base)) {
            Find<QRadioButton>(dialog, "ChkBase(1)")->click();
        }
        // Drops whatever the preparation may have shown, so the count below belongs to the one
        // base change under test.
        s.prompter.shown.clear();
        Find<QLineEdit>(dialog, row.field)->setText(row.text);
        Find<QRadioButton>(dialog, row.base)->click();
        ASSERT_EQ(s.prompter.shown.size(), 1u);
        EXPECT_EQ(s.prompter.shown[0].text, row.message);
        EXPECT_EQ(s.prompter.shown[0].title, "Batch Input Error");
        EXPECT_EQ(Find<QLineEdit>(dialog, row.field)->text(), row.reset);
    }
}

TEST(SaveAsOptions, TheCaptionsFollowTheBaseAndTheDirection) {
    DialogScene s;
    frmSave dialog(frmSave::Mode::kBatch, s.context, nullptr);
    Find<QCheckBox>(dialog, "ChkRename")->setChecked(true);
    Find<QCheckBox>(dialog, "ChkCounter")->setChecked(true);
    EXPECT_EQ(Find<QLabel>(dialog, "Label1(3)")->text(), "Start from (Decimal):");
    EXPECT_EQ(Find<QCheckBox>(dialog, "ChkInc")->text(), "Increment by (Dec):");
    Find<QRadioButton>(dialog, "ChkBase(1)")->click();
    // click() toggles the box, so this turns counting up into counting down.
    Find<QCheckBox>(dialog, "ChkInc")->click();
    EXPECT_EQ(Find<QLabel>(dialog, "Label1(3)")->text(), "Start from (Hex):");
    EXPECT_EQ(Find<QCheckBox>(dialog, "ChkInc")->text(), "Decrement by (Hex):");
    // setChecked() emits toggled() when the state changes but never clicked(), so the caption has
    // to follow the state and not the mouse.
    Find<QCheckBox>(dialog, "ChkComp")->setChecked(true);
    EXPECT_EQ(Find<QCheckBox>(dialog, "ChkComp")->text(), "Compression ON");
    Find<QCheckBox>(dialog, "ChkAppend")->setChecked(true);
    EXPECT_EQ(Find<QCheckBox>(dialog, "ChkAppend")->text(), "Append ON");
}

TEST(SaveAsOptions, MovingTheCounterIntoTheExtensionCutsItsTexts) {
    DialogScene s;
    frmSave dialog(frmSave::Mode::kBatch, s.context, nullptr);
    Find<QCheckBox>(dialog, "ChkRename")->setChecked(true);
    Find<QCheckBox>(dialog, "ChkCounter")->setChecked(true);
    Find<QRadioButton>(dialog, "ChkOrigName(0)")->setChecked(true);
    // Five digits fit while the counter is part of the name, where up to eight are allowed, but
    // not in a three-letter extension.
    Find<QLineEdit>(dialog, "Text3")->setText("00010");
    EXPECT_EQ(Find<QLineEdit>(dialog, "Text3")->maxLength(), 8);
    Find<QRadioButton>(dialog, "ChkUseName(1)")->setChecked(true);
    // The last three digits survive: "00010" becomes "010". Lowering the line edit's maximum
    // length alone would keep the first three and leave "000", so the text has to be cut before
    // the limit is set.
    EXPECT_EQ(Find<QLineEdit>(dialog, "Text3")->text(), "010");
    EXPECT_EQ(Find<QLineEdit>(dialog, "Text3")->maxLength(), 3);
    // No extension becomes the old extension.
    EXPECT_TRUE(Find<QRadioButton>(dialog, "ChkOrigName(1)")->isChecked());
}

TEST(SaveAsOptions, ClearingAChoiceDisablesWhatDependsOnIt) {
    DialogScene s;
    frmSave dialog(frmSave::Mode::kBatch, s.context, nullptr);
    auto* rename = Find<QCheckBox>(dialog, "ChkRename");
    auto* counter = Find<QCheckBox>(dialog, "ChkCounter");
    rename->setChecked(true);
    counter->setChecked(true);
    EXPECT_TRUE(Find<QLineEdit>(dialog, "Text3")->isEnabled());
    counter->setChecked(false);
    EXPECT_FALSE(Find<QLineEdit>(dialog, "Text3")->isEnabled());
    EXPECT_FALSE(Find<QRadioButton>(dialog, "ChkBase(1)")->isEnabled());
    counter->setChecked(true);
    // Clearing the outer choice must also untick the counter, not merely disable it, which is why
    // the counter was ticked again just before.
    rename->setChecked(false);
    EXPECT_FALSE(counter->isChecked());
    EXPECT_FALSE(Find<QLineEdit>(dialog, "Text2")->isEnabled());
    Find<QCheckBox>(dialog, "ChkSaveAs")->setChecked(false);
    EXPECT_FALSE(Find<QComboBox>(dialog, "Combo1")->isEnabled());
    // With save-as on, the format's extension is used and the counter stays in the name.
    rename->setChecked(true);
    Find<QCheckBox>(dialog, "ChkSaveAs")->setChecked(true);
    // Ticked again because clearing the rename had unticked it. With the counter on, the disabled
    // controls below can only be due to save-as.
    counter->setChecked(true);
    EXPECT_FALSE(Find<QRadioButton>(dialog, "ChkOrigName(2)")->isEnabled());
    EXPECT_FALSE(Find<QRadioButton>(dialog, "ChkUseName(1)")->isEnabled());
}

TEST(SaveAsOptions, OkRunsTheBatchKeepsTheOptionsAndShowsTheDialogAgain) {
    DialogScene s;
    const std::vector<QByteArray> entries = {s.Picture("a.bmp"), s.Picture("b.bmp")};
    frmSave dialog(frmSave::Mode::kBatch, s.context, nullptr);
    dialog.SetBatch(entries, "");
    // The dialog has to be visible beforehand, otherwise the later isVisible() check could not
    // tell that it came back after the run.
    dialog.show();
    Find<QCheckBox>(dialog, "ChkRename")->setChecked(true);
    // Selects the typed base name instead of the old one; it is the fifth stored digit, checked at
    // the end.
    Find<QRadioButton>(dialog, "OptRename(1)")->setChecked(true);
    Find<QLineEdit>(dialog, "Text2")->setText("NEW");
    Find<QCheckBox>(dialog, "ChkCounter")->setChecked(true);
    Find<QLineEdit>(dialog, "Text3")->setText("1");
    Find<QPushButton>(dialog, "CmdOK")->click();
    EXPECT_TRUE(stdfs::exists(s.pics / "NEW1.bmp"));
    EXPECT_TRUE(stdfs::exists(s.pics / "NEW2.bmp"));
    // Exactly two messages in this order: the counter settings are confirmed before the run, and
    // the end is reported after it.
    ASSERT_EQ(s.prompter.shown.size(), 2u);
    EXPECT_EQ(s.prompter.shown[0].title, "Confirm Batch Counter Settings");
    EXPECT_EQ(s.prompter.shown[1].text, "Done!");
    EXPECT_EQ(s.beeper.beeps, 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(s.busy);
    EXPECT_EQ(s.store.batch.Prefix, "NEW");
    // Only the first five digits are compared: save-as off, then rename, overwrite prompt, counter
    // and base pattern on.
    EXPECT_EQ(s.store.batch.Init.left(5), "01111");
    dialog.hide();
}

TEST(SaveAsOptions, ABusyProgramBeepsInsteadOfOpening) {
    DialogScene s;
    s.busy = true;
    // The busy flag is tested before the entries matter: a valid picture is passed, yet the only
    // effect is one beep.
    OpenBatchOptions(s.context, nullptr, {s.Picture("a.bmp")}, "");
    EXPECT_EQ(s.beeper.beeps, 1);
    s.busy = false;
    OpenBatchOptions(s.context, nullptr, {}, "");
    // Counted after both calls, so the single message also proves that the busy call showed none.
    ASSERT_EQ(s.prompter.shown.size(), 1u);
    EXPECT_EQ(s.prompter.shown[0].text, "Nothing to do!");
}

TEST(SaveAsOptions, ASingleImageIsSavedUnderACheckedName) {
    struct Row {
        const char* name;
        bool written;
        const char* message;
    };
    // A null message means that no message box may appear. The first name carries an extension
    // that does not belong to the chosen GIF format and is turned down silently. "PICTURE12" has
    // nine letters before the dot, one more than an 8.3 name allows. The last name shows that the
    // extension may be typed in upper case.
    const Row rows[] = {
        {"PICTURE.DOC", false, nullptr},
        {"PICTURE12.BMP", false, "FileName too long"},
        {"", false, "No File name choosen."},
        {"PICTURE.GIF", true, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new scene for each row keeps the file count below independent of what an earlier row
        // wrote.
        DialogScene s;
        // Declared before the dialog, which is given its address and must not outlive it.
        kv::image::ImageMan image;
        image.SetFileName(s.Picture("shown.bmp"));
        ASSERT_TRUE(image.IsLoaded());
        frmSave dialog(frmSave::Mode::kSingleImage, s.context, nullptr);
        dialog.SetImage(&image, image.FileName());
        EXPECT_EQ(Find<QLineEdit>(dialog, "Text1")->text(), "shown.bmp");
        // The format's enum value doubles as its row in the combo box. Changing the row also
        // replaces the extension of the name already in the text field.
        Find<QComboBox>(dialog, "Combo1")->setCurrentIndex(kGif);
        EXPECT_EQ(Find<QLineEdit>(dialog, "Text1")->text(), "shown.gif");
        Find<QLineEdit>(dialog, "Text1")->setText(row.name);
        Find<QPushButton>(dialog, "CmdOK")->click();
        EXPECT_EQ(dialog.Saved(), row.written);
        // Only the picture shown is there unless the save wrote its file.
        EXPECT_EQ(std::distance(stdfs::directory_iterator(s.pics), stdfs::directory_iterator()),
                  row.written ? 2 : 1);
        if (row.message) {
            ASSERT_EQ(s.prompter.shown.size(), 1u);
            EXPECT_EQ(s.prompter.shown[0].text, row.message);
            EXPECT_EQ(s.prompter.shown[0].title, "Save As Error");
        } else {
            EXPECT_TRUE(s.prompter.shown.empty());
        }
        if (row.written) {
            // Loaded under the name exactly as typed, so on a case-sensitive file system this also
            // checks that the letter case was kept.
            const auto saved = kv::image::ImageFile::Load((s.pics / row.name).string());
            ASSERT_TRUE(saved.Ok());
            EXPECT_EQ(saved.image.facts.kind, kv::image::ImageKind::Gif);
            // 16777216 is 2 to the power of 24, while a GIF palette holds at most 256 colours. The
            // reduction for the file must therefore not reach the image that was passed in.
            EXPECT_EQ(image.NumColors(), 16777216u); // the shown picture is not changed
        }
    }
}

} // namespace
