/*
 * Checks the label rules as plain functions, with no dialog involved. NextLabelStep decides what
 * OK does from the typed text, the old label and the file system type; the other functions refuse
 * characters or whole volumes and supply the texts shown to the user. Length limits depend on the
 * file system, and so does their unit: vfat counts characters, ext4 counts bytes.
 */
#include "files/attributes/LabelRules.h"

#include "common/QStringPrinting.h"

#include <gtest/gtest.h>

namespace kv::files {
namespace {

TEST(LabelRules, OkTakesOneStepForEachKindOfText) {
    struct Row {
        const char* text;
        const char* oldLabel;
        const char* fsType;
        LabelStep step;
    };
    // Most limits are tested from both sides, such as 15 and 16 for exfat or 32 and 33 for ntfs.
    // The accented rows separate the units: eleven characters take 13 bytes in UTF-8 and still fit
    // vfat, while fifteen characters take 18 bytes and exceed the 16 of ext4. The 36 characters
    // for udf pass because no limit is applied to that type here.
    const Row rows[] = {
        {"", "", "vfat", LabelStep::NoLabelChosen},
        {"", "HOLIDAY", "vfat", LabelStep::AskRemove},
        {"MY DISK", "", "vfat", LabelStep::IllegalCharacters},
        {"MYDISK", "", "vfat", LabelStep::Set},
        {"HOLIDAYPICS", "", "vfat", LabelStep::Set},           // 11: the most FAT takes
        {"HOLIDAYPICSX", "", "vfat", LabelStep::TooLong},      // no character is dropped silently
        {"CAF\u00C9CAF\u00C9CAF", "", "vfat", LabelStep::Set}, // counted in characters
        {"FIFTEENCHARSXYZ", "", "exfat", LabelStep::Set},
        {"SIXTEENCHARSXYZW", "", "exfat", LabelStep::TooLong},
        {"SIXTEENCHARSXYZW", "", "ext4", LabelStep::Set},
        {"CAF\u00C9CAF\u00C9CAF\u00C9CAF", "", "ext4", LabelStep::TooLong}, // 18 bytes
        {"TWELVECHARSX", "", "xfs", LabelStep::Set},
        {"THIRTEENCHARS", "", "xfs", LabelStep::TooLong},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", "", "ntfs", LabelStep::Set},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", "", "ntfs", LabelStep::TooLong},
        {"ANY_LENGTH_WHERE_THE_SERVICE_DECIDES", "", "udf", LabelStep::Set},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(
            NextLabelStep(QString::fromUtf8(row.text), QString::fromUtf8(row.oldLabel), row.fsType),
            row.step)
            << row.text << " on " << row.fsType;
    }
}

TEST(LabelRules, EveryListedCharacterIsRefusedAndOthersAreNot) {
    // Each character is placed between letters, so a check of only the first or last position
    // would fail.
    for (const QChar c : QStringLiteral(" *?/\\|.,;:+=[]()&^<>\"")) {
        EXPECT_TRUE(HasIllegalLabelCharacters(QStringLiteral("AB") + c + QStringLiteral("CD")))
            << QString(c).toStdString();
    }
    for (const char* text : {"HOLIDAY", "PICS_2024", "A-B", "DISK#1", "CAF\u00C9", "~!@$%{}'"}) {
        EXPECT_FALSE(HasIllegalLabelCharacters(QString::fromUtf8(text))) << text;
    }
}

TEST(LabelRules, OnlyAWritableRemovableDiskIsLabelledHere) {
    fs::Volume stick;
    stick.drive = "/media/me/STICK/";
    stick.source = "/dev/sdb1";
    stick.fsType = "vfat";
    stick.removable = true;
    EXPECT_EQ(LabelRefusal(stick), "");

    // Copies the accepted stick and changes only what makes it a fixed disk, so the refusal can
    // have no other cause.
    fs::Volume fixed = stick;
    fixed.drive = "/";
    fixed.source = "/dev/nvme0n1p2";
    fixed.removable = false;
    EXPECT_EQ(LabelRefusal(fixed),
              "The drive / is a fixed disk.\nIts label is changed with the system's disk tool.");

    // A file system without a disk behind it gets its own message, not the one for fixed disks.
    fs::Volume memory;
    memory.drive = "/tmp/";
    memory.source = "tmpfs";
    memory.fsType = "tmpfs";
    EXPECT_EQ(LabelRefusal(memory), "The drive /tmp/ is not a disk and has no label to change.");

    fs::Volume locked = stick;
    locked.readOnly = true;
    EXPECT_EQ(LabelRefusal(locked),
              "The drive /media/me/STICK/ is write-protected: its label cannot be changed.");
}

TEST(LabelRules, TheMessagesReadAsTheProgramShowsThem) {
    EXPECT_EQ(NoLabelChosenText(), "No Disk Label choosen.");
    EXPECT_EQ(RemoveLabelQuestion(), "Are you sure you want\nto remove the Disk Label?");
    // The first line ends with a blank before the line feed, and the comparison includes it.
    EXPECT_EQ(IllegalLabelText(), "Labels cannot contain the following characters: \n"
                                  "[space] * ? / \\ | . , ; : + = [ ] ( ) & ^ < > \"");
    EXPECT_EQ(LabelTooLongText("vfat"), "Labels of vfat disks can be at most 11 characters long.");
    EXPECT_EQ(LabelTooLongText("ext4"), "Labels of ext4 disks can be at most 16 bytes long.");
    EXPECT_EQ(LabelTitle(), "Label Disk");
    EXPECT_EQ(LabelErrorTitle(), "Label Disk Error");
}

} // namespace
} // namespace kv::files
