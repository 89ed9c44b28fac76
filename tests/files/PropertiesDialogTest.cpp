/*
 * Checks the properties dialog, which shows attribute bits as four tick boxes and hands the ticked
 * bits to a callback on OK. The tests build it from the bits, two texts, the callback and an
 * optional help engine, then operate its widgets through their object names. Leaving with Esc must
 * not run the callback.
 */
#include "common/QStringPrinting.h"
#include "files/attributes/frmAttrQky.h"
#include "platform/desktop/ScriptedServices.h"
#include "platform/fs/Attributes.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace kv::files {
namespace {

using fs::kAttrArchive;
using fs::kAttrHidden;
using fs::kAttrReadOnly;
using fs::kAttrSystem;

// The index is part of the object name, as in "Check3D1(2)". The result is null when there is no
// such child, so callers must pass 0 to 3.
QCheckBox* Box(QWidget& dialog, int index) {
    return dialog.findChild<QCheckBox*>(QStringLiteral("Check3D1(%1)").arg(index));
}

TEST(PropertiesDialog, TheBoxesShowTheBitsInTheirOrder) {
    struct Row {
        unsigned bits;
        bool readOnly, archive, hidden, system;
    };
    // Setting each bit alone shows that no two boxes are swapped. The columns follow the box
    // indices 0 to 3: read only, archive, hidden, system.
    const Row rows[] = {
        {0, false, false, false, false},
        {kAttrReadOnly, true, false, false, false},
        {kAttrArchive, false, true, false, false},
        {kAttrHidden, false, false, true, false},
        {kAttrSystem, false, false, false, true},
        {kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive, true, true, true, true},
    };
    for (const auto& row : rows) {
        frmAttrQky dialog(row.bits, {}, {}, {}, nullptr);
        SCOPED_TRACE(row.bits);
        ASSERT_NE(Box(dialog, 3), nullptr);
        EXPECT_EQ(Box(dialog, 0)->isChecked(), row.readOnly);
        EXPECT_EQ(Box(dialog, 1)->isChecked(), row.archive);
        EXPECT_EQ(Box(dialog, 2)->isChecked(), row.hidden);
        EXPECT_EQ(Box(dialog, 3)->isChecked(), row.system);
        // Reading the boxes back must give the same bits, so OK without a click changes nothing.
        EXPECT_EQ(dialog.TickedBits(), row.bits);
    }
}

TEST(PropertiesDialog, CaptionsSummaryAndIndexAreShown) {
    frmAttrQky dialog(0, QStringLiteral("1 file(s) selected, 4 bytes"), QStringLiteral("Index: 3"),
                      {}, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Properties");
    // The ampersand marks the shortcut letter and is part of what text() returns.
    const QString captions[] = {"&Read Only", "&Archive", "H&idden", "&System"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Box(dialog, i)->text(), captions[i]);
    }
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("DriveSize"))->text(),
              "1 file(s) selected, 4 bytes");
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Label1"))->text(), "Index: 3");
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("CmdOK"))->text(), "O&K");
}

TEST(PropertiesDialog, OkAppliesWhatIsTickedAndCancelNothing) {
    // An optional tells a callback that never ran from one that ran with no bits set.
    std::optional<unsigned> applied;
    frmAttrQky dialog(
        kAttrArchive, {}, {}, [&applied](unsigned bits) { applied = bits; }, nullptr);
    dialog.show();
    // Archive starts ticked, so its click clears it while the other two clicks set their boxes:
    // archive becomes read only plus system.
    Box(dialog, 0)->click();
    Box(dialog, 1)->click();
    Box(dialog, 3)->click();
    dialog.findChild<QPushButton*>(QStringLiteral("CmdOK"))->click();
    ASSERT_TRUE(applied);
    EXPECT_EQ(*applied, kAttrReadOnly | kAttrSystem);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());

    applied.reset();
    frmAttrQky other(
        kAttrArchive, {}, {}, [&applied](unsigned bits) { applied = bits; }, nullptr);
    other.show();
    Box(other, 0)->click();
    // One box has been changed by now, so this shows that Esc drops a change and does not merely
    // find nothing to apply.
    QTest::keyClick(&other, Qt::Key_Escape);
    EXPECT_FALSE(applied);
    EXPECT_EQ(other.result(), QDialog::Rejected);
}

TEST(PropertiesDialog, EnterIsOk) {
    std::optional<unsigned> applied;
    frmAttrQky dialog(
        kAttrHidden, {}, {}, [&applied](unsigned bits) { applied = bits; }, nullptr);
    dialog.show();
    QApplication::processEvents();
    // Sent to the dialog, not to the button, so it works only if OK reacts to Enter from there.
    QTest::keyClick(&dialog, Qt::Key_Return);
    ASSERT_TRUE(applied);
    EXPECT_EQ(*applied, kAttrHidden);
}

TEST(PropertiesDialog, HelpAndF1ShowThePropertiesTopic) {
    platform::ScriptedHelpEngine help;
    frmAttrQky dialog(0, {}, {}, {}, &help);
    dialog.show();
    QApplication::processEvents();
    dialog.findChild<QPushButton*>(QStringLiteral("CmdHelp"))->click();
    // Sent to a tick box, so F1 must also work while a child has the focus.
    QTest::keyClick(Box(dialog, 2), Qt::Key_F1);
    EXPECT_EQ(help.asked, (QStringList{"topic 1008", "topic 1008"}));
}

} // namespace
} // namespace kv::files
